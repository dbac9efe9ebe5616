// The case commands in the real editor, started from their accelerators through
// the program's message loop: the converted text, the selection kept, the quiet
// period during the replacement, and one Undo step per command.
#include "harness.h"
#include "base/state.h"
#include "control/control.h"
#include "res/resource.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Records, for every EN_SELCHANGE the main window receives, whether the editor
// was waiting for the user at that moment.
WNDPROC originalProc = nullptr;
std::vector<bool> selChangeActive;
LRESULT CALLBACK RecordingProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == EN_SELCHANGE) selChangeActive.push_back(UiActive());
    return CallWindowProcA(originalProc, w, msg, wp, lp);
}

class CaseCommands : public testing::Test {
protected:
    EditorSession session;
    void SetUp() override {
        ASSERT_TRUE(session.Start());
        originalProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(MainWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingProc)));
    }
    void TearDown() override {
        SetWindowLongPtrA(MainWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(originalProc));
        session.Stop();
    }
};

struct KeyCase {
    const char* name;
    WORD key;
    std::vector<WORD> modifiers;
    const char* before;
    const char* after;
};

void Press(const KeyCase& c) {
    switch (c.modifiers.size()) {
    case 1: PressKey(c.key, {c.modifiers[0]}); break;
    case 2: PressKey(c.key, {c.modifiers[0], c.modifiers[1]}); break;
    default: PressKey(c.key); break;
    }
}

}  // namespace

TEST_F(CaseCommands, AcceleratorsConvertTheSelectionAndOneUndoRestoresIt) {
    const KeyCase cases[] = {
        {"Alt+Up", VK_UP, {VK_MENU}, "mixed Case, caf\xE9 12", "MIXED CASE, CAF\xC9 12"},
        {"Alt+Down", VK_DOWN, {VK_MENU}, "MIXED Case 12", "mixed case 12"},
        {"Ctrl+Alt+Down", VK_DOWN, {VK_CONTROL, VK_MENU}, " \rhello WORLD. this is it!  yes? no",
         " \rHello world. This is it!  Yes? No"},
        {"Ctrl+Alt+Up", VK_UP, {VK_CONTROL, VK_MENU}, "mcDONALD o'neil\rwell-known",
         "Mcdonald O'neil\rWell-known"},
        {"Shift+F3", VK_F3, {VK_SHIFT}, "hello there", "HELLO THERE"},
    };
    const std::string prefix = "keep [", suffix = "] keep";
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = prefix + c.before + suffix;
        SetEditorText(before);
        const long start = static_cast<long>(prefix.size());
        const long end = start + static_cast<long>(std::string(c.before).size());
        SetSelection(start, end);
        selChangeActive.clear();
        Press(c);
        EXPECT_EQ(EditorText(), prefix + c.after + suffix);
        EXPECT_EQ(GetSelection(), std::make_pair(start, end));
        EXPECT_TRUE(UiActive());
        EXPECT_TRUE(EditorModified());
        // The replacement and the re-selection happened in the quiet period.
        ASSERT_FALSE(selChangeActive.empty());
        for (bool active : selChangeActive) EXPECT_FALSE(active);
        SendMessageA(MainWindow, WM_COMMAND, IDM_UNDO, 0);
        Pump();
        EXPECT_EQ(EditorText(), before);
    }
}

TEST_F(CaseCommands, SwitchCaseCyclesThroughThreeForms) {
    SetEditorText("say hello world");
    SetSelection(4, 15);
    const char* const expected[] = {"say HELLO WORLD", "say Hello World", "say hello world", "say HELLO WORLD"};
    for (const char* text : expected) {
        PressKey(VK_F3, {VK_SHIFT});
        EXPECT_EQ(EditorText(), text);
        EXPECT_EQ(GetSelection(), std::make_pair(4L, 15L));
    }
    // Each press was its own undo step.
    SendMessageA(MainWindow, WM_COMMAND, IDM_UNDO, 0);
    Pump();
    EXPECT_EQ(EditorText(), "say hello world");
}

TEST_F(CaseCommands, EmptySelectionChangesNothing) {
    SetEditorText("some text");
    SetSelection(3, 3);
    for (UINT id : {IDM_UPPERCASE, IDM_LOWERCASE, IDM_SENTENCECASE, IDM_CAPITALIZE, IDM_SWITCHCASE}) {
        SendMessageA(MainWindow, WM_COMMAND, id, 0);
        Pump();
        EXPECT_EQ(EditorText(), "some text");
        EXPECT_EQ(GetSelection(), std::make_pair(3L, 3L));
        EXPECT_FALSE(EditorModified());
        EXPECT_TRUE(UiActive());
    }
    EXPECT_FALSE(CanUndoEdit());
}

TEST_F(CaseCommands, ManyLinesGoThroughAFreshControlWithTheSameResult) {
    // Over a thousand line breaks the converted text replaces the whole text in
    // a fresh control; the same characters stay selected.
    std::string lines, upper;
    for (int i = 0; i < 1200; ++i) {
        lines += "line " + std::to_string(i) + " of text\r";
        upper += "LINE " + std::to_string(i) + " OF TEXT\r";
    }
    SetEditorText("keep " + lines + "end");
    const long start = 5, end = static_cast<long>(5 + lines.size());
    SetSelection(start, end);
    HWND old = EditorControl;
    PressKey(VK_UP, {VK_MENU});
    EXPECT_NE(EditorControl, old);
    EXPECT_EQ(EditorText(), "keep " + upper + "end");
    EXPECT_EQ(GetSelection(), std::make_pair(start, end));
    EXPECT_TRUE(EditorModified());
    EXPECT_TRUE(UiActive());
}

// A loaded document may hold a NUL byte: the conversion goes on behind it and
// keeps every character, and one Undo gives the text back.
TEST(CaseFile, ANulByteInTheSelectionKeepsTheTextBehindIt) {
    using namespace std::string_literals;
    EditorSession session;
    const std::string path = session.Path("zero.txt");
    WriteFileBytes(path, "ab\0cd ef\r\nnext"s);
    ASSERT_TRUE(session.Start(path));
    ASSERT_EQ(EditorText(), "ab\0cd ef\rnext"s);
    SetSelection(0, 8);
    PressKey(VK_UP, {VK_MENU});
    EXPECT_EQ(EditorText(), "AB\0CD EF\rnext"s);
    EXPECT_EQ(GetSelection(), std::make_pair(0L, 8L));
    EXPECT_TRUE(EditorModified());
    PressKey(VK_UP, {VK_CONTROL, VK_MENU});
    EXPECT_EQ(EditorText(), "Ab\0cd Ef\rnext"s);
    SendMessageA(MainWindow, WM_COMMAND, IDM_UNDO, 0);
    Pump();
    EXPECT_EQ(EditorText(), "AB\0CD EF\rnext"s);
    session.Stop();
}
