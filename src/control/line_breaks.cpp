#include "control/line_breaks.h"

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
    out.reserve(out.size() + bytes.size() + 1);
    if (!wide) {
        // Bytes: the runs between breaks go over whole.
        size_t run = 0;
        for (size_t i = 0; i < bytes.size(); ++i) {
            const char ch = bytes[i];
            if (ch != '\r' && ch != '\n') continue;
            if (i > run) {
                out.append(bytes.data() + run, i - run);
                w.afterCr = false;
            }
            if (!(ch == '\n' && w.afterCr)) out += breakUnit[0];
            w.afterCr = ch == '\r';
            run = i + 1;
        }
        if (bytes.size() > run) {
            out.append(bytes.data() + run, bytes.size() - run);
            w.afterCr = false;
        }
        return true;
    }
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
