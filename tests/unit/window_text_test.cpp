// The window's range in the store and its text on the way back: a window
// starts at a line's start and ends after a break (a CR LF pair never cut,
// whatever view or piece edges lie there), and what the control gives back
// replaces only what changed, untouched lines keeping their own breaks.
#include "control/window_text.h"
#include "store/byte_source.h"
#include "store/piece_table.h"
#include "window_reference.h"
#include <gtest/gtest.h>
#include <string>

namespace {

std::string All(PieceTable& t) {
    std::string out;
    EXPECT_TRUE(t.Read(0, t.Size(), out));
    return out;
}

using window_reference::ControlForm;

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

// The store's search finds every place the control could match, across runs
// of the search and view edges: a CR of the search text matches any break,
// letters either case without match case, any byte from 0x80 up any other
// then (but a CJK character, which has no case, only itself); down from a
// place on, up ending before it.
TEST(WindowText, TheStoresSearchFindsEveryPlaceTheControlCouldMatch) {
    // Past a search run of 1 MB, so that an occurrence lies across its edge.
    std::string text(1024 * 1024 - 3, 'a');
    text += "NEEDLE\r\nx";             // across the run's edge; its break is a pair
    text += std::string(5000, 'b');
    text += "needle\nx caf\xC3\xA9 ";  // an LF break, and a two-byte character
    text += "\xE4\xB8\xAD\xE6\x96\x87 \xE6\x9C\xAC\xE8\xAA\x9E ";   // CJK, which has no case
    text += std::string(100, 'c');
    StringSource source(text, 4096);
    PieceTable t(source, Units::Utf8);
    const uint64_t first = text.find("NEEDLE"), second = text.find("needle");
    struct Case { const char* name; std::string pattern; bool matchCase, down; uint64_t from; bool found; uint64_t start, end; };
    const Case cases[] = {
        {"across the run, CR for CR LF", "needle\rx", false, true, 0, true, first, first + 9},
        {"match case skips it", "needle\rx", true, true, 0, true, second, second + 8},
        {"from past the first", "needle\r", false, true, first + 1, true, second, second + 7},
        {"up before the second", "NEEDLE", false, false, second + 5, true, first, first + 6},
        {"up from the end", "needle", true, false, text.size(), true, second, second + 6},
        {"any high byte for another", "caf\xC3\x89", false, true, 0, true, text.find("caf"), text.find("caf") + 5},
        {"but not with match case", "caf\xC3\x89", true, true, 0, false, 0, 0},
        {"nothing after the last", "needle", false, true, second + 1, false, 0, 0},
        {"CJK only as itself", "\xE6\x9C\xAC\xE8\xAA\x9E", false, true, 0, true, text.find("\xE6\x9C\xAC"),
         text.find("\xE6\x9C\xAC") + 6},
        {"CJK up, only as itself", "\xE4\xB8\xAD", false, false, text.size(), true, text.find("\xE4\xB8\xAD"),
         text.find("\xE4\xB8\xAD") + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Candidate found;
        ASSERT_TRUE(FindCandidate(t, c.from, c.down, c.pattern, c.matchCase, found));
        EXPECT_EQ(found.found, c.found);
        if (!c.found) continue;
        EXPECT_EQ(found.start, c.start);
        EXPECT_EQ(found.end, c.end);
    }
}

// A CR and an LF that an edit brings together would join into one pair and
// lose a line: the change takes in the break beside it instead, or writes its
// own break whole at the window's edge.
TEST(WindowText, AnEditNeverJoinsACrAndAnLfIntoOnePair) {
    struct Case { const char* name; std::string head, stored, control, tail; LineBreakStyle style; };
    const Case cases[] = {
        {"Enter after a lone CR, LF style", "", "a\rb", "a\r\rb", "", LineBreakStyle::Lf},
        {"a letter between a lone CR and a lone LF deleted", "", "a\rX\nb", "a\r\rb", "", LineBreakStyle::CrLf},
        {"Enter before a lone LF, CR style", "", "a\nb", "a\r\rb", "", LineBreakStyle::Cr},
        {"Enter at the window's start after a lone CR outside it", "x\r", "a\n", "\ra\r", "", LineBreakStyle::Lf},
        {"Enter at the window's end before an LF outside it", "", "a\n", "a\r\r", "\nz", LineBreakStyle::Cr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StringSource source(c.head + c.stored + c.tail);
        PieceTable t(source, Units::Bytes);
        std::string window = c.stored;
        bool failed = true;
        PutWindowBack(t, c.head.size(), window, c.control, c.style, failed);
        EXPECT_FALSE(failed);
        const std::string all = All(t);
        EXPECT_EQ(all, c.head + window + c.tail);
        // Every break the control holds is one in the store.
        EXPECT_EQ(ControlForm(all), ControlForm(c.head) + c.control + ControlForm(c.tail));
    }
}
