// The fixture of the suites that work in one editor started on no document,
// with the keyboard in its control.
#pragma once
#include "harness.h"
#include "base/state.h"
#include <gtest/gtest.h>

class StartedEditor : public testing::Test {
protected:
    EditorSession session;
    void SetUp() override {
        ASSERT_TRUE(session.Start());
        SetFocus(EditorControl);
        Pump();
    }
};
