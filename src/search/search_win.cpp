// Find and replace through the system's modeless dialogs, F3 and Ctrl+F3.
#include "search/search.h"
#include "search/replace_all.h"
#include "search/search_text.h"
#include "search/search_wide.h"
#include "base/busy.h"
#include "base/state.h"
#include "control/control.h"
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
    if (id & 0x8000) {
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

// The control whose drawing Replace All switched off. A fresh control that
// took the result draws already: switching its drawing on again would make
// Wine's control lay out all of its text anew.
static HWND DrawingOff = nullptr;

static void ReportReplaceAll(int count) {
    if (EditorControl == DrawingOff) SendMessageA(EditorControl, WM_SETREDRAW, TRUE, 0);
    DrawingOff = nullptr;
    InvalidateRect(EditorControl, nullptr, TRUE);
    std::snprintf(ScratchA, sizeof ScratchA, "Replace complete. Number of replaced occurences: %d.", count);
    ShowMessage(ScratchA, MB_OK | MB_ICONINFORMATION);
}

// Nothing (more) found: the dialog goes away, and a find or a single replace says so.
static void EndWithoutOccurrence(bool all, int count) {
    if (FindReplaceDialog) ShowWindow(FindReplaceDialog, SW_HIDE);
    SetUiActive(true);
    FindReplaceDialog = nullptr;
    if (all) ReportReplaceAll(count);
    else ShowMessage("Search complete. There is no other occurences of the search string.",
                     MB_OK | MB_ICONINFORMATION);
}

LRESULT OnFindReplaceMessage(FINDREPLACEA* given) {
    // A wide dialog's request is answered through the ANSI record, which then
    // holds what that dialog holds.
    FINDREPLACEA* request = TakeWideRequest(given) ? &FindReplaceParams : given;
    DWORD f = request->Flags;
    FindReplaceOptions = f & REQUEST_OPTIONS;
    if (f & FR_DIALOGTERM) {
        request->Flags &= ~FR_DIALOGTERM;
        FindReplaceDialog = nullptr;
        return 0;
    }
    const bool all = (f & FR_REPLACEALL) != 0;
    const bool replace = (f & FR_REPLACE) != 0;
    int count = 0;
    if (all) {
        SendMessageA(EditorControl, WM_SETREDRAW, FALSE, 0);
        DrawingOff = EditorControl;
    }
    SetUiActive(false);
    // The occurrence selected here ends the typing before it, so that one Undo
    // of text typed over it does not take that typing along.
    EndTypingRun();

    DWORD selStart = 0, selEnd = 0;
    SendMessageA(EditorControl, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
                 reinterpret_cast<LPARAM>(&selEnd));
    // The Replace dialog shows no direction, and a backward Replace All would
    // find its own replacements without end: Replace All always goes down.
    if (all) f |= FR_DOWN;
    FINDTEXTEXA find{};
    if (f & FR_DOWN) find.chrg = {static_cast<LONG>(selEnd), -1};
    else find.chrg = {static_cast<LONG>(selStart), 0};
    const std::string findText = BoxText(FindWhat, ScratchA, false);
    const std::string replaceText = BoxText(ReplaceWith, ScratchB, true);
    const size_t findLen = findText.size();
    find.lpstrText = ScratchA;
    std::wstring findWide;
    if (TextIsUtf8()) findWide = WideFromText(findText);
    const std::wstring* wide = TextIsUtf8() ? &findWide : nullptr;
    // The control counts characters and the boxes bytes; in a double-byte code
    // page and in UTF-8 the two differ.
    const LONG findChars = CharactersIn(findText);
    const LONG replaceChars = CharactersIn(replaceText);
    const bool lineBreakMode = findLen && findText.back() == '\r' && (replace || all);
    // A selected occurrence is replaced itself; equal texts move on behind it.
    // So does a Replace whose selection is the replacement it made before: a
    // replacement that matches the search text (another letter case) would be
    // replaced again and again.
    if ((replace || all) && static_cast<LONG>(selEnd - selStart) == findChars && findText != replaceText &&
        !(replace && SelectionIs(replaceText)))
        find.chrg.cpMin = static_cast<LONG>(selStart);

    if (all && !ReplaceAllStepwise && findLen) {
        OneStepResult done = ReplaceAllInOneStep(find.chrg.cpMin, findText, replaceText,
                                                 (f & FR_WHOLEWORD) != 0, (f & FR_MATCHCASE) != 0,
                                                 lineBreakMode);
        if (done.applied) {
            if (done.stoppedAtFinalBreak) {
                SetUiActive(true);
                ReportReplaceAll(done.count);
            } else {
                EndWithoutOccurrence(true, done.count);
            }
            return 0;
        }
    }

    // Replace All occurrence by occurrence is one Undo step all the same, and
    // in a large text it answers the window between the occurrences.
    if (all) BeginEditGroup();
    BusyIfLarge steps(BusyKind::Working, all ? static_cast<uint64_t>(TextLength()) : 0);
    long ticked = find.chrg.cpMin;
    for (;;) {
        // An empty search text finds nothing (the control would match it anywhere).
        if (!findLen || !FindOccurrence(f, find, wide)) break;
        LONG start = find.chrgText.cpMin, end = find.chrgText.cpMax;
        std::string replacement = replaceText;
        if (lineBreakMode) {
            // Carry the character behind the line break along in the replacement,
            // read by its length: it may be a NUL byte, which is a character too.
            const std::string behind = CharacterBehind(end);
            const size_t carried = behind.size();
            replacement += behind;
            if (carried == 0) {
                if (findLen == 1) {
                    // A lone line break that ends the text stays.
                    SetUiActive(true);
                    if (all) {
                        steps.End();
                        EndEditGroup();
                        ReportReplaceAll(count);
                    }
                    return 0;
                }
            }
            end += std::max(1L, CharactersIn(behind));   // past the end as well, as always
        }
        CHARRANGE occurrence{start, end};
        SendMessageA(EditorControl, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&occurrence));
        if (replace) {
            ReplaceSelectionText(replacement);
            SendMessageA(EditorControl, EM_SETSEL, start, start + replaceChars);
            SetUiActive(true);
            return 0;
        }
        if (!all) {
            SetUiActive(true);
            return 0;
        }
        ReplaceSelectionText(replacement);
        ++count;
        find.chrg.cpMin = start + replaceChars;
        BusyTick(static_cast<uint64_t>(std::max(0L, find.chrg.cpMin - ticked)));
        ticked = std::max(ticked, find.chrg.cpMin);
    }
    steps.End();
    if (all) EndEditGroup();
    EndWithoutOccurrence(all, count);
    return 0;
}
