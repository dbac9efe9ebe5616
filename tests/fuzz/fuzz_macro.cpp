// Macro expansion and the store builder over arbitrary texts: no read or write
// outside a buffer, the caret mark always inside the expansion, and every text
// start in the built store where the offsets say.
#include "macros/macro_text.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first byte picks the length of every date and time text.
    int dateLength = size ? data[0] : 0;
    MacroEnvironment env;
    env.formatDateTime = [dateLength](char, char* out, int cap) {
        if (cap < dateLength + 1) return 0;
        std::memset(out, 'd', static_cast<size_t>(dateLength));
        out[dateLength] = '\0';
        return dateLength + 1;
    };
    env.selection = [input] { return std::string(input.substr(0, 7)); };
    env.currentPath = input.substr(0, 20);
    int cancels = 0;
    env.pickFile = [&cancels](bool full) {
        if (cancels++ % 2 == 0) return PickedFile{PickedFile::Cancelled, ""};
        return PickedFile{PickedFile::Chosen, full ? "C:\\f\\p.txt" : "p.txt"};
    };
    MacroExpansion e = ExpandMacro(input, env);
    if (e.caret < -1 || e.caret > static_cast<int>(e.text.size())) std::abort();

    // The input split at NULs becomes a list of macros.
    std::vector<MacroEntry> entries;
    size_t start = 0;
    while (start <= input.size() && entries.size() < 5000) {
        size_t nul = input.find('\0', start);
        if (nul == std::string_view::npos) nul = input.size();
        entries.push_back({std::string(input.substr(start, nul - start)), static_cast<int32_t>(nul)});
        start = nul + 1;
    }
    MacroStore s = BuildMacroStore(entries);
    if (s.refusal.empty()) {
        if (s.offsets.size() != entries.size() || s.records.size() != entries.size()) std::abort();
        for (size_t j = 0; j < entries.size(); ++j) {
            size_t at = static_cast<uint16_t>(s.offsets[j]);
            if (s.texts.compare(at, entries[j].text.size(), entries[j].text) != 0) std::abort();
            if (s.texts[at + entries[j].text.size()] != '\0') std::abort();
        }
    }
    return 0;
}
