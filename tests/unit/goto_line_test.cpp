#include "editing/goto_line.h"
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

TEST(GoToLine, NumbersThatNameALine) {
    struct Case { std::string typed; long lineCount, line; };
    // The last row has 23 digits yet means 9, so a number can't be refused for its length alone;
    // leading zeros must not count towards overflow.
    const std::vector<Case> cases = {
        {"1", 1, 1},
        {"7", 7, 7},                  // the last line
        {"3", 100000, 3},
        {"100000", 100000, 100000},
        {"  42\t", 100, 42},          // blanks around the number
        {"+5", 9, 5},
        {"0005", 9, 5},               // leading zeros
        {"00000000000000000000009", 9, 9},
    };
    for (const Case& c : cases) {
        LineChoice choice = ChooseLine(c.typed, c.lineCount);
        EXPECT_EQ(choice.line, c.line) << c.typed;
        EXPECT_EQ(choice.problem, "") << c.typed;
    }
}

// The dialog asks with the most lines there can be first (the control then
// says whether the line is there): the largest number still reads whole, and
// one past it is past the end, without overflow.
TEST(GoToLine, TheLargestCountReadsWithoutOverflow) {
    constexpr long Most = std::numeric_limits<long>::max();
    const std::string most = std::to_string(Most);
    EXPECT_EQ(ChooseLine(most, Most).line, Most);
    EXPECT_EQ(ChooseLine(most, Most).problem, "");
    std::string onePast = most;
    // Raising only the last digit is enough because the largest 32-bit and 64-bit values both end
    // in 7: 2147483647 becomes 2147483648 with no carry.
    onePast.back() = static_cast<char>(onePast.back() + 1);
    EXPECT_EQ(ChooseLine(onePast, Most).line, 0);
    // Only the start of the message is compared: "There is no line " has 17 characters, and the
    // digits follow.
    EXPECT_EQ(ChooseLine(onePast, Most).problem.substr(0, 17 + onePast.size()),
              "There is no line " + onePast);
    EXPECT_EQ(ChooseLine(most + "0", Most).line, 0);
    EXPECT_EQ(ChooseLine("1" + std::string(30, '0'), Most).line, 0);
}

TEST(GoToLine, EveryWrongInputIsToldWithTheNumberOfLines) {
    struct Case { std::string typed; long lineCount; std::string problem; };
    const std::string of12 = "\nThe document has 12 lines: type a number from 1 to 12.";
    const std::vector<Case> cases = {
        {"0", 12, "There is no line 0: line numbers start at 1." + of12},
        {"000", 12, "There is no line 0: line numbers start at 1." + of12},
        {"-0", 12, "There is no line 0: line numbers start at 1." + of12},
        {"-3", 12, "Line numbers start at 1." + of12},
        {"-99999999999999999999", 12, "Line numbers start at 1." + of12},
        {"13", 12, "There is no line 13." + of12},
        {"99999999999999999999999", 12, "There is no line 99999999999999999999999." + of12},
        {"", 12, "Type the number of a line." + of12},
        {"   ", 12, "Type the number of a line." + of12},
        {"abc", 12, "\"abc\" is not a line number." + of12},
        {"4,812", 12, "\"4,812\" is not a line number." + of12},
        {"1 2", 12, "\"1 2\" is not a line number." + of12},
        {"3.5", 12, "\"3.5\" is not a line number." + of12},
        {"-", 12, "\"-\" is not a line number." + of12},
        {"+-1", 12, "\"+-1\" is not a line number." + of12},
        {"2", 1, "There is no line 2.\nThe document has 1 line: type 1."},
        {std::string(60, 'x'), 12, "\"" + std::string(40, 'x') + "...\" is not a line number." + of12},
        {std::string(50, '9'), 12, "There is no line " + std::string(40, '9') + "...." + of12},
        {std::string("1\0", 2), 12, "\"" + std::string("1\0", 2) + "\" is not a line number." + of12},
    };
    for (const Case& c : cases) {
        LineChoice choice = ChooseLine(c.typed, c.lineCount);
        EXPECT_EQ(choice.line, 0) << c.typed;
        EXPECT_EQ(choice.problem, c.problem) << c.typed;
    }
}
