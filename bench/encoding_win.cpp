// Load and save of UTF-8 and UTF-16 documents beside an ANSI one of the same
// size and the bare control, and typing into a large UTF-8 document against
// the bare control holding the same text.
//   encoding_win.exe [MB...] [keys=N]   (default 1 5, 300 key presses)
#include "base/state.h"
#include "app/startup.h"
#include "control/control.h"
#include "control/textcodec.h"
#include "document/document.h"
#include "res/resource.h"
#include "measure_win.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using measure::Drain;
using measure::Now;

namespace {

std::u16string WideOf(const std::string& utf8) { return Utf8ToUtf16(utf8); }

struct WideFeed {
    const std::u16string* text;
    size_t pos;
    size_t end = SIZE_MAX;   // where this stream stops (a slice)
};
DWORD CALLBACK ReadWide(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* done) {
    auto* m = reinterpret_cast<WideFeed*>(cookie);
    size_t n = std::min({static_cast<size_t>(cb) / 2, m->text->size() - m->pos, m->end - m->pos});
    if (n > 1 && m->pos + n < m->text->size() && (*m->text)[m->pos + n - 1] == u'\r') --n;
    std::memcpy(buf, m->text->data() + m->pos, n * 2);
    m->pos += n;
    *done = static_cast<LONG>(n * 2);
    return 0;
}
DWORD CALLBACK Discard(DWORD_PTR, LPBYTE, LONG cb, LONG* done) {
    *done = cb;
    return 0;
}

void NewDocument() {
    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    SendMessageA(MainWindow, WM_COMMAND, IDM_NEW, 0);
    Drain();
}

// The bare control's stream-in of the text, bytes of the code page or UTF-16,
// into a fresh control of the editor's size beneath the editor's (where the
// editor loads a large document too), so that neither draws while it reads.
double BareIn(const std::string& ansi, const std::u16string* wide) {
    NewDocument();
    RECT place{};
    GetClientRect(MainWindow, &place);
    HWND bare = CreateWindowExA(0, "RichEdit20A", "", 0x5030D1C4, 0, 0, place.right, place.bottom, MainWindow,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    SetWindowPos(bare, EditorControl, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessageA(bare, EM_EXLIMITTEXT, 0, 0x7FFFFFFD);
    SendMessageA(bare, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&DefaultCharFormat));
    SendMessageA(bare, EM_SETUNDOLIMIT, 0, 0);
    double t0 = Now();
    if (wide) {
        // In slices, as the editor takes a large text: Wine's control takes a
        // long time over one stream of many lines of mixed scripts.
        WideFeed m{wide, 0};
        for (bool first = true; m.pos < wide->size(); first = false) {
            size_t slice = first ? 128 * 1024 : 512 * 1024;   // characters: the editor's slices are bytes
            m.end = std::min(wide->size(), m.pos + slice);
            while (m.end < wide->size() && (*wide)[m.end - 1] != u'\n') ++m.end;
            long at = static_cast<long>(SendMessageA(bare, WM_GETTEXTLENGTH, 0, 0));
            SendMessageA(bare, EM_SETSEL, static_cast<WPARAM>(at), at);
            EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&m), 0, ReadWide};
            SendMessageA(bare, EM_STREAMIN, SF_TEXT | SF_UNICODE | (first ? 0 : SFF_SELECTION),
                         reinterpret_cast<LPARAM>(&es));
        }
    } else {
        measure::Memory m{&ansi, 0};
        EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&m), 0, measure::ReadMemory};
        SendMessageA(bare, EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&es));
    }
    double t = Now() - t0;
    DestroyWindow(bare);
    return t;
}

double BareOut(bool wide) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        EDITSTREAM os{0, 0, Discard};
        double t0 = Now();
        SendMessageA(EditorControl, EM_STREAMOUT, SF_TEXT | (wide ? SF_UNICODE : 0), reinterpret_cast<LPARAM>(&os));
        best = std::min(best, Now() - t0);
    }
    return best;
}

struct Figures {
    double load = 1e9, bareIn = 1e9, save = 1e9, bareOut = 1e9;
    bool same = false;
};

Figures Measure(const std::string& path, const std::string& bytes, const std::string& ansi,
                const std::u16string* wide) {
    Figures f;
    measure::WriteWholeFile(path, bytes);
    for (int round = 0; round < 2; ++round) {
        f.bareIn = std::min(f.bareIn, BareIn(ansi, wide));
        Drain();
        NewDocument();
        std::snprintf(CurrentFilePath, sizeof CurrentFilePath, "%s", path.c_str());
        double t0 = Now();
        LoadDocument();
        f.load = std::min(f.load, Now() - t0);
        Drain();
    }
    f.bareOut = BareOut(wide != nullptr);
    for (int i = 0; i < 5; ++i) {
        double t0 = Now();
        SendMessageA(MainWindow, WM_COMMAND, IDM_SAVE, 0);
        f.save = std::min(f.save, Now() - t0);
    }
    f.same = measure::ReadWholeFile(path) == bytes;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    int keys = 300;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "keys=", 5) == 0) keys = std::atoi(argv[i] + 5);
        else sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) sizes = {1, 5};
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    std::string folder = std::string(temp) + "tolva-bench-encoding\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string commandLine = "\"" + folder + "tolva.exe\"";
    if (!StartEditor(GetModuleHandleA(nullptr), commandLine.c_str())) return 1;
    Drain();

    std::printf("%-24s %4s %9s %9s %7s %9s %9s %7s %11s %5s\n", "document", "MB", "load s", "bare in", "ratio",
                "save s", "bare out", "ratio", "vs ANSI l/s", "same");
    for (int mb : sizes) {
        const size_t bytes = static_cast<size_t>(mb) * 1024 * 1024;
        std::string ansi = measure::LogText(bytes, false);
        // The same characters as an ANSI file and as UTF-8: what the encoding alone costs.
        std::string accentsUtf8 = measure::LogText(bytes, false, true);
        std::u16string accentsWide = WideOf(accentsUtf8);
        std::string accentsAnsi;
        for (char16_t u : accentsWide) accentsAnsi += static_cast<char>(u);   // Latin-1 letters: the same byte in 1252
        std::string utf8 = measure::LogText(bytes, true);
        std::u16string wide = WideOf(utf8);
        std::string utf16 = EncodeText(utf8, TextEncoding::Utf16Le);
        // UTF-16 of the same size as the ANSI file: half the text.
        std::string halfUtf8 = measure::LogText(bytes / 2, true);
        std::u16string halfWide = WideOf(halfUtf8);
        std::string halfUtf16 = EncodeText(halfUtf8, TextEncoding::Utf16Le);
        Figures a = Measure(folder + "ansi.txt", ansi, ansi, nullptr);
        struct Row { const char* name; Figures f; };
        Figures accents = Measure(folder + "accents-ansi.txt", accentsAnsi, accentsAnsi, nullptr);
        Row rows[] = {
            {"ANSI", a},
            {"ANSI with accents", accents},
            {"UTF-8, same characters", Measure(folder + "accents-utf8.txt", accentsUtf8, accentsAnsi, &accentsWide)},
            {"UTF-16, same characters", Measure(folder + "accents-16.txt", EncodeText(accentsUtf8, TextEncoding::Utf16Le),
                                                accentsAnsi, &accentsWide)},
            {"UTF-8 (Latin and CJK)", Measure(folder + "utf8.txt", utf8, utf8, &wide)},
            {"UTF-8 with BOM", Measure(folder + "bom.txt", "\xEF\xBB\xBF" + utf8, utf8, &wide)},
            {"UTF-16 LE, same text", Measure(folder + "utf16.txt", utf16, utf8, &wide)},
            {"UTF-16 LE, same bytes", Measure(folder + "half16.txt", halfUtf16, halfUtf8, &halfWide)},
        };
        // Against ANSI: the rows with the same characters against "ANSI with
        // accents", the others against plain ANSI of the same size.
        for (const Row& r : rows) {
            const Figures& base = std::strstr(r.name, "same characters") ? accents : a;
            std::printf("%-24s %4d %9.2f %9.2f %7.2f %9.3f %9.3f %7.2f %6.2f/%.2f %5s\n", r.name, mb, r.f.load,
                        r.f.bareIn, r.f.load / r.f.bareIn, r.f.save, r.f.bareOut, r.f.save / r.f.bareOut,
                        r.f.load / base.load, r.f.save / base.save, r.f.same ? "yes" : "NO");
        }
        std::fflush(stdout);
    }

    // Typing at the end of a 5 MB UTF-8 document, against the bare control
    // holding the same text (UTF-16 streamed in), in alternating blocks.
    {
        std::string utf8 = measure::LogText(5u * 1024 * 1024, true);
        std::u16string wide = WideOf(utf8);
        std::string path = folder + "typing.txt";
        measure::WriteWholeFile(path, utf8);
        NewDocument();
        std::snprintf(CurrentFilePath, sizeof CurrentFilePath, "%s", path.c_str());
        LoadDocument();
        Drain();
        long end = TextLength();
        SendMessageA(EditorControl, EM_SETSEL, static_cast<WPARAM>(end), end);
        Drain();
        HWND bare = CreateWindowExA(0, "RichEdit20A", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE |
                                    ES_AUTOVSCROLL | ES_NOHIDESEL, 0, 0, 600, 400, MainWindow, nullptr,
                                    GetModuleHandleA(nullptr), nullptr);
        SendMessageA(bare, EM_EXLIMITTEXT, 0, 0x7FFFFFFD);
        WideFeed m{&wide, 0};
        EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&m), 0, ReadWide};
        SendMessageA(bare, EM_STREAMIN, SF_TEXT | SF_UNICODE, reinterpret_cast<LPARAM>(&es));
        long bareEnd = static_cast<long>(SendMessageA(bare, WM_GETTEXTLENGTH, 0, 0));
        SendMessageA(bare, EM_SETSEL, static_cast<WPARAM>(bareEnd), bareEnd);
        Drain();
        std::vector<double> editor, control;
        const int block = 20;
        for (int done = 0; done < keys; done += block) {
            SetFocus(EditorControl);
            for (int i = 0; i < block; ++i) editor.push_back(measure::TypeOne(EditorControl, static_cast<char>('a' + i % 26)));
            SetFocus(bare);
            for (int i = 0; i < block; ++i) control.push_back(measure::TypeOne(bare, static_cast<char>('a' + i % 26)));
        }
        double sumE = 0, sumC = 0;
        for (double t : editor) sumE += t;
        for (double t : control) sumC += t;
        std::printf("typing %d keys into 5 MB of UTF-8: editor %.3f ms a key (median %.3f), bare control %.3f ms "
                    "(median %.3f), ratio %.3f\n",
                    static_cast<int>(editor.size()), 1e3 * sumE / editor.size(), 1e3 * measure::Median(editor),
                    1e3 * sumC / control.size(), 1e3 * measure::Median(control), sumE / sumC);
        DestroyWindow(bare);
    }
    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    DestroyWindow(MainWindow);
    Drain();
    return 0;
}
