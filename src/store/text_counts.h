// What a run of the store's bytes counts as: line breaks, and positions in
// the decoded text the control holds (one CR for each break; for UTF-8, UTF-16
// units). A CR LF pair, a lone CR and a lone LF are each one break.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

// How bytes count as positions: one each (ANSI), or as UTF-16 units of UTF-8
// (a continuation byte adds nothing, a four-byte lead adds two: the pair).
enum class Units : uint8_t { Bytes, Utf8 };

struct Counts {
    uint64_t breaks = 0;
    uint64_t units = 0;
};
inline bool operator==(const Counts& a, const Counts& b) { return a.breaks == b.breaks && a.units == b.units; }

// Counts bytes as they come, a run at a time, so a text cut anywhere (at a
// view's edge, a piece's edge) counts as it does whole. A CR counts as a
// break when it comes, so an LF right after it adds nothing.
struct Counter {
    Units kind = Units::Bytes;
    Counts counts;
    char prev = 0;   // the byte before the next one
};
// What one byte adds to the units after `prev` (0 for an LF after a CR, and
// for a UTF-8 continuation byte).
inline unsigned UnitsOf(Units kind, char prev, char c) {
    if (c == '\n') return prev == '\r' ? 0 : 1;
    if (kind == Units::Bytes) return 1;
    const auto b = static_cast<unsigned char>(c);
    return (b & 0xC0) == 0x80 ? 0 : (b >= 0xF0 && b <= 0xF7 ? 2 : 1);
}
void Count(Counter& counter, std::string_view bytes);

// Counts bytes until the field (breaks or units) reaches `target`, then takes
// the bytes after it that add nothing to it: the LF of a CR LF pair, and for
// units the rest of a character. Returns how many bytes of the run it took; `reached` tells
// whether the target was reached (and the bytes that add nothing taken) in
// this run. A counter that has reached it before takes only such bytes.
using CountField = uint64_t Counts::*;
size_t CountUntil(Counter& counter, std::string_view bytes, CountField field, uint64_t target, bool* reached);
