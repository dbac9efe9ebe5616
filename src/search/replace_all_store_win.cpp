// Replace All over the whole store of a windowed document: the text from the
// search's start to the end streamed, a block at a time, through the same
// matching that Replace All uses for a small document (the control's rules,
// learnt the same way) into a temporary file that takes the stretch's place.
#include "search/replace_all.h"
#include "search/replace_all_rules.h"
#include "search/replace_stream.h"
#include "base/state.h"
#include "control/control.h"
#include "control/textcodec.h"
#include "control/window.h"
#include <string>
#include <vector>

namespace {

constexpr char kRefused[] = "This file is too large to replace in. Find (Ctrl+F) and F3 search all of it.";

// Text of a Unicode document is UTF-8 in the store and UTF-16 in the matching; ANSI bytes pass
// unchanged. The unnamed second argument of Decoded just picks the overload by character type.
std::string Encoded(const std::string& text) { return text; }
std::string Encoded(const std::u16string& text) { return Utf16ToUtf8(text); }
std::string Decoded(std::string&& block, char) { return std::move(block); }
std::u16string Decoded(std::string&& block, char16_t) { return Utf8ToUtf16(block); }

struct Asked {
    bool wholeWord;
    bool lineBreakMode;
};

// The stream through the matching, its result written as it comes; the
// caret goes where the last replacement ended.
template <class Ch, class Table>
bool Stream(StretchReader& in, StretchWriter& out, StretchSelection& selection, const std::basic_string<Ch>& find,
            const std::basic_string<Ch>& replace, const Table& table, int before, const Asked& asked,
            StoreReplaceResult& result) {
    StreamReplace<Ch, Table> stream(find, replace, asked.wholeWord, table, before);
    stream.CarryNext(asked.lineBreakMode);
    uint64_t caret = 0;
    std::basic_string<Ch> piece;
    // The mark counts units of the piece, but the caret is a byte offset in the output, so the
    // piece is cut at the mark and Written() is read between the two writes. With é as the one
    // unit before the mark, the head is two bytes and the caret moves on by two, not one. A piece
    // without a mark keeps the caret of an earlier one.
    auto write = [&]() {
        const size_t mark = stream.Mark();
        if (mark == std::basic_string<Ch>::npos) return out.Write(Encoded(piece));
        const bool head = out.Write(Encoded(piece.substr(0, mark)));
        caret = out.Written();
        return head && out.Write(Encoded(piece.substr(mark)));
    };
    std::string block;
    while (in.Next(block)) {
        piece.clear();
        stream.Feed(Decoded(std::move(block), Ch{}), piece);
        if (!write()) return false;
    }
    // Next() ends the loop on a failure as well as at the end; without this check a half-read
    // stretch would be finished as if it were whole.
    if (in.Failed()) return false;
    piece.clear();
    // Units held back as a possible start of an occurrence, or for want of the character behind
    // them, are settled and written here.
    stream.End(piece);
    if (!write()) return false;
    result.count = stream.Count();
    result.stoppedAtFinalBreak = stream.StoppedAtFinalBreak();
    selection.anchor = selection.caret = result.stoppedAtFinalBreak ? StretchSelection::kEnd : caret;
    return result.count > 0;
}

// The units of the stretch, once each, for learning the control's rules.
std::u16string UnitsOf(StretchReader& in) {
    // One flag for each possible UTF-16 unit bounds the result at 65536 units, however long the
    // stretch. Surrogates stay in, because LearnWideRules must see them to turn down a whole-word
    // search.
    std::vector<bool> seen(65536, false);
    std::u16string units;
    std::string block;
    while (in.Next(block))
        for (char16_t u : Utf8ToUtf16(block))
            if (!seen[u]) {
                seen[u] = true;
                units += u;
            }
    return units;
}

}  // namespace

StoreReplaceResult ReplaceAllInStore(long from, std::string_view find, std::string_view replace, bool wholeWord,
                                     bool matchCase, bool lineBreakMode) {
    StoreReplaceResult result;
    uint64_t anchor = 0, caret = 0;
    if (!WindowSelectionOffsets(anchor, caret)) return result;
    const uint64_t lo = WindowOffsetOf(from);
    const bool unicode = TextIsUtf8();
    const MatchTable* byteRules = unicode ? nullptr : ByteRules(matchCase);
    if (!unicode && !byteRules) {
        ShowMessage(kRefused, MB_ICONINFORMATION);
        return result;
    }
    const Asked asked{wholeWord, lineBreakMode};
    bool refused = false;
    const StretchDone done = WindowTransform(lo, UINT64_MAX, unicode ? 2 : 1,
        [&](StretchReader& in, StretchWriter& out, StretchSelection& selection) {
            std::string before;
            if (!in.CharacterBefore(before)) return false;
            if (!unicode) {
                // The cast keeps high bytes positive: 0xE9 gives 233, not -23, since a negative
                // code means that no character stands before the stretch.
                const int code = before.empty() ? -1 : static_cast<unsigned char>(before[0]);
                return Stream(in, out, selection, std::string(find), std::string(replace), *byteRules, code, asked,
                              result);
            }
            const std::u16string find16 = Utf8ToUtf16(find), replace16 = Utf8ToUtf16(replace);
            // This first pass uses up the reader, so the Rewind below has to come before the
            // matching pass.
            const std::u16string units = UnitsOf(in);
            if (in.Failed()) return false;
            WideMatchTable table;
            if (!LearnWideRules(units, find16, replace16, wholeWord, matchCase, table)) {
                // Returning false cannot tell why the callback gave up, so the flag carries the
                // reason out to where the message is shown.
                refused = true;
                return false;
            }
            in.Rewind();
            const std::u16string before16 = Utf8ToUtf16(before);
            const int code = before16.empty() ? -1 : before16.back();
            return Stream(in, out, selection, find16, replace16, table, code, asked, result);
        });
    if (refused) {
        ShowMessage(kRefused, MB_ICONINFORMATION);
        return result;
    }
    // Finding nothing to replace counts as done too, so done alone does not mean that the text
    // changed.
    result.done = done == StretchDone::Changed || done == StretchDone::Unchanged;
    return result;
}
