// The matching rules of the control for the UTF-16 units of a Unicode
// document, learnt for just the characters that its text, its search text and
// its replacement hold.
#include "search/replace_all_rules.h"
#include "base/state.h"
#include <algorithm>
#include <string>
#include <vector>

namespace {

bool IsSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDFFF; }
bool IsBreakUnit(char16_t u) { return u == 0 || u == '\r' || u == '\n'; }
// The units that are learnt: a surrogate is half a character and a break ends
// a line of the probe, so those match only themselves.
bool Learnable(char16_t u) { return !IsBreakUnit(u) && !IsSurrogate(u); }

// A hidden control with the document's character format, for asking.
struct Probe {
    HWND window = nullptr;
    Probe() {
        window = CreateWindowExA(0, "RichEdit20A", "", WS_POPUP | ES_MULTILINE, 0, 0, 10, 10, nullptr, nullptr,
                                 AppInstance, nullptr);
        if (window) SendMessageA(window, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&DefaultCharFormat));
    }
    ~Probe() {
        if (window) DestroyWindow(window);
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    bool Hold(const std::wstring& text) const {
        SETTEXTEX how{ST_DEFAULT, 1200};
        SendMessageA(window, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&how), reinterpret_cast<LPARAM>(text.c_str()));
        GETTEXTLENGTHEX len{GTL_NUMCHARS | GTL_PRECISE, 1200};
        return SendMessageA(window, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&len), 0) ==
               static_cast<LRESULT>(text.size());
    }

    // Every position at which the control finds `what`.
    std::vector<LONG> FindAll(const wchar_t* what, DWORD flags) const {
        return FindAllIn<FINDTEXTEXW>(window, EM_FINDTEXTEXW, what, flags);
    }
};

// Which units of `units` the control takes for each unit of the search text.
// The rule must group them into classes (each unit of a class finds exactly
// its class); every class that holds a unit of the search text folds to one
// of them, and every other unit stays itself.
bool LearnFold(const Probe& probe, const std::u16string& units, const std::u16string& find, DWORD flags,
               WideMatchTable& table) {
    std::wstring all(units.begin(), units.end());
    if (!probe.Hold(all)) return false;
    std::vector<bool> classed(65536, false);
    for (char16_t p : find) {
        if (!Learnable(p) || classed[p]) continue;
        const wchar_t what[2] = {static_cast<wchar_t>(p), 0};
        std::vector<char16_t> members;
        bool self = false;
        for (LONG at : probe.FindAll(what, flags)) {
            const char16_t u = units[static_cast<size_t>(at)];
            if (classed[u]) return false;   // in two classes: no equivalence
            members.push_back(u);
            self = self || u == p;
        }
        if (!self) return false;
        for (char16_t u : members) {
            classed[u] = true;
            table.fold[u] = p;
        }
    }
    return true;
}

// Which units a whole word may not touch: "a" next to each unit, on either side.
bool LearnWords(const Probe& probe, const std::u16string& units, WideMatchTable& table) {
    for (int side = 0; side < 2; ++side) {
        std::wstring text;
        text.reserve(units.size() * 3);
        for (char16_t u : units) {
            const auto c = static_cast<wchar_t>(u);
            if (side == 0) text += {L' ', L'a', c};
            else text += {c, L'a', L' '};
        }
        if (!probe.Hold(text)) return false;
        std::vector<bool> accepted(units.size(), false);
        for (LONG at : probe.FindAll(L"a", FR_DOWN | FR_MATCHCASE | FR_WHOLEWORD)) {
            if (at % 3 == 1) accepted[static_cast<size_t>(at / 3)] = true;   // not a probed 'a' itself
        }
        for (size_t i = 0; i < units.size(); ++i) {
            const bool word = !accepted[i];
            if (side == 1 && table.word[units[i]] != word) return false;   // one rule on both sides
            table.word[units[i]] = word;
        }
    }
    return !table.word[u' '] && table.word[u'a'];
}

// The units that a text, its search text and replacement hold, once each.
std::u16string LearnableUnits(const std::u16string& text, const std::u16string& find, const std::u16string& replace) {
    std::vector<bool> seen(65536, false);
    seen[u'a'] = seen[u' '] = true;
    std::u16string units = u"a ";
    for (const std::u16string* s : {&text, &find, &replace})
        for (char16_t u : *s)
            if (!seen[u] && Learnable(u)) {
                seen[u] = true;
                units += u;
            }
    return units;
}

bool HasSurrogate(const std::u16string& text) {
    return std::any_of(text.begin(), text.end(), IsSurrogate);
}

}  // namespace

bool LearnWideRules(const std::u16string& text, const std::u16string& find, const std::u16string& replace,
                    bool wholeWord, bool matchCase, WideMatchTable& table) {
    // A word check next to half a character is not learnt: that text goes the stepwise way.
    if (find.empty() || (wholeWord && (HasSurrogate(text) || HasSurrogate(replace)))) return false;
    Probe probe;
    if (!probe.window) return false;
    const std::u16string units = LearnableUnits(text, find, replace);
    if (!LearnFold(probe, units, find, matchCase ? FR_DOWN | FR_MATCHCASE : FR_DOWN, table)) return false;
    return !wholeWord || LearnWords(probe, units, table);
}
