// The whole-text commands over a text that arrives in pieces (a stretch of a
// large document read a block at a time): case conversion, block indent and
// unindent, and Align, each giving exactly what the same command gives the
// whole text at once (casing.h, keyfilter_text.h, align.h), wherever the
// pieces are cut. Plain logic; the text is in the commands' form (a line
// break is one CR).
#pragma once
#include "editing/align.h"
#include "editing/casing.h"
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// What Switch case does with a text whose start (after its leading blanks)
// is `head`: at least its first two characters after the blanks, or all of it.
template <class Ch>
CaseKind SwitchedKind(std::basic_string_view<Ch> head, const BasicCaseOps<Ch>& ops);

// ConvertCase piece by piece: the leading blanks, the sentence or word that
// a piece ends in, carried on into the next. `kind` is not Switch (see
// SwitchedKind). Each piece is followed by a NUL (text[length]).
template <class Ch>
class StreamCase {
public:
    StreamCase(CaseKind kind, const BasicCaseOps<Ch>& ops) : kind_(kind), ops_(ops) {}
    void Convert(Ch* text, size_t length);

private:
    CaseKind kind_;
    const BasicCaseOps<Ch>& ops_;
    bool leading_ = true;      // still in the blanks before the first significant character
    bool atStart_ = true;      // the next character that is no blank starts a sentence or word
};

// Block indent (a tab in front of every line, empty ones included) or unindent
// (one leading tab or space taken from every line that has one) of whole
// lines, piece by piece.
class StreamIndent {
public:
    explicit StreamIndent(bool unindent) : unindent_(unindent) {}
    void Feed(std::string_view piece, std::string& out);
    // How many characters unindent took away (none: nothing changes).
    uint64_t Removed() const { return removed_; }

private:
    bool unindent_;
    bool lineStart_ = true;
    bool started_ = false;
    uint64_t removed_ = 0;
};

// Align over a text read twice through `next` (each call the next piece,
// false at the end; `rewind` goes back to the start): once to measure it (its
// length, its line breaks, whether it has an empty line), once to re-flow it.
// The result goes to `write` as it is sure; false when `write` failed.
template <class Ch>
bool AlignStream(const std::function<bool(std::basic_string<Ch>&)>& next, const std::function<void()>& rewind,
                 int32_t width, AlignKind kind, const std::function<bool(std::basic_string_view<Ch>)>& write);
