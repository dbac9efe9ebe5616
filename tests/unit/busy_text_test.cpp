// What long work shows in the position item, and what it does with the keys
// and clicks that arrive while it runs.
#include "base/busy_text.h"
#include <gtest/gtest.h>

TEST(ProgressText, SaysWhatAndHowFar) {
    struct Case {
        BusyKind kind;
        uint64_t done, total;
        const char* text;
    };
    const Case cases[] = {
        {BusyKind::Opening, 0, 5000000, "Opening 0%"},
        {BusyKind::Opening, 1850000, 5000000, "Opening 37%"},
        {BusyKind::Saving, 4000000, 5000000, "Saving 80%"},
        {BusyKind::Working, 12, 100, "Working 12%"},
        // Work left: never 100 %, even when the count runs past the total
        // (line breaks written as two bytes).
        {BusyKind::Saving, 5000000, 5000000, "Saving 99%"},
        {BusyKind::Saving, 5200000, 5000000, "Saving 99%"},
        {BusyKind::Working, 7, 0, "Working 0%"},
        // The largest file the program opens, counted exactly.
        {BusyKind::Opening, 0xFFFFFFFEull / 2, 0xFFFFFFFEull, "Opening 50%"},
    };
    for (const Case& c : cases) EXPECT_EQ(ProgressText(c.kind, c.done, c.total), c.text) << c.done << "/" << c.total;
}

TEST(FateOfInput, KeysWaitClicksGoEscapeCancelsOnlyALoad) {
    const InputSeen click{true, true, false};
    const InputSeen key{false, true, false};
    const InputSeen keyUp{false, false, false};
    const InputSeen escape{false, true, true};
    const InputSeen escapeUp{false, false, true};
    struct Case {
        InputSeen input;
        bool cancellable, cancelled;
        InputFate fate;
    };
    const Case cases[] = {
        {click, true, false, InputFate::Drop},
        {click, false, false, InputFate::Drop},
        {key, true, false, InputFate::Hold},
        {key, false, false, InputFate::Hold},
        {keyUp, false, false, InputFate::Hold},
        {escape, true, false, InputFate::Cancel},
        // A change or a save is whole or not made: Escape neither stops it nor
        // closes the window once it is done.
        {escape, false, false, InputFate::DropWithBeep},
        {escapeUp, false, false, InputFate::Drop},
        {escapeUp, true, false, InputFate::Drop},
        // After the cancel, keys are for the document that stays; Escape
        // pressed again must not close it.
        {key, true, true, InputFate::Hold},
        {keyUp, true, true, InputFate::Hold},
        {escape, true, true, InputFate::Drop},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FateOfInput(c.input, c.cancellable, c.cancelled), c.fate)
            << "mouse " << c.input.mouse << " down " << c.input.keyDown << " escape " << c.input.escape
            << " cancellable " << c.cancellable << " cancelled " << c.cancelled;
}

// Slices end after a line break at or past the quota, never inside a CR LF
// pair or a run of breaks, and together they are the whole text.
TEST(SliceEnd, EndsAfterALineBreakPastTheQuota) {
    struct Case {
        const char* text;
        size_t from, most, end;
    };
    const Case cases[] = {
        {"", 0, 4, 0},
        {"abc", 0, 4, 3},                  // shorter than the quota: all of it
        {"abcdef\rgh", 0, 4, 7},           // after the CR past the quota
        {"abcd\r\nef", 0, 4, 6},           // the pair whole
        {"abcd\r\r\nef", 0, 4, 7},         // CR CR LF whole
        {"ab\rcdefgh", 0, 4, 9},           // no break past the quota: to the end
        {"ab\rcd\ref\rgh", 3, 2, 6},       // from the middle
        {"abcd\n\nef", 0, 4, 6},
    };
    for (const Case& c : cases) EXPECT_EQ(SliceEnd(c.text, c.from, c.most), c.end) << c.text << " from " << c.from;

    std::string text;
    for (int i = 0; i < 500; ++i) text += std::string(static_cast<size_t>(i % 37), 'x') + (i % 5 ? "\r" : "\r\r\n");
    std::string joined;
    for (size_t at = 0, end = 0; at < text.size(); at = end) {
        end = SliceEnd(text, at, 64);
        ASSERT_GT(end, at);
        std::string slice = text.substr(at, end - at);
        EXPECT_TRUE(end == text.size() || slice.back() == '\r' || slice.back() == '\n');
        if (end < text.size()) {
            EXPECT_TRUE(text[end] != '\r' && text[end] != '\n') << end;
        }
        joined += slice;
    }
    EXPECT_EQ(joined, text);
}

// Slices grow with the text, each sized from the last to take the time
// allowed, never beyond a 64th of the text nor below the least.
TEST(NextSliceSize, GrowsWithTheTextAndShrinksWhenASliceTookTooLong) {
    constexpr uint64_t K = 1024, least = 64 * K;
    struct Case {
        uint64_t textIn, lastBytes;
        double lastSeconds;
        uint64_t size;
    };
    const Case cases[] = {
        {0, 0, 0, least},                              // the first slice
        {1024 * K, least, 0.05, least},                // a small text: the least
        {13 * 1024 * K, 208 * K, 0.10, 208 * K},       // quick: a 64th of the text
        {13 * 1024 * K, 208 * K, 0.24, 104 * K},       // twice too long: half as much
        {13 * 1024 * K, 104 * K, 0.12, 104 * K},       // just in time: as large again
        {13 * 1024 * K, 104 * K, 0.06, 208 * K},       // in half the time: twice as large
        {13 * 1024 * K, 150 * K, 0.15, 120 * K},       // in proportion
        {13 * 1024 * K, 100 * K, 0.13, 94523},         // to the nearest byte
        {2 * 1024 * K, least, 0.60, least},            // a slow machine: never below the least
        {13 * 1024 * K, least, 0.60, least},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextSliceSize(least, c.textIn, c.lastBytes, c.lastSeconds), c.size)
            << c.textIn << " in, last " << c.lastBytes << " in " << c.lastSeconds << " s";
}
