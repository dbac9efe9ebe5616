// Typing at the end of a big document: the cost of one key press with the
// position indicator updating, against the control's own cost with it quiet.
//   typing_win.exe [MB] [KEYS]   (defaults 20 MB, 400 key presses per mode)
#include "base/state.h"
#include "app/startup.h"
#include "document/document.h"
#include "editing/editing.h"
#include "res/resource.h"
#include "measure_win.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using measure::Drain;
using measure::Median;
using measure::Now;

// Reads EditorControl at each call, so the key goes to whichever control is current; the result is
// in seconds.
static double TypeOne(char c) { return measure::TypeOne(EditorControl, c); }

// Mean seconds for one message over 20 sends. SendMessageA returns only when the control has
// answered, so no queued work is counted. Pointers in wp or lp are reused for every send and must
// stay valid throughout.
static double MessageCost(UINT msg, WPARAM wp, LPARAM lp) {
    const int n = 20;
    double start = Now();
    for (int i = 0; i < n; ++i) SendMessageA(EditorControl, msg, wp, lp);
    return (Now() - start) / n;
}

int main(int argc, char** argv) {
    int mb = argc > 1 ? std::atoi(argv[1]) : 20;
    int keys = argc > 2 ? std::atoi(argv[2]) : 400;
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    // GetTempPathA ends its result with a backslash, so the folder name can be appended directly.
    std::string folder = std::string(temp) + "tolva-bench-typing\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string file = folder + "big.txt";

    std::string text = measure::ShortLines(mb);
    measure::WriteWholeFile(file, text);
    std::printf("document: %d MB, %lu bytes\n", mb, static_cast<unsigned long>(text.size()));
    std::fflush(stdout);
    // Swapping with a temporary frees the buffer at the end of the statement, where clear() would
    // keep its capacity.
    std::string().swap(text);   // the control needs the address space

    // Started first and then loaded, as the Open command does.
    std::string commandLine = "\"" + folder + "tolva.exe\"";
    if (!StartEditor(GetModuleHandleA(nullptr), commandLine.c_str())) return 1;
    Drain();
    // The clock runs through Drain as well, so messages the load leaves in the queue count towards
    // its time.
    double loadStart = Now();
    // LoadDocument takes no argument: the path has to be in CurrentFilePath before the call.
    std::snprintf(CurrentFilePath, sizeof CurrentFilePath, "%s", file.c_str());
    SetUiActive(false);
    LoadDocument();
    SetUiActive(true);
    Drain();
    std::printf("loaded in %.1f s\n", Now() - loadStart);
    std::fflush(stdout);

    // Without GTL_USECRLF a paragraph end counts as one character, which matches the positions
    // EM_SETSEL works with.
    GETTEXTLENGTHEX chars{GTL_NUMCHARS, CP_ACP};
    LRESULT length = SendMessageA(EditorControl, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&chars), 0);
    double moveStart = Now();
    // Equal start and end give a caret with no selection. The first time printed is the message
    // alone; the second, from the same start, adds the painting and other messages Drain handles.
    SendMessageA(EditorControl, EM_SETSEL, static_cast<WPARAM>(length), length);
    std::printf("caret moved to the end in %.1f s\n", Now() - moveStart);
    std::fflush(stdout);
    Drain();
    std::printf("and shown in %.1f s\n", Now() - moveStart);
    std::fflush(stdout);
    // EM_GETSEL stores the start of the selection here, which is also its end because the
    // selection is empty.
    DWORD endPos = 0;
    SendMessageA(EditorControl, EM_GETSEL, reinterpret_cast<WPARAM>(&endPos), 0);
    std::printf("caret at %lu\n", static_cast<unsigned long>(endPos));
    std::fflush(stdout);
    GETTEXTLENGTHEX how{GTL_NUMCHARS, CP_ACP};
    // For the first two messages -1 means the line of the caret, so they ask about the same place
    // as EM_EXLINEFROMCHAR does with endPos.
    std::printf("EM_LINEFROMCHAR(-1): %.3f ms, EM_LINEINDEX(-1): %.3f ms, EM_EXLINEFROMCHAR(end): %.3f ms, "
                "EM_GETLINECOUNT: %.3f ms, EM_GETTEXTLENGTHEX: %.3f ms\n",
                1e3 * MessageCost(EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0),
                1e3 * MessageCost(EM_LINEINDEX, static_cast<WPARAM>(-1), 0),
                1e3 * MessageCost(EM_EXLINEFROMCHAR, 0, static_cast<LPARAM>(endPos)),
                1e3 * MessageCost(EM_GETLINECOUNT, 0, 0),
                1e3 * MessageCost(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how), 0));
    std::fflush(stdout);

    {
        // What the menu update itself costs, by way of redrawing.
        HMENU bar = GetMenu(MainWindow);
        // The text runs from "10,7" to "59,7", so every call within a loop really changes the
        // item. ModifyMenuA replaces the ID too, so IDM_POSITION is passed again; otherwise the
        // next lookup by command would not find the item.
        auto modify = [&](int i) {
            char t[32];
            std::snprintf(t, sizeof t, "%d,%d", 10 + i, 7);
            ModifyMenuA(bar, IDM_POSITION, MF_BYCOMMAND | MF_STRING | MF_RIGHTJUSTIFY, IDM_POSITION, t);
        };
        // Four ways of showing the change, 50 rounds each, bounded by t0 to t4. Drain is inside
        // each loop so that the repainting is paid for in the round that caused it.
        const int n = 50;
        double t0 = Now();
        for (int i = 0; i < n; ++i) { modify(i); Drain(); }
        double t1 = Now();
        for (int i = 0; i < n; ++i) { modify(i); DrawMenuBar(MainWindow); Drain(); }
        double t2 = Now();
        for (int i = 0; i < n; ++i) {
            MENUBARINFO info{};
            // GetMenuBarInfo fails unless cbSize is filled in first.
            info.cbSize = sizeof info;
            GetMenuBarInfo(MainWindow, OBJID_MENU, 0, &info);
            RECT r = info.rcBar;
            // rcBar is in screen coordinates and RedrawWindow wants client ones. The RECT is
            // converted as two points; the bar lies above the client area, so its top becomes
            // negative.
            MapWindowPoints(nullptr, MainWindow, reinterpret_cast<POINT*>(&r), 2);
            modify(i);
            // RDW_FRAME is what reaches the menu bar, as it is not part of the client area, and it
            // works only together with RDW_INVALIDATE. RDW_NOCHILDREN keeps the editor control out
            // of the measurement.
            RedrawWindow(MainWindow, &r, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
            Drain();
        }
        double t3 = Now();
        // GetMenuItemRect goes by position and not by command ID, hence the index of the last
        // item.
        int last = GetMenuItemCount(bar) - 1;
        for (int i = 0; i < n; ++i) {
            RECT r{};
            GetMenuItemRect(MainWindow, bar, static_cast<UINT>(last), &r);
            MapWindowPoints(nullptr, MainWindow, reinterpret_cast<POINT*>(&r), 2);
            modify(i);
            RedrawWindow(MainWindow, &r, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
            Drain();
        }
        double t4 = Now();
        std::printf("menu: frame redraw of the item only %.3f ms\n", 1e3 * (t4 - t3) / n);
        std::printf("menu: modify %.3f ms, +DrawMenuBar %.3f ms, +frame redraw of the bar %.3f ms\n",
                    1e3 * (t1 - t0) / n, 1e3 * (t2 - t1) / n, 1e3 * (t3 - t2) / n);
    }

    // Alternate blocks of key presses so drift affects both modes alike.
    std::vector<double> on, off;
    // Whole blocks only: 400 keys make 20 rounds and 400 presses per mode, while 50 keys make 3
    // rounds and 60 presses per mode. Both modes type the same letters, 'a' to 't'.
    const int block = 20;
    for (int done = 0; done < keys; done += block) {
        SetUiActive(true);
        for (int i = 0; i < block; ++i) on.push_back(TypeOne(static_cast<char>('a' + i % 26)));
        SetUiActive(false);   // the indicator ignores the selection changes
        for (int i = 0; i < block; ++i) off.push_back(TypeOne(static_cast<char>('a' + i % 26)));
    }
    // The last block left the interface quiet.
    SetUiActive(true);
    double sumOn = 0, sumOff = 0;
    for (double t : on) sumOn += t;
    for (double t : off) sumOff += t;
    char shown[64] = {};
    GetMenuStringA(GetMenu(MainWindow), IDM_POSITION, shown, sizeof shown, MF_BYCOMMAND);
    std::printf("position item: %s\n", shown);
    // A few slow presses raise the mean but hardly move the median, so a gap between the two
    // points to outliers.
    std::printf("per key press: indicator on %.3f ms (median %.3f), control alone %.3f ms (median %.3f)\n",
                1e3 * sumOn / on.size(), 1e3 * Median(on), 1e3 * sumOff / off.size(), 1e3 * Median(off));
    // Both modes have the same number of presses, so the ratio of the sums is the ratio of the
    // means: 3.0 ms against 2.5 ms gives 1.2.
    std::printf("ratio (mean): %.3f   goal <= 1.2\n", sumOn / sumOff);
    std::fflush(stdout);

    // The typed letters marked the text as modified; the flag is cleared before the window goes.
    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    DestroyWindow(MainWindow);
    Drain();
    DeleteFileA(file.c_str());
    // RemoveDirectoryA takes only an empty folder, so both files are deleted first, after the
    // window is gone.
    DeleteFileA((folder + "tolva.cfg").c_str());
    RemoveDirectoryA(folder.c_str());
    return 0;
}
