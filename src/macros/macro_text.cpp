#include "macros/macro_text.h"
#include "base/path.h"

uint32_t HotKeyFromRecord(uint8_t fVirt, uint16_t key) {
    return (static_cast<uint32_t>(fVirt & 0x1C) << 6) | key;
}

MacroRecord RecordFromHotKey(int32_t hotKey, int index) {
    MacroRecord r;
    // The modifiers land on FSHIFT, FCONTROL, FALT and the extended bit on 0x20;
    // bits 6 and 7 of the key code fall on 0x01 and 0x02, which are set anyway.
    r.fVirt = static_cast<uint8_t>((hotKey >> 6) | 0x03);
    r.key = static_cast<uint16_t>(hotKey & 0xFF);
    r.cmd = static_cast<uint16_t>(MACRO_COMMAND_FIRST + index);
    return r;
}

std::string MacroItemText(std::string_view text, uint8_t fVirt, std::string_view keyName) {
    std::string item(text.substr(0, MACRO_MENU_TEXT_CHARS));
    item += '\t';
    if (fVirt & ACCEL_CONTROL) item += "Ctrl+";
    if (fVirt & ACCEL_SHIFT) item += "Shift+";
    if (fVirt & ACCEL_ALT) item += "Alt+";
    item += keyName;
    return item;
}

MacroExpansion ExpandMacro(std::string_view text, const MacroEnvironment& env) {
    MacroExpansion result;
    std::string& out = result.text;
    out.reserve(text.size() + DATE_TIME_BUDGET);
    int budget = DATE_TIME_BUDGET;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '\r' && next == '\n') {
            out += '\r';
            i += 2;
            continue;
        }
        if (c != '%' || i + 1 >= text.size()) {
            out += c;
            ++i;
            continue;
        }
        switch (next) {
        case 'c':
            result.caret = static_cast<int>(out.size());
            break;
        case '%':
            out += '%';
            break;
        case 'd': case 'D': case 't': case 'T': {
            // All dates and times of one run share the budget; the first one
            // that does not fit ends the run, keeping what came before it.
            if (budget <= 0) return result;
            size_t at = out.size();
            out.resize(at + budget);
            int n = env.formatDateTime ? env.formatDateTime(next, out.data() + at, budget) : 0;
            if (n <= 0 || n > budget) {
                out.resize(at);
                return result;
            }
            budget -= n;
            out.resize(at + n - 1);
            break;
        }
        case 's':
            if (env.selection) out += env.selection();
            break;
        case 'f':
            out += FileNameOf(env.currentPath);
            break;
        case 'F':
            out += env.currentPath;
            break;
        case 'n': case 'N': {
            // Cancel does not consume the wildcard: the dialog comes back until
            // a file is chosen. A dialog that cannot be shown at all ends the run
            // instead of coming back for ever.
            if (!env.pickFile) break;
            PickedFile picked;
            do picked = env.pickFile(next == 'N');
            while (picked.outcome == PickedFile::Cancelled);
            if (picked.outcome == PickedFile::Failed) return result;
            out += picked.text;
            break;
        }
        default:
            // "%x" is two ordinary characters; the second is looked at again.
            out += '%';
            ++i;
            continue;
        }
        i += 2;
    }
    return result;
}

MacroStore BuildMacroStore(const std::vector<MacroEntry>& entries) {
    MacroStore store;
    if (entries.size() > static_cast<size_t>(MACRO_MAX_COUNT)) {
        store.refusal = "Too many macros (at most 4096)";
        return store;
    }
    size_t total = entries.size();
    for (const MacroEntry& e : entries) total += e.text.size();
    store.texts.reserve(total);
    for (size_t j = 0; j < entries.size(); ++j) {
        if (store.texts.size() > static_cast<size_t>(MACRO_MAX_TEXT_OFFSET)) {
            store.refusal = "Macros too long (at most 32767 bytes)";
            store.texts.clear();
            store.offsets.clear();
            store.records.clear();
            return store;
        }
        store.offsets.push_back(static_cast<int16_t>(store.texts.size()));
        store.texts += entries[j].text;
        store.texts += '\0';
        store.records.push_back(RecordFromHotKey(entries[j].hotKey, static_cast<int>(j)));
    }
    return store;
}
