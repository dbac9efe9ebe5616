// Printing end to end: the real Print dialog answered by the responder, a real
// printer queue (CUPS with its PDF back end), and the printed pages read back
// with poppler's pdftotext.
#include "harness.h"
#include "session_fixture.h"
#include "base/path.h"
#include "base/state.h"
#include "res/resource.h"
#include "document/print.h"
#include "control/control.h"
#include "control/window.h"
#include "base/busy.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

std::string UnixToWindows(const std::string& unix) {
    std::string path = "Z:" + unix;
    for (char& c : path) if (c == '/') c = '\\';
    return path;
}

// The folder where the PDF queue puts its jobs (scripts/printer.sh prints it):
// TOLVA_PDF_DIR (a Unix path) when given, otherwise PDF in the user's home.
std::string PdfFolder() {
    if (const char* dir = std::getenv("TOLVA_PDF_DIR")) return UnixToWindows(dir);
    std::string home = "Z:\\root";
    if (const char* wineHome = std::getenv("WINEHOMEDIR")) {   // "\??\Z:\home\user"
        home = wineHome;
        if (home.rfind("\\??\\", 0) == 0) home = home.substr(4);
    }
    return home + "\\PDF";
}

// The jobs in the queue's folder, by their wide names: a job named after a
// document outside the code page has no ANSI name.
std::set<std::wstring> PdfsNow() {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((WidePath(PdfFolder()) + L"\\*.pdf").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.insert(found.cFileName); while (FindNextFileW(h, &found));
    FindClose(h);
    return names;
}

DWORD FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return data.nFileSizeLow;
}

// The queue names a job after its document; the test folder's name (unique to the
// run) tells our jobs from those of anyone else printing at the same time.
std::wstring JobNameMark(const EditorSession& s) {
    std::string folder = s.Folder().substr(0, s.Folder().size() - 1);
    return WidePath(folder.substr(folder.rfind('\\') + 1) + "_");
}

// Waits for a PDF of ours that was not there before and whose size has settled;
// moves it to a plain name under /tmp and returns that Unix path ("" when none
// came).
std::string WaitForNewPdf(const EditorSession& s, const std::set<std::wstring>& before, int timeoutMs = 30000) {
    std::wstring mark = JobNameMark(s);
    static int counter = 0;
    std::wstring folder = WidePath(PdfFolder()) + L"\\";
    for (int waited = 0; waited < timeoutMs; waited += 200) {
        for (const std::wstring& name : PdfsNow()) {
            if (before.count(name) || name.find(mark) == std::wstring::npos) continue;
            DWORD size = FileSize(folder + name);
            Pump(400);
            if (size == 0 || FileSize(folder + name) != size) continue;
            std::string unix = "/tmp/tolva-print-" + std::to_string(GetCurrentProcessId()) + "-" +
                               std::to_string(++counter) + ".pdf";
            if (!MoveFileExW((folder + name).c_str(), WidePath(UnixToWindows(unix)).c_str(),
                             MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING))
                return "";
            return unix;
        }
        Pump(200);
    }
    return "";
}

// Runs a Unix program with plain arguments (no blanks inside them) and waits
// for the file it writes: Wine starts Unix programs but gives no handle to wait on.
std::string RunUnixWritingFile(const std::string& commandLine, const std::string& outUnix,
                               const std::string& endMark) {
    std::string outWin = UnixToWindows(outUnix);
    DeleteFileA(outWin.c_str());
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string cmd = commandLine;
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return "";
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    for (int waited = 0; waited < 20000; waited += 100) {
        std::string text = ReadFileBytes(outWin);
        if (text.find(endMark) != std::string::npos) return text;
        Sleep(100);
    }
    return ReadFileBytes(outWin);
}

struct Word {
    double xMin, yMin, xMax, yMax;
    std::string text;
};
struct Page {
    double width = 0, height = 0;
    std::vector<Word> words;
};
struct Printed {
    std::string title;   // the job's document name
    std::vector<Page> pages;
};

double NumberAfter(const std::string& s, const std::string& key, size_t from) {
    size_t at = s.find(key + "=\"", from);
    if (at == std::string::npos) return -1;
    return std::atof(s.c_str() + at + key.size() + 2);
}

// pdftotext -bbox: the title, one <page> per page, one <word> per word with its box in points.
Printed ReadPdf(const std::string& pdfUnix) {
    Printed printed;
    if (pdfUnix.empty()) return printed;
    std::string html = RunUnixWritingFile("/usr/bin/pdftotext -q -bbox " + pdfUnix + " " + pdfUnix + ".html",
                                          pdfUnix + ".html", "</html>");
    size_t t = html.find("<title>");
    if (t != std::string::npos) printed.title = html.substr(t + 7, html.find("</title>", t) - t - 7);
    DeleteFileA(UnixToWindows(pdfUnix).c_str());
    DeleteFileA(UnixToWindows(pdfUnix + ".html").c_str());
    size_t pos = 0;
    while ((pos = html.find("<page ", pos)) != std::string::npos) {
        Page page;
        page.width = NumberAfter(html, "width", pos);
        page.height = NumberAfter(html, "height", pos);
        size_t end = html.find("</page>", pos);
        if (end == std::string::npos) end = html.size();
        size_t w = pos;
        while ((w = html.find("<word ", w)) != std::string::npos && w < end) {
            Word word;
            word.xMin = NumberAfter(html, "xMin", w);
            word.yMin = NumberAfter(html, "yMin", w);
            word.xMax = NumberAfter(html, "xMax", w);
            word.yMax = NumberAfter(html, "yMax", w);
            size_t open = html.find('>', w) + 1;
            size_t close = html.find("</word>", open);
            word.text = html.substr(open, close - open);
            page.words.push_back(word);
            w = close;
        }
        printed.pages.push_back(page);
        pos = end;
    }
    return printed;
}

// Answers the Print dialog with OK or Cancel.
void AnswerPrintDialog(int button = IDOK) {
    Respond([button](HWND d) {
        if (WindowText(d) != "Print" || !GetDlgItem(d, button)) return false;
        ClickButton(d, button);
        return true;
    });
}

// Answers the Page Setup dialog: margins typed in inches, then OK (or Cancel).
void AnswerPageSetup(const char* left, const char* top, const char* right, const char* bottom,
                     int button = IDOK) {
    std::string l = left, t = top, r = right, b = bottom;
    Respond([=](HWND d) {
        // Known by its four margin boxes (Wine calls it "Setup Page").
        if (!GetDlgItem(d, 0x483) || !GetDlgItem(d, 0x486) || !GetDlgItem(d, button)) return false;
        SetDialogItemText(d, 0x483, l);
        SetDialogItemText(d, 0x484, t);
        SetDialogItemText(d, 0x485, r);
        SetDialogItemText(d, 0x486, b);
        ClickButton(d, button);
        return true;
    });
}

// Prints through the Print command with the dialog answered; returns the pages.
Printed PrintNow(const EditorSession& s) {
    std::set<std::wstring> before = PdfsNow();
    AnswerPrintDialog();
    EXPECT_EQ(SendMessageA(MainWindow, WM_COMMAND, IDM_PRINT, 0), 0);
    EXPECT_EQ(PendingResponses(), 0u);
    std::string pdf = WaitForNewPdf(s, before);
    EXPECT_FALSE(pdf.empty()) << "no PDF came out of the queue in " << PdfFolder();
    return ReadPdf(pdf);
}

std::string Lines(int count) {
    std::string text;
    char line[64];
    for (int i = 1; i <= count; ++i) {
        std::snprintf(line, sizeof line, "Line%03d alpha%03d beta%03d\r\n", i, i, i);
        text += line;
    }
    return text;
}

std::vector<std::string> WordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (c == ' ' || c == '\r' || c == '\n' || c == '\t') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

class Print : public SessionTest {
protected:
    EditorSession& s = session;
    void TearDown() override {
        SessionTest::TearDown();
        for (const DialogSeen& d : DialogsSeen()) EXPECT_NE(d.text, "Print error");
        s.Stop();
    }
};

TEST_F(Print, EveryCharacterOncePagesInOrder) {
    std::string text = Lines(150);
    WriteFileBytes(s.Path("doc.txt"), text);
    ASSERT_TRUE(s.Start("\"" + s.Path("doc.txt") + "\""));
    Printed printed = PrintNow(s);
    EXPECT_EQ(printed.title, std::string(CurrentFilePath));
    ASSERT_GE(printed.pages.size(), 2u);
    std::vector<std::string> got;
    for (const Page& p : printed.pages) {
        EXPECT_FALSE(p.words.empty());
        for (const Word& w : p.words) got.push_back(w.text);
    }
    EXPECT_EQ(got, WordsOf(text));
    // Without Page Setup the text starts at the corner of the printable area.
    ASSERT_FALSE(printed.pages[0].words.empty());
    EXPECT_LT(printed.pages[0].words[0].xMin, 1.0);
    EXPECT_LT(printed.pages[0].words[0].yMin, 4.0);
}

// A UTF-8 file prints its characters, over pages that follow the control's positions.
TEST_F(Print, UnicodeDocumentPrintsItsCharacters) {
    std::string text;
    for (int i = 1; i <= 150; ++i) text += "Line" + std::to_string(i) + " café ΑΒΓδ Привет naïve\r\n";
    WriteFileBytes(s.Path("utf8.txt"), text);
    ASSERT_TRUE(s.Start("\"" + s.Path("utf8.txt") + "\""));
    Printed printed = PrintNow(s);
    ASSERT_GE(printed.pages.size(), 2u);
    std::vector<std::string> got;
    for (const Page& p : printed.pages)
        for (const Word& w : p.words) got.push_back(w.text);
    EXPECT_EQ(got, WordsOf(text));
}

// A document read from the store (a large file opens so) prints the pages
// the same text prints small: the same words at the same places on the same
// pages, read in blocks that end inside lines, words and characters.
TEST_F(Print, AWindowedDocumentPrintsThePagesOfTheSameTextSmall) {
    std::string ansi, utf8;
    for (int i = 1; i <= 700; ++i) {
        std::string line = "Line" + std::to_string(i) + (i % 4 ? " alpha\tbeta  gamma" : "");
        // Now and then a line too long for the paper, which wraps.
        if (i % 50 == 0)
            for (int w = 0; w < 40; ++w) line += " wrap" + std::to_string(w);
        ansi += line + (i % 3 ? "\n" : "\r\n");
        utf8 += line + " caf\xC3\xA9 \xCE\x91\xCE\x92\xCE\x93 \xD0\x9F\xD1\x80\xD0\xB8" + (i % 9 ? "\r\n" : "\n\n");
    }
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {{"ANSI", ansi}, {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8}};
    const uint64_t readBytes = WindowedReadBytes;
    WindowedReadBytes = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(s.Path("doc.txt"), c.bytes);
        ASSERT_TRUE(s.Start("\"" + s.Path("doc.txt") + "\""));
        const Printed small = PrintNow(s);
        ASSERT_GE(small.pages.size(), 8u);
        ASSERT_EQ(OpenWindowedDocument(WidePath(CurrentFilePath), DocumentEncoding(), DocumentLineBreaks()), LoadVerdict::GoOn);
        ASSERT_TRUE(WindowedDocument());
        const Printed windowed = PrintNow(s);
        EXPECT_EQ(windowed.title, small.title);
        ASSERT_EQ(windowed.pages.size(), small.pages.size());
        for (size_t p = 0; p < small.pages.size(); ++p) {
            const std::vector<Word>& a = small.pages[p].words;
            const std::vector<Word>& b = windowed.pages[p].words;
            ASSERT_EQ(b.size(), a.size()) << "page " << p;
            for (size_t w = 0; w < a.size(); ++w) {
                EXPECT_EQ(b[w].text, a[w].text) << "page " << p;
                EXPECT_NEAR(b[w].xMin, a[w].xMin, 0.01) << "page " << p << " " << a[w].text;
                EXPECT_NEAR(b[w].yMin, a[w].yMin, 0.01) << "page " << p << " " << a[w].text;
            }
        }
        s.Stop();
    }
    WindowedReadBytes = readBytes;
}

// "/p FILE" of a log too large for the control, which opens as a window of
// the store: its pages are sent as long work (a 20 MB log printed whole
// takes minutes under Wine and its queue, so it is stopped here), and Escape
// stops the job with nothing said and nothing printed.
TEST_F(Print, CommandLinePrintsALogTooLargeForTheControlAndEscapeStopsIt) {
    std::string log;
    char line[96];
    for (unsigned n = 1; log.size() < 20u * 1024 * 1024; ++n) {
        std::snprintf(line, sizeof line, "L%07u 2027-01-03 12:00:00 INFO worker-%02u GET /v2/items/%u in %u ms\r\n", n,
                      n % 16, n * 7 % 100000, n % 250);
        log += line;
    }
    const std::string path = s.Path("big.log");
    WriteFileBytes(path, log);
    std::set<std::wstring> before = PdfsNow();
    uint64_t steps = 0, total = 0;
    WatchBusySteps([&](uint64_t, uint64_t all) {
        total = all;
        if (steps++ != 2) return;
        LPARAM lp = 1 | (static_cast<LPARAM>(MapVirtualKeyA(VK_ESCAPE, 0)) << 16);
        PostMessageA(EditorControl, WM_KEYDOWN, VK_ESCAPE, lp);
        PostMessageA(EditorControl, WM_KEYUP, VK_ESCAPE, lp | static_cast<LPARAM>(0xC0000000));
    });
    ClearDialogs();
    AnswerPrintDialog();
    EXPECT_FALSE(s.Start("/p " + path));
    WatchBusySteps(nullptr);
    EXPECT_EQ(PendingResponses(), 0u);
    EXPECT_EQ(total, log.size());   // the pages came from the store's bytes
    EXPECT_EQ(steps, 3u);   // the step that saw Escape was the last
    ASSERT_EQ(DialogsSeen().size(), 1u);   // the Print dialog, no message
    EXPECT_EQ(DialogsSeen()[0].caption, "Print");
    EXPECT_EQ(WaitForNewPdf(s, before, 5000), "");
    EXPECT_EQ(ReadFileBytes(path), log);
}

TEST_F(Print, EmptyDocumentIsOneBlankPage) {
    WriteFileBytes(s.Path("empty.txt"), "");
    ASSERT_TRUE(s.Start("\"" + s.Path("empty.txt") + "\""));
    Printed printed = PrintNow(s);
    ASSERT_EQ(printed.pages.size(), 1u);
    EXPECT_TRUE(printed.pages[0].words.empty());
}

TEST_F(Print, LongLinesWrapInsideThePaperAndTabsKeepWords) {
    std::string line;
    for (int i = 0; i < 40; ++i) line += "w" + std::to_string(i) + (i % 5 == 4 ? "\t" : " ");
    WriteFileBytes(s.Path("wide.txt"), line + "\r\nend\r\n");
    ASSERT_TRUE(s.Start("\"" + s.Path("wide.txt") + "\""));
    Printed printed = PrintNow(s);
    ASSERT_EQ(printed.pages.size(), 1u);
    std::vector<std::string> got;
    for (const Word& w : printed.pages[0].words) {
        got.push_back(w.text);
        EXPECT_LE(w.xMax, printed.pages[0].width + 0.5) << w.text;
    }
    EXPECT_EQ(got, WordsOf(line + "\r\nend"));
}

// A loaded file may hold a NUL byte: the text behind it is printed too, on the
// same page, and no blank page follows.
TEST_F(Print, TextBehindANulByteIsPrinted) {
    WriteFileBytes(s.Path("zero.txt"), std::string("abc\0def ghi\r\nline2\r\n", 21));
    ASSERT_TRUE(s.Start("\"" + s.Path("zero.txt") + "\""));
    Printed printed = PrintNow(s);
    ASSERT_EQ(printed.pages.size(), 1u);
    std::string got;
    for (const Word& w : printed.pages[0].words) got += (got.empty() ? "" : " ") + w.text;
    // However the NUL itself is drawn, the words around it come out in order.
    EXPECT_EQ(got.substr(0, 3), "abc") << got;
    EXPECT_NE(got.find("def ghi line2"), std::string::npos) << got;
}

TEST_F(Print, ConfirmedPageSetupMarginsMoveTheText) {
    WriteFileBytes(s.Path("doc.txt"), Lines(150));
    ASSERT_TRUE(s.Start("\"" + s.Path("doc.txt") + "\""));
    Printed plain = PrintNow(s);
    ASSERT_FALSE(plain.pages.empty());
    ASSERT_FALSE(plain.pages[0].words.empty());

    // Not the dialog's own default of one inch everywhere, so the choice shows.
    AnswerPageSetup("1.5", "1.25", "1", "2");
    SendMessageA(MainWindow, WM_COMMAND, IDM_PAGESETUP, 0);
    Pump();
    EXPECT_EQ(PageSetupParams.rtMargin.left, 1500);
    EXPECT_EQ(PageSetupParams.rtMargin.top, 1250);
    EXPECT_EQ(PageSetupParams.rtMargin.right, 1000);
    EXPECT_EQ(PageSetupParams.rtMargin.bottom, 2000);
    EXPECT_GT(PageSetupParams.ptPaperSize.x, 0);
    // The next Page Setup starts from the dialog's own margins again.
    EXPECT_EQ(PageSetupParams.Flags, static_cast<DWORD>(PSD_INTHOUSANDTHSOFINCHES));

    Printed margins = PrintNow(s);
    ASSERT_GE(margins.pages.size(), plain.pages.size());
    const Word& first = margins.pages[0].words[0];
    const Word& plainFirst = plain.pages[0].words[0];
    EXPECT_EQ(first.text, "Line001");
    // An inch is 72 points; the printable offset is 0 on this printer.
    EXPECT_NEAR(first.xMin - plainFirst.xMin, 108.0, 1.0);
    EXPECT_NEAR(first.yMin - plainFirst.yMin, 90.0, 1.0);
    double lowest = 0;
    for (const Page& p : margins.pages)
        for (const Word& w : p.words) {
            EXPECT_LE(w.yMax, p.height - 144.0 + 1.0) << w.text;
            EXPECT_LE(w.xMax, p.width - 72.0 + 1.0) << w.text;
            if (w.yMax > lowest) lowest = w.yMax;
        }
    // The bottom margin is what ends a page, not something shorter.
    EXPECT_GT(lowest, margins.pages[0].height - 144.0 - 20.0);
    std::vector<std::string> got;
    for (const Page& p : margins.pages) for (const Word& w : p.words) got.push_back(w.text);
    EXPECT_EQ(got, WordsOf(Lines(150)));

    // A cancelled Page Setup keeps the confirmed choice.
    AnswerPageSetup("2", "2", "2", "2", IDCANCEL);
    SendMessageA(MainWindow, WM_COMMAND, IDM_PAGESETUP, 0);
    Pump();
    EXPECT_EQ(PageSetupParams.rtMargin.left, 1500);
    EXPECT_EQ(PageSetupParams.rtMargin.top, 1250);
}

TEST_F(Print, ZeroTopMarginStartsAtThePrintableTop) {
    WriteFileBytes(s.Path("doc.txt"), Lines(3));
    ASSERT_TRUE(s.Start("\"" + s.Path("doc.txt") + "\""));
    Printed plain = PrintNow(s);
    ASSERT_FALSE(plain.pages.empty());
    ASSERT_FALSE(plain.pages[0].words.empty());
    AnswerPageSetup("1", "0", "1", "1");
    SendMessageA(MainWindow, WM_COMMAND, IDM_PAGESETUP, 0);
    Pump();
    ASSERT_EQ(PageSetupParams.rtMargin.top, 0);
    Printed shifted = PrintNow(s);
    ASSERT_FALSE(shifted.pages.empty());
    ASSERT_FALSE(shifted.pages[0].words.empty());
    EXPECT_NEAR(shifted.pages[0].words[0].xMin - plain.pages[0].words[0].xMin, 72.0, 1.0);
    EXPECT_NEAR(shifted.pages[0].words[0].yMin, plain.pages[0].words[0].yMin, 0.5);
}

TEST_F(Print, PageWithoutRoomEndsAfterOneBlankPage) {
    WriteFileBytes(s.Path("doc.txt"), Lines(10));
    ASSERT_TRUE(s.Start("\"" + s.Path("doc.txt") + "\""));
    // As if Page Setup had confirmed margins that leave no room at all.
    PageSetupParams.ptPaperSize = {8268, 11693};
    PageSetupParams.rtMargin = {1000, 6000, 1000, 6000};
    Printed printed = PrintNow(s);
    ASSERT_EQ(printed.pages.size(), 1u);
    EXPECT_TRUE(printed.pages[0].words.empty());
}

TEST_F(Print, CancelledDialogPrintsAndShowsNothing) {
    WriteFileBytes(s.Path("doc.txt"), Lines(3));
    ASSERT_TRUE(s.Start("\"" + s.Path("doc.txt") + "\""));
    std::set<std::wstring> before = PdfsNow();
    AnswerPrintDialog(IDCANCEL);
    ClearDialogs();
    EXPECT_EQ(SendMessageA(MainWindow, WM_COMMAND, IDM_PRINT, 0), 0);
    EXPECT_EQ(WaitForNewPdf(s, before, 3000), "");
    ASSERT_EQ(DialogsSeen().size(), 1u);
    EXPECT_EQ(DialogsSeen()[0].caption, "Print");
}

// A job that cannot be started (here: its output goes to a folder that does not
// exist) is told as "Print error", with nothing printed, and the next print works.
TEST_F(Print, JobThatCannotStartIsAPrintError) {
    WriteFileBytes(s.Path("doc.txt"), Lines(3));
    ASSERT_TRUE(s.Start("\"" + s.Path("doc.txt") + "\""));
    std::set<std::wstring> before = PdfsNow();
    std::string nowhere = s.Path("no-such-folder\\job.prn");
    PrintDocInfo.lpszOutput = nowhere.c_str();
    AnswerPrintDialog(IDOK);
    AnswerNext(IDOK);
    ClearDialogs();
    EXPECT_EQ(SendMessageA(MainWindow, WM_COMMAND, IDM_PRINT, 0), 0);
    PrintDocInfo.lpszOutput = nullptr;
    ASSERT_EQ(DialogsSeen().size(), 2u);
    EXPECT_EQ(DialogsSeen()[1].text, "Print error");
    EXPECT_EQ(DialogsSeen()[1].caption, "Tolvane Edit");
    EXPECT_EQ(DialogsSeen()[1].icon, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(WaitForNewPdf(s, before, 3000), "");
    EXPECT_FALSE(FileExists(nowhere));
    ClearDialogs();

    Printed printed = PrintNow(s);
    ASSERT_EQ(printed.pages.size(), 1u);
    EXPECT_EQ(WordsOf(Lines(3)).size(), printed.pages[0].words.size());
}

}  // namespace

// Documents named outside the code page (run under a UTF-8 locale, or Wine gives
// no such name to the file system): the job bears the document's wide name.
class PrintWideNames : public Print {
protected:
    // Writes the text to NAME in FOLDER (made when not "") of the session's folder.
    std::wstring WideDocument(const char* folder, const char* name, const std::string& text) {
        std::wstring path = WideFromUtf8(s.Folder());
        if (*folder) {
            path += WideFromUtf8(folder);
            CreateDirectoryW(path.c_str(), nullptr);
            path += L"\\";
        }
        path += WideFromUtf8(name);
        WriteFileBytes(path, text);
        return path;
    }
    std::wstring ProgramLine() const { return L"\"" + WideFromUtf8(s.Folder()) + L"tolva.exe\""; }
};

struct WideDocumentCase {
    const char* folder;
    const char* name;
};
const WideDocumentCase kWideDocuments[] = {{"", "日本語.txt"}, {"Ελληνικά", "a.txt"}, {"Кириллица", "σημείωση.txt"}};

// Whether the job bears the document's name. Wine's PostScript driver writes the
// title in the ANSI code page (a character it lacks becomes '?' or its best fit,
// and a title with a byte from 0x80 up comes back inside parentheses), and the
// PDF queue names the file after that title with '_' for each character outside
// its own set, cut at 64 characters; so the title is the path either whole or as
// the code page shows it, and the file holds the test folder's name (which is how
// WaitForNewPdf finds the job).
void ExpectJobNamedAfter(const std::wstring& path, const Printed& printed) {
    char ansi[MAX_PATH * 2] = {};
    wchar_t shown[MAX_PATH * 2] = {};
    WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, ansi, sizeof ansi, nullptr, nullptr);
    MultiByteToWideChar(CP_ACP, 0, ansi, -1, shown, MAX_PATH * 2);
    EXPECT_TRUE(printed.title == Utf8FromWide(path) || printed.title.find(Utf8FromWide(shown)) != std::string::npos)
        << "title: " << printed.title;
}

std::vector<std::string> AllWords(const Printed& printed) {
    std::vector<std::string> got;
    for (const Page& p : printed.pages)
        for (const Word& w : p.words) got.push_back(w.text);
    return got;
}

TEST_F(PrintWideNames, FilePrintGivesTheTextUnderTheDocumentsName) {
    const std::string text = "first line ΑΒΓ\r\nsecond Привет line\r\n";
    for (const WideDocumentCase& c : kWideDocuments) {
        SCOPED_TRACE(c.name);
        std::wstring path = WideDocument(c.folder, c.name, text);
        ASSERT_TRUE(s.StartWide(ProgramLine() + L" \"" + path + L"\""));
        ASSERT_EQ(WidePath(CurrentFilePath), path);
        Printed printed = PrintNow(s);
        ASSERT_EQ(printed.pages.size(), 1u);
        EXPECT_EQ(AllWords(printed), WordsOf(text));
        ExpectJobNamedAfter(path, printed);
        s.Stop();
    }
}

// "/p NAME" prints the named file and ends; the window never shows.
TEST_F(PrintWideNames, CommandLinePrintsTheWideNamedFileWithoutAWindow) {
    const std::string text = "printed from the command line\r\nΑΒΓ Привет\r\n";
    // Outside the loop: an answer left unused by a failing case still has them.
    int dialogs = 0;
    bool windowShown = false;
    for (const WideDocumentCase& c : kWideDocuments) {
        SCOPED_TRACE(c.name);
        std::wstring path = WideDocument(c.folder, c.name, text);
        std::set<std::wstring> before = PdfsNow();
        dialogs = 0;
        windowShown = false;
        Respond([&](HWND d) {
            if (WindowText(d) != "Print" || !GetDlgItem(d, IDOK)) return false;
            ++dialogs;
            windowShown = IsWindowVisible(MainWindow) != FALSE;
            ClickButton(d, IDOK);
            return true;
        });
        EXPECT_FALSE(s.StartWide(ProgramLine() + L" /p " + path));
        EXPECT_EQ(dialogs, 1);
        EXPECT_FALSE(windowShown);
        EXPECT_FALSE(IsWindowVisible(MainWindow));
        Printed printed = ReadPdf(WaitForNewPdf(s, before));
        ASSERT_EQ(printed.pages.size(), 1u);
        EXPECT_EQ(AllWords(printed), WordsOf(text));
        ExpectJobNamedAfter(path, printed);
        EXPECT_EQ(ReadFileBytes(path), text);
        s.Stop();
    }
}
