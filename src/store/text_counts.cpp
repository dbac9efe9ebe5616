#include "store/text_counts.h"

void Count(Counter& counter, std::string_view bytes) {
    char prev = counter.prev;
    uint64_t breaks = 0, units = 0;
    for (char c : bytes) {
        const unsigned u = UnitsOf(counter.kind, prev, c);
        units += u;
        if (c == '\r' || (c == '\n' && u)) ++breaks;
        prev = c;
    }
    counter.counts.breaks += breaks;
    counter.counts.units += units;
    if (!bytes.empty()) counter.prev = prev;
}

size_t CountUntil(Counter& counter, std::string_view bytes, CountField field, uint64_t target, bool* reached) {
    *reached = false;
    size_t i = 0;
    for (; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const unsigned u = UnitsOf(counter.kind, counter.prev, c);
        // Past the target only what adds nothing to the count goes on: the
        // LF of a pair, and for units the rest of a character.
        const bool nothing = u == 0 && (field == &Counts::units || c == '\n');
        if (counter.counts.*field >= target && !nothing) {
            *reached = true;
            return i;
        }
        counter.counts.units += u;
        if (c == '\r' || (c == '\n' && u)) ++counter.counts.breaks;
        counter.prev = c;
    }
    return i;
}
