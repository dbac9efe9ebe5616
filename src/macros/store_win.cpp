// The macro store's accelerator table and Macros menu, and replacing the store.
#include "macros/macros.h"
#include "macros/macro_text.h"
#include "base/state.h"
#include "res/resource.h"
#include <cstdlib>
#include <cstring>
#include <string>

// GetKeyNameTextA expects the lParam of a key message, which holds the scan code from bit 16 up,
// hence the shift. If the key has no name, the zeroed buffer yields an empty string.
static std::string KeyNameOf(UINT vk) {
    char name[160] = {};
    LONG scan = static_cast<LONG>(MapVirtualKeyA(vk, 0 /* MAPVK_VK_TO_VSC */));
    GetKeyNameTextA(scan << 16, name, sizeof name);
    return name;
}

// The result is a view into MacroTexts, not a copy, so it dies when FreeMacroStore or
// ReplaceMacroStore frees that block. A bad index or offset gives an empty view, and a text
// without a closing NUL ends with the block.
std::string_view MacroTextOf(int index) {
    if (index < 0 || index >= MacroCount) return {};
    int offset = MacroOffsets[index];
    if (offset < 0 || offset >= MacroTextSize) return {};
    const char* text = MacroTexts + offset;
    return std::string_view(text, strnlen(text, static_cast<size_t>(MacroTextSize - offset)));
}

void BuildAcceleratorTable() {
    // The built-in entries go behind the macros' own: with 3 macros they start at index 3.
    // ReplaceMacroStore allocates this tail but leaves it unfilled, so this must run after it.
    std::memcpy(AcceleratorEntries + MacroCount, BuiltInAccelerators, sizeof BuiltInAccelerators);
    HACCEL old = AcceleratorTable;
    AcceleratorTable = CreateAcceleratorTableA(AcceleratorEntries, MacroCount + BUILTIN_ACCEL_COUNT);
    if (old) DestroyAcceleratorTable(old);
}

void BuildMacrosPopup() {
    HMENU popup = CreatePopupMenu();
    InsertMenuA(GetMenu(MainWindow), 4, MF_BYPOSITION | MF_POPUP,
                reinterpret_cast<UINT_PTR>(popup), "Macros");
    for (int i = 0; i < MacroCount; ++i) {
        const ACCEL& record = AcceleratorEntries[i];
        std::string item = MacroItemText(MacroTextOf(i), record.fVirt, KeyNameOf(record.key));
        // The id carries the macro's index: item 2 gets 0x1002.
        AppendMenuA(popup, MF_STRING, IDM_MACRO_FIRST + i, item.c_str());
    }
}

// MacroCount and MacroTextSize keep their old values here, so the caller must set them before
// anything reads the store again.
void FreeMacroStore() {
    std::free(MacroTexts);
    std::free(MacroOffsets);
    std::free(AcceleratorEntries);
    MacroTexts = nullptr;
    MacroOffsets = nullptr;
    AcceleratorEntries = nullptr;
}

// `store.records` needs an entry for each offset, since both are read with the same index.
bool ReplaceMacroStore(const MacroStore& store) {
    size_t count = store.offsets.size();
    // New blocks first, so that a failure leaves the old store whole.
    char* texts = static_cast<char*>(std::malloc(store.texts.empty() ? 1 : store.texts.size()));
    // Offsets take two bytes each. An empty store still asks for 2 bytes, because malloc(0) may
    // return null and would pass for a failure.
    int16_t* offsets = static_cast<int16_t*>(std::malloc(count ? count * 2 : 2));
    ACCEL* entries = static_cast<ACCEL*>(std::malloc(count * sizeof(ACCEL) + sizeof BuiltInAccelerators));
    if (!texts || !offsets || !entries) {
        std::free(texts);
        std::free(offsets);
        std::free(entries);
        return false;
    }
    if (!store.texts.empty()) std::memcpy(texts, store.texts.data(), store.texts.size());
    else texts[0] = '\0';
    std::memset(entries, 0, count * sizeof(ACCEL));   // the reserved byte is written as 0
    for (size_t j = 0; j < count; ++j) {
        offsets[j] = store.offsets[j];
        entries[j].fVirt = store.records[j].fVirt;
        entries[j].key = store.records[j].key;
        entries[j].cmd = store.records[j].cmd;
    }
    FreeMacroStore();
    MacroTexts = texts;
    MacroOffsets = offsets;
    AcceleratorEntries = entries;
    MacroCount = static_cast<int32_t>(count);
    MacroTextSize = static_cast<int32_t>(store.texts.size());
    return true;
}
