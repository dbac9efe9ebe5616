#include "control/line_breaks.h"
#include <algorithm>
#include <cstring>
#if defined(__i386__) || defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace {
constexpr uint16_t Cr = 0x0D, Lf = 0x0A;

// Calls `take(unit, first byte)` for every whole unit of `bytes`, half a
// UTF-16 unit at either end joined with the piece before or after.
template <typename State, typename Take>
void ForEachUnit(State& s, std::string_view bytes, Take take) {
    if (s.units == CodeUnits::Bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) take(static_cast<unsigned char>(bytes[i]), &bytes[i]);
        return;
    }
    const bool little = s.units == CodeUnits::Utf16Le;
    size_t i = 0;
    auto unitOf = [little](unsigned char a, unsigned char b) {
        return static_cast<uint16_t>(little ? a | (b << 8) : (a << 8) | b);
    };
    if (s.oddByte && !bytes.empty()) {
        const char pair[2] = {static_cast<char>(s.held), bytes[0]};
        s.oddByte = false;
        take(unitOf(s.held, static_cast<unsigned char>(bytes[0])), pair);
        i = 1;
    }
    for (; i + 1 < bytes.size(); i += 2)
        take(unitOf(static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1])), &bytes[i]);
    if (i < bytes.size()) {
        s.oddByte = true;
        s.held = static_cast<unsigned char>(bytes[i]);
    }
}
// The bytes between line breaks are most of a text and are only passed over
// or copied: 16 at a time where the processor has SSE2, four at a time
// otherwise (a word none of whose bytes is below 14 holds no break). The
// system's memchr and memcpy go byte by byte or cost a call a line on 32-bit
// Windows.

// The first CR or LF from `from` on, or `end`.
const char* FindBreakByteInWords(const char* from, const char* end) {
    for (; end - from >= 4; from += 4) {
        uint32_t word;
        std::memcpy(&word, from, 4);
        if (((word - 0x0E0E0E0Eu) & ~word & 0x80808080u) != 0) break;
    }
    for (; from < end; ++from)
        if (*from == '\r' || *from == '\n') return from;
    return end;
}

// Copies `size` bytes to `to` with every CR, LF and CR LF as `mine`; returns
// the bytes written. `afterCr` says whether the last byte before was a CR.
size_t RewriteBytesInWords(const char* from, size_t size, char* to, char mine, bool& afterCr) {
    size_t i = 0, o = 0;
    while (i < size) {
        uint32_t word;
        if (i + 4 <= size && (std::memcpy(&word, from + i, 4), ((word - 0x0E0E0E0Eu) & ~word & 0x80808080u) == 0)) {
            std::memcpy(to + o, &word, 4);
            i += 4;
            o += 4;
            afterCr = false;
            continue;
        }
        for (const size_t stop = std::min(size, i + 4); i < stop; ++i) {
            const char ch = from[i];
            if (ch == '\r' || ch == '\n') {
                if (!(ch == '\n' && afterCr)) to[o++] = mine;
                afterCr = ch == '\r';
            } else {
                to[o++] = ch;
                afterCr = false;
            }
        }
    }
    return o;
}

#if defined(__i386__) || defined(__x86_64__)
__attribute__((target("sse2"))) inline int BreaksInBlock(__m128i block) {
    return _mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))));
}

__attribute__((target("sse2"))) const char* FindBreakByteInBlocks(const char* from, const char* end) {
    for (; end - from >= 16; from += 16)
        if (int mask = BreaksInBlock(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from))))
            return from + __builtin_ctz(static_cast<unsigned>(mask));
    return FindBreakByteInWords(from, end);
}

// Each block is stored whole; the bytes after its first break are then written
// again. The state is kept in a local: a store through `to` may alias anything.
__attribute__((target("sse2"))) size_t RewriteBytesInBlocks(const char* from, size_t size, char* to, char mine,
                                                            bool& afterCrOut) {
    size_t i = 0, o = 0;
    bool afterCr = afterCrOut;
    while (i + 16 <= size) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + o), block);
        const int mask = BreaksInBlock(block);
        if (mask == 0) {
            i += 16;
            o += 16;
            afterCr = false;
            continue;
        }
        const size_t plain = static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        if (plain > 0) afterCr = false;
        i += plain;
        o += plain;
        const char ch = from[i];
        if (ch == '\r' && i + 1 < size && from[i + 1] == '\n') {
            // A pair, the usual break, in one step.
            to[o++] = mine;
            i += 2;
            afterCr = false;
            continue;
        }
        if (!(ch == '\n' && afterCr)) to[o++] = mine;
        afterCr = ch == '\r';
        ++i;
    }
    afterCrOut = afterCr;
    return o + RewriteBytesInWords(from + i, size - i, to + o, mine, afterCrOut);
}
const bool HasSse2 = __builtin_cpu_supports("sse2");
#endif
}  // namespace

bool LineBreaksInBlocks = true;

namespace {

const char* FindBreakByte(const char* from, const char* end) {
#if defined(__i386__) || defined(__x86_64__)
    if (HasSse2 && LineBreaksInBlocks) return FindBreakByteInBlocks(from, end);
#endif
    return FindBreakByteInWords(from, end);
}

size_t RewriteBytes(const char* from, size_t size, char* to, char mine, bool& afterCr) {
#if defined(__i386__) || defined(__x86_64__)
    if (HasSse2 && LineBreaksInBlocks) return RewriteBytesInBlocks(from, size, to, mine, afterCr);
#endif
    return RewriteBytesInWords(from, size, to, mine, afterCr);
}

// Calls `take(i)` for the offset of every CR and LF byte of `bytes`, in order.
template <typename Take>
void ForEachBreakByte(std::string_view bytes, Take take) {
    const char* const start = bytes.data();
    const char* const end = start + bytes.size();
    for (const char* at = FindBreakByte(start, end); at < end; at = FindBreakByte(at + 1, end))
        take(static_cast<size_t>(at - start));
}
}  // namespace

const char* LineBreakName(LineBreakStyle style) {
    switch (style) {
    case LineBreakStyle::Lf: return "LF";
    case LineBreakStyle::Cr: return "CR";
    default: return "CR LF";
    }
}

std::string LineBreaksShown(const LineBreaks& breaks) {
    if (breaks.style == LineBreakStyle::CrLf && !breaks.mixed) return {};
    std::string shown = LineBreakName(breaks.style);
    if (breaks.mixed) shown += " (mixed)";
    return shown;
}

CodeUnits CodeUnitsOf(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf16Le: return CodeUnits::Utf16Le;
    case TextEncoding::Utf16Be: return CodeUnits::Utf16Be;
    default: return CodeUnits::Bytes;
    }
}

void CountLineBreaks(LineBreakCounter& c, std::string_view bytes) {
    if (c.units == CodeUnits::Bytes) {
        // Only the breaks are looked at: a character between two of them ends
        // what a CR began.
        size_t next = 0;   // the first byte not yet seen
        ForEachBreakByte(bytes, [&](size_t i) {
            if (i > next && c.afterCr) {
                ++c.counts.cr;
                c.afterCr = false;
            }
            if (bytes[i] == '\n') {
                ++(c.afterCr ? c.counts.crLf : c.counts.lf);
                c.afterCr = false;
            } else {
                if (c.afterCr) ++c.counts.cr;
                c.afterCr = true;
            }
            next = i + 1;
        });
        if (bytes.size() > next && c.afterCr) {
            ++c.counts.cr;
            c.afterCr = false;
        }
        return;
    }
    ForEachUnit(c, bytes, [&c](uint16_t unit, const char*) {
        if (unit == Lf) {
            ++(c.afterCr ? c.counts.crLf : c.counts.lf);
            c.afterCr = false;
        } else {
            if (c.afterCr) ++c.counts.cr;
            c.afterCr = unit == Cr;
        }
    });
}

LineBreakCounts LineBreaksSoFar(const LineBreakCounter& c) {
    LineBreakCounts counts = c.counts;
    if (c.afterCr) ++counts.cr;
    return counts;
}

LineBreaks JudgeLineBreaks(const LineBreakCounts& n) {
    LineBreaks breaks;
    breaks.mixed = (n.crLf > 0) + (n.lf > 0) + (n.cr > 0) > 1;
    if (n.lf > n.crLf && n.lf > n.cr) breaks.style = LineBreakStyle::Lf;
    else if (n.cr > n.crLf && n.cr > n.lf) breaks.style = LineBreakStyle::Cr;
    return breaks;
}

bool WriteLineBreaks(LineBreakWriter& w, std::string_view bytes, std::string& out) {
    if (w.style == LineBreakStyle::CrLf) return false;
    const bool wide = w.units != CodeUnits::Bytes;
    const uint16_t mine = w.style == LineBreakStyle::Lf ? Lf : Cr;
    const char breakUnit[2] = {static_cast<char>(w.units == CodeUnits::Utf16Be ? 0 : mine),
                               static_cast<char>(w.units == CodeUnits::Utf16Be ? mine : 0)};
    const size_t unitBytes = wide ? 2 : 1;
    if (!wide) {
        // Bytes: never more than came.
        const size_t at = out.size();
        out.resize(at + bytes.size());
        bool afterCr = w.afterCr;
        out.resize(at + RewriteBytes(bytes.data(), bytes.size(), out.data() + at, breakUnit[0], afterCr));
        w.afterCr = afterCr;
        return true;
    }
    out.reserve(out.size() + bytes.size() + 1);
    ForEachUnit(w, bytes, [&](uint16_t unit, const char* at) {
        if (unit == Cr || unit == Lf) {
            // The LF of a pair was written with its CR.
            if (!(unit == Lf && w.afterCr)) out.append(breakUnit, unitBytes);
            w.afterCr = unit == Cr;
            return;
        }
        w.afterCr = false;
        out.append(at, unitBytes);
    });
    return true;
}

void EndLineBreaks(LineBreakWriter& w, std::string& out) {
    if (w.oddByte) out += static_cast<char>(w.held);
    w.oddByte = false;
}
