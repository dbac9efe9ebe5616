// What the Windows benchmarks measure with: the clock, the program's own
// message loop, another program's time until it shows a text, and memory.
#pragma once
#include "app/startup.h"
#include "base/state.h"
#include "res/resource.h"
#include "../tests/sample_text.h"
#include <windows.h>
#include <psapi.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace measure {

// Starts the editor in this process as if run from a folder of its own under
// the temporary folder (where its settings file goes).
inline bool StartEditorInTemp(const char* folderName) {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    const std::string folder = std::string(temp) + folderName;
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string commandLine = "\"" + folder + "\\tolva.exe\"";
    return StartEditor(GetModuleHandleA(nullptr), commandLine.c_str());
}

inline double Now() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

// Everything waiting, painting included, through the program's own loop.
inline void Drain() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;
        ProcessMessage(msg);
    }
}

// One typed character as the keyboard makes it (key-down, character, key-up),
// until everything it caused is painted; seconds.
inline double TypeOne(HWND target, char c) {
    double start = Now();
    SHORT vk = VkKeyScanA(c);
    UINT scan = MapVirtualKeyA(LOBYTE(vk), 0);
    LPARAM lp = 1 | (static_cast<LPARAM>(scan) << 16);
    PostMessageA(target, WM_KEYDOWN, LOBYTE(vk), lp);
    Drain();
    PostMessageA(target, WM_KEYUP, LOBYTE(vk), lp | static_cast<LPARAM>(0xC0000000));
    Drain();
    return Now() - start;
}

// A log-like text of `bytes` bytes: lines of 40 to 140 characters; with
// `cjk`, every third word is Japanese and some lines carry accents and emoji;
// with `accents`, some words carry accents of the code page (as UTF-8).
inline std::string LogText(size_t bytes, bool cjk, bool accents = false) {
    static const char* latin[] = {"server", "request", "handled", "in", "ms", "user", "path", "status", "ok"};
    static const char* accented[] = {"caf\xC3\xA9", "na\xC3\xAFve", "r\xC3\xA9sum\xC3\xA9", "\xC3\xBC" "ber"};
    static const char* wide[] = {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88",
                                 "caf\xC3\xA9", "na\xC3\xAFve", "\xF0\x9F\x98\x80"};
    std::string text;
    text.reserve(bytes + 200);
    for (unsigned line = 0; text.size() < bytes; ++line) {
        size_t start = text.size();
        unsigned len = 40 + (line * 7919u) % 100;
        for (unsigned w = 0; text.size() - start < len; ++w) {
            if (w) text += ' ';
            text += cjk && w % 3 == 2       ? wide[(line + w) % 5]
                    : accents && w % 3 == 2 ? accented[(line + w) % 4]
                                            : latin[(line * 3 + w) % 9];
        }
        text += "\r\n";
    }
    return text;
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

inline double Mb(double bytes) { return bytes / (1024.0 * 1024.0); }

inline double PeakWorkingSetMb(HANDLE process = GetCurrentProcess()) {
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    GetProcessMemoryInfo(process, &pmc, sizeof pmc);
    return Mb(static_cast<double>(pmc.PeakWorkingSetSize));
}

// Starts a program on a file and waits until a window of `cls` shows all of
// the text (its child `childCls` reports at least that length); returns
// seconds (-1 when it never did), and the peak working set in MB.
inline double TimeToShown(const std::string& commandLine, const char* cls, const char* childCls,
                          long expectedLength, double* peakMb, double patience = 900) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string cmd = commandLine;
    double start = Now();
    *peakMb = 0;
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
    double shown = -1;
    while (Now() - start < patience && WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
        // That process's own window, not one another run left behind.
        HWND top = nullptr;
        while ((top = FindWindowExA(nullptr, top, cls, nullptr)) != nullptr) {
            DWORD owner = 0;
            GetWindowThreadProcessId(top, &owner);
            if (owner == pi.dwProcessId) break;
        }
        HWND child = top ? FindWindowExA(top, nullptr, childCls, nullptr) : nullptr;
        if (child && IsWindowVisible(top)) {
            DWORD_PTR length = 0;
            if (SendMessageTimeoutA(child, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length) &&
                static_cast<long>(length) >= expectedLength) {
                shown = Now() - start;
                break;
            }
        }
        Sleep(50);
    }
    *peakMb = PeakWorkingSetMb(pi.hProcess);
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return shown;
}

inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(f);
}

// Lines of 20 to 79 characters in words of eight letters, CR LF after each,
// until the text holds `mb` MB.
inline std::string ShortLines(int mb) {
    std::string text;
    text.reserve(static_cast<size_t>(mb) * 1024 * 1024 + 100);
    for (unsigned line = 0; text.size() < static_cast<size_t>(mb) * 1024 * 1024; ++line) {
        unsigned len = 20 + (line * 7919u) % 60;
        for (unsigned i = 0; i < len; ++i) text += static_cast<char>(i % 9 == 8 ? ' ' : 'a' + (line + i) % 26);
        text += "\r\n";
    }
    return text;
}

// A key pressed in the editor control (with Ctrl held when `ctrl`), until
// everything it caused is done.
inline void Key(WORD vk, bool ctrl) {
    BYTE saved[256], state[256];
    GetKeyboardState(saved);
    std::memcpy(state, saved, sizeof state);
    if (ctrl) state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
    SetKeyboardState(state);
    UINT scan = MapVirtualKeyA(vk, 0);
    LPARAM lp = 1 | (static_cast<LPARAM>(scan) << 16) | (vk == VK_END || vk == VK_HOME ? (1 << 24) : 0);
    PostMessageA(EditorControl, WM_KEYDOWN, vk, lp);
    Drain();
    PostMessageA(EditorControl, WM_KEYUP, vk, lp | static_cast<LPARAM>(0xC0000000));
    Drain();
    SetKeyboardState(saved);
}

inline std::string ReadWholeFile(const std::string& path) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return {};
    std::string bytes(GetFileSize(f, nullptr), '\0');
    DWORD got = 0;
    ReadFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(f);
    bytes.resize(got);
    return bytes;
}

// A text fed to EM_STREAMIN from memory; a chunk never ends with a CR while more
// follows, so a CR LF pair arrives whole.
struct Memory {
    const std::string* text;
    size_t pos;
};
inline DWORD CALLBACK ReadMemory(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* done) {
    auto* m = reinterpret_cast<Memory*>(cookie);
    size_t n = std::min(static_cast<size_t>(cb), m->text->size() - m->pos);
    if (n > 1 && m->pos + n < m->text->size() && (*m->text)[m->pos + n - 1] == '\r') --n;
    std::memcpy(buf, m->text->data() + m->pos, n);
    m->pos += n;
    *done = static_cast<LONG>(n);
    return 0;
}

enum class LogKind { Ansi, Utf8, Utf16Le };

// Writes a server log of at most `bytes` bytes a block at a time (the
// benchmark never holds it whole); in UTF-8 and UTF-16 every line carries an
// accented word. Returns the number of characters a program that decodes it
// holds, line breaks as two.
inline uint64_t WriteServerLog(const std::string& path, uint64_t bytes, LogKind kind) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    const std::string lastLine = "the last line holds a needle\r\n";   // what Find looks for
    // The size a line of ASCII and `accents` two-byte characters takes in the file.
    auto sizeOf = [&](size_t length, size_t accents) -> uint64_t {
        return kind == LogKind::Utf16Le ? 2 * (length - accents) : length;
    };
    sample_text::Random r{7};
    std::string block;
    uint64_t written = kind == LogKind::Utf16Le ? 2 : 0, pending = 0, characters = 0;
    auto put = [&] {
        std::string out;
        if (kind == LogKind::Utf16Le) {
            // The mark first, then the lines' UTF-16.
            if (characters == 0) out = "\xFF\xFE";
            std::wstring wide(block.size(), L'\0');
            wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, block.data(), static_cast<int>(block.size()),
                                                                wide.data(), static_cast<int>(wide.size()))));
            out.append(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
            characters += wide.size();
        } else {
            characters += block.size() - (kind == LogKind::Utf8 ? std::count(block.begin(), block.end(), '\xC3') : 0);
            out.swap(block);
        }
        block.clear();
        DWORD n = 0;
        WriteFile(f, out.data(), static_cast<DWORD>(out.size()), &n, nullptr);
        written += pending;
        pending = 0;
    };
    for (uint64_t i = 0;; ++i) {
        std::string line = sample_text::LogLine(r, i);
        if (kind != LogKind::Ansi) line += " caf\xC3\xA9";
        line += "\r\n";
        const uint64_t size = sizeOf(line.size(), kind == LogKind::Ansi ? 0 : 1);
        if (written + pending + size + sizeOf(lastLine.size(), 0) > bytes) break;
        block += line;
        pending += size;
        if (block.size() >= 1024 * 1024) put();
    }
    block += lastLine;
    pending += sizeOf(lastLine.size(), 0);
    put();
    // On disk before it is opened, as a log written earlier is: the open
    // does not wait behind the writing of its own file.
    FlushFileBuffers(f);
    CloseHandle(f);
    return characters;
}

// The sizes in MB given on the command line, or `defaults`.
inline std::vector<size_t> SizesFrom(int argc, char** argv, std::vector<size_t> defaults) {
    std::vector<size_t> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(static_cast<size_t>(std::atoi(argv[i])));
    return sizes.empty() ? defaults : sizes;
}

// New lets the document (and a store) go, unsaved; then its file goes.
inline void CloseAndDelete(const std::string& path) {
    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    SendMessageA(MainWindow, WM_COMMAND, IDM_NEW, 0);
    Drain();
    DeleteFileA(path.c_str());
}

}  // namespace measure
