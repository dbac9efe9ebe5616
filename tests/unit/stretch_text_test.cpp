/*
 * Checks that case conversion, indenting and aligning give the same text when fed in pieces as
 * when one call gets the whole text. Offsets from CutSets or RandomCuts go through CutInto to
 * become pieces, a Streamed helper collects the output, and the whole-text function supplies the
 * expected result. The fixed texts run through each set that CutSets builds, while a random round
 * draws one set for its text. Line breaks in the inputs are lone CRs.
 */
#include "stretch_text_reference.h"
#include <gtest/gtest.h>
#include <random>

using namespace std::string_literals;

namespace {

// Every way of cutting a short text in two, and pieces of every size.
std::vector<std::vector<size_t>> CutSets(size_t length) {
    std::vector<std::vector<size_t>> sets;
    // CutInto drops the offsets 0 and length, so these two sets feed the text uncut. An empty text
    // gets just {0} and arrives as one empty piece.
    for (size_t at = 0; at <= length; ++at) sets.push_back({at});
    // Length 5 with step 2 gives cuts 2 and 4, so pieces of 2, 2 and 1 bytes.
    for (size_t step = 1; step <= length; ++step) {
        std::vector<size_t> cuts;
        for (size_t at = step; at < length; at += step) cuts.push_back(at);
        sets.push_back(cuts);
    }
    return sets;
}

std::string Random(std::mt19937& random, const std::string& alphabet, size_t most) {
    std::string s;
    // The length runs from 0 to `most` inclusive, and a character repeated in the alphabet is
    // drawn more often.
    for (size_t n = random() % (most + 1); n > 0; --n) s += alphabet[random() % alphabet.size()];
    return s;
}

std::vector<size_t> RandomCuts(std::mt19937& random, size_t length) {
    std::vector<size_t> cuts;
    // Each step is 1 to 7, so the cuts ascend strictly as CutInto needs, and no piece is longer
    // than 7 bytes.
    for (size_t at = 1 + random() % 7; at < length; at += 1 + random() % 7) cuts.push_back(at);
    return cuts;
}

const CaseKind kKinds[] = {CaseKind::Upper, CaseKind::Lower, CaseKind::Sentence, CaseKind::Capitalize, CaseKind::Switch};

}  // namespace

// Sentences and words that a cut splits keep their state: the letter after a
// sentence end in the next piece is still a sentence start.
TEST(StretchText, CaseConversionsAtEveryCut) {
    const CaseOps& ops = Cp1252CaseOps();
    // The s suffix takes the length from the literal, so the text with NULs keeps the bytes after
    // them.
    const std::string texts[] = {
        "  \r\thello world. this is it!  yes? no",
        "e.g. test wait... what 3.14 is pi. ok",
        "mcDONALD o'neil well-known\r\rnext LINE",
        "hello", "Hello", "HELLO", "x", "  X", "123 abc", "a\0b. c\0d"s.substr(0, 11), "",
    };
    for (const std::string& text : texts)
        for (CaseKind kind : kKinds)
            for (const auto& cuts : CutSets(text.size()))
                ASSERT_EQ(StreamedCase(kind, CutInto(text, cuts), ops), ConvertedCase(kind, text, ops))
                    << text << " kind " << static_cast<int>(kind);
}

TEST(StretchText, IndentAndUnindentAtEveryCut) {
    const std::string blocks[] = {"one\rtwo\r\rthree", "\tx\r  y\rz\r", "", "\r", " a", "no blanks\rhere"};
    for (const std::string& block : blocks) {
        const BlockEdit indent = IndentBlock(block, 0), unindent = UnindentBlock(block, 0);
        for (const auto& cuts : CutSets(block.size())) {
            ASSERT_EQ(StreamedIndent(false, CutInto(block, cuts)), indent.text) << block;
            uint64_t removed = 0;
            const std::string out = StreamedIndent(true, CutInto(block, cuts), &removed);
            // The count of removed blanks must agree with the whole-block flag at every cut; the
            // texts are compared only when that flag is set.
            ASSERT_EQ(removed > 0, unindent.changed) << block;
            if (unindent.changed) {
                ASSERT_EQ(out, unindent.text) << block;
            }
        }
    }
}

// The examples of the Align commands at width 20, and blanks, empty lines and
// long words cut at every place.
TEST(StretchText, AlignAtEveryCut) {
    const std::string texts[] = {
        "The quick brown fox jumps over the lazy dog and keeps running far away.",
        "First line of text.\rsecond line that is longer than the first\rshort end.\rAnother paragraph starts here and goes on.",
        "para one\r\rpara two has more words in it\r\r\rthree",
        "  two leading,   three  between\t\ttwo tabs\ta tab ",
        "abcdefghijklmnopqrstuvwxyzabcd yy",
        "abcdefghijklmnopqrstuvwxyzabcd\r\rbb cc",
        "nineteen_letters_xy twenty_letters_abcdef",
        "one two\r",
        "ends with an empty line.\r\r",
    };
    for (const std::string& text : texts)
        for (AlignKind kind : {AlignKind::Left, AlignKind::Center, AlignKind::Right}) {
            const std::string whole = *AlignText(text, 20, kind);
            for (const auto& cuts : CutSets(text.size()))
                ASSERT_EQ(StreamedAlign(CutInto(text, cuts), 20, kind), whole) << text << " kind " << static_cast<int>(kind);
        }
}

// Random texts of letters, blanks, breaks and sentence ends at small widths,
// where lines break, paragraphs end and words run long at every turn.
TEST(StretchText, RandomTextsAndCuts) {
    // The fixed seed repeats the same rounds on each run, so the round number in a failure is
    // enough to find it again. An added or reordered draw changes all later inputs.
    std::mt19937 random(24);
    const CaseOps& ops = Cp1252CaseOps();
    for (int round = 0; round < 2000; ++round) {
        // Space and CR each stand twice among the ten characters, which makes runs of blanks and
        // empty lines common.
        const std::string text = Random(random, "aB  \t\r\r.!x", 60);
        const std::vector<std::string> pieces = CutInto(text, RandomCuts(random, text.size()));
        // Widths run from 3 to 14.
        const int32_t width = 3 + static_cast<int32_t>(random() % 12);
        for (AlignKind kind : {AlignKind::Left, AlignKind::Center, AlignKind::Right})
            ASSERT_EQ(StreamedAlign(pieces, width, kind), *AlignText(text, width, kind)) << round << " width " << width;
        // The same on code points.
        const std::u32string wide(text.begin(), text.end());
        // The alphabet is ASCII, so each byte widens to one code point and the cuts fall at the
        // same places.
        std::vector<std::u32string> widePieces;
        for (const auto& p : pieces) widePieces.emplace_back(p.begin(), p.end());
        ASSERT_EQ(StreamedAlign(widePieces, width, AlignKind::Right), *AlignText(wide, width, AlignKind::Right)) << round;
        for (CaseKind kind : kKinds) ASSERT_EQ(StreamedCase(kind, pieces, ops), ConvertedCase(kind, text, ops)) << round;
        ASSERT_EQ(StreamedIndent(false, pieces), IndentBlock(text, 0).text) << round;
    }
}
