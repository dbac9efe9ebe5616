// The bytes of tolva.cfg and back, without the platform.
#pragma once
#include "base/defaults.h"
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t SETTINGS_FACE_BYTES = 32;
constexpr size_t SETTINGS_FIXED_BYTES = 73;     // everything before the macro records
constexpr size_t SETTINGS_ACCEL_BYTES = 6;      // one ACCEL record
constexpr size_t SETTINGS_ENTRY_MAX = 255;      // what one length byte can count
constexpr size_t SETTINGS_EMPTY_FILE_BYTES = 133;
// The macro store as the file holds it: one command id each from 0x1000 to
// 0x1FFF, and text offsets that are signed 16-bit numbers.
constexpr int MACRO_MAX_COUNT = 4096;
constexpr int MACRO_MAX_TEXT_OFFSET = 32767;

// The persistent state as the file holds it.
struct SettingsData {
    uint32_t options = DEFAULT_OPTIONS;
    int32_t alignWidth = DEFAULT_ALIGN_WIDTH;
    int32_t tabInterval = DEFAULT_TAB_INTERVAL;
    int32_t macroCount = 0;
    uint32_t effects = 0;
    int32_t height = 200;
    uint32_t textColor = 0;
    uint8_t charSet = 1;
    std::array<char, SETTINGS_FACE_BYTES> faceName{};   // all 32 bytes, as held in memory
    uint32_t background = 0xFFFFFF;
    std::string accelRecords;   // 6 bytes per macro, raw
    std::string macroTexts;     // macroCount NUL-terminated texts back to back
    std::array<std::string, RECENT_SLOTS> recentFiles;
    std::array<std::string, RECENT_SLOTS> recentFolders;
    std::array<int32_t, RECENT_SLOTS> carets{};
};

// The whole file for this state. A list entry longer than one length byte can
// count is written as an empty slot: a path cut short would name another file.
std::string EncodeSettings(const SettingsData& data);

// The state held by the file, or nothing when the file is not one of ours or
// disagrees with itself anywhere (then every default stays in force). Bytes
// after the last caret position are not read.
std::optional<SettingsData> DecodeSettings(std::string_view bytes);

// Where each macro text starts inside the text block.
std::vector<int16_t> MacroTextOffsets(std::string_view texts);
