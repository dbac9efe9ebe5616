// Find and replace: the dialogs, the request handler, F3 and Ctrl+F3, and the
// one-step Replace All against replacing occurrence by occurrence.
#include "harness.h"
#include "search_requests.h"
#include "control/control.h"
#include "base/state.h"
#include "res/resource.h"
#include "search/search.h"
#include <gtest/gtest.h>
#include <commdlg.h>
#include <dlgs.h>
#include <richedit.h>
#include <cstring>
#include <vector>

namespace {

const char* const NOTHING_FOUND = "Search complete. There is no other occurences of the search string.";

std::string Replaced(int n) {
    return "Replace complete. Number of replaced occurences: " + std::to_string(n) + ".";
}

void Command(UINT id) {
    SendMessageA(MainWindow, WM_COMMAND, id, 0);
    Pump();
}


// Fills a dialog box and presses one of the dialog's own buttons.
void PressInDialog(HWND dlg, int button, const std::string& find, const std::string& replace = "") {
    SetDlgItemTextA(dlg, edt1, find.c_str());
    if (GetDlgItem(dlg, edt2)) SetDlgItemTextA(dlg, edt2, replace.c_str());
    ClickButton(dlg, button);
    Pump();
    PumpUntilAnswered();
}

void Check(HWND dlg, int id, bool on) {
    SendDlgItemMessageA(dlg, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Records whether the editor was idle each time the request talked to the control.
std::vector<bool> idleWhileSearching;
LRESULT CALLBACK WatchControl(int code, WPARAM wp, LPARAM lp) {
    const CWPSTRUCT* m = reinterpret_cast<const CWPSTRUCT*>(lp);
    if (code == HC_ACTION && m->hwnd == EditorControl &&
        (m->message == EM_FINDTEXTEX || m->message == EM_REPLACESEL || m->message == EM_EXSETSEL ||
         m->message == EM_GETTEXTEX || m->message == EM_SETSEL))
        idleWhileSearching.push_back(UiActive());
    return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace

TEST(SearchDialog, FindNextAndPreviousFromTheSelection) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    SetEditorText("one two one two one");
    SetSelection(0, 3);   // the first "one" is selected
    Command(IDM_FIND);
    HWND dlg = FindReplaceDialog;
    ASSERT_TRUE(dlg);
    EXPECT_TRUE(IsWindowVisible(dlg));
    EXPECT_EQ(DialogItemText(dlg, pshHelp), "&Wildcard");

    PressInDialog(dlg, IDOK, "one");
    EXPECT_EQ(GetSelection(), std::make_pair(8L, 11L));   // never the selected one again
    PressInDialog(dlg, IDOK, "one");
    EXPECT_EQ(GetSelection(), std::make_pair(16L, 19L));

    Check(dlg, rad2, false);
    Check(dlg, rad1, true);   // Up
    PressInDialog(dlg, IDOK, "two");
    EXPECT_EQ(GetSelection(), std::make_pair(12L, 15L));
    EXPECT_EQ(FindReplaceParams.Flags & FR_DOWN, 0u);
    PressInDialog(dlg, IDOK, "two");
    EXPECT_EQ(GetSelection(), std::make_pair(4L, 7L));
    EXPECT_TRUE(UiActive());
    EXPECT_TRUE(MessagesSeen().empty());
    EXPECT_EQ(FindReplaceDialog, dlg);

    // Nothing more upward: the message, and the dialog is hidden and let go.
    AnswerMessageBox();
    PressInDialog(dlg, IDOK, "two");
    ASSERT_EQ(MessagesSeen().size(), 1u);
    EXPECT_EQ(MessagesSeen()[0].text, NOTHING_FOUND);
    EXPECT_EQ(MessagesSeen()[0].caption, "Tolvane Edit");
    EXPECT_EQ(MessagesSeen()[0].icon, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(GetSelection(), std::make_pair(4L, 7L));   // the selection stays
    EXPECT_FALSE(IsWindowVisible(dlg));
    EXPECT_TRUE(IsWindow(dlg));
    EXPECT_EQ(FindReplaceDialog, nullptr);
    EXPECT_TRUE(UiActive());

    // The next Ctrl+F opens a new dialog with the last search text.
    PressKey('F', {VK_CONTROL});
    ASSERT_TRUE(FindReplaceDialog);
    EXPECT_NE(FindReplaceDialog, dlg);
    EXPECT_EQ(DialogItemText(FindReplaceDialog, edt1), "two");
    EXPECT_EQ(UnansweredDialogs(), 0);
}

TEST(SearchDialog, EscapesAndMatchOptionsInTheSearch) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    SetEditorText("the end\rbegin ^P 100^ 100 End");
    struct Case { const char* box; DWORD options; long start, end; };
    const Case cases[] = {
        {"end^pbegin", 0, 4, 13},
        {"^P", 0, 14, 16},
        {"100^^", 0, 17, 21},
        {"End", FR_MATCHCASE, 26, 29},
        {"en", FR_WHOLEWORD, -1, -1},
        {"end", FR_WHOLEWORD | FR_MATCHCASE, 4, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        SetSelection(0, 0);
        ClearDialogs();
        if (c.start < 0) AnswerMessageBox();
        Request(FR_FINDNEXT | FR_DOWN | c.options, c.box);
        PumpUntilAnswered();
        if (c.start < 0) {
            ASSERT_EQ(MessagesSeen().size(), 1u);
            EXPECT_EQ(MessagesSeen()[0].text, NOTHING_FOUND);
            EXPECT_EQ(GetSelection(), std::make_pair(0L, 0L));
        } else {
            EXPECT_TRUE(MessagesSeen().empty());
            EXPECT_EQ(GetSelection(), std::make_pair(c.start, c.end));
        }
    }
}

TEST(SearchDialog, ReplaceWithAndWithoutASelectedOccurrence) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    SetEditorText("cat cat cat");
    Command(IDM_REPLACE);
    HWND dlg = FindReplaceDialog;
    ASSERT_TRUE(dlg);
    EXPECT_TRUE(GetDlgItem(dlg, edt2));

    // Nothing selected: the next occurrence from the caret is replaced at once.
    SetSelection(1, 1);
    PressInDialog(dlg, psh1, "cat", "dog");
    EXPECT_EQ(EditorText(), "cat dog cat");
    EXPECT_EQ(GetSelection(), std::make_pair(4L, 7L));   // the replacement is selected

    // A selected occurrence is replaced itself.
    SetSelection(0, 3);
    PressInDialog(dlg, psh1, "cat", "lion");
    EXPECT_EQ(EditorText(), "lion dog cat");
    EXPECT_EQ(GetSelection(), std::make_pair(0L, 4L));
    // The next Replace moves on to the following occurrence.
    PressInDialog(dlg, psh1, "cat", "lion");
    EXPECT_EQ(EditorText(), "lion dog lion");
    EXPECT_EQ(GetSelection(), std::make_pair(9L, 13L));

    // A selection as long as the search text counts, whatever it holds: the
    // search starts at its start.
    SetEditorText("xabc");
    SetSelection(0, 3);
    PressInDialog(dlg, psh1, "abc", "Q");
    EXPECT_EQ(EditorText(), "xQ");
    // Equal texts: the selected occurrence is passed over.
    SetEditorText("ab ab");
    SetSelection(0, 2);
    PressInDialog(dlg, psh1, "ab", "ab");
    EXPECT_EQ(GetSelection(), std::make_pair(3L, 5L));
    EXPECT_TRUE(MessagesSeen().empty());
    EXPECT_TRUE(EditorModified());

    // A replacement that is itself an occurrence (no Match case): the next
    // Replace goes on behind the replacement it selected instead of replacing
    // it again and again.
    SetEditorText("the the");
    SetSelection(0, 0);
    PressInDialog(dlg, psh1, "the", "The");
    EXPECT_EQ(GetSelection(), std::make_pair(0L, 3L));
    PressInDialog(dlg, psh1, "the", "The");
    EXPECT_EQ(EditorText(), "The The");
    EXPECT_EQ(GetSelection(), std::make_pair(4L, 7L));
    EXPECT_TRUE(MessagesSeen().empty());

    // Closing the dialog lets it go.
    FindReplaceParams.Flags |= FR_REPLACE;
    ClickButton(dlg, IDCANCEL);
    Pump();
    EXPECT_EQ(FindReplaceDialog, nullptr);
    EXPECT_EQ(FindReplaceParams.Flags & FR_DIALOGTERM, 0u);
    EXPECT_EQ(UnansweredDialogs(), 0);
}

TEST(SearchDialog, ReplaceAllFromTheSelectionWithItsReport) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    Command(IDM_REPLACE);
    HWND dlg = FindReplaceDialog;
    ASSERT_TRUE(dlg);

    SetEditorText("aaa");
    SetSelection(0, 0);
    AnswerMessageBox();
    PressInDialog(dlg, psh2, "a", "aa");
    EXPECT_EQ(EditorText(), "aaaaaa");
    ASSERT_EQ(MessagesSeen().size(), 1u);
    EXPECT_EQ(MessagesSeen()[0].text, Replaced(3));
    EXPECT_EQ(MessagesSeen()[0].icon, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_FALSE(IsWindowVisible(dlg));       // it ended without a further occurrence
    EXPECT_EQ(FindReplaceDialog, nullptr);
    // One command, one undo step.
    UndoEdit();
    EXPECT_EQ(EditorText(), "aaa");

    // Occurrences before the selection stay.
    Command(IDM_REPLACE);
    dlg = FindReplaceDialog;
    SetEditorText("x.x.x.x");
    SetSelection(2, 3);
    ClearDialogs();
    AnswerMessageBox();
    PressInDialog(dlg, psh2, "x", "yy");
    EXPECT_EQ(EditorText(), "x.yy.yy.yy");
    EXPECT_EQ(MessagesSeen().back().text, Replaced(3));
    EXPECT_EQ(GetSelection(), std::make_pair(10L, 10L));
    EXPECT_TRUE(UiActive());
    EXPECT_EQ(UnansweredDialogs(), 0);
}

TEST(SearchDialog, ReplaceAllOfLineBreaksStopsAtTheFinalOne) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    Command(IDM_REPLACE);
    HWND dlg = FindReplaceDialog;
    SetEditorText("one\r\ntwo\r\nthree\r\n");
    SetSelection(0, 0);
    AnswerMessageBox();
    PressInDialog(dlg, psh2, "^p", " ");
    EXPECT_EQ(EditorText(), "one two three\r");
    ASSERT_EQ(MessagesSeen().size(), 1u);
    EXPECT_EQ(MessagesSeen()[0].text, Replaced(2));
    // It stopped instead of running out of occurrences: the dialog stays.
    EXPECT_TRUE(IsWindowVisible(dlg));
    EXPECT_EQ(FindReplaceDialog, dlg);
    EXPECT_TRUE(UiActive());

    // A single Replace at the final line break replaces nothing and says nothing.
    ClearDialogs();
    SetSelection(0, 0);
    PressInDialog(dlg, psh1, "three^p", "3");
    EXPECT_EQ(EditorText(), "one two 3");
    SetEditorText("end\r");
    SetSelection(0, 0);
    PressInDialog(dlg, psh1, "^p", "-");
    EXPECT_EQ(EditorText(), "end\r");
    EXPECT_TRUE(MessagesSeen().empty());
    EXPECT_TRUE(UiActive());
    EXPECT_EQ(UnansweredDialogs(), 0);
}

TEST(SearchDialog, ReplaceAllWithoutOccurrenceReportsZeroAndHides) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    Command(IDM_REPLACE);
    HWND dlg = FindReplaceDialog;
    SetEditorText("nothing here");
    SetSelection(3, 3);
    AnswerMessageBox();
    PressInDialog(dlg, psh2, "zebra", "horse");
    EXPECT_EQ(EditorText(), "nothing here");
    ASSERT_EQ(MessagesSeen().size(), 1u);
    EXPECT_EQ(MessagesSeen()[0].text, Replaced(0));
    EXPECT_FALSE(IsWindowVisible(dlg));
    EXPECT_EQ(FindReplaceDialog, nullptr);
    EXPECT_EQ(GetSelection(), std::make_pair(3L, 3L));
    EXPECT_FALSE(EditorModified());
    EXPECT_TRUE(UiActive());
}

TEST(SearchDialog, WildcardButtonInsertsIntoTheLastFocusedBox) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    Command(IDM_REPLACE);
    HWND dlg = FindReplaceDialog;
    ASSERT_TRUE(dlg);
    EXPECT_EQ(DialogItemText(dlg, pshHelp), "&Wildcard");
    SetDlgItemTextA(dlg, edt1, "a");
    SetDlgItemTextA(dlg, edt2, "b");
    HWND replaceBox = GetDlgItem(dlg, edt2);
    SetFocus(replaceBox);
    SendMessageA(replaceBox, EM_SETSEL, 1, 1);
    Pump();

    // The menu's own loop takes the key that chooses "&Tab".
    PostMessageA(dlg, WM_CHAR, 't', 1);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(pshHelp, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, pshHelp)));
    Pump(50);
    EXPECT_EQ(DialogItemText(dlg, edt2), "b^t");
    EXPECT_EQ(DialogItemText(dlg, edt1), "a");
    EXPECT_EQ(GetFocus(), replaceBox);

    // Back in the search box, the circumflex goes there.
    SetFocus(GetDlgItem(dlg, edt1));
    SendDlgItemMessageA(dlg, edt1, EM_SETSEL, 0, 0);
    Pump();
    PostMessageA(dlg, WM_CHAR, 'c', 1);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(pshHelp, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, pshHelp)));
    Pump(50);
    EXPECT_EQ(DialogItemText(dlg, edt1), "^^a");
    EXPECT_EQ(DialogItemText(dlg, edt2), "b^t");
}

// Each command opens a dialog of its own; the newest is the one the loop serves
// and the one an unsuccessful search hides, whichever dialog asked.
TEST(SearchDialog, SeveralDialogsAndTheNewestOne) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    SetEditorText("one two one");
    SetSelection(0, 0);
    Command(IDM_FIND);
    HWND find = FindReplaceDialog;
    Command(IDM_REPLACE);
    HWND replace = FindReplaceDialog;
    ASSERT_TRUE(find);
    ASSERT_TRUE(replace);
    EXPECT_NE(find, replace);
    EXPECT_TRUE(IsWindowVisible(find));
    EXPECT_TRUE(IsWindowVisible(replace));

    // The older dialog finds; the newest stays the one named.
    PressInDialog(find, IDOK, "one");
    EXPECT_EQ(GetSelection(), std::make_pair(0L, 3L));
    EXPECT_EQ(FindReplaceDialog, replace);

    // Nothing more from the older one: the newest is hidden, the asking one stays.
    SetSelection(8, 11);
    AnswerMessageBox();
    PressInDialog(find, IDOK, "one");
    ASSERT_EQ(MessagesSeen().size(), 1u);
    EXPECT_EQ(MessagesSeen()[0].text, NOTHING_FOUND);
    EXPECT_FALSE(IsWindowVisible(replace));
    EXPECT_TRUE(IsWindowVisible(find));
    EXPECT_EQ(FindReplaceDialog, nullptr);

    // A dialog that is not the newest lets the newest go when it closes.
    Command(IDM_FIND);
    HWND newest = FindReplaceDialog;
    ASSERT_TRUE(newest);
    ClickButton(find, IDCANCEL);
    Pump();
    EXPECT_FALSE(IsWindow(find));
    EXPECT_EQ(FindReplaceDialog, nullptr);
    EXPECT_TRUE(IsWindowVisible(newest));
    EXPECT_EQ(UnansweredDialogs(), 0);
}

TEST(SearchKeys, F3AndCtrlF3RepeatTheSearch) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    SetEditorText("Word word WORD words word");
    SetSelection(0, 0);
    // A dialog closed with Match case and Whole word checked; other bits left
    // in the record do not pass into the repeated search.
    Request(FR_DIALOGTERM | FR_MATCHCASE | FR_WHOLEWORD, "word");
    FindReplaceParams.Flags |= FR_REPLACEALL | FR_DIALOGTERM;
    PressKey(VK_F3);
    EXPECT_EQ(FindReplaceParams.Flags, static_cast<DWORD>(FR_SHOWHELP | FR_ENABLEHOOK | FR_MATCHCASE | FR_WHOLEWORD | FR_FINDNEXT | FR_DOWN));
    EXPECT_EQ(GetSelection(), std::make_pair(5L, 9L));   // match case and whole word hold
    PressKey(VK_F3);
    EXPECT_EQ(GetSelection(), std::make_pair(21L, 25L));
    PressKey(VK_F3, {VK_CONTROL});
    EXPECT_EQ(FindReplaceParams.Flags, static_cast<DWORD>(FR_SHOWHELP | FR_ENABLEHOOK | FR_MATCHCASE | FR_WHOLEWORD | FR_FINDNEXT));
    EXPECT_EQ(GetSelection(), std::make_pair(5L, 9L));
    EXPECT_EQ(FindReplaceDialog, nullptr);

    // Without the options every spelling counts.
    Request(FR_DIALOGTERM, "word");
    SetSelection(0, 0);
    PressKey(VK_F3);
    EXPECT_EQ(GetSelection(), std::make_pair(0L, 4L));

    // At the last occurrence: the message, and nothing moves.
    SetSelection(21, 25);
    AnswerMessageBox();
    PressKey(VK_F3);
    PumpUntilAnswered();
    ASSERT_EQ(MessagesSeen().size(), 1u);
    EXPECT_EQ(MessagesSeen()[0].text, NOTHING_FOUND);
    EXPECT_EQ(GetSelection(), std::make_pair(21L, 25L));

    // The Find dialog opened afterwards shows the direction Ctrl+F3 left.
    PressKey(VK_F3, {VK_CONTROL});
    Command(IDM_FIND);
    ASSERT_TRUE(FindReplaceDialog);
    EXPECT_EQ(IsDlgButtonChecked(FindReplaceDialog, rad1), static_cast<UINT>(BST_CHECKED));

    // With a dialog open, F3 uses the record too and the dialog stays.
    HWND dlg = FindReplaceDialog;
    SetSelection(0, 0);
    SetFocus(EditorControl);
    PressKey(VK_F3);
    EXPECT_EQ(GetSelection(), std::make_pair(0L, 4L));
    EXPECT_EQ(FindReplaceDialog, dlg);
    EXPECT_TRUE(IsWindowVisible(dlg));
    // The hidden end hides the open dialog even when F3 asked.
    SetSelection(21, 25);
    AnswerMessageBox();
    PressKey(VK_F3);
    PumpUntilAnswered();
    EXPECT_FALSE(IsWindowVisible(dlg));
    EXPECT_EQ(FindReplaceDialog, nullptr);
    EXPECT_EQ(UnansweredDialogs(), 0);
}

// A found occurrence ends the typing before it: the text typed over it is
// one Undo, and what was typed before the search stays.
TEST(SearchKeys, TypingOverAFoundOccurrenceIsAnUndoStepOfItsOwn) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    SetFocus(EditorControl);
    Request(FR_DIALOGTERM, "one");
    struct Case { bool down; long typedAt; std::string before, after; };
    const std::vector<Case> cases = {
        {false, -1, "one two one", "one two X"},    // Ctrl+F3 from the end of the typing
        {true, 1, "o-ne two one", "o-ne two X"},    // F3 after typing inside the text
    };
    for (const Case& c : cases) {
        SetEditorText("");
        TypeText("one two one");
        if (c.typedAt >= 0) {
            PressKey(VK_HOME, {VK_CONTROL});
            for (long i = 0; i < c.typedAt; ++i) PressKey(VK_RIGHT);
            TypeText("-");
        }
        ASSERT_EQ(EditorText(), c.before);
        if (c.down) PressKey(VK_F3);
        else PressKey(VK_F3, {VK_CONTROL});
        TypeText("X");
        EXPECT_EQ(EditorText(), c.after);
        PressKey('Z', {VK_CONTROL});
        EXPECT_EQ(EditorText(), c.before) << "one Undo after " << (c.down ? "F3" : "Ctrl+F3");
    }
}

// The dialog's own handling of focus and edit notifications rewrites the
// record's option bits; what F3 repeats, and what a new dialog shows, is what
// the last request asked for.
TEST(SearchKeys, OptionsOfTheLastRequestOutliveTheDialogsFocusChanges) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    SetEditorText("Word word WORD word");
    SetSelection(0, 0);
    Command(IDM_FIND);
    HWND dlg = FindReplaceDialog;
    ASSERT_TRUE(dlg);
    HWND box = GetDlgItem(dlg, edt1);
    SetFocus(box);
    Check(dlg, chx2, true);   // Match case
    PressInDialog(dlg, IDOK, "word");
    EXPECT_EQ(GetSelection(), std::make_pair(5L, 9L));

    // Back to the text: the search box loses the focus, then F3.
    SetFocus(box);
    Pump();
    SetFocus(EditorControl);
    Pump();
    PressKey(VK_F3);
    EXPECT_EQ(GetSelection(), std::make_pair(15L, 19L));
    EXPECT_EQ(FindReplaceParams.Flags & FR_MATCHCASE, static_cast<DWORD>(FR_MATCHCASE));

    // Closed with the focus in its box: Ctrl+F3 goes up with match case.
    SetFocus(box);
    Pump();
    ClickButton(dlg, IDCANCEL);
    Pump();
    EXPECT_EQ(FindReplaceDialog, nullptr);
    SetFocus(EditorControl);
    PressKey(VK_F3, {VK_CONTROL});
    EXPECT_EQ(GetSelection(), std::make_pair(5L, 9L));

    // A Find dialog opened now shows Up and Match case; leaving its box
    // changes nothing of that for the dialog after it.
    Command(IDM_FIND);
    HWND second = FindReplaceDialog;
    ASSERT_TRUE(second);
    EXPECT_EQ(IsDlgButtonChecked(second, rad1), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(second, chx2), static_cast<UINT>(BST_CHECKED));
    SetFocus(GetDlgItem(second, edt1));
    Pump();
    SetFocus(EditorControl);
    Pump();
    Command(IDM_REPLACE);
    ASSERT_TRUE(FindReplaceDialog);
    EXPECT_EQ(IsDlgButtonChecked(FindReplaceDialog, chx2), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(UnansweredDialogs(), 0);
}

TEST(SearchKeys, F3WithoutSearchTextOpensTheFindDialog) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    SetEditorText("abc");
    PressKey(VK_F3);
    ASSERT_TRUE(FindReplaceDialog);
    HWND first = FindReplaceDialog;
    EXPECT_TRUE(IsWindowVisible(first));
    EXPECT_FALSE(GetDlgItem(first, edt2));   // the Find dialog, not Replace
    SetFocus(EditorControl);
    PressKey(VK_F3, {VK_CONTROL});
    ASSERT_TRUE(FindReplaceDialog);
    EXPECT_NE(FindReplaceDialog, first);    // a new one each time; the old one stays open
    EXPECT_TRUE(IsWindowVisible(first));
    // No request was made; the record is the dialogs' own until a button is pressed.
    EXPECT_EQ(FindReplaceParams.Flags & (FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL), 0u);
    EXPECT_EQ(GetSelection(), std::make_pair(0L, 0L));
    EXPECT_TRUE(MessagesSeen().empty());
}

TEST(SearchRequest, EditorIsBusyWhileARequestRuns) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, WatchControl, nullptr, GetCurrentThreadId());
    for (bool stepwise : {true, false}) {
        for (DWORD kind : {static_cast<DWORD>(FR_FINDNEXT), static_cast<DWORD>(FR_REPLACE), static_cast<DWORD>(FR_REPLACEALL)}) {
            SCOPED_TRACE(kind);
            ReplaceAllStepwise = stepwise;
            SetEditorText("ab ab ab");
            SetSelection(0, 0);
            idleWhileSearching.clear();
            if (kind == FR_REPLACEALL) AnswerMessageBox();
            Request(kind | FR_DOWN, "ab", "c");
            PumpUntilAnswered();
            EXPECT_FALSE(idleWhileSearching.empty());
            for (bool idle : idleWhileSearching) EXPECT_FALSE(idle);
            EXPECT_TRUE(UiActive());
        }
    }
    ReplaceAllStepwise = false;
    UnhookWindowsHookEx(hook);
}

TEST(SearchRequest, ReplaceAllUpwardEndsAsDownward) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    for (bool stepwise : {true, false}) {
        ReplaceAllStepwise = stepwise;
        SetEditorText("aaa");
        SetSelection(1, 1);
        ClearDialogs();
        AnswerMessageBox();
        Request(FR_REPLACEALL, "a", "aa");   // no FR_DOWN, as Ctrl+F3 leaves the record
        PumpUntilAnswered();
        EXPECT_EQ(EditorText(), "aaaaa");
        ASSERT_EQ(MessagesSeen().size(), 1u);
        EXPECT_EQ(MessagesSeen()[0].text, Replaced(2));
    }
    ReplaceAllStepwise = false;
}

// ---- the one-step Replace All equals replacing occurrence by occurrence ----------

namespace {
using Outcome = ReplaceAllOutcome;

Outcome RunReplaceAll(bool stepwise, const std::string& doc, long selStart, long selEnd,
                      const std::string& find, const std::string& replace, DWORD options) {
    return RunReplaceAllOn(stepwise, [&] { SetEditorText(doc); }, EditorText, selStart, selEnd, find, replace, options);
}
}  // namespace

TEST(SearchReplaceAll, OneStepEqualsOccurrenceByOccurrence) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    constexpr DWORD CASE = FR_MATCHCASE, WORD = FR_WHOLEWORD;
    struct Run { const char* text; const char* find; const char* replace; DWORD options; long selStart, selEnd; };
    const Run runs[] = {
        {"aaa", "a", "aa", 0, 0, 0},
        {"aaa", "a", "aa", WORD, 0, 0},
        {"The cat sat. Cat, CAT cat_ cats concat (cat)\r\ncat", "cat", "dog", 0, 0, 0},
        {"The cat sat. Cat, CAT cat_ cats concat (cat)\r\ncat", "cat", "dog", CASE, 1, 1},
        {"The cat sat. Cat, CAT cat_ cats concat (cat)\r\ncat", "cat", "dog", WORD, 0, 0},
        {"The cat sat. Cat, CAT cat_ cats concat (cat)\r\ncat", "Cat", "dog", CASE | WORD, 4, 7},
        {"-a-a -a- a-a", "-a", "b-", WORD, 0, 0},
        {"-a-a -a- a-a", "-a", "-b", WORD, 0, 0},
        {"x -a-a -a", "-a", "", WORD, 2, 2},
        {"one\r\ntwo\r\n\r\nfour\r\n", "^p", " ", 0, 0, 0},
        {"one\r\ntwo\r\n\r\nfour\r\n", "^p", " ", WORD, 3, 4},
        {"a;\r\nb;\r\nc;\r\n", ";^p", ".", 0, 0, 0},
        {"\r\n\r\n\r\n", "^p", "", 0, 1, 1},
        {"l1\r\nl2", "^p", "^p^p", 0, 0, 0},
        {"ab\tab\t", "^t", "^^", 0, 0, 2},
        {"1a a1 a_a a a\xE9 \xE9" "a", "a", "Z", WORD, 0, 0},
        {"\xE9t\xE9 \xC9t\xC9 \xC9T\xC9 x\xE9t\xE9", "\xE9t\xE9", "e", 0, 0, 0},
        {"\xE9t\xE9 \xC9t\xC9 \xC9T\xC9 x\xE9t\xE9", "\xE9t\xE9", "e", WORD, 0, 0},
        {"Stra\xDF" "e STRASSE stra\xDF" "e", "stra\xDF" "e", "St.", 0, 0, 0},
        {"abab ab abab", "abab", "ab", WORD, 0, 0},
        {"ab ab", "ab", "ab", 0, 0, 2},
        {"ab ab", "AB", "x", CASE, 0, 0},
        {"xcat cat", "cat", "dog", WORD, 1, 1},
        {"ca cat", "cat", "t", WORD, 0, 2},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(std::string(r.text) + " / " + r.find + " -> " + r.replace + " options " +
                     std::to_string(r.options) + " from " + std::to_string(r.selStart));
        Outcome stepwise = RunReplaceAll(true, r.text, r.selStart, r.selEnd, r.find, r.replace, r.options);
        Outcome oneStep = RunReplaceAll(false, r.text, r.selStart, r.selEnd, r.find, r.replace, r.options);
        EXPECT_EQ(oneStep.text, stepwise.text);
        EXPECT_EQ(oneStep.selection, stepwise.selection);
        EXPECT_EQ(oneStep.message, stepwise.message);
        EXPECT_EQ(oneStep.dialogLetGo, stepwise.dialogLetGo);
    }
    // Over more than a thousand line breaks the new text goes into a fresh
    // control: the same text, selection and report, and a modified document.
    std::string many;
    for (int i = 0; i < 1100; ++i) many += "line " + std::to_string(i) + " has a cat\r\n";
    for (const char* find : {"cat", "^p"}) {
        SCOPED_TRACE(find);
        Outcome stepwise = RunReplaceAll(true, many, 3, 3, find, "dog", 0);
        HWND before = EditorControl;
        Outcome oneStep = RunReplaceAll(false, many, 3, 3, find, "dog", 0);
        EXPECT_NE(EditorControl, before);
        EXPECT_EQ(oneStep.text, stepwise.text);
        EXPECT_EQ(oneStep.selection, stepwise.selection);
        EXPECT_EQ(oneStep.message, stepwise.message);
        EXPECT_EQ(oneStep.dialogLetGo, stepwise.dialogLetGo);
        EXPECT_TRUE(EditorModified());
        EXPECT_EQ(GetParent(EditorControl), MainWindow);
    }

    // Either way is one undo step, and Redo gives the result again.
    for (bool stepwise : {false, true}) {
        for (const Run& r : {Run{"a b a b a", "a", "cc", 0, 0, 0}, Run{"x\r\ny\r\n\r\nz", "^p", "", 0, 0, 0}}) {
            const std::string done = RunReplaceAll(stepwise, r.text, 0, 0, r.find, r.replace, 0).text;
            const std::string before = [&] { SetEditorText(r.text); return EditorText(); }();
            RunReplaceAll(stepwise, r.text, 0, 0, r.find, r.replace, 0);
            UndoEdit();
            EXPECT_EQ(EditorText(), before) << stepwise << " " << r.text;
            EXPECT_FALSE(CanUndoEdit()) << stepwise << " " << r.text;
            RedoEdit();
            EXPECT_EQ(EditorText(), done) << stepwise << " " << r.text;
        }
    }
    EXPECT_EQ(UnansweredDialogs(), 0);
}

// A loaded document may hold a NUL byte: a search goes past it, and Replace
// All keeps it and every character around it, whichever way it replaces.
TEST(SearchReplaceAll, ANulByteInTheTextIsKept) {
    using namespace std::string_literals;
    for (bool stepwise : {true, false}) {
        SCOPED_TRACE(stepwise);
        EditorSession session;
        const std::string path = session.Path("zero.txt");
        WriteFileBytes(path, "cat\0cat x\0\r\ncat"s);
        ASSERT_TRUE(session.Start(path));
        ASSERT_EQ(EditorText(), "cat\0cat x\0\rcat"s);
        SetSelection(0, 0);
        Request(FR_FINDNEXT | FR_DOWN, "x");
        EXPECT_EQ(GetSelection(), std::make_pair(8L, 9L));
        ReplaceAllStepwise = stepwise;
        SetSelection(0, 0);
        ClearDialogs();
        AnswerMessageBox();
        Request(FR_REPLACEALL | FR_DOWN, "cat", "a dog");
        PumpUntilAnswered();
        ReplaceAllStepwise = false;
        EXPECT_EQ(EditorText(), "a dog\0a dog x\0\ra dog"s);
        ASSERT_EQ(MessagesSeen().size(), 1u);
        EXPECT_EQ(MessagesSeen()[0].text, Replaced(3));
        session.Stop();
    }
}

// The character that a line-break replacement carries along may be a NUL byte:
// it is carried like any other, not taken for the end of the text.
TEST(SearchReplaceAll, ALineBreakBeforeANulByteIsReplaced) {
    using namespace std::string_literals;
    struct Run { const char* name; DWORD kind; bool stepwise; std::string text; std::pair<long, long> selection; };
    const Run runs[] = {
        {"Replace", FR_REPLACE, false, "one-\0two\rx"s, {3L, 4L}},
        {"Replace All, stepwise", FR_REPLACEALL, true, "one-\0two-x"s, {10L, 10L}},
        {"Replace All", FR_REPLACEALL, false, "one-\0two-x"s, {10L, 10L}},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        EditorSession session;
        const std::string path = session.Path("zero.txt");
        WriteFileBytes(path, "one\r\n\0two\r\nx"s);
        ASSERT_TRUE(session.Start(path));
        ReplaceAllStepwise = r.stepwise;
        SetSelection(0, 0);
        ClearDialogs();
        if (r.kind == FR_REPLACEALL) AnswerMessageBox();
        Request(r.kind | FR_DOWN, "^p", "-");
        PumpUntilAnswered();
        ReplaceAllStepwise = false;
        EXPECT_EQ(EditorText(), r.text);
        EXPECT_EQ(GetSelection(), r.selection);
        if (r.kind == FR_REPLACEALL) {
            ASSERT_EQ(MessagesSeen().size(), 1u);
            EXPECT_EQ(MessagesSeen()[0].text, Replaced(2));
        } else {
            EXPECT_TRUE(MessagesSeen().empty());
            SendMessageA(MainWindow, WM_COMMAND, IDM_UNDO, 0);
            Pump();
            EXPECT_EQ(EditorText(), "one\r\0two\rx"s);   // one undo step
        }
        EXPECT_TRUE(UiActive());
        session.Stop();
    }
}

// Run with a double-byte code page (LC_ALL=ja_JP.UTF-8 under Wine, as test.sh
// does for the Dbcs suites): the control counts characters, the boxes bytes.
TEST(DbcsSearch, ReplaceCountsCharactersNotBytes) {
    if (GetACP() != 932) GTEST_SKIP() << "needs code page 932, got " << GetACP();
    const std::string nichi = "\x93\xfa", hon = "\x96\x7b";
    EditorSession session;
    ASSERT_TRUE(session.Start());
    Command(IDM_REPLACE);
    HWND dlg = FindReplaceDialog;

    // A selected occurrence is replaced itself, and the replacement is selected.
    SetEditorText(nichi + "-" + nichi);
    SetSelection(0, 1);
    PressInDialog(dlg, psh1, nichi, hon + "x");
    EXPECT_EQ(EditorText(), hon + "x-" + nichi);
    EXPECT_EQ(GetSelection(), std::make_pair(0L, 2L));
    PressInDialog(dlg, psh1, nichi, hon + "x");
    EXPECT_EQ(EditorText(), hon + "x-" + hon + "x");
    EXPECT_EQ(GetSelection(), std::make_pair(3L, 5L));

    // Each search goes on right behind the replacement just inserted.
    for (bool stepwise : {false, true}) {
        ReplaceAllStepwise = stepwise;
        ClearDialogs();
        SetEditorText("aaa");
        SetSelection(0, 0);
        AnswerMessageBox();
        PressInDialog(dlg, psh2, "a", nichi);
        EXPECT_EQ(EditorText(), nichi + nichi + nichi) << stepwise;
        ASSERT_EQ(MessagesSeen().size(), 1u);
        EXPECT_EQ(MessagesSeen()[0].text, Replaced(3));
        Command(IDM_REPLACE);
        dlg = FindReplaceDialog;
    }
    ReplaceAllStepwise = false;

    // A fullwidth solidus ends in the byte of "^": before a "p" it is no line break.
    ClearDialogs();
    SetEditorText("a\r\x81^p");
    SetSelection(0, 0);
    PressInDialog(dlg, IDOK, "\x81^p");
    EXPECT_TRUE(MessagesSeen().empty());
    EXPECT_EQ(GetSelection(), std::make_pair(2L, 4L));
}
