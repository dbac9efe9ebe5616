// The Align commands in the real editor: Ctrl+L, Ctrl+E and Ctrl+R through the
// program's message loop on real text, the caret's line when nothing is
// selected, the caret after the command, and one Undo step.
#include "harness.h"
#include "base/state.h"
#include "res/resource.h"
#include "editing/align.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>

namespace {

const std::string Fox = "The quick brown fox jumps over the lazy dog and keeps running far away.";

class AlignCommands : public testing::Test {
protected:
    EditorSession session;
    void SetUp() override {
        ASSERT_TRUE(session.Start());
        AlignWidth = 20;
    }
    void TearDown() override { session.Stop(); }
};

struct AlignKeyCase { char key; std::string selected; std::string aligned; };

}  // namespace

TEST_F(AlignCommands, KeysReflowTheSelection) {
    const AlignKeyCase cases[] = {
        {'L', Fox, "The quick brown\rfox jumps over the\rlazy dog and keeps\rrunning far away."},
        {'R', Fox, "The quick brown fox\rjumps over the lazy\r      dog and keeps\r  running far away."},
        {'E', Fox, "The quick brown fox\rjumps over the lazy\r   dog and keeps\r running far away."},
        {'R', "one two\r", std::string(12, ' ') + "one two\r"},
        {'L', "one two\r", "one two "},
        {'L', "First line of text.\rsecond line that is longer than the first\rshort end.\r"
              "Another paragraph starts here and goes on.",
         "First line of text.\r\rsecond line that\ris longer than the\rfirst short end.\r\r"
         "Another paragraph\rstarts here and\rgoes on."},
    };
    const std::string head = "Head line\r", tail = "tail line";
    for (const AlignKeyCase& c : cases) {
        SCOPED_TRACE(std::string(1, c.key) + " " + c.selected);
        const std::string before = head + c.selected + tail;
        SetEditorText(before);
        SetSelection(static_cast<long>(head.size()), static_cast<long>(head.size() + c.selected.size()));
        PressKey(c.key, {VK_CONTROL});
        EXPECT_EQ(EditorText(), head + c.aligned + tail);
        const long caret = static_cast<long>(head.size() + c.aligned.size());
        EXPECT_EQ(GetSelection(), std::make_pair(caret, caret));
        EXPECT_TRUE(UiActive());
        SendMessageA(MainWindow, WM_COMMAND, IDM_UNDO, 0);
        Pump();
        EXPECT_EQ(EditorText(), before);
    }
}

TEST_F(AlignCommands, NoSelectionTakesTheCaretLineOnly) {
    const std::string first = "first line stays as it is, however long it may be";
    const std::string third = "third line stays too, with    its    blanks";
    SetEditorText(first + "\r" + Fox + "\r" + third);
    const long caret = static_cast<long>(first.size() + 1 + 10);
    SetSelection(caret, caret);
    PressKey('L', {VK_CONTROL});
    const std::string aligned = "The quick brown\rfox jumps over the\rlazy dog and keeps\rrunning far away.";
    EXPECT_EQ(EditorText(), first + "\r" + aligned + "\r" + third);
    const long end = static_cast<long>(first.size() + 1 + aligned.size());
    EXPECT_EQ(GetSelection(), std::make_pair(end, end));
}

TEST_F(AlignCommands, WithWordWrapOnlyTheDisplayedLineIsTaken) {
    ASSERT_TRUE(OptionFlags & OPT_WORDWRAP);
    std::string paragraph;
    for (int i = 0; i < 60; ++i) paragraph += "word" + std::to_string(i) + "  and ";
    SetEditorText(paragraph);
    RECT client{};
    GetClientRect(EditorControl, &client);
    ASSERT_GT(client.right, 0);
    const LRESULT lines = SendMessageA(EditorControl, EM_GETLINECOUNT, 0, 0);
    ASSERT_GE(lines, 3) << "the paragraph should wrap";
    // The caret on the second displayed line.
    const long lineStart = static_cast<long>(SendMessageA(EditorControl, EM_LINEINDEX, 1, 0));
    const long lineLength = static_cast<long>(SendMessageA(EditorControl, EM_LINELENGTH, lineStart, 0));
    ASSERT_GT(lineLength, 0);
    SetSelection(lineStart + 2, lineStart + 2);
    PressKey('R', {VK_CONTROL});
    const std::string text = EditorText();
    // What precedes the displayed line is untouched; the rest of the paragraph
    // follows the re-flowed line unchanged.
    EXPECT_EQ(text.substr(0, lineStart), paragraph.substr(0, lineStart));
    const std::string rest = paragraph.substr(lineStart + lineLength);
    ASSERT_GE(text.size(), rest.size());
    EXPECT_EQ(text.substr(text.size() - rest.size()), rest);
    const std::string middle = text.substr(lineStart, text.size() - rest.size() - lineStart);
    const std::string line = paragraph.substr(lineStart, lineLength);
    EXPECT_EQ(middle, AlignText(line, 20, AlignKind::Right).value_or("?"));
    EXPECT_NE(middle, line);
}

TEST_F(AlignCommands, AfterEndTheRowTheCaretIsShownOnIsTaken) {
    // End puts the caret at the end of the first row, the same position as the
    // start of the second: the first row is the one re-flowed. A caret moved to
    // the start of the second row takes the second.
    ASSERT_TRUE(OptionFlags & OPT_WORDWRAP);
    std::string paragraph;
    for (int i = 0; i < 100; ++i) paragraph += "word" + std::to_string(i) + " ";
    for (bool afterEnd : {true, false}) {
        SCOPED_TRACE(afterEnd ? "End" : "start of the second row");
        SetEditorText(paragraph);
        const long row2 = static_cast<long>(SendMessageA(EditorControl, EM_LINEINDEX, 1, 0));
        const long row3 = static_cast<long>(SendMessageA(EditorControl, EM_LINEINDEX, 2, 0));
        ASSERT_GT(row2, 30);
        ASSERT_GT(row3, row2);
        if (afterEnd) {
            SetSelection(0, 0);
            PressKey(VK_END);
        } else {
            SetSelection(row2 + 1, row2 + 1);
            PressKey(VK_LEFT);
        }
        ASSERT_EQ(GetSelection(), std::make_pair(row2, row2));
        PressKey('L', {VK_CONTROL});
        const size_t from = afterEnd ? 0 : static_cast<size_t>(row2);
        const size_t to = static_cast<size_t>(afterEnd ? row2 : row3);
        const std::string aligned = AlignText(paragraph.substr(from, to - from), 20, AlignKind::Left).value_or("?");
        EXPECT_EQ(EditorText(), paragraph.substr(0, from) + aligned + paragraph.substr(to));
        const long caret = static_cast<long>(from + aligned.size());
        EXPECT_EQ(GetSelection(), std::make_pair(caret, caret));
    }
}

TEST_F(AlignCommands, CtrlJChangesNothing) {
    SetEditorText(Fox);
    SetSelection(0, static_cast<long>(Fox.size()));
    PressKey('J', {VK_CONTROL});
    EXPECT_EQ(EditorText(), Fox);
    EXPECT_FALSE(EditorModified());
}

TEST_F(AlignCommands, WidthFromTheSettingIsUsed) {
    AlignWidth = 10;
    SetEditorText("aaa bbb ccc ddd");
    SetSelection(0, 15);
    PressKey('L', {VK_CONTROL});
    EXPECT_EQ(EditorText(), "aaa bbb\rccc ddd");
}

// Widths far outside the dialog's range: the command ends and keeps the text's
// characters; a width that would need gigabytes of margin is refused with a
// message and the text stays as it was.
TEST_F(AlignCommands, ExtremeWidths) {
    const std::string text = "alpha beta\rgamma.\r\rdelta  epsilon";
    for (int32_t width : {0, -5, 1}) {
        SCOPED_TRACE(width);
        AlignWidth = width;
        SetEditorText(text);
        SetSelection(0, static_cast<long>(text.size()));
        PressKey('R', {VK_CONTROL});
        EXPECT_EQ(EditorText(), AlignText(text, width, AlignKind::Right).value_or("?"));
    }
    AlignWidth = INT32_MAX;
    SetEditorText(text);
    SetSelection(0, static_cast<long>(text.size()));
    ClearDialogs();
    AnswerNext(IDOK);
    PressKey('R', {VK_CONTROL});
    Pump(300);
    EXPECT_EQ(EditorText(), text);
    EXPECT_FALSE(EditorModified());
    ASSERT_EQ(DialogsSeen().size(), 1u);
    EXPECT_EQ(DialogsSeen()[0].caption, "Tolvane Edit");
    EXPECT_EQ(DialogsSeen()[0].text, "The aligned text would be too long. Choose a smaller width.");
    EXPECT_EQ(DialogsSeen()[0].icon, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(PendingResponses(), 0u);
}

TEST_F(AlignCommands, ManyLinesGoThroughAFreshControlWithTheSameResult) {
    // Over a thousand line breaks the new text replaces the whole text in a
    // fresh control; the text around the selection and the caret are as always.
    std::string lines;
    for (int i = 0; i < 1200; ++i) lines += "word" + std::to_string(i) + " and more words here\r";
    const std::string before = "head\r", after = "tail";
    SetEditorText(before + lines + after);
    SetSelection(static_cast<long>(before.size()), static_cast<long>(before.size() + lines.size()));
    HWND old = EditorControl;
    PressKey('L', {VK_CONTROL});
    std::optional<std::string> expected = AlignText(lines, 20, AlignKind::Left);
    ASSERT_TRUE(expected.has_value());
    EXPECT_NE(EditorControl, old);
    EXPECT_EQ(EditorText(), before + *expected + after);
    long caret = static_cast<long>(before.size() + expected->size());
    EXPECT_EQ(GetSelection(), std::make_pair(caret, caret));
    EXPECT_TRUE(EditorModified());
    EXPECT_EQ(GetFocus(), EditorControl);
    // The position item follows the caret into the new control.
    const std::string upToCaret = before + *expected;
    const size_t lineStart = upToCaret.rfind('\r') + 1;
    char position[64] = {};
    GetMenuStringA(GetMenu(MainWindow), IDM_POSITION, position, sizeof position, MF_BYCOMMAND);
    EXPECT_EQ(std::string(position), std::to_string(upToCaret.size() - lineStart + 1) + "," +
                                         std::to_string(std::count(upToCaret.begin(), upToCaret.end(), '\r') + 1));

    // One long line that the re-flow breaks into over a thousand lines takes
    // the same way: inserting that many line breaks costs as much as deleting.
    std::string paragraph;
    for (int i = 0; i < 3000; ++i) paragraph += "word" + std::to_string(i % 10) + " abc ";
    SetEditorText(paragraph);
    SetSelection(0, -1);
    old = EditorControl;
    PressKey('R', {VK_CONTROL});
    std::optional<std::string> right = AlignText(paragraph, 20, AlignKind::Right);
    ASSERT_TRUE(right.has_value());
    EXPECT_NE(EditorControl, old);
    EXPECT_EQ(EditorText(), *right);
}

// A loaded document may hold a NUL byte: the re-flow keeps it and everything
// behind it, and one Undo gives the text back.
TEST(AlignFile, ANulByteInTheSelectionKeepsTheTextBehindIt) {
    using namespace std::string_literals;
    EditorSession session;
    const std::string path = session.Path("zero.txt");
    const std::string line = "one\0two three four five six seven eight"s;
    WriteFileBytes(path, line + "\r\nnext");
    ASSERT_TRUE(session.Start(path));
    AlignWidth = 20;
    ASSERT_EQ(EditorText(), line + "\rnext");
    SetSelection(5, 5);
    PressKey('R', {VK_CONTROL});
    const std::string aligned = AlignText(line, 20, AlignKind::Right).value_or("?");
    ASSERT_NE(aligned.find("eight"), std::string::npos);
    EXPECT_EQ(EditorText(), aligned + "\rnext");
    const long caret = static_cast<long>(aligned.size());
    EXPECT_EQ(GetSelection(), std::make_pair(caret, caret));
    SendMessageA(MainWindow, WM_COMMAND, IDM_UNDO, 0);
    Pump();
    EXPECT_EQ(EditorText(), line + "\rnext");
    session.Stop();
}
