#include "store/view_guard.h"
#include <windows.h>

namespace {

struct Guarded {
    const char* view = nullptr;
    size_t length = 0;
    volatile long* failed = nullptr;
    bool replaced = false;   // zero pages stand in for the mapping
};

// Two readers (the window's and the index's) hold a view each; a few more
// slots cover files open side by side (a save's new original beside the old).
constexpr int kSlots = 16;
Guarded Slots[kSlots];
// A spin lock: held only for a walk of the slots (and, after a fault, a
// remap), and it needs no start-up, since a fault may come at any time.
volatile LONG Lock = 0;
PVOID Handler = nullptr;

void Take() {
    while (InterlockedCompareExchange(&Lock, 1, 0) != 0) Sleep(0);
}
void Give() { InterlockedExchange(&Lock, 0); }

LONG CALLBACK OnFault(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    // Windows says IN_PAGE_ERROR for a read the disk could not serve; Wine
    // says ACCESS_VIOLATION for a page of a file cut shorter. Either is a
    // read (not a write) of an address inside a view mapped whole.
    if ((record->ExceptionCode != EXCEPTION_IN_PAGE_ERROR && record->ExceptionCode != EXCEPTION_ACCESS_VIOLATION) ||
        record->NumberParameters < 2 || record->ExceptionInformation[0] != 0)
        return EXCEPTION_CONTINUE_SEARCH;
    const char* at = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
    LONG verdict = EXCEPTION_CONTINUE_SEARCH;
    Take();
    for (Guarded& slot : Slots) {
        if (!slot.view || at < slot.view || at >= slot.view + slot.length) continue;
        if (slot.replaced) break;   // a fault in the zero pages is no read error
        void* base = const_cast<char*>(slot.view);
        UnmapViewOfFile(base);
        if (VirtualAlloc(base, slot.length, MEM_RESERVE | MEM_COMMIT, PAGE_READONLY) == base) {
            slot.replaced = true;
            *slot.failed = 1;
            verdict = EXCEPTION_CONTINUE_EXECUTION;
        } else {
            slot = Guarded{};   // the address went to somebody else: nothing to stand in
        }
        break;
    }
    Give();
    return verdict;
}

}  // namespace

bool GuardView(const void* view, size_t length, volatile long* failed) {
    Take();
    if (!Handler) Handler = AddVectoredExceptionHandler(1, OnFault);
    bool guarded = false;
    for (Guarded& slot : Slots) {
        if (slot.view) continue;
        slot = Guarded{static_cast<const char*>(view), length, failed, false};
        guarded = true;
        break;
    }
    Give();
    return guarded && Handler;
}

void ReleaseView(const void* view) {
    bool replaced = false;
    Take();
    for (Guarded& slot : Slots) {
        if (slot.view != view) continue;
        replaced = slot.replaced;
        slot = Guarded{};
        break;
    }
    Give();
    if (replaced) VirtualFree(const_cast<void*>(view), 0, MEM_RELEASE);
    else UnmapViewOfFile(view);
}
