#include "editing/keyfilter_text.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

TEST(KeyFilterText, AutoIndentBreak) {
    struct Case { std::string head; std::string expected; };
    const std::vector<Case> cases = {
        {"\t\t text", "\r\t\t "},             // two tabs and a space, kept exactly
        {"    word", "\r    "},               // caret inside the blanks still copies all four
        {"text", "\r"},                       // no leading blanks
        {"   \rnext", "\r   "},               // a line of blanks stops at its break
        {"", "\r"},                           // end of the document
        {" \t \tx \t", "\r \t \t"},           // mixed, stops at the first non-blank
    };
    for (const Case& c : cases) EXPECT_EQ(AutoIndentBreak(c.head), c.expected) << c.head;
}

TEST(KeyFilterText, AutoIndentStopsAt258Blanks) {
    // What the filter reads is already cut to 258 characters; a longer head
    // must still give no more than 258 blanks.
    std::string spaces(300, ' ');
    std::string result = AutoIndentBreak(spaces);
    EXPECT_EQ(result, "\r" + std::string(258, ' '));
    EXPECT_EQ(AutoIndentBreak(std::string(258, '\t') + "x"), "\r" + std::string(258, '\t'));
    EXPECT_EQ(AutoIndentBreak(std::string(257, ' ') + "x").size(), 258u);
}

TEST(KeyFilterText, SmartHomeTargets) {
    struct Case { long lineStart; std::string head; long active; long expected; };
    const std::vector<Case> cases = {
        {100, "    text", 106, 104},   // inside the word: before the word
        {100, "    text", 104, 100},   // at the word: line start
        {100, "    text", 100, 104},   // at the line start: back before the word
        {100, "    text", 102, 104},   // inside the blanks: before the word
        {0, "text", 3, 0},             // no blanks: always the line start
        {0, "text", 0, 0},
        {50, "  \rnext", 51, 52},      // a blank line: its break
        {50, "  \rnext", 52, 50},
        {7, "", 7, 7},                 // empty last line
    };
    for (const Case& c : cases)
        EXPECT_EQ(SmartHomeTarget(c.lineStart, c.head, c.active), c.expected)
            << c.head << " from " << c.active;
    // Blanks beyond what was read are not looked at.
    EXPECT_EQ(SmartHomeTarget(0, std::string(400, ' '), 0), 259);
}

TEST(KeyFilterText, CaretRuleBothBranches) {
    struct Case { long s, e, caret; bool styles; long active, anchor; };
    const std::vector<Case> cases = {
        // The control reports its caret at the active end.
        {10, 20, 10, true, 10, 20},
        {10, 20, 20, true, 20, 10},
        {10, 20, 15, true, 15, 10},
        {5, 5, 5, true, 5, 5},
        // The caret stays at the anchor.
        {10, 20, 10, false, 20, 10},
        {10, 20, 20, false, 10, 20},
        {10, 20, 15, false, 20, 15},
        {5, 5, 5, false, 5, 5},
    };
    for (const Case& c : cases) {
        SelectionEnds ends = CaretRule(c.s, c.e, c.caret, c.styles);
        EXPECT_EQ(ends.active, c.active) << c.s << ".." << c.e << " caret " << c.caret << " styles " << c.styles;
        EXPECT_EQ(ends.anchor, c.anchor) << c.s << ".." << c.e << " caret " << c.caret << " styles " << c.styles;
    }
}

TEST(KeyFilterText, CaretPointWhenThePointIsStale) {
    struct Case { long s, e, caret; bool styles; long sLine, eLine, caretLine, lastCaret; long expected; };
    const std::vector<Case> cases = {
        // Over several lines the current line names the active end; the point becomes the other end.
        {3, 1650, 40, false, 0, 1640, 1640, -1, 3},      // caret end below: the anchor is s
        {3, 1650, 1650, false, 0, 1640, 0, -1, 1650},    // caret end above: the anchor is e
        {3, 1650, 3, false, 0, 1640, 1640, -1, 3},       // a point that was right stays right
        {1, 9, 1, false, 0, 9, 0, -1, 9},                // e at the very start of its line
        {3, 1650, 40, false, 0, 1640, 800, 1650, 1650},  // a current line that is neither: the last caret
        // Within one line a point that names an end is the anchor; one that names
        // neither gives way to the last caret when that is an end.
        {3, 7, 7, false, 0, 0, 0, 3, 7},
        {3, 1002, 845, false, 0, 0, 0, 3, 3},
        {3, 1002, 845, false, 0, 0, 0, 1002, 1002},
        {3, 1002, 845, false, 0, 0, 0, 500, 845},        // nothing better known: the point
        {3, 1002, 845, false, 0, 0, 0, -1, 845},
        // Where the control moves its caret itself, the point is used as it is.
        {3, 1650, 40, true, 0, 1640, 1640, 3, 40},
        // Without a selection the caret is both ends, whatever the point shows.
        {5, 5, 5, false, 0, 0, 0, -1, 5},
        {5, 5, 2645, false, 0, 0, 0, 9, 5},
        {5, 5, 2645, true, 0, 0, 0, -1, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaretPoint(c.s, c.e, c.caret, c.styles, c.sLine, c.eLine, c.caretLine, c.lastCaret), c.expected)
            << c.s << ".." << c.e << " point " << c.caret << " current line " << c.caretLine << " last caret "
            << c.lastCaret;
}

TEST(KeyFilterText, SmartShiftEndTable) {
    struct Case { long s, e, caret; bool styles; bool handled; long anchor, lineOf; };
    const std::vector<Case> cases = {
        {10, 20, 10, true, true, 20, 10},
        {10, 20, 20, true, false, 0, 0},
        {10, 20, 15, true, false, 0, 0},
        {10, 20, 20, false, true, 20, 10},
        {10, 20, 10, false, true, 10, 20},
        {10, 20, 15, false, false, 0, 0},
        {7, 7, 7, true, true, 7, 7},    // no selection: from the caret to its line end
        {7, 7, 7, false, true, 7, 7},
    };
    for (const Case& c : cases) {
        ShiftEndPlan plan = SmartShiftEnd(c.s, c.e, c.caret, c.styles);
        EXPECT_EQ(plan.handled, c.handled) << c.s << ".." << c.e << " caret " << c.caret << " styles " << c.styles;
        if (!c.handled) continue;
        EXPECT_EQ(plan.anchor, c.anchor) << c.s << ".." << c.e << " caret " << c.caret;
        EXPECT_EQ(plan.lineOf, c.lineOf) << c.s << ".." << c.e << " caret " << c.caret;
    }
}

TEST(KeyFilterText, IndentBlock) {
    struct Case { std::string block; long start; std::string text; long selEnd; };
    const std::vector<Case> cases = {
        {"one line", 4, "\tone line", 4 + 8 + 0 + 2},
        {"a\rb\rc", 10, "\ta\r\tb\r\tc", 10 + 5 + 2 + 2},
        {"a\r\rc", 0, "\ta\r\t\r\tc", 0 + 4 + 2 + 2},    // empty lines get a tab too
        {"", 3, "\t", 3 + 0 + 0 + 2},
        {"\tx\r y", 0, "\t\tx\r\t y", 0 + 5 + 1 + 2},
    };
    for (const Case& c : cases) {
        BlockEdit edit = IndentBlock(c.block, c.start);
        EXPECT_TRUE(edit.changed);
        EXPECT_EQ(edit.text, c.text) << c.block;
        EXPECT_EQ(edit.selStart, c.start);
        EXPECT_EQ(edit.selEnd, c.selEnd) << c.block;
        // The new text is one character per line longer.
        EXPECT_EQ(edit.text.size(), c.block.size() + 1 + std::count(c.block.begin(), c.block.end(), '\r'));
    }
}

TEST(KeyFilterText, UnindentBlock) {
    struct Case { std::string block; bool changed; std::string text; long selEnd; };
    const std::vector<Case> cases = {
        {"    a\r    b", true, "   a\r   b", 9},          // one space per line and press
        {"\t\ta\r\tb\rc", true, "\ta\rb\rc", 6},           // one tab, never more
        {" \ta", true, "\ta", 2},                          // a space then a tab: only the space
        {"a\r\rb", false, "", 4},                          // nothing to remove: whole lines stay selected
        {"x\r \r", true, "x\r\r", 3},                      // a line of one blank becomes empty
        {"", false, "", 0},
    };
    for (const Case& c : cases) {
        BlockEdit edit = UnindentBlock(c.block, 0);
        EXPECT_EQ(edit.changed, c.changed) << c.block;
        if (c.changed) {
            EXPECT_EQ(edit.text, c.text) << c.block;
        }
        EXPECT_EQ(edit.selStart, 0);
        EXPECT_EQ(edit.selEnd, c.selEnd) << c.block;
    }
    BlockEdit moved = UnindentBlock(" a\r b", 40);
    EXPECT_EQ(moved.selStart, 40);
    EXPECT_EQ(moved.selEnd, 43);
}

TEST(KeyFilterText, FourUnindentsRemoveFourSpaces) {
    std::string text = "    a\r    b";
    for (int press = 0; press < 4; ++press) {
        BlockEdit edit = UnindentBlock(text, 0);
        ASSERT_TRUE(edit.changed) << press;
        text = edit.text;
    }
    EXPECT_EQ(text, "a\rb");
    EXPECT_FALSE(UnindentBlock(text, 0).changed);
}

TEST(KeyFilterText, WordDeleteLength) {
    struct Case { std::string text; bool back; long expected; };
    const std::vector<Case> cases = {
        {"one two three", true, 5},          // at the end: the last word
        {"one two ", true, 4},               // the blanks before the caret and the word before them
        {"one tw", true, 2},                 // inside a word: its first part
        {"a\t \t", true, 4},                 // tabs count as blanks
        {"x  \rab  ", true, 4},              // never back over the line break
        {"x  \r  ", true, 2},                // blanks alone at the start of a line
        {"first\r", true, 1},                // at the start of a line: its line break
        {"alpha-beta, gamma", true, 5},      // punctuation belongs to the word
        {"", true, 0},                       // the start of the text
        {"one two three", false, 4},         // the word and the blank after it
        {"wo three", false, 3},              // inside a word: its rest and the blank
        {"   x", false, 3},                  // on blanks: just the blanks
        {"end\rnext", false, 3},             // never over the line break
        {"\rnext", false, 1},                // at the end of a line: its line break
        {"last", false, 4},
        {"", false, 0},                      // the end of the text
    };
    for (const Case& c : cases)
        EXPECT_EQ(WordDeleteLength(c.text, c.back), c.expected) << c.text << (c.back ? " back" : " forward");
}
