#include "editing/casing.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {
// Takes a std::string so that the length travels with the text: a row held as const char* ends at
// its first NUL, one held as std::string does not.
std::string Convert(CaseKind kind, const std::string& text) {
    return ConvertedCase(kind, text, Cp1252CaseOps());
}
}  // namespace

struct CaseCase { CaseKind kind; const char* text; const char* expected; };

TEST(CaseConversion, Examples) {
    // In sentence mode the first character behind a full stop uses up the start even without case:
    // in "3.14 is pi. ok" the 1 takes it, so "is" stays lower. Literals such as "stra\xDF" "e" are
    // split because the hex escape would otherwise take the e as another digit.
    const CaseCase cases[] = {
        {CaseKind::Sentence, "hello world. this is it!  yes? no", "Hello world. This is it!  Yes? No"},
        {CaseKind::Sentence, "e.g. test", "E.G. Test"},
        {CaseKind::Sentence, "wait... what", "Wait... What"},
        {CaseKind::Sentence, "3.14 is pi. ok", "3.14 is pi. Ok"},
        {CaseKind::Sentence, "HELLO WORLD", "Hello world"},
        {CaseKind::Sentence, "one. \"two\" three", "One. \"two\" three"},      // the quote starts the sentence
        {CaseKind::Sentence, "end.", "End."},
        {CaseKind::Sentence, "end. \r ", "End. \r "},
        {CaseKind::Sentence, "a.\r\nb", "A.\r\nB"},
        {CaseKind::Capitalize, "mcDONALD o'neil well-known", "Mcdonald O'neil Well-known"},
        {CaseKind::Capitalize, "word ", "Word "},
        {CaseKind::Capitalize, "(quoted) \"word\"", "(quoted) \"word\""},
        {CaseKind::Capitalize, "tab\tsep\rline\nfeed", "Tab\tSep\rLine\nFeed"},
        {CaseKind::Upper, "Mixed Case 123!", "MIXED CASE 123!"},
        {CaseKind::Lower, "Mixed Case 123!", "mixed case 123!"},
        {CaseKind::Upper, "stra\xDF" "e caf\xE9 \xFF \x9A", "STRA\xDF" "E CAF\xC9 \x9F \x8A"},
        {CaseKind::Lower, "\xC0\xDE\xD7\x8C", "\xE0\xFE\xD7\x9C"},
        {CaseKind::Switch, "X", "x"},
        {CaseKind::Switch, "x", "X"},
        {CaseKind::Switch, "123 abc", "123 abc"},
        {CaseKind::Switch, "123 ABC", "123 abc"},
        {CaseKind::Switch, "\xE9t\xE9", "\xC9T\xC9"},           // a lower-case accented letter first
        {CaseKind::Switch, "\xC9T\xC9 ici", "\xC9t\xE9 Ici"},   // then capitalized
        {CaseKind::Upper, "", ""},
        {CaseKind::Sentence, "", ""},
        {CaseKind::Capitalize, " \r\t\n", " \r\t\n"},
        {CaseKind::Switch, "  ", "  "},
    };
    for (const CaseCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The kind is printed because the same text stands under more than one kind, so the trace
        // alone would not identify the row.
        EXPECT_EQ(Convert(c.kind, c.text), c.expected) << static_cast<int>(c.kind);
    }
}

// A document may hold a NUL byte: it is a character without case, and the text
// behind it is converted and kept like the rest.
TEST(CaseConversion, ANulByteInsideTheTextEndsNothing) {
    using namespace std::string_literals;
    // The s suffix keeps the literal's full length. In the Capitalize row the c behind the NUL
    // stays lower, since a NUL is no blank and starts no word.
    const struct { CaseKind kind; std::string text, expected; } cases[] = {
        {CaseKind::Upper, "ab\0cd ef"s, "AB\0CD EF"s},
        {CaseKind::Lower, "AB\0\0CD"s, "ab\0\0cd"s},
        {CaseKind::Capitalize, "ab\0cd ef\0"s, "Ab\0cd Ef\0"s},
        {CaseKind::Sentence, "ONE\0TWO. three\0. four"s, "One\0two. Three\0. Four"s},
        {CaseKind::Sentence, "end.\0next"s, "End.\0next"s},   // the NUL starts the sentence
        {CaseKind::Switch, "\0ab"s, "\0ab"s},                   // no case first: lower case
        {CaseKind::Switch, "a\0b"s, "A\0B"s},
        {CaseKind::Upper, " \0x"s, " \0X"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Convert(c.kind, c.text), c.expected) << static_cast<int>(c.kind);
    }
}

TEST(CaseConversion, LeadingBlanksStayAndTheFirstLetterAfterThemIsUpperCased) {
    const std::string text = "  \r\n\t abc def. ghi";
    EXPECT_EQ(Convert(CaseKind::Capitalize, text), "  \r\n\t Abc Def. Ghi");
    EXPECT_EQ(Convert(CaseKind::Sentence, text), "  \r\n\t Abc def. Ghi");
    EXPECT_EQ(Convert(CaseKind::Switch, text), "  \r\n\t ABC DEF. GHI");
    // Two spaces, CR, LF, tab and a space make six. A text of blanks alone gives its own length.
    EXPECT_EQ(FirstSignificant(text.c_str(), text.size()), 6u);
    EXPECT_EQ(FirstSignificant("  ", 2), 2u);
}

TEST(CaseConversion, SwitchCycles) {
    struct { const char* start; const char* cycle[3]; } cases[] = {
        {"hello", {"HELLO", "Hello", "hello"}},
        {"two words", {"TWO WORDS", "Two Words", "two words"}},
        {" \rleading", {" \rLEADING", " \rLeading", " \rleading"}},
    };
    for (const auto& c : cases) {
        std::string text = c.start;
        for (const char* next : c.cycle) {
            // Each result is the next input, so the step is read off the text itself: "hello"
            // gives capitals, "HELLO" gives "Hello", and that gives "hello" again.
            text = Convert(CaseKind::Switch, text);
            EXPECT_EQ(text, next);
        }
    }
}

// Whatever the bytes: the length never changes, nothing before the first
// significant character changes, and the conversion stays inside its block.
TEST(CaseConversion, LengthAndLeadingBlanksKeptOnGeneratedTexts) {
    // The fixed seed repeats the same texts on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        const size_t length = random() % 40;
        char* block = static_cast<char*>(std::malloc(length + 1));   // exact size, for the sanitizer
        for (size_t i = 0; i < length; ++i) {
            const unsigned r = random() % 6;
            // Purely random bytes would hit these seven characters in about 3% of cases; one draw
            // in six makes word and sentence starts common.
            block[i] = r == 0 ? " \r\n\t.!?"[random() % 7] : static_cast<char>(random() % 256);
        }
        block[length] = '\0';
        const std::string before(block, length);
        const size_t p = FirstSignificant(block, length);
        ConvertCase(static_cast<CaseKind>(round % 5), block, length, Cp1252CaseOps());
        EXPECT_EQ(block[length], '\0');
        EXPECT_EQ(std::string(block, p), before.substr(0, p));
        for (size_t i = 0; i < before.size(); ++i) {
            if (IsCaseBlank(before[i]) || before[i] == '.' || before[i] == '\0') { EXPECT_EQ(block[i], before[i]); }
            // Every letter is converted, also behind a NUL byte.
            if (round % 5 == 0) { EXPECT_EQ(block[i], Cp1252CaseOps().upperChar(before[i])); }
        }
        std::free(block);
    }
}

// ---- UTF-16 text: the same conversions on the units of a Unicode document ----
namespace {
// A small fixed table with letters of three scripts: ASCII, Latin-1, Greek
// (with the final sigma, which has no upper-case form of its own) and the
// basic Cyrillic alphabet.
char16_t Upper16(char16_t c) {
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<char16_t>(c - 0x20);
    if (c == 0x3C2) return 0x3A3;
    if (c >= 0x3B1 && c <= 0x3C9) return static_cast<char16_t>(c - 0x20);
    if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 0x20);
    return c;
}
char16_t Lower16(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char16_t>(c + 0x20);
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return static_cast<char16_t>(c + 0x20);
    if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 0x20);
    return c;
}
void UpperText16(char16_t* t) { for (; *t; ++t) *t = Upper16(*t); }
void LowerText16(char16_t* t) { for (; *t; ++t) *t = Lower16(*t); }
bool IsUpper16(char16_t c) { return Lower16(c) != c; }
bool IsLower16(char16_t c) { return Upper16(c) != c || c == 0xDF; }
const BasicCaseOps<char16_t> Ops16{UpperText16, LowerText16, Upper16, IsUpper16, IsLower16};

std::u16string Convert16(CaseKind kind, std::u16string_view text) { return ConvertedCase(kind, text, Ops16); }
}  // namespace

TEST(CaseConversionUtf16, LettersOfEveryScriptWithCase) {
    const struct { CaseKind kind; std::u16string text, expected; } cases[] = {
        {CaseKind::Lower, u"ПРИВЕТ ΑΒΓ", u"привет αβγ"},
        {CaseKind::Upper, u"café ñandú ς", u"CAFÉ ÑANDÚ Σ"},
        {CaseKind::Sentence, u"ΚΑΛΗΜΕΡΑ. ΤΙ ΚΑΝΕΙΣ? 日本。 ok", u"Καλημερα. Τι κανεισ? 日本。 ok"},
        {CaseKind::Capitalize, u"добрый день\rщука", u"Добрый День\rЩука"},
        // A character of two units (a surrogate pair) or a combining mark has no case.
        {CaseKind::Capitalize, u"\U0001F600 émoji e\u0301cole", u"\U0001F600 Émoji E\u0301cole"},
        {CaseKind::Sentence, u"\U0001F600a. b", u"\U0001F600a. B"},
        {CaseKind::Switch, u"ωμεγα", u"ΩΜΕΓΑ"},          // lower first
        {CaseKind::Switch, u"ΩΜΕΓΑ ΝΕΟ", u"Ωμεγα Νεο"},   // then capitalized
        {CaseKind::Switch, u"日本 ABC", u"日本 abc"},     // no case first: lower case
        {CaseKind::Upper, std::u16string(u"ab\0cd", 5), std::u16string(u"AB\0CD", 5)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Convert16(c.kind, c.text), c.expected) << static_cast<int>(c.kind);
    }
}

// One algorithm for both forms: Latin-1 text as bytes and as units converts
// to the same characters with every command.
TEST(CaseConversionUtf16, SameResultAsTheByteFormOnGeneratedLatinText) {
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        const size_t length = random() % 30;
        std::string bytes;
        for (size_t i = 0; i < length; ++i) {
            const unsigned r = random() % 5;
            unsigned char b = r == 0 ? static_cast<unsigned char>(" \r\n\t.!?"[random() % 7])
                                     : static_cast<unsigned char>(random() % 256);
            // Where Windows-1252 and Latin-1 differ, and its lower-case letters
            // whose upper-case form lies in that range or has none.
            if ((b >= 0x80 && b < 0xA0) || b == 0xFF || b == 0xB5) b = 'x';
            bytes += static_cast<char>(b);
        }
        std::u16string units;
        for (char b : bytes) units += static_cast<char16_t>(static_cast<unsigned char>(b));
        const CaseKind kind = static_cast<CaseKind>(round % 5);
        const std::string expected = Convert(kind, bytes);
        std::u16string expected16;
        for (char b : expected) expected16 += static_cast<char16_t>(static_cast<unsigned char>(b));
        EXPECT_EQ(Convert16(kind, units), expected16) << static_cast<int>(kind) << " " << bytes;
    }
}
