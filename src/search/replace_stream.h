// Replace All over a text that arrives in pieces (a large document read a
// block at a time): the same matching and the same result as PlanReplaceAll
// gives for the whole text, whatever the cuts between the pieces, the text
// out again in pieces as soon as it is sure.
#pragma once
#include "search/search_text.h"
#include <cstddef>
#include <string>
#include <string_view>

template <class Ch, class Table>
class StreamReplace {
public:
    // `before`: the character before the text (-1 at the document's start),
    // which a whole word may not touch either. `find` is not empty.
    StreamReplace(std::basic_string_view<Ch> find, std::basic_string_view<Ch> replace, bool wholeWord,
                  const Table& table, int before);
    // Takes the next piece; appends to `out` the result as far as it is sure.
    void Feed(std::basic_string_view<Ch> piece, std::basic_string<Ch>& out);
    // At the end of the text: the rest of the result.
    void End(std::basic_string<Ch>& out);

    int Count() const { return count_; }
    bool StoppedAtFinalBreak() const { return stoppedAtFinalBreak_; }
    // Where in the `out` of the last Feed or End the last replacement ended
    // (with `carry`, the character behind it too), npos when not there.
    size_t Mark() const { return mark_; }
    // The caret goes behind the character after the last replacement (a line
    // break that is replaced carries the character behind it).
    void CarryNext(bool carry) { carry_ = carry; }

private:
    void Process(bool atEnd, std::basic_string<Ch>& out);
    void Emit(size_t to, std::basic_string<Ch>& out);   // raw_[head_, to) as it is

    std::basic_string<Ch> find_, pattern_, replace_;
    bool wholeWord_;
    const Table& table_;
    int prevOut_;   // the last character of the result so far
    std::basic_string<Ch> raw_, folded_;
    size_t head_ = 0;   // raw_ before it is written out
    size_t scan_ = 0;   // where the next search in folded_ starts
    int count_ = 0;
    bool stoppedAtFinalBreak_ = false;
    bool carry_ = false, carryPending_ = false;
    size_t mark_ = std::basic_string<Ch>::npos;
};

extern template class StreamReplace<char, MatchTable>;
extern template class StreamReplace<char16_t, WideMatchTable>;
