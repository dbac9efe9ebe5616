// The window of a large document in the control: filling it from the store,
// refilling it in place as the view nears its edges, the editor's scroll bar
// over the whole document, and the store's bytes written whole by a save.
#include "control/window_store.h"
#include "control/control.h"
#include "base/state.h"
#include "base/busy.h"
#include <algorithm>

namespace windowed {

std::unique_ptr<Store> S;

// The index is built a step at a time on the window's own thread, between the
// messages: a step of 4 MB takes about 4 ms, so the window always answers.
constexpr UINT_PTR IndexTimer = 0x7B27;
constexpr UINT IndexTickMs = 10;
constexpr uint64_t IndexStepBytes = 4 * 1024 * 1024;

int OwnTextDepth = 0;
bool Refilling = false;

LRESULT Send(UINT msg, WPARAM wp, LPARAM lp) { return SendMessageA(EditorControl, msg, wp, lp); }

// Until the index is done, the scroll bar counts bytes in steps of 64 (more
// for a file so large that its steps would not fit the bar's range).
uint64_t ScrollByteUnit() { return std::max<uint64_t>(64, S->table->Size() / 0x40000000 + 1); }

uint64_t WindowEnd() { return S->start + S->text.size(); }
bool AtDocumentStart() { return S->start <= S->floor; }
bool AtDocumentEnd() { return WindowEnd() >= S->table->Size(); }

long ControlLines() { return static_cast<long>(Send(EM_GETLINECOUNT)); }

// The rows the control shows at once: its height over a row's, which the
// control tells by where its second line starts (asked again only when the
// font changes).
long VisibleRows() {
    static LONG rowHeight = 0, forFont = -1;
    if (forFont != DefaultCharFormat.yHeight || rowHeight <= 0) {
        POINTL first{}, second{};
        const long secondLine = static_cast<long>(Send(EM_LINEINDEX, 1));
        Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&first), 0);
        Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&second), secondLine);
        rowHeight = secondLine > 0 ? second.y - first.y : 0;
        if (rowHeight <= 0) {
            HDC screen = GetDC(nullptr);
            const int height = MulDiv(DefaultCharFormat.yHeight, GetDeviceCaps(screen, LOGPIXELSY), 1440);
            ReleaseDC(nullptr, screen);
            rowHeight = std::max(height + height / 6, 1);
        } else {
            forFont = DefaultCharFormat.yHeight;
        }
    }
    RECT client{};
    GetClientRect(EditorControl, &client);
    return std::max<long>(client.bottom / rowHeight, 1);
}

void CountOutside() {
    Counts whole;
    if (!S->table->CountsAt(S->table->Size(), whole)) return;
    Counter window;
    window.kind = S->kind;
    Count(window, S->text);
    S->linesOutside = whole.breaks - std::min(whole.breaks, window.counts.breaks);
}

uint64_t OffsetAt(long position) {
    return S->start + ByteOfPosition(S->text, S->kind, static_cast<uint64_t>(std::max(position, 0L)));
}
long PositionAt(uint64_t offset) {
    offset = std::clamp(offset, S->start, WindowEnd());
    return static_cast<long>(PositionOfByte(S->text, S->kind, static_cast<size_t>(offset - S->start)));
}

SCROLLINFO Shown{};   // what the scroll bar shows, so that only a change is sent

// What the scroll bar looks like: its place, the thumb's, and which parts are enabled.
struct ScrollBarLook {
    bool known = false;
    RECT bar{};
    int thumbTop = 0, thumbBottom = 0;
    DWORD states[CCHILDREN_SCROLLBAR + 1]{};
    bool operator==(const ScrollBarLook& o) const {
        return known && o.known && EqualRect(&bar, &o.bar) && thumbTop == o.thumbTop && thumbBottom == o.thumbBottom &&
               std::equal(std::begin(states), std::end(states), std::begin(o.states));
    }
};
ScrollBarLook BarLook() {
    SCROLLBARINFO info{};
    info.cbSize = sizeof info;
    ScrollBarLook look;
    if (!GetScrollBarInfo(MainWindow, OBJID_VSCROLL, &info)) return look;
    look.known = true;
    look.bar = info.rcScrollBar;
    look.thumbTop = info.xyThumbTop;
    look.thumbBottom = info.xyThumbBottom;
    std::copy(std::begin(info.rgstate), std::end(info.rgstate), std::begin(look.states));
    return look;
}

void UpdateScrollBar() {
    if (!S) return;
    const long top = static_cast<long>(Send(EM_GETFIRSTVISIBLELINE));
    const long rows = VisibleRows();
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    if (S->indexed) {
        bar.nMax = static_cast<int>(std::min<uint64_t>(S->linesOutside + ControlLines() - 1 + rows - 1, INT_MAX));
        bar.nPage = static_cast<UINT>(rows);
        bar.nPos = static_cast<int>(std::min<uint64_t>(S->firstLine + top, INT_MAX));
    } else {
        const long topChar = static_cast<long>(Send(EM_LINEINDEX, static_cast<WPARAM>(top)));
        const long endChar = static_cast<long>(Send(EM_LINEINDEX, static_cast<WPARAM>(std::min(top + rows, ControlLines() - 1))));
        const uint64_t shown = OffsetAt(endChar) - OffsetAt(topChar);
        bar.nMax = static_cast<int>(S->table->Size() / ScrollByteUnit());
        bar.nPage = static_cast<UINT>(std::max<uint64_t>(shown / ScrollByteUnit(), 1));
        bar.nPos = static_cast<int>(OffsetAt(topChar) / ScrollByteUnit());
    }
    if (bar.nMax == Shown.nMax && bar.nPage == Shown.nPage && bar.nPos == Shown.nPos) return;
    // Wine takes 3 ms to draw the bar, more than a typed key costs the
    // control: a change that leaves the bar's look as it was (a line more or
    // less in a long document moves no pixel of the thumb) is not drawn. The
    // bar says where its thumb is for the new figures once they are set, and
    // is set once more, with drawing, from the figures it had.
    SCROLLINFO before{};
    before.cbSize = sizeof before;
    before.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    GetScrollInfo(MainWindow, SB_VERT, &before);
    before.fMask |= SIF_DISABLENOSCROLL;
    Shown = bar;
    const ScrollBarLook was = BarLook();
    SetScrollInfo(MainWindow, SB_VERT, &bar, FALSE);
    if (BarLook() == was) return;
    SetScrollInfo(MainWindow, SB_VERT, &before, FALSE);
    SetScrollInfo(MainWindow, SB_VERT, &bar, TRUE);
}

void CALLBACK IndexTick(HWND, UINT, UINT_PTR, DWORD) {
    if (!S || S->indexed) return;
    // A read that fails (a network drive gone) is tried again on the next tick.
    if (!S->table->IndexStep(IndexStepBytes) || !S->table->Indexed()) return;
    StopIndex();
    S->indexed = true;
    CountOutside();
    UpdateScrollBar();
}

void StartIndex() {
    S->indexed = false;
    SetTimer(MainWindow, IndexTimer, IndexTickMs, IndexTick);
}

void StopIndex() { KillTimer(MainWindow, IndexTimer); }

// The window's edits go back to the store; false when the store could not
// take them (the control keeps them meanwhile).
bool PutBack() {
    bool failed = false;
    PutWindowBack(*S->table, S->start, S->text, WholeText(), S->style, failed);
    return !failed;
}

// Tells the main window of the selection, as the control would have: the
// position item shows the line of the whole document.
void NotifySelection() {
    SELCHANGE change{};
    change.nmhdr.hwndFrom = EditorControl;
    change.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(EditorControl));
    change.nmhdr.code = EN_SELCHANGE;
    Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&change.chrg));
    SendMessageA(MainWindow, WM_NOTIFY, change.nmhdr.idFrom, reinterpret_cast<LPARAM>(&change));
}

// The selection from control position `anchor` to `caret`, the view where it
// was unless the caret would be out of it. (Wine's control puts its caret at
// the later end whatever the order and scrolls to it: the caret end of a
// wide selection that starts before its anchor would go out of view.)
void ShowSelection(long anchor, long caret) {
    const long top = static_cast<long>(Send(EM_GETFIRSTVISIBLELINE));
    Send(EM_SETSEL, static_cast<WPARAM>(anchor), caret);
    const long rows = VisibleRows();
    const long caretLine = static_cast<long>(Send(EM_EXLINEFROMCHAR, 0, caret));
    long want = top;
    if (caretLine < want) want = caretLine;
    else if (caretLine >= want + rows) want = caretLine - rows + 1;
    Send(EM_LINESCROLL, 0, want - static_cast<long>(Send(EM_GETFIRSTVISIBLELINE)));
}

// Puts `range` of the store in the control, with the selection from `anchor`
// to `caret` and the line at `top` first in view (each a store offset; a
// selection end outside the range goes to the top line).
void Fill(const WindowRange& range, uint64_t anchor, uint64_t caret, uint64_t top) {
    std::string bytes;
    Counts before;
    if (!S->table->Read(range.start, range.end - range.start, bytes) || !S->table->CountsAt(range.start, before)) {
        MessageBeep(MB_ICONERROR);
        return;
    }
    const bool modified = Send(EM_GETMODIFY) != 0;
    Refilling = true;
    Send(WM_SETREDRAW, FALSE);
    QuietWhileFilled(true);
    TextFeed feed{bytes, 0};
    EDITSTREAM stream = FeedStream(feed);
    StreamInWholeText(stream);
    S->start = range.start;
    S->text = std::move(bytes);
    S->firstLine = before.breaks;
    S->startUnits = before.units - std::min(before.units, S->floorUnits);
    // The caret is always in the window; a selection that reaches beyond it
    // is kept in the store's offsets, the control showing the part it holds.
    // A window that does not hold the caret (the view moved away) keeps it
    // aside, the control's caret standing in at the view.
    S->away = caret < range.start || caret > range.end;
    if (S->away) {
        S->awayAnchor = anchor;
        S->awayCaret = caret;
        caret = anchor = top;
    }
    S->wide = anchor < range.start || anchor > range.end;
    S->wideAnchor = anchor;
    S->wideCaret = caret;
    Send(EM_SETSEL, static_cast<WPARAM>(PositionAt(anchor)), PositionAt(caret));
    const long topLine = static_cast<long>(Send(EM_EXLINEFROMCHAR, 0, PositionAt(top)));
    Send(EM_LINESCROLL, 0, topLine - static_cast<long>(Send(EM_GETFIRSTVISIBLELINE)));
    QuietWhileFilled(false);
    Send(WM_SETREDRAW, TRUE);
    InvalidateRect(EditorControl, nullptr, TRUE);
    Send(EM_SETMODIFY, modified);
    // The history's steps are in the whole document's positions: they stay.
    HistoryWindowMoved();
    Refilling = false;
    if (S->indexed) CountOutside();
    UpdateScrollBar();
    NotifySelection();
}

void FollowWideSelection() {
    if (!S || !S->wide) return;
    CHARRANGE shown{};
    Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&shown));
    if (S->wideAnchor < S->start && shown.cpMin == 0) {
        S->wideCaret = OffsetAt(shown.cpMax);
    } else if (S->wideAnchor > WindowEnd() && shown.cpMax >= PositionAt(WindowEnd())) {
        S->wideCaret = OffsetAt(shown.cpMin);
    } else {
        S->wide = false;   // the control's selection is the whole one now
    }
}

Spots CurrentSpots() {
    CHARRANGE selection{};
    Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    Spots spots;
    spots.topLine = static_cast<long>(Send(EM_GETFIRSTVISIBLELINE));
    FollowWideSelection();
    const long caretAt = S->wide ? PositionAt(S->wideCaret) : selection.cpMax;
    spots.caretLine = static_cast<long>(Send(EM_EXLINEFROMCHAR, 0, caretAt));
    spots.anchor = OffsetAt(selection.cpMin);
    spots.caret = OffsetAt(selection.cpMax);
    spots.top = OffsetAt(static_cast<long>(Send(EM_LINEINDEX, static_cast<WPARAM>(spots.topLine))));
    if (S->wide) {
        spots.anchor = S->wideAnchor;
        spots.caret = S->wideCaret;
    }
    if (S->away) {
        spots.anchor = S->awayAnchor;
        spots.caret = S->awayCaret;
        spots.caretLine = LONG_MIN / 2;   // out of view: the view is what the window follows
    }
    return spots;
}

// The window moved to hold `around` with `before` bytes before it, the
// selection and the view kept where they are in the document (as far as the
// new window holds them).
void RefillAround(uint64_t around, const Spots& spots, uint64_t before, uint64_t size) {
    WindowRange range;
    if (!PlanWindow(*S->table, S->floor, around, size, before, range)) {
        MessageBeep(MB_ICONERROR);
        return;
    }
    // A selection that the window can hold stays whole: the window is planned around it.
    const uint64_t lo = std::min(spots.anchor, spots.caret), hi = std::max(spots.anchor, spots.caret);
    if (lo != hi && (lo < range.start || hi > range.end) && hi - lo < size * 7 / 8 &&
        !PlanWindow(*S->table, S->floor, lo, size, (size - (hi - lo)) / 2, range)) {
        MessageBeep(MB_ICONERROR);
        return;
    }
    uint64_t top = spots.top;
    if (top < range.start || top > range.end) top = around;
    LineStartAt(*S->table, S->floor, top, top);
    Fill(range, spots.anchor, spots.caret, top);
}

bool PutBackFirst() {
    if (PutBack()) return true;
    ShowMessage("Not enough memory to move through the text.", MB_ICONERROR);
    return false;
}

// Whether the caret or the view is within `margin` lines of an edge of the
// window that is not the document's (lines only: no text is read).
enum Edges { None = 0, NearStart = 1, NearEnd = 2 };
int NearAnEdge(long margin) {
    if (AtDocumentStart() && AtDocumentEnd()) return None;
    CHARRANGE selection{};
    Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    const long caretAt = S->wide ? PositionAt(S->wideCaret) : selection.cpMax;
    const long caretLine = static_cast<long>(Send(EM_EXLINEFROMCHAR, 0, caretAt));
    const long topLine = static_cast<long>(Send(EM_GETFIRSTVISIBLELINE));
    const long lines = ControlLines();
    const long rows = VisibleRows();
    // While the view is away from the caret, the control's caret only stands in.
    const bool caretCounts = !S->away;
    const bool nearStart = !AtDocumentStart() && ((caretCounts && caretLine < margin) || topLine < margin);
    const bool nearEnd =
        !AtDocumentEnd() && ((caretCounts && caretLine + margin >= lines) || topLine + rows + margin >= lines);
    return (nearStart ? NearStart : None) | (nearEnd ? NearEnd : None);
}

// The caret while it is in view (or near it), else the view: what the window is moved around.
uint64_t Centre(const Spots& spots) {
    const long rows = VisibleRows();
    if (spots.caretLine >= spots.topLine - rows && spots.caretLine <= spots.topLine + 2 * rows) return spots.caret;
    return spots.top;
}

// Moving on towards an edge, the window is refilled with the view near its
// other end: the most room in the direction of the move before the next refill.
void RefillAtEdge(int edge) {
    if (edge == None || !PutBackFirst()) return;
    const Spots spots = CurrentSpots();
    const uint64_t before = edge == NearEnd ? kWindowBytes / 4 : edge == NearStart ? kWindowBytes * 3 / 4 : kWindowBytes / 2;
    RefillAround(Centre(spots), spots, before);
}
void RefillIfNearAnEdge(long margin) { RefillAtEdge(NearAnEdge(margin)); }

// A screen ahead: a key that moves a page still lands inside the window.
long KeyMargin() { return VisibleRows() + 2; }

// Moves the window to `offset` (a line's start in view), the caret there too.
void JumpTo(uint64_t offset) {
    if (!PutBackFirst()) return;
    Spots spots = CurrentSpots();
    LineStartAt(*S->table, S->floor, offset, offset);
    spots.anchor = spots.caret = spots.top = offset;
    RefillAround(offset, spots);
}

void ScrollTo(uint64_t offset) {
    if (!PutBackFirst()) return;
    const Spots spots = CurrentSpots();
    LineStartAt(*S->table, S->floor, offset, offset);
    WindowRange range;
    if (!PlanWindow(*S->table, S->floor, offset, kWindowBytes, kWindowBytes / 4, range)) {
        MessageBeep(MB_ICONERROR);
        return;
    }
    Fill(range, spots.anchor, spots.caret, offset);
}

bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

}  // namespace windowed

using namespace windowed;

bool WindowedDocument() { return S != nullptr; }
bool ControlsShowWindow() { return S != nullptr && OwnTextDepth == 0; }
ControlOwnsTheText::ControlOwnsTheText() { ++OwnTextDepth; }
ControlOwnsTheText::~ControlOwnsTheText() { --OwnTextDepth; }
bool WindowIndexed() { return S && S->indexed; }
uint64_t WindowFirstLine() { return S ? S->firstLine : 0; }
uint64_t WindowedDocumentLines() {
    Counts whole;
    return S && S->table->CountsAt(S->table->Size(), whole) ? whole.breaks + 1 : 0;
}
uint64_t WindowedDocumentBytes() { return S ? S->table->Size() : 0; }

LoadVerdict OpenWindowedDocument(const std::wstring& path, TextEncoding encoding, LineBreaks breaks, LineBreaks* counted) {
    auto store = std::make_unique<Store>();
    if (encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be) {
        const LoadVerdict copied = CopyUtf16AsUtf8(path, encoding, *store, breaks);
        if (copied != LoadVerdict::GoOn) return copied;
        if (counted) *counted = breaks;
    } else if (!store->file.Open(path.c_str())) {
        return LoadVerdict::TooLarge;
    }
    store->path = path;
    store->kind = encoding == TextEncoding::Ansi ? Units::Bytes : Units::Utf8;
    store->floor = encoding == TextEncoding::Utf8Bom ? 3 : 0;
    store->style = breaks.style;
    store->table = std::make_unique<PieceTable>(store->file, store->kind);
    if (S) StopIndex();
    S = std::move(store);
    StoreStepsKept();
    Counts floor;
    if (S->table->CountsAt(S->floor, floor)) S->floorUnits = floor.units;
    Shown = {};
    // A control without a scroll bar of its own, its lines unwrapped, where the
    // old one was (at start-up that is the size the window will have), less
    // the editor's scroll bar.
    RECT place{};
    GetWindowRect(EditorControl, &place);
    MapWindowPoints(nullptr, MainWindow, reinterpret_cast<POINT*>(&place), 2);
    const bool hadBar = (GetWindowLongA(MainWindow, GWL_STYLE) & WS_VSCROLL) != 0;
    FreshEditorControl();
    ShowScrollBar(MainWindow, SB_VERT, TRUE);
    const int width = place.right - place.left - (hadBar ? 0 : GetSystemMetrics(SM_CXVSCROLL));
    SetWindowPos(EditorControl, nullptr, place.left, place.top, std::max(width, 1), place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    WindowRange range;
    if (PlanWindow(*S->table, S->floor, S->floor, kWindowBytes, 0, range)) Fill(range, S->floor, S->floor, S->floor);
    StoreStepsKept();   // the steps of the document before are no loss
    StartIndex();
    return LoadVerdict::GoOn;
}

void CloseWindowedDocument(bool emptyControl) {
    if (!S) return;
    StopIndex();
    S.reset();
    StoreStepsKept();
    if (!IsWindow(MainWindow)) return;
    ShowScrollBar(MainWindow, SB_VERT, FALSE);
    // A control made for the window has no scroll bar of its own.
    if (emptyControl) FreshEditorControl();
}

namespace windowed {

// The selection from `anchor` to `caret` (store offsets), the window moved to
// the caret when it does not hold it.
void Select(uint64_t anchor, uint64_t caret) {
    if (!PutBackFirst()) return;
    Spots spots = CurrentSpots();
    spots.anchor = anchor;
    spots.caret = caret;
    if (caret >= S->start && caret <= WindowEnd()) {
        S->wide = anchor < S->start || anchor > WindowEnd();
        S->wideAnchor = anchor;
        S->wideCaret = caret;
        ShowSelection(PositionAt(anchor), PositionAt(caret));
        NotifySelection();
        return;
    }
    LineStartAt(*S->table, S->floor, caret, spots.top);
    RefillAround(caret, spots);
}

// A key carried out here: the character it made (Backspace, Tab, Ctrl+A) goes
// too, before any message box's own loop could hand it to the control.
void DropKeyCharacter(const MSG& m) {
    MSG character;
    PeekMessageA(&character, m.hwnd, WM_CHAR, WM_CHAR, PM_REMOVE);
}

// A key over a selection wider than the window, before the control sees it:
// true when it was carried out here.
bool WideSelectionKey(const MSG& m, bool ctrl, bool shift) {
    if (m.message == WM_CHAR) {
        // A typed character takes the selection's place; the character goes
        // in as typed, one Undo step with the erase.
        if (m.wParam < 0x20 || m.wParam == 0x7F) return false;
        if (WindowEraseSelection()) JoinNextStep();
        return false;
    }
    if (m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN) {
        // A click with Shift moves the caret end (the control does, from the
        // window's edge); one without it leaves the selection to the control.
        if (!(m.wParam & MK_SHIFT) && m.message == WM_LBUTTONDOWN) S->wide = false;
        return false;
    }
    if (m.message != WM_KEYDOWN) return false;
    const uint64_t lo = std::min(S->wideAnchor, S->wideCaret), hi = std::max(S->wideAnchor, S->wideCaret);
    switch (m.wParam) {
    case VK_DELETE:
        if (shift && !ctrl) return false;   // Cut
        [[fallthrough]];
    case VK_BACK:
        DropKeyCharacter(m);
        WindowEraseSelection();
        return true;
    case VK_RETURN:
        if (WindowEraseSelection()) JoinNextStep();
        return false;
    case VK_TAB:
        // Block indent (and with Shift, unindent) of the selection's lines.
        if (ctrl) return false;
        DropKeyCharacter(m);
        return IndentWideSelection(shift);
    case VK_LEFT: case VK_RIGHT:
        if (shift) return false;
        // Without Shift the caret goes to the selection's start or end, as the control's does.
        Select(m.wParam == VK_LEFT ? lo : hi, m.wParam == VK_LEFT ? lo : hi);
        return true;
    case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END:
        // Without Shift the key moves on from the caret.
        if (!shift) Select(S->wideCaret, S->wideCaret);
        return false;
    default:
        return false;
    }
}

}  // namespace windowed

namespace windowed {

// Shift with a caret key or a click moves the caret end of a wide selection.
// The control shows it from the window's edge, and its caret end cannot be
// set before its anchor (Wine's control orders EM_SETSEL): it gets the
// caret alone for the key, and the selection is shown again after it.
long ExtendingFrom = -1;   // the caret's control position while a key extends

bool Extends(const MSG& m) {
    if (m.message == WM_LBUTTONDOWN) return (m.wParam & MK_SHIFT) != 0;
    if (m.message != WM_KEYDOWN || !Held(VK_SHIFT) || Held(VK_MENU)) return false;
    switch (m.wParam) {
    case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT: case VK_LEFT: case VK_RIGHT: case VK_HOME: case VK_END:
        return true;
    default:
        return false;
    }
}

void ExtendedTo() {
    CHARRANGE shown{};
    Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&shown));
    const long caret = shown.cpMin == ExtendingFrom ? shown.cpMax : shown.cpMin;
    ExtendingFrom = -1;
    S->wideCaret = OffsetAt(caret);
    S->wide = S->wideAnchor < S->start || S->wideAnchor > WindowEnd();
    ShowSelection(PositionAt(S->wideAnchor), caret);
    NotifySelection();
}

bool TakesMessage(const MSG& m);

// While the view is away from the selection: a key brings the view back to
// it first, as a small document's view goes back to its caret; a click makes
// another selection (with Shift, from the selection's anchor to the click).
void ComeBack(const MSG& m) {
    const bool key = (m.message == WM_KEYDOWN && m.wParam != VK_SHIFT && m.wParam != VK_CONTROL &&
                      m.wParam != VK_MENU) || m.message == WM_CHAR;
    if (key) {
        S->away = false;
        Select(S->awayAnchor, S->awayCaret);
    } else if (m.message == WM_LBUTTONDOWN) {
        S->away = false;
        if (!(m.wParam & MK_SHIFT)) return;
        CHARRANGE shown{};
        Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&shown));
        S->wide = true;   // the click's extend below decides whether the window holds it whole
        S->wideAnchor = S->awayAnchor;
        S->wideCaret = OffsetAt(shown.cpMax);
        Send(EM_SETSEL, static_cast<WPARAM>(PositionAt(S->wideAnchor)), shown.cpMax);
    }
}

}  // namespace windowed

void WindowViewToSelection() {
    if (!S || !S->away) return;
    S->away = false;
    Select(S->awayAnchor, S->awayCaret);
}

bool WindowTakesMessage(const MSG& m) {
    if (!S || Refilling) return false;
    if (S->away) ComeBack(m);
    if (TakesMessage(m)) return true;
    if (S->wide && Extends(m)) {
        ExtendingFrom = PositionAt(S->wideCaret);
        Send(EM_SETSEL, static_cast<WPARAM>(ExtendingFrom), ExtendingFrom);
    }
    return false;
}

bool windowed::TakesMessage(const MSG& m) {
    if (m.message == WM_MOUSEWHEEL) {
        RefillIfNearAnEdge(KeyMargin());
        return false;
    }
    // The modifiers are asked for only where they count (each question is a call to Wine's server).
    if (S->wide && !Held(VK_MENU)) {
        FollowWideSelection();
        if (S->wide && WideSelectionKey(m, Held(VK_CONTROL), Held(VK_SHIFT))) return true;
    }
    if (m.message != WM_KEYDOWN) return false;
    switch (m.wParam) {
    case 'A':
        if (!Held(VK_CONTROL) || Held(VK_SHIFT) || Held(VK_MENU)) return false;
        // Select All: the whole text, the caret at its end.
        DropKeyCharacter(m);
        EndTypingRun();
        Select(S->floor, S->table->Size());
        return true;
    case VK_HOME:
    case VK_END:
        if (Held(VK_CONTROL)) {
            const bool shift = Held(VK_SHIFT);
            const bool home = m.wParam == VK_HOME;
            if (home ? AtDocumentStart() : AtDocumentEnd()) return false;
            if (!PutBackFirst()) return true;
            Spots spots = CurrentSpots();
            // The key takes the caret to the edge; with Shift the selection reaches it.
            const uint64_t edge = home ? S->floor : S->table->Size();
            spots.caret = spots.top = edge;
            if (!shift) spots.anchor = edge;
            RefillAround(edge, spots);
            return false;
        }
        [[fallthrough]];
    case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT: case VK_LEFT: case VK_RIGHT:
    case VK_BACK: case VK_DELETE: case VK_RETURN:
        RefillIfNearAnEdge(KeyMargin());
        return false;
    default:
        return false;
    }
}

void WindowAfterMessage(const MSG& m) {
    if (!S || Refilling) return;
    if (ExtendingFrom >= 0) ExtendedTo();
    else if (S->wide) FollowWideSelection();
    // What can move the caret or the view; a typed character moves it by
    // one, which the next key's look ahead covers.
    bool moves = m.message == WM_MOUSEWHEEL || m.message == WM_LBUTTONUP || m.message == WM_RBUTTONUP ||
                 m.message == WM_VSCROLL;
    if (m.message == WM_KEYDOWN) {
        switch (m.wParam) {
        case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT: case VK_LEFT: case VK_RIGHT: case VK_HOME: case VK_END:
        case VK_BACK: case VK_DELETE: case VK_RETURN:
            moves = true;
            break;
        default:
            break;
        }
    }
    if (!moves) return;
    // Not during a drag: the control holds the mouse and its selection. (The
    // buttons are asked about only near an edge: each question is a call to Wine's server.)
    const int edge = NearAnEdge(2);
    if (edge != None && !Held(VK_LBUTTON) && !Held(VK_RBUTTON)) RefillAtEdge(edge);
    UpdateScrollBar();
}

void WindowScrollBar(WPARAM wp) {
    if (!S) return;
    switch (LOWORD(wp)) {
    case SB_LINEUP: case SB_LINEDOWN: case SB_PAGEUP: case SB_PAGEDOWN:
        Send(EM_SCROLL, LOWORD(wp));
        break;
    case SB_TOP:
        ScrollTo(S->floor);
        break;
    case SB_BOTTOM:
        ScrollTo(S->table->Size());
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO bar{};
        bar.cbSize = sizeof bar;
        bar.fMask = SIF_TRACKPOS;
        GetScrollInfo(MainWindow, SB_VERT, &bar);
        uint64_t offset = 0;
        if (!S->indexed) offset = static_cast<uint64_t>(bar.nTrackPos) * ScrollByteUnit();
        else if (!S->table->LineStart(static_cast<uint64_t>(bar.nTrackPos), offset)) return;
        ScrollTo(offset);
        return;
    }
    default:
        break;
    }
    MSG scrolled{EditorControl, WM_VSCROLL, wp, 0, 0, {}};
    WindowAfterMessage(scrolled);
}

bool WindowGoToLine(uint64_t line) {
    if (!S || line == 0) return false;
    uint64_t offset = 0;
    if (!PutBack() || !S->table->LineStart(line - 1, offset)) return false;
    if (offset >= S->table->Size() && line > 1) {
        // Past the last line, unless the text ends with a break (an empty last line).
        Counts whole;
        if (!S->table->CountsAt(S->table->Size(), whole) || line - 1 > whole.breaks) return false;
    }
    JumpTo(offset);
    return true;
}

void WindowShowStore() {
    if (!S || !PutBackFirst()) return;
    const Spots spots = CurrentSpots();
    RefillAround(spots.caret, spots, spots.caret - S->start);
}

uint64_t WindowCaretPlace() {
    if (!S || !PutBack()) return 0;
    Counts at, floor;
    // The selection's start, wherever its anchor is (a wide one's may be after its caret).
    const Spots spots = CurrentSpots();
    if (!S->table->CountsAt(std::min(spots.anchor, spots.caret), at) || !S->table->CountsAt(S->floor, floor)) return 0;
    return at.units - floor.units;
}

void WindowPlaceCaret(uint64_t place) {
    if (!S || !PutBackFirst()) return;
    Counts floor;
    uint64_t offset = 0;
    if (!S->table->CountsAt(S->floor, floor) || !S->table->OffsetOfUnits(floor.units + place, offset)) {
        MessageBeep(MB_ICONERROR);
        return;
    }
    WindowPlaceCaretAtByte(offset);
}

