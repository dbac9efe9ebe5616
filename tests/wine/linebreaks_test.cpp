// Files with LF or CR line breaks, written byte by byte here: every edit and
// save gives the file its own line breaks back, in every encoding; the
// statistics name them, Save As changes them, and a reload detects them again.
#include "harness.h"
#include "macro_cfg.h"
#include "search_requests.h"
#include "base/state.h"
#include "control/control.h"
#include "res/resource.h"
#include "document/document.h"
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

LRESULT Command(UINT id) {
    LRESULT r = SendMessageA(MainWindow, WM_COMMAND, id, 0);
    Pump();
    return r;
}

void OpenPath(const std::string& path) {
    std::strcpy(CurrentFilePath, path.c_str());
    LoadDocument();
    Pump();
}

std::string Joined(const std::vector<std::string>& lines, const std::string& between) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? between : "") + lines[i];
    return text;
}

// A control of the panel that the editor adds to a file dialog.
HWND PanelItem(HWND dialog, int id) {
    for (HWND child = FindWindowExA(dialog, nullptr, nullptr, nullptr); child; child = GetWindow(child, GW_HWNDNEXT))
        if (HWND item = GetDlgItem(child, id)) return item;
    return nullptr;
}

const std::string Fox = "The quick brown fox jumps over the lazy dog and keeps running far away.";
const long FoxAt = 4;   // line 2 of the file, after "one" and its break

struct Edit {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> lines;   // the document's lines after it
};

std::vector<Edit> Edits() {
    const long threeAt = FoxAt + static_cast<long>(Fox.size()) + 1;
    return {
        {"typed letter", [] { SetSelection(3, 3); TypeText("X"); }, {"oneX", Fox, "three", ""}},
        {"Enter", [] { SetSelection(3, 3); PressKey(VK_RETURN); }, {"one", "", Fox, "three", ""}},
        {"paste of two lines",
         [] {
             ASSERT_TRUE(PutWideOnClipboard(L"p1\r\np2"));
             SetSelection(3, 3);
             PressKey('V', {VK_CONTROL});
         },
         {"onep1", "p2", Fox, "three", ""}},
        {"macro with a line break", [] { SetSelection(3, 3); PressKey('9', {VK_CONTROL, VK_SHIFT}); },
         {"onea", "b", Fox, "three", ""}},
        {"Align",
         [] {
             AlignWidth = 20;
             SetSelection(FoxAt, FoxAt + static_cast<long>(Fox.size()));
             PressKey('L', {VK_CONTROL});
         },
         {"one", "The quick brown", "fox jumps over the", "lazy dog and keeps", "running far away.", "three", ""}},
        {"block indent", [threeAt] { SetSelection(0, threeAt); TypeText("\t"); }, {"\tone", "\t" + Fox, "three", ""}},
        {"Replace All with ^p",
         [] {
             SetSelection(0, 0);
             AnswerMessageBox();
             Request(FR_REPLACEALL | FR_DOWN, "three", "3^p3");
             PumpUntilAnswered();
         },
         {"one", Fox, "3", "3", ""}},
        {"Undo of a break",
         [] {
             SetSelection(3, 3);
             PressKey(VK_RETURN);
             PressKey('Z', {VK_CONTROL});
         },
         {"one", Fox, "three", ""}},
        {"Undo of a joined line",
         [] {
             SetSelection(3, 3);
             PressKey(VK_DELETE);
             PressKey('Z', {VK_CONTROL});
             SetSelection(0, 0);
             TypeText("0");
         },
         {"0one", Fox, "three", ""}},
    };
}

}  // namespace

// Every edit of an LF or a CR file saves with the file's own breaks; a CR LF
// file stays CR LF. Each edit starts from the file as written.
TEST(LineBreaks, EveryEditSavesTheFilesOwnBreaks) {
    EditorSession session;
    WriteFileBytes(session.Path("tolva.cfg"), MacroCfg({{0x0F, '9', "a\r\nb"}}));
    ASSERT_TRUE(session.Start());
    const std::vector<std::string> original = {"one", Fox, "three", ""};
    for (const char* breakBytes : {"\n", "\r", "\r\n"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(breakBytes)));
        for (const Edit& e : Edits()) {
            SCOPED_TRACE(e.name);
            const std::string path = session.Path("edit.txt");
            WriteFileBytes(path, Joined(original, breakBytes));
            OpenPath(path);
            ASSERT_EQ(EditorText(), Joined(original, "\r"));
            e.act();
            Pump();
            EXPECT_EQ(EditorText(), Joined(e.lines, "\r"));
            ASSERT_EQ(Command(IDM_SAVE), 0);
            EXPECT_EQ(ReadFileBytes(path), Joined(e.lines, breakBytes));
        }
    }
    // The clipboard still gets CR LF from an LF document, for other programs.
    const std::string path = session.Path("copy.txt");
    WriteFileBytes(path, "ab\ncd\n");
    OpenPath(path);
    SetSelection(1, 4);
    PressKey('C', {VK_CONTROL});
    EXPECT_EQ(ClipboardText(), "b\r\nc");
    session.Stop();
}

// Untouched, a file of one kind of break saves byte for byte in every
// encoding; typed lines take the file's breaks in the file's encoding.
TEST(LineBreaks, UnicodeFilesKeepLfAndCr) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    const std::string cafe = "caf\xC3\xA9 \xE6\x97\xA5";   // café 日
    struct Case { TextEncoding encoding; const char* breakBytes; };
    const Case cases[] = {
        {TextEncoding::Utf8, "\n"},    {TextEncoding::Utf8, "\r"},    {TextEncoding::Utf8Bom, "\n"},
        {TextEncoding::Utf16Le, "\n"}, {TextEncoding::Utf16Le, "\r"}, {TextEncoding::Utf16Be, "\n"},
        {TextEncoding::Utf16Be, "\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EncodingName(c.encoding)) + " " + testing::PrintToString(std::string(c.breakBytes)));
        const std::string path = session.Path("u.txt");
        const std::string bytes = EncodeText(Joined({cafe, "two", ""}, c.breakBytes), c.encoding);
        WriteFileBytes(path, bytes);
        OpenPath(path);
        EXPECT_EQ(static_cast<int>(DocumentEncoding()), static_cast<int>(c.encoding));
        WriteFileBytes(path, "");
        ASSERT_EQ(Command(IDM_SAVE), 0);
        EXPECT_TRUE(ReadFileBytes(path) == bytes);
        SetSelection(1, 1);
        PressKey(VK_RETURN);
        ASSERT_EQ(Command(IDM_SAVE), 0);
        EXPECT_TRUE(ReadFileBytes(path) == EncodeText(Joined({"c", "af\xC3\xA9 \xE6\x97\xA5", "two", ""}, c.breakBytes),
                                                      c.encoding));
    }
    session.Stop();
}

// The statistics name the line breaks of a document that is not plain CR LF;
// a mixed file saves in its dominant kind and is mixed no more.
TEST(LineBreaks, StatisticsNameTheBreaksAndAMixedFileSavesInItsDominantKind) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    const std::string head = "Lines: 3\nWords: 2\nCharacters: 2\nCharacters and spaces: 6\nSelection length: 0";
    struct Case { const char* name; std::string bytes; std::string last; std::string saved; };
    const Case cases[] = {
        {"CR LF", "a\r\nb\r\n", "", "a\r\nb\r\n"},
        {"LF", "a\nb\n", "\nLine breaks: LF", "a\nb\n"},
        {"CR", "a\rb\r", "\nLine breaks: CR", "a\rb\r"},
        {"mostly CR LF", "a\r\nb\n\r\n", "\nLine breaks: CR LF (mixed)", "a\r\nb\r\n\r\n"},
        {"mostly LF", "a\nb\r\n\n", "\nLine breaks: LF (mixed)", "a\nb\n\n"},
        {"a tie", "a\nb\r", "\nLine breaks: CR LF (mixed)", "a\r\nb\r\n"},
        {"UTF-8 with LF", "\xC3\xA9\nb\n", "\nEncoding: UTF-8\nLine breaks: LF", "\xC3\xA9\nb\n"},
    };
    auto report = [] {
        SetSelection(0, 0);
        ClearDialogs();
        AnswerNext(IDOK);
        Command(IDM_POSITION);
        return DialogsSeen().size() == 1 ? DialogsSeen()[0].text : std::string("(no report)");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = session.Path("stats.txt");
        WriteFileBytes(path, c.bytes);
        OpenPath(path);
        const size_t lines = std::string(c.name) == "mostly CR LF" || std::string(c.name) == "mostly LF" ? 4 : 3;
        std::string expectedHead = head;
        expectedHead.replace(7, 1, std::to_string(lines));
        if (lines == 4) expectedHead.replace(expectedHead.find("spaces: 6"), 9, "spaces: 8");
        EXPECT_EQ(report(), expectedHead + c.last);
        ASSERT_EQ(Command(IDM_SAVE), 0);
        EXPECT_EQ(ReadFileBytes(path), c.saved);
        // Saved, the file has one kind: "(mixed)" goes.
        std::string after = c.last;
        if (size_t at = after.find(" (mixed)"); at != std::string::npos) after.erase(at);
        if (after == "\nLine breaks: CR LF") after.clear();
        EXPECT_EQ(report(), expectedHead + after);
    }
    // A new document is CR LF.
    Command(IDM_NEW);
    TypeText("x");
    Pump();
    EXPECT_TRUE(DocumentLineBreaks() == LineBreaks{});
    session.Stop();
}

// Save As offers the line breaks below the encoding, starting at the
// document's own; the file gets the chosen kind and the document keeps it.
TEST(LineBreaks, SaveAsWritesTheChosenBreaksAndTheDocumentKeepsThem) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    const std::string path = session.Path("lf.txt");
    WriteFileBytes(path, "one\ntwo\n");
    OpenPath(path);
    struct Case { int choice; TextEncoding encoding; std::string expected; };
    const Case cases[] = {
        {2, TextEncoding::Ansi, "one\rtwo\r"},
        {0, TextEncoding::Ansi, "one\r\ntwo\r\n"},
        {1, TextEncoding::Utf16Le, EncodeText("one\ntwo\n", TextEncoding::Utf16Le)},
        {2, TextEncoding::Utf16Be, EncodeText("one\rtwo\r", TextEncoding::Utf16Be)},
    };
    int n = 0, before = 1;   // the LF file starts on "LF (Unix)"
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const std::string target = session.Path("to" + std::to_string(n++) + ".txt");
        int shown = -1;
        bool visible = false;
        std::vector<std::string> items;
        Respond([&](HWND dialog) {
            HWND breaks = PanelItem(dialog, IDC_LINEBREAKS), encoding = PanelItem(dialog, IDC_ENCODING);
            if (!breaks || !encoding) return false;
            visible = IsWindowVisible(breaks) != FALSE;
            shown = static_cast<int>(SendMessageA(breaks, CB_GETCURSEL, 0, 0));
            for (int i = 0; i < static_cast<int>(SendMessageA(breaks, CB_GETCOUNT, 0, 0)); ++i) {
                char text[64] = {};
                SendMessageA(breaks, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                items.push_back(text);
            }
            SendMessageA(breaks, CB_SETCURSEL, static_cast<WPARAM>(c.choice), 0);
            SendMessageA(encoding, CB_SETCURSEL, static_cast<WPARAM>(c.encoding), 0);
            return ChooseFile(target)(dialog);
        });
        EXPECT_EQ(Command(IDM_SAVEAS), 0);
        EXPECT_TRUE(visible);
        EXPECT_EQ(shown, before);
        EXPECT_EQ(items, (std::vector<std::string>{"CR LF (Windows)", "LF (Unix)", "CR (Macintosh)"}));
        EXPECT_TRUE(ReadFileBytes(target) == c.expected);
        // Kept: a plain save writes the same, and so does a load of what was written.
        EXPECT_EQ(Command(IDM_SAVE), 0);
        EXPECT_TRUE(ReadFileBytes(target) == c.expected);
        OpenPath(target);
        EXPECT_EQ(static_cast<int>(DocumentLineBreaks().style), c.choice);
        before = c.choice;
    }
    // A cancelled Save As changes nothing.
    Respond([](HWND dialog) {
        if (HWND breaks = PanelItem(dialog, IDC_LINEBREAKS)) SendMessageA(breaks, CB_SETCURSEL, 1, 0);
        return CancelFileDialog()(dialog);
    });
    EXPECT_EQ(Command(IDM_SAVEAS), 1);
    EXPECT_EQ(DocumentLineBreaks().style, LineBreakStyle::Cr);
    // The Open dialog shows no Line breaks box.
    bool openShowsBox = true;
    Respond([&](HWND dialog) {
        HWND breaks = PanelItem(dialog, IDC_LINEBREAKS);
        openShowsBox = breaks && IsWindowVisible(breaks);
        return CancelFileDialog()(dialog);
    });
    Command(IDM_OPEN);
    EXPECT_FALSE(openShowsBox);
    session.Stop();
}

// A reload detects the breaks again, and a recent item opens like any file.
TEST(LineBreaks, ReloadAndRecentItemsDetectTheBreaksAgain) {
    EditorSession session;
    const std::string doc = session.Path("doc.txt"), other = session.Path("other.txt");
    WriteFileBytes(doc, "first\r\nversion\r\n");
    WriteFileBytes(other, "x\r\n");
    ASSERT_TRUE(session.Start("\"" + doc + "\""));
    EXPECT_EQ(DocumentLineBreaks().style, LineBreakStyle::CrLf);
    ASSERT_TRUE(ChangedWhileAway(doc, "second\nversion\n", IDYES));
    EXPECT_EQ(EditorText(), "second\rversion\r");
    EXPECT_EQ(DocumentLineBreaks().style, LineBreakStyle::Lf);
    SetSelection(6, 6);
    PressKey(VK_RETURN);
    ASSERT_EQ(Command(IDM_SAVE), 0);
    EXPECT_EQ(ReadFileBytes(doc), "second\n\nversion\n");
    // Another file, then doc.txt again from the recent list (now item 2).
    OpenPath(other);
    EXPECT_EQ(DocumentLineBreaks().style, LineBreakStyle::CrLf);
    WriteFileBytes(doc, "cr\rfile\r");
    ASSERT_STREQ(RecentFiles[1], doc.c_str());
    Command(IDM_RECENT_FIRST + 1);
    EXPECT_EQ(DocumentLineBreaks().style, LineBreakStyle::Cr);
    SetSelection(0, 0);
    TypeText("y");
    ASSERT_EQ(Command(IDM_SAVE), 0);
    EXPECT_EQ(ReadFileBytes(doc), "ycr\rfile\r");
    session.Stop();
}
