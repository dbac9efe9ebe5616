// Loading and saving documents, the save question, and the file commands.
#include "harness.h"
#include "base/state.h"
#include "control/control.h"
#include "res/resource.h"
#include "document/document.h"
#include "../unit/line_break_fixture.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

LRESULT Command(UINT id) { return SendMessageA(MainWindow, WM_COMMAND, id, 0); }

// Lines of every length from 0 to 300, so CR LF pairs fall on every offset of
// whatever chunks the control reads in, 4 KB boundaries included.
std::string TextWithPairsEverywhere() {
    std::string text;
    for (int len = 0; text.size() < 70000; len = (len + 1) % 301) {
        for (int i = 0; i < len; ++i) text += static_cast<char>('a' + (i + len) % 26);
        text += "\r\n";
    }
    // One pair exactly across each of the first 4 KB boundaries.
    for (size_t boundary = 4096; boundary < 20000; boundary += 4096) {
        text[boundary - 1] = '\r';
        text[boundary] = '\n';
        if (text[boundary - 2] == '\r') text[boundary - 2] = 'x';
        if (text[boundary + 1] == '\n') text[boundary + 1] = 'y';
    }
    return text;
}

std::string WithSingleCr(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') { out += '\r'; ++i; }
        else out += text[i];
    }
    return out;
}

std::string Joined(const std::vector<std::string>& lines, const std::string& between) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? between : "") + lines[i];
    return text;
}

void OpenPath(const std::string& path) {
    std::strcpy(CurrentFilePath, path.c_str());
    LoadDocument();
    Pump();
}

long LineCount() { return static_cast<long>(SendMessageA(EditorControl, EM_GETLINECOUNT, 0, 0)); }

}  // namespace

// Every line break of a file is one line of the document, however the file
// writes it: a CR that is not part of a CR LF pair is a line break of its own
// (a text-mode stream writes "\r\n" as CR CR LF), and a save writes every
// break as the kind the file has most of (CR LF on a tie).
TEST(Document, EveryKindOfLineBreakIsALineAfterALoadAndASave) {
    struct Case { std::string file, lines, savedBreak; };   // lines: the document's text, breaks as single CR
    const std::vector<Case> cases = {
        {"one\r\r\ntwo\r\r\nthree", "one\r\rtwo\r\rthree", "\r\n"},
        {"a\r\r\r\nb\r\r\r\r\nc", "a\r\r\rb\r\r\r\rc", "\r"},
        {"\r\r\nfirst line empty", "\r\rfirst line empty", "\r\n"},
        {"ends in CR CR LF\r\r\n", "ends in CR CR LF\r\r", "\r\n"},
        {"a\r\n\r\r\nb\r\r\n\r\nc", "a\r\r\rb\r\r\rc", "\r\n"},
        {"lone\rCR\r", "lone\rCR\r", "\r"},
        {"lone\nLF\n\rLF CR", "lone\rLF\r\rLF CR", "\n"},
        {"a\r\rb", "a\r\rb", "\r"},
    };
    EditorSession session;
    ASSERT_TRUE(session.Start());
    for (const Case& c : cases) {
        std::string path = session.Path("breaks.txt");
        WriteFileBytes(path, c.file);
        OpenPath(path);
        EXPECT_EQ(EditorText(), c.lines) << testing::PrintToString(c.file);
        EXPECT_EQ(LineCount(), 1 + static_cast<long>(std::count(c.lines.begin(), c.lines.end(), '\r')))
            << testing::PrintToString(c.file);
        EXPECT_FALSE(EditorModified());
        ASSERT_EQ(Command(IDM_SAVE), 0);
        std::string saved;
        for (char ch : c.lines) saved += ch == '\r' ? c.savedBreak : std::string(1, ch);
        EXPECT_EQ(ReadFileBytes(path), saved) << testing::PrintToString(c.file);
    }
    EXPECT_TRUE(DialogsSeen().empty());
}

// The control reads 4 KB at a time: runs of CRs before an LF, lone CRs and
// LF CR at every offset of those edges keep every line break. The fixture has
// more lone CRs than pairs and LFs: its document is "CR (mixed)".
TEST(Document, LineBreakRunsAtChunkEdgesSurviveALoadAndASave) {
    EditorSession session;
    LineBreakFixture f = LineBreaksAtChunkEdges(4096);
    std::string path = session.Path("edges.txt");
    WriteFileBytes(path, f.text);
    ASSERT_TRUE(session.Start(path));
    EXPECT_TRUE(EditorText() == Joined(f.lines, "\r"));
    EXPECT_TRUE(DocumentLineBreaks() == (LineBreaks{LineBreakStyle::Cr, true}));
    ASSERT_EQ(Command(IDM_SAVE), 0);
    EXPECT_TRUE(ReadFileBytes(path) == Joined(f.lines, "\r"));
    // Written as CR LF, every break is one pair.
    SetDocumentLineBreaks(LineBreakStyle::CrLf);
    ASSERT_EQ(Command(IDM_SAVE), 0);
    EXPECT_TRUE(ReadFileBytes(path) == Joined(f.lines, "\r\n"));
}

TEST(Document, EveryByteSurvivesALoadAndASave) {
    EditorSession session;
    std::string original = TextWithPairsEverywhere();
    std::string path = session.Path("pairs.txt");
    WriteFileBytes(path, original);
    ASSERT_TRUE(session.Start(path));
    ASSERT_EQ(EditorText(), WithSingleCr(original));
    EXPECT_FALSE(EditorModified());
    ASSERT_EQ(Command(IDM_SAVE), 0);
    EXPECT_EQ(ReadFileBytes(path), original);
    EXPECT_TRUE(DialogsSeen().empty());
}

TEST(Document, NameThatDoesNotExistIsCreatedEmpty) {
    EditorSession session;
    std::string path = session.Path("new one.txt");
    ASSERT_TRUE(session.Start(path));
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(ReadFileBytes(path), "");
    EXPECT_EQ(EditorText(), "");
    EXPECT_FALSE(EditorModified());
    EXPECT_EQ(WindowText(MainWindow), path + " \x97 Tolvane Edit");
}

TEST(Document, SaveWritesCrLfAndClearsTheModifiedFlag) {
    EditorSession session;
    std::string path = session.Path("s.txt");
    WriteFileBytes(path, "");
    ASSERT_TRUE(session.Start(path));
    TypeText("one\rtwo");
    ASSERT_TRUE(EditorModified());
    SetSelection(2, 5);
    EXPECT_EQ(Command(IDM_SAVE), 0);
    EXPECT_EQ(ReadFileBytes(path), "one\r\ntwo");
    EXPECT_FALSE(EditorModified());
    EXPECT_EQ(RecentCaretPositions[0], 2);
    // An unmodified document is written again.
    WriteFileBytes(path, "changed behind our back");
    EXPECT_EQ(Command(IDM_SAVE), 0);
    EXPECT_EQ(ReadFileBytes(path), "one\r\ntwo");
    // F2 saves as well.
    SetSelection(2, 2);
    TypeText("!");
    PressKey(VK_F2);
    EXPECT_EQ(ReadFileBytes(path), "on!e\r\ntwo");
}

TEST(Document, ReadOnlyAndHiddenFilesAreReplacedAndKeepTheirAttributes) {
    for (DWORD attribute : {DWORD(FILE_ATTRIBUTE_READONLY), DWORD(FILE_ATTRIBUTE_HIDDEN)}) {
        EditorSession session;
        std::string path = session.Path("kept.txt");
        WriteFileBytes(path, "old");
        SetFileAttributesA(path.c_str(), attribute);
        ASSERT_TRUE(session.Start(path));
        SetSelection(0, -1);
        TypeText("new");
        EXPECT_EQ(Command(IDM_SAVE), 0) << attribute;
        EXPECT_TRUE(DialogsSeen().empty());
        EXPECT_EQ(ReadFileBytes(path), "new");
        EXPECT_TRUE(GetFileAttributesA(path.c_str()) & attribute) << attribute;
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// A file with two names (a hard link) is one file: a save through either name
// is read through the other, and both names stay on the same file.
TEST(Document, FileWithASecondNameKeepsBothNamesOnTheSavedText) {
    EditorSession session;
    std::string first = session.Path("first.txt");
    std::string second = session.Path("second.txt");
    WriteFileBytes(first, "old");
    ASSERT_TRUE(CreateHardLinkA(second.c_str(), first.c_str(), nullptr));
    ASSERT_TRUE(session.Start(first));
    SetSelection(0, -1);
    TypeText("new");
    EXPECT_EQ(Command(IDM_SAVE), 0);
    EXPECT_TRUE(DialogsSeen().empty());
    EXPECT_EQ(ReadFileBytes(first), "new");
    EXPECT_EQ(ReadFileBytes(second), "new");
    // Read-only through one name is read-only through both, and stays so.
    SetFileAttributesA(first.c_str(), FILE_ATTRIBUTE_READONLY);
    TypeText(" again");
    EXPECT_EQ(Command(IDM_SAVE), 0);
    EXPECT_EQ(ReadFileBytes(second), "new again");
    EXPECT_TRUE(GetFileAttributesA(second.c_str()) & FILE_ATTRIBUTE_READONLY);
    SetFileAttributesA(first.c_str(), FILE_ATTRIBUTE_NORMAL);
    HANDLE file = CreateFileA(first.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    EXPECT_TRUE(GetFileInformationByHandle(file, &info));
    CloseHandle(file);
    EXPECT_EQ(info.nNumberOfLinks, 2u);
}

TEST(Document, FailedSaveKeepsTheFileAndTheModifiedFlag) {
    EditorSession session;
    std::string path = session.Path("held.txt");
    WriteFileBytes(path, "precious");
    ASSERT_TRUE(session.Start(path));
    TypeText("edit ");

    // Another program holds the file open without sharing: it cannot be replaced.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    AnswerNext(IDOK);
    EXPECT_EQ(Command(IDM_SAVE), 1);
    ASSERT_EQ(DialogsSeen().size(), 1u);
    EXPECT_EQ(DialogsSeen()[0].text,
              "Can't save file. May be, you are attempting to write read-only disk (e.g. CD-ROM).");
    EXPECT_EQ(DialogsSeen()[0].icon, static_cast<UINT>(MB_ICONERROR));
    EXPECT_TRUE(EditorModified());

    // While the editor works on its own (OPT_UIACTIVE clear) the failure is silent.
    ClearDialogs();
    SetUiActive(false);
    EXPECT_EQ(Command(IDM_SAVE), 1);
    SetUiActive(true);
    Pump(100);
    EXPECT_TRUE(DialogsSeen().empty());
    CloseHandle(held);
    EXPECT_EQ(ReadFileBytes(path), "precious");
    EXPECT_TRUE(EditorModified());

    // No temporary file is left behind in the folder.
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((session.Folder() + "*.tmp").c_str(), &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE);
    if (search != INVALID_HANDLE_VALUE) FindClose(search);

    // Once the other program lets go, the same document saves.
    EXPECT_EQ(Command(IDM_SAVE), 0);
    EXPECT_EQ(ReadFileBytes(path), "edit precious");
}

TEST(Document, SaveIntoAFolderThatIsGoneFailsWithTheMessage) {
    EditorSession session;
    std::string folder = session.Path("sub\\");
    CreateDirectoryA(folder.c_str(), nullptr);
    ASSERT_TRUE(session.Start(folder + "x.txt"));
    TypeText("text");
    DeleteFileA((folder + "x.txt").c_str());
    RemoveDirectoryA(folder.c_str());
    AnswerNext(IDOK);
    EXPECT_EQ(Command(IDM_SAVE), 1);
    ASSERT_EQ(DialogsSeen().size(), 1u);
    EXPECT_EQ(DialogsSeen()[0].icon, static_cast<UINT>(MB_ICONERROR));
    EXPECT_TRUE(EditorModified());
}

TEST(Document, FailedLoadLeavesThePreviousDocumentAndItsName) {
    EditorSession session;
    std::string first = session.Path("first.txt");
    WriteFileBytes(first, "first text");
    std::string locked = session.Path("locked.txt");
    WriteFileBytes(locked, "locked text");
    ASSERT_TRUE(session.Start(first));
    TypeText("more ");

    HANDLE held = CreateFileA(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    AnswerNext(IDNO);   // do not save the changes to first.txt
    Respond(ChooseFile(locked));
    AnswerNext(IDOK);   // "Can't open file."
    Command(IDM_OPEN);
    CloseHandle(held);

    ASSERT_EQ(DialogsSeen().size(), 3u);
    EXPECT_EQ(DialogsSeen()[2].text, "Can't open file.");
    EXPECT_EQ(DialogsSeen()[2].icon, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(std::string(CurrentFilePath), first);
    EXPECT_EQ(EditorText(), "more first text");
    EXPECT_TRUE(EditorModified());
    EXPECT_EQ(WindowText(MainWindow), first + " \x97 Tolvane Edit");
    // A later Save writes the old text under the old name, never under the one that failed.
    EXPECT_EQ(Command(IDM_SAVE), 0);
    EXPECT_EQ(ReadFileBytes(first), "more first text");
    EXPECT_EQ(ReadFileBytes(locked), "locked text");
}

TEST(Document, OpenThroughTheDialogAndCancelGivesThePathBack) {
    EditorSession session;
    std::string first = session.Path("first.txt");
    std::string second = session.Path("second.txt");
    WriteFileBytes(first, "1");
    WriteFileBytes(second, "2\r\n");
    ASSERT_TRUE(session.Start(first));

    Respond(ChooseFile(second));
    EXPECT_EQ(Command(IDM_OPEN), 0);
    EXPECT_EQ(std::string(CurrentFilePath), second);
    EXPECT_EQ(EditorText(), "2\r");
    EXPECT_FALSE(EditorModified());
    EXPECT_TRUE(UiActive());
    ASSERT_FALSE(DialogsSeen().empty());
    EXPECT_EQ(OpenFileParams.Flags & 0x82864u, 0x82864u);

    // Cancel after typing another name: the path is given back byte for byte.
    std::string before = CurrentFilePath;
    Respond(CancelFileDialog("other.name.txt"));
    Command(IDM_OPEN);
    EXPECT_EQ(std::string(CurrentFilePath), before);
    EXPECT_EQ(EditorText(), "2\r");
    EXPECT_TRUE(UiActive());
    EXPECT_EQ(PendingResponses(), 0u);
}

TEST(Document, QuerySaveAnswers) {
    EditorSession session;
    std::string path = session.Path("q.txt");
    WriteFileBytes(path, "base");
    ASSERT_TRUE(session.Start(path));

    // Cancel: New does nothing.
    TypeText("x");
    AnswerNext(IDCANCEL);
    Command(IDM_NEW);
    EXPECT_EQ(EditorText(), "xbase");
    EXPECT_EQ(std::string(CurrentFilePath), path);

    // Yes: saved, then the new untitled document.
    AnswerNext(IDYES);
    Command(IDM_NEW);
    EXPECT_EQ(ReadFileBytes(path), "xbase");
    EXPECT_EQ(EditorText(), "");
    EXPECT_STREQ(CurrentFilePath, "");
    EXPECT_EQ(WindowText(MainWindow), "Tolvane Edit");
    EXPECT_FALSE(EditorModified());

    // Yes on an untitled document opens Save As; cancelling it abandons New.
    TypeText("unsaved");
    AnswerNext(IDYES);
    Respond(CancelFileDialog(""));
    Command(IDM_NEW);
    EXPECT_EQ(EditorText(), "unsaved");
    EXPECT_TRUE(EditorModified());

    // No: the text goes.
    AnswerNext(IDNO);
    Command(IDM_NEW);
    EXPECT_EQ(EditorText(), "");
    EXPECT_EQ(PendingResponses(), 0u);
    EXPECT_EQ(UnansweredDialogs(), 0);
}

TEST(Document, SaveAsNamesTheDocumentAndWrites) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    TypeText("fresh");
    std::string path = session.Path("named.txt");
    Respond(ChooseFile(path));
    EXPECT_EQ(Command(IDM_SAVE), 0);   // untitled: Save goes through Save As
    EXPECT_EQ(std::string(CurrentFilePath), path);
    EXPECT_EQ(ReadFileBytes(path), "fresh");
    EXPECT_EQ(WindowText(MainWindow), path + " \x97 Tolvane Edit");
    EXPECT_EQ(OpenFileParams.Flags & 0x80866u, 0x80866u);

    // Cancel returns 1 and changes nothing.
    Respond(CancelFileDialog("elsewhere.txt"));
    EXPECT_EQ(Command(IDM_SAVEAS), 1);
    EXPECT_EQ(std::string(CurrentFilePath), path);
}

TEST(Document, CaptionShowsOnlyTheNameWithoutThePathOption) {
    EditorSession session;
    std::string path = session.Path("c.txt");
    WriteFileBytes(path, "");
    WriteFileBytes(session.Path("tolva.cfg"), "");
    ASSERT_TRUE(session.Start());
    OptionFlags &= ~OPT_PATHINCAPTION;
    std::memcpy(CurrentFilePath, path.c_str(), path.size() + 1);
    LoadDocument();
    EXPECT_EQ(WindowText(MainWindow), "c.txt \x97 Tolvane Edit");
}

TEST(Document, NewAndOpenReplaceALargeDocumentWithAFreshControl) {
    EditorSession session;
    std::string big;
    for (int i = 0; i < 4000; ++i) big += "line " + std::to_string(i) + " of a larger document\r\n";
    std::string bigPath = session.Path("big.txt");
    std::string smallPath = session.Path("small.txt");
    WriteFileBytes(bigPath, big);
    WriteFileBytes(smallPath, "small\r\n");
    ASSERT_TRUE(session.Start(bigPath));
    ASSERT_GT(EditorText().size(), 100000u);

    // Opening another document empties the control first; the control that
    // replaces the old one has the same configuration and the focus.
    HWND before = EditorControl;
    Respond(ChooseFile(smallPath));
    SendMessageA(MainWindow, WM_COMMAND, IDM_OPEN, 0);
    EXPECT_EQ(EditorText(), "small\r");
    EXPECT_FALSE(CanUndoEdit());
    EXPECT_NE(EditorControl, before);
    EXPECT_FALSE(IsWindow(before));
    EXPECT_EQ(GetParent(EditorControl), MainWindow);
    EXPECT_EQ(SendMessageA(EditorControl, EM_GETEVENTMASK, 0, 0), 0x190000);   // keys, selection, dropped files
    EXPECT_EQ(SendMessageA(EditorControl, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFD);
    PARAFORMAT para{};
    para.cbSize = sizeof para;
    SendMessageA(EditorControl, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&para));
    EXPECT_EQ(para.cTabCount, 32);
    EXPECT_EQ(para.rgxTabs[1], 960);
    EXPECT_EQ(GetFocus(), EditorControl);
    RECT client{}, control{};
    GetClientRect(MainWindow, &client);
    GetClientRect(EditorControl, &control);
    EXPECT_EQ(control.right, client.right);

    // Typing goes to the new control, and the text saves as usual.
    SetSelection(5, 5);
    TypeText("er");
    EXPECT_EQ(SendMessageA(MainWindow, WM_COMMAND, IDM_SAVE, 0), 0);
    EXPECT_EQ(ReadFileBytes(smallPath), "smaller\r\n");

    // New on a large document: empty, clean, untitled.
    Respond(ChooseFile(bigPath));
    SendMessageA(MainWindow, WM_COMMAND, IDM_OPEN, 0);
    ASSERT_GT(EditorText().size(), 100000u);
    SendMessageA(MainWindow, WM_COMMAND, IDM_NEW, 0);
    EXPECT_EQ(EditorText(), "");
    EXPECT_FALSE(EditorModified());
    EXPECT_STREQ(CurrentFilePath, "");
    TypeText("x");
    EXPECT_EQ(EditorText(), "x");
}

TEST(Document, DocumentInAFolderWithALongPathSaves) {
    EditorSession session;
    // The folder leaves room for the document's name but not for a temporary
    // file's: the save still writes the file and keeps its read-only attribute.
    for (size_t folderLength : {247u, 250u}) {
        std::string folder = session.Folder();
        folder += std::string(folderLength - 1 - folder.size(), 'd') + "\\";
        ASSERT_EQ(folder.size(), folderLength);
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << folderLength;
        std::string path = folder + "a.txt";
        WriteFileBytes(path, "old");
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
        ASSERT_TRUE(session.Start(path));
        TypeText("new ");
        EXPECT_EQ(Command(IDM_SAVE), 0) << folderLength;
        EXPECT_TRUE(DialogsSeen().empty());
        EXPECT_FALSE(EditorModified());
        EXPECT_EQ(ReadFileBytes(path), "new old");
        EXPECT_TRUE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY);
        session.Stop();
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// A mark that opens a clean text of its encoding names the encoding and is
// not a character; bytes that only look like a mark or the start of UTF-8 are
// plain text like any other, shown one character per byte. Either way the
// file is written back unchanged.
TEST(Document, ByteOrderMarkAndHighBytesAreKeptAsTheyAre) {
    EditorSession session;
    struct Case { std::string bytes; LRESULT length; };   // length: the control's characters
    const Case cases[] = {
        {"\xEF\xBB\xBF", 0},
        {"\xEF\xBB\xBF" "caf\xC3\xA9\r\n", 5},
        {"\xEF\xBB\xBF\r\n\xEF\xBB\xBF", 2},
        {"\xEF\xBB", 2},
        {std::string("\xFF\xFE" "a\0b\0", 6), 2},
        {"\xFE\xFF\r\n\x80\x81\x9F\xA0\xFF", 8},
        {"\xEF\xBB\xBF" "caf\xE9", 7},
    };
    ASSERT_TRUE(session.Start());
    for (const Case& c : cases) {
        std::string path = session.Path("marked.txt");
        WriteFileBytes(path, c.bytes);
        Respond(ChooseFile(path));
        Command(IDM_OPEN);
        EXPECT_STREQ(CurrentFilePath, path.c_str());
        EXPECT_EQ(TextLength(), c.length) << c.bytes;
        EXPECT_EQ(EditorModified(), false);
        ASSERT_EQ(Command(IDM_SAVE), 0);
        EXPECT_EQ(ReadFileBytes(path), c.bytes) << c.bytes;
    }
    // A marked UTF-8 file shows its text without the mark.
    WriteFileBytes(session.Path("mark.txt"), "\xEF\xBB\xBFx");
    Respond(ChooseFile(session.Path("mark.txt")));
    Command(IDM_OPEN);
    EXPECT_EQ(EditorText(), "x");
    for (const DialogSeen& seen : DialogsSeen()) EXPECT_EQ(seen.text, "") << "message: " << seen.text;
    EXPECT_EQ(PendingResponses(), 0u);
}

// Every paragraph of a loaded document has the tab stops, not only the first.
TEST(Document, EveryLoadedParagraphHasTheTabStops) {
    EditorSession session;
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "\tcolumn " + std::to_string(i) + "\tnext\r\n";
    std::string path = session.Path("tabs.txt");
    WriteFileBytes(path, text);
    ASSERT_TRUE(session.Start(path));
    SendMessageA(EditorControl, EM_SETSEL, 0, -1);
    PARAFORMAT para{};
    para.cbSize = sizeof para;
    SendMessageA(EditorControl, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&para));
    ASSERT_TRUE(para.dwMask & PFM_TABSTOPS) << "paragraphs differ in their tab stops";
    ASSERT_EQ(para.cTabCount, 32);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(para.rgxTabs[i], 480 * (i + 1)) << i;
    EXPECT_FALSE(EditorModified());
    EXPECT_FALSE(CanUndoEdit());
}

// A replacement over many line breaks in a document that holds a NUL byte keeps
// every byte behind the range, the NUL and what follows it included.
TEST(Document, LargeRangeReplacementKeepsTheTextBehindANulByte) {
    EditorSession session;
    std::string lines, upper;
    for (int i = 0; i < 1200; ++i) {
        lines += "line " + std::to_string(i) + "\r\n";
        upper += "LINE " + std::to_string(i) + "\r";
    }
    const std::string tail("tail\0after\r\nlast", 16);
    std::string path = session.Path("zero.txt");
    WriteFileBytes(path, lines + tail);
    ASSERT_TRUE(session.Start(path));
    const DWORD rangeEnd = static_cast<DWORD>(upper.size());
    ReplaceRangeText(0, static_cast<long>(rangeEnd), upper);
    ASSERT_EQ(Command(IDM_SAVE), 0);
    std::string expected;
    for (int i = 0; i < 1200; ++i) expected += "LINE " + std::to_string(i) + "\r\n";
    EXPECT_EQ(ReadFileBytes(path), expected + tail);
}
