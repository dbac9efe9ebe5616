// The matching rules of the control for the bytes of an ANSI document: which
// bytes it takes for the same character and which a whole word may not touch,
// learnt once for each character set.
#include "search/replace_all_rules.h"
#include "base/state.h"
#include "control/control.h"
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

const MatchTable* ByteRules(bool matchCase) {
    if (!Rules.tried || Rules.charSet != DefaultCharFormat.bCharSet) LearnRules();
    if (!Rules.usable) return nullptr;
    return matchCase ? &Rules.exact : &Rules.folded;
}
