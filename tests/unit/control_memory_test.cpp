#include "control/control_memory.h"
#include "../sample_text.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr uint64_t MB = 1024 * 1024;

uint64_t ItemsOf(const std::string& line) { return ShapeOf(line, 0).items; }

}  // namespace

// The pieces Wine's script analysis (ScriptItemize) cuts these lines into,
// as measured under Wine 8.
TEST(ControlMemory, PiecesAreCutWhereTheScriptAnalysisCutsThem) {
    struct Case { std::string line; uint64_t items; };
    const std::vector<Case> cases = {
        {"abcdefgh abcdefgh", 1},   // blanks belong to the piece beside them
        {"a  b", 1},
        {"12345678", 1},
        {"12 34", 1},
        {"caf\xe9 na\xefve", 1},    // letters above 0x80 are letters
        {"\x93q\x94 \x85", 1},      // so are the typographic quotes and the ellipsis
        {"a1a1a1a1a1", 10},         // letters and digits
        {"x 12 y", 3},
        {"abc 123 abc 123 ", 4},
        {"a-b.c:a-b.c:", 12},       // punctuation
        {"ab[cd]ab[cd]", 8},
        {"a--b", 3},                // the same class stays one piece
        {"(\"x\")", 3},
        {"a.,b", 4},                // '.' and ',' are of two classes
        {"12.5", 3},
        {"1,000", 3},
        {"a/b=c_d@e#f", 11},
        {" -a", 2},                 // leading blanks join the first piece
        {"a\tb", 3},                // a control character is a piece of its own...
        {"a\t\tb", 4},              // ...each one
        {std::string("ab\x01\x02"), 3},
        {"a\xa0" "b", 3},           // the no-break space is no blank
        {"Hello, world. This is prose; it has (some) punctuation!", 12},
        {"2026-03-14 09:00:00.000 INFO  [worker-26] req=4010c0f3 GET /v2/customers/42196 200 723.6ms "
         "\"cache miss, fetched from store\"", 40},
    };
    for (const Case& c : cases) EXPECT_EQ(ItemsOf(c.line), c.items) << c.line;
}

TEST(ControlMemory, LinesEndAtEveryKindOfBreak) {
    struct Case { std::string text; uint64_t lines; uint64_t longest; };
    const std::vector<Case> cases = {
        {"", 0, 0},
        {"a", 1, 1},
        {"a\r\n", 1, 1},          // no empty line after the last break
        {"a\r\nbc", 2, 2},
        {"a\rbc", 2, 2},          // a lone CR and a lone LF are breaks too
        {"a\nbc", 2, 2},
        {"a\r\n\r\nb", 3, 1},     // an empty line between
        {"a\n\rb", 3, 1},         // LF then CR: two breaks
        {"abc\r\r\nd", 3, 3},
    };
    for (const Case& c : cases) {
        TextShape shape = ShapeOf(c.text, 0);
        EXPECT_EQ(shape.lines, c.lines) << c.text;
        EXPECT_EQ(shape.longestLine, c.longest) << c.text;
        EXPECT_EQ(shape.bytes, c.text.size()) << c.text;
    }
}

// A file is counted as it is read: pieces of any size give the counts of the whole.
TEST(ControlMemory, CountingInPiecesGivesTheCountsOfTheWhole) {
    std::string text = sample_text::ServerLog(20000) + "\tx\r\r\n\n" + sample_text::Prose(20000, 300) + "tail";
    for (uint64_t charsPerRow : {0, 157}) {
        TextShape whole = ShapeOf(text, charsPerRow);
        EXPECT_GT(whole.items, whole.lines);
        for (size_t piece : {1, 2, 3, 7, 4096}) {
            ShapeCounter counter;
            counter.charsPerRow = charsPerRow;
            for (size_t at = 0; at < text.size(); at += piece)
                CountShape(counter, std::string_view(text).substr(at, piece));
            TextShape parts = ShapeSoFar(counter);
            EXPECT_EQ(parts.bytes, whole.bytes) << piece;
            EXPECT_EQ(parts.lines, whole.lines) << piece;
            EXPECT_EQ(parts.items, whole.items) << piece;
            EXPECT_EQ(parts.wrapRows, whole.wrapRows) << piece;
            EXPECT_EQ(parts.wrapWeight, whole.wrapWeight) << piece;
            EXPECT_EQ(parts.longestLine, whole.longestLine) << piece;
        }
        // What lies beyond a start is what the rest counts alone.
        size_t cut = text.find('\n', text.size() / 2) + 1;
        TextShape rest = ShapeBeyond(whole, ShapeOf(text.substr(0, cut), charsPerRow));
        TextShape alone = ShapeOf(text.substr(cut), charsPerRow);
        EXPECT_EQ(rest.bytes, alone.bytes);
        EXPECT_EQ(rest.lines, alone.lines);
        EXPECT_EQ(rest.items, alone.items);
        EXPECT_EQ(rest.wrapRows, alone.wrapRows);
    }
}

TEST(ControlMemory, WrappedRowsAreWeighedByThePieceTheyCut) {
    // Ten characters in one piece at four a row: two more rows, each cutting the ten.
    TextShape one = ShapeOf("abcdefghij", 4);
    EXPECT_EQ(one.wrapRows, 2u);
    EXPECT_EQ(one.wrapWeight, 20u);
    // Eight in two pieces of four: one more row, in a piece of four.
    TextShape two = ShapeOf("abcd1234", 4);
    EXPECT_EQ(two.wrapRows, 1u);
    EXPECT_EQ(two.wrapWeight, 4u);
    // Without wrapping, or on lines that fit, nothing.
    EXPECT_EQ(ShapeOf("abcdefghij", 0).wrapRows, 0u);
    EXPECT_EQ(ShapeOf("abcd\r\nefgh", 4).wrapRows, 0u);
}

// The estimate against what Wine's control took in the memory benchmark
// (address space per MB of text, the editor's font, 157 characters a row).
TEST(ControlMemory, EstimateFollowsWhatWinesControlTook) {
    struct Case { const char* what; std::string text; uint64_t charsPerRow; double measuredPerMb; };
    auto words = [](unsigned length) {
        std::string text;
        for (unsigned line = 0; text.size() < MB / 2; ++line) {
            for (unsigned i = 0; i < length; ++i) text += static_cast<char>(i % 7 == 6 ? ' ' : 'a' + (line + i) % 26);
            text += "\r\n";
        }
        return text;
    };
    const std::vector<Case> cases = {
        {"server log", sample_text::ServerLog(MB), 157, 271},
        {"short lines", sample_text::Prose(MB, 60), 157, 105},
        {"paragraphs", sample_text::Prose(MB, 2000), 0, 73},
        {"paragraphs wrapped", sample_text::Prose(MB, 2000), 157, 91},
        {"long lines", words(8000), 0, 31},
        {"long lines wrapped", words(8000), 157, 1468},
        {"lines of 2000 wrapped", words(2000), 157, 378},
    };
    for (const Case& c : cases) {
        double perMb = static_cast<double>(ControlBytesFor(ShapeOf(c.text, c.charsPerRow))) /
                       static_cast<double>(c.text.size());
        EXPECT_GT(perMb, c.measuredPerMb * 0.85) << c.what;
        EXPECT_LT(perMb, c.measuredPerMb * 1.2) << c.what;
    }
    // A line is never estimated below what it takes within a text.
    std::string line = words(8000).substr(0, 8000);
    EXPECT_EQ(ControlBytesForLine(8000, 157), ControlBytesFor(ShapeOf(line, 157)));
}

namespace {

// A server log of `mb` megabytes, counted from one of a megabyte.
const TextShape& LogMb() {
    static const TextShape one = ShapeOf(sample_text::ServerLog(MB), 157);
    return one;
}
TextShape LogOf(uint64_t mb) {
    TextShape s = LogMb();
    for (uint64_t* field : {&s.bytes, &s.lines, &s.items, &s.wrapRows, &s.wrapWeight}) *field *= mb;
    return s;
}

SliceLoad Load(const TextShape& total, uint64_t headroom, double scale, bool measured, uint64_t currentCost = 0) {
    SliceLoad load;
    load.charsPerRow = 157;
    load.total = total;
    load.headroomAtStart = headroom;
    load.largestAtStart = headroom;
    load.committedAtStart = 100 * MB;
    load.currentCost = currentCost;
    load.scale = scale;
    load.scaleMeasured = measured;
    return load;
}

AddressSpace Space(uint64_t headroom, uint64_t committed) {
    AddressSpace space;
    space.headroom = headroom;
    space.largest = headroom;
    space.committed = committed;
    return space;
}

}  // namespace

TEST(ControlMemory, BeforeTheLoadOnlyWhatEveryControlNeedsIsJudgedUntilTheControlIsMeasured) {
    TextShape log = LogOf(8);
    uint64_t cost = ControlBytesFor(log);   // about 2.2 GB
    uint64_t reserve = ReserveFor(log.bytes);
    // Not measured yet: another control may hold it in far less.
    EXPECT_EQ(JudgeBeforeLoad(Load(log, 2000 * MB, 1.0, false)), LoadVerdict::GoOn);
    // Measured: judged whole.
    EXPECT_EQ(JudgeBeforeLoad(Load(log, 2000 * MB, 1.0, true)), LoadVerdict::TooLarge);
    EXPECT_EQ(JudgeBeforeLoad(Load(log, cost + reserve, 1.0, true)), LoadVerdict::GoOn);
    EXPECT_EQ(JudgeBeforeLoad(Load(log, cost + reserve - 1, 1.0, true)), LoadVerdict::TooLarge);
    EXPECT_EQ(JudgeBeforeLoad(Load(log, 2000 * MB, 0.05, true)), LoadVerdict::GoOn);
    // Room once the document shown is gone.
    EXPECT_EQ(JudgeBeforeLoad(Load(log, 2000 * MB, 1.0, true, 1000 * MB)), LoadVerdict::NotBeside);
    // Two bytes a character and the reserve, whatever the control.
    EXPECT_EQ(JudgeBeforeLoad(Load(log, 2 * log.bytes + reserve - 1, 0.001, true)), LoadVerdict::TooLarge);
    EXPECT_EQ(JudgeBeforeLoad(Load(log, 2 * log.bytes + reserve, 0.001, true)), LoadVerdict::GoOn);
    // One line of 200,000 characters wrapped: the line alone is too much for Wine's control.
    TextShape line = ShapeOf(std::string(200000, 'x'), 157);
    EXPECT_EQ(JudgeBeforeLoad(Load(line, 3500 * MB, 1.0, false)), LoadVerdict::TooLarge);
    EXPECT_EQ(JudgeBeforeLoad(Load(line, 3500 * MB, 0.01, true)), LoadVerdict::GoOn);
}

TEST(ControlMemory, TheFirstSliceMeasuresTheControlAndDecides) {
    TextShape log = LogOf(20);
    std::string text = sample_text::ServerLog(MB);
    TextShape seen = ShapeOf(text.substr(0, text.find('\n', 256 * 1024) + 1), 157);
    uint64_t seenCost = ControlBytesFor(seen);
    ASSERT_GE(seenCost, MeasurableCost);
    uint64_t headroom = 3900 * MB;
    // Wine's control: took what the estimate says; the whole would need over 5 GB.
    SliceLoad wine = Load(log, headroom, 1.0, false);
    EXPECT_EQ(JudgeDuringLoad(wine, seen, Space(headroom - seenCost, 100 * MB + seenCost)), LoadVerdict::TooLarge);
    EXPECT_TRUE(wine.scaleMeasured);
    EXPECT_NEAR(wine.scale, 1.0, 0.01);
    // A control that takes a twentieth of that goes on.
    SliceLoad lean = Load(log, headroom, 1.0, false);
    EXPECT_EQ(JudgeDuringLoad(lean, seen, Space(headroom - seenCost / 20, 100 * MB + seenCost / 20)),
              LoadVerdict::GoOn);
    EXPECT_NEAR(lean.scale, 0.05, 0.01);
    // Too little gone in to measure: not refused on Wine's figures yet...
    TextShape little = ShapeOf(text.substr(0, text.find('\n', 1000) + 1), 157);
    SliceLoad early = Load(log, headroom, 1.0, false);
    EXPECT_EQ(JudgeDuringLoad(early, little, Space(headroom, 100 * MB)), LoadVerdict::GoOn);
    EXPECT_FALSE(early.scaleMeasured);
    // ...but on a scale measured before, at once.
    early.scaleMeasured = true;
    EXPECT_EQ(JudgeDuringLoad(early, little, Space(headroom, 100 * MB)), LoadVerdict::TooLarge);
    // Once the current document is gone there would be room.
    SliceLoad beside = Load(log, headroom, 1.0, false, 3000 * MB);
    EXPECT_EQ(JudgeDuringLoad(beside, seen, Space(headroom - seenCost, 100 * MB + seenCost)), LoadVerdict::NotBeside);
}

TEST(ControlMemory, TheRoomLeftNeverFallsBelowTheReserve) {
    TextShape log = LogOf(4);
    TextShape seen = LogOf(2);
    uint64_t reserve = ReserveFor(log.bytes);
    // The figures say the rest fits, yet the room left is below the reserve.
    SliceLoad load = Load(log, 4000 * MB, 0.05, true);
    uint64_t committed = 100 * MB + 30 * MB;
    EXPECT_EQ(JudgeDuringLoad(load, seen, Space(reserve - 1, committed)), LoadVerdict::TooLarge);
    load.currentCost = 4000 * MB;
    EXPECT_EQ(JudgeDuringLoad(load, seen, Space(reserve - 1, committed)), LoadVerdict::NotBeside);
    EXPECT_EQ(JudgeDuringLoad(load, seen, Space(reserve + 10 * MB, committed)), LoadVerdict::GoOn);
    // Nor may the largest block left fall below a copy of the text.
    AddressSpace scattered = Space(reserve + 10 * MB, committed);
    scattered.largest = ContiguousReserveFor(log.bytes) - 1;
    EXPECT_EQ(JudgeDuringLoad(load, seen, scattered), LoadVerdict::NotBeside);
    scattered.largest += 1;
    EXPECT_EQ(JudgeDuringLoad(load, seen, scattered), LoadVerdict::GoOn);
    SliceLoad before = Load(log, 4000 * MB, 0.05, true);
    before.largestAtStart = ContiguousReserveFor(log.bytes) - 1;
    EXPECT_EQ(JudgeBeforeLoad(before), LoadVerdict::TooLarge);
}

TEST(ControlMemory, SlicesStaySmallAgainstTheRoomLeft) {
    TextShape log = LogOf(8);
    SliceLoad load = Load(log, 3900 * MB, 1.0, false);
    TextShape none;
    EXPECT_EQ(NextSliceBytes(load, none, Space(3900 * MB, 0)), 256u * 1024);   // the first is small
    TextShape some = LogOf(1);
    EXPECT_EQ(NextSliceBytes(load, some, Space(3900 * MB, 0)), 1024u * 1024);   // then a megabyte
    // Little room: an eighth of it at the expected cost, never below 64 KB.
    uint64_t room = 400 * MB;
    uint64_t bytes = NextSliceBytes(load, some, Space(ReserveFor(log.bytes) + room, 0));
    double perByte = static_cast<double>(ControlBytesFor(ShapeBeyond(load.total, some))) /
                     static_cast<double>(load.total.bytes - some.bytes);
    EXPECT_NEAR(static_cast<double>(bytes), static_cast<double>(room) / 8 / perByte, 2.0);
    EXPECT_EQ(NextSliceBytes(load, some, Space(ReserveFor(log.bytes), 0)), 64u * 1024);
}
