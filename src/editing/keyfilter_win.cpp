// The keyboard filter: every key message of the editor control passes here
// (EN_MSGFILTER) before the control acts on it; a non-zero result swallows it.
#include "editing/editing.h"
#include "editing/keyfilter_text.h"
#include "base/state.h"
#include "base/busy.h"
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace {

LRESULT Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendMessageA(EditorControl, msg, wp, lp); }

bool Held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

void SetSelection(long anchor, long caret) { Send(EM_SETSEL, static_cast<WPARAM>(anchor), caret); }

// A caret that Home or Shift+End moved ends the typing before it, as the
// control's own caret keys do, so one Undo never takes back the text typed on
// both sides of the move.
void MoveCaret(long anchor, long caret) {
    EndTypingRun();
    SetSelection(anchor, caret);
}

// Reads at most `limit` characters from `start` into ScratchA, from byte
// `offset` on (auto-indent leaves the first byte for its CR). A character may
// take several bytes (a double-byte code page, UTF-8): ScratchA keeps the
// first `limit` bytes, which hold every leading blank that `limit` characters
// can (blanks are single bytes).
std::string_view ReadLineHead(long start, long limit, long offset) {
    static_assert(AUTOINDENT_READ + 2 <= PATH_BYTES && SMARTHOME_READ + 1 <= PATH_BYTES);
    char* into = ScratchA + offset;
    limit = std::min(limit, static_cast<long>(PATH_BYTES - 1 - offset));
    std::string head = TextBetween(start, std::min(start + limit, TextLength()));
    const size_t got = std::min(head.size(), static_cast<size_t>(limit));
    std::memcpy(into, head.data(), got);
    into[got] = '\0';
    return std::string_view(into, got);
}

// The selected text, NUL bytes included.
std::string SelectedText(long from, long to) {
    std::string text(CopyBytesPerCharacter() * static_cast<size_t>(to - from) + 1, '\0');
    text.resize(CopySelectedText(text.data(), text.size()));
    return text;
}

long LineStartOf(long position) {
    LRESULT line = Send(EM_EXLINEFROMCHAR, 0, position);
    return static_cast<long>(Send(EM_LINEINDEX, static_cast<WPARAM>(line)));
}

// The selection with the character under the caret (as CaretPoint corrects
// it) and whether the control places its caret at the active end (it answers
// edit-style queries then).
struct CaretView {
    long s, e, caret;
    bool editStyles;
    long pointY;   // where the caret is drawn, in client coordinates
};

// Where the caret stood at the last key press without a selection: the anchor
// of a selection made with the keys from there.
struct LastCaretMemo {
    HWND control = nullptr;
    long at = -1;
};
LastCaretMemo lastCaret;

void NoteCaret() {
    long s = 0, e = 0;
    GetEditorSelection(s, e);
    if (s == e) lastCaret = {EditorControl, s};
}

long LastCaret() { return lastCaret.control == EditorControl ? lastCaret.at : -1; }

CaretView ViewCaret() {
    CaretView v{};
    GetEditorSelection(v.s, v.e);
    POINT caret{};
    GetCaretPos(&caret);
    v.pointY = caret.y;
    POINTL at{caret.x, caret.y};
    v.caret = static_cast<long>(Send(EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&at)));
    v.editStyles = Send(EM_GETEDITSTYLE) != 0;
    if (v.s == v.e) {
        v.caret = v.s;   // wherever the scroll bar has taken the view since
    } else if (!v.editStyles) {
        // The point may be stale; EM_LINEINDEX -1 gives the start of the line
        // that holds the active end.
        long currentLine = static_cast<long>(Send(EM_LINEINDEX, static_cast<WPARAM>(-1)));
        v.caret = CaretPoint(v.s, v.e, v.caret, false, LineStartOf(v.s), LineStartOf(v.e), currentLine,
                             LastCaret());
    }
    return v;
}

// The start of the displayed line that shows x. The start of a wrapped row
// is also the end of the row before it: a caret drawn above x (End put it at
// the end of that row), or a selection that ends at x, shows it there, and
// Home, Shift+End and Enter work on the row shown.
long ShownLineStart(const CaretView& v, long x) {
    long start = LineStartOf(x);
    if (start != x || x == 0) return start;
    bool shownAbove = false;
    if (v.s == v.e) {
        POINTL at{};
        Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at), x);
        shownAbove = v.pointY < at.y;
    } else {
        shownAbove = x == v.e;
    }
    if (!shownAbove) return start;
    const std::string before = TextBetween(x - 1, x);
    return before == "\r" ? start : LineStartOf(x - 1);   // a line break: x is on its own line
}

long ShownLineEnd(const CaretView& v, long x) {
    long start = ShownLineStart(v, x);
    return start + static_cast<long>(Send(EM_LINELENGTH, static_cast<WPARAM>(start)));
}

// The control's own line break for Enter. With Shift held the control would
// put in a row end instead, which shows as a line break but is saved as a
// space: then the filter makes the plain break itself, undoable like the
// control's; so it does over a selection of many lines, which the control
// would take long to replace.
LRESULT PlainBreak() {
    if (!Held(VK_SHIFT) && !SelectionChangeIsLarge("\r")) return 0;
    AfterKey([] { ReplaceSelectionText("\r"); });
    return 1;
}

LRESULT AutoIndent() {
    if (!(OptionFlags & OPT_AUTOINDENT)) return PlainBreak();
    long lineStart = static_cast<long>(Send(EM_LINEINDEX, static_cast<WPARAM>(-1)));
    long s = 0, e = 0;
    GetEditorSelection(s, e);
    // A caret that End put at the end of a wrapped row is on that row.
    if (s == e && e == lineStart) lineStart = ShownLineStart(ViewCaret(), e);
    // At the very start of a line the control's own break moves the blanks down.
    if (e == lineStart) return PlainBreak();
    std::string_view head = ReadLineHead(lineStart, AUTOINDENT_READ, 1);
    long blanks = LeadingBlanks(head, AUTOINDENT_READ);
    ScratchA[0] = '\r';
    ScratchA[blanks + 1] = '\0';   // the blanks already stand after the CR
    // One Undo step, like any other: the steps before it stay.
    if (SelectionChangeIsLarge(ScratchA)) AfterKey([text = std::string(ScratchA)] { ReplaceSelectionText(text); });
    else ReplaceSelectionText(ScratchA);
    return 1;
}

LRESULT SmartHome() {
    if (!(OptionFlags & OPT_SMARTHOME) || Held(VK_CONTROL)) return 0;
    CaretView v = ViewCaret();
    SelectionEnds ends = CaretRule(v.s, v.e, v.caret, v.editStyles);
    long lineStart = ShownLineStart(v, ends.active);
    long target = SmartHomeTarget(lineStart, ReadLineHead(lineStart, SMARTHOME_READ, 0), ends.active);
    if (Held(VK_SHIFT)) MoveCaret(ends.anchor, target);
    else MoveCaret(target, target);
    return 1;
}

LRESULT SmartShiftEndKey() {
    if (!(OptionFlags & OPT_SMARTHOME) || !Held(VK_SHIFT) || Held(VK_CONTROL)) return 0;
    CaretView v = ViewCaret();
    ShiftEndPlan plan = SmartShiftEnd(v.s, v.e, v.caret, v.editStyles);
    if (!plan.handled) return 0;
    MoveCaret(plan.anchor, ShownLineEnd(v, plan.lineOf));
    return 1;
}

LRESULT InsertKey() {
    // The press that Alt+Insert made passes once and re-arms the guard.
    if (!(OptionFlags & OPT_INSERTARMED)) {
        OptionFlags |= OPT_INSERTARMED;
        ToggleOverwrite();
        return 0;
    }
    if (Held(VK_CONTROL) || Held(VK_SHIFT)) return 0;
    if (OptionFlags & OPT_ALTINS) return 1;
    ToggleOverwrite();
    return 0;
}

// Alt+Insert toggles overwrite by handing the control one plain Insert press.
// The press is posted straight to the control rather than made as input: an
// input press made while Alt is still down comes back as another Alt+Insert,
// which would make a press of its own again. A posted key-down always arrives
// as a plain WM_KEYDOWN, ahead of any later input, so each Alt+Insert gives
// exactly one toggle on every platform.
void AltInsertKey() {
    if (!(OptionFlags & OPT_ALTINS)) return;
    if (Held(VK_CONTROL) || Held(VK_SHIFT)) return;   // Alt+Shift+Insert must not paste
    OptionFlags &= ~OPT_INSERTARMED;
    const LPARAM press = 1 | (0x45L << 16) | (1L << 24);   // scan code 0x45, extended key
    PostMessageA(EditorControl, WM_KEYDOWN, VK_INSERT, press);
    PostMessageA(EditorControl, WM_KEYUP, VK_INSERT, press | static_cast<LPARAM>(0xC0000000));
}


// The start of the text's own line that holds `p`: behind the line break
// before it (a wrapped paragraph is one line here).
long TextLineStart(long p) {
    for (long to = p; to > 0;) {
        long from = std::max(0L, to - 4096);
        std::string piece = TextBetween(from, to);
        size_t cr = piece.rfind('\r');
        if (cr != std::string::npos) return from + CharactersIn(std::string_view(piece).substr(0, cr)) + 1;
        to = from;
    }
    return 0;
}

// Where the text's own line that holds `p` ends: at its line break, or at the
// end of the text.
long TextLineEnd(long p) {
    long length = TextLength();
    for (long from = p; from < length;) {
        long to = std::min(length, from + 4096);
        std::string piece = TextBetween(from, to);
        size_t cr = piece.find('\r');
        if (cr != std::string::npos) return from + CharactersIn(std::string_view(piece).substr(0, cr));
        from = to;
    }
    return length;
}

// Rewrites the selected whole lines and selects the result. Lines are the
// text's own, between line breaks, whether or not they wrap: found in the text
// itself, since switching wrapping off and on again would lay out all of a
// large document twice.
void RewriteBlock(bool unindent) {
    long s = 0, e = 0;
    GetEditorSelection(s, e);
    // Select All takes in the control's closing paragraph mark, one beyond the
    // text: the selection still ends at the start of the empty line after the
    // last line break, which it does not take in.
    e = std::max(s + 1, std::min(e, TextLength()));
    long blockStart = TextLineStart(s);
    long blockEnd = TextLineEnd(std::max(s, e - 1));
    if (blockEnd < blockStart) blockEnd = blockStart;
    SetSelection(blockStart, blockEnd);
    try {
        // The copy and the rewrite of a large block answer the window in between.
        BusyIfLarge copies(BusyKind::Working, static_cast<uint64_t>(blockEnd - blockStart));
        std::string block = SelectedText(blockStart, blockEnd);
        BusyTick(0);
        BlockEdit edit = unindent ? UnindentBlock(block, blockStart) : IndentBlock(block, blockStart);
        BusyTick(0);
        copies.End();
        if (edit.changed) ReplaceSelectionText(edit.text);
        // The new selection follows the bytes of the block; positions count
        // characters, of which a double-byte code page has fewer. Tabs and
        // spaces, the only bytes added or removed, are a character each.
        long extraBytes = static_cast<long>(block.size()) - (blockEnd - blockStart);
        // At the end of the text the selection stops at the text's end: Wine's
        // control would otherwise take in its closing paragraph mark as well.
        SetSelection(edit.selStart, std::min(edit.selEnd - extraBytes, TextLength()));
    } catch (const std::bad_alloc&) {
        // Without memory for the copy the text stays as it was, lines selected.
        ChangeRefused();
    }
}

void BlockIndentNow(bool unindent) {
    HWND drawingOff = EditorControl;
    Send(WM_SETREDRAW, FALSE);
    SetUiActive(false);
    RewriteBlock(unindent);
    // A fresh control that took a large block draws already; switching its
    // drawing on again would make Wine's control lay out all of its text anew.
    if (EditorControl == drawingOff) Send(WM_SETREDRAW, TRUE);
    InvalidateRect(EditorControl, nullptr, TRUE);
    // Last: Wine's control reports the selection changes made with drawing
    // off only once drawing is back on, and they must stay quiet too.
    SetUiActive(true);
}

LRESULT BlockIndent() {
    long s = 0, e = 0;
    GetEditorSelection(s, e);
    if (s == e) return 0;   // without a selection the control types the tab
    AfterKey([unindent = Held(VK_SHIFT)] { BlockIndentNow(unindent); });
    return 1;
}

bool typedCharacter = false;

}  // namespace

bool TakeTypedCharacter() {
    bool typed = typedCharacter;
    typedCharacter = false;
    return typed;
}

// Ctrl+Shift+Right where the control's move would end a line (see
// MoveWordRightKey): from the active end of the selection.
static LRESULT MoveWordRight(bool extend) {
    if (!extend) return MoveWordRightKey(false, 0, 0);
    CaretView v = ViewCaret();
    SelectionEnds ends = CaretRule(v.s, v.e, v.caret, v.editStyles);
    return MoveWordRightKey(true, ends.anchor, ends.active);
}

// Backspace or Delete over a selection of many lines: the control would take
// long to delete it in place.
static LRESULT DeleteLargeSelection() {
    if (!SelectionChangeIsLarge("")) return 0;
    AfterKey([] { ReplaceSelectionText(""); });
    return 1;
}

// A typed character over a selection of many lines, for the same reason. The
// key gives a character of the code page; a Unicode document takes it in its
// own form.
static LRESULT TypeOverLargeSelection(char c) {
    std::string typed = TextFromAnsi(std::string_view(&c, 1));
    if (!SelectionChangeIsLarge(typed)) return 0;
    long s = 0, e = 0;
    GetEditorSelection(s, e);
    AfterKey([s, e, typed] { ReplaceRangeText(s, e, typed, StepKind::Typing); });
    return 1;
}

long CaretLineStart() {
    CaretView v = ViewCaret();
    return ShownLineStart(v, v.e);
}

LRESULT KeyboardFilter(const MSGFILTER* filter) {
    switch (filter->msg) {
    case WM_KEYDOWN:
        NoteCaret();
        switch (filter->wParam) {
        case VK_RETURN: return AutoIndent();
        case VK_HOME: return SmartHome();
        case VK_END: return SmartShiftEndKey();
        case VK_INSERT: return InsertKey();
        // The word keys are made here only on Wine: Windows' own control does
        // them right.
        case VK_BACK:
        case VK_DELETE:
            // Shift is asked about only where it counts (each question is a call to Wine's server).
            if (!Held(VK_CONTROL)) return SelectionChangeIsLarge("") && !Held(VK_SHIFT) ? DeleteLargeSelection() : 0;
            if (Held(VK_SHIFT) || !RunningOnWine()) return 0;
            return DeleteWordKey(filter->wParam == VK_BACK);
        case VK_RIGHT:
            if (!Held(VK_CONTROL) || !RunningOnWine()) return 0;
            return MoveWordRight(Held(VK_SHIFT));
        default: return 0;
        }
    case WM_SYSKEYDOWN:
        if (filter->wParam == VK_INSERT) AltInsertKey();
        return 0;
    case WM_CHAR: {
        LRESULT result = filter->wParam == '\t' ? BlockIndent() : 0;
        // Control codes such as the one Ctrl+Z makes type nothing.
        WPARAM c = filter->wParam;
        typedCharacter = result == 0 && (c >= 0x20 || c == '\t' || c == '\r' || c == '\b');
        bool typing = result == 0 && (c >= 0x20 || c == '\t') && c <= 0xFF && !IsDBCSLeadByte(static_cast<BYTE>(c));
        if (typing) result = TypeOverLargeSelection(static_cast<char>(c));
        if (typing && result == 0) PrepareOverwrite();
        return result;
    }
    default:
        return 0;
    }
}
