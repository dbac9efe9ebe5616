#include "control/history.h"
#include "control/control_text.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// A tiny document that the steps are applied to, as the editor applies them
// to the control: each step replaces start..start+removedLength.
struct Doc {
    std::string text;
    EditHistory history;

    void Change(long start, long removedLength, const std::string& inserted, StepKind kind) {
        EditStep step;
        step.start = start;
        step.removedLength = removedLength;
        step.removed = text.substr(static_cast<size_t>(start), static_cast<size_t>(removedLength));
        step.insertedLength = static_cast<long>(inserted.size());
        step.kind = kind;
        step.open = kind != StepKind::Other;
        text.replace(static_cast<size_t>(start), static_cast<size_t>(removedLength), inserted);
        RecordStep(history, std::move(step));
    }
    void Undo() {
        const EditStep& s = StepToUndo(history);
        std::string inserted = text.substr(static_cast<size_t>(s.start), static_cast<size_t>(s.insertedLength));
        text.replace(static_cast<size_t>(s.start), static_cast<size_t>(s.insertedLength), s.removed);
        UndoDone(history, inserted);
    }
    void Redo() {
        const EditStep& s = StepToRedo(history);
        std::string removed = text.substr(static_cast<size_t>(s.start), static_cast<size_t>(s.removedLength));
        text.replace(static_cast<size_t>(s.start), static_cast<size_t>(s.removedLength), s.removed);
        RedoDone(history, removed);
    }
};

}  // namespace

TEST(History, RunsOfTheSameKindJoinAtTheCaret) {
    // Characters typed each at the same place are not behind the run before them.
    Doc d{"hello world", {}};
    for (char ch : std::string(" big")) d.Change(5, 0, std::string(1, ch), StepKind::Typing);
    EXPECT_EQ(d.text, "hellogib  world");
    EXPECT_EQ(d.history.steps.size(), 4u);

    Doc t{"hello world", {}};
    long at = 5;
    for (char ch : std::string(" big")) t.Change(at++, 0, std::string(1, ch), StepKind::Typing);
    t.Change(8, 1, "", StepKind::DeleteBack);             // Backspace: a run of its own
    t.Change(7, 1, "", StepKind::DeleteBack);
    t.Change(7, 1, "", StepKind::DeleteForward);          // Delete: another run
    t.Change(7, 1, "", StepKind::DeleteForward);
    EXPECT_EQ(t.text, "hello borld");
    EXPECT_EQ(t.history.steps.size(), 3u);
    t.Undo();
    EXPECT_EQ(t.text, "hello b world");
    t.Undo();
    EXPECT_EQ(t.text, "hello big world");
    t.Undo();
    EXPECT_EQ(t.text, "hello world");
    EXPECT_FALSE(CanUndo(t.history));
    for (const char* expected : {"hello big world", "hello b world", "hello borld"}) {
        ASSERT_TRUE(CanRedo(t.history));
        t.Redo();
        EXPECT_EQ(t.text, expected);
    }
    EXPECT_FALSE(CanRedo(t.history));
}

TEST(History, EndedRunsAndOtherStepsStandAlone) {
    Doc d{"abc", {}};
    d.Change(3, 0, "d", StepKind::Typing);
    EndRun(d.history);
    d.Change(4, 0, "e", StepKind::Typing);
    d.Change(5, 0, "\r  ", StepKind::Other);
    d.Change(8, 0, "f", StepKind::Typing);
    EXPECT_EQ(d.history.steps.size(), 4u);
    // Typing over a selection starts a run that continues behind it.
    Doc s{"one two", {}};
    s.Change(0, 3, "x", StepKind::Typing);
    s.Change(1, 0, "y", StepKind::Typing);
    s.Change(2, 1, "z", StepKind::Typing);   // overwrite: one character for another
    EXPECT_EQ(s.text, "xyztwo");
    EXPECT_EQ(s.history.steps.size(), 1u);
    s.Undo();
    EXPECT_EQ(s.text, "one two");
}

TEST(History, ANewStepAfterUndoDropsWhatCouldBeRedone) {
    Doc d{"", {}};
    d.Change(0, 0, "one", StepKind::Other);
    d.Change(3, 0, " two", StepKind::Other);
    d.Undo();
    ASSERT_TRUE(CanRedo(d.history));
    d.Change(3, 0, "!", StepKind::Other);
    EXPECT_FALSE(CanRedo(d.history));
    EXPECT_EQ(d.history.bytes, 0u);   // inserting removes nothing
    d.Undo();
    d.Undo();
    EXPECT_EQ(d.text, "");
    EXPECT_EQ(d.history.bytes, 4u);   // both undone steps now hold what they inserted
}

TEST(History, TheBudgetDropsTheOldestStepsButNeverTheNewest) {
    Doc d{std::string(100, 'a'), {}};
    d.history.budget = 150;
    d.Change(0, 100, "b", StepKind::Other);   // holds 100 bytes
    d.Change(0, 1, std::string(80, 'c'), StepKind::Other);
    d.Change(0, 80, "d", StepKind::Other);   // 100 + 1 + 80 > 150: the first goes
    EXPECT_EQ(d.history.steps.size(), 2u);
    EXPECT_LE(d.history.bytes, 150u);
    d.Undo();
    d.Undo();
    EXPECT_EQ(d.text, "b");
    EXPECT_FALSE(CanUndo(d.history));
    Doc big{std::string(500, 'x'), {}};
    big.history.budget = 10;
    big.Change(0, 500, "", StepKind::Other);
    ASSERT_TRUE(CanUndo(big.history));   // the one step stays, whatever its size
    big.Undo();
    EXPECT_EQ(big.text, std::string(500, 'x'));
}

TEST(ControlText, FewLineBreaksAreChangedInPlaceManyInAFreshControl) {
    struct Case { size_t breaks, linesAfter, bytes; bool fresh; };
    const Case cases[] = {
        {1, 400000, 20000000, false},     // Enter at the top of a big document
        {32, 400000, 20000000, false},
        {8575, 8575, 1000000, true},      // block indent of all of 1 MB
        {40, 8575, 1000000, true},        // forty lines at the top of 1 MB
        {40, 100, 1000000, false},        // forty lines at its end
        {2000, 2000, 54000, true},
        {100, 100, 5000, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FreshControlIsCheaper(c.breaks, c.linesAfter, c.bytes), c.fresh) << c.breaks << " " << c.linesAfter;
    EXPECT_GE(HistoryBudget(0), size_t{64} << 20);
    EXPECT_EQ(HistoryBudget(size_t{100} << 20), size_t{400} << 20);
}

TEST(History, StepsOfOneCommandMergeIntoOne) {
    Doc d{"a a a", {}};
    d.Change(0, 1, "x", StepKind::Other);   // before the command
    size_t kept = d.history.steps.size();
    d.Change(2, 1, "bb", StepKind::Other);
    d.Change(5, 1, "bb", StepKind::Other);
    EditStep merged;
    merged.start = 2;
    merged.removedLength = 3;
    merged.removed = "a a";
    merged.insertedLength = 5;
    MergeStepsSince(d.history, kept, std::move(merged));
    EXPECT_EQ(d.text, "x bb bb");
    EXPECT_EQ(d.history.steps.size(), 2u);
    d.Undo();
    EXPECT_EQ(d.text, "x a a");
    d.Undo();
    EXPECT_EQ(d.text, "a a a");
    d.Redo();
    d.Redo();
    EXPECT_EQ(d.text, "x bb bb");
}

// After the store's kept states went, the steps that need one go, and so do
// the older steps to undo (they lie behind it) and the newer ones to redo; a
// step that went with a store step goes with it; the rest stay as they were.
TEST(History, StepsThatNeedTheStoreGoWithWhatLiesBehindThem) {
    auto store = [](uint32_t id) {
        EditStep step;
        step.storeStep = id;
        return step;
    };
    auto typed = [](long start, bool withPrevious = false) {
        EditStep step;
        step.start = start;
        step.insertedLength = 1;
        step.withPrevious = withPrevious;
        return step;
    };
    struct Case {
        const char* name;
        std::vector<EditStep> steps;
        size_t done;
        bool dropped;
        std::vector<int64_t> startsLeft;   // the steps that stay, by their start
        size_t doneLeft;
    };
    const Case cases[] = {
        {"no store step", {typed(1), typed(2)}, 2, false, {1, 2}, 2},
        {"one to undo", {typed(1), store(1), typed(3), typed(4)}, 4, true, {3, 4}, 2},
        {"typed over it", {typed(1), store(1), typed(3, true), typed(9)}, 4, true, {9}, 1},
        {"one to redo", {typed(1), typed(2), store(1), typed(4)}, 2, false, {1, 2}, 2},
        {"both sides", {store(1), typed(2), store(2), typed(4)}, 2, true, {2}, 1},
    };
    for (const Case& c : cases) {
        EditHistory history;
        history.steps = c.steps;
        history.done = c.done;
        for (EditStep& step : history.steps) step.removed = "ab", history.bytes += 2;
        EXPECT_EQ(DropStoreSteps(history), c.dropped) << c.name;
        std::vector<int64_t> starts;
        for (const EditStep& step : history.steps) starts.push_back(step.start);
        EXPECT_EQ(starts, c.startsLeft) << c.name;
        EXPECT_EQ(history.done, c.doneLeft) << c.name;
        EXPECT_EQ(history.bytes, 2 * history.steps.size()) << c.name;
    }
}
