/*
 * Pins down the re-flow of text to a width in three ways: against results written out by hand,
 * against the literal version in align_reference.h, and by comparing the byte form with the UTF-32
 * form. Breaks are single CRs throughout. The hand-written tables fix the rules for paragraphs,
 * blanks and margins; the generated texts then look for inputs where AlignText or PrepareAlignText
 * departs from the reference. Both random tests use fixed seeds, so a failing text comes back on
 * the next run. The remaining tests cover extreme widths and the size limit, past which AlignText
 * returns no value.
 */
#include "editing/align.h"
#include "align_reference.h"
#include <gtest/gtest.h>
#include <climits>
#include <random>

namespace {
std::string Spaces(size_t n) { return std::string(n, ' '); }
std::string Repeat(char c, size_t n) { return std::string(n, c); }

std::string Aligned(std::string_view text, int32_t width, AlignKind kind) {
    std::optional<std::string> out = AlignText(text, width, kind);
    EXPECT_TRUE(out.has_value());
    return out.value_or("<none>");
}

const char* const Fox = "The quick brown fox jumps over the lazy dog and keeps running far away.";
const char* const FourLines =
    "First line of text.\rsecond line that is longer than the first\rshort end.\r"
    "Another paragraph starts here and goes on.";
}  // namespace

struct AlignCase {
    const char* what;
    std::string text;
    AlignKind kind;
    std::string expected;
};

// Left alignment fills lines differently from the other two. At width 20 it ends the first line of
// Fox after "The quick brown" (15 characters), although "The quick brown fox" has 19; right and
// centre keep all 19. A closing break differs too: left turns it into a space, while right and
// centre keep it as a break.
TEST(AlignText, ExamplesAtWidthTwenty) {
    const AlignCase cases[] = {
        {"fox left", Fox, AlignKind::Left,
         "The quick brown\rfox jumps over the\rlazy dog and keeps\rrunning far away."},
        {"fox right", Fox, AlignKind::Right,
         "The quick brown fox\rjumps over the lazy\r" + Spaces(6) + "dog and keeps\r" + Spaces(2) +
             "running far away."},
        {"fox centre", Fox, AlignKind::Center,
         "The quick brown fox\rjumps over the lazy\r" + Spaces(3) + "dog and keeps\r" + Spaces(1) +
             "running far away."},
        {"short sentence lines close paragraphs", FourLines, AlignKind::Left,
         "First line of text.\r\rsecond line that\ris longer than the\rfirst short end.\r\r"
         "Another paragraph\rstarts here and\rgoes on."},
        {"an empty line keeps the paragraphs as they are", "One.\rTwo.\r\rThree.", AlignKind::Left,
         "One. Two.\r\rThree."},
        {"blanks collapse, a lone tab stays", "  one   two\t\tthree\tfour five", AlignKind::Left,
         "one two three\tfour\rfive"},
        {"a tab is no break point", "aaaaaaaaaa\tbbbbbbbbbbbb cc", AlignKind::Left,
         "aaaaaaaaaa\tbbbbbbbbbbbb\rcc"},
        {"a space before a line break leaves a double gap", "one \rtwo", AlignKind::Left, "one  two"},
        {"three breaks: a pair and a space", "aaa\r\r\rbbb", AlignKind::Left, "aaa\r\r bbb"},
        {"the third break's space is a break point", "aaa\r\r\r" + Repeat('b', 25) + " cc", AlignKind::Left,
         "aaa\r\r\r" + Repeat('b', 25) + "\rcc"},
        {"long word left", Repeat('x', 30) + " yy", AlignKind::Left, Repeat('x', 30) + "\ryy"},
        {"long word right", Repeat('x', 30) + " yy", AlignKind::Right, Repeat('x', 30) + "\r" + Spaces(17) + "yy"},
        {"19 and 20 letters", Repeat('a', 19) + " " + Repeat('b', 20), AlignKind::Left,
         Repeat('a', 19) + "\r" + Repeat('b', 20)},
        {"closing break left", "one two\r", AlignKind::Left, "one two "},
        {"closing break right", "one two\r", AlignKind::Right, Spaces(12) + "one two\r"},
        {"closing break centre", "one two\r", AlignKind::Center, Spaces(6) + "one two\r"},
        {"empty", "", AlignKind::Left, ""},
        {"empty right", "", AlignKind::Right, ""},
        {"last line of exactly the width gets no margin", Repeat('c', 20), AlignKind::Right, Repeat('c', 20)},
        {"last line one short of the width", Repeat('c', 19), AlignKind::Right, Repeat('c', 19)},
        {"blanks only", " \t  ", AlignKind::Left, ""},
    };
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Aligned(c.text, 20, c.kind), c.expected);
        // The reference takes the kind as a plain int, so the numeric values of AlignKind must
        // agree with its numbering. The loops below that count kind from 0 to 2 rely on the same
        // values.
        EXPECT_EQ(reference::Align(c.text, 20, static_cast<int>(c.kind)), c.expected);
    }
}

TEST(AlignText, RightLinesEndInColumnNineteen) {
    std::string out = Aligned(Fox, 20, AlignKind::Right);
    size_t start = 0;
    // The last line may have no break: find then gives npos, end is set to the text's size, and
    // start moves one past it, which ends the loop. A text that closes with a break ends the loop
    // with start equal to the size, so no empty last line is checked.
    for (size_t end; (end = out.find('\r', start)) != std::string::npos || start < out.size(); start = end + 1) {
        if (end == std::string::npos) end = out.size();
        EXPECT_EQ(end - start, 19u) << out.substr(start, end - start);
    }
}

struct PrepareCase { const char* what; std::string text; std::string expected; };

// Every expected text opens with one break that the input does not have. A sentence end gets a
// second break when its line is short against the average: in the first case "First line of text."
// (19 characters) and "short end." (10) lie below 23 and get one, while the 41-character line has
// no sentence end and keeps its single break.
TEST(PrepareAlignText, CollapseAndParagraphs) {
    const PrepareCase cases[] = {
        {"avg 29, threshold 23", FourLines,
         "\rFirst line of text.\r\rsecond line that is longer than the first\rshort end.\r\r"
         "Another paragraph starts here and goes on."},
        {"an empty line inside: no rule", "Hi.\r\rThis is a rather long second line here\r",
         "\rHi.\r\rThis is a rather long second line here\r"},
        {"an empty line at the very end does not count", "Hi.\rThis is a rather long second line here\r\r",
         "\rHi.\r\rThis is a rather long second line here\r\r"},
        {"a leading line break counts as an empty line", "\rHi.\rThis is a rather long second line here",
         "\r\rHi.\rThis is a rather long second line here"},
        {"blanks after breaks go, runs become one space", "  a  \t b\r\t c \r d\te",
         "\ra b\rc \rd\te"},
        {"blank lines become pairs", "a.\r  \rb", "\ra.\r\rb"},
        // Lines over 80 on average: every sentence end closes a paragraph.
        {"long lines", Repeat('w', 200) + ".\r" + Repeat('v', 200) + ".\rend",
         "\r" + Repeat('w', 200) + ".\r\r" + Repeat('v', 200) + ".\r\rend"},
        // The same lines at an average of 62: no line is short enough.
        {"average lines", Repeat('w', 90) + ".\r" + Repeat('v', 90) + ".\rend",
         "\r" + Repeat('w', 90) + ".\r" + Repeat('v', 90) + ".\rend"},
        // The line after an inserted break is one longer: 8 + 1 is not below 8.
        {"distance counts the inserted break", "ab.\rcdefghi!\rabcdefghijklmnopqrstuvwxyz",
         "\rab.\r\rcdefghi!\rabcdefghijklmnopqrstuvwxyz"},
        {"a sentence end as the last character", "one.", "\rone."},
        {"only a line break", "\r", "\r\r"},
    };
    for (const PrepareCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PrepareAlignText(c.text), c.expected);
        EXPECT_EQ(reference::Prepare(c.text), c.expected);
    }
}

TEST(AlignText, MarginRule) {
    // The right margin is width - 1 - length, never below zero, and the centre margin is half of
    // it, rounded down. Width 20 and length 13 give 6 and 3; length 0 gives 19 and 9. A width of
    // zero or less gives no margin.
    struct { int32_t width; int64_t length; int64_t right, centre; } cases[] = {
        {20, 0, 19, 9}, {20, 17, 2, 1}, {20, 13, 6, 3}, {20, 19, 0, 0}, {20, 20, 0, 0}, {20, 30, 0, 0},
        {21, 0, 20, 10}, {0, 0, 0, 0}, {-7, 3, 0, 0}, {INT32_MAX, 0, INT32_MAX - 1, (INT32_MAX - 1) / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.length));
        EXPECT_EQ(AlignMargin(c.width, c.length, true), c.right);
        EXPECT_EQ(AlignMargin(c.width, c.length, false), c.centre);
    }
}

// The one-pass fills give the same bytes as the literal in-place steps.
TEST(AlignText, SameBytesAsTheLiteralStepsOnGeneratedTexts) {
    // The standard fixes the numbers mt19937 yields for a seed, but not what its distributions
    // make of them. Taking plain remainders keeps the texts the same with every library.
    std::mt19937 random(20240611);
    // Repeated characters set the odds: 3 of the 21 are breaks and 4 are spaces. The draw uses
    // sizeof - 1 to leave out the closing NUL.
    const char alphabet[] = "aaaabbbbcc    \t\r\r\r.!?";
    const int32_t widths[] = {-3, -1, 0, 1, 2, 3, 4, 7, 12, 20, 33, 80};
    int compared = 0;
    for (int round = 0; round < 1500; ++round) {
        std::string text;
        const size_t length = random() % 260;
        const bool longLines = round % 5 == 0;   // some with lines over 80 on average
        for (size_t i = 0; i < length; ++i) {
            char c = alphabet[random() % (sizeof alphabet - 1)];
            // Seven of eight breaks become letters in these rounds, which takes breaks from about
            // one in 7 characters to one in 56.
            if (longLines && c == '\r' && random() % 8 != 0) c = 'd';
            text.push_back(c);
        }
        for (int32_t width : widths) {
            for (int kind = 0; kind < 3; ++kind) {
                const std::string expected = reference::Align(text, width, kind);
                const std::optional<std::string> got = AlignText(text, width, static_cast<AlignKind>(kind));
                ASSERT_TRUE(got.has_value());
                ASSERT_EQ(*got, expected) << "width " << width << " kind " << kind << " text [" << text << "]";
                ++compared;
            }
        }
        // Preparation takes no width or kind, so once for each text is enough.
        ASSERT_EQ(PrepareAlignText(text), reference::Prepare(text));
    }
    // Shows that the loops really ran in full: 54000 comparisons. The 12 is the number of widths
    // and has to change with that list.
    EXPECT_EQ(compared, 1500 * 12 * 3);
}

// Widths far outside the dialog's range end and stay inside the text.
TEST(AlignText, ExtremeWidthsEnd) {
    const std::string text = "alpha beta\rgamma.\r\rdelta  epsilon zeta\r\r\rend ";
    for (int32_t width : {INT32_MIN, -1000000, -1, 0, 1, 2, 1000000, INT32_MAX}) {
        SCOPED_TRACE(width);
        for (AlignKind kind : {AlignKind::Left, AlignKind::Center, AlignKind::Right}) {
            std::optional<std::string> out = AlignText(text, width, kind, 1 << 20);
            // Centred or right-aligned lines at a width of a million or more can need more spaces
            // than the limit of 1 << 20 allows. For those the result may be missing, and the call
            // only has to return.
            if (kind == AlignKind::Left || width < 1000000) {
                ASSERT_TRUE(out.has_value());
                // The allowance is eight full widths of margin, or 8 bytes for widths of zero or
                // less, where lines get no margin.
                EXPECT_LE(out->size(), text.size() + (width > 0 ? static_cast<size_t>(width) * 8 : 8));
            }
        }
    }
    // A width of one: every space breaks the line.
    EXPECT_EQ(Aligned("ab cd ef", 1, AlignKind::Left), "ab\rcd\ref");
    // Left alignment at the largest width joins each paragraph into one line.
    EXPECT_EQ(Aligned("one\rtwo\r\rthree\rfour", INT32_MAX, AlignKind::Left), "one two\r\rthree four");
}

TEST(AlignText, ResultOverTheLimitIsRefused) {
    // One right-aligned line at a huge width would need two thousand million spaces.
    EXPECT_FALSE(AlignText("short", INT32_MAX, AlignKind::Right, 1 << 20).has_value());
    // The centre margin is (1000 - 1 - 5) / 2 = 497, so the result has 502 bytes: too many for a
    // limit of 100, within the 600 below.
    EXPECT_FALSE(AlignText("short", 1000, AlignKind::Center, 100).has_value());
    std::optional<std::string> fits = AlignText("short", 1000, AlignKind::Center, 600);
    ASSERT_TRUE(fits.has_value());
    EXPECT_EQ(*fits, Spaces(497) + "short");
    // The limit holds for the text itself too: these 18 characters need no margin and are still
    // refused at 5.
    EXPECT_FALSE(AlignText("a much longer text", 20, AlignKind::Left, 5).has_value());
}

TEST(AlignText, LongTextMatchesTheLiteralSteps) {
    // Thousands of paragraphs, lines and margins in one selection.
    const std::string block = "Lorem ipsum dolor sit amet.\rconsectetur  adipiscing elit\rsed do.\r\r";
    // The block has 66 bytes, so the text comes to 99019 with its tail. No limit is passed to
    // AlignText, so its default must let the aligned result through.
    std::string text;
    for (int i = 0; i < 1500; ++i) text += block;
    text += "tail without an end";
    for (int kind = 0; kind < 3; ++kind) {
        std::optional<std::string> out = AlignText(text, 20, static_cast<AlignKind>(kind));
        ASSERT_TRUE(out.has_value());
        EXPECT_EQ(*out, reference::Align(text, 20, kind)) << kind;
    }
}

// ---- Unicode text: the re-flow counts code points ----
namespace {
std::u32string AlignedUtf32(std::u32string_view text, int32_t width, AlignKind kind) {
    std::optional<std::u32string> out = AlignText(text, width, kind);
    EXPECT_TRUE(out.has_value());
    return out.value_or(U"<none>");
}
}  // namespace

TEST(AlignTextUtf32, WidthsCountCharactersNotBytes) {
    // The margins follow the same rule, counted in code points. The Japanese line has 12, so width
    // 20 gives 20 - 1 - 12 = 7 spaces; the three emoji and their space make 4, so width 6 gives 1.
    // At width 7 the centred "αβγ" gets (7 - 1 - 3) / 2 = 1.
    const struct { std::u32string text; int32_t width; AlignKind kind; std::u32string expected; } cases[] = {
        // Seven bytes a word in UTF-8: counted in bytes every word would break.
        {U"ñandú ñandú ñandú", 12, AlignKind::Left, U"ñandú\rñandú ñandú"},
        {U"ñandú ñandú ñandú", 13, AlignKind::Left, U"ñandú ñandú\rñandú"},
        {U"日本語 テキスト 日本語", 20, AlignKind::Right, U"       日本語 テキスト 日本語"},
        {U"αβγ δεζ ηθι κλμ", 8, AlignKind::Center, U"αβγ δεζ\rηθι κλμ"},
        {U"αβγ δεζ ηθι κλμ", 7, AlignKind::Center, U" αβγ\r δεζ\rηθι κλμ"},   // a last line of the full width gets no margin
        // A surrogate pair's character is one code point.
        {U"\U0001F600\U0001F600 \U0001F600", 6, AlignKind::Right, U" \U0001F600\U0001F600 \U0001F600"},
        {U"Да.\rвторая строка длиннее\rконец", 20, AlignKind::Left, U"Да.\r\rвторая строка\rдлиннее конец"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AlignedUtf32(c.text, c.width, c.kind), c.expected) << c.width;
    }
}

// ASCII text gives the same characters in both forms, whatever the command.
TEST(AlignTextUtf32, SameResultAsTheByteFormOnGeneratedText) {
    std::mt19937 random(5);
    const char pieces[] = "ab .!\r\t  ";
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        const size_t length = random() % 120;
        for (size_t i = 0; i < length; ++i) bytes += pieces[random() % (sizeof pieces - 1)];
        const int32_t width = 2 + static_cast<int32_t>(random() % 30);
        const AlignKind kind = static_cast<AlignKind>(round % 3);
        // Widening char by char is right only because the alphabet is ASCII, where each byte is
        // its own code point. A letter beyond ASCII in pieces would need real decoding here and
        // for the expected text.
        const std::u32string units(bytes.begin(), bytes.end());
        const std::string expected = Aligned(bytes, width, kind);
        EXPECT_EQ(AlignedUtf32(units, width, kind), std::u32string(expected.begin(), expected.end()));
    }
}
