// The window's range in the store, and its text on the way back to the store.
#include "control/window_text.h"
#include <vector>
#include <algorithm>

namespace {

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Where a line is cut that is longer than the search: at a character's start.
uint64_t CharacterStartAt(std::string_view bytes, uint64_t base, uint64_t pos) {
    size_t i = static_cast<size_t>(pos - base);
    while (i > 0 && i < bytes.size() && IsUtf8Continuation(bytes[i])) --i;
    return base + i;
}

}  // namespace

bool LineStartAt(PieceTable& table, uint64_t floor, uint64_t pos, uint64_t& out) {
    pos = std::clamp(pos, floor, table.Size());
    const uint64_t from = pos - floor > kLineSearch ? pos - kLineSearch : floor;
    std::string bytes;
    // One byte beyond tells whether a CR before `pos` is the first half of a pair.
    if (!table.Read(from, pos - from + 1, bytes)) return false;
    for (size_t i = static_cast<size_t>(pos - from); i > 0; --i) {
        const char c = bytes[i - 1];
        const bool pairCr = c == '\r' && i < bytes.size() && bytes[i] == '\n';
        if (c == '\n' || (c == '\r' && !pairCr)) {
            out = from + i;
            return true;
        }
    }
    out = from == floor ? floor : CharacterStartAt(bytes, from, pos);
    return true;
}

bool LineEndAt(PieceTable& table, uint64_t pos, uint64_t& out) {
    pos = std::min(pos, table.Size());
    std::string bytes;
    if (!table.Read(pos, kLineSearch + 1, bytes)) return false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            out = pos + i + 1;
            return true;
        }
        if (bytes[i] == '\r') {
            if (i + 1 == bytes.size() && pos + i + 1 < table.Size()) break;   // cannot tell; cut at the search's end
            out = pos + i + 1 + (i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 1 : 0);
            return true;
        }
    }
    if (pos + bytes.size() >= table.Size()) {
        out = table.Size();
        return true;
    }
    out = CharacterStartAt(bytes, pos, pos + std::min<uint64_t>(kLineSearch, bytes.size()));
    if (out == pos) out = pos + bytes.size();
    return true;
}

bool PlanWindow(PieceTable& table, uint64_t floor, uint64_t around, uint64_t size, uint64_t before, WindowRange& range) {
    const uint64_t total = table.Size();
    around = std::clamp(around, floor, total);
    before = std::min(before, size);
    uint64_t start = 0, end = 0;
    if (!LineStartAt(table, floor, around - std::min(around - floor, before), start)) return false;
    if (!LineEndAt(table, std::max(start + size, around), end)) return false;
    // At the end of the text the window reaches back its whole size.
    if (end == total && end - start < size && start > floor) {
        uint64_t earlier = 0;
        if (!LineStartAt(table, floor, end - std::min(end - floor, size), earlier)) return false;
        start = std::min(start, earlier);
    }
    range = {start, end};
    return true;
}

std::string StoreFormOf(std::string_view controlText, LineBreakStyle style) {
    std::string out;
    out.reserve(controlText.size() + controlText.size() / 16);
    for (char c : controlText) {
        if (c != '\r') {
            out += c;
            continue;
        }
        if (style == LineBreakStyle::Lf) out += '\n';
        else if (style == LineBreakStyle::Cr) out += '\r';
        else out += "\r\n";
    }
    return out;
}

namespace {

// The length of the line break that starts at `stored[i]` (0 when none).
size_t BreakAt(std::string_view stored, size_t i) {
    if (stored[i] == '\n') return 1;
    if (stored[i] != '\r') return 0;
    return i + 1 < stored.size() && stored[i + 1] == '\n' ? 2 : 1;
}

// The same for the break that ends just before `stored[i]`.
size_t BreakBefore(std::string_view stored, size_t i) {
    if (stored[i - 1] == '\r') return 1;
    if (stored[i - 1] != '\n') return 0;
    return i >= 2 && stored[i - 2] == '\r' ? 2 : 1;
}

}  // namespace

bool PutWindowBack(PieceTable& table, uint64_t start, std::string& stored, std::string_view controlText,
                   LineBreakStyle style, bool& failed) {
    failed = false;
    const std::string_view was = stored;
    // The common start: a byte for a byte, a break of any kind for a CR.
    size_t i = 0, j = 0;
    while (i < was.size() && j < controlText.size()) {
        const size_t br = BreakAt(was, i);
        if (br > 0 ? controlText[j] != '\r' : was[i] != controlText[j]) break;
        i += br > 0 ? br : 1;
        ++j;
    }
    // The common end, not reaching back into the common start.
    size_t a = was.size(), b = controlText.size();
    while (a > i && b > j) {
        const size_t br = BreakBefore(was, a);
        if (br > 0 ? controlText[b - 1] != '\r' : was[a - 1] != controlText[b - 1]) break;
        if (a - br < i) break;
        a -= br > 0 ? br : 1;
        --b;
    }
    if (i == a && j == b) return false;
    // The store's bytes beside the change, the window's neighbours included.
    auto byteAt = [&](uint64_t at) -> char {
        std::string one;
        return at < table.Size() && table.Read(at, 1, one) && !one.empty() ? one[0] : '\0';
    };
    auto before = [&](size_t at) { return at > 0 ? was[at - 1] : (start > 0 ? byteAt(start - 1) : '\0'); };
    auto after = [&](size_t at) { return at < was.size() ? was[at] : byteAt(start + was.size()); };
    // A CR and an LF that meet at the change's edges would join into one pair,
    // one break less: the change takes in the break beside it (the control
    // has a CR for it), or, at the window's edge, writes its own break whole.
    std::string middle;
    bool leadingCr = false, trailingLf = false;
    for (;;) {
        middle = StoreFormOf(controlText.substr(j, b - j), style);
        if (leadingCr) middle.insert(0, 1, '\r');
        if (trailingLf) middle += '\n';
        if (before(i) == '\r' && (middle.empty() ? after(a) : middle.front()) == '\n') {
            if (i > 0) {
                --i;
                --j;
                continue;
            }
            if (!middle.empty()) {
                leadingCr = true;
                continue;
            }
            if (a < was.size()) {
                ++a;
                ++b;
                continue;
            }
            // The whole window went, between a CR and an LF outside it: a CR
            // of its own keeps them two breaks (CR, then CR LF).
            middle = "\r";
        } else if (!middle.empty() && middle.back() == '\r' && after(a) == '\n') {
            if (a < was.size()) {
                ++a;
                ++b;
            } else {
                trailingLf = true;
            }
            continue;
        }
        break;
    }
    if (!table.Erase(start + i, a - i) || !table.Insert(start + i, middle)) {
        failed = true;
        return false;
    }
    stored.replace(i, a - i, middle);
    return true;
}

size_t ByteOfPosition(std::string_view stored, Units kind, uint64_t position) {
    Counter counter;
    counter.kind = kind;
    bool reached = false;
    return CountUntil(counter, stored, &Counts::units, position, &reached);
}

uint64_t PositionOfByte(std::string_view stored, Units kind, size_t byte) {
    Counter counter;
    counter.kind = kind;
    Count(counter, stored.substr(0, std::min(byte, stored.size())));
    return counter.counts.units;
}

namespace {

unsigned char Fold(unsigned char b, bool matchCase) {
    if (matchCase) return b;
    if (b >= 'A' && b <= 'Z') return static_cast<unsigned char>(b + 32);
    return b >= 0x80 ? 0x80 : b;
}

// The folded search text, and the bytes that may start it. In UTF-8, the
// characters from U+3000 to U+9FFF (CJK punctuation, kana, the ideographs:
// three bytes led by E3 to E9) have no case: their bytes must be the same
// (`exact`), or a text of them would be a candidate almost everywhere.
struct Wanted {
    std::string text;
    std::vector<bool> exact;
    bool first[256] = {};
};

Wanted Prepare(std::string_view pattern, bool matchCase, Units kind) {
    Wanted w;
    w.exact.assign(pattern.size(), matchCase);
    for (size_t i = 0; i < pattern.size(); ++i) {
        const auto b = static_cast<unsigned char>(pattern[i]);
        if (!matchCase && kind == Units::Utf8 && b >= 0xE3 && b <= 0xE9 && i + 2 < pattern.size() &&
            (static_cast<unsigned char>(pattern[i + 1]) & 0xC0) == 0x80 && (static_cast<unsigned char>(pattern[i + 2]) & 0xC0) == 0x80) {
            w.exact[i] = w.exact[i + 1] = w.exact[i + 2] = true;
            i += 2;
        }
    }
    for (size_t i = 0; i < pattern.size(); ++i)
        w.text += static_cast<char>(Fold(static_cast<unsigned char>(pattern[i]), w.exact[i]));
    if (w.text.empty()) return w;
    for (int b = 0; b < 256; ++b) {
        const bool isBreak = b == '\r' || b == '\n';
        w.first[b] = w.text[0] == '\r' ? isBreak
                                       : !isBreak && Fold(static_cast<unsigned char>(b), w.exact[0]) ==
                                                         static_cast<unsigned char>(w.text[0]);
    }
    return w;
}

constexpr size_t NoMatch = static_cast<size_t>(-1);

// Whether the text matches at raw[i] (a CR of it for any break, a CR LF pair
// whole); where the match ends, or NoMatch.
size_t MatchAt(std::string_view raw, size_t i, const Wanted& w) {
    for (size_t k = 0; k < w.text.size(); ++k) {
        const char want = w.text[k];
        if (i >= raw.size()) return NoMatch;
        const char c = raw[i];
        if (want == '\r') {
            if (c == '\r') i += i + 1 < raw.size() && raw[i + 1] == '\n' ? 2 : 1;
            else if (c == '\n') ++i;
            else return NoMatch;
            continue;
        }
        if (c == '\r' || c == '\n' || Fold(static_cast<unsigned char>(c), w.exact[k]) != static_cast<unsigned char>(want))
            return NoMatch;
        ++i;
    }
    return i;
}

// Whether raw[i] starts a match: not the LF of a pair.
bool Starts(std::string_view raw, size_t i, const Wanted& w) {
    const auto b = static_cast<unsigned char>(raw[i]);
    return w.first[b] && !(b == '\n' && i > 0 && raw[i - 1] == '\r');
}

constexpr uint64_t SearchRun = 1024 * 1024;

}  // namespace

bool FindCandidate(PieceTable& table, uint64_t from, bool down, std::string_view pattern, bool matchCase,
                   Candidate& candidate) {
    candidate = {};
    const Wanted w = Prepare(pattern, matchCase, table.Kind());
    const uint64_t size = table.Size();
    if (w.text.empty()) return true;
    // A run is read on by the most store bytes the text can take (a CR may be
    // two), and one before it tells whether its first byte is a pair's LF.
    const uint64_t reach = 2 * w.text.size();
    std::string raw;
    auto read = [&](uint64_t start, uint64_t end, uint64_t& base) {
        base = start > 0 ? start - 1 : 0;
        raw.clear();
        return table.Read(base, std::min(size, end + reach) - base, raw);
    };
    uint64_t base = 0;
    if (down) {
        for (uint64_t pos = std::min(from, size); pos < size; pos += SearchRun) {
            const uint64_t end = std::min(size, pos + SearchRun);
            if (!read(pos, end, base)) return false;
            for (size_t i = static_cast<size_t>(pos - base), n = static_cast<size_t>(end - base); i < n; ++i) {
                if (!Starts(raw, i, w)) continue;
                const size_t e = MatchAt(raw, i, w);
                if (e == NoMatch) continue;
                candidate = {true, base + i, base + e};
                return true;
            }
        }
        return true;
    }
    // Back: the last match that ends at or before `from`.
    from = std::min(from, size);
    for (uint64_t end = from; end > 0;) {
        const uint64_t start = end > SearchRun ? end - SearchRun : 0;
        if (!read(start, end, base)) return false;
        for (size_t i = static_cast<size_t>(end - base); i-- > static_cast<size_t>(start - base);) {
            if (!Starts(raw, i, w)) continue;
            const size_t e = MatchAt(raw, i, w);
            if (e == NoMatch || base + e > from) continue;
            candidate = {true, base + i, base + e};
            return true;
        }
        end = start;
    }
    return true;
}
