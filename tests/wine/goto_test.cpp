// Go To: Ctrl+G and the Search menu's item, the dialog's number box, the
// caret's move to the start of a line as the position item counts lines, and
// the message for every number that names no line.
#include "harness.h"
#include "started_editor.h"
#include "macro_cfg.h"
#include "base/state.h"
#include "control/control.h"
#include "editing/editing.h"
#include "res/resource.h"
#include <gtest/gtest.h>
#include <richedit.h>
#include <string>
#include <vector>

namespace {

std::string PositionText() {
    char text[64] = {};
    GetMenuStringA(GetMenu(MainWindow), IDM_POSITION, text, sizeof text, MF_BYCOMMAND);
    return text;
}

long Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
    return static_cast<long>(SendMessageA(EditorControl, msg, wp, lp));
}
long CaretLine() { return Send(EM_LINEFROMCHAR, static_cast<WPARAM>(-1)) + 1; }
long LineStart(long line) { return Send(EM_LINEINDEX, static_cast<WPARAM>(line - 1)); }
long LineCount() { return Send(EM_GETLINECOUNT); }

bool IsGoTo(HWND d) { return GetDlgItem(d, IDC_GOTOLINE) != nullptr; }

// What one opening of the dialog saw and did.
struct GoToRun {
    bool opened = false;
    std::string offered;          // the number box's text when the dialog opened
    bool focusInBox = false;
    bool offeredSelected = false; // all of it selected, so typing replaces it
    std::vector<std::string> told;   // the messages of the wrong tries
    std::vector<DialogSeen> boxes;
};

// Opens Go To (by Ctrl+G, or the menu's command) and types each of `tries`
// in turn, pressing OK after each. Every try but the last names no line and
// is answered OK on its message; so is the last when `cancelAtEnd`, and the
// dialog is then cancelled.
GoToRun RunGoTo(const std::vector<std::string>& tries, bool byKey = true, bool cancelAtEnd = false) {
    GoToRun run;
    ClearDialogs();
    for (size_t i = 0; i < tries.size(); ++i) {
        std::string typed = tries[i];
        bool first = i == 0;
        Respond([&run, typed, first](HWND d) {
            if (!IsGoTo(d)) return false;
            if (first) {
                run.opened = true;
                run.offered = DialogItemText(d, IDC_GOTOLINE);
                HWND box = GetDlgItem(d, IDC_GOTOLINE);
                run.focusInBox = GetFocus() == box;
                DWORD s = 0, e = 0;
                SendMessageA(box, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
                run.offeredSelected = s == 0 && e == run.offered.size();
            }
            SetDialogItemText(d, IDC_GOTOLINE, typed);
            ClickButton(d, IDOK);
            return true;
        });
        if (i + 1 == tries.size() && !cancelAtEnd) break;
        Respond([&run](HWND d) {
            if (IsGoTo(d) || !GetDlgItem(d, 0xFFFF)) return false;
            run.told.push_back(DialogItemText(d, 0xFFFF));
            ClickButton(d, IDOK);
            return true;
        });
    }
    if (cancelAtEnd) {
        Respond([](HWND d) {
            if (!IsGoTo(d)) return false;
            ClickButton(d, IDCANCEL);
            return true;
        });
    }
    if (byKey) PressKey('G', {VK_CONTROL});
    else PostMessageA(MainWindow, WM_COMMAND, IDM_GOTO, 0);
    // The dialog's own loop runs inside the pumps until it ends.
    for (int i = 0; i < 250 && PendingResponses(); ++i) Pump(20);
    EXPECT_EQ(PendingResponses(), 0u);
    run.boxes = DialogsSeen();
    return run;
}

class GoTo : public StartedEditor {};

const std::string FewLines = "one\rtwo\r  three\rfour";

}  // namespace

TEST_F(GoTo, CtrlGAndTheMenuItemPutTheCaretAtTheStartOfTheLine) {
    HMENU search = GetSubMenu(GetMenu(MainWindow), 2);
    int items = GetMenuItemCount(search);
    ASSERT_GT(items, 0);
    EXPECT_EQ(GetMenuItemID(search, items - 1), static_cast<UINT>(IDM_GOTO));

    SetEditorText(FewLines);
    SetSelection(10, 10);   // inside "  three"
    ASSERT_EQ(PositionText(), "3,3");
    GoToRun run = RunGoTo({"2"});
    ASSERT_TRUE(run.opened);
    EXPECT_EQ(run.offered, "3");   // the line the position item shows
    EXPECT_TRUE(run.focusInBox);
    EXPECT_TRUE(run.offeredSelected);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].caption, "Tolvane Edit");
    EXPECT_TRUE(run.told.empty());
    EXPECT_EQ(GetSelection(), std::make_pair(4L, 4L));
    EXPECT_EQ(CaretLine(), 2);
    EXPECT_EQ(PositionText(), "1,2");

    // The last line, and the first, through the menu's command.
    run = RunGoTo({"4"}, false);
    EXPECT_TRUE(run.opened);
    EXPECT_EQ(run.offered, "2");
    EXPECT_EQ(GetSelection(), std::make_pair(16L, 16L));
    EXPECT_EQ(PositionText(), "1,4");
    run = RunGoTo({"1"}, false);
    EXPECT_EQ(GetSelection(), std::make_pair(0L, 0L));
    EXPECT_EQ(PositionText(), "1,1");

    // A selection over lines offers the line where it starts, as the item shows.
    SetSelection(9, 18);
    ASSERT_EQ(PositionText(), "2,3");
    run = RunGoTo({"3"});
    EXPECT_EQ(run.offered, "3");
    EXPECT_EQ(GetSelection(), std::make_pair(8L, 8L));

    // The keyboard and the text took nothing of it.
    EXPECT_EQ(EditorText(), FewLines);
    EXPECT_FALSE(EditorModified());
    EXPECT_EQ(UnansweredDialogs(), 0);
}

TEST_F(GoTo, TheMoveIsAPlainSelectionChange) {
    SetEditorText(FewLines);
    SetSelection(20, 20);
    TypeText("!");
    ASSERT_EQ(EditorText(), FewLines + "!");
    ASSERT_TRUE(CanUndoEdit());
    RunGoTo({"3"});
    ASSERT_EQ(GetSelection(), std::make_pair(8L, 8L));
    // Smart Home takes the caret from the line's start to its first letter.
    PressKey(VK_HOME);
    EXPECT_EQ(GetSelection(), std::make_pair(10L, 10L));
    EXPECT_EQ(PositionText(), "3,3");
    // The history holds the typed mark as its one step, and nothing else.
    PressKey('Z', {VK_CONTROL});
    EXPECT_EQ(EditorText(), FewLines);
    EXPECT_FALSE(CanUndoEdit());
    PressKey('Y', {VK_CONTROL});
    EXPECT_EQ(EditorText(), FewLines + "!");
}

TEST_F(GoTo, EveryWrongNumberIsToldAndNothingMoves) {
    SetEditorText(FewLines);
    SetSelection(5, 7);
    const std::string lines = "\nThe document has 4 lines: type a number from 1 to 4.";
    struct Case { std::string typed, told; };
    const std::vector<Case> cases = {
        {"0", "There is no line 0: line numbers start at 1." + lines},
        {"-2", "Line numbers start at 1." + lines},
        {"5", "There is no line 5." + lines},
        {"99999999999", "There is no line 99999999999." + lines},
        {"two", "\"two\" is not a line number." + lines},
        {"", "Type the number of a line." + lines},
        {"3x", "\"3x\" is not a line number." + lines},
    };
    std::vector<std::string> tries;
    for (const Case& c : cases) tries.push_back(c.typed);
    // Every try keeps the dialog open for the next, and Cancel then moves nothing.
    GoToRun run = RunGoTo(tries, true, true);
    ASSERT_TRUE(run.opened);
    ASSERT_EQ(run.told.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(run.told[i], cases[i].told) << cases[i].typed;
    ASSERT_EQ(run.boxes.size(), cases.size() + 1);
    for (size_t i = 1; i < run.boxes.size(); ++i) {
        EXPECT_EQ(run.boxes[i].caption, "Tolvane Edit");
        EXPECT_EQ(run.boxes[i].icon, static_cast<UINT>(MB_ICONWARNING));
    }
    EXPECT_EQ(GetSelection(), std::make_pair(5L, 7L));
    EXPECT_EQ(PositionText(), "2,2");
    EXPECT_EQ(EditorText(), FewLines);
    EXPECT_FALSE(EditorModified());

    // After a wrong try, a right one in the same dialog goes there.
    run = RunGoTo({"9", "4"});
    EXPECT_EQ(run.told.size(), 1u);
    EXPECT_EQ(GetSelection(), std::make_pair(16L, 16L));
    EXPECT_EQ(UnansweredDialogs(), 0);
}

TEST_F(GoTo, WrappedLinesAreCountedAsShown) {
    ASSERT_TRUE(OptionFlags & OPT_WORDWRAP);
    std::string paragraph;
    for (int i = 0; i < 120; ++i) paragraph += "word" + std::to_string(i) + " ";
    const std::string text = "head\r" + paragraph + "\rtail";
    SetEditorText(text);
    long shown = LineCount();
    ASSERT_GE(shown, 4) << "the paragraph should wrap";
    // Every line the position item can show takes the caret back there.
    for (long line = 1; line <= shown; ++line) {
        RunGoTo({std::to_string(line)});
        long start = LineStart(line);
        EXPECT_EQ(GetSelection(), std::make_pair(start, start)) << line;
        EXPECT_EQ(CaretLine(), line);
        EXPECT_EQ(PositionText(), "1," + std::to_string(line));
    }
    // The third line starts inside the paragraph, not at a line break.
    RunGoTo({"3"});
    long third = GetSelection().first;
    EXPECT_GT(third, 5);
    EXPECT_LT(third, 5 + static_cast<long>(paragraph.size()));
    GoToRun run = RunGoTo({std::to_string(shown + 1)}, true, true);
    ASSERT_EQ(run.told.size(), 1u);
    EXPECT_NE(run.told[0].find("has " + std::to_string(shown) + " lines"), std::string::npos) << run.told[0];

    // Without wrapping the paragraph is one line.
    SendMessageA(MainWindow, WM_COMMAND, IDM_WORDWRAP, 0);
    ASSERT_FALSE(OptionFlags & OPT_WORDWRAP);
    ASSERT_EQ(LineCount(), 3);
    run = RunGoTo({"3"});
    EXPECT_EQ(GetSelection(), std::make_pair(static_cast<long>(6 + paragraph.size()),
                                             static_cast<long>(6 + paragraph.size())));
    EXPECT_EQ(PositionText(), "1,3");
    run = RunGoTo({"4"}, true, true);
    ASSERT_EQ(run.told.size(), 1u);
    EXPECT_EQ(run.told[0], "There is no line 4.\nThe document has 3 lines: type a number from 1 to 3.");
    EXPECT_EQ(PositionText(), "1,3");
    EXPECT_EQ(EditorText(), text);
}

// The last line is found from the end of the text: it must be the line the
// control numbers last, after a closing line break and inside a wrapped paragraph.
TEST_F(GoTo, TheLastLineIsTheOneTheControlNumbersLast) {
    ASSERT_TRUE(OptionFlags & OPT_WORDWRAP);
    std::string paragraph;
    for (int i = 0; i < 120; ++i) paragraph += "word" + std::to_string(i) + " ";
    const std::string texts[] = {"one\rtwo\r", "\r", "head\r" + paragraph, "head\r" + paragraph + "\r", "single"};
    for (bool wrap : {true, false}) {
        if (((OptionFlags & OPT_WORDWRAP) != 0) != wrap) SendMessageA(MainWindow, WM_COMMAND, IDM_WORDWRAP, 0);
        for (const std::string& text : texts) {
            SetEditorText(text);
            const long last = LineCount();
            // The last lines are reached from the end of the text, the others
            // from the top; from anywhere, also from where the caret already is.
            for (long line = last; line >= 1 && line >= last - 2; --line) {
                const long start = LineStart(line);
                ASSERT_GE(start, 0);
                for (long from : {0L, start, static_cast<long>(text.size())}) {
                    SetSelection(from, from);
                    RunGoTo({std::to_string(line)});
                    const std::string where = std::to_string(text.size()) + " line " + std::to_string(line) +
                                              " from " + std::to_string(from) + " wrap " + std::to_string(wrap);
                    EXPECT_EQ(GetSelection(), std::make_pair(start, start)) << where;
                    EXPECT_EQ(CaretLine(), line) << where;
                    EXPECT_EQ(PositionText(), "1," + std::to_string(line)) << where;
                }
            }
            EXPECT_EQ(EditorText(), text);
        }
    }
    // With Shift held down the control's own keys would select: the last
    // line is then found from the top, and nothing is selected.
    SetEditorText("one\rtwo\rthree");
    SetSelection(0, 0);
    BYTE keys[256] = {};
    ASSERT_TRUE(GetKeyboardState(keys));
    const BYTE shift = keys[VK_SHIFT];
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    CaretToLine(3, LineCount());
    keys[VK_SHIFT] = shift;
    SetKeyboardState(keys);
    EXPECT_EQ(GetSelection(), std::make_pair(8L, 8L));
    EXPECT_EQ(PositionText(), "1,3");
    // A wrapped closing paragraph's last line starts inside it.
    SendMessageA(MainWindow, WM_COMMAND, IDM_WORDWRAP, 0);
    ASSERT_TRUE(OptionFlags & OPT_WORDWRAP);
    SetEditorText("head\r" + paragraph);
    ASSERT_GE(LineCount(), 3);
    RunGoTo({std::to_string(LineCount())});
    EXPECT_GT(GetSelection().first, 5);
}

TEST_F(GoTo, ALargeDocumentGoesToTheLineAndShowsIt) {
    constexpr long Lines = 100000;
    std::string text;
    std::vector<long> starts;
    for (long i = 1; i <= Lines; ++i) {
        starts.push_back(static_cast<long>(text.size()));
        text += "line " + std::to_string(i);
        if (i < Lines) text += '\r';
    }
    SetEditorText(text);
    ASSERT_EQ(LineCount(), Lines);
    for (long line : {Lines, 54321L, 2L, Lines - 1}) {
        GoToRun run = RunGoTo({std::to_string(line)});
        ASSERT_TRUE(run.opened);
        EXPECT_TRUE(run.told.empty());
        long at = starts[static_cast<size_t>(line - 1)];
        EXPECT_EQ(GetSelection(), std::make_pair(at, at)) << line;
        EXPECT_EQ(CaretLine(), line);
        EXPECT_EQ(PositionText(), "1," + std::to_string(line));
        // Scrolled into view: the caret's line lies in the client area.
        RECT client{};
        GetClientRect(EditorControl, &client);
        POINTL point{};
        SendMessageA(EditorControl, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point), at);
        EXPECT_GE(point.y, client.top) << line;
        EXPECT_LT(point.y, client.bottom) << line;
    }
    GoToRun run = RunGoTo({"100001"}, true, true);
    ASSERT_EQ(run.told.size(), 1u);
    EXPECT_EQ(run.told[0],
              "There is no line 100001.\nThe document has 100000 lines: type a number from 1 to 100000.");
    long kept = starts[static_cast<size_t>(Lines - 2)];
    EXPECT_EQ(GetSelection(), std::make_pair(kept, kept));
    EXPECT_EQ(PositionText(), "1," + std::to_string(Lines - 1));
}

TEST(GoToMacro, AMacroOnCtrlGComesFirst) {
    EditorSession session;
    WriteFileBytes(session.Path("tolva.cfg"), MacroCfg({{0x0B, 'G', "[G]"}}));
    ASSERT_TRUE(session.Start());
    SetFocus(EditorControl);
    SetEditorText("ab");
    SetSelection(1, 1);
    ClearDialogs();
    PressKey('G', {VK_CONTROL});
    Pump(100);
    EXPECT_EQ(EditorText(), "a[G]b");
    EXPECT_TRUE(DialogsSeen().empty());
    // The menu's item still opens Go To.
    GoToRun run = RunGoTo({"1"}, false);
    EXPECT_TRUE(run.opened);
    EXPECT_EQ(GetSelection(), std::make_pair(0L, 0L));
    EXPECT_EQ(EditorText(), "a[G]b");
}
