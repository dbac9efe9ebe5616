/*
 * Keeps the edit steps in one vector split at `done`: undoing moves the split one step down,
 * redoing moves it one up, and a newly recorded step cuts off what lies above it. Nothing here
 * changes the document; the caller reads the step to undo or redo, applies it, then hands back the
 * text that went out, which takes the place of the step's `removed`. Whatever adds, drops or swaps
 * a step's text adjusts `bytes` with it, since the budget is judged by that sum alone.
 */
#include "control/history.h"
#include <utility>

namespace {

// Whether `next` continues the open run that `last` is.
bool Continues(const EditStep& last, const EditStep& next) {
    if (!last.open || last.kind != next.kind) return false;
    switch (next.kind) {
    case StepKind::Typing:   // typed (or typed over) right behind the run
        return next.start == last.start + last.insertedLength;
    case StepKind::DeleteBack:   // taken away right before the run
        // With a run at 10, a Backspace that takes one character at 9 continues it, as 9 + 1 = 10.
        return next.insertedLength == 0 && next.start + next.removedLength == last.start;
    case StepKind::DeleteForward:   // taken away where the run took text away
        return next.insertedLength == 0 && next.start == last.start;
    default:
        return false;
    }
}

void Join(EditStep& last, EditStep&& next) {
    switch (next.kind) {
    case StepKind::Typing:
        last.removed += next.removed;
        break;
    case StepKind::DeleteBack:
        // Text taken away backwards lies before what the run already holds, so it goes in front:
        // "c", then "b", gives "bc".
        last.removed = std::move(next.removed) + last.removed;
        last.start = next.start;
        break;
    default:   // DeleteForward
        last.removed += next.removed;
        break;
    }
    last.insertedLength += next.insertedLength;
    last.removedLength += next.removedLength;
    // The selection from before the run stays that of its first step, so one Undo returns to where
    // the run began.
    last.anchorAfter = next.anchorAfter;
    last.caretAfter = next.caretAfter;
}

void DropRedo(EditHistory& history) {
    while (history.steps.size() > history.done) {
        history.bytes -= history.steps.back().removed.size();
        history.steps.pop_back();
    }
}

void KeepBudget(EditHistory& history) {
    if (history.budget == 0) return;
    size_t drop = 0;
    // The newest step stays even when it alone is over the budget. With a budget of 100 and steps
    // of 60, 30 and 40 bytes, the first goes and 70 remain.
    size_t bytes = history.bytes;
    while (bytes > history.budget && drop + 1 < history.steps.size()) bytes -= history.steps[drop++].removed.size();
    if (drop == 0) return;
    history.steps.erase(history.steps.begin(), history.steps.begin() + static_cast<long>(drop));
    history.done -= drop;
    history.bytes = bytes;
}

}  // namespace

void RecordStep(EditHistory& history, EditStep step) {
    DropRedo(history);
    if (!history.steps.empty() && Continues(history.steps.back(), step)) {
        history.bytes += step.removed.size();
        Join(history.steps.back(), std::move(step));
    } else {
        // Closed for good: should the step added now be undone and dropped, later typing must not
        // join this older one.
        if (!history.steps.empty()) history.steps.back().open = false;
        history.bytes += step.removed.size();
        history.steps.push_back(std::move(step));
        history.done = history.steps.size();
    }
    KeepBudget(history);
}

void EndRun(EditHistory& history) {
    if (!history.steps.empty()) history.steps.back().open = false;
}

void ClearHistory(EditHistory& history) {
    history.steps.clear();
    history.done = 0;
    history.bytes = 0;
}

bool CanUndo(const EditHistory& history) { return history.done > 0; }
bool CanRedo(const EditHistory& history) { return history.done < history.steps.size(); }

// The reference points into the vector, and UndoDone replaces its `removed`, so the text must be
// used before that call.
const EditStep& StepToUndo(const EditHistory& history) { return history.steps[history.done - 1]; }

void UndoDone(EditHistory& history, std::string inserted) {
    EditStep& step = history.steps[--history.done];
    // A step that is redone later must not grow, as its text has been swapped in between.
    step.open = false;
    history.bytes = history.bytes - step.removed.size() + inserted.size();
    step.removed = std::move(inserted);
}

const EditStep& StepToRedo(const EditHistory& history) { return history.steps[history.done]; }

void RedoDone(EditHistory& history, std::string removed) {
    EditStep& step = history.steps[history.done++];
    history.bytes = history.bytes - step.removed.size() + removed.size();
    step.removed = std::move(removed);
}

bool DropStoreSteps(EditHistory& history) {
    size_t redoFrom = history.steps.size();
    for (size_t i = history.done; i < history.steps.size(); ++i)
        if (history.steps[i].storeStep != 0) {
            redoFrom = i;
            break;
        }
    // `redoFrom` counts from the old front of the vector, so this end is cut before the older
    // steps are erased.
    while (history.steps.size() > redoFrom) {
        history.bytes -= history.steps.back().removed.size();
        history.steps.pop_back();
    }
    size_t undoThrough = 0;   // one past the newest step to undo that needs the store
    for (size_t i = 0; i < history.done; ++i)
        if (history.steps[i].storeStep != 0) undoThrough = i + 1;
    for (size_t i = 0; i < undoThrough; ++i) history.bytes -= history.steps[i].removed.size();
    history.steps.erase(history.steps.begin(), history.steps.begin() + static_cast<long>(undoThrough));
    history.done -= undoThrough;
    // A step that went with the one before it cannot be taken back alone.
    if (undoThrough > 0 && !history.steps.empty() && history.done > 0 && history.steps[0].withPrevious) {
        history.bytes -= history.steps[0].removed.size();
        history.steps.erase(history.steps.begin());
        --history.done;
    }
    return undoThrough > 0;
}

void MergeStepsSince(EditHistory& history, size_t kept, EditStep merged) {
    while (history.steps.size() > kept) {
        history.bytes -= history.steps.back().removed.size();
        history.steps.pop_back();
    }
    // The steps popped may have reached below `done`, which must match the size before RecordStep
    // looks for steps to redo.
    history.done = history.steps.size();
    RecordStep(history, std::move(merged));
}
