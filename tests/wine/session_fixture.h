// A test with a run of the editor of its own, which ends with no dialog left
// waiting for an answer and none left unanswered.
#pragma once
#include "harness.h"
#include <gtest/gtest.h>

class SessionTest : public testing::Test {
protected:
    EditorSession session;
    void TearDown() override {
        EXPECT_EQ(PendingResponses(), 0u);
        EXPECT_EQ(UnansweredDialogs(), 0);
    }
};

// While it lives, files of any size the control can hold go through the
// control's own path (the tests of that path with large files): no window of
// the store from the size where the program would start one.
struct ControlTakesLargeFiles {
    ControlTakesLargeFiles() { SetEnvironmentVariableA("TOLVA_WINDOW_FROM", "999999999999"); }
    ~ControlTakesLargeFiles() { SetEnvironmentVariableA("TOLVA_WINDOW_FROM", nullptr); }
};
