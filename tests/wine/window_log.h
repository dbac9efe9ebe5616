// What the tests of a windowed document share: the logs they write
// (numbered lines of about 120 bytes), opened as a window of the store, and
// the save that checks every byte.
#pragma once
#include "harness.h"
#include "session_fixture.h"
#include "base/state.h"
#include "control/window.h"
#include "res/resource.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <string>

// Numbered lines of about 120 bytes, `breaks` after each, until `bytes`.
inline std::string NumberedLog(size_t bytes, const char* breaks = "\r\n") {
    std::string text;
    text.reserve(bytes + 256);
    char line[160];
    for (unsigned n = 1; text.size() < bytes; ++n) {
        std::snprintf(line, sizeof line,
                      "line %07u 2027-01-03 12:00:00.000 INFO [worker-%02u] GET /v2/items/%u served in %u ms%s", n,
                      n % 16, n * 7 % 100000, n % 250, breaks);
        text += line;
    }
    return text;
}

// The text of line `n` (from 1) of such a log, without its break.
inline std::string LineOf(unsigned n) {
    char line[160];
    std::snprintf(line, sizeof line, "line %07u 2027-01-03 12:00:00.000 INFO [worker-%02u] GET /v2/items/%u served in %u ms",
                  n, n % 16, n * 7 % 100000, n % 250);
    return line;
}


class WindowedLogTest : public SessionTest {
protected:
    // Starts the editor on `log`, written as big.log, which opens as a window.
    void OpenLog(const std::string& log) {
        path = session.Path("big.log");
        WriteFileBytes(path, log);
        ASSERT_TRUE(session.Start(path));
        ASSERT_TRUE(WindowedDocument());
    }
    // Saves: the file holds `expected`, byte for byte.
    void ExpectSaved(const std::string& expected) {
        ASSERT_EQ(SendMessageA(MainWindow, WM_COMMAND, IDM_SAVE, 0), 0);
        const std::string saved = ReadFileBytes(path);
        ASSERT_EQ(saved.size(), expected.size());
        EXPECT_TRUE(saved == expected);
    }
    std::string path;
};
