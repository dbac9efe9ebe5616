// The control's matching rules for the one-step Replace All, learnt from a
// hidden control that holds the document's character format.
#pragma once
#include "search/search_text.h"
#include <windows.h>
#include <richedit.h>
#include <string>
#include <vector>

// The rules for the bytes of an ANSI document (learnt once for each character
// set), or nullptr where bytes are not characters or the control's rules are
// no equivalence.
const MatchTable* ByteRules(bool matchCase);

// The rules for the units of a Unicode document, learnt for just the units that
// its text, search text and replacement hold; false where they cannot be learnt.
bool LearnWideRules(const std::u16string& text, const std::u16string& find, const std::u16string& replace,
                    bool wholeWord, bool matchCase, WideMatchTable& table);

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
