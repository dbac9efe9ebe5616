// Replace All in one replacement of the control's text.
#pragma once
#include <windows.h>
#include <richedit.h>
#include <string>
#include <string_view>
#include <vector>

struct OneStepResult {
    bool applied = false;              // false: this text needs the stepwise way
    int count = 0;
    bool stoppedAtFinalBreak = false;
};

// Finds every occurrence from `from` on with the control's own matching rules,
// builds the replaced text and puts it in with one undoable replacement, leaving
// the selection where replacing occurrence by occurrence would leave it.
OneStepResult ReplaceAllInOneStep(long from, std::string_view find, std::string_view replace,
                                  bool wholeWord, bool matchCase, bool lineBreakMode);

// The same in a Unicode document (ReplaceAllInOneStep calls it there).
OneStepResult ReplaceAllUnicode(long from, std::string_view find, std::string_view replace, bool wholeWord,
                                bool matchCase, bool lineBreakMode);

// Every position at which the control finds `what` in its text, with its own
// matching rules: FINDTEXTEXA and EM_FINDTEXTEX, or FINDTEXTEXW and EM_FINDTEXTEXW.
template <class FindText, class Char>
std::vector<LONG> FindAllIn(HWND control, UINT message, const Char* what, DWORD flags) {
    std::vector<LONG> hits;
    FindText ft{};
    ft.chrg = {0, -1};
    ft.lpstrText = what;
    while (SendMessageA(control, message, flags, reinterpret_cast<LPARAM>(&ft)) >= 0) {
        hits.push_back(ft.chrgText.cpMin);
        ft.chrg.cpMin = ft.chrgText.cpMin + 1;
    }
    return hits;
}
