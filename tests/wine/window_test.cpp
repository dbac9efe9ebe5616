// A file too large for the control opens as a window of the store: the
// control holds about 64 KB of it from a line's start, refilled in place at
// the edges with the caret keeping its place in the document; edits go back
// to the store and a save writes the whole store byte for byte, also over the
// very file it reads in place.
#include "harness.h"
#include "session_fixture.h"
#include "search_requests.h"
#include "window_log.h"
#include "base/state.h"
#include "control/control.h"
#include "control/window.h"
#include "document/document.h"
#include "editing/editing.h"
#include "editing/stats_text.h"
#include "base/busy.h"
#include "base/path.h"
#include "res/resource.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t MB = 1024 * 1024;

LRESULT Command(UINT id) { return SendMessageA(MainWindow, WM_COMMAND, id, 0); }

std::string PositionItem() {
    char text[64] = "";
    GetMenuStringA(GetMenu(MainWindow), IDM_POSITION, text, sizeof text, MF_BYCOMMAND);
    return text;
}

// The line the caret is on in the whole document, read from the control's
// text: every control line starts with its number.
unsigned CaretDocumentLine() {
    long s = 0, e = 0;
    GetEditorSelection(s, e);
    const long line = static_cast<long>(SendMessageA(EditorControl, EM_EXLINEFROMCHAR, 0, e));
    const long start = static_cast<long>(SendMessageA(EditorControl, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
    const std::string text = TextBetween(start, start + 12);
    unsigned n = 0;
    return std::sscanf(text.c_str(), "line %u", &n) == 1 ? n : 0;
}

// Presses `vk` until `done` holds (at most `most` presses).
template <class Done>
bool PressUntil(WORD vk, int most, Done done) {
    for (int i = 0; i < most; ++i) {
        if (done()) return true;
        PressKey(vk);
    }
    return done();
}

// Go To through its dialog, the number typed in and OK pressed.
void GoToLine(const char* number) {
    Respond([number](HWND dialog) {
        if (!GetDlgItem(dialog, IDC_GOTOLINE)) return false;
        SetDlgItemTextA(dialog, IDC_GOTOLINE, number);
        ClickButton(dialog, IDOK);
        return true;
    });
    Command(IDM_GOTO);
}

const char kReloadQuestion[] = "File was modified with another program. Do you wish to reload it?";

void LeaveProgram() { SendMessageA(MainWindow, WM_ACTIVATEAPP, FALSE, 0); Pump(); }
void ReturnToProgram() { SendMessageA(MainWindow, WM_ACTIVATEAPP, TRUE, 0); Pump(); }

// No message came (each one that did is told).
void ExpectNoDialogs() {
    for (const DialogSeen& seen : DialogsSeen()) ADD_FAILURE() << seen.caption << ": " << seen.text;
}

int ReloadQuestions() {
    return static_cast<int>(std::count_if(DialogsSeen().begin(), DialogsSeen().end(),
                                          [](const DialogSeen& d) { return d.text == kReloadQuestion; }));
}

// Lines 1 and 100000 of a log, rewritten in place by another program: the
// same length, so every other byte stays where it was.
std::string RewriteTwoLines(const std::string& path, std::string log) {
    const size_t farAt = log.find(LineOf(100000));
    EXPECT_NE(farAt, std::string::npos);
    const std::string first = "LINE" + LineOf(1).substr(4), later = "LINE" + LineOf(100000).substr(4);
    EXPECT_TRUE(OverwriteInPlace(path, 0, first));
    EXPECT_TRUE(OverwriteInPlace(path, farAt, later));
    EXPECT_TRUE(ShiftWriteTime(path, 10));
    log.replace(0, first.size(), first);
    log.replace(farAt, later.size(), later);
    return log;
}

class Window : public WindowedLogTest {
protected:
    // A 20 MB log opened, `typed` at its start; while the program is left, two
    // of its lines are rewritten in place, and the question on return (asked
    // once) gets `answer`. Gives the file's new bytes.
    std::string RewrittenWhileAway(const std::string& typed, int answer) {
        const std::string log = NumberedLog(20 * MB);
        OpenLog(log);
        LeaveProgram();
        TypeText(typed);
        EXPECT_TRUE(EditorModified());
        const std::string changed = RewriteTwoLines(path, log);
        AnswerNext(answer);
        ReturnToProgram();
        EXPECT_EQ(ReloadQuestions(), 1);
        return changed;
    }
};

}  // namespace

TEST_F(Window, ALogTooLargeForTheControlOpensAsAWindowOfIt) {
    const std::string path = session.Path("big.log");
    const std::string log = NumberedLog(20 * MB);
    WriteFileBytes(path, log);
    ASSERT_TRUE(session.Start(path));
    // The index is built between the messages.
    for (int i = 0; i < 100 && !WindowIndexed(); ++i) Pump(20);
    EXPECT_TRUE(WindowIndexed());
    EXPECT_EQ(WindowedDocumentLines(), static_cast<uint64_t>(std::count(log.begin(), log.end(), '\n')) + 1);
    EXPECT_TRUE(DialogsSeen().empty());
    ASSERT_TRUE(WindowedDocument());
    EXPECT_EQ(std::string(CurrentFilePath), path);
    EXPECT_NE(WindowText(MainWindow).find("big.log"), std::string::npos);
    EXPECT_STREQ(RecentFiles[0], path.c_str());
    EXPECT_FALSE(EditorModified());
    // The window's size from the start, to the end of the line it ends in
    // (every break one CR in the control).
    const std::string shown = EditorText();
    std::string window = log.substr(0, log.find('\n', kWindowBytes) + 1);
    for (size_t at = 0; (at = window.find("\r\n", at)) != std::string::npos;) window.erase(++at, 1);
    EXPECT_TRUE(shown == window) << shown.size() << " characters shown, " << window.size() << " expected";
    EXPECT_EQ(PositionItem(), "1,1");
    // The control fills the client area beside the editor's own scroll bar.
    RECT client{}, control{};
    GetClientRect(MainWindow, &client);
    GetClientRect(EditorControl, &control);
    EXPECT_EQ(control.bottom, client.bottom);
    EXPECT_FALSE(GetWindowLongA(EditorControl, GWL_STYLE) & WS_VSCROLL);
    EXPECT_TRUE(GetWindowLongA(MainWindow, GWL_STYLE) & WS_VSCROLL);
    session.Stop();
}

// Ctrl+End, Ctrl+Home, Page Down, Down and the wheel move across the whole
// text: the window is refilled in place at its edges, the caret stays on the
// line it was on in the document, and the position item counts in the whole text.
TEST_F(Window, MovesAcrossTheWholeTextRefillingAtTheEdges) {
    const std::string path = session.Path("big.log");
    const std::string log = NumberedLog(20 * MB);
    WriteFileBytes(path, log);
    const unsigned lines = static_cast<unsigned>(std::count(log.begin(), log.end(), '\n'));
    ASSERT_TRUE(session.Start(path));
    ASSERT_TRUE(WindowedDocument());
    HWND control = EditorControl;

    PressKey(VK_END, {VK_CONTROL});
    EXPECT_EQ(EditorControl, control);   // refilled in place
    std::string shown = EditorText();
    const std::string last = LineOf(lines) + "\r";
    ASSERT_GE(shown.size(), last.size());
    EXPECT_EQ(shown.substr(shown.size() - last.size()), last);
    EXPECT_EQ(PositionItem(), "1," + std::to_string(lines + 1));
    PressKey(VK_UP);
    EXPECT_EQ(CaretDocumentLine(), lines);
    EXPECT_EQ(PositionItem(), "1," + std::to_string(lines));

    PressKey(VK_HOME, {VK_CONTROL});
    EXPECT_EQ(EditorText().substr(0, LineOf(1).size()), LineOf(1));
    EXPECT_EQ(PositionItem(), "1,1");

    // Page Down past the window's first end: every press moves on, the caret's
    // line in the text and in the position item agree.
    const uint64_t firstEnd = SendMessageA(EditorControl, EM_GETLINECOUNT, 0, 0);
    unsigned before = CaretDocumentLine();
    bool refilled = false;
    for (int i = 0; i < 40; ++i) {
        PressKey(VK_NEXT);
        const unsigned now = CaretDocumentLine();
        ASSERT_GT(now, before) << "press " << i;
        EXPECT_EQ(PositionItem(), "1," + std::to_string(now));
        refilled = refilled || WindowFirstLine() > 0;
        before = now;
    }
    EXPECT_TRUE(refilled);
    EXPECT_GT(before, firstEnd);
    // Down keeps going line by line across the next edge.
    const unsigned start = before;
    for (unsigned i = 1; i <= 600; ++i) PressKey(VK_DOWN);
    EXPECT_EQ(CaretDocumentLine(), start + 600);
    EXPECT_EQ(PositionItem(), "1," + std::to_string(start + 600));
    // The wheel scrolls the view across an edge too.
    const uint64_t firstLine = WindowFirstLine();
    for (int i = 0; i < 400 && WindowFirstLine() == firstLine; ++i) {
        SendMessageA(EditorControl, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
        MSG wheel{EditorControl, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0, 0, {}};
        EXPECT_FALSE(WindowTakesMessage(wheel));
        WindowAfterMessage(wheel);
    }
    EXPECT_GT(WindowFirstLine(), firstLine);
    EXPECT_EQ(EditorControl, control);
    session.Stop();
}

// The pixels of the editor's scroll bar as the screen shows them, below its
// first row (where a full redraw of the frame puts the menu bar's bottom line,
// however the bar was drawn).
std::vector<COLORREF> ScrollBarPixels() {
    Pump(30);
    SCROLLBARINFO bar{};
    bar.cbSize = sizeof bar;
    std::vector<COLORREF> pixels;
    RECT window{};
    if (!GetScrollBarInfo(MainWindow, OBJID_VSCROLL, &bar) || !GetWindowRect(MainWindow, &window)) return pixels;
    HDC screen = GetWindowDC(MainWindow);
    for (LONG y = bar.rcScrollBar.top + 1; y < bar.rcScrollBar.bottom; ++y)
        for (LONG x = bar.rcScrollBar.left; x < bar.rcScrollBar.right; ++x)
            pixels.push_back(GetPixel(screen, x - window.left, y - window.top));
    ReleaseDC(MainWindow, screen);
    return pixels;
}

int ScrollRange() {
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_RANGE;
    GetScrollInfo(MainWindow, SB_VERT, &bar);
    return bar.nMax;
}

// After a key, the scroll bar shows what a full redraw of the frame shows.
void ExpectScrollBarDrawn(const char* after) {
    const std::vector<COLORREF> shown = ScrollBarPixels();
    ASSERT_FALSE(shown.empty());
    RedrawWindow(MainWindow, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    const std::vector<COLORREF> full = ScrollBarPixels();
    size_t differ = 0;
    for (size_t i = 0; i < shown.size() && i < full.size(); ++i) differ += shown[i] != full[i];
    EXPECT_TRUE(shown == full) << "after " << after << ": " << differ << " pixels differ";
}

// The editor's scroll bar counts the lines typed and taken away, and shows
// its thumb where its figures put it: a typed line draws the bar only when it
// changes its look, and a move of the view always does.
TEST_F(Window, TheScrollBarFollowsTypedLinesAndMoves) {
    OpenLog(NumberedLog(20 * MB));
    for (int i = 0; i < 100 && !WindowIndexed(); ++i) Pump(20);
    ASSERT_TRUE(WindowIndexed());
    Pump(30);
    const int range = ScrollRange();
    for (int i = 1; i <= 3; ++i) {
        PressKey(VK_RETURN);
        EXPECT_EQ(ScrollRange(), range + i);
        ExpectScrollBarDrawn("Enter");
    }
    for (int i = 2; i >= 0; --i) {
        PressKey(VK_BACK);
        EXPECT_EQ(ScrollRange(), range + i);
        ExpectScrollBarDrawn("Backspace");
    }
    for (WORD key : {VK_NEXT, VK_NEXT, VK_END, VK_HOME}) {
        const bool ctrl = key == VK_END || key == VK_HOME;
        if (ctrl) PressKey(key, {VK_CONTROL});
        else PressKey(key);
        ExpectScrollBarDrawn(ctrl ? "a move to an end" : "Page Down");
    }
    session.Stop();
}

// Typed lines at the start, in the middle and at the end go back to the store
// at each refill; Save writes the whole store, the untouched bytes as they
// were (an LF file keeps its LF, a stray CR LF in it too), over the very file
// the store reads in place; the saved file then opens as the original.
TEST_F(Window, EditsReachTheStoreAndSaveWritesItWholeOverTheMappedFile) {
    const std::string path = session.Path("big.log");
    std::string log = NumberedLog(20 * MB, "\n");
    const size_t stray = log.find('\n', 10 * MB);
    log.replace(stray, 1, "\r\n");   // one CR LF among the LF breaks
    WriteFileBytes(path, log);
    ASSERT_TRUE(session.Start(path));
    ASSERT_TRUE(WindowedDocument());

    TypeText("first ");
    PressKey(VK_RETURN);
    std::string expected = "first \n" + log;
    // Go To the middle, type there.
    const size_t middleLine = 90000;
    size_t at = 0;
    for (size_t n = 1; n < middleLine; ++n) at = expected.find('\n', at) + 1;
    GoToLine("90000");
    ASSERT_EQ(DialogsSeen().size(), 1u);
    ClearDialogs();
    EXPECT_EQ(PositionItem(), "1,90000");
    TypeText("middle");
    expected.insert(at, "middle");
    EXPECT_TRUE(EditorModified());

    PressKey(VK_END, {VK_CONTROL});
    TypeText("last");
    PressKey(VK_RETURN);
    TypeText("end");
    expected += "last\nend";
    PressKey(VK_HOME, {VK_CONTROL});
    PressKey(VK_DELETE);   // the f of "first"
    expected.erase(0, 1);
    EXPECT_TRUE(EditorModified());

    ASSERT_EQ(Command(IDM_SAVE), 0);
    for (const DialogSeen& seen : DialogsSeen()) ADD_FAILURE() << seen.caption << ": " << seen.text;
    EXPECT_FALSE(EditorModified());
    const std::string saved = ReadFileBytes(path);
    ASSERT_EQ(saved.size(), expected.size());
    EXPECT_TRUE(saved == expected);
    EXPECT_TRUE(WindowedDocument());
    // The store reads the saved file now: more typing and another save.
    PressKey(VK_END, {VK_CONTROL});
    TypeText("!");
    expected += "!";
    ASSERT_EQ(Command(IDM_SAVE), 0);
    EXPECT_TRUE(ReadFileBytes(path) == expected);
    session.Stop();
}

namespace {

// The statistics as their message box shows them ("" when none came).
std::string StatisticsReport() {
    ClearDialogs();
    AnswerNext(IDOK);
    Command(IDM_POSITION);
    return DialogsSeen().size() == 1 ? DialogsSeen()[0].text : std::string();
}

// The document shown, a small one, opened again as a window of the store in
// its own encoding and line breaks, as a larger file of that text would open.
void ReopenAsWindow() {
    ASSERT_FALSE(WindowedDocument());
    ASSERT_EQ(OpenWindowedDocument(WidePath(CurrentFilePath), DocumentEncoding(), DocumentLineBreaks()), LoadVerdict::GoOn);
    ASSERT_TRUE(WindowedDocument());
}

// Short lines (no line wraps in the window), words, tabs, runs of blanks and
// empty lines, `breaks` after each; `accented` puts characters of two, three
// and four UTF-8 bytes in.
std::string MixedText(size_t bytes, const char* breaks, bool accented) {
    std::string text;
    for (unsigned n = 1; text.size() < bytes; ++n) {
        text += "w" + std::to_string(n) + (n % 3 ? " word\tand  more" : "") + (accented && n % 2 ? " caf\xC3\xA9 \xE2\x82\xAC\xF0\x9F\x98\x80x" : "");
        text += breaks;
        if (n % 7 == 0) text += breaks;
    }
    return text;
}

// The control's text of a file's bytes (without its mark) in UTF-16, every
// line break CR LF: what a Copy of all of it puts on the clipboard.
std::wstring ClipboardFormOf(std::string_view bytes, UINT codePage) {
    std::string crlf;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            crlf += "\r\n";
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            crlf += bytes[i];
        }
    }
    std::wstring wide(crlf.size(), L'\0');
    wide.resize(static_cast<size_t>(MultiByteToWideChar(codePage, 0, crlf.data(), static_cast<int>(crlf.size()),
                                                        wide.data(), static_cast<int>(wide.size()))));
    return wide;
}

}  // namespace

// The statistics of a windowed document count the whole text read from the
// store, a block at a time: the report is word for word the one the same
// file gives opened small, with a selection, whatever its encoding and line
// breaks, and with blocks that cut CR LF pairs and UTF-8 sequences.
TEST_F(Window, StatisticsOfAWindowAreThoseOfTheSameTextSmall) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"ANSI CR LF", MixedText(200 * 1024, "\r\n", false)},
        {"ANSI LF with a stray CR", MixedText(150 * 1024, "\n", false) + "end\rlast"},
        {"UTF-8 with its mark, CR LF", "\xEF\xBB\xBF" + MixedText(200 * 1024, "\r\n", true)},
        {"UTF-8 LF", MixedText(150 * 1024, "\n", true)},
    };
    const uint64_t readBytes = WindowedReadBytes;
    WindowedReadBytes = 4099;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        path = session.Path("stats.txt");
        WriteFileBytes(path, c.bytes);
        ASSERT_TRUE(session.Start(path));
        SetSelection(3, 8);
        const std::string small = StatisticsReport();
        ASSERT_NE(small.find("Selection length: 5"), std::string::npos) << small;
        ReopenAsWindow();
        SetSelection(3, 8);
        EXPECT_EQ(StatisticsReport(), small);
        session.Stop();
    }
    WindowedReadBytes = readBytes;
}

// A log too large for the control: the statistics count all of it (computed
// here with the same counting over the whole file), with progress and the
// window answering; Escape stops the count, and nothing is shown.
TEST_F(Window, StatisticsOfALargeLogCountAllOfItAndEscapeStopsThem) {
    const std::string log = NumberedLog(20 * MB);
    OpenLog(log);
    const int64_t lines = static_cast<int64_t>(std::count(log.begin(), log.end(), '\n')) + 1;
    EXPECT_EQ(StatisticsReport(), StatisticsText(lines, CountText(log), 0));

    uint64_t steps = 0;
    WatchBusySteps([&steps](uint64_t, uint64_t) {
        if (steps++ != 1) return;
        LPARAM lp = 1 | (static_cast<LPARAM>(MapVirtualKeyA(VK_ESCAPE, 0)) << 16);
        PostMessageA(EditorControl, WM_KEYDOWN, VK_ESCAPE, lp);
        PostMessageA(EditorControl, WM_KEYUP, VK_ESCAPE, lp | static_cast<LPARAM>(0xC0000000));
    });
    ClearDialogs();
    Command(IDM_POSITION);
    WatchBusySteps(nullptr);
    EXPECT_GE(steps, 2u);
    EXPECT_LT(steps, 10u);   // stopped at the step after Escape, of 20
    EXPECT_TRUE(DialogsSeen().empty());
    Pump();
    EXPECT_TRUE(IsWindow(MainWindow));
    EXPECT_EQ(StatisticsReport(), StatisticsText(lines, CountText(log), 0));
    session.Stop();
}

// Copy with nothing selected puts the whole text on the clipboard, the
// window's edits in, as a small document's Copy does (Unicode, CR LF); the
// selection stays. Beyond what the process can afford, a message, and the
// clipboard keeps what it had.
TEST_F(Window, CopyWithNothingSelectedCopiesTheWholeText) {
    const std::string log = NumberedLog(20 * MB);
    OpenLog(log);
    PressKey(VK_END, {VK_CONTROL});
    TypeText("tail");
    PressKey(VK_HOME, {VK_CONTROL});
    ClearDialogs();
    Command(IDM_COPY);
    EXPECT_TRUE(DialogsSeen().empty());
    EXPECT_TRUE(WideOnClipboard() == ClipboardFormOf(log + "tail", CP_ACP));
    EXPECT_EQ(GetSelection(), std::make_pair(0L, 0L));

    const uint64_t most = WholeCopyUnitsAtMost;
    WholeCopyUnitsAtMost = log.size() + 3;   // one unit short
    ASSERT_TRUE(PutWideOnClipboard(L"kept"));
    AnswerNext(IDOK);
    Command(IDM_COPY);
    WholeCopyUnitsAtMost = most;
    ASSERT_EQ(DialogsSeen().size(), 1u);
    EXPECT_EQ(DialogsSeen()[0].text, "This file is too large to copy whole. Select what to copy.");
    EXPECT_TRUE(WideOnClipboard() == L"kept");
    session.Stop();

    // UTF-8 with its mark and LF breaks, read in blocks that cut its characters.
    const std::string utf8 = MixedText(300 * 1024, "\n", true);
    path = session.Path("copy.txt");
    WriteFileBytes(path, "\xEF\xBB\xBF" + utf8);
    ASSERT_TRUE(session.Start(path));
    ReopenAsWindow();
    const uint64_t readBytes = WindowedReadBytes;
    WindowedReadBytes = 4099;
    Command(IDM_COPY);
    WindowedReadBytes = readBytes;
    EXPECT_TRUE(WideOnClipboard() == ClipboardFormOf(utf8, CP_UTF8));
    session.Stop();
}

// A save whose replace fails (another program holds the file without letting
// it be replaced): the file the store reads opens again, the old bytes stay,
// the edits stay too and are saved once the file is let go.
TEST_F(Window, ASaveOverTheMappedFileThatCannotReplaceItLosesNothing) {
    const std::string log = NumberedLog(20 * MB);
    OpenLog(log);
    PressKey(VK_END, {VK_CONTROL});
    TypeText("tail");
    HANDLE holder = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    AnswerNext(IDOK);
    EXPECT_EQ(Command(IDM_SAVE), 1);
    ASSERT_EQ(DialogsSeen().size(), 1u);
    EXPECT_NE(DialogsSeen()[0].text.find("Can't save file."), std::string::npos) << DialogsSeen()[0].text;
    CloseHandle(holder);
    EXPECT_TRUE(ReadFileBytes(path) == log);
    EXPECT_TRUE(EditorModified());
    // The store still reads the old file: moving away and back shows its text.
    PressKey(VK_HOME, {VK_CONTROL});
    EXPECT_EQ(EditorText().substr(0, LineOf(1).size()), LineOf(1));
    PressKey(VK_END, {VK_CONTROL});
    ClearDialogs();
    EXPECT_EQ(Command(IDM_SAVE), 0);
    ExpectNoDialogs();
    EXPECT_TRUE(ReadFileBytes(path) == log + "tail");
    // No temporary file is left beside it.
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((session.Folder() + "*").c_str(), &found);
    int files = 0;
    if (search != INVALID_HANDLE_VALUE) {
        do files += !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
        while (FindNextFileA(search, &found));
        FindClose(search);
    }
    EXPECT_LE(files, 2);   // the log and the settings file
    session.Stop();
}

// A UTF-8 log with its mark, characters of two and four bytes on every line:
// the window maps the control's UTF-16 positions to the store's bytes, so text
// typed at a line reached through Go To and at the end lands where it was
// typed, and the save keeps the mark and every other byte.
TEST_F(Window, AUtf8LogWithItsMarkKeepsEveryByte) {
    const std::string path = session.Path("utf8.log");
    std::string log = "\xEF\xBB\xBF";
    char line[160];
    for (unsigned n = 1; log.size() < 20 * MB; ++n) {
        std::snprintf(line, sizeof line, "%07u caf\xC3\xA9 \xF0\x9F\x98\x80 served /v2/items/%u in %u ms\r\n", n,
                      n * 7 % 100000, n % 250);
        log += line;
    }
    WriteFileBytes(path, log);
    ASSERT_TRUE(session.Start(path));
    ASSERT_TRUE(WindowedDocument());
    EXPECT_TRUE(TextIsUtf8());
    GoToLine("150000");
    ClearDialogs();
    EXPECT_EQ(PositionItem(), "1,150000");
    PressKey(VK_END);   // after the line's characters, before its break
    TypeText("X");
    size_t at = 3;
    for (int n = 1; n < 150000; ++n) at = log.find('\n', at) + 1;
    std::string expected = log;
    expected.insert(log.find('\r', at), "X");
    PressKey(VK_END, {VK_CONTROL});
    TypeText("Y");
    expected += "Y";
    PressKey(VK_HOME, {VK_CONTROL});
    ASSERT_EQ(Command(IDM_SAVE), 0);
    for (const DialogSeen& seen : DialogsSeen()) ADD_FAILURE() << seen.caption << ": " << seen.text;
    const std::string saved = ReadFileBytes(path);
    ASSERT_EQ(saved.size(), expected.size());
    EXPECT_TRUE(saved == expected);
    session.Stop();
}

// F3 and Ctrl+F3 search the whole store: a word beyond the window and across
// a view edge of the mapped file is found, the window moved to it and the
// word selected, the position item on its line; past the last one comes the
// message, and the selection stays.
TEST_F(Window, FindSearchesTheWholeTextAcrossTheWindowsEdges) {
    const std::string path = session.Path("big.log");
    std::string log = NumberedLog(20 * MB);
    // One near the end, one just across the 4 MB view edge.
    const size_t nearEnd = log.find('\n', 19 * MB) + 1;
    log.insert(nearEnd, "Zebra ");
    // (Not between the CR and the LF of a pair, which would make two breaks of it.)
    size_t edge = 8 * 1024 * 1024 - 4;
    while (log[edge - 1] == '\r') ++edge;
    log.insert(edge, "zebra");
    WriteFileBytes(path, log);
    auto lineAt = [&log](size_t at) { return std::to_string(std::count(log.begin(), log.begin() + static_cast<long>(at), '\n') + 1); };
    ASSERT_TRUE(session.Start(path));
    ASSERT_TRUE(WindowedDocument());
    SetBox(FindWhat, "zebra");
    FindReplaceOptions = FR_DOWN;
    Command(IDM_FINDNEXT);
    EXPECT_TRUE(DialogsSeen().empty());
    long s = 0, e = 0;
    GetEditorSelection(s, e);
    EXPECT_EQ(TextBetween(s, e), "zebra");
    // (The position item follows once the editor waits for the user again.)
    ShowCaretPosition();
    EXPECT_EQ(PositionItem().substr(PositionItem().find(',') + 1), lineAt(edge));
    Command(IDM_FINDNEXT);   // the other one, another letter case
    GetEditorSelection(s, e);
    EXPECT_EQ(TextBetween(s, e), "Zebra");
    ShowCaretPosition();
    EXPECT_EQ(PositionItem(), "1," + lineAt(nearEnd + 5));   // it starts its line (after the first insert)
    // Past the last one: the message, and the selection stays.
    AnswerMessageBox();
    Command(IDM_FINDNEXT);
    PumpUntilAnswered();
    ASSERT_EQ(MessagesSeen().size(), 1u);
    EXPECT_NE(MessagesSeen()[0].text.find("Search complete"), std::string::npos);
    GetEditorSelection(s, e);
    EXPECT_EQ(TextBetween(s, e), "Zebra");
    // Ctrl+F3 goes back to the first; with match case only that one is found.
    ClearDialogs();
    Command(IDM_FINDPREV);
    GetEditorSelection(s, e);
    EXPECT_EQ(TextBetween(s, e), "zebra");
    EXPECT_TRUE(DialogsSeen().empty());
    FindReplaceOptions = FR_DOWN | FR_MATCHCASE;
    PressKey(VK_HOME, {VK_CONTROL});
    SetBox(FindWhat, "Zebra");
    Command(IDM_FINDNEXT);
    GetEditorSelection(s, e);
    EXPECT_EQ(TextBetween(s, e), "Zebra");
    session.Stop();
}

// The store holds the file open while it reads it in place; a change by
// another program is asked about all the same, once. Yes reads the new bytes;
// No keeps the document and its edits, and around them the window shows what
// the file now holds where it was rewritten in place (the store reads it in
// place), which is what a save then writes.
TEST_F(Window, AnOutsideChangeIsAskedAboutOnceAndTheAnswerHolds) {
    struct Case {
        const char* typed;
        int answer;
        bool modified;
        std::string shown, position, savedBefore;
    };
    for (const Case& c : {Case{"unsaved ", IDYES, false, "LINE 0000001", "1,1", ""},
                          Case{"kept ", IDNO, true, "kept LINE 0000001", "6,1", "kept "}}) {
        SCOPED_TRACE(c.typed);
        const std::string changed = RewrittenWhileAway(c.typed, c.answer);
        ASSERT_TRUE(WindowedDocument());
        EXPECT_EQ(EditorModified(), c.modified);
        EXPECT_EQ(EditorText().substr(0, c.shown.size()), c.shown);
        EXPECT_EQ(PositionItem(), c.position);
        // The next leave takes the new time: no second question.
        LeaveProgram();
        ReturnToProgram();
        EXPECT_EQ(ReloadQuestions(), 1);
        ExpectSaved(c.savedBefore + changed);
        EXPECT_EQ(ReloadQuestions(), 1);
        session.Stop();
        ClearDialogs();
    }
}

// A file cut shorter underneath the mapping (from outside Windows): moving on
// reads nothing and beeps instead of ending the program, and Yes to the
// question opens what the file holds now, through the control's own path.
TEST_F(Window, AFileCutUnderneathIsAskedAboutAndReloadsSmall) {
    OpenLog(NumberedLog(20 * MB));
    LeaveProgram();
    ASSERT_TRUE(CutFromOutside(path));
    ASSERT_TRUE(OverwriteInPlace(path, 0, "short\r\nnow\r\n"));
    ASSERT_TRUE(ShiftWriteTime(path, 10));
    PressKey(VK_END, {VK_CONTROL});
    PressKey(VK_NEXT);
    ASSERT_TRUE(WindowedDocument());
    AnswerNext(IDYES);
    ReturnToProgram();
    EXPECT_EQ(ReloadQuestions(), 1);
    EXPECT_FALSE(WindowedDocument());
    EXPECT_EQ(EditorText(), "short\rnow\r");
    EXPECT_FALSE(EditorModified());
    session.Stop();
}

// The recent list keeps the caret's place in the whole document, as the
// control counts it (every CR LF one, UTF-16 units, the mark not counted), and
// opening the item puts the caret back on that line and column.
TEST_F(Window, TheRecentCaretIsItsPlaceInTheWholeDocument) {
    const std::string ansi = NumberedLog(20 * MB);
    // With its mark, and an Ö (two bytes, one unit) in place of each line's O of INFO.
    std::string utf8 = "\xEF\xBB\xBF";
    utf8.reserve(ansi.size() + ansi.size() / 64);
    size_t from = 0;
    for (size_t at; (at = ansi.find("INFO", from)) != std::string::npos; from = at + 4) {
        utf8.append(ansi, from, at + 3 - from);
        utf8 += "\xC3\x96";
    }
    utf8.append(ansi, from, std::string::npos);
    struct Case {
        const std::string& log;
        size_t markBytes, extraBytesPerLine;
    };
    for (const Case& c : {Case{ansi, 0, 0}, Case{utf8, 3, 1}}) {
        SCOPED_TRACE(c.markBytes);
        OpenLog(c.log);
        const std::string other = session.Path("small.txt");
        WriteFileBytes(other, "small\r\n");
        GoToLine("90000");
        ClearDialogs();
        for (int i = 0; i < 3; ++i) PressKey(VK_RIGHT);
        ASSERT_EQ(PositionItem(), "4,90000");
        ASSERT_EQ(Command(IDM_SAVE), 0);
        const size_t lineStart = c.log.find(LineOf(90000).substr(0, 12));
        const int64_t expected =
            static_cast<int64_t>(lineStart - c.markBytes - 89999 * (1 + c.extraBytesPerLine) + 3);
        EXPECT_EQ(RecentCaretPositions[0], expected);

        std::strcpy(CurrentFilePath, other.c_str());
        LoadDocument();
        Pump();
        ASSERT_FALSE(WindowedDocument());
        EXPECT_EQ(Command(IDM_RECENT_FIRST + 1), 0);
        EXPECT_EQ(std::string(CurrentFilePath), path);
        ASSERT_TRUE(WindowedDocument());
        EXPECT_EQ(CaretDocumentLine(), 90000u);
        EXPECT_EQ(PositionItem(), "4,90000");
        long s = 0, e = 0;
        GetEditorSelection(s, e);
        EXPECT_EQ(s, e);
        EXPECT_EQ(TextBetween(s - 3, s + 4), LineOf(90000).substr(0, 7));
        for (const DialogSeen& seen : DialogsSeen()) ADD_FAILURE() << seen.caption << ": " << seen.text;
        session.Stop();
        ClearDialogs();
    }
}

// A large ANSI file's store holds bytes of its code page: a paste of
// characters beyond it is refused with a message and changes nothing (they
// would be stored as other characters); one that the code page holds goes in
// and is saved in the code page.
TEST_F(Window, APasteThatAnsiCannotStoreIsRefusedInALargeAnsiFile) {
    const std::string log = NumberedLog(20 * MB);
    OpenLog(log);
    const std::string shown = EditorText();
    ASSERT_TRUE(PutWideOnClipboard(L"\u03A9mega"));
    ClearDialogs();
    AnswerNext(IDOK);
    Command(IDM_PASTE);
    ASSERT_EQ(DialogsSeen().size(), 1u);
    EXPECT_EQ(DialogsSeen()[0].text, kAnsiWindowRefusal);
    EXPECT_TRUE(EditorText() == shown);
    EXPECT_FALSE(EditorModified());
    EXPECT_FALSE(TextIsUtf8());
    ASSERT_TRUE(PutWideOnClipboard(L"caf\u00E9 "));
    ClearDialogs();
    Command(IDM_PASTE);
    EXPECT_TRUE(DialogsSeen().empty());
    ExpectSaved("caf\xE9 " + log);
    session.Stop();
}

namespace {

// The byte at which line `n` (from 1) of a NumberedLog starts.
size_t LineAt(const std::string& log, unsigned n) { return log.find(LineOf(n)); }

}  // namespace

// Select All (Ctrl+A) selects the whole text, however large: Copy puts it on
// the clipboard in the clipboard's form (CR LF breaks, UTF-16, decoded from
// the file's encoding), read from the store; Left and Right then collapse it
// to its start and end, as the control does.
TEST_F(Window, SelectAllAndCopyPutTheWholeTextOnTheClipboard) {
    struct Case { const char* name; const char* breaks; bool utf8; };
    for (const Case& c : {Case{"ANSI, CR LF", "\r\n", false}, Case{"UTF-8, LF", "\n", true}}) {
        SCOPED_TRACE(c.name);
        std::string log = NumberedLog(20 * MB, c.breaks);
        if (c.utf8) {
            // An accented word every few thousand lines makes it a UTF-8 file.
            for (size_t at = 0; (at = log.find(" ms", at + 300000)) != std::string::npos;) log.replace(at, 3, " m\xC3\xA9s");
        }
        OpenLog(log);
        EXPECT_EQ(DocumentEncoding() == TextEncoding::Utf8, c.utf8);
        PressKey('A', {VK_CONTROL});
        EXPECT_TRUE(DialogsSeen().empty());
        // The position item shows where the selection starts, as for any selection.
        const unsigned lines = static_cast<unsigned>(std::count(log.begin(), log.end(), '\n'));
        EXPECT_EQ(PositionItem(), "1,1");
        uint64_t lo = 1, hi = 0;
        ASSERT_TRUE(WindowWideSelection(lo, hi));
        EXPECT_EQ(lo, 0u);
        EXPECT_EQ(hi, log.size());
        Command(IDM_COPY);
        EXPECT_TRUE(DialogsSeen().empty());
        const std::wstring copied = WideOnClipboard();
        const std::wstring expected = ClipboardFormOf(log, c.utf8 ? CP_UTF8 : CP_ACP);
        ASSERT_EQ(copied.size(), expected.size());
        EXPECT_TRUE(copied == expected);
        EXPECT_FALSE(EditorModified());
        // Left: the caret at the start, nothing selected; Ctrl+A and Right: at the end.
        PressKey(VK_LEFT);
        EXPECT_FALSE(WindowWideSelection(lo, hi));
        EXPECT_EQ(GetSelection(), std::make_pair(0L, 0L));
        EXPECT_EQ(EditorText().substr(0, LineOf(1).size()), LineOf(1));
        PressKey('A', {VK_CONTROL});
        PressKey(VK_RIGHT);
        EXPECT_FALSE(WindowWideSelection(lo, hi));
        EXPECT_EQ(GetSelection().first, GetSelection().second);
        ShowCaretPosition();
        EXPECT_EQ(PositionItem(), "1," + std::to_string(lines + 1));
        session.Stop();
    }
}

// Shift with the caret keys reaches past the window: a selection the window
// holds stays whole in it; one beyond it is kept in the store and grows on
// across refills, and Copy gives all of it.
TEST_F(Window, ShiftAndTheCaretKeysSelectPastTheWindow) {
    const std::string log = NumberedLog(20 * MB);
    OpenLog(log);
    GoToLine("1000");
    ClearDialogs();
    const uint64_t firstLine = WindowFirstLine();
    for (int i = 0; i < 250; ++i) PressKey(VK_DOWN, {VK_SHIFT});
    EXPECT_NE(WindowFirstLine(), firstLine);
    uint64_t lo = 0, hi = 0;
    EXPECT_FALSE(WindowWideSelection(lo, hi));   // the window holds it whole
    long s = 0, e = 0;
    GetEditorSelection(s, e);
    std::string held = log.substr(LineAt(log, 1000), LineAt(log, 1250) - LineAt(log, 1000));
    for (size_t at = 0; (at = held.find("\r\n", at)) != std::string::npos;) held.erase(++at, 1);
    EXPECT_TRUE(TextBetween(s, e) == held);
    // On past what a window holds, and then a page more.
    for (int i = 0; i < 250; ++i) PressKey(VK_DOWN, {VK_SHIFT});
    PressKey(VK_NEXT, {VK_SHIFT});
    ASSERT_TRUE(WindowWideSelection(lo, hi));
    EXPECT_EQ(lo, LineAt(log, 1000));
    const unsigned caretLine = CaretDocumentLine();
    EXPECT_GT(caretLine, 1500u);
    EXPECT_EQ(hi, LineAt(log, caretLine));
    EXPECT_EQ(PositionItem(), "1,1000");   // where it starts
    // Back up a line with Shift: the caret end moves, the anchor stays.
    PressKey(VK_UP, {VK_SHIFT});
    ASSERT_TRUE(WindowWideSelection(lo, hi));
    EXPECT_EQ(lo, LineAt(log, 1000));
    EXPECT_EQ(hi, LineAt(log, caretLine - 1));
    Command(IDM_COPY);
    EXPECT_TRUE(WideOnClipboard() == ClipboardFormOf(log.substr(lo, hi - lo), CP_ACP));
    // Right without Shift: the caret at its end, nothing selected.
    PressKey(VK_RIGHT);
    EXPECT_FALSE(WindowWideSelection(lo, hi));
    EXPECT_EQ(CaretDocumentLine(), caretLine - 1);
    EXPECT_EQ(GetSelection().first, GetSelection().second);
    ExpectNoDialogs();
    EXPECT_FALSE(EditorModified());
    session.Stop();
}

// The case commands and block indent on a selection wider than the window act
// on all of it through the store, not on the part in the window: UPPERCASE,
// then Undo (its selection back), then Tab on the same lines and Shift+Tab.
TEST_F(Window, CommandsOnAWideSelectionActOnAllOfIt) {
    const std::string log = NumberedLog(20 * MB);
    OpenLog(log);
    GoToLine("1000");
    for (int i = 0; i < 600; ++i) PressKey(VK_DOWN, {VK_SHIFT});
    uint64_t lo = 0, hi = 0;
    ASSERT_TRUE(WindowWideSelection(lo, hi));
    ASSERT_EQ(lo, LineAt(log, 1000));
    ASSERT_EQ(hi, LineAt(log, 1600));
    ClearDialogs();
    Command(IDM_UPPERCASE);
    std::string upper = log;
    for (uint64_t i = lo; i < hi; ++i) upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
    ExpectSaved(upper);
    PressKey('Z', {VK_CONTROL});
    ExpectSaved(log);
    ASSERT_TRUE(WindowWideSelection(lo, hi));
    EXPECT_EQ(lo, LineAt(log, 1000));
    EXPECT_EQ(hi, LineAt(log, 1600));
    // Tab: a tab before each of lines 1000 to 1599; line 1600, where the selection ends, untouched.
    PressKey(VK_TAB);
    std::string indented = log.substr(0, lo);
    for (unsigned n = 1000; n < 1600; ++n) indented += "\t" + log.substr(LineAt(log, n), LineAt(log, n + 1) - LineAt(log, n));
    indented += log.substr(hi);
    ExpectSaved(indented);
    ASSERT_TRUE(WindowWideSelection(lo, hi));
    PressKey(VK_TAB, {VK_SHIFT});
    ExpectSaved(log);
    ExpectNoDialogs();
    session.Stop();
}

// Shift+Ctrl+End from the middle and Delete: one erase in the store; Save
// writes the head only; Undo brings the rest back byte for byte (also across
// that save), Redo takes it again. Typing over such a selection replaces it,
// one Undo step with the erase.
TEST_F(Window, AWideSelectionDeletedSavesTheHeadAndUndoBringsItBack) {
    const std::string log = NumberedLog(20 * MB);
    OpenLog(log);
    GoToLine("90000");
    ClearDialogs();
    const std::string head = log.substr(0, LineAt(log, 90000));
    PressKey(VK_END, {VK_CONTROL, VK_SHIFT});
    uint64_t lo = 0, hi = 0;
    ASSERT_TRUE(WindowWideSelection(lo, hi));
    EXPECT_EQ(lo, head.size());
    EXPECT_EQ(hi, log.size());
    PressKey(VK_DELETE);
    EXPECT_FALSE(WindowWideSelection(lo, hi));
    EXPECT_TRUE(EditorModified());
    EXPECT_EQ(WindowedDocumentBytes(), head.size());
    ShowCaretPosition();
    EXPECT_EQ(PositionItem(), "1,90000");
    ExpectSaved(head);
    Command(IDM_UNDO);
    EXPECT_TRUE(DialogsSeen().empty());
    EXPECT_EQ(WindowedDocumentBytes(), log.size());
    ASSERT_TRUE(WindowWideSelection(lo, hi));   // the selection as it was
    EXPECT_EQ(lo, head.size());
    EXPECT_EQ(WindowCaretPlace(), head.size() - 89999);   // every CR LF before it one place
    ExpectSaved(log);
    Command(IDM_REDO);
    EXPECT_EQ(WindowedDocumentBytes(), head.size());
    Command(IDM_UNDO);
    // Backspace erases it the same, and only it.
    PressKey(VK_BACK);
    ExpectSaved(head);
    Command(IDM_UNDO);
    ASSERT_TRUE(WindowWideSelection(lo, hi));
    // Shift+Ctrl+Home from there and a character typed: the head goes for it.
    PressKey(VK_LEFT);
    PressKey(VK_HOME, {VK_CONTROL, VK_SHIFT});
    ASSERT_TRUE(WindowWideSelection(lo, hi));
    EXPECT_EQ(lo, 0u);
    EXPECT_EQ(hi, head.size());
    EXPECT_EQ(WindowCaretPlace(), 0u);   // the recent list keeps where it starts
    TypeText("xy");
    EXPECT_EQ(EditorText().substr(0, 2 + LineOf(90000).size()), "xy" + LineOf(90000));
    ExpectSaved("xy" + log.substr(head.size()));
    Command(IDM_UNDO);   // the typing and the erase, one step
    ExpectSaved(log);
    Command(IDM_REDO);
    ExpectSaved("xy" + log.substr(head.size()));
    ExpectNoDialogs();
    session.Stop();
    // The old file's bytes, kept under a second name for Undo, go with the program.
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((session.Folder() + "*.tmp").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "left behind: " << found.cFileName;
        FindClose(search);
    }
}

// Lines typed in three windows far apart (the start, the middle, the end):
// three Undos take them back one by one, each moving the window to its place,
// and three Redos make them again; the saves between keep the steps.
TEST_F(Window, UndoAndRedoReachAcrossRefills) {
    const std::string log = NumberedLog(20 * MB);
    OpenLog(log);
    TypeText("one ");
    GoToLine("90000");
    TypeText("two ");
    PressKey(VK_END, {VK_CONTROL});
    TypeText(" three");
    ClearDialogs();
    std::string all = "one " + log;
    all.insert(LineAt(all, 90000), "two ");
    all += " three";
    const std::string stages[] = {log, "one " + log, all.substr(0, all.size() - 6), all};
    ExpectSaved(stages[3]);
    for (int i = 2; i >= 0; --i) {
        Command(IDM_UNDO);
        // The window is where the step was: the caret on its line.
        ShowCaretPosition();
        const size_t line = i == 0 ? 1 : i == 1 ? 90000 : static_cast<size_t>(std::count(log.begin(), log.end(), '\n')) + 1;
        EXPECT_EQ(PositionItem(), "1," + std::to_string(line)) << "undo " << 3 - i;
        ExpectSaved(stages[i]);
    }
    EXPECT_FALSE(CanUndoEdit());
    for (int i = 1; i <= 3; ++i) {
        Command(IDM_REDO);
        ExpectSaved(stages[i]);
    }
    EXPECT_FALSE(CanRedoEdit());
    EXPECT_TRUE(DialogsSeen().empty());
    session.Stop();
}

// Cut of a wide selection puts it on the clipboard and takes it from the
// store; Paste puts it in elsewhere; each is one Undo step.
TEST_F(Window, CutAndPasteOfAWideSelection) {
    const std::string log = NumberedLog(20 * MB);
    OpenLog(log);
    GoToLine("1000");
    ClearDialogs();
    // From line 1000 to line 3000 with Shift and Page Down.
    while (CaretDocumentLine() < 3000) PressKey(VK_NEXT, {VK_SHIFT});
    while (CaretDocumentLine() > 3000) PressKey(VK_UP, {VK_SHIFT});
    uint64_t lo = 0, hi = 0;
    ASSERT_TRUE(WindowWideSelection(lo, hi));
    const std::string cut = log.substr(LineAt(log, 1000), LineAt(log, 3000) - LineAt(log, 1000));
    ASSERT_EQ(hi - lo, cut.size());
    PressKey('X', {VK_CONTROL});
    EXPECT_TRUE(WideOnClipboard() == ClipboardFormOf(cut, CP_ACP));
    std::string rest = log;
    rest.erase(LineAt(log, 1000), cut.size());
    EXPECT_EQ(WindowedDocumentBytes(), rest.size());
    PressKey(VK_END, {VK_CONTROL});
    PressKey('V', {VK_CONTROL});
    ExpectSaved(rest + cut);
    Command(IDM_UNDO);
    ExpectSaved(rest);
    Command(IDM_UNDO);
    ExpectSaved(log);
    ExpectNoDialogs();
    session.Stop();
}

// After Save As to another file the store reads that file: a change the store
// made before it cannot be taken back (the old states read the other file),
// and Undo says so instead of doing nothing; what was typed since is undone.
TEST_F(Window, UndoSaysWhereItStopsAfterASaveAsToAnotherFile) {
    const std::string log = NumberedLog(20 * MB);
    OpenLog(log);
    GoToLine("90000");
    PressKey(VK_END, {VK_CONTROL, VK_SHIFT});
    PressKey(VK_DELETE);
    TypeText("end");
    const std::string head = log.substr(0, LineAt(log, 90000));
    const std::string other = session.Path("other.log");
    Respond(ChooseFile(other));
    ASSERT_EQ(Command(IDM_SAVEAS), 0);
    EXPECT_EQ(ReadFileBytes(other), head + "end");
    ClearDialogs();
    Command(IDM_UNDO);   // the typing
    EXPECT_TRUE(DialogsSeen().empty());
    AnswerNext(IDOK);
    Command(IDM_UNDO);
    ASSERT_EQ(DialogsSeen().size(), 1u);
    EXPECT_EQ(DialogsSeen()[0].text, "Undo does not reach back beyond the last save of this large file.");
    ASSERT_EQ(Command(IDM_SAVE), 0);
    EXPECT_TRUE(ReadFileBytes(other) == head);
    EXPECT_TRUE(ReadFileBytes(path) == log);
    session.Stop();
}

// F3 and the find dialog search from the selection, also after the scroll bar
// moved the view far away from it (the view comes back first, as for a key).
TEST_F(Window, FindAfterTheScrollBarMovedAwaySearchesFromTheCaret) {
    const std::string log = NumberedLog(20 * MB);
    OpenLog(log);
    GoToLine("1000");
    Request(FR_FINDNEXT | FR_DOWN, "line 0001005 ");
    EXPECT_EQ(CaretDocumentLine(), 1005u);
    GoToLine("1000");
    ClearDialogs();
    SendMessageA(MainWindow, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_GT(WindowFirstLine(), 200000u);
    Command(IDM_FINDNEXT);
    EXPECT_EQ(CaretDocumentLine(), 1005u);
    GoToLine("1000");
    ClearDialogs();
    SendMessageA(MainWindow, WM_VSCROLL, SB_BOTTOM, 0);
    Request(FR_FINDNEXT | FR_DOWN, "line 0001005 ");
    EXPECT_EQ(CaretDocumentLine(), 1005u);
    ExpectNoDialogs();
    session.Stop();
}

// The scroll bar moves the view, not the caret, as in a small document: a key
// then brings the view back to the caret and acts there, and a Shift+click
// selects from the caret to the place clicked, however far apart.
TEST_F(Window, TheScrollBarLeavesTheCaretAndAShiftClickSelectsFromIt) {
    const std::string log = NumberedLog(20 * MB);
    OpenLog(log);
    GoToLine("1000");
    ClearDialogs();
    SendMessageA(MainWindow, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_GT(WindowFirstLine(), 200000u);
    PressKey(VK_RIGHT);
    EXPECT_EQ(CaretDocumentLine(), 1000u);
    ShowCaretPosition();
    EXPECT_EQ(PositionItem(), "2,1000");

    // Copy from the menu while the view is away copies the selection.
    for (int i = 0; i < 3; ++i) PressKey(VK_DOWN, {VK_SHIFT});
    SendMessageA(MainWindow, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_GT(WindowFirstLine(), 200000u);
    Command(IDM_COPY);
    const size_t third = LineAt(log, 1000) + 1;
    EXPECT_TRUE(WideOnClipboard() == ClipboardFormOf(log.substr(third, LineAt(log, 1003) + 1 - third), CP_ACP));

    GoToLine("1000");
    ClearDialogs();
    SendMessageA(MainWindow, WM_VSCROLL, SB_BOTTOM, 0);
    // A click with Shift at the start of the third line in view.
    const long top = static_cast<long>(SendMessageA(EditorControl, EM_GETFIRSTVISIBLELINE, 0, 0));
    const long at = static_cast<long>(SendMessageA(EditorControl, EM_LINEINDEX, static_cast<WPARAM>(top + 2), 0));
    POINTL point{};
    SendMessageA(EditorControl, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point), at);
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    PostMessageA(EditorControl, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(point.x + 1, point.y + 2));
    PostMessageA(EditorControl, WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(point.x + 1, point.y + 2));
    Pump();
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    uint64_t lo = 0, hi = 0;
    ASSERT_TRUE(WindowWideSelection(lo, hi));
    EXPECT_EQ(lo, LineAt(log, 1000));
    const unsigned clicked = CaretDocumentLine();
    EXPECT_GT(clicked, 200000u);
    EXPECT_EQ(hi, LineAt(log, clicked));
    Command(IDM_COPY);
    EXPECT_TRUE(WideOnClipboard() == ClipboardFormOf(log.substr(lo, hi - lo), CP_ACP));
    ExpectNoDialogs();
    EXPECT_FALSE(EditorModified());
    session.Stop();
}

// A selection beyond what the clipboard is given from the store (made small
// here) is told, both when it is too large without reading it and when only
// its count tells; the clipboard keeps what it had, and Cut erases nothing.
TEST_F(Window, ACopyTooLargeForTheClipboardIsToldAndCutErasesNothing) {
    const std::string log = NumberedLog(20 * MB);
    OpenLog(log);
    const uint64_t kept = WholeCopyUnitsAtMost;
    for (uint64_t most : {uint64_t{1} << 20, uint64_t{7} << 20}) {   // 3 MB and 21 MB: counted or not
        SCOPED_TRACE(most);
        WholeCopyUnitsAtMost = most;
        ASSERT_TRUE(PutWideOnClipboard(L"kept"));
        PressKey('A', {VK_CONTROL});
        for (UINT id : {IDM_COPY, IDM_CUT}) {
            ClearDialogs();
            AnswerNext(IDOK);
            Command(id);
            ASSERT_EQ(DialogsSeen().size(), 1u) << id;
            EXPECT_EQ(DialogsSeen()[0].text,
                      "This selection is too large for the clipboard (more than 64 MB of text). Nothing was changed.");
            EXPECT_TRUE(WideOnClipboard() == L"kept");
            EXPECT_EQ(WindowedDocumentBytes(), log.size());
        }
    }
    WholeCopyUnitsAtMost = kept;
    EXPECT_FALSE(EditorModified());
    session.Stop();
}

// A file larger than the size set for it opens as a window even where the
// control could hold it; one at that size or below keeps the control's own
// path. TOLVA_WINDOW_FROM sets the size for a run (tests take the control's
// path with larger files so), and a value that is not a number is not taken.
TEST_F(Window, AFileLargerThanTheWindowSizeOpensAsAWindow) {
    const std::string log = NumberedLog(300 * 1024);
    path = session.Path("mid.log");
    WriteFileBytes(path, log);
    const struct {
        const char* setting;
        size_t bytes;
        bool windowed;
    } cases[] = {
        {"200000", log.size(), true},
        {"200000", 200000, false},
        {"200000", 200001, true},
        {"2x", log.size(), kWindowFromBytes < log.size()},
        {nullptr, log.size(), kWindowFromBytes < log.size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.setting ? c.setting : "(none)") + " " + std::to_string(c.bytes));
        WriteFileBytes(path, log.substr(0, c.bytes));
        SetEnvironmentVariableA("TOLVA_WINDOW_FROM", c.setting);
        ASSERT_TRUE(session.Start(path));
        EXPECT_EQ(WindowedDocument(), c.windowed);
        // A window holds the start of the text; the control's own path all of it.
        std::string whole = log.substr(0, c.bytes);
        for (size_t at = whole.find("\r\n"); at != std::string::npos; at = whole.find("\r\n", at + 1)) whole.erase(at + 1, 1);
        const std::string shown = EditorText();
        if (c.windowed) EXPECT_TRUE(shown.size() < whole.size() && whole.compare(0, shown.size(), shown) == 0);
        else EXPECT_TRUE(shown == whole);
        session.Stop();
    }
    SetEnvironmentVariableA("TOLVA_WINDOW_FROM", nullptr);
}
