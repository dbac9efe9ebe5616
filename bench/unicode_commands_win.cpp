// UPPERCASE of all and Replace All on a UTF-8 document of mixed Latin and CJK
// text, against streaming the resulting text into a bare control as UTF-16,
// beside UPPERCASE of an ANSI document of the same size.
//   unicode_commands_win.exe [MB] [pieces]   (default 5 MB; "pieces": where a command's time goes)
#include "base/state.h"
#include "app/startup.h"
#include "control/control.h"
#include "editing/editing.h"
#include "res/resource.h"
#include "search/search.h"
#include "measure_win.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using measure::Now;

namespace {

// Read position of one stream-in. The text is borrowed and must outlive the EM_STREAMIN call; at
// counts bytes, not wchar_t units.
struct Wide {
    const std::wstring* text;
    size_t at;
};
// The control calls this repeatedly with the cookie from EDITSTREAM; each call copies the next
// piece and moves at forward. Returning 0 means no error.
DWORD CALLBACK ReadWide(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* done) {
    auto* w = reinterpret_cast<Wide*>(cookie);
    const size_t bytes = w->text->size() * sizeof(wchar_t);
    // An odd buffer size is rounded down, 4095 to 4094, so that no UTF-16 unit is split between
    // calls. At the end of the text n is 0, and a count of 0 ends the stream.
    size_t n = std::min(static_cast<size_t>(cb) & ~size_t{1}, bytes - w->at);
    std::memcpy(buf, reinterpret_cast<const char*>(w->text->data()) + w->at, n);
    w->at += n;
    *done = static_cast<LONG>(n);
    return 0;
}

// Zero means no box has been seen since the last reset.
double BoxSeenAt = 0;
// Runs from a thread timer. A message box has its own message loop, which still dispatches timers,
// so this can answer a box while the SendMessageA that opened it is waiting.
void CALLBACK AnswerBoxes(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = FindWindowA("#32770", "Tolvane Edit");
    if (box && IsWindowVisible(box)) {
        // Only the first sighting is kept, as the timer can fire again before the box has closed.
        if (BoxSeenAt == 0) BoxSeenAt = Now();
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
}

// Handles what is queued and returns without waiting for more.
void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ProcessMessage(msg);
}

// The bare control: a fresh one that takes the text as UTF-16.
double BareStreamIn(const std::string& utf8) {
    // Converted before the clock starts, so only the streaming is timed.
    const std::wstring wide = WideFromText(utf8);
    RECT client{};
    GetClientRect(MainWindow, &client);
    // The same size as the main window's client area. The control class must already be
    // registered, so the editor has to be started first.
    HWND bare = CreateWindowExA(0, "RichEdit20A", "", 0x5030D1C4, 0, 0, client.right, client.bottom, MainWindow,
                                nullptr, AppInstance, nullptr);
    // The default limit of a rich edit control is far below these documents, so it is raised
    // before streaming.
    SendMessageA(bare, EM_EXLIMITTEXT, 0, 0x7FFFFFFD);
    SendMessageA(bare, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&DefaultCharFormat));
    Wide source{&wide, 0};
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&source), 0, ReadWide};
    double t = Now();
    SendMessageA(bare, EM_STREAMIN, SF_TEXT | SF_UNICODE, reinterpret_cast<LPARAM>(&es));
    double spent = Now() - t;
    // Destroyed after the time is taken, so tearing down a full control is not counted.
    DestroyWindow(bare);
    return spent;
}

// Gives each measurement the same start: the document as UTF-8, nothing to undo, and no messages
// left over to be handled inside the next timing.
void PutDocument(const std::string& utf8) {
    SetDocumentEncoding(TextEncoding::Utf8);
    ReplaceEditorText(utf8);
    SendMessageA(EditorControl, EM_EMPTYUNDOBUFFER, 0, 0);
    ForgetEditHistory();
    Pump();
}

// Adds whole lines until the size is reached, so the result can exceed it by less than one line; a
// line is about 70 bytes, which the extra 100 reserved bytes cover. Lines end in a bare CR, the
// control's own paragraph mark, so text read back can be compared directly.
std::string Document(size_t bytes) {
    std::string text;
    text.reserve(bytes + 100);
    char number[16];
    for (int i = 0; text.size() < bytes; ++i) {
        std::snprintf(number, sizeof number, "%07d", i);
        text += "line ";
        text += number;
        // Only the odd lines hold "é", three times each: once in "café" and twice in "résumé".
        text += i % 2 ? " café naïve résumé 日本語のテキスト and words\r" : " ΑΒΓ δέλτα Привет 東京 plain filler text\r";
    }
    return text;
}

// Builds the expected text apart from the editor, copying the gaps between matches. The search
// resumes after each match, so matches never overlap and inserted text is not searched. The word
// sought must not be empty, or at would never advance.
std::string Replaced(const std::string& text, const std::string& from, const std::string& to) {
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    for (size_t hit; (hit = text.find(from, at)) != std::string::npos; at = hit + from.size())
        out.append(text, at, hit - at).append(to);
    out.append(text, at, std::string::npos);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    // Unbuffered, so each figure appears as soon as it is measured.
    setvbuf(stdout, nullptr, _IONBF, 0);
    const double mb = argc > 1 ? std::atof(argv[1]) : 5.0;
    if (!measure::StartEditorInTemp("tolva-bench")) return 1;
    // Must be running before any command that ends in a message box, because the command does not
    // return until the box is answered.
    SetTimer(nullptr, 0, 20, AnswerBoxes);
    Pump();

    const std::string doc = Document(static_cast<size_t>(mb * 1e6));
    std::printf("document: %.1f MB of UTF-8, %ld characters\n", doc.size() / 1e6, CharactersIn(doc));

    // Any second argument other than "selection" leads to the pieces; "selection" is dealt with
    // first and ends the run.
    const bool onlyPieces = argc > 2;
    if (argc > 2 && std::strcmp(argv[2], "selection") == 0) {
        // Both cases run twice in alternation, so that a slowdown over the run is not taken for an
        // effect of the selection.
        for (bool selected : {true, false, true, false}) {
            PutDocument(doc);
            SendMessageA(EditorControl, EM_SETSEL, 0, selected ? TextLength() : 0);
            double t0 = Now();
            ReplaceEditorText(doc);
            std::printf("a fresh control in place of one %s: %.2f s\n", selected ? "with all selected" : "with nothing selected", Now() - t0);
        }
        DestroyWindow(MainWindow);
        return 0;
    }
    // UPPERCASE of all.
    double t = 0;
    if (!onlyPieces) {
        // The same command on an ANSI document of the same size, for comparison.
        std::string ansi = doc;
        // One "x" per byte keeps the size in bytes the same: "é" becomes "xx" and "東" becomes
        // "xxx". The result is plain ASCII, so the code page does not matter.
        for (char& c : ansi)
            if (static_cast<unsigned char>(c) >= 0x80) c = 'x';
        std::string ansiUpper = ansi;
        CharUpperBuffA(ansiUpper.data(), static_cast<DWORD>(ansiUpper.size()));
        // This part comes before the first PutDocument, which switches the document's encoding to
        // UTF-8.
        ReplaceEditorText(ansi);
        SendMessageA(EditorControl, EM_EMPTYUNDOBUFFER, 0, 0);
        ForgetEditHistory();
        Pump();
        // The counterpart of BareStreamIn for bytes: the same bare control, but SF_TEXT without
        // SF_UNICODE.
        const double ansiReference = [&] {
            RECT client{};
            GetClientRect(MainWindow, &client);
            HWND bare = CreateWindowExA(0, "RichEdit20A", "", 0x5030D1C4, 0, 0, client.right, client.bottom,
                                        MainWindow, nullptr, AppInstance, nullptr);
            SendMessageA(bare, EM_EXLIMITTEXT, 0, 0x7FFFFFFD);
            SendMessageA(bare, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&DefaultCharFormat));
            measure::Memory m{&ansiUpper, 0};
            EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&m), 0, measure::ReadMemory};
            double t0 = Now();
            SendMessageA(bare, EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&es));
            double spent = Now() - t0;
            DestroyWindow(bare);
            return spent;
        }();
        // From 0 to -1 selects the whole text.
        SendMessageA(EditorControl, EM_SETSEL, 0, -1);
        t = Now();
        SendMessageA(MainWindow, WM_COMMAND, IDM_UPPERCASE, 0);
        const double ansiCommand = Now() - t;
        std::printf("ANSI document of the same size: UPPERCASE of all: bare stream-in %.2f s, command %.2f s, "
                    "ratio %.2f (%s)\n", ansiReference, ansiCommand, ansiCommand / ansiReference,
                    WholeText() == ansiUpper ? "text as expected" : "TEXT DIFFERS");

        PutDocument(doc);
        // The expected text is made from UTF-16, as uppercasing the UTF-8 bytes themselves would
        // not change the letters outside ASCII.
        const std::string upper = [&] {
            std::wstring wide = WideFromText(doc);
            CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
            return TextFromWide(wide);
        }();
        double reference = BareStreamIn(upper);
        SendMessageA(EditorControl, EM_SETSEL, 0, -1);
        t = Now();
        SendMessageA(MainWindow, WM_COMMAND, IDM_UPPERCASE, 0);
        double upperCase = Now() - t;
        std::printf("UPPERCASE of all: bare stream-in of the result %.2f s, command %.2f s, ratio %.2f (%s)\n", reference,
                    upperCase, upperCase / reference, WholeText() == upper ? "text as expected" : "TEXT DIFFERS");

        // Replace All of every "é" (typed in the box as the code page's byte).
        char e[8] = {};
        // A length of 1 converts the letter without a terminator; the zeroed array supplies it.
        WideCharToMultiByte(CP_ACP, 0, L"\u00E9", 1, e, sizeof e, nullptr, nullptr);
        const std::string result = Replaced(doc, "é", "e");
        // Puts back the original text, which the uppercase command has just changed.
        PutDocument(doc);
        reference = BareStreamIn(result);
        SendMessageA(EditorControl, EM_SETSEL, 0, 0);
        std::strcpy(FindWhat, e);
        std::strcpy(ReplaceWith, "e");
        // The request is sent as the find and replace dialog sends it: the strings and flags are
        // set first, then the registered message carries the structure.
        FindReplaceParams.Flags = FR_REPLACEALL | FR_DOWN | FR_SHOWHELP | FR_ENABLEHOOK;
        // A time left from an earlier box would be taken as the end of this command.
        BoxSeenAt = 0;
        t = Now();
        SendMessageA(MainWindow, FindReplaceMessage, 0, reinterpret_cast<LPARAM>(&FindReplaceParams));
        // Ends when the box was first seen, since waiting for the answer is not part of the work;
        // the 20 ms timer limits the precision. If no box was seen, the return of the message
        // counts.
        double replaceAll = (BoxSeenAt ? BoxSeenAt : Now()) - t;
        Pump();
        // "é" takes two bytes in UTF-8 and "e" one, so each replacement shortens the text by one
        // byte and the difference in size is the number of occurrences.
        std::printf("Replace All (%zu occurrences): bare stream-in of the result %.2f s, command %.2f s, ratio %.2f (%s)\n",
                    doc.size() - result.size(), reference, replaceAll, replaceAll / reference,
                    WholeText() == result ? "text as expected" : "TEXT DIFFERS");
    }

    // Where a command's time goes: the control room's pieces on the whole text
    // (with "pieces"; a process that held several such documents is slower
    // at each next one, so these come in a run of their own).
    if (onlyPieces) {
        // Prepared before any timing, for the last variant below, which is to measure no
        // conversion.
        const std::string upperText = [&] {
            std::wstring w = WideFromText(doc);
            CharUpperW(w.data());
            return TextFromWide(w);
        }();
        PutDocument(doc);
        SendMessageA(EditorControl, EM_SETSEL, 0, -1);
        t = Now();
        // Room for every character at its longest, plus one byte for the terminator; the next line
        // trims the string to the length actually copied. The allocation is part of the time.
        std::string copy(BytesPerCharacter() * static_cast<size_t>(CharactersIn(doc)) + 1, '\0');
        copy.resize(CopySelectedText(copy.data(), copy.size()));
        const double copying = Now() - t;
        t = Now();
        std::string whole = WholeText();
        const double wholeText = Now() - t;
        t = Now();
        // From here each step works on the result of the one before: the copy to UTF-16, to
        // uppercase, back to bytes and into the control.
        std::wstring wide = WideFromText(copy);
        const double toWide = Now() - t;
        t = Now();
        CharUpperW(wide.data());
        const double upperW = Now() - t;
        t = Now();
        std::string back = TextFromWide(wide);
        const double fromWide = Now() - t;
        t = Now();
        ReplaceRangeText(0, TextLength(), back);
        const double replacing = Now() - t;
        t = Now();
        SendMessageA(EditorControl, EM_SETSEL, 0, TextLength());
        const double selecting = Now() - t;
        std::printf("selecting the whole replaced text %.2f s\n", selecting);
        PutDocument(doc);
        // Three ways to the same result follow, each on a fresh document with the same selection:
        // the menu command, the function called directly, and the bare replacement.
        SendMessageA(EditorControl, EM_SETSEL, 0, TextLength());
        t = Now();
        SendMessageA(MainWindow, WM_COMMAND, IDM_UPPERCASE, 0);
        std::printf("UPPERCASE of 0..length %.2f s\n", Now() - t);
        PutDocument(doc);
        SendMessageA(EditorControl, EM_SETSEL, 0, TextLength());
        t = Now();
        // Called without the main window's message, so the difference from the time above is what
        // the window's handling adds.
        CmdChangeCase(IDM_UPPERCASE);
        std::printf("CmdChangeCase of 0..length %.2f s\n", Now() - t);
        PutDocument(doc);
        SendMessageA(EditorControl, EM_SETSEL, 0, TextLength());
        t = Now();
        // With the interface quiet and the text ready, this leaves the cost of the replacement and
        // of selecting the result.
        SetUiActive(false);
        ReplaceRangeText(0, TextLength(), upperText);
        SendMessageA(EditorControl, EM_SETSEL, 0, TextLength());
        SetUiActive(true);
        std::printf("quiet ReplaceRangeText and select %.2f s\n", Now() - t);
        // Both copies were taken before the text was changed, so they must equal the original
        // document.
        std::printf("pieces: CopySelectedText %.2f s, WholeText %.2f s, WideFromText %.2f s, CharUpperW %.2f s, "
                    "TextFromWide %.2f s, ReplaceRangeText %.2f s (%s)\n",
                    copying, wholeText, toWide, upperW, fromWide, replacing, copy == doc && whole == doc ? "copies as expected" : "COPY DIFFERS");
    }

    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    DestroyWindow(MainWindow);
    Pump();
    return 0;
}
