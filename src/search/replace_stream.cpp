/*
 * Replaces occurrences in text that arrives in pieces, holding in memory just what cannot be
 * decided yet. Feed appends each piece to raw_ and, unit for unit, its folded form to folded_;
 * Process searches the folded form, while Emit copies from the raw one. Units before head_ are
 * already written or replaced, and the search resumes at scan_. Undecided units wait for the next
 * Feed, so End must follow the last piece to settle them.
 */
#include "search/replace_stream.h"
#include <algorithm>

namespace {

int Code(char c) { return static_cast<unsigned char>(c); }
int Code(char16_t c) { return c; }
char Folded(const MatchTable& t, char c) { return static_cast<char>(t.fold[Code(c)]); }
char16_t Folded(const WideMatchTable& t, char16_t c) { return t.fold[Code(c)]; }
// A code of -1 stands for no neighbour at an edge of the text: it is no word unit and must not
// index the table.
bool IsWord(const MatchTable& t, int c) { return c >= 0 && t.word[c]; }
bool IsWord(const WideMatchTable& t, int c) { return c >= 0 && t.word[static_cast<size_t>(c)]; }
// A piece of the result never ends inside a character: half a surrogate pair
// waits for the other half.
bool OpensPair(char) { return false; }
bool OpensPair(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
size_t CharacterUnits(const std::string&, size_t) { return 1; }
size_t CharacterUnits(const std::u16string& s, size_t at) {
    return OpensPair(s[at]) && at + 1 < s.size() && s[at + 1] >= 0xDC00 && s[at + 1] <= 0xDFFF ? 2 : 1;
}

}  // namespace

template <class Ch, class Table>
StreamReplace<Ch, Table>::StreamReplace(std::basic_string_view<Ch> find, std::basic_string_view<Ch> replace,
                                        bool wholeWord, const Table& table, int before)
    : find_(find), replace_(replace), wholeWord_(wholeWord), table_(table), prevOut_(before) {
    pattern_.resize(find_.size());
    for (size_t i = 0; i < find_.size(); ++i) pattern_[i] = Folded(table_, find_[i]);
}

template <class Ch, class Table>
void StreamReplace<Ch, Table>::Emit(size_t to, std::basic_string<Ch>& out) {
    if (to <= head_) return;
    if (carryPending_) {
        // The character behind the last replacement is written now: the caret goes behind it.
        const size_t units = std::min(CharacterUnits(raw_, head_), to - head_);
        out.append(raw_, head_, units);
        mark_ = out.size();
        carryPending_ = false;
        head_ += units;
    }
    out.append(raw_, head_, to - head_);
    prevOut_ = Code(raw_[to - 1]);
    head_ = to;
}

template <class Ch, class Table>
void StreamReplace<Ch, Table>::Feed(std::basic_string_view<Ch> piece, std::basic_string<Ch>& out) {
    mark_ = std::basic_string<Ch>::npos;
    // What was written out goes; the rest moves to the front.
    if (head_ > 0) {
        raw_.erase(0, head_);
        folded_.erase(0, head_);
        // scan_ is an index into raw_ as well, so it shifts with the erased units; the min keeps
        // the unsigned value from wrapping.
        scan_ -= std::min(scan_, head_);
        head_ = 0;
    }
    const size_t at = raw_.size();
    raw_.append(piece);
    folded_.resize(raw_.size());
    for (size_t i = at; i < raw_.size(); ++i) folded_[i] = Folded(table_, raw_[i]);
    Process(false, out);
}

template <class Ch, class Table>
void StreamReplace<Ch, Table>::End(std::basic_string<Ch>& out) {
    mark_ = std::basic_string<Ch>::npos;
    Process(true, out);
}

template <class Ch, class Table>
void StreamReplace<Ch, Table>::Process(bool atEnd, std::basic_string<Ch>& out) {
    const size_t m = pattern_.size();
    const bool onlyBreak = m == 1 && find_[0] == Ch('\r');
    std::basic_string_view<Ch> hay(folded_);
    while (!stoppedAtFinalBreak_) {
        const size_t hit = m ? hay.find(pattern_, std::max(scan_, head_)) : std::basic_string_view<Ch>::npos;
        if (hit == std::basic_string_view<Ch>::npos) {
            // No occurrence starts before the last m - 1 characters: those may begin one.
            size_t sure = atEnd ? raw_.size() : (raw_.size() >= m ? raw_.size() - m + 1 : 0);
            if (!atEnd && sure > head_ && OpensPair(raw_[sure - 1])) --sure;
            scan_ = std::max(sure, head_);
            Emit(sure, out);
            return;
        }
        const size_t end = hit + m;
        // Whether it is an occurrence may hang on the character behind it.
        if (!atEnd && end >= raw_.size() && (wholeWord_ || onlyBreak)) {
            scan_ = hit;
            Emit(hit, out);
            return;
        }
        if (wholeWord_) {
            // Right behind a replacement the neighbour is the new text, not the replaced one. If x
            // is a word unit and - is not, replacing - by x as a whole word turns -- into x-,
            // because the second - now touches x.
            const int prev = hit == head_ ? prevOut_ : Code(raw_[hit - 1]);
            const int next = end < raw_.size() ? Code(raw_[end]) : -1;
            if (IsWord(table_, prev) || IsWord(table_, next)) {
                // head_ stays put, so the rejected text is still written later, and an overlapping
                // occurrence one unit on can still be found.
                scan_ = hit + 1;
                continue;
            }
        }
        if (onlyBreak && atEnd && end == raw_.size()) {
            // A lone line break that ends the text is no occurrence to replace.
            stoppedAtFinalBreak_ = true;
            break;
        }
        Emit(hit, out);
        // If this hit directly follows the last replacement, Emit had nothing to write and the
        // character still waiting to be carried is part of this hit, so the wait is dropped.
        carryPending_ = false;
        out.append(replace_);
        ++count_;
        mark_ = out.size();
        carryPending_ = carry_;
        // After an empty replacement the neighbour remains the unit last written before the
        // removed text.
        if (!replace_.empty()) prevOut_ = Code(replace_.back());
        head_ = scan_ = end;
    }
    Emit(raw_.size(), out);
}

// The member templates are defined in this source file, so each pair of types used elsewhere needs
// its instantiation here to link.
template class StreamReplace<char, MatchTable>;
template class StreamReplace<char16_t, WideMatchTable>;
