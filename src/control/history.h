// The edit history: every change of the text as one step that Undo takes back
// and Redo makes again, kept by the editor rather than by the control, so
// that a step is the same whatever way the control was changed (in place or
// by a fresh control holding the new text) and at any size.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What made a step; consecutive steps of the same kind at the caret make one
// Undo step while the run is open (typed characters, Backspace presses, Delete
// presses).
enum class StepKind { Other, Typing, DeleteBack, DeleteForward };

// One change: at `start` (a character position in the whole document) the
// text held `removed` (bytes, `removedLength` characters) where it now holds
// `insertedLength` characters. Undo puts `removed` back; the step then holds
// the inserted text instead, for Redo. The selections are given as anchor and
// caret. A large document's window shows a part of the text: its positions
// are those of the whole text, so a step stays right across moves of the window.
struct EditStep {
    int64_t start = 0;
    long insertedLength = 0;
    long removedLength = 0;
    std::string removed;
    int64_t anchorBefore = 0, caretBefore = 0;
    int64_t anchorAfter = 0, caretAfter = 0;
    StepKind kind = StepKind::Other;
    bool open = false;   // a run that the next step of its kind may join
    // A change that the store of a large document made itself (a selection
    // wider than the window erased, a command over its whole text): the
    // store keeps the state to go back to under this number (0: none).
    uint32_t storeStep = 0;
    // Taken back and made again together with the step before it (a text
    // typed or pasted over a selection that the store erased).
    bool withPrevious = false;
};

struct EditHistory {
    std::vector<EditStep> steps;   // steps[0, done) can be undone, steps[done, size) redone
    size_t done = 0;
    size_t bytes = 0;              // text held by all steps
    size_t budget = 0;             // most text to hold; 0: no limit
};

// Adds a step that has just been made: the steps that could be redone go, a
// run of the same kind that the step continues takes it in, and the oldest
// steps go while the history holds more text than its budget (the newest one
// always stays).
void RecordStep(EditHistory& history, EditStep step);
// Ends the open run: the next step is a step of its own.
void EndRun(EditHistory& history);
void ClearHistory(EditHistory& history);
bool CanUndo(const EditHistory& history);
bool CanRedo(const EditHistory& history);
// The step to take back (CanUndo must hold); after it has been taken back,
// UndoDone stores what the step put in, so Redo can put it in again.
const EditStep& StepToUndo(const EditHistory& history);
void UndoDone(EditHistory& history, std::string inserted);
// The step to make again (CanRedo must hold); after it, RedoDone stores the
// text it removed again.
const EditStep& StepToRedo(const EditHistory& history);
void RedoDone(EditHistory& history, std::string removed);

// After the store's kept states went (a save replaced the file they read):
// the steps that would need one go, with every step older than such a step
// to undo and newer than one to redo. True when a step to undo went.
bool DropStoreSteps(EditHistory& history);

// Puts `merged` in place of the steps made since the history had `kept` steps
// (a command made of many changes that is one Undo step).
void MergeStepsSince(EditHistory& history, size_t kept, EditStep merged);
