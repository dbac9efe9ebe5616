// Macro text logic without the platform: hot-key conversions, the Macros menu
// item text, wildcard expansion and building the store blocks from a list.
#pragma once
#include <cstdint>
#include "settings/settings_codec.h"   // MACRO_MAX_COUNT, MACRO_MAX_TEXT_OFFSET
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// fVirt bits of an accelerator record and HotKeyValue bits of the key box.
constexpr uint8_t ACCEL_VIRTKEY = 0x01, ACCEL_NOINVERT = 0x02, ACCEL_SHIFT = 0x04,
                  ACCEL_CONTROL = 0x08, ACCEL_ALT = 0x10;
constexpr uint32_t HOTKEY_SHIFT = 0x100, HOTKEY_CONTROL = 0x200, HOTKEY_ALT = 0x400,
                   HOTKEY_EXT = 0x800;
constexpr int MACRO_COMMAND_FIRST = 0x1000;
constexpr size_t MACRO_MENU_TEXT_CHARS = 100;
constexpr int DATE_TIME_BUDGET = 500;

// One macro record as the accelerator table and the settings file hold it.
struct MacroRecord {
    uint8_t fVirt = 0;
    uint16_t key = 0;
    uint16_t cmd = 0;
};

uint32_t HotKeyFromRecord(uint8_t fVirt, uint16_t key);
MacroRecord RecordFromHotKey(int32_t hotKey, int index);

// Text of a Macros menu item: the first 100 characters, a TAB, the modifier
// words (always Ctrl, Shift, Alt) and the key's name.
std::string MacroItemText(std::string_view text, uint8_t fVirt, std::string_view keyName);

// The outcome of one Open dialog of "%n" or "%N".
struct PickedFile {
    enum Outcome { Chosen, Cancelled, Failed } outcome = Cancelled;
    std::string text;   // the name or the full path when chosen
};

// What a run needs from the editor, so that the expansion itself stays plain.
struct MacroEnvironment {
    // 'd', 'D', 't' or 'T': writes the text and its NUL into out (room for cap
    // bytes) and returns the count with the NUL, or 0 when it does not fit.
    std::function<int(char kind, char* out, int cap)> formatDateTime;
    // The text selected when the run started.
    std::function<std::string()> selection;
    // The full path of the document; empty when untitled.
    std::string_view currentPath;
    // A file picked in the Open dialog: the name alone (fullPath false) or the
    // full path.
    std::function<PickedFile(bool fullPath)> pickFile;
};

struct MacroExpansion {
    std::string text;
    int caret = -1;  // bytes written before the last "%c"; -1 for none
};

MacroExpansion ExpandMacro(std::string_view text, const MacroEnvironment& env);

// One entry of the Preferences dialog's list.
struct MacroEntry {
    std::string text;     // line breaks as CR LF
    int32_t hotKey = 0;   // HotKeyValue, 0 for no key
};

// The three store blocks built from the list, in list order.
struct MacroStore {
    std::string texts;                // every text with its NUL, back to back
    std::vector<int16_t> offsets;
    std::vector<MacroRecord> records;
    std::string refusal;              // non-empty when the list cannot be stored
};

MacroStore BuildMacroStore(const std::vector<MacroEntry>& entries);
