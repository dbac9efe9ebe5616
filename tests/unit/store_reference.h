// What the store's counts are, computed the plain way over a whole string:
// the reference the store's tests and its fuzz target compare with.
#pragma once
#include "store/text_counts.h"
#include <cstdint>
#include <string>

namespace store_reference {

inline Counts CountsOf(const std::string& text, size_t pos, Units kind) {
    Counts c;
    for (size_t i = 0; i < pos && i < text.size(); ++i) {
        const char prev = i ? text[i - 1] : 0;
        const unsigned u = UnitsOf(kind, prev, text[i]);
        c.units += u;
        if (text[i] == '\r' || (text[i] == '\n' && prev != '\r')) ++c.breaks;
    }
    return c;
}

// Where line `line` starts: after the line's break (CR LF, CR or LF).
inline uint64_t LineStartOf(const std::string& text, uint64_t line) {
    if (line == 0) return 0;
    uint64_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            if (++seen == line) return i + 1;
        }
    }
    return text.size();
}

// The byte after the character at which `units` decoded units are reached,
// and the bytes after it that add none.
inline uint64_t OffsetOfUnitsOf(const std::string& text, uint64_t units, Units kind) {
    if (units == 0) return 0;
    uint64_t seen = 0;
    size_t i = 0;
    for (; i < text.size() && seen < units; ++i) seen += UnitsOf(kind, i ? text[i - 1] : 0, text[i]);
    while (i < text.size() && UnitsOf(kind, text[i - 1], text[i]) == 0) ++i;
    return i;
}

}  // namespace store_reference
