// Macros loaded from tolva.cfg: the Macros menu, hot keys through the real
// message loop, expansion into the control, undo, and the file wildcards.
#include "harness.h"
#include "macro_cfg.h"
#include "base/state.h"
#include "control/control.h"
#include "res/resource.h"
#include <gtest/gtest.h>
#include <commdlg.h>
#include <richedit.h>
#include <algorithm>
#include <tuple>

namespace {

std::string MenuItemText(HMENU menu, UINT position) {
    char text[512] = {};
    GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

void RunMacroCommand(int index) {
    SendMessageA(MainWindow, WM_COMMAND, IDM_MACRO_FIRST + index, 0);
    Pump();
}

const std::string LongText = std::string(60, 'L') + std::string(60, 'M');

}  // namespace

TEST(MacroWine, MacrosMenuShowsEveryMacroWithItsKey) {
    EditorSession session;
    WriteFileBytes(session.Path("tolva.cfg"),
                   MacroCfg({{0x0F, '9', "(%c)"}, {0x0B, 'N', "<%s>"}, {0x1B, VK_F5, LongText},
                             {0x03, VK_F9, "a\r\nb"}}));
    ASSERT_TRUE(session.Start());
    ASSERT_EQ(MacroCount, 4);

    HMENU bar = GetMenu(MainWindow);
    EXPECT_EQ(MenuItemText(bar, 3), "&Align");
    EXPECT_EQ(MenuItemText(bar, 4), "Macros");
    EXPECT_EQ(MenuItemText(bar, 5), "&Explorer");
    HMENU popup = GetSubMenu(bar, 4);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(GetMenuItemCount(popup), 4);
    EXPECT_EQ(MenuItemText(popup, 0), "(%c)\tCtrl+Shift+9");
    EXPECT_EQ(MenuItemText(popup, 1), "<%s>\tCtrl+N");
    EXPECT_EQ(MenuItemText(popup, 2), LongText.substr(0, 100) + "\tCtrl+Alt+F5");
    EXPECT_EQ(MenuItemText(popup, 3), "a\r\nb\tF9");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(GetMenuItemID(popup, i), static_cast<UINT>(0x1000 + i));

    // The table holds the macro records first, then the 24 built-in ones.
    ACCEL table[64] = {};
    int n = CopyAcceleratorTableA(AcceleratorTable, table, 64);
    ASSERT_EQ(n, 4 + 24);
    EXPECT_EQ(table[0].fVirt & 0x1F, 0x0F);
    EXPECT_EQ(table[0].key, '9');
    EXPECT_EQ(table[0].cmd, 0x1000);
    EXPECT_EQ(table[4].cmd, BuiltInAccelerators[0].cmd);
    EXPECT_EQ(table[26].cmd, BuiltInAccelerators[22].cmd);
    EXPECT_EQ(table[27].cmd, IDM_GOTO);
}

TEST(MacroWine, NoMacrosGiveAnEmptyPopupAndTheBuiltInTable) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    HMENU bar = GetMenu(MainWindow);
    EXPECT_EQ(MenuItemText(bar, 4), "Macros");
    ASSERT_NE(GetSubMenu(bar, 4), nullptr);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(bar, 4)), 0);
    EXPECT_EQ(CopyAcceleratorTableA(AcceleratorTable, nullptr, 0), 24);
}

TEST(MacroWine, HotKeysRunMacrosBeforeBuiltInKeys) {
    EditorSession session;
    WriteFileBytes(session.Path("tolva.cfg"),
                   MacroCfg({{0x0F, '9', "(%c)"}, {0x0B, 'N', "<%s>"}, {0x0F, '9', "LATER"}}));
    ASSERT_TRUE(session.Start());
    ASSERT_EQ(MacroCount, 3);

    SetEditorText("ab");
    SetSelection(1, 1);
    PressKey('9', {VK_CONTROL, VK_SHIFT});
    // Of two macros on one key the lower index runs; the caret sits at "%c".
    EXPECT_EQ(EditorText(), "a()b");
    EXPECT_EQ(GetSelection(), std::make_pair(2L, 2L));
    EXPECT_TRUE(EditorModified());

    // Ctrl+N is the macro's now, not New: the text stays and gains the macro.
    SetSelection(0, 4);
    PressKey('N', {VK_CONTROL});
    EXPECT_EQ(EditorText(), "<a()b>");
    EXPECT_EQ(GetSelection(), std::make_pair(6L, 6L));
    EXPECT_TRUE(DialogsSeen().empty());

    // The menu item runs the same macro.
    SetSelection(0, 1);
    RunMacroCommand(1);
    EXPECT_EQ(EditorText(), "<<>a()b>");
}

TEST(MacroWine, MacrosWithoutAKeyRunOnlyFromTheMenu) {
    EditorSession session;
    // No key at all, and modifiers without a key code.
    WriteFileBytes(session.Path("tolva.cfg"), MacroCfg({{0x03, 0, "NONE"}, {0x0B, 0, "CTRL"}}));
    ASSERT_TRUE(session.Start());
    SetEditorText("ab");
    SetSelection(1, 1);
    // Keys without a virtual-key code, as Wine reports X keys it cannot map.
    PressKey(0);
    PressKey(0, {VK_CONTROL});
    PressKey(0, {VK_MENU});
    EXPECT_EQ(EditorText(), "ab");
    RunMacroCommand(1);
    EXPECT_EQ(EditorText(), "aCTRLb");
}

TEST(MacroWine, MacroOnCtrlSRunsInsteadOfSaveAndF2StillSaves) {
    EditorSession session;
    WriteFileBytes(session.Path("tolva.cfg"), MacroCfg({{0x0B, 'S', "[S]"}}));
    std::string doc = session.Path("doc.txt");
    WriteFileBytes(doc, "one");
    ASSERT_TRUE(session.Start("\"" + doc + "\""));
    ASSERT_EQ(EditorText(), "one");
    SetSelection(3, 3);
    PressKey('S', {VK_CONTROL});
    EXPECT_EQ(EditorText(), "one[S]");
    EXPECT_EQ(ReadFileBytes(doc), "one");
    PressKey(VK_F2);
    EXPECT_EQ(ReadFileBytes(doc), "one[S]");
}

TEST(MacroWine, UndoRemovesTheWholeInsertionAndBringsBackTheSelection) {
    EditorSession session;
    WriteFileBytes(session.Path("tolva.cfg"), MacroCfg({{0x0F, 'Q', "<%s|%s>\r\nx%c"}}));
    ASSERT_TRUE(session.Start());
    SetEditorText("123abc456");
    SetSelection(3, 6);
    PressKey('Q', {VK_CONTROL, VK_SHIFT});
    EXPECT_EQ(EditorText(), "123<abc|abc>\rx456");
    EXPECT_EQ(GetSelection(), std::make_pair(14L, 14L));
    SendMessageA(MainWindow, WM_COMMAND, IDM_UNDO, 0);
    Pump();
    EXPECT_EQ(EditorText(), "123abc456");
    EXPECT_EQ(CanUndoEdit(), 0);
}

TEST(MacroWine, DocumentNamesDatesAndTimes) {
    EditorSession session;
    WriteFileBytes(session.Path("tolva.cfg"),
                   MacroCfg({{0x03, VK_F9, "%f|%F"}, {0x03, VK_F8, "%d|%D|%t|%T"}, {0x03, VK_F7, ""}}));
    ASSERT_TRUE(session.Start());
    // Untitled: the names insert nothing.
    RunMacroCommand(0);
    EXPECT_EQ(EditorText(), "|");

    // The date and time texts are the platform's own for this locale.
    char d[100], D[100], t[100], T[100];
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, d, sizeof d);
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, nullptr, nullptr, D, sizeof D);
    GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, nullptr, t, sizeof t);
    SetEditorText("");
    RunMacroCommand(1);
    GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, T, sizeof T);
    std::string got = EditorText();
    std::string prefix = std::string(d) + "|" + D + "|";
    EXPECT_EQ(got.substr(0, prefix.size()), prefix);
    EXPECT_NE(got.find(std::string("|") + T), std::string::npos) << got;
    EXPECT_EQ(std::count(got.begin(), got.end(), '|'), 3) << got;

    // An empty macro deletes the selection.
    SetEditorText("xyz");
    SetSelection(1, 2);
    RunMacroCommand(2);
    EXPECT_EQ(EditorText(), "xz");
}

TEST(MacroWine, NamesOfTheDocument) {
    EditorSession session;
    WriteFileBytes(session.Path("tolva.cfg"), MacroCfg({{0x03, VK_F9, "%f|%F"}}));
    std::string doc = session.Path("named doc.txt");
    WriteFileBytes(doc, "");
    ASSERT_TRUE(session.Start("\"" + doc + "\""));
    RunMacroCommand(0);
    EXPECT_EQ(EditorText(), "named doc.txt|" + doc);
}

TEST(MacroWine, PickedFileCancelReopensTheDialogThenTheNameIsInserted) {
    EditorSession session;
    WriteFileBytes(session.Path("tolva.cfg"), MacroCfg({{0x03, VK_F9, "[%n]%c[%N]"}}));
    std::string picked = session.Path("picked.txt");
    WriteFileBytes(picked, "p");
    ASSERT_TRUE(session.Start());

    auto choose = [picked](HWND d) {
        if (!GetDlgItem(d, IDOK)) return false;
        // The file dialogs are wide: their messages carry UTF-16.
        wchar_t name[MAX_PATH] = {};
        MultiByteToWideChar(CP_ACP, 0, picked.c_str(), -1, name, MAX_PATH);
        SendMessageW(d, CDM_SETCONTROLTEXT, 0x480 /* edt1 */, reinterpret_cast<LPARAM>(name));
        ClickButton(d, IDOK);
        return true;
    };
    AnswerNext(IDCANCEL);
    Respond(choose);
    Respond(choose);
    RunMacroCommand(0);
    Pump(200);
    EXPECT_EQ(PendingResponses(), 0u);
    EXPECT_EQ(UnansweredDialogs(), 0);
    EXPECT_EQ(DialogsSeen().size(), 3u);
    EXPECT_EQ(EditorText(), "[picked.txt][" + picked + "]");
    EXPECT_EQ(GetSelection(), std::make_pair(12L, 12L));
    // The shared record gets its own buffers back; the flags stay.
    EXPECT_EQ(OpenFileParams.lpstrFile, CurrentFilePath);
    EXPECT_EQ(OpenFileParams.lpstrFileTitle, nullptr);
    EXPECT_EQ(OpenFileParams.Flags, 0x81864u);
    EXPECT_STREQ(CurrentFilePath, "");
}

// A loaded document may hold a NUL byte: "%s" takes the selection whole, the
// text of the macro behind it is inserted too, and one Undo gives it all back.
TEST(MacroWine, SelectionWithANulByteIsInsertedWhole) {
    using namespace std::string_literals;
    EditorSession session;
    WriteFileBytes(session.Path("tolva.cfg"),
                   MacroCfg({{0x03, VK_F9, "<%s|%s>%c."}, {0x03, VK_F8, "[%s]"}}));
    const std::string doc = session.Path("zero.txt");
    WriteFileBytes(doc, "xab\0cdy\r\nnext"s);
    ASSERT_TRUE(session.Start("\"" + doc + "\""));
    ASSERT_EQ(EditorText(), "xab\0cdy\rnext"s);
    SetSelection(1, 6);
    RunMacroCommand(0);
    EXPECT_EQ(EditorText(), "x<ab\0cd|ab\0cd>.y\rnext"s);
    EXPECT_EQ(GetSelection(), std::make_pair(14L, 14L));
    EXPECT_TRUE(EditorModified());
    SendMessageA(MainWindow, WM_COMMAND, IDM_UNDO, 0);
    Pump();
    EXPECT_EQ(EditorText(), "xab\0cdy\rnext"s);

    // A selection that ends in the NUL byte, one that starts with it, and one
    // over the line break behind it.
    for (auto [from, to, expected] : {std::make_tuple(1L, 4L, "x[ab\0]cdy\rnext"s),
                                      std::make_tuple(3L, 5L, "xab[\0c]dy\rnext"s),
                                      std::make_tuple(2L, 9L, "xa[b\0cdy\rn]ext"s)}) {
        SCOPED_TRACE(from);
        SetSelection(from, to);
        RunMacroCommand(1);
        EXPECT_EQ(EditorText(), expected);
        // Without a "%c" the caret ends behind the insertion.
        EXPECT_EQ(GetSelection(), std::make_pair(to + 2, to + 2));
        SendMessageA(MainWindow, WM_COMMAND, IDM_UNDO, 0);
        Pump();
        EXPECT_EQ(EditorText(), "xab\0cdy\rnext"s);
    }
}

// Run with a double-byte code page (LC_ALL=ja_JP.UTF-8 under Wine, as test.sh
// does for the Dbcs suites): a character of the control is one or two bytes.
TEST(DbcsMacro, SelectionAndCaretCountCharactersNotBytes) {
    if (GetACP() != 932) GTEST_SKIP() << "needs code page 932, got " << GetACP();
    const std::string nichi = "\x93\xfa", hon = "\x96\x7b";   // two double-byte characters
    EditorSession session;
    WriteFileBytes(session.Path("tolva.cfg"),
                   MacroCfg({{0x03, VK_F9, "<%s>"}, {0x03, VK_F8, nichi + "%s%c" + hon}}));
    ASSERT_TRUE(session.Start());
    SetEditorText("a" + nichi + hon + "b");
    SetSelection(1, 3);
    RunMacroCommand(0);
    EXPECT_EQ(EditorText(), "a<" + nichi + hon + ">b");

    // The caret goes behind the inserted selection, before the last character.
    SetEditorText("x" + hon + nichi + "y");
    SetSelection(1, 3);
    RunMacroCommand(1);
    EXPECT_EQ(EditorText(), "x" + nichi + hon + nichi + hon + "y");
    EXPECT_EQ(GetSelection(), std::make_pair(4L, 4L));
}
