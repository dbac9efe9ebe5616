// Re-flowing a large selection against the control's own cost of taking the
// result: one EM_REPLACESEL of the same bytes into the same text.
//   align_win.exe [MB [left|centre|right|twice ...]]   (default 5 MB, left and right)
// "twice" measures command, replacement, replacement, command and reports the
// means, so that neither gains from running first.
// Under Wine the control's own replacement grows with the square of the number
// of lines it removes: at 5 MB each replacement takes minutes.
#include "base/state.h"
#include "app/startup.h"
#include "editing/align.h"
#include "editing/editing.h"
#include "res/resource.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

static double Now() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

static void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) { TranslateMessage(&msg); DispatchMessageA(&msg); }
}

struct Memory { const std::string* text; size_t pos; };
static DWORD CALLBACK ReadMemory(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* done) {
    auto* m = reinterpret_cast<Memory*>(cookie);
    size_t n = std::min(static_cast<size_t>(cb), m->text->size() - m->pos);
    std::memcpy(buf, m->text->data() + m->pos, n);
    m->pos += n;
    *done = static_cast<LONG>(n);
    return 0;
}

// Empties the control from the end backwards in pieces: Wine's control takes
// time quadratic in the number of lines that one deletion removes.
static void Clear() {
    for (;;) {
        GETTEXTLENGTHEX q{GTL_NUMCHARS | GTL_PRECISE, CP_ACP};
        const LRESULT length = SendMessageA(EditorControl, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&q), 0);
        if (length <= 0) break;
        SendMessageA(EditorControl, EM_SETSEL, length > 16384 ? length - 16384 : 0, length);
        SendMessageA(EditorControl, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
    }
}

// Puts the text into the emptied control, forgets the undo steps, selects all.
static void Reset(const std::string& text) {
    Clear();
    Memory m{&text, 0};
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&m), 0, ReadMemory};
    SendMessageA(EditorControl, EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&es));
    SendMessageA(EditorControl, EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessageA(EditorControl, EM_SETSEL, 0, -1);
    Pump();
}

static DWORD CALLBACK WriteMemory(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* done) {
    reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buf), static_cast<size_t>(cb));
    *done = cb;
    return 0;
}

static std::string ControlText() {
    std::string out;
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&out), 0, WriteMemory};
    SendMessageA(EditorControl, EM_STREAMOUT, SF_TEXT, reinterpret_cast<LPARAM>(&es));
    return out;
}

int main(int argc, char** argv) {
    const double mb = argc > 1 ? std::atof(argv[1]) : 5;
    const size_t bytes = static_cast<size_t>(mb * 1024 * 1024);
    // Paragraphs of three to six lines of 40 to 79 characters, and an empty line after each.
    std::string text;
    text.reserve(bytes + 200);
    for (unsigned line = 0; text.size() < bytes; ++line) {
        const unsigned len = 40 + (line * 7919u) % 40;
        for (unsigned i = 0; i < len; ++i) text += static_cast<char>(i % 7 == 6 ? ' ' : 'a' + (line + i) % 26);
        text += line % 5 == 4 ? "\r\r" : "\r";
    }
    std::printf("selection: %zu bytes\n", text.size());

    char tempDir[MAX_PATH];
    GetTempPathA(sizeof tempDir, tempDir);
    const std::string folder = std::string(tempDir) + "tolva-bench-align\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string commandLine = "\"" + folder + "tolva.exe\"";
    StartEditor(GetModuleHandleA(nullptr), commandLine.c_str());
    SetUiActive(true);
    Pump();
    AlignWidth = 80;

    struct Command { UINT id; AlignKind kind; const char* name; };
    const Command all[] = {
        {IDM_ALIGNLEFT, AlignKind::Left, "left"},
        {IDM_ALIGNCENTER, AlignKind::Center, "centre"},
        {IDM_ALIGNRIGHT, AlignKind::Right, "right"},
    };
    bool twice = false, named = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "twice") == 0) twice = true;
        else named = true;
    }
    for (const Command& c : all) {
        bool wanted = !named && c.kind != AlignKind::Center;
        for (int i = 2; i < argc; ++i) wanted = wanted || std::strcmp(argv[i], c.name) == 0;
        if (!wanted) continue;

        double t0 = Now();
        const std::string result = AlignText(text, AlignWidth, c.kind).value_or("");
        const double logic = Now() - t0;

        auto timeCommand = [&] {
            Reset(text);
            const double start = Now();
            SendMessageA(MainWindow, WM_COMMAND, c.id, 0);
            return Now() - start;
        };
        auto timeReplace = [&] {
            Reset(text);
            const double start = Now();
            SendMessageA(EditorControl, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(result.c_str()));
            return Now() - start;
        };
        double command = timeCommand();
        const std::string commandText = ControlText();
        double replace = timeReplace();
        const std::string replacedText = ControlText();
        if (twice) {
            replace = (replace + timeReplace()) / 2;
            command = (command + timeCommand()) / 2;
        }

        std::printf("%-6s re-flow alone %7.3f s, command %8.2f s, one EM_REPLACESEL of the result %8.2f s, "
                    "ratio %.3f (goal <= 2)%s\n",
                    c.name, logic, command, replace, command / replace,
                    commandText == replacedText ? "" : "  (TEXTS DIFFER)");
        std::fflush(stdout);
    }
    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    DestroyWindow(MainWindow);
    Pump();
    return 0;
}
