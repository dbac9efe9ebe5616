// Replace All in one replacement for a Unicode document: the occurrences are
// found in the UTF-16 text with the control's own rules, learnt for just the
// characters that this text, its search text and its replacement hold.
#include "search/replace_all.h"
#include "search/search_text.h"
#include "base/state.h"
#include "base/busy.h"
#include "control/control.h"
#include <richedit.h>
#include <algorithm>
#include <new>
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

OneStepResult ReplaceAllUnicode(long from, std::string_view find, std::string_view replace, bool wholeWord,
                                bool matchCase, bool lineBreakMode) {
    OneStepResult result;
    // The copies and the search of a large text answer the window in between.
    BusyIfLarge copies(BusyKind::Working, static_cast<uint64_t>(TextLength()));
    try {
        std::wstring read;
        if (!WholeWideText(read) || from < 0 || static_cast<size_t>(from) > read.size()) return result;
        BusyTick(0);
        const std::u16string text(read.begin(), read.end());
        read.clear();
        read.shrink_to_fit();
        const std::wstring findWide = WideFromText(find), replaceWide = WideFromText(replace);
        const std::u16string find16(findWide.begin(), findWide.end());
        const std::u16string replace16(replaceWide.begin(), replaceWide.end());
        // A word check next to half a character is not learnt: that text goes the stepwise way.
        if (find16.empty() || (wholeWord && (HasSurrogate(text) || HasSurrogate(replace16)))) return result;

        Probe probe;
        if (!probe.window) return result;
        WideMatchTable table;
        const std::u16string units = LearnableUnits(text, find16, replace16);
        if (!LearnFold(probe, units, find16, matchCase ? FR_DOWN | FR_MATCHCASE : FR_DOWN, table)) return result;
        if (wholeWord && !LearnWords(probe, units, table)) return result;

        WideReplaceAllRequest request;
        request.text = text;
        request.from = static_cast<size_t>(from);
        request.find = find16;
        request.replace = replace16;
        request.wholeWord = wholeWord;
        request.table = &table;
        BusyTick(0);
        WideReplaceAllPlan plan = PlanReplaceAll(request);
        BusyTick(0);
        if (lineBreakMode && plan.count && plan.last < text.size()) {
            // The last replacement carried the character behind it: the caret ends behind that one.
            // A character of two units goes whole.
            const bool pair = text[plan.last] >= 0xD800 && text[plan.last] < 0xDC00 && plan.last + 1 < text.size() &&
                              text[plan.last + 1] >= 0xDC00 && text[plan.last + 1] <= 0xDFFF;
            const size_t units = pair ? 2 : 1;
            plan.text.append(text, plan.last, units);
            plan.last += units;
        }
        long newLength = static_cast<long>(text.size());
        if (plan.count) {
            newLength += static_cast<long>(plan.text.size()) - static_cast<long>(plan.last - plan.first);
            const std::string replaced = TextFromWide(std::wstring(plan.text.begin(), plan.text.end()));
            BusyTick(0);
            copies.End();
            ReplaceRangeText(static_cast<long>(plan.first), static_cast<long>(plan.last), replaced);
        }
        if (plan.stoppedAtFinalBreak) {
            // Where the stepwise way looked for a character behind the final line break.
            SendMessageA(EditorControl, EM_SETSEL, newLength, newLength + 1);
        }
        result.applied = true;
        result.count = plan.count;
        result.stoppedAtFinalBreak = plan.stoppedAtFinalBreak;
    } catch (const std::bad_alloc&) {
        // Without memory for the copies the stepwise way still can.
        result = OneStepResult{};
    }
    return result;
}
