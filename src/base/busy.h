// Long work on the one thread: while a load, a save or a change made in a
// fresh control runs, the window still paints and answers other programs,
// the position item shows how far the work is, keys wait for the result and
// Escape can cancel a load. The work calls BusyTick from its stream callbacks;
// nothing of the editor's own runs in between. Here, below the control room
// and the commands that call it (busy_win.cpp); what only the rooms above know
// is handed to it at start-up (SetBusyPartners).
#pragma once
#include <windows.h>
#include <cstdint>
#include <functional>
#include "base/busy_text.h"

// From the first BeginBusy to the matching EndBusy (they nest; the outermost
// names the work and its size, in bytes).
void BeginBusy(BusyKind kind, uint64_t total);
void EndBusy();
struct BusyScope {
    BusyScope(BusyKind kind, uint64_t total) { BeginBusy(kind, total); }
    ~BusyScope() { EndBusy(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};
template <class Work> auto WhileBusy(BusyKind kind, uint64_t total, Work work) {
    BusyScope busy(kind, total);
    return work();
}
bool Busy();
// Long work when it concerns more than a small document's bytes: a command
// that copies a large text out before it changes it answers the window
// between the copies. Ended before the change (which answers on its own) and
// before any message box.
constexpr uint64_t LargeWorkBytes = 256 * 1024;
class BusyIfLarge {
public:
    BusyIfLarge(BusyKind kind, uint64_t bytes) : large_(bytes > LargeWorkBytes) {
        if (large_) BeginBusy(kind, bytes);
    }
    ~BusyIfLarge() { End(); }
    void End() {
        if (large_) EndBusy();
        large_ = false;
    }
    BusyIfLarge(const BusyIfLarge&) = delete;
    BusyIfLarge& operator=(const BusyIfLarge&) = delete;

private:
    bool large_;
};
// The work turned out to be this large (a file's text once it is decoded).
void BusyTotal(uint64_t total);

// How long one slice of the work took.
struct SliceClock {
    LARGE_INTEGER start{};
    SliceClock() { QueryPerformanceCounter(&start); }
    double Seconds() const {
        LARGE_INTEGER now{}, frequency{};
        QueryPerformanceCounter(&now);
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    }
};

// `bytes` more of the work are done. Answers the window when it is time.
// True when the stream is to stop: Escape cancelled the load or stopped the work.
bool BusyTick(uint64_t bytes);

// Around the filling of a fresh control during a load, which can still be
// thrown away: Escape cancels only there.
struct CancellableLoad {
    CancellableLoad();
    ~CancellableLoad();
    CancellableLoad(const CancellableLoad&) = delete;
    CancellableLoad& operator=(const CancellableLoad&) = delete;
};
bool LoadCancelled();
// Around work that only reads (a count, a print) and leaves nothing half
// done when it ends early: Escape stops it, and BusyTick says so. Made
// inside the work's BusyScope, as CancellableLoad is.
struct StoppableWork {
    StoppableWork();
    ~StoppableWork();
    StoppableWork(const StoppableWork&) = delete;
    StoppableWork& operator=(const StoppableWork&) = delete;
};
bool WorkStopped();

// Whether the position item shows progress (the caret's place waits).
bool BusyShowsProgress();

// Called first by the main window procedure: true when the message was taken
// care of here (kept for after the work, or answered for the work), with its result.
bool BusyWindowMessage(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
// Posted when the work is done: the caret's position comes back, and the keys
// pressed meanwhile are carried out, one a message.
constexpr UINT WM_AFTERBUSY = WM_APP + 3;
void AfterBusy();

// What the pump needs of the rooms above it: the message loop's own handling
// of one message (for the keys carried out after the work), the caret's place
// in the position item, and a text in that item (the progress).
struct BusyPartners {
    void (*processMessage)(MSG& msg) = nullptr;
    void (*showCaretPosition)() = nullptr;
    void (*showInPositionItem)(const char* text) = nullptr;
};
void SetBusyPartners(const BusyPartners& partners);

// For tests: called at every step of the work with how far it is; a key it
// posts is seen at that same step.
void WatchBusySteps(std::function<void(uint64_t done, uint64_t total)> watcher);

// For benchmarks: the work without answering the window (off), to measure what answering costs.
void AnswerDuringWork(bool on);

// For benchmarks: the last outermost work, in milliseconds from its start.
struct BusyFigures {
    double firstProgressMs = -1;   // -1: none shown
    double longestSilenceMs = 0;   // the longest stretch without answering the window
    double totalMs = 0;
};
BusyFigures LastBusyFigures();
// For benchmarks: all the time spent answering the window during work since
// the program started, in milliseconds.
double TimeSpentAnsweringMs();
