// The edit history under Wine: every change one Undo and one Redo step, byte
// for byte, also across the large changes that a fresh control carries out,
// and overwrite mode where the control has none.
#include "harness.h"
#include "macro_cfg.h"
#include "base/state.h"
#include "control/control.h"
#include "res/resource.h"
#include "search/search.h"
#include <gtest/gtest.h>
#include "document/document.h"
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

void Command(UINT id) {
    SendMessageA(MainWindow, WM_COMMAND, id, 0);
    Pump();
}

// A log of `lines` lines, with leading blanks on some and a word on each.
std::string LogFile(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        if (i % 7 == 0) text += "    ";
        text += "2026-12-26 10:" + std::to_string(i % 60) + " INFO worker " + std::to_string(i) + " done\r\n";
    }
    return text;
}

std::string InControl(std::string fileText) {
    std::string out;
    for (size_t i = 0; i < fileText.size(); ++i)
        if (!(fileText[i] == '\r' && i + 1 < fileText.size() && fileText[i + 1] == '\n')) out += fileText[i];
        else { out += '\r'; ++i; }
    return out;
}

void ReplaceAllOf(const std::string& find, const std::string& replace) {
    std::memset(FindWhat, 0, SEARCH_TEXT_BYTES);
    std::memcpy(FindWhat, find.c_str(), find.size());
    std::memset(ReplaceWith, 0, SEARCH_TEXT_BYTES);
    std::memcpy(ReplaceWith, replace.c_str(), replace.size());
    FindReplaceParams.Flags = FR_REPLACEALL | FR_DOWN | FR_MATCHCASE | FR_SHOWHELP | FR_ENABLEHOOK;
    // The report of the count is a message box.
    Respond([](HWND d) {
        if (!GetDlgItem(d, 0xFFFF)) return false;
        ClickButton(d, IDOK);
        return true;
    });
    SendMessageA(MainWindow, FindReplaceMessage, 0, reinterpret_cast<LPARAM>(&FindReplaceParams));
    for (int i = 0; i < 200 && PendingResponses(); ++i) Pump(10);
    Pump();
}

void PasteText(const std::string& text) {
    ASSERT_TRUE(OpenClipboard(MainWindow));
    EmptyClipboard();
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(data), text.c_str(), text.size() + 1);
    GlobalUnlock(data);
    SetClipboardData(CF_TEXT, data);
    CloseClipboard();
    PressKey('V', {VK_CONTROL});
}

// Where two texts first differ, for a short report.
std::string FirstDifference(const std::string& seen, const std::string& expected) {
    if (seen == expected) return "";
    size_t i = 0;
    while (i < seen.size() && i < expected.size() && seen[i] == expected[i]) ++i;
    return "differ at byte " + std::to_string(i) + " of " + std::to_string(seen.size()) + "/" +
           std::to_string(expected.size()) + ": \"" + seen.substr(i, 20) + "\" vs \"" + expected.substr(i, 20) + "\"";
}

struct LargeStep {
    const char* what;
    std::function<void()> run;
};

}  // namespace

// Typing, a change of thousands of lines, typing again: three Undo steps and
// three Redo steps, each giving back the text byte for byte as it was at that
// point, also when the large change went through a fresh control.
TEST(History, LargeStepsUndoAndRedoBetweenTyping) {
    const int lines = 3000;
    const std::vector<LargeStep> steps = {
        {"Replace All", [] { ReplaceAllOf("worker", "thread"); }},
        {"block indent", [] { SetSelection(0, -1); TypeText("\t"); }},
        {"block unindent", [] { SetSelection(0, -1); PressKey(VK_TAB, {VK_SHIFT}); }},
        {"upper case", [] { SetSelection(0, -1); Command(IDM_UPPERCASE); }},
        {"switch case", [] { SetSelection(0, -1); Command(IDM_SWITCHCASE); }},
        {"align left", [] { SetSelection(0, -1); Command(IDM_ALIGNLEFT); }},
        {"align right", [] { SetSelection(0, -1); Command(IDM_ALIGNRIGHT); }},
        {"select all, delete", [] { SetSelection(0, -1); PressKey(VK_DELETE); }},
        {"select all, backspace", [] { SetSelection(0, -1); PressKey(VK_BACK); }},
        {"select all, a letter", [] { SetSelection(0, -1); TypeText("q"); }},
        {"select all, enter", [] { SetSelection(0, -1); PressKey(VK_RETURN); }},
        {"cut all", [] { SetSelection(0, -1); PressKey('X', {VK_CONTROL}); }},
        {"paste many lines", [] { PasteText(LogFile(2000)); }},
    };
    EditorSession session;
    const std::string path = session.Path("log.txt");
    WriteFileBytes(path, LogFile(lines));
    ASSERT_TRUE(session.Start(path));
    for (const LargeStep& step : steps) {
        std::strcpy(CurrentFilePath, path.c_str());
        LoadDocument();
        SetFocus(EditorControl);
        EXPECT_FALSE(CanUndoEdit()) << step.what;
        std::vector<std::string> seen{EditorText()};
        SetSelection(40, 40);
        TypeText("abc");
        seen.push_back(EditorText());
        HWND before = EditorControl;
        step.run();
        seen.push_back(EditorText());
        ASSERT_NE(seen[2], seen[1]) << step.what;
        bool fresh = EditorControl != before;
        // A caret moved with the keys ends the run, also of a letter typed over the selection.
        PressKey(VK_HOME);
        PressKey(VK_END);
        TypeText("xyz");
        seen.push_back(EditorText());
        for (int i = 3; i > 0; --i) {
            ASSERT_TRUE(CanUndoEdit()) << step.what << " undo " << i;
            PressKey('Z', {VK_CONTROL});
            EXPECT_EQ(FirstDifference(EditorText(), seen[static_cast<size_t>(i - 1)]), "") << step.what << " undo " << i;
        }
        EXPECT_FALSE(CanUndoEdit()) << step.what;
        for (int i = 1; i <= 3; ++i) {
            ASSERT_TRUE(CanRedoEdit()) << step.what << " redo " << i;
            PressKey('Y', {VK_CONTROL});
            EXPECT_EQ(FirstDifference(EditorText(), seen[static_cast<size_t>(i)]), "") << step.what << " redo " << i;
        }
        EXPECT_FALSE(CanRedoEdit()) << step.what;
        // The change of thousands of lines took the fresh control's way.
        EXPECT_TRUE(fresh) << step.what;
    }
    session.Stop();
}

// Undo after each command over all of a log of 2,000 lines gives the file
// back byte for byte when saved, and Redo gives the command's result again.
TEST(History, UndoOfEveryCommandSavesTheOriginalBytes) {
    EditorSession session;
    WriteFileBytes(session.Path("tolva.cfg"), MacroCfg({{0x03, VK_F9, "<%s>"}}));
    const std::string path = session.Path("commands.txt");
    const std::string original = LogFile(2000);
    WriteFileBytes(path, original);
    ASSERT_TRUE(session.Start(path));
    SetFocus(EditorControl);
    const std::vector<LargeStep> commands = {
        {"align left", [] { Command(IDM_ALIGNLEFT); }},
        {"align centre", [] { Command(IDM_ALIGNCENTER); }},
        {"align right", [] { Command(IDM_ALIGNRIGHT); }},
        {"upper case", [] { Command(IDM_UPPERCASE); }},
        {"sentence case", [] { Command(IDM_SENTENCECASE); }},
        {"capitalize", [] { Command(IDM_CAPITALIZE); }},
        {"block indent", [] { TypeText("\t"); }},
        {"block unindent", [] { PressKey(VK_TAB, {VK_SHIFT}); }},
        {"macro <%s>", [] { PressKey(VK_F9); }},
        {"Replace All", [] { SetSelection(0, 0); ReplaceAllOf("INFO", "I"); }},
    };
    for (const LargeStep& command : commands) {
        SetSelection(0, -1);
        command.run();
        const std::string result = EditorText();
        ASSERT_NE(FirstDifference(result, InControl(original)), "") << command.what;
        Command(IDM_UNDO);
        ASSERT_EQ(SendMessageA(MainWindow, WM_COMMAND, IDM_SAVE, 0), 0);
        EXPECT_EQ(FirstDifference(ReadFileBytes(path), original), "") << command.what;
        Command(IDM_REDO);
        EXPECT_EQ(FirstDifference(EditorText(), result), "") << command.what;
        Command(IDM_UNDO);
    }
    session.Stop();
}

// The Edit menu's Undo and Redo are grayed exactly when there is nothing to
// undo or redo.
TEST(History, UndoAndRedoItemsFollowTheHistory) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    HMENU edit = GetSubMenu(GetMenu(MainWindow), 1);
    auto enabled = [edit](UINT id) {
        SendMessageA(MainWindow, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(edit), 1);
        return !(GetMenuState(edit, id, MF_BYCOMMAND) & MF_GRAYED);
    };
    SetFocus(EditorControl);
    EXPECT_FALSE(enabled(IDM_UNDO));
    EXPECT_FALSE(enabled(IDM_REDO));
    TypeText("one two");
    EXPECT_TRUE(enabled(IDM_UNDO));
    EXPECT_FALSE(enabled(IDM_REDO));
    Command(IDM_UNDO);
    EXPECT_EQ(EditorText(), "");
    EXPECT_FALSE(enabled(IDM_UNDO));
    EXPECT_TRUE(enabled(IDM_REDO));
    Command(IDM_REDO);
    EXPECT_EQ(EditorText(), "one two");
    EXPECT_TRUE(enabled(IDM_UNDO));
    EXPECT_FALSE(enabled(IDM_REDO));
    // A new change after an Undo leaves nothing to redo.
    Command(IDM_UNDO);
    TypeText("x");
    EXPECT_FALSE(enabled(IDM_REDO));
    AnswerNext(IDNO);   // the text was modified: not saved
    Command(IDM_NEW);
    EXPECT_FALSE(enabled(IDM_UNDO));
    EXPECT_FALSE(enabled(IDM_REDO));
    session.Stop();
}

// Typed runs, Backspace runs and Delete runs are one step each; a caret move
// between them ends a run.
TEST(History, RunsOfKeysAreOneStepEach) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    SetFocus(EditorControl);
    SetEditorText("hello world");
    SetSelection(5, 5);
    TypeText(" big");
    PressKey(VK_BACK);
    PressKey(VK_BACK);
    EXPECT_EQ(EditorText(), "hello b world");
    PressKey(VK_DELETE);
    PressKey(VK_DELETE);
    EXPECT_EQ(EditorText(), "hello borld");
    PressKey('Z', {VK_CONTROL});
    EXPECT_EQ(EditorText(), "hello b world");
    EXPECT_EQ(GetSelection(), std::make_pair(7L, 7L));
    PressKey('Z', {VK_CONTROL});
    EXPECT_EQ(EditorText(), "hello big world");
    PressKey('Z', {VK_CONTROL});
    EXPECT_EQ(EditorText(), "hello world");
    EXPECT_FALSE(CanUndoEdit());
    // Alt+Backspace undoes as well.
    PressKey('Y', {VK_CONTROL});
    PressKey(VK_BACK, {VK_MENU});
    EXPECT_EQ(EditorText(), "hello world");
    session.Stop();
}

// Overwrite mode: a typed character takes the place of the one after the
// caret, never of a line break, and at the end of the text it is added; a
// selection is replaced as usual; one Undo takes back an overwritten run.
TEST(History, OverwriteModeWhereTheControlHasNone) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    SetFocus(EditorControl);
    ASSERT_TRUE(OptionFlags & OPT_ALTINS);
    SetEditorText("abc\rdef");
    SetSelection(1, 1);
    PressKey(VK_INSERT);   // a plain Insert does nothing with the option set
    TypeText("X");
    EXPECT_EQ(EditorText(), "aXbc\rdef");
    PressKey(VK_INSERT, {VK_MENU});
    Pump(50);
    TypeText("YZW");
    EXPECT_EQ(EditorText(), "aXYZW\rdef");   // at the line's end the characters are added
    PressKey('Z', {VK_CONTROL});
    EXPECT_EQ(EditorText(), "aXbc\rdef");
    SetSelection(5, 7);   // "de"
    TypeText("Q");
    EXPECT_EQ(EditorText(), "aXbc\rQf");
    SetSelection(7, 7);
    TypeText("!?");
    EXPECT_EQ(EditorText(), "aXbc\rQf!?");
    SetSelection(5, 5);
    TypeText("R");
    EXPECT_EQ(EditorText(), "aXbc\rRf!?");
    // Alt+Insert again: typing inserts.
    PressKey(VK_INSERT, {VK_MENU});
    Pump(50);
    TypeText("S");
    EXPECT_EQ(EditorText(), "aXbc\rRSf!?");

    // With the option clear, Insert itself toggles.
    OptionFlags &= ~OPT_ALTINS;
    SetEditorText("1234");
    SetSelection(0, 0);
    PressKey(VK_INSERT);
    TypeText("ab");
    EXPECT_EQ(EditorText(), "ab34");
    PressKey(VK_INSERT);
    TypeText("c");
    EXPECT_EQ(EditorText(), "abc34");
    session.Stop();
}

// Caret keys with Ctrl held change no text and make no step: after a cut and
// a paste, two Undo steps give the text back.
TEST(History, CaretKeysAreNoSteps) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    SetFocus(EditorControl);
    SetEditorText("one two\rthree");
    SetSelection(0, 3);
    PressKey(VK_DELETE, {VK_SHIFT});   // cut
    for (WORD key : {VK_END, VK_HOME, VK_RIGHT, VK_LEFT, VK_END}) PressKey(key, {VK_CONTROL});
    PressKey('V', {VK_CONTROL});
    EXPECT_EQ(EditorText(), " two\rthreeone");
    PressKey(VK_BACK, {VK_MENU});
    EXPECT_EQ(EditorText(), " two\rthree");
    PressKey(VK_BACK, {VK_MENU});
    EXPECT_EQ(EditorText(), "one two\rthree");
    EXPECT_FALSE(CanUndoEdit());
    session.Stop();
}
