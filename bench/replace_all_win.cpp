// Replace All of 100,000 occurrences in a 10 MB document of 200,000 lines, with
// word wrap on and off, against streaming the resulting text into the control;
// the occurrence-by-occurrence way on smaller documents for comparison; and F3
// from the start to the last occurrence of the 10 MB document.
//   replace_all_win.exe [LINES]   (default 200000)
#include "base/state.h"
#include "app/startup.h"
#include "res/resource.h"
#include "search/search.h"
#include "measure_win.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using measure::Memory;
using measure::Now;
using measure::ReadMemory;

static double StreamIn(const std::string& text) {
    Memory m{&text, 0};
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&m), 0, ReadMemory};
    double t = Now();
    SendMessageA(EditorControl, EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&es));
    return Now() - t;
}

// Answers the report box and notes when it appeared: the work was done then.
static double BoxSeenAt = 0;
static void CALLBACK AnswerBoxes(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = FindWindowA("#32770", "Tolvane Edit");
    if (box && IsWindowVisible(box)) {
        if (BoxSeenAt == 0) BoxSeenAt = Now();
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
}

static void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ProcessMessage(msg);
}

static void SetWrap(bool on) {
    SendMessageA(EditorControl, EM_SETTARGETDEVICE, 0, on ? 0 : 1);
}

// A new empty control in place of the editor's: emptying one that holds a big
// document costs Wine's control minutes, destroying it does not.
static void FreshControl(bool wrap) {
    RECT client{};
    GetClientRect(MainWindow, &client);
    DestroyWindow(EditorControl);
    EditorControl = CreateWindowExA(0, "RichEdit20A", "", 0x5030D1C4, 0, 0, client.right, client.bottom,
                                    MainWindow, nullptr, AppInstance, nullptr);
    SendMessageA(EditorControl, EM_SETEVENTMASK, 0, ENM_KEYEVENTS | ENM_SELCHANGE);
    SendMessageA(EditorControl, EM_EXLIMITTEXT, 0, 0x7FFFFFFD);
    SendMessageA(EditorControl, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&DefaultCharFormat));
    SetWrap(wrap);
}

// Runs one request as the dialogs send it; seconds until its message box.
static double RunRequest(DWORD flags, const char* find, const char* replace) {
    std::strcpy(FindWhat, find);
    std::strcpy(ReplaceWith, replace);
    FindReplaceParams.Flags = flags | FR_SHOWHELP | FR_ENABLEHOOK;
    BoxSeenAt = 0;
    double t = Now();
    SendMessageA(MainWindow, FindReplaceMessage, 0, reinterpret_cast<LPARAM>(&FindReplaceParams));
    double end = BoxSeenAt ? BoxSeenAt : Now();
    Pump();
    return end - t;
}

// Lines of about 50 bytes; every other one holds the word "needle".
static std::string Document(int lines, const char* word) {
    std::string text;
    text.reserve(static_cast<size_t>(lines) * 52);
    char line[80];
    for (int i = 0; i < lines; ++i) {
        if (i % 2 == 0) std::snprintf(line, sizeof line, "line %07d holds the %s among plain words.\r\n", i, word);
        else std::snprintf(line, sizeof line, "line %07d is filler text of the usual kind....\r\n", i);
        text += line;
    }
    return text;
}

static std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    std::string out;
    out.reserve(text.size() + text.size() / 10);
    size_t at = 0;
    for (size_t hit; (hit = text.find(from, at)) != std::string::npos; at = hit + from.size())
        out.append(text, at, hit - at).append(to);
    out.append(text, at, std::string::npos);
    return out;
}

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    int lines = argc > 1 ? std::atoi(argv[1]) : 200000;
    if (!measure::StartEditorInTemp("tolva-bench")) return 1;
    SetTimer(nullptr, 0, 20, AnswerBoxes);
    Pump();

    std::string doc = Document(lines, "needle");
    std::string result = Replaced(doc, "needle", "pin");
    std::printf("document: %d lines, %.1f MB, %d occurrences\n", lines, doc.size() / 1e6, (lines + 1) / 2);

    // F3 from the start to the only (so the last) occurrence at the end.
    std::string hay = Document(lines, "straw") + "the needle at the end\r\n";
    for (bool wrap : {true, false}) {
        FreshControl(wrap);
        StreamIn(hay);
        SendMessageA(EditorControl, EM_SETSEL, 0, 0);
        std::strcpy(FindWhat, "needle");
        FindReplaceParams.Flags = FR_SHOWHELP | FR_ENABLEHOOK;
        double t = Now();
        SendMessageA(MainWindow, WM_COMMAND, IDM_FINDNEXT, 0);
        double f3 = Now() - t;
        DWORD s = 0, e = 0;
        SendMessageA(EditorControl, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
        std::printf("word wrap %-3s: F3 to the last occurrence of %.1f MB: %.2f s (selection %lu-%lu)\n",
                    wrap ? "on" : "off", hay.size() / 1e6, f3, s, e);
    }
    // The occurrence-by-occurrence way, on small documents only: it grows with
    // the square of the size.
    for (int small : {400, 800, 1600, 3200}) {
        std::string part = Document(small, "needle");
        FreshControl(true);
        StreamIn(part);
        SendMessageA(EditorControl, EM_SETSEL, 0, 0);
        ReplaceAllStepwise = true;
        double stepwise = RunRequest(FR_REPLACEALL | FR_DOWN, "needle", "pin");
        ReplaceAllStepwise = false;
        FreshControl(true);
        StreamIn(part);
        SendMessageA(EditorControl, EM_SETSEL, 0, 0);
        double oneStep = RunRequest(FR_REPLACEALL | FR_DOWN, "needle", "pin");
        std::printf("%6d lines, %5d occurrences: occurrence by occurrence %.2f s, Replace All %.3f s\n", small,
                    small / 2, stepwise, oneStep);
        SendMessageA(EditorControl, EM_EMPTYUNDOBUFFER, 0, 0);
    }

    for (bool wrap : {true, false}) {
        FreshControl(wrap);
        double reference = StreamIn(result);
        FreshControl(wrap);
        StreamIn(doc);
        SendMessageA(EditorControl, EM_SETSEL, 0, 0);
        double replaceAll = RunRequest(FR_REPLACEALL | FR_DOWN, "needle", "pin");
        LRESULT length = SendMessageA(EditorControl, WM_GETTEXTLENGTH, 0, 0);
        std::printf("word wrap %-3s: streaming the result in %.2f s, Replace All %.2f s, ratio %.2f (%s)\n",
                    wrap ? "on" : "off", reference, replaceAll, replaceAll / reference,
                    static_cast<size_t>(length) == result.size() ? "text as expected" : "LENGTH DIFFERS");
        SendMessageA(EditorControl, EM_EMPTYUNDOBUFFER, 0, 0);
    }

    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    DestroyWindow(MainWindow);
    Pump();
    return 0;
}
