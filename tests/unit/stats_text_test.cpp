#include "editing/stats_text.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(StatsText, Counts) {
    struct Case { std::string text; long total, blanks, words; };
    const std::vector<Case> cases = {
        {"", 0, 0, 0},
        {"Hello, world!", 13, 1, 2},
        {"a-b c", 5, 1, 2},                       // punctuation belongs to its word
        {"one\r\ntwo", 8, 2, 2},                  // the line break counts as blanks
        {"  \t\r\n ", 6, 6, 0},
        {"caf\xe9 na\xefve \x80", 12, 2, 3},      // bytes from 0x80 up are word bytes
        {std::string("ab\0cd", 5), 5, 1, 2},      // a NUL inside the text is a blank
        {"\x01x\x1f" "y\x20z\x21", 7, 3, 3},      // control characters are blanks; 0x21 is not
    };
    for (const Case& c : cases) {
        TextCounts n = CountText(c.text);
        EXPECT_EQ(n.total, c.total) << c.text;
        EXPECT_EQ(n.blanks, c.blanks) << c.text;
        EXPECT_EQ(n.words, c.words) << c.text;
    }
}

TEST(StatsText, Message) {
    EXPECT_EQ(StatisticsText(1, CountText(""), 0),
              "Lines: 1\nWords: 0\nCharacters: 0\nCharacters and spaces: 0\nSelection length: 0");
    EXPECT_EQ(StatisticsText(3, CountText("Hello, world!"), 5),
              "Lines: 3\nWords: 2\nCharacters: 12\nCharacters and spaces: 13\nSelection length: 5");
    // Large figures are written whole.
    TextCounts big{2000000000L, 1000000000L, 123456789L};
    EXPECT_EQ(StatisticsText(2147483647L, big, 1999999999L),
              "Lines: 2147483647\nWords: 123456789\nCharacters: 1000000000\n"
              "Characters and spaces: 2000000000\nSelection length: 1999999999");
}

// The encoding line, then the line breaks line, each only where there is one.
TEST(StatsText, EncodingAndLineBreaksCloseTheReport) {
    const std::string base = "Lines: 2\nWords: 1\nCharacters: 2\nCharacters and spaces: 2\nSelection length: 0";
    EXPECT_EQ(StatisticsText(2, CountText("ab"), 0, nullptr, ""), base);
    EXPECT_EQ(StatisticsText(2, CountText("ab"), 0, nullptr, "LF"), base + "\nLine breaks: LF");
    EXPECT_EQ(StatisticsText(2, CountText("ab"), 0, "UTF-8", ""), base + "\nEncoding: UTF-8");
    EXPECT_EQ(StatisticsText(2, CountText("ab"), 0, "UTF-16 LE", "CR LF (mixed)"),
              base + "\nEncoding: UTF-16 LE\nLine breaks: CR LF (mixed)");
}
