#include "editing/stretch_text.h"
#include <algorithm>

namespace {

template <class Ch> bool IsSentenceEnd(Ch c) { return c == '.' || c == '!' || c == '?'; }
template <class Ch> bool IsAlignBlank(Ch c) { return c == ' ' || c == '\t'; }
constexpr char CR = '\r';

// The platform's whole-text functions stop at a NUL: each piece between
// NULs goes to them on its own.
template <class Ch>
void EachPiece(Ch* text, const Ch* end, void (*convert)(Ch*)) {
    while (text < end) {
        convert(text);
        while (*text != Ch{}) ++text;
        ++text;
    }
}

}  // namespace

template <class Ch>
CaseKind SwitchedKind(std::basic_string_view<Ch> head, const BasicCaseOps<Ch>& ops) {
    size_t p = 0;
    while (p < head.size() && IsCaseBlank(head[p])) ++p;
    if (p < head.size() && head[p] != Ch{} && ops.isLower(head[p])) return CaseKind::Upper;
    if (p + 1 < head.size() && head[p + 1] != Ch{} && ops.isUpper(head[p + 1])) return CaseKind::Capitalize;
    return CaseKind::Lower;
}

template <class Ch>
void StreamCase<Ch>::Convert(Ch* text, size_t length) {
    size_t i = 0;
    if (leading_) {
        while (i < length && IsCaseBlank(text[i])) ++i;
        if (i == length) return;
        leading_ = false;
    }
    Ch* const end = text + length;
    switch (kind_) {
    case CaseKind::Upper: EachPiece(text + i, end, ops_.upperText); return;
    case CaseKind::Switch:
    case CaseKind::Lower: EachPiece(text + i, end, ops_.lowerText); return;
    case CaseKind::Sentence:
    case CaseKind::Capitalize: break;
    }
    EachPiece(text + i, end, ops_.lowerText);
    const bool sentence = kind_ == CaseKind::Sentence;
    for (; i < length; ++i) {
        const Ch c = text[i];
        if (atStart_) {
            if (IsCaseBlank(c)) continue;
            // The start of a sentence or word; a sentence end standing there ends nothing.
            if (c != Ch{}) text[i] = ops_.upperChar(c);
            atStart_ = false;
            continue;
        }
        atStart_ = sentence ? IsSentenceEnd(c) : IsCaseBlank(c);
    }
}

void StreamIndent::Feed(std::string_view piece, std::string& out) {
    if (!unindent_) {
        if (!started_) out += '\t';
        started_ = true;
        for (char c : piece) {
            out += c;
            if (c == CR) out += '\t';
        }
        return;
    }
    for (char c : piece) {
        if (lineStart_ && (c == '\t' || c == ' ')) {
            ++removed_;
            lineStart_ = false;
            continue;
        }
        out += c;
        lineStart_ = c == CR;
    }
}

namespace {

// The blanks of the working text collapsed as they come: after a line break
// they go, another run of two or more is one space, a lone one stays.
template <class Ch>
struct Collapser {
    Ch last = CR;          // the last character put out (the working text starts with a line break)
    size_t run = 0;
    Ch runFirst{};

    template <class Put>
    void EndRun(Put& put) {
        if (run && last != Ch(CR)) {
            last = run >= 2 ? Ch(' ') : runFirst;
            put(last);
        }
        run = 0;
    }
    template <class Put>
    void Feed(std::basic_string_view<Ch> piece, Put& put) {
        for (Ch c : piece) {
            if (IsAlignBlank(c)) {
                if (run++ == 0) runFirst = c;
                continue;
            }
            EndRun(put);
            last = c;
            put(c);
        }
    }
};

// What the first pass learns of the collapsed working text.
struct Measure {
    int64_t n = 0;             // its length after the leading line break
    int64_t breaks = 1;        // its line breaks, the leading one included
    bool emptyLine = false;    // a pair anywhere but at its very end
    bool pairBefore = false;
    bool lastWasBreak = true;
};

// The sentence-end rule on the collapsed text as it comes (for a text without
// an empty line): a line that ends a sentence gets an empty line after it
// when lines are long, or when it is short against the average.
template <class Ch>
struct SentenceMarks {
    bool on = false;
    int64_t average = 0, threshold = 0;
    int64_t at = 0;          // the position in the marked text of the next character
    int64_t previous = 0;    // the last line break of the text itself, as placed there
    Ch before = CR;

    void Put(Ch c, std::basic_string<Ch>& out) {
        out.push_back(c);
        ++at;
        if (on && c == Ch(CR)) {
            const int64_t here = at - 1;
            if (IsSentenceEnd(before) && (average > 80 || here - previous < threshold)) {
                out.push_back(CR);
                ++at;
            }
            previous = here;
        }
        before = c;
    }
};

// The marked working text, pulled a piece at a time, written out once sure.
// Positions are those of the whole working text (0 is its leading line break,
// which is not part of the result).
template <class Ch>
class Flow {
public:
    Flow(std::function<bool(std::basic_string<Ch>&)> more, bool closingPair,
         const std::function<bool(std::basic_string_view<Ch>)>& write, bool dropLastTwo)
        : more_(std::move(more)), closingPair_(closingPair), write_(write), dropLastTwo_(dropLastTwo) {
        buf_.push_back(CR);
    }
    bool Has(int64_t k) {
        while (k >= base_ + static_cast<int64_t>(buf_.size()) && !ended_) {
            // The written part goes before the buffer grows.
            if (head_ > 0 && head_ * 2 >= buf_.size()) {
                buf_.erase(0, head_);
                base_ += static_cast<int64_t>(head_);
                head_ = 0;
            }
            if (!more_(buf_)) {
                ended_ = true;
                if (closingPair_) buf_.append(2, CR);
            }
        }
        return k < base_ + static_cast<int64_t>(buf_.size());
    }
    Ch& At(int64_t k) { return buf_[static_cast<size_t>(k - base_)]; }
    Ch Peek(int64_t k) { return Has(k) ? At(k) : Ch{}; }
    // Everything before `upto` is sure.
    bool WriteTo(int64_t upto) {
        const int64_t from = base_ + static_cast<int64_t>(head_);
        if (upto <= from) return true;
        size_t count = static_cast<size_t>(upto - from);
        std::basic_string_view<Ch> run(buf_.data() + head_, count);
        head_ += count;
        if (skip_) {   // the leading line break
            run.remove_prefix(1);
            skip_ = false;
        }
        return Out(run);
    }
    bool Spaces(int64_t n) { return Out(std::basic_string<Ch>(static_cast<size_t>(n), Ch(' '))); }
    // The rest, as it is; for centre and right without the closing pair's two characters.
    bool Finish() {
        for (;;) {
            const int64_t end = base_ + static_cast<int64_t>(buf_.size());
            if (!WriteTo(end)) return false;
            if (ended_) break;
            Has(end);
        }
        const size_t n = held_.size() - (dropLastTwo_ ? std::min<size_t>(2, held_.size()) : 0);
        return n == 0 || write_(std::basic_string_view<Ch>(held_.data(), n));
    }
    int64_t Written() const { return base_ + static_cast<int64_t>(head_); }

private:
    // The last two characters wait: centre and right take away the closing pair at the end.
    bool Out(std::basic_string_view<Ch> run) {
        held_.append(run);
        if (held_.size() < (1u << 16)) return true;
        const size_t n = held_.size() - 2;
        if (!write_(std::basic_string_view<Ch>(held_.data(), n))) return false;
        held_.erase(0, n);
        return true;
    }

    std::function<bool(std::basic_string<Ch>&)> more_;
    bool closingPair_;
    const std::function<bool(std::basic_string_view<Ch>)>& write_;
    bool dropLastTwo_;
    std::basic_string<Ch> buf_, held_;
    int64_t base_ = 0;
    size_t head_ = 0;
    bool ended_ = false;
    bool skip_ = true;
};

// Forward scan for a space from `j` on, through a long word: what it passes
// stays as it is, so it is written out as it goes.
template <class Ch>
int64_t SpaceFrom(Flow<Ch>& flow, int64_t j, bool& ok) {
    for (; flow.Has(j); ++j) {
        if (flow.At(j) == Ch(' ')) return j;
        if ((j & 0xFFFF) == 0) ok = ok && flow.WriteTo(j);
    }
    return -1;
}

template <class Ch>
bool Left(Flow<Ch>& flow, int64_t aw) {
    int64_t marker = 0, examined = 0;
    bool ok = true;
    for (;;) {
        for (int64_t k = std::max(marker + 1, examined + 1); k <= marker + aw && flow.Has(k); ++k) {
            examined = k;
            if (flow.At(k) != Ch(CR)) continue;
            if (flow.Peek(k + 1) == Ch(CR)) {   // an empty line ends the paragraph
                marker = k + 1;
                k = marker;
                continue;
            }
            flow.At(k) = ' ';
        }
        ok = ok && flow.WriteTo(marker);
        if (!flow.Has(marker + aw)) return ok;
        int64_t cut = -1;
        for (int64_t j = marker + aw - 1; j >= marker + 1; --j)
            if (flow.At(j) == Ch(' ')) { cut = j; break; }
        if (cut < 0) cut = SpaceFrom(flow, std::max(marker + 1, marker + aw), ok);
        if (cut < 0 || !ok) return ok;
        flow.At(cut) = CR;
        marker = cut;
    }
}

template <class Ch>
bool CentreRight(Flow<Ch>& flow, int32_t width, bool right) {
    const int64_t aw = width;
    bool ok = true;
    auto margin = [&](int64_t at, int64_t length) {
        const int64_t spaces = AlignMargin(width, length, right);
        if (at < flow.Written()) return;   // written already: a line that long has no margin
        ok = ok && flow.WriteTo(at) && (spaces == 0 || flow.Spaces(spaces));
    };
    int64_t first = 1, from = 2, examined = 0;
    for (;;) {
        bool reachedEnd = false;
        for (int64_t k = std::max(from, examined + 1);; ++k) {
            if (k > first + aw) break;
            if (!flow.Has(k)) { reachedEnd = true; break; }
            examined = k;
            if (flow.At(k) != Ch(CR)) continue;
            if (flow.Peek(k + 1) == Ch(CR)) {   // the last line of a paragraph
                margin(first, k - first);
                first = k + 2;
                k = first - 1;
                continue;
            }
            flow.At(k) = ' ';
        }
        if (reachedEnd || !ok) break;
        int64_t cut = -1;
        for (int64_t j = first + aw - 1; j >= first + 1; --j)
            if (flow.At(j) == Ch(' ')) { cut = j; break; }
        if (cut < 0 && flow.At(first) == Ch(' ')) cut = first;
        if (cut < 0) cut = SpaceFrom(flow, std::max(first + 1, first + aw), ok);
        if (cut < 0 || !ok) break;
        flow.At(cut) = CR;
        margin(first, cut - first);
        first = cut + 1;
        from = first + 1;
    }
    return ok;
}

}  // namespace

template <class Ch>
bool AlignStream(const std::function<bool(std::basic_string<Ch>&)>& next, const std::function<void()>& rewind,
                 int32_t width, AlignKind kind, const std::function<bool(std::basic_string_view<Ch>)>& write) {
    std::basic_string<Ch> piece;
    // First pass: the collapsed text's length, breaks and empty lines.
    Measure m;
    {
        Collapser<Ch> collapse;
        auto count = [&m](Ch c) {
            ++m.n;
            if (m.pairBefore) m.emptyLine = true;
            const bool isBreak = c == Ch(CR);
            m.pairBefore = isBreak && m.lastWasBreak;
            m.lastWasBreak = isBreak;
            if (isBreak) ++m.breaks;
        };
        while (next(piece)) collapse.Feed(piece, count);
        collapse.EndRun(count);
    }
    rewind();
    SentenceMarks<Ch> marks;
    marks.on = !m.emptyLine;
    marks.average = (m.n + 1) / m.breaks;
    marks.threshold = marks.average * 4 / 5;
    marks.at = 1;
    Collapser<Ch> collapse;
    bool done = false;
    auto more = [&](std::basic_string<Ch>& buf) {
        if (done) return false;
        auto put = [&](Ch c) { marks.Put(c, buf); };
        if (!next(piece)) {
            collapse.EndRun(put);
            done = true;
            return false;
        }
        collapse.Feed(piece, put);
        return true;
    };
    const bool centreRight = kind != AlignKind::Left;
    Flow<Ch> flow(more, centreRight, write, centreRight);
    const bool ok = centreRight ? CentreRight(flow, width, kind == AlignKind::Right) : Left(flow, width);
    return ok && flow.Finish();
}

template CaseKind SwitchedKind<char>(std::string_view, const BasicCaseOps<char>&);
template CaseKind SwitchedKind<wchar_t>(std::wstring_view, const BasicCaseOps<wchar_t>&);
template class StreamCase<char>;
template class StreamCase<wchar_t>;
template bool AlignStream<char>(const std::function<bool(std::string&)>&, const std::function<void()>&, int32_t,
                                AlignKind, const std::function<bool(std::string_view)>&);
template bool AlignStream<char32_t>(const std::function<bool(std::u32string&)>&, const std::function<void()>&,
                                    int32_t, AlignKind, const std::function<bool(std::u32string_view)>&);
