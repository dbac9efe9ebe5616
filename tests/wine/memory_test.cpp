// Documents near the end of the address space: a file the control cannot hold
// is refused and the document shown stays; the largest that is taken can be
// typed in, saved and copied from without ending the program. The tests take
// address space away from this process first, as a larger document would, so
// that small files show what large ones do.
#include "harness.h"
#include "session_fixture.h"
#include "base/state.h"
#include "control/control.h"
#include "document/document.h"
#include "control/control_memory.h"
#include "res/resource.h"
#include "search_requests.h"
#include "../sample_text.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint64_t MB = 1024 * 1024;

LRESULT Command(UINT id) { return SendMessageA(MainWindow, WM_COMMAND, id, 0); }

// Takes address space (never touched, so it costs no memory) until about
// `leaveMb` MB of room are left; gives it back when it goes. Room the heap
// has set aside for its own growth cannot be had from VirtualAlloc: heap
// blocks take that.
class Squeeze {
public:
    explicit Squeeze(uint64_t leaveMb) : leave_(leaveMb * MB) {
        for (SIZE_T block : {SIZE_T{256 * MB}, SIZE_T{64 * MB}, SIZE_T{16 * MB}, SIZE_T{4 * MB}}) {
            while (CurrentAddressSpace().headroom > leave_ + block) {
                void* p = VirtualAlloc(nullptr, block, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
                if (!p) break;
                blocks_.push_back(p);
            }
        }
        while (CurrentAddressSpace().headroom > leave_ + 4 * MB) {
            size_t before = heapBlocks_.size();
            for (int i = 0; i < 64; ++i) {
                void* p = HeapAlloc(GetProcessHeap(), 0, 60 * 1024);
                if (!p) break;
                heapBlocks_.push_back(p);
            }
            if (heapBlocks_.size() < before + 64) {
                // The heap ran out before the count came down (the count takes
                // in room that Wine's own libraries hold): the last blocks go
                // back, or Wine's controls and windows, which do not check what
                // they are given, could get no small block at all.
                for (size_t i = 0; i < 64 && !heapBlocks_.empty(); ++i) {
                    HeapFree(GetProcessHeap(), 0, heapBlocks_.back());
                    heapBlocks_.pop_back();
                }
                ranOut_ = true;
                break;
            }
        }
        left_ = CurrentAddressSpace().headroom;
    }
    // Takes what room is left after that too, down to the last block the
    // system and the heap hand out.
    void ToTheEnd() {
        while (void* p = VirtualAlloc(nullptr, 64 * 1024, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE)) blocks_.push_back(p);
        while (void* p = HeapAlloc(GetProcessHeap(), 0, 4000)) heapBlocks_.push_back(p);
        left_ = CurrentAddressSpace().headroom;
    }
    ~Squeeze() {
        for (void* p : heapBlocks_) HeapFree(GetProcessHeap(), 0, p);
        for (void* p : blocks_) VirtualFree(p, 0, MEM_RELEASE);
    }
    Squeeze(const Squeeze&) = delete;
    Squeeze& operator=(const Squeeze&) = delete;
    // Leaves about as much room as asked, but in pieces of no more than
    // `most` bytes: takes all the room there is, then gives back that much in
    // pieces that lie apart from each other.
    void InPiecesOf(uint64_t most) {
        const SIZE_T piece = static_cast<SIZE_T>(most);
        for (void* p : blocks_) VirtualFree(p, 0, MEM_RELEASE);
        blocks_.clear();
        std::vector<void*> pieces;
        while (void* p = VirtualAlloc(nullptr, piece, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE)) pieces.push_back(p);
        while (void* p = VirtualAlloc(nullptr, 64 * 1024, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE)) blocks_.push_back(p);
        std::sort(pieces.begin(), pieces.end());
        std::vector<bool> kept(pieces.size(), true);
        uint64_t given = 0;
        for (size_t i = 0; i < pieces.size() && given < leave_; i += 2) {
            VirtualFree(pieces[i], 0, MEM_RELEASE);
            kept[i] = false;
            given += most;
        }
        for (size_t i = 0; i < pieces.size(); ++i)
            if (kept[i]) blocks_.push_back(pieces[i]);
        left_ = CurrentAddressSpace().headroom;
    }
    // Whether the room left came down to what was asked (give or take 8 MB),
    // or below: the room counted beyond that could not be had.
    bool Reached() const { return left_ <= leave_ + 8 * MB || ranOut_; }
    uint64_t LeftMb() const { return left_ / MB; }

private:
    uint64_t leave_;
    uint64_t left_ = 0;
    bool ranOut_ = false;
    std::vector<void*> blocks_;
    std::vector<void*> heapBlocks_;
};

// What the control takes for a text of that shape, as this process's control
// has been measured to take.
uint64_t ExpectedCost(const std::string& text, uint64_t charsPerRow) {
    return static_cast<uint64_t>(ControlCostScale() * static_cast<double>(ControlBytesFor(ShapeOf(text, charsPerRow))));
}

// The first `n` characters of the text, without a copy of the rest.
std::string TextStart(long n) {
    std::string text(static_cast<size_t>(2 * n + 1), '\0');
    TEXTRANGEA range{{0, n}, text.data()};
    text.resize(static_cast<size_t>(SendMessageA(EditorControl, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range))));
    return text;
}


std::string CharUpperCopy(std::string text) {
    CharUpperBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

std::string WithSingleCr(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += '\r';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

int EditorControls() {
    int n = 0;
    for (HWND w = FindWindowExA(MainWindow, nullptr, "RichEdit20A", nullptr); w;
         w = FindWindowExA(MainWindow, w, "RichEdit20A", nullptr))
        ++n;
    return n;
}

void ExpectRefusal(const DialogSeen& box, const std::string& text) {
    EXPECT_EQ(box.caption, "Tolvane Edit");
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.icon, static_cast<UINT>(MB_ICONERROR));
}

const char kTooLarge[] = "File is too large to open.";
// An ANSI or UTF-8 file that the control cannot hold opens as a window of the
// store (window_test.cpp); a UTF-16 one is still refused. The same text as
// UTF-16 LE with its mark, for the refusals.
std::string AsUtf16(const std::string& ascii) {
    std::string bytes = "\xFF\xFE";
    bytes.reserve(2 * ascii.size() + 2);
    for (char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}
const char kNotBeside[] = "File is too large to open beside this text. Choose New first.";

class Memory : public SessionTest {
protected:
    ControlTakesLargeFiles controlPath;
};

}  // namespace

TEST_F(Memory, FileTooLargeIsRefusedAndTheDocumentShownStays) {
    std::string small = session.Path("small.txt");
    WriteFileBytes(small, "small text");
    std::string big = session.Path("big.log");
    WriteFileBytes(big, AsUtf16(sample_text::ServerLog(3 * MB)));   // Wine's control would take some 800 MB
    ASSERT_TRUE(session.Start(small));
    TypeText("more ");
    std::string caption = WindowText(MainWindow);
    {
        Squeeze squeeze(500);
        ASSERT_TRUE(squeeze.Reached()) << squeeze.LeftMb() << " MB left";
        AnswerNext(IDNO);   // do not save the changes to small.txt
        Respond(ChooseFile(big));
        AnswerNext(IDOK);   // the refusal
        Command(IDM_OPEN);
        ASSERT_EQ(DialogsSeen().size(), 3u);
        ExpectRefusal(DialogsSeen()[2], kTooLarge);
    }
    EXPECT_EQ(std::string(CurrentFilePath), small);
    EXPECT_EQ(WindowText(MainWindow), caption);
    EXPECT_EQ(EditorText(), "more small text");
    EXPECT_TRUE(EditorModified());
    EXPECT_EQ(EditorControls(), 1);   // the half-filled control is gone
    // The text still takes keys and saves under its own name.
    TypeText("and ");
    EXPECT_EQ(Command(IDM_SAVE), 0);
    EXPECT_EQ(ReadFileBytes(small), "more and small text");
    session.Stop();
}

TEST_F(Memory, FileThatFitsOnlyAloneAsksForNewFirst) {
    std::string first = session.Path("first.log");
    std::string second = session.Path("second.log");
    WriteFileBytes(first, sample_text::ServerLog(MB, 1));
    std::string secondText = sample_text::ServerLog(MB, 2);
    WriteFileBytes(second, secondText);
    ASSERT_TRUE(session.Start(first));
    std::string firstShown = EditorText();
    uint64_t rows = ControlCharsPerRow();
    uint64_t firstCost = ExpectedCost(firstShown, rows);
    uint64_t needSecond = ExpectedCost(secondText, rows) + ReserveFor(secondText.size());
    {
        // Room for the second log with the reserve once a quarter of what the
        // first takes is given back: not beside it.
        Squeeze squeeze((needSecond - firstCost / 4) / MB);
        ASSERT_TRUE(squeeze.Reached()) << squeeze.LeftMb() << " MB left";
        Respond(ChooseFile(second));
        AnswerNext(IDOK);
        Command(IDM_OPEN);
        ASSERT_EQ(DialogsSeen().size(), 2u);
        ExpectRefusal(DialogsSeen()[1], kNotBeside);
        EXPECT_EQ(std::string(CurrentFilePath), first);
        EXPECT_TRUE(EditorText() == firstShown);
        // New gives the room back, and then it opens.
        ClearDialogs();
        Command(IDM_NEW);
        Respond(ChooseFile(second));
        Command(IDM_OPEN);
        EXPECT_TRUE(DialogsSeen().size() == 1u);
        EXPECT_EQ(std::string(CurrentFilePath), second);
        EXPECT_TRUE(EditorText() == WithSingleCr(secondText));
    }
    session.Stop();
}

// A document goes in by slices: whatever falls on their edges arrives as it
// is, a CR LF pair whole and three bytes that look like a UTF-8 mark too; in a
// UTF-8 document, every sequence and surrogate pair whole.
TEST_F(Memory, SlicesKeepEveryByte) {
    struct Case { const char* name; std::string first; const char* mark; const char* extra; };
    const Case cases[] = {
        // A stray high byte makes it ANSI: the marks are three characters each.
        {"ANSI", "caf\xE9\r\n", "\xEF\xBB\xBF", ""},
        // UTF-8 with its mark: the marks inside are characters (U+FEFF).
        {"UTF-8", "\xEF\xBB\xBF" "caf\xC3\xA9\r\n", "\xEF\xBB\xBF", "\xE6\x97\xA5\xF0\x9F\x98\x80\xC3\xA9"},
    };
    ASSERT_TRUE(session.Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.first;
        for (int line = 0; text.size() < 3 * MB / 2; ++line) {
            text += c.mark;
            for (int i = 0; i < line % 97; ++i) {
                text += static_cast<char>(i % 10 == 9 ? '\t' : 'a' + (line + i) % 26);
                if (i % 7 == 3) text += c.extra;
            }
            text += "\r\n";
        }
        // A name of its own: a file opened again gets its caret back.
        std::string path = session.Path(std::string("marks-") + c.name + ".txt");
        WriteFileBytes(path, text);
        std::strcpy(CurrentFilePath, path.c_str());
        LoadDocument();
        Pump();
        const bool utf8 = std::string(c.name) == "UTF-8";
        EXPECT_EQ(TextIsUtf8(), utf8);
        ASSERT_TRUE(WholeText() == WithSingleCr(utf8 ? text.substr(3) : text));
        EXPECT_FALSE(EditorModified());
        EXPECT_FALSE(SendMessageA(EditorControl, EM_CANUNDO, 0, 0));
        EXPECT_EQ(GetSelection(), std::make_pair(0L, 0L));
        // The last paragraph has the document's tab stops like the first.
        long length = TextLength();
        SetSelection(length, length);
        PARAFORMAT para{};
        para.cbSize = sizeof para;
        SendMessageA(EditorControl, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&para));
        EXPECT_EQ(para.cTabCount, TabStopsFormat.cTabCount);
        EXPECT_EQ(para.rgxTabs[0], TabStopsFormat.rgxTabs[0]);
        EXPECT_EQ(Command(IDM_SAVE), 0);
        EXPECT_TRUE(ReadFileBytes(path) == text);
        EXPECT_TRUE(DialogsSeen().empty());
    }
    session.Stop();
}

TEST_F(Memory, ReloadThatDoesNotFitKeepsTheText) {
    std::string doc = session.Path("grows.log");
    WriteFileBytes(doc, "first lines\r\n");
    ASSERT_TRUE(session.Start(doc));
    SendMessageA(MainWindow, WM_ACTIVATEAPP, FALSE, 0);
    Pump();
    WriteFileBytes(doc, sample_text::ServerLog(3 * MB));
    ASSERT_TRUE(ShiftWriteTime(doc, 600));   // the write time moves on visibly
    {
        Squeeze squeeze(500);
        ASSERT_TRUE(squeeze.Reached()) << squeeze.LeftMb() << " MB left";
        AnswerNext(IDYES);   // reload it
        AnswerNext(IDOK);    // the refusal
        SendMessageA(MainWindow, WM_ACTIVATEAPP, TRUE, 0);
        Pump();
    }
    ASSERT_EQ(DialogsSeen().size(), 2u);
    ExpectRefusal(DialogsSeen()[1], kTooLarge);
    EXPECT_EQ(EditorText(), "first lines\r");
    EXPECT_FALSE(EditorModified());
    EXPECT_EQ(EditorControls(), 1);
    session.Stop();
}

// With room for a log between 2 and 3 MB (as this control takes them,
// measured on the smaller first): the larger is refused, the smaller taken,
// and the end of the text, typing, a copy of everything and Save all leave
// the program running with every byte typed in the file.
TEST_F(Memory, TheLargestDocumentTakenTakesTypingAndSaves) {
    std::string larger = session.Path("larger.log");
    std::string largest = session.Path("largest.log");
    std::string largerText = sample_text::ServerLog(3 * MB, 3);
    WriteFileBytes(larger, AsUtf16(largerText));
    std::string text = sample_text::ServerLog(2 * MB, 4);
    WriteFileBytes(largest, text);
    ASSERT_TRUE(session.Start());
    std::snprintf(CurrentFilePath, sizeof CurrentFilePath, "%s", largest.c_str());
    LoadDocument();
    ASSERT_EQ(WindowText(MainWindow), largest + " \x97 Tolvane Edit");
    Command(IDM_NEW);
    uint64_t rows = ControlCharsPerRow();
    uint64_t needLargest = ExpectedCost(text, rows) + ReserveFor(text.size());
    uint64_t needLarger = ExpectedCost(largerText, rows) + ReserveFor(largerText.size());
    std::string().swap(largerText);
    std::printf("control scale %.2f, %llu characters a row: the smaller log needs %llu MB, the larger %llu MB\n",
                ControlCostScale(), static_cast<unsigned long long>(rows),
                static_cast<unsigned long long>(needLargest / MB), static_cast<unsigned long long>(needLarger / MB));
    ASSERT_LT(needLargest + 32 * MB, needLarger);
    {
        Squeeze squeeze((needLargest + needLarger) / 2 / MB);
        ASSERT_TRUE(squeeze.Reached()) << squeeze.LeftMb() << " MB left";
        std::snprintf(CurrentFilePath, sizeof CurrentFilePath, "%s", larger.c_str());
        AnswerNext(IDOK);
        LoadDocument();
        ASSERT_EQ(DialogsSeen().size(), 1u);
        ExpectRefusal(DialogsSeen()[0], kTooLarge);
        ClearDialogs();

        std::snprintf(CurrentFilePath, sizeof CurrentFilePath, "%s", largest.c_str());
        LoadDocument();
        ASSERT_TRUE(DialogsSeen().empty());
        ASSERT_EQ(WindowText(MainWindow), largest + " \x97 Tolvane Edit");
        SetFocus(EditorControl);
        PressKey(VK_END, {VK_CONTROL});
        TypeText("typed at the end");
        PressKey(VK_HOME, {VK_CONTROL});
        TypeText("first ");
        // A copy of everything would need more than is left: refused, and the
        // clipboard keeps what it had.
        if (OpenClipboard(MainWindow)) {
            EmptyClipboard();
            HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
            std::memcpy(GlobalLock(block), "old", 4);
            GlobalUnlock(block);
            SetClipboardData(CF_TEXT, block);
            CloseClipboard();
        }
        // The control's copy takes some 75 bytes a character while it is made:
        // room for half of that beside what the program keeps free.
        auto characters = static_cast<uint64_t>(SendMessageA(EditorControl, WM_GETTEXTLENGTH, 0, 0));
        auto copyNeed = static_cast<uint64_t>(ControlCostScale() * 75 * static_cast<double>(characters));
        Squeeze tighter((ReserveFor(0) + copyNeed / 2) / MB);
        ASSERT_TRUE(tighter.Reached()) << tighter.LeftMb() << " MB left";
        AnswerNext(IDOK);
        PressKey('A', {VK_CONTROL});
        PressKey('C', {VK_CONTROL});
        ASSERT_EQ(DialogsSeen().size(), 1u);
        ExpectRefusal(DialogsSeen()[0], "Not enough memory to copy the selection.");
        std::string clipboard;
        if (OpenClipboard(MainWindow)) {
            if (HANDLE data = GetClipboardData(CF_TEXT)) clipboard = static_cast<const char*>(GlobalLock(data));
            CloseClipboard();
        }
        EXPECT_EQ(clipboard, "old");
        // A line is copied.
        SetSelection(0, 6);
        PressKey('C', {VK_CONTROL});
        EXPECT_EQ(DialogsSeen().size(), 1u);
        SetSelection(0, 0);
        EXPECT_EQ(Command(IDM_SAVE), 0);
        EXPECT_TRUE(ReadFileBytes(largest) == "first " + text + "typed at the end");
    }
    session.Stop();
}

// A change of the whole text needs copies of it: with less room left than
// that, it is refused whole and the text and its history stay; a change of a
// line still goes through, and with the room back the whole one does too.
TEST_F(Memory, ChangeThatDoesNotFitIsRefusedWhole) {
    std::string text = sample_text::ServerLog(3 * MB, 5);
    std::string path = session.Path("change.log");
    WriteFileBytes(path, text);
    ASSERT_TRUE(session.Start(path));
    std::string shown = WithSingleCr(text);
    std::string().swap(text);
    SetFocus(EditorControl);
    TypeText("typed ");
    {
        // Less room beside the reserve than the copies of a 3 MB text.
        Squeeze squeeze(ReserveFor(0) / MB + 2);
        ASSERT_TRUE(squeeze.Reached()) << squeeze.LeftMb() << " MB left";
        long length = TextLength();
        AnswerNext(IDOK);
        SetSelection(0, -1);
        Command(IDM_UPPERCASE);
        ASSERT_EQ(DialogsSeen().size(), 1u);
        ExpectRefusal(DialogsSeen()[0], "Not enough memory for this change.");
        EXPECT_EQ(TextLength(), length);
        EXPECT_EQ(TextStart(12), "typed " + shown.substr(0, 6));
        SetSelection(0, 5);
        Command(IDM_UPPERCASE);
        EXPECT_EQ(DialogsSeen().size(), 1u);
        EXPECT_EQ(TextStart(12), "TYPED " + shown.substr(0, 6));
    }
    // Only the line changed, and the history kept both steps.
    EXPECT_TRUE(EditorText() == "TYPED " + shown);
    ClearDialogs();
    Command(IDM_UNDO);
    Command(IDM_UNDO);
    EXPECT_TRUE(EditorText() == shown);
    SetSelection(0, -1);
    Command(IDM_UPPERCASE);
    EXPECT_TRUE(DialogsSeen().empty());
    EXPECT_EQ(EditorText().substr(0, 64), CharUpperCopy(shown.substr(0, 64)));
    session.Stop();
}

// Replace All of the marked line from the start, refused with the text as long as it was.
static void ExpectReplaceAllRefused(long length) {
    SetSelection(0, 0);
    ClearDialogs();
    AnswerNext(IDOK);
    Request(FR_REPLACEALL | FR_DOWN, "marked", "changed");
    ASSERT_EQ(DialogsSeen().size(), 1u);
    ExpectRefusal(DialogsSeen()[0], "Not enough memory for this change.");
    EXPECT_EQ(TextLength(), length);
}

// With the address space taken to its very end, Replace All is still refused
// before it makes anything: no control of its own for the rules it learns, no
// copy. (The rules of an ANSI document are learnt at the first Replace All.)
TEST_F(Memory, ReplaceAllAtTheVeryEndIsRefusedBeforeItMakesAnything) {
    ASSERT_TRUE(session.Start());
    for (const char* mark : {"", "\xEF\xBB\xBF"}) {
        SCOPED_TRACE(*mark ? "UTF-8" : "ANSI");
        const std::string path = session.Path(*mark ? "end-utf8.log" : "end-ansi.log");
        WriteFileBytes(path, std::string(mark) + "the one marked line\r\n" + sample_text::ServerLog(3 * MB, 14));
        std::snprintf(CurrentFilePath, sizeof CurrentFilePath, "%s", path.c_str());
        LoadDocument();
        const long length = TextLength();
        {
            Squeeze squeeze(ReserveFor(0) / MB + 2);
            squeeze.ToTheEnd();
            ASSERT_NO_FATAL_FAILURE(ExpectReplaceAllRefused(length));
        }
        EXPECT_EQ(TextStart(20), "the one marked line\r");
        EXPECT_FALSE(EditorModified());
    }
    session.Stop();
}

// Replace All from the find dialog copies the whole text before it changes
// anything: with no room for the copies it is refused as the commands are, in
// an ANSI and in a Unicode document, and the program goes on with the text as
// it was; with the room back the same request goes through.
TEST_F(Memory, ReplaceAllThatDoesNotFitIsRefused) {
    ASSERT_TRUE(session.Start());
    const struct {
        const char* name;
        const char* mark;
        bool unicode;
    } forms[] = {{"ansi.log", "", false}, {"utf8.log", "\xEF\xBB\xBF", true}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        const std::string path = session.Path(form.name);
        WriteFileBytes(path, std::string(form.mark) + "the one marked line\r\n" + sample_text::ServerLog(3 * MB, 13));
        std::snprintf(CurrentFilePath, sizeof CurrentFilePath, "%s", path.c_str());
        LoadDocument();
        ASSERT_EQ(TextIsUtf8(), form.unicode);
        const std::string shown = EditorText();
        const long length = TextLength();
        {
            Squeeze squeeze(ReserveFor(0) / MB + 2);
            ASSERT_TRUE(squeeze.Reached()) << squeeze.LeftMb() << " MB left";
            ASSERT_NO_FATAL_FAILURE(ExpectReplaceAllRefused(length));
            EXPECT_TRUE(UiActive());
        }
        EXPECT_TRUE(EditorText() == shown);
        ClearDialogs();
        AnswerNext(IDOK);
        Request(FR_REPLACEALL | FR_DOWN, "marked", "changed");
        ASSERT_EQ(DialogsSeen().size(), 1u);
        EXPECT_EQ(DialogsSeen()[0].text, "Replace complete. Number of replaced occurences: 1.");
        EXPECT_TRUE(EditorText() == "the one changed line\r" + shown.substr(20));
        SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    }
    session.Stop();
}

// The control gives the text of an ANSI document from a UTF-16 copy of its
// own, twice the size of the text: where a command's copy of a large selection
// still fits but the control's does not, the command is refused, the program
// goes on and the text stays.
TEST_F(Memory, CopyTheControlCannotMakeIsRefused) {
    std::string text = sample_text::ServerLog(3 * MB, 11);
    std::string path = session.Path("copy.log");
    WriteFileBytes(path, text);
    ASSERT_TRUE(session.Start(path));
    std::string shown = WithSingleCr(text);
    std::string().swap(text);
    const long length = TextLength();
    const struct {
        UINT id;
        const char* refusal;
    } commands[] = {
        {IDM_UPPERCASE, "Not enough memory for this change."},
        {IDM_ALIGNLEFT, "Not enough memory for this change."},
        {IDM_POSITION, "Not enough memory to count the document."},   // the statistics
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.id);
        ClearDialogs();
        {
            Squeeze squeeze(ReserveFor(0) / MB + 2);
            // Room for the command's copy in one block, none for the control's.
            squeeze.InPiecesOf(static_cast<uint64_t>(length) * 5 / 4);
            void* copy = std::malloc(static_cast<size_t>(length) + 1);
            ASSERT_NE(copy, nullptr);
            std::free(copy);
            void* controlCopy = VirtualAlloc(nullptr, 2 * static_cast<SIZE_T>(length), MEM_RESERVE, PAGE_NOACCESS);
            ASSERT_EQ(controlCopy, nullptr);
            AnswerNext(IDOK);
            SetSelection(0, -1);
            Command(command.id);
            ASSERT_EQ(DialogsSeen().size(), 1u);
            ExpectRefusal(DialogsSeen()[0], command.refusal);
        }
        EXPECT_EQ(TextLength(), length);
        EXPECT_EQ(TextStart(64), shown.substr(0, 64));
    }
    EXPECT_TRUE(EditorText() == shown);
    session.Stop();
}

// Lines of 8,000 characters in one piece take Wine's control 30 MB a megabyte,
// and 1.5 GB wrapped: word wrap that the room left cannot take is refused.
TEST_F(Memory, WrappingThatDoesNotFitIsRefused) {
    std::string text;
    for (int line = 0; line < 20; ++line) {
        for (int i = 0; i < 8000; ++i) text += static_cast<char>(i % 7 == 6 ? ' ' : 'a' + (line + i) % 26);
        text += "\r\n";
    }
    std::string path = session.Path("long lines.txt");
    WriteFileBytes(path, text);
    ASSERT_TRUE(session.Start());
    Command(IDM_WORDWRAP);   // off
    ASSERT_FALSE(OptionFlags & OPT_WORDWRAP);
    std::snprintf(CurrentFilePath, sizeof CurrentFilePath, "%s", path.c_str());
    LoadDocument();
    ASSERT_EQ(WindowText(MainWindow), path + " \x97 Tolvane Edit");
    // What wrapping adds, as this control takes it at the window's width.
    OptionFlags |= OPT_WORDWRAP;
    uint64_t rows = ControlCharsPerRow();
    OptionFlags &= ~OPT_WORDWRAP;
    std::string shown = EditorText();
    uint64_t more = ExpectedCost(shown, rows) - ExpectedCost(shown, 0);
    std::printf("control scale %.2f, %llu characters a row: wrapping adds %llu MB\n", ControlCostScale(),
                static_cast<unsigned long long>(rows), static_cast<unsigned long long>(more / MB));
    ASSERT_GT(more, 32 * MB);
    {
        // Room for half of it beside what the program keeps free.
        Squeeze squeeze((ReserveFor(shown.size()) + more / 2) / MB);
        ASSERT_TRUE(squeeze.Reached()) << squeeze.LeftMb() << " MB left";
        AnswerNext(IDOK);
        Command(IDM_WORDWRAP);
        ASSERT_EQ(DialogsSeen().size(), 1u);
        ExpectRefusal(DialogsSeen()[0], "Not enough memory to wrap the lines.");
        EXPECT_FALSE(OptionFlags & OPT_WORDWRAP);
        EXPECT_FALSE(GetMenuState(GetMenu(MainWindow), IDM_WORDWRAP, MF_BYCOMMAND) & MF_CHECKED);
    }
    // With the room back, it wraps.
    ClearDialogs();
    Command(IDM_WORDWRAP);
    EXPECT_TRUE(DialogsSeen().empty());
    EXPECT_TRUE(OptionFlags & OPT_WORDWRAP);
    EXPECT_TRUE(EditorText() == WithSingleCr(text));
    session.Stop();
}
