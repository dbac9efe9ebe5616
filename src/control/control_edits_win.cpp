// Every change of the text, and its Undo and Redo. The editor keeps the edit
// history itself: the control keeps none (Wine's control empties its history
// on a change made without undo, and loses it with every fresh control that
// a large change needs). Commands change the text through ReplaceRangeText;
// what the control does itself on a key (typing, Backspace, Delete) is read
// off the text around the caret before and after the key.
#include "control/window.h"
#include "control/control.h"
#include "control/control_text.h"
#include "control/history.h"
#include "control/control_memory.h"
#include "control/control_encoding.h"
#include "base/state.h"
#include "base/busy.h"
#include <algorithm>
#include <cstring>
#include <deque>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

EditHistory History;
long ExpectedLength = 0;   // the text's length after the last step the history knows
bool JoinNext = false;     // the next step goes with the one before it

// Steps are kept in positions of the whole document: a large document's
// control holds a window of it, which starts at this position.
int64_t Base() { return WindowUnitsBase(); }

void Record(EditStep step) {
    step.withPrevious = JoinNext;
    JoinNext = false;
    if (step.withPrevious) EndRun(History);
    History.budget = HistoryBudget(static_cast<size_t>(ExpectedLength));
    RecordStep(History, std::move(step));
}

// A command made of many changes, kept as one step.
struct EditGroup {
    int depth = 0;
    size_t kept = 0;          // steps before the group
    std::string before;       // the whole text before it
    long anchor = 0, caret = 0;
    int64_t base = 0;         // the window's start then
};
EditGroup Group;

LRESULT Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendMessageA(EditorControl, msg, wp, lp); }

long LineOf(long position) { return static_cast<long>(Send(EM_EXLINEFROMCHAR, 0, position)); }


// The history is the control's only while the text is as long as the history
// says: a change made past the editor (a message sent by another program)
// leaves steps that would no longer fit the text, and they go.
void CheckHistory() {
    if (TextLength() != ExpectedLength) {
        ClearHistory(History);
        ExpectedLength = TextLength();
    }
}

// Puts `text` in place of start..end and returns what stood there; the caret
// ends behind the new text. A change of many lines is made by streaming the
// whole new text into a fresh control, which costs what a load costs, where
// changing Wine's control in place would cost time that grows with the square
// of the line count; the view keeps its first line.
// Whether the change fits the address space left: the copies of the text it
// makes, and a control that holds more text than the current one. (The
// fresh control takes the place of the current one, whose room it reuses.)
// A change the size of a few typed lines is covered by the reserve kept for
// typing, as a typed key is, and is not worth a walk of the address space.
bool RoomForChange(size_t wholeBytes, size_t removedBytes, size_t insertedBytes, bool fresh) {
    size_t copies = removedBytes + insertedBytes + (fresh ? 2 * wholeBytes + insertedBytes : 0);
    size_t growth = insertedBytes > removedBytes ? insertedBytes - removedBytes : 0;
    constexpr size_t SmallCopies = 64 * 1024, SmallGrowth = 4 * 1024;
    if (copies <= SmallCopies && growth <= SmallGrowth) return true;
    return RoomForCopy(copies) && (growth == 0 || RoomForText(growth));
}


std::optional<std::string> PutText(long start, long end, std::string_view text) {
    size_t breaksNew = static_cast<size_t>(std::count(text.begin(), text.end(), '\r'));
    long firstLine = LineOf(start);
    size_t breaksOld = static_cast<size_t>(std::max(0L, LineOf(end) - firstLine));
    long lines = static_cast<long>(Send(EM_GETLINECOUNT));
    long length = TextLength();
    if (FreshControlIsCheaper(breaksOld + breaksNew, static_cast<size_t>(std::max(0L, lines - firstLine)),
                              static_cast<size_t>(length) + text.size())) {
        if (!RoomForChange(static_cast<size_t>(length) * BytesPerCharacter(),
                           static_cast<size_t>(end - start) * BytesPerCharacter(), text.size(), true))
            return std::nullopt;
        // Long work from its first copy on: the window answers between the steps.
        BusyScope busy(BusyKind::Working, static_cast<uint64_t>(length) + text.size());
        std::string removed, next;
        if (TextIsUtf8()) {
            // Cut in the control's own units: a range may end inside a surrogate pair.
            std::wstring whole = WideWholeText(GT_DEFAULT);
            BusyTick(0);
            size_t from = std::min(whole.size(), static_cast<size_t>(start));
            size_t to = std::min(whole.size(), static_cast<size_t>(end));
            removed = TextFromUtf16(whole.data() + from, to - from);
            std::wstring rest = WideFromText(text);
            whole.replace(from, to - from, rest);
            next = TextFromUtf16(whole.data(), whole.size());
        } else {
            std::string whole = WholeText();
            BusyTick(0);
            size_t from = ByteOffsetOf(whole, start);
            size_t to = from + ByteOffsetOf(std::string_view(whole).substr(from), end - start);
            removed = whole.substr(from, to - from);
            next.reserve(whole.size() - removed.size() + text.size());
            next.append(whole, 0, from).append(text).append(whole, to, std::string::npos);
        }
        BusyTotal(next.size());
        BusyTick(0);
        long topLine = static_cast<long>(Send(EM_GETFIRSTVISIBLELINE));
        ReplaceEditorText(next);
        next = std::string();
        Send(EM_LINESCROLL, 0, topLine);
        long caret = start + (TextLength() - (length - (end - start)));
        Send(EM_SETSEL, static_cast<WPARAM>(caret), caret);
        return removed;
    }
    if (!RoomForChange(0, static_cast<size_t>(end - start) * BytesPerCharacter(), text.size(), false))
        return std::nullopt;
    Send(EM_SETSEL, static_cast<WPARAM>(start), end);
    std::string removed(BytesPerCharacter() * static_cast<size_t>(end - start) + 1, '\0');
    removed.resize(CopySelectedText(removed.data(), removed.size()));
    InsertInSlices(text);
    // Wine's control gives the one paragraph left when the whole text went its
    // own default tab stops.
    if (TextLength() == 0) Send(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&TabStopsFormat));
    return removed;
}

void SetSelection(long anchor, long caret) { Send(EM_SETSEL, static_cast<WPARAM>(anchor), caret); }

// Runs an Undo or Redo: a large one is a quiet period like any bulk change.
template <class Step> void HistoryMove(Step step) {
    bool active = UiActive();
    SetUiActive(false);
    long anchor = 0, caret = 0;
    GetEditorSelection(anchor, caret);   // kept when the step cannot be made
    step(anchor, caret);
    SetUiActive(active);
    SetSelection(anchor, caret);
    Send(EM_SCROLLCARET);
}

}  // namespace

long TextLength() {
    GETTEXTLENGTHEX how{GTL_NUMCHARS, CP_ACP};
    return static_cast<long>(Send(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how)));
}

void CaretTo(long at) {
    long s = 0, e = 0;
    GetEditorSelection(s, e);
    if (s != at || e != at) Send(EM_SETSEL, static_cast<WPARAM>(at), at);
}

void CaretToTheEnd() { CaretTo(TextLength()); }

std::string TextBetween(long from, long to) {
    // Nothing lies beyond the end: a range past it gives the text up to it.
    to = std::min(to, TextLength());
    if (TextIsUtf8()) {
        std::wstring wide = WideTextBetween(from, to);
        return TextFromUtf16(wide.data(), wide.size());
    }
    std::string text;
    for (long at = from; at < to;) {
        std::string piece(BytesPerCharacter() * static_cast<size_t>(to - at) + 2, '\0');
        TEXTRANGEA range{{at, to}, piece.data()};
        Send(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
        piece.resize(std::strlen(piece.c_str()));
        text += piece;
        at += CharactersIn(piece);
        // The copy ends at a NUL byte (Wine's control): take it and read on.
        if (at < to) {
            text += '\0';
            ++at;
        }
    }
    return text;
}

void ReplaceRangeText(long start, long end, std::string_view given, StepKind kind) {
    // The text may live in a scratch buffer that a handler of the selection
    // changes made on the way rewrites.
    const std::string text(given);
    CheckHistory();
    long length = TextLength();
    end = std::clamp(end, 0L, length);
    start = std::clamp(start, 0L, end);
    long s = 0, e = 0;
    GetEditorSelection(s, e);
    EditStep step;
    step.start = Base() + start;
    step.removedLength = end - start;
    std::optional<std::string> removed;
    try {
        removed = PutText(start, end, text);
    } catch (const std::bad_alloc&) {
    }
    if (!removed) {
        JoinNext = false;
        ChangeRefused();
        return;
    }
    step.removed = std::move(*removed);
    ExpectedLength = TextLength();
    step.insertedLength = ExpectedLength - (length - step.removedLength);
    step.anchorBefore = Base() + s;
    step.caretBefore = Base() + e;
    step.anchorAfter = step.caretAfter = step.start + step.insertedLength;
    step.kind = kind;
    step.open = kind != StepKind::Other;
    Record(std::move(step));
    NoteEditorChange();
}

void ChangeRefused() { ShowMessage("Not enough memory for this change.", MB_ICONERROR); }

void ReplaceSelectionText(std::string_view text) {
    // A selection wider than a large document's window goes from its store
    // in one step; the text then comes in at the caret, Undo taking back both.
    uint64_t lo = 0, hi = 0;
    if (WindowWideSelection(lo, hi)) {
        const std::string kept(text);   // the text may live where the erase's notifications write
        if (!WindowEraseSelection()) return;
        if (kept.empty()) return;
        JoinNext = true;
        long s = 0, e = 0;
        GetEditorSelection(s, e);
        ReplaceRangeText(s, e, kept);
        return;
    }
    long s = 0, e = 0;
    GetEditorSelection(s, e);
    ReplaceRangeText(s, e, text);
}

bool SelectionChangeIsLarge(std::string_view text) {
    long s = 0, e = 0;
    GetEditorSelection(s, e);
    if (s == e && text.find('\r') == std::string_view::npos) return false;
    // The key watch reads no more than this around the caret.
    if (e - s > LargeSelection) return true;
    long firstLine = LineOf(s);
    size_t breaks = static_cast<size_t>(std::max(0L, LineOf(e) - firstLine)) +
                    static_cast<size_t>(std::count(text.begin(), text.end(), '\r'));
    long lines = static_cast<long>(Send(EM_GETLINECOUNT));
    return FreshControlIsCheaper(breaks, static_cast<size_t>(std::max(0L, lines - firstLine)),
                                 static_cast<size_t>(TextLength()) + text.size());
}

void RecordControlEdit(long start, long removedLength, std::string removed, long insertedLength,
                       long anchorBefore, long caretBefore, StepKind kind) {
    EditStep step;
    step.start = Base() + start;
    step.removedLength = removedLength;
    step.removed = std::move(removed);
    step.insertedLength = insertedLength;
    step.anchorBefore = Base() + anchorBefore;
    step.caretBefore = Base() + caretBefore;
    step.anchorAfter = step.caretAfter = step.start + insertedLength;
    step.kind = kind;
    step.open = kind != StepKind::Other;
    ExpectedLength = TextLength();
    Record(std::move(step));
}

void RecordStoreStep(uint32_t id) {
    EditStep step;
    step.storeStep = id;
    EndRun(History);
    Record(std::move(step));
}

void JoinNextStep() { JoinNext = true; }

void HistoryWindowMoved() { ExpectedLength = TextLength(); }

bool ForgetStoreSteps() { return DropStoreSteps(History); }

void ConvertHistoryText(const std::function<std::string(std::string_view)>& convert) {
    History.bytes = 0;
    for (EditStep& step : History.steps) {
        step.removed = convert(step.removed);
        History.bytes += step.removed.size();
    }
    if (!Group.before.empty()) Group.before = convert(Group.before);
}

void ForgetUnknownEdit() {
    JoinNext = false;
    ClearHistory(History);
    ExpectedLength = TextLength();
}

long HistoryLength() { return ExpectedLength; }

void ForgetEditHistory() {
    ClearHistory(History);
    ExpectedLength = TextLength();
}

void EndTypingRun() {
    JoinNext = false;
    EndRun(History);
}

bool CanUndoEdit() { return CanUndo(History); }
bool CanRedoEdit() { return CanRedo(History); }

// Takes back the last step (Undo) or makes the next one again (Redo): the
// text in the step's range goes for the text the step holds, which keeps the
// text that went. In a large document the window first moves to the step;
// a step the store made itself goes back to (or on to) the store's kept state.
static bool MoveOneStep(bool undo) {
    const EditStep& step = undo ? StepToUndo(History) : StepToRedo(History);
    if (step.storeStep != 0) {
        if (!WindowSwapStoreStep(step.storeStep)) return false;
        ExpectedLength = TextLength();
        if (undo) UndoDone(History, std::string());
        else RedoDone(History, std::string());
        return true;
    }
    const long length = undo ? step.insertedLength : step.removedLength;
    if (!WindowHoldUnits(step.start, step.start + length)) return false;
    ExpectedLength = TextLength();
    bool refused = false;
    HistoryMove([undo, length, &refused, &step](long& anchor, long& caret) {
        const int64_t base = Base();
        std::optional<std::string> went;
        try {
            went = PutText(static_cast<long>(step.start - base), static_cast<long>(step.start - base) + length, step.removed);
        } catch (const std::bad_alloc&) {
        }
        if (!went) {
            refused = true;
            return;
        }
        ExpectedLength = TextLength();
        // A selection end the window does not hold is where the change is.
        auto inWindow = [base](int64_t at) {
            return static_cast<long>(std::clamp<int64_t>(at - base, 0, ExpectedLength));
        };
        anchor = inWindow(undo ? step.anchorBefore : step.anchorAfter);
        caret = inWindow(undo ? step.caretBefore : step.caretAfter);
        if (undo) UndoDone(History, std::move(*went));
        else RedoDone(History, std::move(*went));
    });
    NoteEditorChange();
    if (refused) ChangeRefused();
    return !refused;
}

static void MoveInHistory(bool undo) {
    CheckHistory();
    JoinNext = false;
    if (undo ? !CanUndo(History) : !CanRedo(History)) return;
    // A step that went with the one before it is taken back and made again with it.
    bool more = true;
    while (more) {
        const bool joined = undo && StepToUndo(History).withPrevious;
        if (!MoveOneStep(undo)) return;
        more = undo ? joined && CanUndo(History) : CanRedo(History) && StepToRedo(History).withPrevious;
    }
}

void UndoEdit() {
    // The steps before a save over a large document's file are gone: say so rather than do nothing.
    if (!CanUndo(History) && WindowDroppedSteps()) {
        ShowMessage("Undo does not reach back beyond the last save of this large file.", MB_ICONINFORMATION);
        return;
    }
    MoveInHistory(true);
}
void RedoEdit() { MoveInHistory(false); }

void BeginEditGroup() {
    if (Group.depth > 0) {
        ++Group.depth;
        return;
    }
    CheckHistory();
    EndRun(History);
    // Without room for the copy no group begins (the caller's command is refused).
    Group.before = WholeText();
    Group.depth = 1;
    Group.kept = History.steps.size();
    GetEditorSelection(Group.anchor, Group.caret);
    Group.base = Base();
}

// The group's changes become one step: the part of the text between what
// stayed the same at its start and at its end, as it was and as it is.
void EndEditGroup() {
    if (--Group.depth > 0) return;
    std::string before = std::move(Group.before);
    Group.before = std::string();
    if (History.steps.size() <= Group.kept + 1 || History.done != History.steps.size()) return;
    std::string after = WholeText();
    // The same characters at the start, whole characters only.
    size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) {
        size_t width = CharacterBytesAt(before, head);
        if (width > 1 && std::string_view(before).substr(head, width) != std::string_view(after).substr(head, width))
            break;
        head += width;
    }
    // The same bytes at the end, taken back until both texts have a character start there.
    size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    if (BytesPerCharacter() > 1) {
        auto starts = [head](const std::string& text) {
            std::vector<bool> at(text.size() + 1, false);
            for (size_t i = head; i <= text.size();) {
                at[i] = true;
                if (i == text.size()) break;
                i += CharacterBytesAt(text, i);
            }
            return at;
        };
        std::vector<bool> oldStarts = starts(before), newStarts = starts(after);
        while (tail > 0 && !(oldStarts[before.size() - tail] && newStarts[after.size() - tail])) --tail;
    }
    EditStep step;
    step.start = Group.base + CharactersIn(std::string_view(before).substr(0, head));
    step.removed = before.substr(head, before.size() - tail - head);
    step.removedLength = CharactersIn(step.removed);
    step.insertedLength = CharactersIn(std::string_view(after).substr(head, after.size() - tail - head));
    step.anchorBefore = Group.base + Group.anchor;
    step.caretBefore = Group.base + Group.caret;
    long anchorAfter = 0, caretAfter = 0;
    GetEditorSelection(anchorAfter, caretAfter);
    step.anchorAfter = Group.base + anchorAfter;
    step.caretAfter = Group.base + caretAfter;
    MergeStepsSince(History, Group.kept, std::move(step));
}

namespace {
std::deque<std::function<void()>> ChangesAfterKey;
}

void AfterKey(std::function<void()> change) {
    ChangesAfterKey.push_back(std::move(change));
    PostMessageA(MainWindow, WM_AFTERKEY, 0, 0);
}

void RunAfterKey() {
    if (ChangesAfterKey.empty()) return;
    std::function<void()> change = std::move(ChangesAfterKey.front());
    ChangesAfterKey.pop_front();
    change();
}
