// Replace All as one replacement: one undo step, and no search by the control
// for every occurrence. The occurrences are found in a copy of the text with
// rules learnt from the control itself.
#include "search/replace_all.h"
#include "search/search_text.h"
#include "base/state.h"
#include "base/busy.h"
#include "control/control.h"
#include <richedit.h>
#include <string>
#include <vector>

namespace {

struct LearntRules {
    bool tried = false;
    bool usable = false;
    BYTE charSet = 0;
    MatchTable exact{};     // match case
    MatchTable folded{};    // no match case
};
LearntRules Rules;

// Every position at which the control finds `what` in its text.
std::vector<LONG> FindAll(HWND control, const char* what, DWORD flags) {
    return FindAllIn<FINDTEXTEXA>(control, EM_FINDTEXTEX, what, flags);
}

bool IsBreak(int b) { return b == 0 || b == '\r' || b == '\n'; }

// Which bytes the control takes for the same character, with and without match case.
bool LearnFold(HWND control, DWORD flags, MatchTable& table) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        if (!IsBreak(b)) all += static_cast<char>(b);
    SetWindowTextA(control, all.c_str());
    if (GetWindowTextLengthA(control) != static_cast<int>(all.size())) return false;
    for (int b = 0; b < 256; ++b) table.fold[b] = static_cast<unsigned char>(b);
    std::vector<std::vector<LONG>> found(256);
    for (int b = 1; b < 256; ++b) {
        if (IsBreak(b)) continue;
        char what[2] = {static_cast<char>(b), 0};
        found[b] = FindAll(control, what, flags);
        if (found[b].empty()) return false;
        table.fold[b] = static_cast<unsigned char>(all[found[b].front()]);
    }
    // The rule must be an equivalence: each byte finds exactly the bytes of its class.
    for (int b = 1; b < 256; ++b) {
        if (IsBreak(b)) continue;
        size_t members = 0;
        for (LONG at : found[b]) {
            if (table.fold[static_cast<unsigned char>(all[at])] != table.fold[b]) return false;
        }
        for (int c = 1; c < 256; ++c)
            if (!IsBreak(c) && table.fold[c] == table.fold[b]) ++members;
        if (members != found[b].size()) return false;
    }
    return true;
}

// Which bytes a whole word may not touch: "a" next to each byte, on either side.
bool LearnWords(HWND control, MatchTable& table) {
    for (int b = 0; b < 256; ++b) table.word[b] = false;
    for (int side = 0; side < 2; ++side) {
        std::string text;
        std::vector<int> byteAt;   // the probed byte of each "a"
        for (int b = 1; b < 256; ++b) {
            if (IsBreak(b)) continue;
            char c = static_cast<char>(b);
            text += side == 0 ? std::string{' ', 'a', c} : std::string{c, 'a', ' '};
            byteAt.push_back(b);
        }
        SetWindowTextA(control, text.c_str());
        std::vector<bool> accepted(byteAt.size(), false);
        for (LONG at : FindAll(control, "a", FR_DOWN | FR_MATCHCASE | FR_WHOLEWORD)) {
            if (at % 3 != 1) continue;   // an 'a' that was itself the probed byte
            accepted[at / 3] = true;
        }
        for (size_t i = 0; i < byteAt.size(); ++i) {
            bool word = !accepted[i];
            if (side == 1 && table.word[byteAt[i]] != word) return false;  // one rule both sides
            table.word[byteAt[i]] = word;
        }
    }
    return !table.word[static_cast<unsigned char>(' ')] && table.word[static_cast<unsigned char>('a')];
}

void LearnRules() {
    Rules.tried = true;
    Rules.usable = false;
    Rules.charSet = DefaultCharFormat.bCharSet;
    if (BytesPerCharacter() != 1) return;   // bytes are characters only here
    HWND probe = CreateWindowExA(0, "RichEdit20A", "", WS_POPUP | ES_MULTILINE, 0, 0, 10, 10,
                                 nullptr, nullptr, AppInstance, nullptr);
    if (!probe) return;
    SendMessageA(probe, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&DefaultCharFormat));
    Rules.usable = LearnFold(probe, FR_DOWN | FR_MATCHCASE, Rules.exact) &&
                   LearnFold(probe, FR_DOWN, Rules.folded) && LearnWords(probe, Rules.exact);
    for (int b = 0; b < 256; ++b) Rules.folded.word[b] = Rules.exact.word[b];
    DestroyWindow(probe);
}

}  // namespace

namespace {

// The whole text as bytes; false when some character has no byte in the code
// page (the copy would not be the text).
bool ReadText(std::string& out) {
    std::wstring wide;
    if (!WholeWideText(wide)) return false;
    const LRESULT n = static_cast<LRESULT>(wide.size());
    out.assign(static_cast<size_t>(n), '\0');
    if (n == 0) return true;
    BOOL lossy = FALSE;
    int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(n), out.data(),
                                    static_cast<int>(n), nullptr, &lossy);
    return bytes == n && !lossy;
}

}  // namespace

OneStepResult ReplaceAllInOneStep(long from, std::string_view find, std::string_view replace,
                                  bool wholeWord, bool matchCase, bool lineBreakMode) {
    if (TextIsUtf8()) return ReplaceAllUnicode(from, find, replace, wholeWord, matchCase, lineBreakMode);
    OneStepResult result;
    if (!Rules.tried || Rules.charSet != DefaultCharFormat.bCharSet) LearnRules();
    if (!Rules.usable) return result;
    // The copies and the search of a large text answer the window in between.
    BusyIfLarge copies(BusyKind::Working, static_cast<uint64_t>(TextLength()));
    std::string text;
    if (!ReadText(text) || from < 0 || static_cast<size_t>(from) > text.size()) return result;
    BusyTick(0);

    ReplaceAllRequest request;
    request.text = text;
    request.from = static_cast<size_t>(from);
    request.find = find;
    request.replace = replace;
    request.wholeWord = wholeWord;
    request.table = matchCase ? &Rules.exact : &Rules.folded;
    ReplaceAllPlan plan = PlanReplaceAll(request);
    BusyTick(0);
    copies.End();
    if (lineBreakMode && plan.count && plan.last < text.size()) {
        // The last replacement carried the character behind it: the caret ends behind that one.
        plan.text += text[plan.last];
        ++plan.last;
    }
    long newLength = static_cast<long>(text.size());
    if (plan.count) {
        newLength += static_cast<long>(plan.text.size()) - static_cast<long>(plan.last - plan.first);
        ReplaceRangeText(static_cast<long>(plan.first), static_cast<long>(plan.last), plan.text);
    }
    if (plan.stoppedAtFinalBreak) {
        // Where the stepwise way looked for a character behind the final line break.
        SendMessageA(EditorControl, EM_SETSEL, newLength, newLength + 1);
    }
    result.applied = true;
    result.count = plan.count;
    result.stoppedAtFinalBreak = plan.stoppedAtFinalBreak;
    return result;
}
