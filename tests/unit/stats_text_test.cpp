#include "editing/stats_text.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(StatsText, Counts) {
    struct Case { std::string text; int64_t total, blanks, words; };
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

namespace {
TextCounts InBlocks(std::string_view text, bool utf8, bool breaksAsTwo, const std::vector<size_t>& cuts) {
    TextCounter counter;
    counter.breaksAsTwo = breaksAsTwo;
    size_t from = 0;
    for (size_t cut : cuts) {
        CountMore(counter, text.substr(from, cut - from), utf8);
        from = cut;
    }
    CountMore(counter, text.substr(from), utf8);
    return counter.counts;
}
TextCounts InBlocks(std::u16string_view text, const std::vector<size_t>& cuts) {
    TextCounter counter;
    counter.breaksAsTwo = true;
    size_t from = 0;
    for (size_t cut : cuts) {
        CountMore(counter, text.substr(from, cut - from));
        from = cut;
    }
    CountMore(counter, text.substr(from));
    return counter.counts;
}
void ExpectSame(const TextCounts& a, const TextCounts& b, const std::string& where) {
    EXPECT_EQ(a.total, b.total) << where;
    EXPECT_EQ(a.blanks, b.blanks) << where;
    EXPECT_EQ(a.words, b.words) << where;
}
// The text counted whole with its line breaks as CR LF: what a copy of the whole text holds.
std::string WithCrLf(std::string_view text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '\r') out += '\n';
    }
    return out;
}
}  // namespace

// A large document is counted a block at a time: cut anywhere, once or twice
// (inside a word, between the two halves a break counts as, inside a UTF-8
// sequence), the counts are those of the whole text.
TEST(StatsText, BlocksCutAnywhereCountAsTheWholeText) {
    struct Case { std::string text; bool utf8; };
    const std::vector<Case> cases = {
        {"alpha beta\rgamma\r\rdelta  epsilon", false},
        {"word\rword\twordword\r", false},
        {"caf\xc3\xa9 \xe2\x82\xac" "uro \xf0\x9f\x98\x80smile\r\xce\x91\xce\x92", true},
        {std::string("a\0b c\r", 6), false},
    };
    for (const Case& c : cases) {
        // Counted whole in the form WM_GETTEXT gives (every break CR LF).
        const TextCounts whole = CountText(WithCrLf(c.text), c.utf8);
        ExpectSame(InBlocks(c.text, c.utf8, true, {}), whole, c.text + " uncut");
        for (size_t i = 0; i <= c.text.size(); ++i) {
            ExpectSame(InBlocks(c.text, c.utf8, true, {i}), whole, c.text + " cut at " + std::to_string(i));
            for (size_t j = i; j <= c.text.size(); ++j)
                ExpectSame(InBlocks(c.text, c.utf8, true, {i, j}), whole,
                           c.text + " cut at " + std::to_string(i) + ", " + std::to_string(j));
        }
    }
}

// The UTF-16 units of a UTF-8 document count as its UTF-8 bytes do: a
// surrogate pair is one character, also when a cut parts its halves; a half
// without its other half is one too (UTF-8 holds it as three bytes).
TEST(StatsText, Utf16UnitsCountAsTheirUtf8) {
    struct Case { std::u16string units; std::string utf8; };
    const std::vector<Case> cases = {
        {u"caf\u00e9 \u20acuro\r\U0001F600 x\r\r", "caf\xc3\xa9 \xe2\x82\xac" "uro\r\xf0\x9f\x98\x80 x\r\r"},
        {u"\U0001F600\U0001F601 \U0001F602", "\xf0\x9f\x98\x80\xf0\x9f\x98\x81 \xf0\x9f\x98\x82"},
        {std::u16string(u"a\xD83D b\xDE00\xDE00"), "a\xed\xa0\xbd b\xed\xb8\x80\xed\xb8\x80"},
    };
    for (const Case& c : cases) {
        const TextCounts whole = CountText(WithCrLf(c.utf8), true);
        for (size_t i = 0; i <= c.units.size(); ++i)
            ExpectSame(InBlocks(c.units, {i}), whole, c.utf8 + " cut at " + std::to_string(i));
    }
}

// Breaks counted as they are (a copy with CR LF already holds both halves).
TEST(StatsText, BreaksCountAsTheyAreUnlessAskedForTwo) {
    ExpectSame(InBlocks("a\r\nb", false, false, {2}), CountText("a\r\nb"), "CR LF cut between its halves");
    TextCounter counter;
    counter.breaksAsTwo = true;
    CountMore(counter, "a\rb\r");
    CountMore(counter, "\rc");
    EXPECT_EQ(counter.breaks, 3);   // so four lines
    const TextCounts two = InBlocks("a\rb", false, true, {});
    EXPECT_EQ(two.total, 4);
    EXPECT_EQ(two.blanks, 2);
    EXPECT_EQ(two.words, 2);
}
