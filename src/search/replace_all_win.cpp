// Replace All as one replacement: one undo step, and no search by the control
// for every occurrence. The occurrences are found in a copy of the text with
// rules learnt from the control itself: the bytes of an ANSI document, the
// UTF-16 units of a Unicode one, through the same steps.
#include "search/replace_all.h"
#include "search/replace_all_rules.h"
#include "search/search_text.h"
#include "base/busy.h"
#include "base/state.h"
#include "control/control.h"
#include <string>
#include <utility>

namespace {

// What the steps are asked besides the texts.
struct Asked {
    size_t from;
    bool wholeWord;
    bool lineBreakMode;
};

// How many units the character at `at` takes: a byte of an ANSI document is
// a character (the rules are learnt only where it is), and a surrogate pair
// of a Unicode one goes whole.
size_t UnitsAt(const std::string&, size_t) { return 1; }
size_t UnitsAt(const std::u16string& text, size_t at) {
    const bool pair = text[at] >= 0xD800 && text[at] < 0xDC00 && at + 1 < text.size() && text[at + 1] >= 0xDC00 &&
                      text[at + 1] <= 0xDFFF;
    return pair ? 2 : 1;
}

// The replaced span in the text's own form.
std::string InTextForm(std::string&& bytes) { return std::move(bytes); }
std::string InTextForm(std::u16string&& units) { return TextFromWide(std::wstring(units.begin(), units.end())); }

template <class Ch, class Table>
OneStepResult ReplaceIn(const std::basic_string<Ch>& text, const std::basic_string<Ch>& find,
                        const std::basic_string<Ch>& replace, const Table& table, const Asked& asked,
                        BusyIfLarge& copies) {
    BasicReplaceAllRequest<Ch, Table> request;
    request.text = text;
    request.from = asked.from;
    request.find = find;
    request.replace = replace;
    request.wholeWord = asked.wholeWord;
    request.table = &table;
    BusyTick(0);
    BasicReplaceAllPlan<Ch> plan = PlanReplaceAll(request);
    BusyTick(0);
    if (asked.lineBreakMode && plan.count && plan.last < text.size()) {
        // The last replacement carried the character behind it: the caret ends behind that one.
        const size_t units = UnitsAt(text, plan.last);
        plan.text.append(text, plan.last, units);
        plan.last += units;
    }
    long newLength = static_cast<long>(text.size());
    if (plan.count) {
        newLength += static_cast<long>(plan.text.size()) - static_cast<long>(plan.last - plan.first);
        const std::string replaced = InTextForm(std::move(plan.text));
        BusyTick(0);
        copies.End();
        ReplaceRangeText(static_cast<long>(plan.first), static_cast<long>(plan.last), replaced);
    }
    if (plan.stoppedAtFinalBreak) {
        // Where the stepwise way looked for a character behind the final line break.
        SendMessageA(EditorControl, EM_SETSEL, newLength, newLength + 1);
    }
    OneStepResult result;
    result.applied = true;
    result.count = plan.count;
    result.stoppedAtFinalBreak = plan.stoppedAtFinalBreak;
    return result;
}

// The text as bytes of the code page; false when some character has none (the
// copy would not be the text).
bool BytesOf(const std::wstring& wide, std::string& out) {
    const int n = static_cast<int>(wide.size());
    out.assign(wide.size(), '\0');
    if (n == 0) return true;
    BOOL lossy = FALSE;
    const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), n, out.data(), n, nullptr, &lossy);
    return bytes == n && !lossy;
}

std::u16string Utf16Of(std::string_view text) {
    const std::wstring wide = WideFromText(text);
    return std::u16string(wide.begin(), wide.end());
}

}  // namespace

OneStepResult ReplaceAllInOneStep(long from, std::string_view find, std::string_view replace,
                                  bool wholeWord, bool matchCase, bool lineBreakMode) {
    const bool unicode = TextIsUtf8();
    // The first copy is the text in UTF-16; the room it needs is measured, not
    // tried, and before anything else: learning the rules fills a control of
    // its own, which the control cannot survive with no room left.
    NeedRoomForControlCopy(static_cast<size_t>(TextLength()));
    const MatchTable* byteRules = unicode ? nullptr : ByteRules(matchCase);
    if (!unicode && !byteRules) return {};
    // The copies and the search of a large text answer the window in between.
    BusyIfLarge copies(BusyKind::Working, static_cast<uint64_t>(TextLength()));
    std::wstring read;
    if (!WholeWideText(read) || from < 0 || static_cast<size_t>(from) > read.size()) return {};
    BusyTick(0);
    const Asked asked{static_cast<size_t>(from), wholeWord, lineBreakMode};
    if (!unicode) {
        std::string text;
        if (!BytesOf(read, text)) return {};
        std::wstring().swap(read);
        return ReplaceIn(text, std::string(find), std::string(replace), *byteRules, asked, copies);
    }
    const std::u16string text(read.begin(), read.end());
    std::wstring().swap(read);
    const std::u16string find16 = Utf16Of(find), replace16 = Utf16Of(replace);
    WideMatchTable table;
    if (!LearnWideRules(text, find16, replace16, wholeWord, matchCase, table)) return {};
    return ReplaceIn(text, find16, replace16, table, asked, copies);
}
