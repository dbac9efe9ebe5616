// The position item at the right end of the menu bar and the statistics report.
#include "harness.h"
#include "started_editor.h"
#include "base/state.h"
#include "document/document.h"
#include "res/resource.h"
#include "settings/settings_codec.h"
#include <gtest/gtest.h>
#include <richedit.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string PositionText() {
    char text[64] = {};
    GetMenuStringA(GetMenu(MainWindow), IDM_POSITION, text, sizeof text, MF_BYCOMMAND);
    return text;
}

UINT PositionType() {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE;
    GetMenuItemInfoA(GetMenu(MainWindow), IDM_POSITION, FALSE, &info);
    return info.fType | info.fState;
}

// The pixels the screen shows in a rectangle of the main window (window coordinates).
std::vector<COLORREF> WindowPixels(int x, int y, int w, int h) {
    std::vector<COLORREF> pixels;
    if (w <= 0 || h <= 0) return pixels;
    HDC screen = GetWindowDC(MainWindow);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, x, y, SRCCOPY);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) pixels.push_back(GetPixel(memory, col, row));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(MainWindow, screen);
    return pixels;
}

// The client area in window coordinates.
RECT ClientInWindow() {
    RECT window{}, client{};
    GetWindowRect(MainWindow, &window);
    GetClientRect(MainWindow, &client);
    MapWindowPoints(MainWindow, nullptr, reinterpret_cast<POINT*>(&client), 2);
    OffsetRect(&client, -window.left, -window.top);
    return client;
}

// The pixels of the menu bar as the screen shows them: the band between the
// caption and the client area (the bar's own rectangle is unknown while its
// layout is pending).
std::vector<COLORREF> MenuBarPixels() {
    Pump(50);
    RECT client = ClientInWindow();
    RECT window{};
    GetWindowRect(MainWindow, &window);
    int border = (window.bottom - window.top) - client.bottom;
    int y = border + GetSystemMetrics(SM_CYCAPTION);
    return WindowPixels(client.left, y, client.right - client.left, client.top - y);
}

// The top rows of the text, in the right half of the client area, below the
// position item and away from the text and the caret.
std::vector<COLORREF> TopOfTextPixels() {
    Pump(50);
    RECT client = ClientInWindow();
    int half = (client.right - client.left) / 2;
    return WindowPixels(client.left + half, client.top, half - GetSystemMetrics(SM_CXVSCROLL), 3);
}

// Where the control sits in the main window's client area.
RECT ControlPlace() {
    RECT place{};
    GetWindowRect(EditorControl, &place);
    MapWindowPoints(nullptr, MainWindow, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

// Lines "line N, some text" from 1 up; with single-CR line breaks in `inControl`.
std::string NumberedLines(int count, std::string* inControl = nullptr) {
    std::string file;
    for (int i = 1; i <= count; ++i) {
        std::string line = "line " + std::to_string(i) + ", some text";
        file += line + "\r\n";
        if (inControl) *inControl += line + "\r";
    }
    return file;
}

// A settings file whose recent list holds `path` with the caret at `caret`.
void WriteRecentCaret(const EditorSession& s, const std::string& path, int32_t caret) {
    SettingsData d;
    std::memcpy(d.faceName.data(), "Courier New", 12);
    d.recentFiles[0] = path;
    d.carets[0] = caret;
    WriteFileBytes(s.Path("tolva.cfg"), EncodeSettings(d));
}

// The Open command's load: the editor is quiet while the text comes in.
void QuietLoad(const std::string& path) {
    std::strcpy(CurrentFilePath, path.c_str());
    SetUiActive(false);
    LoadDocument();
    SetUiActive(true);
    Pump();
}

std::string Statistics() {
    ClearDialogs();
    AnswerNext(IDOK);
    SendMessageA(MainWindow, WM_COMMAND, IDM_POSITION, 0);
    Pump();
    EXPECT_EQ(PendingResponses(), 0u);
    if (DialogsSeen().empty()) return "(no message box)";
    const DialogSeen& box = DialogsSeen().back();
    EXPECT_EQ(box.caption, "Tolvane Edit");
    EXPECT_EQ(box.icon, static_cast<UINT>(MB_ICONINFORMATION));
    return box.text;
}

std::string Report(int lines, int words, int chars, int total, int selection) {
    return "Lines: " + std::to_string(lines) + "\nWords: " + std::to_string(words) + "\nCharacters: " +
           std::to_string(chars) + "\nCharacters and spaces: " + std::to_string(total) +
           "\nSelection length: " + std::to_string(selection);
}

class Position : public StartedEditor {};

}  // namespace

TEST_F(Position, FollowsTheCaret) {
    SetEditorText("one\rtwo\rthree\rfour\rfifth line");
    SetSelection(3, 3);
    SetSelection(0, 0);
    EXPECT_EQ(PositionText(), "1,1");
    EXPECT_TRUE(PositionType() & MFT_RIGHTJUSTIFY);
    EXPECT_FALSE(PositionType() & MFS_DISABLED);

    SetSelection(22, 22);   // after the third character of the fifth line
    EXPECT_EQ(PositionText(), "4,5");

    // Real key presses move it too.
    PressKey(VK_UP);
    EXPECT_EQ(PositionText(), "4,4");
    PressKey(VK_END);
    EXPECT_EQ(PositionText(), "5,4");
    PressKey(VK_HOME, {VK_CONTROL});
    EXPECT_EQ(PositionText(), "1,1");
    TypeText("ab");
    EXPECT_EQ(PositionText(), "3,1");
}

TEST_F(Position, TheBarShowsTheNewText) {
    SetEditorText("abcdefghijklmnopqrstuvwxyz\rsecond line");
    SetSelection(0, 0);
    PressKey(VK_RIGHT);
    // Only the bar is repainted, also when the text gets wider or narrower.
    // It must look exactly as after a full recalculation of the frame.
    // The text below the bar keeps what the control painted there.
    for (WORD key : {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_UP, VK_END, VK_HOME, VK_DOWN}) {
        PressKey(key);
        std::vector<COLORREF> shown = MenuBarPixels();
        std::vector<COLORREF> text = TopOfTextPixels();
        ASSERT_FALSE(shown.empty());
        ASSERT_FALSE(text.empty());
        DrawMenuBar(MainWindow);
        EXPECT_TRUE(shown == MenuBarPixels()) << "after moving to " << PositionText();
        RedrawWindow(EditorControl, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
        EXPECT_TRUE(text == TopOfTextPixels()) << "the text's top rows after moving to " << PositionText();
    }
    EXPECT_EQ(PositionText(), "1,2");
    // Two changes before the bar is painted again.
    SetSelection(3, 3);
    SetSelection(20, 20);
    std::vector<COLORREF> shown = MenuBarPixels();
    DrawMenuBar(MainWindow);
    EXPECT_TRUE(shown == MenuBarPixels());
}

TEST_F(Position, LineNumberFollowsEveryKindOfEdit) {
    std::string text;
    for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + "\r";
    SetEditorText(text);
    long line20 = static_cast<long>(SendMessageA(EditorControl, EM_LINEINDEX, 19, 0));
    SetSelection(line20 + 2, line20 + 2);
    EXPECT_EQ(PositionText(), "3,20");
    TypeText("abc");                        // typing on the line
    EXPECT_EQ(PositionText(), "6,20");
    PressKey(VK_BACK);
    EXPECT_EQ(PositionText(), "5,20");
    TypeText("\r");                         // a new line under the caret
    EXPECT_EQ(PositionText(), "1,21");
    PressKey(VK_BACK);                      // and gone again
    EXPECT_EQ(PositionText(), "5,20");

    // Lines before the caret removed and brought back while it stays put.
    long line5 = static_cast<long>(SendMessageA(EditorControl, EM_LINEINDEX, 4, 0));
    long line8 = static_cast<long>(SendMessageA(EditorControl, EM_LINEINDEX, 7, 0));
    SetSelection(line5, line8);
    PressKey(VK_DELETE);
    EXPECT_EQ(PositionText(), "1,5");
    PressKey(VK_DOWN);
    EXPECT_EQ(PositionText(), "1,6");
    SendMessageA(MainWindow, WM_COMMAND, IDM_UNDO, 0);
    Pump();
    long back = static_cast<long>(SendMessageA(EditorControl, EM_LINEINDEX, 16, 0));
    SetSelection(back + 1, back + 1);
    EXPECT_EQ(PositionText(), "2,17");

    // A new text of the same length and line count puts the caret at its
    // start first; the next place is counted in the new text.
    SetEditorText("a\rbb\rc");
    SetSelection(5, 5);
    EXPECT_EQ(PositionText(), "1,3");
    SetEditorText("abcd\r\r");
    SetSelection(5, 5);
    EXPECT_EQ(PositionText(), "1,2");
}

TEST_F(Position, QuietWhileTheEditorWorks) {
    SetEditorText("abc\rdef");
    SetSelection(1, 1);
    ASSERT_EQ(PositionText(), "2,1");
    SetUiActive(false);
    SetSelection(5, 5);
    EXPECT_EQ(PositionText(), "2,1");
    SetUiActive(true);
    SetSelection(6, 6);
    EXPECT_EQ(PositionText(), "3,2");

    // A selection from line 1 into line 2 shows where it starts.
    SetSelection(6, 6);
    SetSelection(1, 6);
    EXPECT_EQ(PositionText(), "2,1");
    PressKey(VK_DOWN, {VK_SHIFT});
    EXPECT_EQ(PositionText(), "2,1");
    PressKey(VK_RIGHT);
    EXPECT_EQ(PositionText(), "4,2");

    // Grown upwards from line 2 into line 1 (the anchor stays on line 2), and
    // over several lines up: the start, on its own line.
    SetEditorText("abc\rdef\rghi\r");
    SetSelection(6, 6);
    PressKey(VK_UP, {VK_SHIFT});
    ASSERT_EQ(GetSelection(), std::make_pair(2L, 6L));
    EXPECT_EQ(PositionText(), "3,1");
    SetSelection(11, 11);
    PressKey(VK_RIGHT);   // the caret at the start of line 4
    PressKey(VK_UP, {VK_SHIFT});
    PressKey(VK_UP, {VK_SHIFT});
    PressKey(VK_LEFT, {VK_SHIFT});
    ASSERT_EQ(GetSelection(), std::make_pair(3L, 12L));
    EXPECT_EQ(PositionText(), "4,1");
    PressKey(VK_HOME, {VK_SHIFT, VK_CONTROL});
    EXPECT_EQ(PositionText(), "1,1");
    SetEditorText("abc\rdef");
    SetSelection(6, 6);

    // Block indent changes the selection with the indicator quiet. Wine's
    // control reports that change only after drawing is back on, so there
    // it shows the new selection's start; it never shows a made-up place.
    SetSelection(6, 6);
    ASSERT_EQ(PositionText(), "3,2");
    SetUiActive(false);
    SetSelection(0, 5);
    SetUiActive(true);
    TypeText("\t");
    ASSERT_EQ(EditorText(), "\tabc\r\tdef");
    std::string after = PositionText();
    EXPECT_TRUE(after == "1,1" || after == "3,2") << after;
    PressKey(VK_RIGHT);
    EXPECT_EQ(PositionText(), "5,2");   // the selection collapses to its end
}

// The position item has its text from start-up on, so the menu bar keeps its
// height: the control the document was laid out in keeps its place and size
// through the first caret move and the first typed key.
TEST(PositionStart, TheControlKeepsItsSizeFromStartUpToTheFirstKey) {
    std::string inControl;
    const std::string file = NumberedLines(3000, &inControl);
    // Column 5 of line 3 in the control's text.
    const long line3 = static_cast<long>(inControl.find("line 3,"));
    struct Case {
        const char* name;
        bool document;
        int32_t storedCaret;   // -1: no settings file
        const char* atStart;
        const char* afterRight;
    };
    const Case cases[] = {
        {"a document on the command line", true, -1, "1,1", "2,1"},
        {"a document whose caret the recent list restores", true, static_cast<int32_t>(line3 + 4), "5,3", "6,3"},
        {"no document", false, -1, "1,1", "1,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorSession session;
        const std::string doc = session.Path("long.txt");
        WriteFileBytes(doc, file);
        if (c.storedCaret >= 0) WriteRecentCaret(session, doc, c.storedCaret);
        ASSERT_TRUE(session.Start(c.document ? "\"" + doc + "\"" : ""));
        SetFocus(EditorControl);
        Pump(100);
        EXPECT_EQ(PositionText(), c.atStart) << "before the caret moved";
        EXPECT_TRUE(PositionType() & MFT_RIGHTJUSTIFY);
        EXPECT_FALSE(PositionType() & MFT_MENUBREAK);
        RECT client{};
        GetClientRect(MainWindow, &client);
        const RECT atStart = ControlPlace();
        EXPECT_EQ(Describe(atStart), Describe(client)) << "the control covers the client area";

        PressKey(VK_RIGHT);
        Pump(50);
        EXPECT_EQ(PositionText(), c.afterRight);
        EXPECT_EQ(Describe(ControlPlace()), Describe(atStart)) << "after the first caret move";
        TypeText("x");
        Pump(50);
        EXPECT_EQ(Describe(ControlPlace()), Describe(atStart)) << "after the first typed key";
        session.Stop();
    }
}

// Loads, New and a reload put the caret somewhere new while the indicator is
// quiet or the control is replaced; the item shows that place at once.
TEST(PositionStart, ShowsTheCaretAfterEveryLoadNewAndReload) {
    EditorSession session;
    std::string small = session.Path("small.txt"), big = session.Path("big.txt");
    WriteFileBytes(small, "alpha\r\nbeta\r\ngamma delta\r\n");
    WriteFileBytes(big, NumberedLines(3000));   // large enough for the control to be replaced
    WriteRecentCaret(session, small, 15);       // column 5 of line 3
    ASSERT_TRUE(session.Start());
    ASSERT_EQ(PositionText(), "1,1");

    QuietLoad(small);
    EXPECT_EQ(GetSelection(), (std::pair<long, long>{15, 15}));
    EXPECT_EQ(PositionText(), "5,3") << "the caret the recent list restores, after Open";

    QuietLoad(big);
    EXPECT_EQ(PositionText(), "1,1") << "a document with no stored caret";

    long line10 = static_cast<long>(SendMessageA(EditorControl, EM_LINEINDEX, 9, 0));
    SetSelection(line10 + 3, line10 + 3);
    ASSERT_EQ(PositionText(), "4,10");
    SendMessageA(MainWindow, WM_COMMAND, IDM_NEW, 0);
    Pump();
    ASSERT_EQ(EditorText(), "");
    EXPECT_EQ(PositionText(), "1,1") << "after New";

    // A reload of the big document that another program rewrote.
    QuietLoad(big);
    SetSelection(line10 + 3, line10 + 3);
    ASSERT_EQ(PositionText(), "4,10");
    SendMessageA(MainWindow, WM_ACTIVATEAPP, FALSE, 0);
    Pump();
    WriteFileBytes(big, NumberedLines(2500));
    ASSERT_TRUE(ShiftWriteTime(big, 420));   // some seven minutes on: the time has visibly moved
    ClearDialogs();
    AnswerNext(IDYES);
    SendMessageA(MainWindow, WM_ACTIVATEAPP, TRUE, 0);
    Pump();
    ASSERT_EQ(DialogsSeen().size(), 1u);
    ASSERT_EQ(SendMessageA(EditorControl, EM_GETLINECOUNT, 0, 0), 2501);
    ASSERT_EQ(GetSelection(), (std::pair<long, long>{0, 0}));
    EXPECT_EQ(PositionText(), "1,1") << "after the reload";
    session.Stop();
}

TEST_F(Position, StatisticsReport) {
    SetEditorText("");
    EXPECT_EQ(Statistics(), Report(1, 0, 0, 0, 0));

    SetEditorText("Hello, world!");
    SetSelection(0, 5);
    EXPECT_EQ(Statistics(), Report(1, 2, 12, 13, 5));

    // The line break counts among the blanks (as CR LF, the way the text is copied).
    SetEditorText("caf\xe9 one\rtwo");
    SetSelection(0, 0);
    EXPECT_EQ(Statistics(), Report(2, 3, 10, 13, 0));

    // Select All takes in the control's closing paragraph mark, which is not
    // part of the text: the selection is as long as the text.
    SetEditorText("a\rb\r");
    PressKey('A', {VK_CONTROL});
    ASSERT_EQ(GetSelection(), std::make_pair(0L, 5L));
    EXPECT_EQ(Statistics(), Report(3, 2, 2, 6, 4));
    SetEditorText("");
    PressKey('A', {VK_CONTROL});
    EXPECT_EQ(Statistics(), Report(1, 0, 0, 0, 0));
}

TEST_F(Position, StatisticsCountDisplayedLines) {
    ASSERT_TRUE(OptionFlags & OPT_WORDWRAP);
    std::string paragraph;
    for (int i = 0; i < 80; ++i) paragraph += "word ";
    SetEditorText(paragraph);
    long shown = static_cast<long>(SendMessageA(EditorControl, EM_GETLINECOUNT, 0, 0));
    ASSERT_GE(shown, 2) << "the paragraph should wrap";
    EXPECT_EQ(Statistics(), Report(static_cast<int>(shown), 80, 320, 400, 0));
    SendMessageA(MainWindow, WM_COMMAND, IDM_WORDWRAP, 0);
    EXPECT_EQ(Statistics(), Report(1, 80, 320, 400, 0));
}

TEST(PositionFile, StatisticsCountTheWholeTextPastANulByte) {
    EditorSession session;
    const std::string path = session.Path("zero.txt");
    WriteFileBytes(path, std::string("ab\0cd ef\r\ng", 11));
    ASSERT_TRUE(session.Start(path));
    ASSERT_EQ(SendMessageA(EditorControl, WM_GETTEXTLENGTH, 0, 0), 11);
    EXPECT_EQ(Statistics(), Report(2, 4, 7, 11, 0));
}

// Run with a double-byte code page (LC_ALL=ja_JP.UTF-8 under Wine, as test.sh
// does for the Dbcs suites): the copy of the text is as long as its bytes,
// which the counts are made of, though the control counts characters.
TEST(DbcsPosition, StatisticsOfDoubleByteText) {
    if (GetACP() != 932) GTEST_SKIP() << "needs code page 932, got " << GetACP();
    EditorSession session;
    ASSERT_TRUE(session.Start());
    SetEditorText("\x82\xa0\x82\xa0 \x82\xa0\rab");   // 2 + 1 + 1 characters, 11 bytes with CR LF
    SetSelection(0, 3);
    EXPECT_EQ(Statistics(), Report(2, 3, 8, 11, 3));
    std::string many;
    for (int i = 0; i < 1000; ++i) many += "\x82\xa0\x82\xa0 ";
    SetEditorText(many);
    SetSelection(0, 0);
    EXPECT_EQ(Statistics(), Report(static_cast<int>(SendMessageA(EditorControl, EM_GETLINECOUNT, 0, 0)), 1000,
                                   4000, 5000, 0));
    session.Stop();
}
