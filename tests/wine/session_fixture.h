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
