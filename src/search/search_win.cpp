// Find and replace through the system's modeless dialogs, F3 and Ctrl+F3.
#include "search/search.h"
#include "search/replace_all.h"
#include "search/search_text.h"
#include "search/search_wide.h"
#include "base/busy.h"
#include "base/state.h"
#include "control/control.h"
#include "control/window.h"
#include "res/resource.h"
#include <richedit.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

bool ReplaceAllStepwise = false;

// The edit box of a dialog that last had the focus; the Wildcard menu writes there.
static HWND HookTarget;

constexpr int ID_FINDBOX = 1152;     // edt1
constexpr int ID_REPLACEBOX = 1153;  // edt2
constexpr int ID_HELPBUTTON = 1038;  // pshHelp
constexpr DWORD KEPT_BY_REPEAT = FR_WHOLEWORD | FR_MATCHCASE | FR_SHOWHELP | FR_ENABLEHOOK;

constexpr DWORD REQUEST_OPTIONS = FR_DOWN | FR_MATCHCASE | FR_WHOLEWORD;

// The record gets back the options of the last request before it is used.
static void RestoreRequestOptions() {
    FindReplaceParams.Flags = (FindReplaceParams.Flags & ~REQUEST_OPTIONS) | FindReplaceOptions;
}

// A Unicode document gets the wide dialogs, which take any character pasted
// into them; an ANSI one the code page's.
LRESULT CmdFind() {
    RestoreRequestOptions();
    FindReplaceDialog = TextIsUtf8() ? OpenWideDialog(false) : FindTextA(&FindReplaceParams);
    return 0;
}

LRESULT CmdReplace() {
    RestoreRequestOptions();
    FindReplaceDialog = TextIsUtf8() ? OpenWideDialog(true) : ReplaceTextA(&FindReplaceParams);
    return 0;
}

static LRESULT RepeatSearch(DWORD direction) {
    if (FindWhat[0] == '\0') return CmdFind();
    RestoreRequestOptions();
    FindReplaceParams.Flags = (FindReplaceParams.Flags & KEPT_BY_REPEAT) | FR_FINDNEXT | direction;
    SendMessageA(MainWindow, FindReplaceMessage, 0, reinterpret_cast<LPARAM>(&FindReplaceParams));
    return 0;
}

LRESULT CmdFindNext() { return RepeatSearch(FR_DOWN); }
LRESULT CmdFindPrev() { return RepeatSearch(0); }

// The target must belong to the dialog asking: with several dialogs open, the
// focus may last have been in another one.
static HWND TargetOf(HWND dlg) {
    if (HookTarget && GetParent(HookTarget) == dlg && IsWindow(HookTarget)) return HookTarget;
    return GetDlgItem(dlg, ID_FINDBOX);
}

UINT_PTR CALLBACK FindReplaceHook(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_INITDIALOG) {
        SetDlgItemTextA(dlg, ID_HELPBUTTON, "&Wildcard");
        HookTarget = GetDlgItem(dlg, ID_FINDBOX);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    UINT id = LOWORD(wp);
    UINT code = HIWORD(wp);
    if (id == ID_HELPBUTTON) {
        HWND button = GetDlgItem(dlg, ID_HELPBUTTON);
        RECT r{};
        GetWindowRect(button, &r);
        HMENU menu = LoadMenuA(AppInstance, MAKEINTRESOURCEA(IDR_WILDCARDMENUS));
        TrackPopupMenu(GetSubMenu(menu, 1), 0, r.left, r.bottom, 0, dlg, nullptr);
        DestroyMenu(menu);
        SetFocus(TargetOf(dlg));
        return FALSE;
    }
    if (code == EN_SETFOCUS && (id == ID_FINDBOX || id == ID_REPLACEBOX)) {
        HookTarget = reinterpret_cast<HWND>(GetDlgItem(dlg, id));
        return FALSE;
    }
    if (id & IDM_WILDCARD_BIT) {
        ScratchA[0] = '^';
        ScratchA[1] = static_cast<char>(id & 0xFF);
        ScratchA[2] = '\0';
        SendMessageA(TargetOf(dlg), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(ScratchA));
        return TRUE;
    }
    return FALSE;
}

static bool IsLeadByte(unsigned char b) { return IsDBCSLeadByte(b) != FALSE; }

// Translates a dialog box text (at most its 200 bytes) into a scratch buffer.
static size_t TranslateInto(const char* box, char* out) {
    std::string text = TranslateEscapes(std::string_view(box, strnlen(box, SEARCH_TEXT_BYTES)), IsLeadByte);
    if (text.size() > SEARCH_TEXT_BYTES - 1) text.resize(SEARCH_TEXT_BYTES - 1);
    std::memcpy(out, text.c_str(), text.size() + 1);
    return text.size();
}

// Whether the selected text is exactly this text (in the text's own form).
static bool SelectionIs(std::string_view text) {
    DWORD from = 0, to = 0;
    SendMessageA(EditorControl, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    if (to - from > SEARCH_TEXT_BYTES) return false;
    // The most bytes a character takes for each of the at most 199 characters of a box, and the NUL.
    std::string selected(BytesPerCharacter() * SEARCH_TEXT_BYTES + 1, '\0');
    selected.resize(CopySelectedText(selected.data(), selected.size()));
    return selected == text;
}

// A box's text in the text's own form, its escape codes translated: in a
// Unicode document the wide dialog's text where it is the box's.
static std::string BoxText(const char* box, char* scratch, bool replaceBox) {
    const size_t length = TranslateInto(box, scratch);
    if (!TextIsUtf8()) return std::string(scratch, length);
    if (std::optional<std::string> wide = WideBoxText(replaceBox)) return TranslateEscapes(*wide);
    return TextFromAnsi(std::string_view(scratch, length));
}

// The next occurrence as the control finds it; the search text of a Unicode
// document goes to the control as UTF-16 (the ANSI message would give it the
// code page's bytes).
static bool FindOccurrence(DWORD flags, FINDTEXTEXA& find, const std::wstring* wide) {
    if (!wide) return SendMessageA(EditorControl, EM_FINDTEXTEX, flags, reinterpret_cast<LPARAM>(&find)) >= 0;
    FINDTEXTEXW w{};
    w.chrg = find.chrg;
    w.lpstrText = wide->c_str();
    LRESULT at = SendMessageA(EditorControl, EM_FINDTEXTEXW, flags, reinterpret_cast<LPARAM>(&w));
    find.chrgText = w.chrgText;
    return at >= 0;
}

// The character that follows position `at`, NUL included ("" at the end).
// In a Unicode document it may take two positions (a surrogate pair), which
// go together: half of one is no character.
static std::string CharacterBehind(long at) {
    SendMessageA(EditorControl, EM_SETSEL, at, at + 1);   // where a final line break leaves the selection
    if (!TextIsUtf8()) {
        char behind[8] = {};
        return std::string(behind, CopySelectedText(behind, sizeof behind));
    }
    const std::string two = TextBetween(at, std::min(at + 2, TextLength()));
    return two.substr(0, std::min(two.size(), CharacterBytesAt(two, 0)));
}

// What a request looks for: the boxes' texts in the text's own form, and
// where in the text the search starts.
struct Search {
    DWORD flags = 0;
    FINDTEXTEXA find{};
    std::string findText;
    std::string replaceText;
    std::wstring findWide;        // the search text of a Unicode document
    bool unicode = false;
    LONG replaceChars = 0;
    bool lineBreakMode = false;   // the search text ends in a line break, and it is replaced
};

static Search ReadSearch(DWORD flags, bool replacing) {
    Search s;
    s.flags = flags;
    DWORD selStart = 0, selEnd = 0;
    SendMessageA(EditorControl, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
                 reinterpret_cast<LPARAM>(&selEnd));
    if (flags & FR_DOWN) s.find.chrg = {static_cast<LONG>(selEnd), -1};
    else s.find.chrg = {static_cast<LONG>(selStart), 0};
    s.findText = BoxText(FindWhat, ScratchA, false);
    s.replaceText = BoxText(ReplaceWith, ScratchB, true);
    s.find.lpstrText = ScratchA;
    s.unicode = TextIsUtf8();
    if (s.unicode) s.findWide = WideFromText(s.findText);
    // The control counts characters and the boxes bytes; in a double-byte code
    // page and in UTF-8 the two differ.
    const LONG findChars = CharactersIn(s.findText);
    s.replaceChars = CharactersIn(s.replaceText);
    s.lineBreakMode = replacing && !s.findText.empty() && s.findText.back() == '\r';
    // A selected occurrence is replaced itself; equal texts move on behind it.
    // So does a Replace whose selection is the replacement it made before: a
    // replacement that matches the search text (another letter case) would be
    // replaced again and again.
    const bool replaceOnce = replacing && !(flags & FR_REPLACEALL);
    if (replacing && static_cast<LONG>(selEnd - selStart) == findChars && s.findText != s.replaceText &&
        !(replaceOnce && SelectionIs(s.replaceText)))
        s.find.chrg.cpMin = static_cast<LONG>(selStart);
    return s;
}

enum class Found { Nothing, FinalBreak, Selected };

// Finds and selects the next occurrence with what replaces it. A line break
// that is replaced carries the character behind it along, read by its length:
// it may be a NUL byte, which is a character too. A lone line break that ends
// the text is no occurrence to replace.
static Found SelectNextOccurrence(Search& s, CHARRANGE& occurrence, std::string& replacement) {
    // An empty search text finds nothing (the control would match it anywhere).
    if (s.findText.empty() || !FindOccurrence(s.flags, s.find, s.unicode ? &s.findWide : nullptr))
        return Found::Nothing;
    occurrence = {s.find.chrgText.cpMin, s.find.chrgText.cpMax};
    replacement = s.replaceText;
    if (s.lineBreakMode) {
        // A break that ends a window is followed by the next window's first character.
        if (WindowedDocument()) {
            const long moved = WindowRoomAfter(occurrence.cpMax) - occurrence.cpMax;
            occurrence.cpMin += moved;
            occurrence.cpMax += moved;
        }
        const std::string behind = CharacterBehind(occurrence.cpMax);
        if (behind.empty() && s.findText.size() == 1) return Found::FinalBreak;
        replacement += behind;
        occurrence.cpMax += std::max(1L, CharactersIn(behind));   // past the end as well, as always
    }
    SendMessageA(EditorControl, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&occurrence));
    return Found::Selected;
}

// The dialog goes away when nothing (more) is found.
static void LetTheDialogGo() {
    if (FindReplaceDialog) ShowWindow(FindReplaceDialog, SW_HIDE);
    FindReplaceDialog = nullptr;
}

static void SayNothingFound() {
    ShowMessage("Search complete. There is no other occurences of the search string.",
                MB_OK | MB_ICONINFORMATION);
}

static void FindNext(DWORD flags, QuietPeriod& quiet) {
    Search s = ReadSearch(flags, false);
    CHARRANGE occurrence{};
    std::string replacement;
    if (SelectNextOccurrence(s, occurrence, replacement) == Found::Selected) return;
    // A large document's window is not the whole text: the rest of the store is searched too.
    const bool down = (flags & FR_DOWN) != 0;
    if (WindowedDocument() && WindowFind(s.findText, (flags & FR_MATCHCASE) != 0, down, [&](long from) {
            s.find.chrg = down ? CHARRANGE{from, -1} : CHARRANGE{from, 0};
            return SelectNextOccurrence(s, occurrence, replacement) == Found::Selected;
        }))
        return;
    LetTheDialogGo();
    quiet.End();
    SayNothingFound();
}

static void ReplaceOnce(DWORD flags, QuietPeriod& quiet) {
    Search s = ReadSearch(flags, true);
    CHARRANGE occurrence{};
    std::string replacement;
    Found found = SelectNextOccurrence(s, occurrence, replacement);
    // Past a large document's window, the next occurrence is found through the
    // store and brought into the window, where it is replaced.
    const bool down = (flags & FR_DOWN) != 0;
    if (found == Found::Nothing && WindowedDocument())
        WindowFind(s.findText, (flags & FR_MATCHCASE) != 0, down, [&](long from) {
            s.find.chrg = down ? CHARRANGE{from, -1} : CHARRANGE{from, 0};
            found = SelectNextOccurrence(s, occurrence, replacement);
            return found != Found::Nothing;
        });
    switch (found) {
    case Found::Selected:
        ReplaceSelectionText(replacement);
        SendMessageA(EditorControl, EM_SETSEL, occurrence.cpMin, occurrence.cpMin + s.replaceChars);
        return;
    case Found::FinalBreak: return;
    case Found::Nothing:
        LetTheDialogGo();
        quiet.End();
        SayNothingFound();
        return;
    }
}

// The control draws nothing while Replace All works. A fresh control that
// took the result draws already: switching its drawing on again would make
// Wine's control lay out all of its text anew.
class NoDrawing {
public:
    NoDrawing() : control_(EditorControl) { SendMessageA(control_, WM_SETREDRAW, FALSE, 0); }
    ~NoDrawing() { End(); }
    void End() {
        if (!control_) return;
        if (EditorControl == control_) SendMessageA(EditorControl, WM_SETREDRAW, TRUE, 0);
        control_ = nullptr;
        InvalidateRect(EditorControl, nullptr, TRUE);
    }
    NoDrawing(const NoDrawing&) = delete;
    NoDrawing& operator=(const NoDrawing&) = delete;

private:
    HWND control_;
};

// Occurrence by occurrence through the control: one Undo step all the same,
// and in a large text it answers the window between the occurrences. Returns
// how many were replaced; `finalBreak` tells that it stopped at a lone line
// break that ends the text.
static int ReplaceEachOccurrence(Search& s, bool& finalBreak) {
    BeginEditGroup();
    BusyIfLarge steps(BusyKind::Working, static_cast<uint64_t>(TextLength()));
    int count = 0;
    long ticked = s.find.chrg.cpMin;
    CHARRANGE occurrence{};
    std::string replacement;
    Found found;
    while ((found = SelectNextOccurrence(s, occurrence, replacement)) == Found::Selected) {
        ReplaceSelectionText(replacement);
        ++count;
        s.find.chrg.cpMin = occurrence.cpMin + s.replaceChars;
        BusyTick(static_cast<uint64_t>(std::max(0L, s.find.chrg.cpMin - ticked)));
        ticked = std::max(ticked, s.find.chrg.cpMin);
    }
    finalBreak = found == Found::FinalBreak;
    steps.End();
    EndEditGroup();
    return count;
}

// The Replace dialog shows no direction, and a backward Replace All would
// find its own replacements without end: Replace All always goes down.
static void ReplaceAll(DWORD flags, QuietPeriod& quiet) {
    NoDrawing drawing;
    Search s = ReadSearch(flags | FR_DOWN, true);
    int count = 0;
    bool finalBreak = false;
    OneStepResult done;
    if (WindowedDocument() && !s.findText.empty()) {
        // A large document's store, streamed from the search's start to its end.
        const StoreReplaceResult store = ReplaceAllInStore(s.find.chrg.cpMin, s.findText, s.replaceText,
                                                           (flags & FR_WHOLEWORD) != 0, (flags & FR_MATCHCASE) != 0,
                                                           s.lineBreakMode);
        if (!store.done) return;
        done.applied = true;
        done.count = store.count;
        done.stoppedAtFinalBreak = store.stoppedAtFinalBreak;
    } else if (!ReplaceAllStepwise && !s.findText.empty())
        done = ReplaceAllInOneStep(s.find.chrg.cpMin, s.findText, s.replaceText, (flags & FR_WHOLEWORD) != 0,
                                   (flags & FR_MATCHCASE) != 0, s.lineBreakMode);
    if (done.applied) {
        count = done.count;
        finalBreak = done.stoppedAtFinalBreak;
    } else {
        count = ReplaceEachOccurrence(s, finalBreak);
    }
    // Stopped at the final line break, the dialog stays for another request.
    if (!finalBreak) LetTheDialogGo();
    quiet.End();
    drawing.End();
    std::snprintf(ScratchA, sizeof ScratchA, "Replace complete. Number of replaced occurences: %d.", count);
    ShowMessage(ScratchA, MB_OK | MB_ICONINFORMATION);
}

LRESULT OnFindReplaceMessage(FINDREPLACEA* given) {
    // A wide dialog's request is answered through the ANSI record, which then
    // holds what that dialog holds.
    FINDREPLACEA* request = TakeWideRequest(given) ? &FindReplaceParams : given;
    const DWORD flags = request->Flags;
    FindReplaceOptions = flags & REQUEST_OPTIONS;
    if (flags & FR_DIALOGTERM) {
        request->Flags &= ~FR_DIALOGTERM;
        FindReplaceDialog = nullptr;
        return 0;
    }
    // A search starts from the selection, also where the scroll bar moved the view away from it.
    WindowViewToSelection();
    // Quiet until the answer, whichever way the request ends.
    QuietPeriod quiet;
    // The occurrence selected here ends the typing before it, so that one Undo
    // of text typed over it does not take that typing along.
    EndTypingRun();
    if (flags & FR_REPLACEALL) ReplaceAll(flags, quiet);
    else if (flags & FR_REPLACE) ReplaceOnce(flags, quiet);
    else FindNext(flags, quiet);
    return 0;
}
