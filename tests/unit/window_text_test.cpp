// The window's range in the store and its text on the way back: a window
// starts at a line's start and ends after a break (a CR LF pair never cut,
// whatever view or piece edges lie there), and what the control gives back
// replaces only what changed, untouched lines keeping their own breaks.
#include "control/window_text.h"
#include "store/byte_source.h"
#include "store/piece_table.h"
#include <gtest/gtest.h>
#include <string>

namespace {

std::string All(PieceTable& t) {
    std::string out;
    EXPECT_TRUE(t.Read(0, t.Size(), out));
    return out;
}

// The control's form of a store text: every break one CR.
std::string ControlForm(const std::string& stored) {
    std::string out;
    for (size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '\r' && i + 1 < stored.size() && stored[i + 1] == '\n') ++i;
        out += stored[i] == '\n' ? '\r' : stored[i];
    }
    return out;
}

}  // namespace

TEST(WindowText, LineStartsAndEndsNeverCutAPair) {
    // Views of 3 bytes, so pairs straddle view edges.
    StringSource source("ab\r\ncd\ref\ngh\r\n", 3);
    PieceTable t(source, Units::Bytes);
    struct Case { uint64_t pos, start, end; };
    const Case cases[] = {
        {0, 0, 4}, {1, 0, 4}, {3, 0, 4},   // inside "ab\r\n", between its CR and LF too
        {4, 4, 7}, {6, 4, 7},              // "cd\r"
        {7, 7, 10}, {9, 7, 10},            // "ef\n"
        {12, 10, 14}, {14, 14, 14},        // the last line, and the empty one after it
    };
    for (const Case& c : cases) {
        uint64_t start = 99, end = 99;
        ASSERT_TRUE(LineStartAt(t, 0, c.pos, start));
        ASSERT_TRUE(LineEndAt(t, c.pos, end));
        EXPECT_EQ(start, c.start) << c.pos;
        EXPECT_EQ(end, c.end) << c.pos;
    }
    // A mark before the text: no line starts inside it.
    uint64_t start = 99;
    ASSERT_TRUE(LineStartAt(t, 2, 1, start));
    EXPECT_EQ(start, 2u);
}

TEST(WindowText, AWindowIsWholeLinesAroundItsPlace) {
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "line " + std::to_string(i) + "\r\n";
    StringSource source(text, 64);
    PieceTable t(source, Units::Bytes);
    for (uint64_t around : {uint64_t{0}, uint64_t{5000}, uint64_t{text.size() - 3}, uint64_t{text.size()}}) {
        WindowRange r;
        ASSERT_TRUE(PlanWindow(t, 0, around, 1000, 250, r));
        if (around == 5000) {
            // A quarter before the place, the rest after it.
            EXPECT_GE(r.start, 5000u - 250 - 12);
            EXPECT_LE(r.start, 5000u - 250);
        }
        EXPECT_LE(r.start, around);
        EXPECT_GE(r.end, std::min<uint64_t>(around, text.size()));
        EXPECT_TRUE(r.start == 0 || text[r.start - 1] == '\n') << around;
        EXPECT_TRUE(r.end == text.size() || text[r.end - 1] == '\n') << around;
        EXPECT_GE(r.end - r.start, 1000u) << around;   // the end reaches back a whole window too
        EXPECT_LE(r.end - r.start, 1100u) << around;
    }
}

TEST(WindowText, ALineLongerThanTheSearchIsCutAtACharacter) {
    // UTF-8 of two-byte characters, no break at all: a cut never splits one.
    std::string text;
    while (text.size() < 3 * kLineSearch) text += "\xC3\xA9";
    StringSource source(text);
    PieceTable t(source, Units::Utf8);
    uint64_t start = 0, end = 0;
    ASSERT_TRUE(LineStartAt(t, 0, 2 * kLineSearch + 1, start));
    ASSERT_TRUE(LineEndAt(t, 1, end));
    EXPECT_GT(start, 0u);
    EXPECT_EQ(text[start], '\xC3');
    EXPECT_LT(end, text.size());
    EXPECT_EQ(text[end], '\xC3');
}

TEST(WindowText, WhatTheControlGivesBackReplacesOnlyWhatChanged) {
    // A CR LF file with a stray LF and a stray CR: untouched, they stay.
    const std::string stored = "one\r\ntwo\nthree\r\nfour\rfive\r\n";
    struct Case { const char* name; std::string control; std::string expected; };
    const Case cases[] = {
        {"nothing", ControlForm(stored), stored},
        {"typed in a line", "one\rtwo!\rthree\rfour\rfive\r", "one\r\ntwo!\nthree\r\nfour\rfive\r\n"},
        {"a line added", "one\rtwo\rnew\rthree\rfour\rfive\r", "one\r\ntwo\nnew\r\nthree\r\nfour\rfive\r\n"},
        // One changed stretch from the first change to the last: its breaks are the style.
        {"breaks joined", "onetwo\rthree\rfourfive\r", "onetwo\r\nthree\r\nfourfive\r\n"},
        {"a stray break kept before and after", "one\rtwo\rthreE\rfour\rfive\r", "one\r\ntwo\nthreE\r\nfour\rfive\r\n"},
        {"all gone", "", ""},
        {"at the start", "0one\rtwo\rthree\rfour\rfive\r", "0" + stored},
        {"at the end", ControlForm(stored) + "end", stored + "end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window sits after a first line that it does not hold.
        StringSource source("head\r\n" + stored, 5);
        PieceTable t(source, Units::Bytes);
        std::string window = stored;
        bool failed = true;
        const bool changed = PutWindowBack(t, 6, window, c.control, LineBreakStyle::CrLf, failed);
        EXPECT_FALSE(failed);
        EXPECT_EQ(changed, c.expected != stored);
        EXPECT_EQ(window, c.expected);
        EXPECT_EQ(All(t), "head\r\n" + c.expected);
    }
}

TEST(WindowText, ABreakTypedGetsTheDocumentsStyle) {
    for (auto [style, br] : {std::pair{LineBreakStyle::CrLf, "\r\n"}, std::pair{LineBreakStyle::Lf, "\n"},
                             std::pair{LineBreakStyle::Cr, "\r"}}) {
        StringSource source("ab");
        PieceTable t(source, Units::Bytes);
        std::string window = "ab";
        bool failed = false;
        EXPECT_TRUE(PutWindowBack(t, 0, window, "a\rb\r", style, failed));
        EXPECT_EQ(All(t), std::string("a") + br + "b" + br);
        EXPECT_EQ(StoreFormOf("\r\r", style), std::string(br) + br);
    }
}

TEST(WindowText, ControlPositionsAndStoreBytes) {
    // é is two bytes and one unit, 😀 four bytes and two units, CR LF one unit.
    const std::string stored = "a\xC3\xA9\r\nb\xF0\x9F\x98\x80\nc";
    struct Case { uint64_t position; size_t byte; };
    const Case cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 5}, {4, 6}, {6, 10}, {7, 11}, {8, 12}};
    for (const Case& c : cases) {
        EXPECT_EQ(ByteOfPosition(stored, Units::Utf8, c.position), c.byte) << c.position;
        EXPECT_EQ(PositionOfByte(stored, Units::Utf8, c.byte), c.position) << c.byte;
    }
    // Inside the surrogate pair: after the character.
    EXPECT_EQ(ByteOfPosition(stored, Units::Utf8, 5), 10u);
    EXPECT_EQ(ByteOfPosition("ab\r\ncd", Units::Bytes, 3), 4u);
    EXPECT_EQ(PositionOfByte("ab\r\ncd", Units::Bytes, 6), 5u);
}
