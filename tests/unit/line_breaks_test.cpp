/*
 * Checks how line breaks are counted in a file's bytes, which style is judged from the counts, and
 * how breaks are rewritten for saving. Text goes through one counter or writer that lives across
 * all its pieces, so a CR ending one piece can still pair with an LF opening the next. The two
 * table tests run each row at every piece size and with the global LineBreaksInBlocks both on and
 * off, then set it back to true.
 */
#include "control/line_breaks.h"
#include "utf16_bytes.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Feeds one counter piece by piece and reads it after the last. In pieces of 4, "one\r\ntwo\r\n"
// arrives as "one\r", "\ntwo" and "\r\n", and must still give two pairs and no lone CR or LF.
// `piece` must not be 0, or `at` would never advance.
LineBreakCounts CountInPieces(const std::string& bytes, CodeUnits units, size_t piece) {
    LineBreakCounter counter;
    counter.units = units;
    for (size_t at = 0; at < bytes.size(); at += piece)
        CountLineBreaks(counter, std::string_view(bytes).substr(at, piece));
    // A CR that ends the text has no later byte to settle it, so the counts read here must already
    // hold it as a lone CR: "\r" gives cr 1.
    return LineBreaksSoFar(counter);
}

std::string Written(const std::string& bytes, LineBreakStyle style, CodeUnits units, size_t piece) {
    LineBreakWriter writer{style, units};
    std::string out;
    for (size_t at = 0; at < bytes.size(); at += piece) {
        std::string_view part = std::string_view(bytes).substr(at, piece);
        // False means the piece can go out as it stands, and the append is then left to the
        // caller; without it those bytes would be missing from the result.
        if (!WriteLineBreaks(writer, part, out)) out.append(part);
    }
    // Has to come after the last piece and before `out` is used: it is the writer's last chance to
    // put out bytes it kept waiting for a successor, such as a final CR or half a UTF-16 unit.
    EndLineBreaks(writer, out);
    return out;
}

// Lines of every length from 0 to 40 with `between` after each: breaks fall
// on every offset of the blocks the bytes are scanned in.
std::string LinesOfEveryLength(const std::string& between) {
    // The first line has length 0, so the text begins with `between` itself. There are 41 copies
    // of it, which is where the 41s in the expected counts come from.
    std::string text;
    for (int len = 0; len <= 40; ++len) text += std::string(static_cast<size_t>(len), static_cast<char>('a' + len % 26)) + between;
    return text;
}

struct CountCase {
    const char* name;
    std::string bytes;
    CodeUnits units;
    // A CR LF pair counts once in crLf and in neither of the others; lf and cr hold the lone ones.
    uint64_t crLf, lf, cr;
    // The dominant style, then whether more than one kind occurs.
    LineBreaks judged;
};

// Every case is counted whole and in pieces of every size, so each pair and
// each UTF-16 unit falls across a piece edge somewhere.
TEST(LineBreaks, CountsEachKindInTheFilesUnitsAndJudgesTheDominantOne) {
    using S = LineBreakStyle;
    // A style wins only with strictly the highest count; a tie at the top gives CR LF, even for
    // "a\nb\r", which holds no pair at all. A text without breaks is also CR LF, and not mixed. In
    // the UTF-16 LE row of look-alike units, U+0D00 before LF puts the bytes 0D 0A side by side
    // across two units, and that must not count as a pair.
    const std::vector<CountCase> cases = {
        {"empty file", "", CodeUnits::Bytes, 0, 0, 0, {S::CrLf, false}},
        {"no break", "one line", CodeUnits::Bytes, 0, 0, 0, {S::CrLf, false}},
        {"a single LF", "\n", CodeUnits::Bytes, 0, 1, 0, {S::Lf, false}},
        {"a single CR", "\r", CodeUnits::Bytes, 0, 0, 1, {S::Cr, false}},
        {"CR LF alone", "one\r\ntwo\r\n", CodeUnits::Bytes, 2, 0, 0, {S::CrLf, false}},
        {"LF alone", "one\ntwo\nthree\n", CodeUnits::Bytes, 0, 3, 0, {S::Lf, false}},
        {"CR alone", "one\rtwo\rthree", CodeUnits::Bytes, 0, 0, 2, {S::Cr, false}},
        {"LF dominant", "a\nb\nc\r\nd", CodeUnits::Bytes, 1, 2, 0, {S::Lf, true}},
        {"CR LF dominant", "a\r\nb\r\nc\nd\re", CodeUnits::Bytes, 2, 1, 1, {S::CrLf, true}},
        {"CR dominant", "a\rb\rc\nd", CodeUnits::Bytes, 0, 1, 2, {S::Cr, true}},
        {"tie of LF and CR LF", "a\nb\r\n", CodeUnits::Bytes, 1, 1, 0, {S::CrLf, true}},
        {"tie of LF and CR", "a\nb\r", CodeUnits::Bytes, 0, 1, 1, {S::CrLf, true}},
        {"LF ahead of a tie of the others", "\n\n\r\n\r", CodeUnits::Bytes, 1, 2, 1, {S::Lf, true}},
        {"CR CR LF is a lone CR and a pair", "one\r\r\ntwo\r\r\n", CodeUnits::Bytes, 2, 0, 2, {S::CrLf, true}},
        {"LF CR is two breaks", "a\n\rb", CodeUnits::Bytes, 0, 1, 1, {S::CrLf, true}},
        {"UTF-8 with a mark and LF", "\xEF\xBB\xBF" "caf\xC3\xA9\nx\n", CodeUnits::Bytes, 0, 2, 0, {S::Lf, false}},
        {"UTF-16 LE with LF", Le(u"\uFEFFone\ntwo\n"), CodeUnits::Utf16Le, 0, 2, 0, {S::Lf, false}},
        {"UTF-16 BE with CR", Be(u"\uFEFFone\rtwo\r"), CodeUnits::Utf16Be, 0, 0, 2, {S::Cr, false}},
        {"UTF-16 LE with CR LF", Le(u"\uFEFFa\r\nb\r\n"), CodeUnits::Utf16Le, 2, 0, 0, {S::CrLf, false}},
        // Bytes 0D and 0A inside other characters are no breaks: U+0D0A, U+0A0D, U+0A00, U+000D 0x0A00.
        {"UTF-16 LE units holding the bytes", Le(u"\u0D0A\u0A0D\u0A00\u0D00\n"), CodeUnits::Utf16Le, 0, 1, 0,
         {S::Lf, false}},
        {"UTF-16 BE units holding the bytes", Be(u"\u0D0A\u0A0D\u0A00\u0D00\r"), CodeUnits::Utf16Be, 0, 0, 1,
         {S::Cr, false}},
        {"UTF-16 CR then LF in two units", Le(u"a\r\n\n"), CodeUnits::Utf16Le, 1, 1, 0, {S::CrLf, true}},
        {"odd byte at the end of UTF-16", Le(u"a\n") + "\x0A", CodeUnits::Utf16Le, 0, 1, 0, {S::Lf, false}},
        {"long lines with LF", LinesOfEveryLength("\n"), CodeUnits::Bytes, 0, 41, 0, {S::Lf, false}},
        {"long lines with CR CR LF", LinesOfEveryLength("\r\r\n"), CodeUnits::Bytes, 41, 0, 41, {S::CrLf, true}},
        {"long lines with LF CR", LinesOfEveryLength("\n\r"), CodeUnits::Bytes, 0, 41, 41, {S::CrLf, true}},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The last two sizes give the whole text in one piece, once exactly filled and once with
        // room to spare. Empty text still gets one round, which reads a counter that was never
        // fed.
        for (size_t piece = 1; piece <= c.bytes.size() + 1; ++piece) {
          for (bool blocks : {true, false}) {
            LineBreaksInBlocks = blocks;
            SCOPED_TRACE(blocks ? "in blocks" : "in words");
            SCOPED_TRACE(piece);
            LineBreakCounts n = CountInPieces(c.bytes, c.units, piece);
            EXPECT_EQ(n.crLf, c.crLf);
            EXPECT_EQ(n.lf, c.lf);
            EXPECT_EQ(n.cr, c.cr);
            EXPECT_EQ(JudgeLineBreaks(n), c.judged);
          }
        }
    }
    // The switch is global, so leaving it false would change how later tests in the same process
    // scan. The checks above are EXPECTs, which do not return early, so a failed one still reaches
    // this line.
    LineBreaksInBlocks = true;
}

// UTF-8 can be scanned as bytes, with or without a mark, because its multi-byte sequences hold no
// byte below 80 and so never a 0D or 0A.
TEST(LineBreaks, CodeUnitsFollowTheEncoding) {
    EXPECT_EQ(CodeUnitsOf(TextEncoding::Ansi), CodeUnits::Bytes);
    EXPECT_EQ(CodeUnitsOf(TextEncoding::Utf8), CodeUnits::Bytes);
    EXPECT_EQ(CodeUnitsOf(TextEncoding::Utf8Bom), CodeUnits::Bytes);
    EXPECT_EQ(CodeUnitsOf(TextEncoding::Utf16Le), CodeUnits::Utf16Le);
    EXPECT_EQ(CodeUnitsOf(TextEncoding::Utf16Be), CodeUnits::Utf16Be);
}

// One text to save: `streamed` written in `style` must give exactly `file`, both being in the code
// units `units`.
struct WriteCase {
    const char* name;
    std::string streamed;   // what the control gives out
    LineBreakStyle style;
    CodeUnits units;
    std::string file;
};

// What the control streams out (CR LF for every break) becomes the file's
// bytes, whatever the pieces it comes in.
TEST(LineBreaks, SaveWritesEveryBreakInTheDocumentsStyle) {
    using S = LineBreakStyle;
    // Style CR LF leaves lone CRs and LFs alone, while LF and CR rewrite them too: "a\nb\r\n\nc"
    // as CR becomes "a\rb\r\rc", the pair giving one break and the LF after it another. In the
    // last row the "x" keeps the final CR of the first half from pairing with the LF that opens
    // the second, which would lose a break.
    const std::vector<WriteCase> cases = {
        {"CR LF stays as it is", "a\r\nb\r\n", S::CrLf, CodeUnits::Bytes, "a\r\nb\r\n"},
        {"CR LF document keeps any byte", "a\rb\nc\r\n", S::CrLf, CodeUnits::Bytes, "a\rb\nc\r\n"},
        {"LF", "one\r\ntwo\r\n\r\nthree", S::Lf, CodeUnits::Bytes, "one\ntwo\n\nthree"},
        {"CR", "one\r\ntwo\r\n\r\nthree\r\n", S::Cr, CodeUnits::Bytes, "one\rtwo\r\rthree\r"},
        {"only breaks", "\r\n\r\n\r\n", S::Lf, CodeUnits::Bytes, "\n\n\n"},
        {"a lone CR or LF is a break too", "a\rb\nc", S::Lf, CodeUnits::Bytes, "a\nb\nc"},
        {"a lone LF as CR", "a\nb\r\n\nc", S::Cr, CodeUnits::Bytes, "a\rb\r\rc"},
        {"empty", "", S::Lf, CodeUnits::Bytes, ""},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" "caf\xC3\xA9\r\n", S::Lf, CodeUnits::Bytes,
         "\xEF\xBB\xBF" "caf\xC3\xA9\n"},
        {"UTF-16 LE as LF", Le(u"\uFEFFa\r\n\u0D0A\r\n"), S::Lf, CodeUnits::Utf16Le, Le(u"\uFEFFa\n\u0D0A\n")},
        {"UTF-16 BE as CR", Be(u"\uFEFFa\r\n\u0A0D\r\n"), S::Cr, CodeUnits::Utf16Be, Be(u"\uFEFFa\r\u0A0D\r")},
        {"UTF-16 LE as CR keeps U+0A0D", Le(u"\u0A0D\u0D0A\r\n"), S::Cr, CodeUnits::Utf16Le,
         Le(u"\u0A0D\u0D0A\r")},
        {"UTF-16 odd byte at the end", Le(u"a\r\n") + "z", S::Lf, CodeUnits::Utf16Le, Le(u"a\n") + "z"},
        {"long lines as LF", LinesOfEveryLength("\r\n"), S::Lf, CodeUnits::Bytes, LinesOfEveryLength("\n")},
        {"long lines as CR", LinesOfEveryLength("\r\n"), S::Cr, CodeUnits::Bytes, LinesOfEveryLength("\r")},
        {"long lines of lone CRs and LFs", LinesOfEveryLength("\r") + "x" + LinesOfEveryLength("\n"), S::Lf,
         CodeUnits::Bytes, LinesOfEveryLength("\n") + "x" + LinesOfEveryLength("\n")},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t piece = 1; piece <= c.streamed.size() + 1; ++piece) {
            SCOPED_TRACE(piece);
            for (bool blocks : {true, false}) {
                LineBreaksInBlocks = blocks;
                EXPECT_EQ(Written(c.streamed, c.style, c.units, piece), c.file) << (blocks ? "in blocks" : "in words");
            }
        }
    }
    LineBreaksInBlocks = true;
}

// Unmixed CR LF gives an empty string, so a text without breaks, judged the same way, shows
// nothing either. Once kinds are mixed, even CR LF is named.
TEST(LineBreaks, StatisticsNameOnlyWhatIsNotPlainCrLf) {
    using S = LineBreakStyle;
    EXPECT_EQ(LineBreaksShown({S::CrLf, false}), "");
    EXPECT_EQ(LineBreaksShown({S::Lf, false}), "LF");
    EXPECT_EQ(LineBreaksShown({S::Cr, false}), "CR");
    EXPECT_EQ(LineBreaksShown({S::CrLf, true}), "CR LF (mixed)");
    EXPECT_EQ(LineBreaksShown({S::Lf, true}), "LF (mixed)");
    EXPECT_EQ(LineBreaksShown({S::Cr, true}), "CR (mixed)");
}

}  // namespace
