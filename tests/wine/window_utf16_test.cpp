// A UTF-16 file too large for the control opens as a window too: its text is
// transcoded once into a UTF-8 copy that the store reads in place, and a save
// writes it back in the file's own UTF-16, byte for byte where nothing was
// edited. Half a surrogate pair goes through as it is; an odd last byte is
// refused with a message.
#include "harness.h"
#include "session_fixture.h"
#include "search_requests.h"
#include "../unit/utf16_bytes.h"
#include "base/busy.h"
#include "base/state.h"
#include "control/control.h"
#include "control/window.h"
#include "document/document.h"
#include "editing/editing.h"
#include "res/resource.h"
#include <gtest/gtest.h>
#include <dlgs.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr size_t MB = 1024 * 1024;

LRESULT Command(UINT id) { return SendMessageA(MainWindow, WM_COMMAND, id, 0); }

const std::u16string Emoji = u"\U0001F600";
const std::u16string Needle = u"\u691C\u7D22\u8A9E";   // what Find looks for, near the end

// Line `n` of a log: an emoji first and last (a window ends after a break, so
// one stands at each of its edges), a CJK word in between.
std::u16string LogLine(unsigned n) {
    char ascii[160];
    std::snprintf(ascii, sizeof ascii, "line %07u 2027-01-03 12:00:00.000 INFO GET /v2/items/%u served in %u ms ", n,
                  n * 7 % 100000, n % 250);
    std::u16string line = Emoji;
    for (const char* c = ascii; *c; ++c) line += static_cast<char16_t>(*c);
    return line + u"\u65E5\u672C\u8A9E" + Emoji;
}

// Lines with CR LF until `units`, the needle's line three lines before the
// last, and a last line without a break.
std::u16string Log(size_t units) {
    std::u16string text;
    text.reserve(units + 256);
    unsigned n = 1;
    while (text.size() < units) text += LogLine(n++) + u"\r\n";
    for (int i = 0; i < 3; ++i) {
        if (i == 1) text += u"found " + Needle + u" here\r\n";
        text += LogLine(n++) + u"\r\n";
    }
    return text + u"last " + Emoji;
}

std::string FileOf(const std::u16string& text, bool big) { return big ? "\xFE\xFF" + Be(text) : "\xFF\xFE" + Le(text); }

// The control's own text, in UTF-16, line breaks as single CR.
std::u16string ControlUnits() {
    const std::wstring wide = ControlText();
    return std::u16string(wide.begin(), wide.end());
}

std::u16string SingleCr(std::u16string text) {
    for (size_t at = 0; (at = text.find(u"\r\n", at)) != std::u16string::npos;) text.erase(++at, 1);
    return text;
}

// The first window of `text`: its UTF-8 form's first 32 KB, to the end of the line they end in.
std::u16string FirstWindow(const std::u16string& text) {
    const std::string utf8 = Utf16ToUtf8(text);
    return SingleCr(Utf8ToUtf16(utf8.substr(0, utf8.find('\n', kWindowBytes) + 1)));
}

std::string PositionItem() {
    char text[64] = "";
    GetMenuStringA(GetMenu(MainWindow), IDM_POSITION, text, sizeof text, MF_BYCOMMAND);
    return text;
}

void OpenPath(const std::string& path) {
    std::strcpy(CurrentFilePath, path.c_str());
    LoadDocument();
    Pump();
}

// Copies of documents' texts left in the temporary folder.
int TempCopies() {
    char folder[MAX_PATH + 1] = {};
    GetTempPathA(sizeof folder, folder);
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((std::string(folder) + "tlv*.tmp").c_str(), &found);
    int n = 0;
    if (search != INVALID_HANDLE_VALUE) {
        do ++n;
        while (FindNextFileA(search, &found));
        FindClose(search);
    }
    return n;
}

void LeaveProgram() { SendMessageA(MainWindow, WM_ACTIVATEAPP, FALSE, 0); Pump(); }
void ReturnToProgram() { SendMessageA(MainWindow, WM_ACTIVATEAPP, TRUE, 0); Pump(); }

// A log of some 40 MB: its text is beyond what the control holds.
constexpr size_t LogUnits = 20 * MB;

}  // namespace

class WindowUtf16 : public SessionTest {};

// LE and BE, after today's look at the whole file or a quick look at its
// start: the first window shows the file's characters (an emoji at its
// edge); an untouched save gives the file's bytes back even when the file was
// emptied meanwhile (the store reads its own copy); Ctrl+End shows the end;
// Find of a CJK word near the end selects it; what is typed at three places is
// all a save changes, and the store goes on after a save over its file.
TEST_F(WindowUtf16, ALogOpensAsAWindowFindsAndSavesByteForByte) {
    const std::u16string text = Log(LogUnits);
    const unsigned needleLine = static_cast<unsigned>(std::count(text.begin(), text.end(), u'\n')) - 2;
    struct Case {
        const char* name;   // of the file too: the recent list would put the caret back where the last run saved
        bool big;
        const char* windowFrom;   // a size from which files open as windows at once, after a look at their start
    };
    for (const Case& c : {Case{"le.log", false, nullptr}, Case{"be.log", true, nullptr}, Case{"quick.log", false, "1048576"}}) {
        SCOPED_TRACE(c.name);
        const bool big = c.big;
        const std::string path = session.Path(c.name), bytes = FileOf(text, big);
        WriteFileBytes(path, bytes);
        SetEnvironmentVariableA("TOLVA_WINDOW_FROM", c.windowFrom);
        ASSERT_TRUE(session.Start(path));
        SetEnvironmentVariableA("TOLVA_WINDOW_FROM", nullptr);
        for (const DialogSeen& seen : DialogsSeen()) ADD_FAILURE() << seen.caption << ": " << seen.text;
        ASSERT_TRUE(WindowedDocument());
        EXPECT_EQ(DocumentEncoding(), big ? TextEncoding::Utf16Be : TextEncoding::Utf16Le);
        EXPECT_EQ(DocumentLineBreaks().style, LineBreakStyle::CrLf);
        EXPECT_FALSE(EditorModified());
        const std::u16string shown = ControlUnits(), window = FirstWindow(text);
        EXPECT_TRUE(shown == window) << shown.size() << " units shown, " << window.size() << " expected";
        ASSERT_GE(shown.size(), 3u);
        EXPECT_EQ(shown.substr(shown.size() - 3), Emoji + u"\r");
        EXPECT_EQ(PositionItem(), "1,1");
        // The statistics count the whole text, and name the file's encoding.
        ClearDialogs();
        AnswerNext(IDOK);
        Command(IDM_POSITION);
        ASSERT_EQ(MessagesSeen().size(), 1u);
        const std::string report = MessagesSeen()[0].text;
        EXPECT_EQ(report.substr(0, report.find('\n')), "Lines: " + std::to_string(needleLine + 3));
        EXPECT_NE(report.find(big ? "Encoding: UTF-16 BE" : "Encoding: UTF-16 LE"), std::string::npos) << report;
        // Every character one (a pair too), every CR LF two.
        const size_t pairs = static_cast<size_t>(std::count(text.begin(), text.end(), Emoji[0]));
        EXPECT_NE(report.find("\nCharacters and spaces: " + std::to_string(text.size() - pairs) + "\n"), std::string::npos)
            << report;
        ClearDialogs();

        WriteFileBytes(path, "");
        ASSERT_EQ(Command(IDM_SAVE), 0);
        EXPECT_TRUE(ReadFileBytes(path) == bytes);

        PressKey(VK_END, {VK_CONTROL});
        const std::u16string end = ControlUnits(), last = u"\r" + text.substr(text.rfind(u'\n') + 1);
        ASSERT_GE(end.size(), last.size());
        EXPECT_TRUE(end.substr(end.size() - last.size()) == last);
        PressKey(VK_HOME, {VK_CONTROL});

        // (Without match case every run of CJK bytes would be a place to look at.)
        FindReplaceOptions = FR_DOWN | FR_MATCHCASE;
        Command(IDM_FIND);
        HWND dialog = FindReplaceDialog;
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(PutWideOnClipboard(std::wstring(Needle.begin(), Needle.end())));
        SendMessageW(GetDlgItem(dialog, edt1), EM_SETSEL, 0, -1);
        SendMessageW(GetDlgItem(dialog, edt1), WM_PASTE, 0, 0);
        ClickButton(dialog, IDOK);
        Pump();
        SendMessageA(dialog, WM_CLOSE, 0, 0);
        Pump();
        SetFocus(EditorControl);
        long s = 0, e = 0;
        GetEditorSelection(s, e);
        EXPECT_EQ(TextBetween(s, e), Utf16ToUtf8(Needle));
        ShowCaretPosition();
        EXPECT_EQ(PositionItem(), "7," + std::to_string(needleLine));

        // X before the needle's line, Y at the end, Z at the start (before an emoji).
        PressKey(VK_HOME);
        TypeText("X");
        PressKey(VK_END, {VK_CONTROL});
        TypeText("Y");
        PressKey(VK_HOME, {VK_CONTROL});
        TypeText("Z");
        std::u16string edited = u"Z" + text + u"Y";
        edited.insert(edited.find(u"found "), u"X");
        ASSERT_EQ(Command(IDM_SAVE), 0);
        for (const DialogSeen& seen : MessagesSeen()) ADD_FAILURE() << seen.text;
        EXPECT_TRUE(ReadFileBytes(path) == FileOf(edited, big));
        EXPECT_FALSE(EditorModified());
        PressKey(VK_END, {VK_CONTROL});
        TypeText("!");
        ASSERT_EQ(Command(IDM_SAVE), 0);
        EXPECT_TRUE(ReadFileBytes(path) == FileOf(edited + u"!", big));
        session.Stop();
        ClearDialogs();
    }
}

// Half a surrogate pair has no UTF-8 of its own: it goes through in the
// three-byte form the editor keeps one in, the control shows the unit, and
// the save writes it back. An odd last byte cannot go through: such a file is
// refused with its message, and so is nothing when Escape stops the copy; the
// document shown stays either way, and no copy is left behind.
TEST_F(WindowUtf16, HalfAPairIsKeptAnOddByteIsRefusedAndEscapeKeepsTheDocument) {
    std::u16string text = Log(LogUnits);
    text.insert(text.find(u"line 0000002") - Emoji.size(), u"\xD83D");   // a high half before a whole pair
    text += u"\xDE00";                                                    // a low half at the very end
    const std::string path = session.Path("halves.log"), bytes = FileOf(text, false);
    WriteFileBytes(path, bytes);
    ASSERT_TRUE(session.Start(path));
    ASSERT_TRUE(WindowedDocument());
    const std::u16string shown = ControlUnits();
    EXPECT_TRUE(shown == FirstWindow(text));
    EXPECT_NE(shown.find(u"\xD83D" + Emoji), std::u16string::npos);
    PressKey(VK_END, {VK_CONTROL});
    EXPECT_EQ(ControlUnits().back(), u'\xDE00');
    ASSERT_EQ(Command(IDM_SAVE), 0);
    EXPECT_TRUE(ReadFileBytes(path) == bytes);

    const std::string small = session.Path("small.txt");
    WriteFileBytes(small, "small\r\n");
    OpenPath(small);
    ASSERT_FALSE(WindowedDocument());
    TypeText("typed ");
    const int copies = TempCopies();
    const std::string odd = session.Path("odd.log");
    WriteFileBytes(odd, FileOf(Log(LogUnits), true) + "A");
    ClearDialogs();
    AnswerNext(IDOK);
    OpenPath(odd);
    ASSERT_EQ(DialogsSeen().size(), 1u);
    EXPECT_EQ(DialogsSeen()[0].text, "File is too large to open: its UTF-16 text ends in half a character.");
    EXPECT_EQ(DialogsSeen()[0].icon, static_cast<UINT>(MB_ICONERROR));

    // Escape half-way through the copy of the file's text.
    auto pressed = std::make_shared<bool>(false);
    WatchBusySteps([pressed](uint64_t done, uint64_t total) {
        if (*pressed || done < total / 2) return;
        *pressed = true;
        PostMessageA(EditorControl, WM_KEYDOWN, VK_ESCAPE, 1);
        PostMessageA(EditorControl, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0000001));
    });
    ClearDialogs();
    OpenPath(path);
    WatchBusySteps(nullptr);
    Pump(100);
    EXPECT_TRUE(*pressed);
    EXPECT_TRUE(DialogsSeen().empty());
    EXPECT_FALSE(WindowedDocument());
    EXPECT_EQ(std::string(CurrentFilePath), small);
    EXPECT_EQ(EditorText(), "typed small\r");
    EXPECT_TRUE(EditorModified());
    EXPECT_EQ(TempCopies(), copies);
    session.Stop();
}

// The watched file is the user's, not the copy: another program's rewrite is
// asked about once. Yes reads the new text; No keeps the document with its
// edits, and a save writes that (the copy holds the text as it was opened).
TEST_F(WindowUtf16, AnOutsideChangeIsAskedAboutOnce) {
    const std::u16string text = Log(LogUnits);
    std::u16string rewritten = text;
    rewritten.replace(rewritten.find(u"line"), 4, u"LINE");
    for (int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        const std::string path = session.Path("wide.log");
        WriteFileBytes(path, FileOf(text, false));
        ASSERT_TRUE(session.Start(path));
        ASSERT_TRUE(WindowedDocument());
        LeaveProgram();
        TypeText("kept ");
        WriteFileBytes(path, FileOf(rewritten, false));
        ASSERT_TRUE(ShiftWriteTime(path, 10));
        ClearDialogs();
        AnswerNext(answer);
        ReturnToProgram();
        ASSERT_EQ(DialogsSeen().size(), 1u);
        EXPECT_EQ(DialogsSeen()[0].text, "File was modified with another program. Do you wish to reload it?");
        ASSERT_TRUE(WindowedDocument());
        const std::u16string start = ControlUnits().substr(0, 20);
        EXPECT_TRUE(start == (answer == IDYES ? rewritten : u"kept " + text).substr(0, 20));
        EXPECT_EQ(EditorModified(), answer == IDNO);
        LeaveProgram();
        ReturnToProgram();
        EXPECT_EQ(DialogsSeen().size(), 1u);
        ASSERT_EQ(Command(IDM_SAVE), 0);
        EXPECT_TRUE(ReadFileBytes(path) == FileOf(answer == IDYES ? rewritten : u"kept " + text, false));
        session.Stop();
        ClearDialogs();
    }
}

// Save As may turn a UTF-16 window to the other byte order (the same
// transcoding, the other mark); any other encoding is refused as for every
// large file, and nothing is written.
TEST_F(WindowUtf16, SaveAsTakesTheOtherByteOrderOnly) {
    const std::u16string text = Log(LogUnits);
    const std::string path = session.Path("order.log");
    WriteFileBytes(path, FileOf(text, false));
    ASSERT_TRUE(session.Start(path));
    ASSERT_TRUE(WindowedDocument());
    TypeText("a");
    struct Case {
        int choice;   // item of the Save As dialog's Encoding box
        const char* name;
        std::string expected;   // "": refused
    };
    for (const Case& c : {Case{4, "be.log", FileOf(u"a" + text, true)}, Case{1, "utf8.log", ""}}) {
        SCOPED_TRACE(c.name);
        const std::string target = session.Path(c.name);
        Respond([&c, &target](HWND dialog) {
            HWND encoding = nullptr;
            for (HWND child = FindWindowExA(dialog, nullptr, nullptr, nullptr); child && !encoding;
                 child = GetWindow(child, GW_HWNDNEXT))
                encoding = GetDlgItem(child, IDC_ENCODING);
            if (!encoding) return false;
            SendMessageA(encoding, CB_SETCURSEL, static_cast<WPARAM>(c.choice), 0);
            return ChooseFile(target)(dialog);
        });
        ClearDialogs();
        if (c.expected.empty()) AnswerNext(IDOK);
        EXPECT_EQ(Command(IDM_SAVEAS), c.expected.empty() ? 1 : 0);
        EXPECT_TRUE(ReadFileBytes(target) == c.expected);
        const std::vector<DialogSeen> said = MessagesSeen();
        ASSERT_EQ(said.size(), c.expected.empty() ? 1u : 0u);
        if (!said.empty()) {
            EXPECT_EQ(said[0].text, "A file this large is saved in its own encoding and line breaks.");
        }
    }
    EXPECT_EQ(DocumentEncoding(), TextEncoding::Utf16Be);
    EXPECT_EQ(std::string(CurrentFilePath), session.Path("be.log"));
    EXPECT_TRUE(ReadFileBytes(path) == FileOf(text, false));
    PressKey(VK_END, {VK_CONTROL});
    TypeText("z");
    ASSERT_EQ(Command(IDM_SAVE), 0);
    EXPECT_TRUE(ReadFileBytes(session.Path("be.log")) == FileOf(u"a" + text + u"z", true));
    session.Stop();
}
