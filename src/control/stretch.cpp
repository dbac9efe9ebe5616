/*
 * Feeds a range of the store to a command in blocks whose breaks are single CRs, and turns the
 * command's text back into the document's kind of break. The reader moves on only by the bytes it
 * used, so what a cut leaves over is read again at the head of the next block. The writer holds
 * its output until a block's worth is there, so the last part reaches the sink only through a
 * final Flush.
 */
#include "control/stretch.h"
#include <algorithm>

// Raising hi_ to at least lo_ keeps Size() from wrapping, and a block of at least 4 bytes can hold
// the longest UTF-8 character.
StretchReader::StretchReader(PieceTable& table, Units kind, uint64_t floor, uint64_t lo, uint64_t hi, uint64_t block)
    : table_(table), kind_(kind), floor_(floor), lo_(std::max(lo, floor)), hi_(std::max(std::min(hi, table.Size()), std::max(lo, floor))),
      block_(std::max<uint64_t>(block, 4)), at_(lo_) {}

void StretchReader::Rewind() {
    at_ = lo_;
    afterCr_ = false;
}

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Where a block of `raw` (more follows it) is cut: after its last line break,
// else at the start of its last character.
size_t CutPoint(std::string_view raw, bool utf8) {
    for (size_t i = raw.size(); i-- > 0;) {
        if (raw[i] == '\n') return i + 1;
        // A CR is a break of its own when what follows it is known and no LF.
        if (raw[i] == '\r' && i + 1 < raw.size()) return i + 1;
    }
    size_t cut = raw.size() - 1;   // the last byte waits: it may be a CR before an LF
    // Steps back to the lead byte: 61 E2 82 is cut at 1, so the next block starts with E2.
    if (utf8)
        for (int back = 0; back < 3 && cut > 0 && IsContinuation(raw[cut]); ++back) --cut;
    // A cut at 0 would use nothing and read the same bytes again without end, so a lone four-byte
    // character is taken whole.
    return cut > 0 ? cut : raw.size();
}

}  // namespace

void AppendCommandsForm(std::string_view raw, bool& afterCr, std::string& out) {
    for (size_t i = 0; i < raw.size();) {
        const size_t lf = raw.find('\n', i);
        const size_t end = lf == std::string_view::npos ? raw.size() : lf;
        // An empty run leaves afterCr alone, so an LF that opens `raw` is still judged by the CR
        // that ended the last call.
        if (end > i) {
            out.append(raw.data() + i, end - i);
            afterCr = raw[end - 1] == '\r';
        }
        if (lf == std::string_view::npos) break;
        // An LF after a CR is that pair's; a lone one is a break of its own.
        if (!afterCr) out += '\r';
        // Without this, the second LF of CR LF LF would be dropped as part of the pair.
        afterCr = false;
        i = lf + 1;
    }
}

bool StretchReader::Next(std::string& out) {
    out.clear();
    if (failed_ || at_ >= hi_) return false;
    raw_.clear();
    const uint64_t want = std::min(block_, hi_ - at_);
    if (!table_.Read(at_, want, raw_) || raw_.size() != want) {
        failed_ = true;
        return false;
    }
    const size_t take = at_ + want < hi_ ? CutPoint(raw_, kind_ == Units::Utf8) : raw_.size();
    at_ += take;
    out.reserve(take);
    AppendCommandsForm(std::string_view(raw_).substr(0, take), afterCr_, out);
    // Reports the bytes used, not those read, so a full pass adds up to Size().
    if (onBlock && onBlock(take)) {
        failed_ = true;
        return false;
    }
    return true;
}

bool StretchReader::CharacterBefore(std::string& out) {
    out.clear();
    if (lo_ <= floor_) return true;
    const uint64_t from = std::max(floor_, lo_ >= 4 ? lo_ - 4 : 0);
    std::string raw;
    if (!table_.Read(from, lo_ - from, raw)) return false;
    if (raw.empty()) return true;
    const char last = raw.back();
    if (last == '\r' || last == '\n') {
        out = "\r";
        return true;
    }
    size_t start = raw.size() - 1;
    if (kind_ == Units::Utf8)
        while (start > 0 && IsContinuation(raw[start])) --start;
    out = raw.substr(start);
    return true;
}

StretchWriter::StretchWriter(LineBreakStyle style, std::function<bool(std::string_view)> sink)
    : style_(style), sink_(std::move(sink)) {}

bool StretchWriter::Write(std::string_view text) {
    if (failed_) return false;
    const size_t before = held_.size();
    if (style_ == LineBreakStyle::Cr) {
        held_.append(text);
    } else {
        const char* br = style_ == LineBreakStyle::CrLf ? "\r\n" : "\n";
        for (size_t i = 0; i < text.size();) {
            const size_t cr = text.find('\r', i);
            const size_t end = cr == std::string_view::npos ? text.size() : cr;
            held_.append(text.substr(i, end - i));
            if (cr == std::string_view::npos) break;
            held_.append(br);
            i = cr + 1;
        }
    }
    // Counts after the breaks are widened: a, CR, b written as CR LF adds 4.
    written_ += held_.size() - before;
    if (held_.size() >= kStretchBlock) return Flush();
    return true;
}

bool StretchWriter::Flush() {
    if (failed_) return false;
    if (!held_.empty() && !sink_(held_)) failed_ = true;
    held_.clear();
    return !failed_;
}
