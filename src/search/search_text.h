// Text logic of find and replace: the escape codes of the dialog boxes and the
// Replace All plan that the one-step Replace All applies to the control.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// "^p" becomes CR, "^t" TAB and "^^" "^" (lower-case letters only); any other
// "^", and one standing last, is kept as it is. With `isLeadByte`, a byte for
// which it is true starts a two-byte character whose second byte is copied as
// it is, even when it has the code of "^".
std::string TranslateEscapes(std::string_view box, bool (*isLeadByte)(unsigned char) = nullptr);

// How the editor control compares characters, one entry per byte. Two bytes
// match when their `fold` entries are equal (match case gives one table, no
// match case another); `word` marks the bytes that a whole-word occurrence may
// not touch on either side.
struct MatchTable {
    unsigned char fold[256];
    bool word[256];
};
// Plain tables: bytes match only themselves; letters and digits of ASCII are word bytes.
MatchTable ExactAsciiTable();
// As ExactAsciiTable, with ASCII letters matching either case.
MatchTable IgnoreAsciiCaseTable();

// The same for the UTF-16 units of a Unicode document: one entry per unit.
struct WideMatchTable {
    std::u16string fold;       // 65536 entries
    std::vector<bool> word;    // 65536 entries
    WideMatchTable();          // every unit matches only itself; no unit is a word unit
};

template <class Ch, class Table>
struct BasicReplaceAllRequest {
    std::basic_string_view<Ch> text;     // the whole text, line breaks as single CR
    size_t from = 0;                     // where the search starts (the selection's end)
    std::basic_string_view<Ch> find;     // after escape translation; not empty
    std::basic_string_view<Ch> replace;  // after escape translation
    bool wholeWord = false;
    const Table* table = nullptr;
};
using ReplaceAllRequest = BasicReplaceAllRequest<char, MatchTable>;
using WideReplaceAllRequest = BasicReplaceAllRequest<char16_t, WideMatchTable>;

template <class Ch>
struct BasicReplaceAllPlan {
    int count = 0;             // occurrences replaced
    size_t first = 0;          // the original span [first, last) that `text` replaces
    size_t last = 0;
    std::basic_string<Ch> text;   // the span after replacement
    // The search text is one line break and the last one found ends the text:
    // that one is left alone and the replacing stops there.
    bool stoppedAtFinalBreak = false;
};
using ReplaceAllPlan = BasicReplaceAllPlan<char>;
using WideReplaceAllPlan = BasicReplaceAllPlan<char16_t>;

// What replacing occurrence by occurrence gives: each search starts behind the
// replacement just inserted, so a replacement never takes part in a later
// match, and whole-word checks see the replacement's last character as the one
// before the next occurrence.
ReplaceAllPlan PlanReplaceAll(const ReplaceAllRequest& request);
WideReplaceAllPlan PlanReplaceAll(const WideReplaceAllRequest& request);
