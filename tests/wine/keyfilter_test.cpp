// The keyboard filter through real key messages: auto-indent, smart Home and
// Shift+End, the Insert guard with Alt+Insert, and block indent and unindent.
#include "harness.h"
#include "started_editor.h"
#include "base/state.h"
#include "control/control.h"
#include "res/resource.h"
#include <gtest/gtest.h>
#include <richedit.h>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Records what the keyboard filter answered for each key message, so a test
// can tell which presses reached the control and which were swallowed.
struct FilterCall { UINT msg; WPARAM key; LRESULT result; };
std::vector<FilterCall> filterCalls;
WNDPROC frameProc = nullptr;

LRESULT CALLBACK SpyProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = CallWindowProcA(frameProc, wnd, msg, wp, lp);
    if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == EN_MSGFILTER) {
        auto* f = reinterpret_cast<MSGFILTER*>(lp);
        filterCalls.push_back({f->msg, f->wParam, result});
    }
    return result;
}

void SpyOnFilter() {
    filterCalls.clear();
    frameProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(MainWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SpyProc)));
}

// Insert key-downs that the filter let through to the control, and swallowed.
int InsertDowns(LRESULT wanted, UINT msg = WM_KEYDOWN) {
    int n = 0;
    for (const FilterCall& c : filterCalls)
        if (c.msg == msg && c.key == VK_INSERT && (wanted ? c.result != 0 : c.result == 0)) ++n;
    return n;
}

class KeyFilter : public StartedEditor {
protected:
    void Caret(long at) { SetSelection(at, at); }
    std::string Seen(const std::string& text) {   // CRs as \r for messages
        std::string out;
        for (char c : text) out += c == '\r' ? std::string("\\r") : c == '\t' ? std::string("\\t") : std::string(1, c);
        return out;
    }
};

}  // namespace

TEST_F(KeyFilter, EnterWithAutoIndent) {
    struct Case { std::string text; long selStart, selEnd; std::string expected; long caret; };
    const std::string spaces300(300, ' ');
    const std::vector<Case> cases = {
        {"\t\t x", 4, 4, "\t\t x\r\t\t ", 8},                       // end of an indented line
        {"    x", 2, 2, "  \r      x", 7},                        // inside the blanks: six in all
        {"a\r    x", 2, 2, "a\r\r    x", 3},                      // very start of a line: plain break
        {spaces300, 300, 300, spaces300 + "\r" + std::string(258, ' '), 559},
        {"  one\r\ttwo", 3, 8, "  o\r\two", 5},                   // a selection across lines: the caret's line
        {"\tone\r  two", 2, 5, "\to\r  two", 3},                  // caret at the start of a line: a plain break
        {"x", 1, 1, "x\r", 2},
    };
    SendMessageA(MainWindow, WM_COMMAND, IDM_AUTOINDENT, 0);
    ASSERT_TRUE(OptionFlags & OPT_AUTOINDENT);
    for (const Case& c : cases) {
        SetEditorText(c.text);
        SetSelection(c.selStart, c.selEnd);
        PressKey(VK_RETURN);
        EXPECT_EQ(Seen(EditorText()), Seen(c.expected)) << Seen(c.text);
        EXPECT_EQ(GetSelection(), std::make_pair(c.caret, c.caret)) << Seen(c.text);
    }
    // The break and its blanks are one Undo step, and the typing before them
    // stays in the history: Undo takes back the break, then the typed line.
    SetEditorText("  a");
    Caret(3);
    TypeText("bc");
    PressKey(VK_RETURN);
    TypeText("d");
    EXPECT_EQ(Seen(EditorText()), Seen("  abc\r  d"));
    PressKey('Z', {VK_CONTROL});
    EXPECT_EQ(Seen(EditorText()), Seen("  abc\r  "));
    PressKey('Z', {VK_CONTROL});
    EXPECT_EQ(Seen(EditorText()), Seen("  abc"));
    EXPECT_EQ(GetSelection(), std::make_pair(5L, 5L));
    PressKey('Z', {VK_CONTROL});
    EXPECT_EQ(Seen(EditorText()), Seen("  a"));
    EXPECT_FALSE(CanUndoEdit());
    PressKey('Y', {VK_CONTROL});
    PressKey('Y', {VK_CONTROL});
    EXPECT_EQ(Seen(EditorText()), Seen("  abc\r  "));

    SendMessageA(MainWindow, WM_COMMAND, IDM_AUTOINDENT, 0);
    SetEditorText("  a");
    Caret(3);
    PressKey(VK_RETURN);
    EXPECT_EQ(Seen(EditorText()), Seen("  a\r"));
}

TEST_F(KeyFilter, SmartHome) {
    SetEditorText("first\r    text\rplain");
    Caret(12);   // inside "text"
    PressKey(VK_HOME);
    EXPECT_EQ(GetSelection(), std::make_pair(10L, 10L));
    PressKey(VK_HOME);
    EXPECT_EQ(GetSelection(), std::make_pair(6L, 6L));
    PressKey(VK_HOME);
    EXPECT_EQ(GetSelection(), std::make_pair(10L, 10L));

    Caret(18);   // a line without leading blanks: always its start
    PressKey(VK_HOME);
    EXPECT_EQ(GetSelection(), std::make_pair(15L, 15L));
    PressKey(VK_HOME);
    EXPECT_EQ(GetSelection(), std::make_pair(15L, 15L));

    Caret(12);   // Shift+Home: back to the word's start, anchor kept
    PressKey(VK_HOME, {VK_SHIFT});
    EXPECT_EQ(GetSelection(), std::make_pair(10L, 12L));

    Caret(12);   // Ctrl+Home belongs to the control
    PressKey(VK_HOME, {VK_CONTROL});
    EXPECT_EQ(GetSelection(), std::make_pair(0L, 0L));

    Caret(12);   // plain End too
    PressKey(VK_END);
    EXPECT_EQ(GetSelection(), std::make_pair(14L, 14L));

    OptionFlags &= ~OPT_SMARTHOME;
    Caret(12);
    PressKey(VK_HOME);
    EXPECT_EQ(GetSelection(), std::make_pair(6L, 6L));
}

TEST_F(KeyFilter, SmartShiftEnd) {
    SetEditorText("abc def\rnext line");
    Caret(2);
    PressKey(VK_END, {VK_SHIFT});
    EXPECT_EQ(GetSelection(), std::make_pair(2L, 7L));   // not the line break

    // A selection grown with Shift+Right, then Shift+End from its caret.
    Caret(1);
    PressKey(VK_RIGHT, {VK_SHIFT});
    PressKey(VK_RIGHT, {VK_SHIFT});
    ASSERT_EQ(GetSelection(), std::make_pair(1L, 3L));
    PressKey(VK_END, {VK_SHIFT});
    EXPECT_EQ(GetSelection(), std::make_pair(1L, 7L));

    Caret(9);   // Ctrl+Shift+End stays with the control
    PressKey(VK_END, {VK_SHIFT, VK_CONTROL});
    EXPECT_EQ(GetSelection(), std::make_pair(9L, 17L));
}

// A caret moved by Home or Shift+End ends the typing before it, as every
// other caret key does: one Undo takes back only what was typed afterwards.
TEST_F(KeyFilter, HomeAndShiftEndEndTheTypingUndoStep) {
    struct Case { std::string typed; std::vector<std::pair<WORD, std::vector<WORD>>> keys; std::string after, undone; };
    const std::vector<Case> cases = {
        {"  ab", {{VK_HOME, {}}}, "  cab", "  ab"},
        {"  ab", {{VK_HOME, {}}, {VK_HOME, {}}}, "c  ab", "  ab"},
        {"abc", {{VK_HOME, {VK_SHIFT}}}, "c", "abc"},
        {"abc", {{VK_LEFT, {}}, {VK_LEFT, {}}}, "acbc", "abc"},   // the control's own caret key, for comparison
    };
    for (const Case& c : cases) {
        SetEditorText("");
        TypeText(c.typed);
        for (const auto& [key, modifiers] : c.keys) {
            if (modifiers.empty()) PressKey(key);
            else PressKey(key, {modifiers[0]});
        }
        TypeText("c");
        EXPECT_EQ(Seen(EditorText()), Seen(c.after)) << c.typed;
        PressKey('Z', {VK_CONTROL});
        EXPECT_EQ(Seen(EditorText()), Seen(c.undone)) << c.typed;
    }
    // Shift+End in the middle of typed text: the typing before it stays.
    SetEditorText("");
    TypeText("abc");
    PressKey(VK_LEFT);
    PressKey(VK_LEFT);
    TypeText("X");
    PressKey(VK_END, {VK_SHIFT});
    TypeText("c");
    EXPECT_EQ(Seen(EditorText()), Seen("aXc"));
    PressKey('Z', {VK_CONTROL});
    EXPECT_EQ(Seen(EditorText()), Seen("aXbc"));
}

TEST_F(KeyFilter, InsertGuardAndAltInsert) {
    ASSERT_TRUE(OptionFlags & OPT_ALTINS);
    ASSERT_TRUE(OptionFlags & OPT_INSERTARMED);
    SetEditorText("abc");
    SpyOnFilter();

    PressKey(VK_INSERT);   // swallowed
    EXPECT_EQ(InsertDowns(1), 1);
    EXPECT_EQ(InsertDowns(0), 0);

    for (int press = 1; press <= 2; ++press) {
        filterCalls.clear();
        PressKey(VK_INSERT, {VK_MENU});
        Pump(50);
        EXPECT_EQ(InsertDowns(0, WM_SYSKEYDOWN), 1) << press;   // the Alt+Insert itself
        EXPECT_EQ(InsertDowns(0), 1) << press;                  // exactly one press reaches the control
        EXPECT_EQ(InsertDowns(1), 0) << press;
        EXPECT_TRUE(OptionFlags & OPT_INSERTARMED) << press;
    }

    // Alt+Shift+Insert makes no press (it would paste).
    filterCalls.clear();
    PressKey(VK_INSERT, {VK_MENU, VK_SHIFT});
    Pump(50);
    EXPECT_EQ(InsertDowns(0), 0);

    // Without the Alt+Insert mode a plain Insert passes and Alt+Insert does nothing.
    OptionFlags &= ~OPT_ALTINS;
    filterCalls.clear();
    PressKey(VK_INSERT);
    PressKey(VK_INSERT, {VK_MENU});
    Pump(50);
    EXPECT_EQ(InsertDowns(0), 1);
    EXPECT_EQ(InsertDowns(1), 0);
    EXPECT_TRUE(OptionFlags & OPT_INSERTARMED);
    EXPECT_EQ(EditorText(), "abc");
    SetWindowLongPtrA(MainWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(frameProc));
}

TEST_F(KeyFilter, BlockIndentAndUnindent) {
    // Lines 1 to 7; the selection runs from the middle of line 3 to the start of line 6.
    const std::string text = "l1\rl2\rline3\rline4\rl5\rline6\rl7";
    SetEditorText(text);
    SetSelection(8, 21);
    TypeText("\t");
    const std::string once = "l1\rl2\r\tline3\r\tline4\r\tl5\rline6\rl7";
    EXPECT_EQ(Seen(EditorText()), Seen(once));
    EXPECT_EQ(GetSelection(), std::make_pair(6L, 24L));   // lines 3 to 5 and the break after line 5
    EXPECT_TRUE(UiActive());

    TypeText("\t");   // again: the same three lines
    EXPECT_EQ(Seen(EditorText()), Seen("l1\rl2\r\t\tline3\r\t\tline4\r\t\tl5\rline6\rl7"));
    EXPECT_EQ(GetSelection(), std::make_pair(6L, 27L));

    PressKey(VK_TAB, {VK_SHIFT});
    EXPECT_EQ(Seen(EditorText()), Seen(once));
    EXPECT_EQ(GetSelection(), std::make_pair(6L, 23L));   // without the break
    PressKey(VK_TAB, {VK_SHIFT});
    EXPECT_EQ(Seen(EditorText()), Seen(text));
    EXPECT_EQ(GetSelection(), std::make_pair(6L, 20L));
    PressKey(VK_TAB, {VK_SHIFT});   // nothing left to remove: whole lines selected
    EXPECT_EQ(Seen(EditorText()), Seen(text));
    EXPECT_EQ(GetSelection(), std::make_pair(6L, 20L));
    EXPECT_TRUE(UiActive());

    // Empty lines get their tab too.
    SetEditorText("a\r\rb");
    SetSelection(0, 4);
    TypeText("\t");
    EXPECT_EQ(Seen(EditorText()), Seen("\ta\r\t\r\tb"));

    // One undo takes back one indent.
    SetEditorText("a\rb");
    SetSelection(0, 3);
    TypeText("\t");
    ASSERT_EQ(Seen(EditorText()), Seen("\ta\r\tb"));
    SendMessageA(MainWindow, WM_COMMAND, IDM_UNDO, 0);
    Pump();
    EXPECT_EQ(Seen(EditorText()), Seen("a\rb"));

    // A selection inside one line indents the line, the characters stay.
    SetEditorText("one two");
    SetSelection(4, 6);
    TypeText("\t");
    EXPECT_EQ(Seen(EditorText()), Seen("\tone two"));
    EXPECT_EQ(GetSelection(), std::make_pair(0L, 8L));   // the end of the text limits the selection
    TypeText("\t");
    EXPECT_EQ(Seen(EditorText()), Seen("\t\tone two"));

    // Select All takes in the control's closing paragraph mark as well; the
    // empty line after the last line break still gets no tab.
    SetEditorText("a\rb\r");
    PressKey('A', {VK_CONTROL});
    ASSERT_EQ(GetSelection().second, 5L);
    TypeText("\t");
    EXPECT_EQ(Seen(EditorText()), Seen("\ta\r\tb\r"));
    EXPECT_EQ(GetSelection(), std::make_pair(0L, 6L));
    PressKey('A', {VK_CONTROL});
    PressKey(VK_TAB, {VK_SHIFT});
    EXPECT_EQ(Seen(EditorText()), Seen("a\rb\r"));

    // Without a selection the control types the tab.
    SetEditorText("ab");
    SetSelection(1, 1);
    TypeText("\t");
    EXPECT_EQ(Seen(EditorText()), Seen("a\tb"));

    // Four spaces need four unindents.
    SetEditorText("    x\r    y");
    SetSelection(0, 11);
    for (int i = 0; i < 4; ++i) PressKey(VK_TAB, {VK_SHIFT});
    EXPECT_EQ(Seen(EditorText()), Seen("x\ry"));
}

TEST_F(KeyFilter, BlockIndentWithWordWrapWorksOnTextLines) {
    ASSERT_TRUE(OptionFlags & OPT_WORDWRAP);
    std::string longLine;
    for (int i = 0; i < 60; ++i) longLine += "word" + std::to_string(i) + " ";
    const std::string text = "top\r" + longLine + "\rbottom";
    SetEditorText(text);
    LRESULT wrappedLines = SendMessageA(EditorControl, EM_GETLINECOUNT, 0, 0);
    ASSERT_GT(wrappedLines, 3) << "the long line should wrap";

    // From inside the wrapped paragraph (a later displayed line) to the last line.
    long inside = 4 + static_cast<long>(longLine.size()) - 10;
    SetSelection(inside, static_cast<long>(text.size()));
    TypeText("\t");
    EXPECT_EQ(Seen(EditorText()), Seen("top\r\t" + longLine + "\r\tbottom"));
    EXPECT_EQ(GetSelection(), std::make_pair(4L, static_cast<long>(text.size()) + 2));
    EXPECT_GT(SendMessageA(EditorControl, EM_GETLINECOUNT, 0, 0), 3) << "wrapping is back on";
    EXPECT_TRUE(UiActive());
    EXPECT_TRUE(IsWindowVisible(EditorControl));

    PressKey(VK_TAB, {VK_SHIFT});
    EXPECT_EQ(Seen(EditorText()), Seen(text));
    EXPECT_EQ(SendMessageA(EditorControl, EM_GETLINECOUNT, 0, 0), wrappedLines);
    EXPECT_TRUE(UiActive());

    // With word wrap off it stays off.
    SendMessageA(MainWindow, WM_COMMAND, IDM_WORDWRAP, 0);
    ASSERT_FALSE(OptionFlags & OPT_WORDWRAP);
    SetSelection(0, 5);
    TypeText("\t");
    EXPECT_EQ(SendMessageA(EditorControl, EM_GETLINECOUNT, 0, 0), 3);
}

TEST_F(KeyFilter, ShiftHomeAndEndKeepTheAnchorAfterTheViewJumped) {
    // While a selection exists the control leaves its caret where the
    // selection began, in window coordinates, and a jump of the view by more
    // than a window does not move it: that point then lies over quite another
    // line of the text.
    std::string text;
    for (int i = 1; i <= 300; ++i) text += "  line " + std::to_string(i) + "\r";
    text += "  last";
    SetEditorText(text);
    const long size = static_cast<long>(text.size());
    const long lastStart = size - 6;
    Caret(3);
    PressKey(VK_DOWN);
    PressKey(VK_UP);   // the caret is drawn at the fourth character of line 1
    PressKey(VK_END, {VK_SHIFT, VK_CONTROL});
    ASSERT_EQ(GetSelection(), std::make_pair(3L, size));
    ASSERT_GT(SendMessageA(EditorControl, EM_GETFIRSTVISIBLELINE, 0, 0), 100) << "the view should have jumped";

    PressKey(VK_HOME, {VK_SHIFT});   // the first non-blank of the caret's line
    EXPECT_EQ(GetSelection(), std::make_pair(3L, lastStart + 2));
    PressKey(VK_HOME, {VK_SHIFT});   // then its start
    EXPECT_EQ(GetSelection(), std::make_pair(3L, lastStart));
    PressKey(VK_END, {VK_SHIFT});    // and its end, the anchor still in line 1
    EXPECT_EQ(GetSelection(), std::make_pair(3L, size));

    // No selection, and the view scrolled far away from the caret with the
    // scroll bar: the caret is both ends.
    Caret(3);
    PressKey(VK_DOWN);
    PressKey(VK_UP);
    SendMessageA(EditorControl, WM_VSCROLL, SB_BOTTOM, 0);
    Pump();
    ASSERT_GT(SendMessageA(EditorControl, EM_GETFIRSTVISIBLELINE, 0, 0), 100) << "the view should have moved";
    ASSERT_EQ(GetSelection(), std::make_pair(3L, 3L));
    PressKey(VK_HOME, {VK_SHIFT});
    EXPECT_EQ(GetSelection(), std::make_pair(2L, 3L));
    SendMessageA(EditorControl, WM_VSCROLL, SB_BOTTOM, 0);
    Pump();
    Caret(3);
    SendMessageA(EditorControl, WM_VSCROLL, SB_TOP, 0);
    Pump();
    SendMessageA(EditorControl, WM_VSCROLL, SB_BOTTOM, 0);
    Pump();
    PressKey(VK_END, {VK_SHIFT});
    EXPECT_EQ(GetSelection(), std::make_pair(3L, 8L));

    // Backwards: the anchor at the bottom, the caret at the top of the text.
    const long bottom = size - 2;
    Caret(bottom);
    PressKey(VK_LEFT);
    PressKey(VK_RIGHT);
    PressKey(VK_HOME, {VK_SHIFT, VK_CONTROL});
    ASSERT_EQ(GetSelection(), std::make_pair(0L, bottom));
    ASSERT_EQ(SendMessageA(EditorControl, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    PressKey(VK_HOME, {VK_SHIFT});
    EXPECT_EQ(GetSelection(), std::make_pair(2L, bottom));
}

TEST_F(KeyFilter, ShiftHomeAndEndOnALongLineWithoutWrapping) {
    // Shift+End to the end of a line far wider than the window scrolls the
    // view sideways by more than a window; Shift+Home comes back from there.
    SendMessageA(MainWindow, WM_COMMAND, IDM_WORDWRAP, 0);
    ASSERT_FALSE(OptionFlags & OPT_WORDWRAP);
    SetEditorText("  " + std::string(1000, 'x') + "\rnext");
    Caret(4);
    PressKey(VK_LEFT);
    PressKey(VK_END, {VK_SHIFT});
    ASSERT_EQ(GetSelection(), std::make_pair(3L, 1002L));
    PressKey(VK_HOME, {VK_SHIFT});
    EXPECT_EQ(GetSelection(), std::make_pair(2L, 3L));
    PressKey(VK_END, {VK_SHIFT});
    EXPECT_EQ(GetSelection(), std::make_pair(3L, 1002L));

    // From the end of the line back to its start and out again.
    Caret(1001);
    PressKey(VK_RIGHT);
    PressKey(VK_HOME, {VK_SHIFT});
    ASSERT_EQ(GetSelection(), std::make_pair(2L, 1002L));
    PressKey(VK_HOME, {VK_SHIFT});
    EXPECT_EQ(GetSelection(), std::make_pair(0L, 1002L));
    PressKey(VK_END, {VK_SHIFT});
    EXPECT_EQ(GetSelection(), std::make_pair(1002L, 1002L));
}

TEST_F(KeyFilter, HomeAndShiftEndOnTheWrappedRowTheCaretIsShownOn) {
    // The end of a wrapped row and the start of the next are one position; the
    // caret that End put there is drawn at the end of the first row, and a
    // selection that ends there shows as ending on the first row.
    ASSERT_TRUE(OptionFlags & OPT_WORDWRAP);
    std::string text = "    ";
    for (int i = 0; i < 100; ++i) text += "word" + std::to_string(i) + " ";
    SetEditorText(text);
    const long row2 = static_cast<long>(SendMessageA(EditorControl, EM_LINEINDEX, 1, 0));
    ASSERT_GT(row2, 10);
    ASSERT_NE(text[static_cast<size_t>(row2)], ' ');

    Caret(0);
    PressKey(VK_END);
    ASSERT_EQ(GetSelection(), std::make_pair(row2, row2));
    PressKey(VK_HOME);
    EXPECT_EQ(GetSelection(), std::make_pair(4L, 4L));
    PressKey(VK_HOME);
    EXPECT_EQ(GetSelection(), std::make_pair(0L, 0L));

    Caret(0);
    PressKey(VK_END);
    PressKey(VK_HOME, {VK_SHIFT});
    EXPECT_EQ(GetSelection(), std::make_pair(4L, row2));
    Caret(0);
    PressKey(VK_END);
    PressKey(VK_END, {VK_SHIFT});   // already at the end of the row shown
    EXPECT_EQ(GetSelection(), std::make_pair(row2, row2));

    Caret(0);
    PressKey(VK_END, {VK_SHIFT});
    ASSERT_EQ(GetSelection(), std::make_pair(0L, row2));
    PressKey(VK_END, {VK_SHIFT});
    EXPECT_EQ(GetSelection(), std::make_pair(0L, row2));
    PressKey(VK_HOME, {VK_SHIFT});   // back to the first non-blank, from the anchor at 0
    EXPECT_EQ(GetSelection(), std::make_pair(0L, 4L));

    // A caret brought to the start of the second row stays on that row.
    Caret(row2 + 3);
    PressKey(VK_HOME);
    EXPECT_EQ(GetSelection(), std::make_pair(row2, row2));
    PressKey(VK_HOME);
    EXPECT_EQ(GetSelection(), std::make_pair(row2, row2));
    PressKey(VK_END, {VK_SHIFT});
    long row3 = static_cast<long>(SendMessageA(EditorControl, EM_LINEINDEX, 2, 0));
    EXPECT_EQ(GetSelection(), std::make_pair(row2, row3));
}

TEST_F(KeyFilter, EnterAtTheEndOfAWrappedRow) {
    // End puts the caret at the end of the first row of an indented paragraph;
    // Enter there starts the new line with the row's blanks. A caret at the
    // start of the second row is at the very start of a line.
    SendMessageA(MainWindow, WM_COMMAND, IDM_AUTOINDENT, 0);
    ASSERT_TRUE(OptionFlags & OPT_AUTOINDENT);
    std::string text = "    ";
    for (int i = 0; i < 100; ++i) text += "word" + std::to_string(i) + " ";
    SetEditorText(text);
    const long row2 = static_cast<long>(SendMessageA(EditorControl, EM_LINEINDEX, 1, 0));
    ASSERT_NE(text[static_cast<size_t>(row2)], ' ');
    Caret(0);
    PressKey(VK_END);
    ASSERT_EQ(GetSelection(), std::make_pair(row2, row2));
    PressKey(VK_RETURN);
    std::string head = text.substr(0, static_cast<size_t>(row2));
    EXPECT_EQ(Seen(EditorText()), Seen(head + "\r    " + text.substr(static_cast<size_t>(row2))));
    EXPECT_EQ(GetSelection(), std::make_pair(row2 + 5, row2 + 5));

    SetEditorText(text);
    Caret(row2 + 1);
    PressKey(VK_LEFT);
    ASSERT_EQ(GetSelection(), std::make_pair(row2, row2));
    PressKey(VK_RETURN);
    EXPECT_EQ(Seen(EditorText()), Seen(head + "\r" + text.substr(static_cast<size_t>(row2))));
}

// A loaded document may hold a NUL byte: Tab and Shift+Tab keep it and the
// rest of its line, and one Undo takes a block indent back.
TEST(KeyFilterFile, BlockIndentKeepsTheTextBehindANulByte) {
    using namespace std::string_literals;
    EditorSession session;
    const std::string path = session.Path("zero.txt");
    WriteFileBytes(path, "a\0b\r\n\0c\r\nlast"s);
    ASSERT_TRUE(session.Start(path));
    SetFocus(EditorControl);
    ASSERT_EQ(EditorText(), "a\0b\r\0c\rlast"s);
    SetSelection(1, 5);
    TypeText("\t");
    EXPECT_EQ(EditorText(), "\ta\0b\r\t\0c\rlast"s);
    EXPECT_EQ(GetSelection(), std::make_pair(0L, 9L));
    PressKey(VK_TAB, {VK_SHIFT});
    EXPECT_EQ(EditorText(), "a\0b\r\0c\rlast"s);
    EXPECT_EQ(GetSelection(), std::make_pair(0L, 6L));
    SendMessageA(MainWindow, WM_COMMAND, IDM_UNDO, 0);
    Pump();
    EXPECT_EQ(EditorText(), "\ta\0b\r\t\0c\rlast"s);
    session.Stop();
}

// Enter with Shift or Ctrl held starts a new line of the text whether or not
// auto-indent is on: the break is saved as a line break, and Undo takes a
// plain break back. (Wine's control on its own makes Shift+Enter a row end
// that looks like a line break but is saved as a space.)
TEST(KeyFilterFile, EnterWithModifiersSavesALineBreak) {
    EditorSession session;
    const std::string path = session.Path("enter.txt");
    WriteFileBytes(path, "  ab");
    ASSERT_TRUE(session.Start(path));
    SetFocus(EditorControl);
    ASSERT_FALSE(OptionFlags & OPT_AUTOINDENT);
    struct Case { std::vector<WORD> modifiers; bool autoIndent; long caret; std::string saved; };
    const std::vector<Case> cases = {
        {{VK_SHIFT}, false, 3, "  a\r\nb"},
        {{VK_SHIFT, VK_CONTROL}, false, 3, "  a\r\nb"},
        {{VK_CONTROL}, false, 3, "  a\r\nb"},
        {{}, false, 3, "  a\r\nb"},
        {{VK_SHIFT}, true, 3, "  a\r\n  b"},
        {{VK_SHIFT, VK_CONTROL}, true, 3, "  a\r\n  b"},
        {{VK_SHIFT}, true, 0, "\r\n  ab"},   // at the start of a line the blanks move down
    };
    for (const Case& c : cases) {
        std::string name = "Enter";
        for (WORD m : c.modifiers) name = (m == VK_SHIFT ? "Shift+" : "Ctrl+") + name;
        name += (c.autoIndent ? " with auto-indent at " : " without auto-indent at ") + std::to_string(c.caret);
        if (((OptionFlags & OPT_AUTOINDENT) != 0) != c.autoIndent)
            SendMessageA(MainWindow, WM_COMMAND, IDM_AUTOINDENT, 0);
        SetEditorText("  ab");
        SetSelection(c.caret, c.caret);
        if (c.modifiers.size() == 2) PressKey(VK_RETURN, {c.modifiers[0], c.modifiers[1]});
        else if (c.modifiers.size() == 1) PressKey(VK_RETURN, {c.modifiers[0]});
        else PressKey(VK_RETURN);
        ASSERT_EQ(SendMessageA(MainWindow, WM_COMMAND, IDM_SAVE, 0), 0) << name;
        EXPECT_EQ(ReadFileBytes(path), c.saved) << name;
        if (!c.autoIndent || c.caret == 0) {   // the plain break is undoable
            SendMessageA(MainWindow, WM_COMMAND, IDM_UNDO, 0);
            Pump();
            EXPECT_EQ(EditorText(), "  ab") << name;
        }
    }
    session.Stop();
}

// Run with a double-byte code page (LC_ALL=ja_JP.UTF-8 under Wine, as test.sh
// does for the Dbcs suites): Home and Enter read the start of a line of
// two-byte characters, which takes twice as many bytes as characters. The
// read stays in its buffer: the search texts and the loaded file's time are
// still what they were.
TEST(DbcsKeyFilter, LineStartsOfDoubleByteText) {
    if (GetACP() != 932) GTEST_SKIP() << "needs code page 932, got " << GetACP();
    EditorSession session;
    const std::string path = session.Path("kana.txt");
    WriteFileBytes(path, "x");
    ASSERT_TRUE(session.Start(path));
    SetFocus(EditorControl);
    const FILETIME loaded = LoadedFileTime;
    lstrcpyA(FindWhat, "needle");
    lstrcpyA(ReplaceWith, "thread");
    auto stateKept = [&loaded](const char* after) {
        EXPECT_STREQ(FindWhat, "needle") << after;
        EXPECT_STREQ(ReplaceWith, "thread") << after;
        EXPECT_EQ(CompareFileTime(&LoadedFileTime, &loaded), 0) << after;
    };
    std::string word;
    for (int i = 0; i < 300; ++i) word += "\x82\xa0";   // 300 characters of 2 bytes
    const std::string text = "  " + word + "\r" + word;
    ASSERT_TRUE(OptionFlags & OPT_WORDWRAP);
    SendMessageA(MainWindow, WM_COMMAND, IDM_WORDWRAP, 0);   // one line of text, one row
    SetEditorText(text);
    SetSelection(250, 250);
    PressKey(VK_HOME);
    EXPECT_EQ(GetSelection(), std::make_pair(2L, 2L));
    PressKey(VK_HOME);
    EXPECT_EQ(GetSelection(), std::make_pair(0L, 0L));
    SetSelection(250, 250);
    PressKey(VK_HOME, {VK_SHIFT});
    EXPECT_EQ(GetSelection(), std::make_pair(2L, 250L));
    stateKept("Home");

    SendMessageA(MainWindow, WM_COMMAND, IDM_AUTOINDENT, 0);
    SetSelection(250, 250);
    PressKey(VK_RETURN);
    EXPECT_EQ(EditorText(), "  " + word.substr(0, 2 * 248) + "\r  " + word.substr(2 * 248) + "\r" + word);
    EXPECT_EQ(GetSelection(), std::make_pair(253L, 253L));
    stateKept("Enter");

    // Wrapped: the characters start a row of their own after the blanks and
    // wrap anywhere. End puts the caret at the end of that row, where the
    // character before it is a two-byte one; Home goes back to the row's start.
    SendMessageA(MainWindow, WM_COMMAND, IDM_WORDWRAP, 0);
    SetEditorText("  " + word);
    ASSERT_GT(SendMessageA(EditorControl, EM_GETLINECOUNT, 0, 0), 2) << "the line should wrap";
    SetSelection(3, 3);
    PressKey(VK_END);
    ASSERT_GT(GetSelection().first, 3L);
    PressKey(VK_HOME);
    EXPECT_EQ(GetSelection(), std::make_pair(2L, 2L));
    stateKept("Home on a wrapped row");
    session.Stop();
}

// Run with a double-byte code page: block indent selects the rewritten lines
// by characters, not by the bytes of their text, so a second Tab or Shift+Tab
// takes the same lines again.
TEST(DbcsKeyFilter, BlockIndentSelectsByCharacters) {
    if (GetACP() != 932) GTEST_SKIP() << "needs code page 932, got " << GetACP();
    EditorSession session;
    ASSERT_TRUE(session.Start());
    SetFocus(EditorControl);
    const std::string kana = "\x82\xa0\x82\xa0";   // two characters, four bytes
    SetEditorText(kana + "\r" + kana + "\rab\rcd");
    SetSelection(1, 4);   // lines 1 and 2
    TypeText("\t");
    EXPECT_EQ(EditorText(), "\t" + kana + "\r\t" + kana + "\rab\rcd");
    EXPECT_EQ(GetSelection(), std::make_pair(0L, 8L));   // both lines and the break after line 2
    TypeText("\t");
    EXPECT_EQ(EditorText(), "\t\t" + kana + "\r\t\t" + kana + "\rab\rcd");
    EXPECT_EQ(GetSelection(), std::make_pair(0L, 10L));
    PressKey(VK_TAB, {VK_SHIFT});
    EXPECT_EQ(EditorText(), "\t" + kana + "\r\t" + kana + "\rab\rcd");
    EXPECT_EQ(GetSelection(), std::make_pair(0L, 7L));   // the lines without their last break
    PressKey(VK_TAB, {VK_SHIFT});
    PressKey(VK_TAB, {VK_SHIFT});
    EXPECT_EQ(EditorText(), kana + "\r" + kana + "\rab\rcd");
    EXPECT_EQ(GetSelection(), std::make_pair(0L, 5L));
    session.Stop();
}

// The word keys count characters, not bytes, in a double-byte code page.
TEST(DbcsKeyFilter, WordKeysCountCharacters) {
    if (GetACP() != 932) GTEST_SKIP() << "needs code page 932, got " << GetACP();
    EditorSession session;
    ASSERT_TRUE(session.Start());
    SetFocus(EditorControl);
    const std::string kana = "\x82\xa0\x82\xa0";   // two characters, four bytes
    const std::string text = kana + " " + kana + "\r" + kana;
    SetEditorText(text);
    SetSelection(5, 5);
    PressKey(VK_BACK, {VK_CONTROL});
    EXPECT_EQ(EditorText(), kana + " \r" + kana);
    EXPECT_EQ(GetSelection(), std::make_pair(3L, 3L));
    SetEditorText(text);
    SetSelection(0, 0);
    PressKey(VK_DELETE, {VK_CONTROL});
    EXPECT_EQ(EditorText(), kana + "\r" + kana);
    SetEditorText(text);
    SetSelection(0, 0);
    PressKey(VK_RIGHT, {VK_CONTROL});
    EXPECT_EQ(GetSelection(), std::make_pair(3L, 3L));
    PressKey(VK_RIGHT, {VK_CONTROL, VK_SHIFT});
    EXPECT_EQ(GetSelection(), std::make_pair(3L, 5L));
    TypeText("x");
    EXPECT_EQ(EditorText(), kana + " x\r" + kana);
    session.Stop();
}
