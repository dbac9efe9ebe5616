// The address space the process has left, and whole texts put into a fresh
// control in slices with the room checked after each.
#include "control/control_memory.h"
#include "control/control.h"
#include "base/state.h"
#include "control/control_encoding.h"
#include "base/busy.h"
#include <algorithm>
#include <cstring>
#include <string>

namespace {

// What the control takes against ControlBytesFor, once measured on this
// process's control; Wine's figures until then.
double ControlScale = 1.0;
bool ControlScaleMeasured = false;
// What the document in the control took when it went in, while that control is shown.
HWND CostedControl = nullptr;
uint64_t DocumentCost = 0;
uint64_t DocumentBytes = 0;

uint64_t CurrentDocumentCost() { return CostedControl == EditorControl ? DocumentCost : 0; }

void LearnScale(const SliceLoad& load) {
    if (!load.scaleMeasured) return;
    ControlScale = load.scale;
    ControlScaleMeasured = true;
}

}  // namespace

AddressSpace CurrentAddressSpace() {
    // Address space set aside but not committed counts as room: Wine sets most
    // of it aside at start-up and hands it out as the heap grows, and the
    // heap's own reserved segments are where it grows.
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    auto at = reinterpret_cast<uintptr_t>(system.lpMinimumApplicationAddress);
    auto end = reinterpret_cast<uintptr_t>(system.lpMaximumApplicationAddress);
    AddressSpace space;
    MEMORY_BASIC_INFORMATION region{};
    while (at < end && VirtualQuery(reinterpret_cast<void*>(at), &region, sizeof region) == sizeof region) {
        uint64_t size = region.RegionSize;
        if (region.State == MEM_FREE || (region.State == MEM_RESERVE && region.Type == MEM_PRIVATE)) {
            space.headroom += size;
            space.largest = std::max(space.largest, size);
        } else if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) {
            space.committed += size;
        }
        uintptr_t next = reinterpret_cast<uintptr_t>(region.BaseAddress) + region.RegionSize;
        if (next <= at) break;
        at = next;
    }
    return space;
}

// The row width in characters of the editor control were its text wrapped.
static uint64_t RowWidth() {
    RECT client{};
    GetClientRect(EditorControl, &client);
    // A control not laid out yet is taken at the width of the screen.
    LONG width = client.right > 64 ? client.right : GetSystemMetrics(SM_CXSCREEN);
    HDC dc = GetDC(nullptr);
    const CHARFORMATA& cf = DefaultCharFormat;
    HFONT font = CreateFontA(-MulDiv(cf.yHeight, GetDeviceCaps(dc, LOGPIXELSY), 1440), 0, 0, 0,
                             (cf.dwEffects & CFE_BOLD) ? FW_BOLD : FW_NORMAL, (cf.dwEffects & CFE_ITALIC) != 0,
                             FALSE, FALSE, cf.bCharSet, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             cf.bPitchAndFamily, cf.szFaceName);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previous);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    LONG average = std::max<LONG>(metrics.tmAveCharWidth, 1);
    return static_cast<uint64_t>(std::max<LONG>(width / average, 1));
}

uint64_t ControlCharsPerRow() { return (OptionFlags & OPT_WORDWRAP) ? RowWidth() : 0; }

double ControlCostScale() { return ControlScale; }

static bool Room(uint64_t need, uint64_t reserve) {
    AddressSpace now = CurrentAddressSpace();
    return need <= now.headroom && now.headroom - need >= reserve;
}

bool RoomForText(std::string_view text) {
    TextShape shape = ShapeOf(text, ControlCharsPerRow());
    auto need = static_cast<uint64_t>(ControlScale * static_cast<double>(ControlBytesFor(shape)));
    return Room(std::max<uint64_t>(need, 2 * text.size()), ReserveFor(text.size()));
}

bool RoomForText(size_t bytes) {
    // Text like the document shown; when its cost is not known, like a server
    // log, which takes about 280 bytes a byte in Wine's control.
    double perByte = CurrentDocumentCost() > 0 && DocumentBytes > 0
                         ? static_cast<double>(DocumentCost) / static_cast<double>(DocumentBytes)
                         : ControlScale * 280;
    auto need = static_cast<uint64_t>(perByte * static_cast<double>(bytes));
    return Room(std::max<uint64_t>(need, 2 * static_cast<uint64_t>(bytes)), ReserveFor(bytes));
}

bool RoomForCopy(size_t bytes) {
    AddressSpace now = CurrentAddressSpace();
    if (bytes > now.largest || !Room(bytes, ReserveFor(0))) return false;
    // A large block comes from the system in one piece, and not every stretch
    // counted as room can be handed out (Wine keeps some for itself): the
    // block is set aside for a moment to see that it can be had.
    constexpr size_t LargeBlock = 512 * 1024;
    if (bytes < LargeBlock) return true;
    void* trial = VirtualAlloc(nullptr, bytes + 64 * 1024, MEM_RESERVE, PAGE_NOACCESS);
    if (!trial) return false;
    VirtualFree(trial, 0, MEM_RELEASE);
    return true;
}

bool RoomForWrapping() {
    GETTEXTLENGTHEX how{GTL_NUMCHARS, CP_ACP};
    auto length = static_cast<uint64_t>(std::max<LRESULT>(
        SendMessageA(EditorControl, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how), 0), 0));
    uint64_t width = RowWidth();
    // Were the whole text one line it would still fit: no need to look at it.
    auto worst = static_cast<uint64_t>(ControlScale * static_cast<double>(ControlBytesForLine(length, width)));
    if (Room(worst, ReserveFor(length))) return true;
    if (!RoomForCopy(3 * length)) return false;
    std::string text = WholeText();
    uint64_t wrapped = ControlBytesFor(ShapeOf(text, width));
    uint64_t unwrapped = ControlBytesFor(ShapeOf(text, 0));
    auto more = static_cast<uint64_t>(ControlScale * static_cast<double>(wrapped > unwrapped ? wrapped - unwrapped : 0));
    std::string().swap(text);
    return Room(more, ReserveFor(length));
}

bool RoomForClipboard(size_t characters) {
    auto need = static_cast<uint64_t>(ControlScale * 75 * static_cast<double>(characters));
    // The rich text grows in one block, to some three bytes a character.
    return Room(std::max<uint64_t>(need, 4 * static_cast<uint64_t>(characters)), ReserveFor(0)) &&
           CurrentAddressSpace().largest >= 3 * static_cast<uint64_t>(characters);
}

namespace {

// Hands the source's bytes to the control one slice at a time: a slice ends
// at the first line break after its quota, so no line and no CR LF pair is
// split between two streams; the bytes read beyond wait for the next slice.
struct SliceSource {
    EDITSTREAM* inner;
    ShapeCounter counter;
    std::string pending;
    uint64_t quota = 0;
    uint64_t given = 0;
    bool sliceStart = true;
    bool sliceDone = false;
    bool sourceDone = false;
    DWORD error = 0;
};

DWORD CALLBACK SliceCallback(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* done) {
    auto* s = reinterpret_cast<SliceSource*>(cookie);
    *done = 0;
    if (s->sliceDone || wanted <= 0) return 0;
    size_t n = std::min(static_cast<size_t>(wanted), s->pending.size());
    std::memcpy(buffer, s->pending.data(), n);
    s->pending.erase(0, n);
    if (s->pending.empty() && n < static_cast<size_t>(wanted) && !s->sourceDone) {
        LONG got = 0;
        DWORD result = s->inner->pfnCallback(s->inner->dwCookie, buffer + n, wanted - static_cast<LONG>(n), &got);
        if (result != 0) {
            s->error = result;
            s->sourceDone = true;
        } else if (got <= 0) {
            s->sourceDone = true;
        }
        if (result == 0 && got > 0) n += static_cast<size_t>(got);
    }
    // Held back from a chunk that ends with a CR while more follows (the
    // source does the same for what it reads): the pair must arrive whole.
    if (n > 1 && buffer[n - 1] == '\r' && (!s->pending.empty() || !s->sourceDone)) {
        s->pending.insert(0, 1, '\r');
        --n;
    }
    // The control takes three bytes that open a stream as the UTF-8 mark and
    // drops them; a document is ANSI text, so they arrive apart.
    static const BYTE utf8Mark[3] = {0xEF, 0xBB, 0xBF};
    if (s->sliceStart && n >= 3 && std::memcmp(buffer, utf8Mark, 3) == 0) {
        s->pending.insert(0, reinterpret_cast<char*>(buffer) + 1, n - 1);
        n = 1;
    }
    if (n > 0) s->sliceStart = false;
    if (s->given + n >= s->quota) {
        size_t from = s->given >= s->quota ? 0 : static_cast<size_t>(s->quota - s->given);
        const void* lf = from < n ? std::memchr(buffer + from, '\n', n - from) : nullptr;
        if (lf) {
            size_t cut = static_cast<size_t>(static_cast<const BYTE*>(lf) - buffer) + 1;
            s->pending.insert(0, reinterpret_cast<char*>(buffer) + cut, n - cut);
            n = cut;
            s->sliceDone = true;
        }
    }
    s->given += n;
    CountShape(s->counter, std::string_view(reinterpret_cast<char*>(buffer), n));
    *done = static_cast<LONG>(n);
    return s->error;
}

bool SourceEmpty(const SliceSource& s) { return s.sourceDone && s.pending.empty(); }

// Streams one slice in: the first over the whole text, the others at its end.
void StreamSlice(SliceSource& s, bool first) {
    s.given = 0;
    s.sliceStart = true;
    s.sliceDone = false;
    EDITSTREAM slice{reinterpret_cast<DWORD_PTR>(&s), 0, SliceCallback};
    if (first) {
        StreamInWholeText(slice);
        return;
    }
    CaretToTheEnd();
    StreamTextIn(slice, SFF_SELECTION);
}

}  // namespace

namespace {

// What the memory checks of a load go by: the text's shape and the address
// space at its start.
SliceLoad PlanLoad(const TextShape& shape, const AddressSpace& start) {
    SliceLoad load;
    load.total = shape;
    load.charsPerRow = ControlCharsPerRow();
    load.headroomAtStart = start.headroom;
    load.largestAtStart = start.largest;
    load.committedAtStart = start.committed;
    load.currentCost = CurrentDocumentCost();
    load.scale = ControlScale;
    load.scaleMeasured = ControlScaleMeasured;
    return load;
}

// A fresh control beneath the current one at its size (the text is laid out
// once), which becomes EditorControl. Hidden meanwhile: Wine's control then
// takes a third less time for the slices, and nothing of it shows through the
// one it is to replace.
HWND FreshControlBeneath(HWND old) {
    RECT place{};
    GetWindowRect(old, &place);
    MapWindowPoints(nullptr, GetParent(old), reinterpret_cast<POINT*>(&place), 2);
    CreateEditorControl();
    HWND fresh = EditorControl;
    SetWindowPos(fresh, old, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOACTIVATE | SWP_HIDEWINDOW);
    return fresh;
}

// Streams the source in, slice after slice, each as large as the memory
// checks allow, until it is all in, the checks refuse, or Escape cancels.
LoadVerdict StreamSlices(SliceSource& slices, SliceLoad& load, const AddressSpace& start) {
    AddressSpace now = start;
    uint64_t lastBytes = 0;
    double lastSeconds = 0;
    for (bool first = true;; first = false) {
        slices.quota = NextSliceBytes(load, ShapeSoFar(slices.counter), now);
        if (SliceBytesAtMost)
            slices.quota = std::min(slices.quota, NextSliceSize(SliceBytesAtMost, ShapeSoFar(slices.counter).bytes,
                                                                lastBytes, lastSeconds));
        // The first slice also pays for the start of the load and of the
        // control: a quarter of the others, so the window is answered as soon.
        if (first && SliceBytesAtMost && SliceBytesAtMost != UINT64_MAX) slices.quota = std::min(slices.quota, SliceBytesAtMost / 4);
        SliceClock clock;
        StreamSlice(slices, first);
        lastBytes = slices.given;
        lastSeconds = clock.Seconds();
        if (LoadCancelled()) return LoadVerdict::Cancelled;
        if (SourceEmpty(slices)) return LoadVerdict::GoOn;
        now = CurrentAddressSpace();
        LoadVerdict verdict = JudgeDuringLoad(load, ShapeSoFar(slices.counter), now);
        if (verdict != LoadVerdict::GoOn) return verdict;
    }
}

// The fresh control, filled, takes the place of the old one; what the text
// cost is learnt for the next checks (measured while the old control still
// holds its part).
void TakeFreshControl(HWND fresh, HWND old, bool focused, const SliceLoad& load, const TextShape& shape) {
    QuietWhileFilled(false);
    SendMessageA(EditorControl, EM_SETSEL, 0, 0);
    SendMessageA(EditorControl, EM_EMPTYUNDOBUFFER, 0, 0);
    AddressSpace end = CurrentAddressSpace();
    uint64_t used = end.committed > load.committedAtStart ? end.committed - load.committedAtStart : 0;
    if (ControlBytesFor(shape) >= MeasurableCost) {
        ControlScale = static_cast<double>(used) / static_cast<double>(ControlBytesFor(shape));
        ControlScaleMeasured = true;
    }
    CostedControl = fresh;
    DocumentCost = used;
    DocumentBytes = shape.bytes;
    ShowWindow(fresh, SW_SHOWNA);
    if (focused) SetFocus(fresh);
    DestroyEditorControl(old);
}

}  // namespace

bool ControlCannotHold(uint64_t bytes) {
    TextShape cheapest;
    cheapest.bytes = bytes;
    return JudgeBeforeLoad(PlanLoad(cheapest, CurrentAddressSpace())) == LoadVerdict::TooLarge;
}

LoadVerdict StreamIntoFreshControl(EDITSTREAM& source, const TextShape& shape) {
    AddressSpace start = CurrentAddressSpace();
    SliceLoad load = PlanLoad(shape, start);
    LoadVerdict verdict = JudgeBeforeLoad(load);
    if (verdict != LoadVerdict::GoOn) return verdict;

    HWND old = EditorControl;
    bool focused = GetFocus() == old;
    HWND fresh = FreshControlBeneath(old);
    QuietWhileFilled(true);
    CancellableLoad cancellable;   // until the fresh control takes the place of the current one
    SliceSource slices{&source, {}, {}};
    slices.counter.charsPerRow = load.charsPerRow;
    verdict = StreamSlices(slices, load, start);
    source.dwError = slices.error;
    LearnScale(load);
    if (verdict != LoadVerdict::GoOn) {
        EditorControl = old;
        DestroyEditorControl(fresh);
        return verdict;
    }
    TakeFreshControl(fresh, old, focused, load, shape);
    return LoadVerdict::GoOn;
}
