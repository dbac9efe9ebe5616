#include "control/textcodec.h"
#include "utf16_bytes.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct FileCase {
    const char* name;
    std::string bytes;
    TextEncoding expected;
    std::string text;   // the UTF-8 text a Unicode file holds
};

const std::string Cafe = "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";   // café 日本語
const std::string Emoji = "\xF0\x9F\x98\x80";                                  // U+1F600

TEST(TextCodec, DetectsAndDecodesEveryKindOfFile) {
    const std::vector<FileCase> cases = {
        {"plain ASCII stays ANSI", "abc\r\ndef", TextEncoding::Ansi, ""},
        {"empty file", "", TextEncoding::Ansi, ""},
        {"UTF-8 without a mark", Cafe + "\r\n", TextEncoding::Utf8, Cafe + "\r\n"},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + Cafe, TextEncoding::Utf8Bom, Cafe},
        {"the mark alone", "\xEF\xBB\xBF", TextEncoding::Utf8Bom, ""},
        {"mark on plain ASCII", "\xEF\xBB\xBF" "abc", TextEncoding::Utf8Bom, "abc"},
        {"Windows-1252 text", "caf\xE9 na\xEFve", TextEncoding::Ansi, ""},
        {"truncated sequence at the end", "caf\xC3", TextEncoding::Ansi, ""},
        {"lone continuation byte", "a\x80z", TextEncoding::Ansi, ""},
        {"overlong form", "\xC0\xAF", TextEncoding::Ansi, ""},
        {"encoded surrogate", "\xED\xA0\x80", TextEncoding::Ansi, ""},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", TextEncoding::Ansi, ""},
        {"mark, then invalid bytes", "\xEF\xBB\xBF" "caf\xE9", TextEncoding::Ansi, ""},
        {"emoji", "x" + Emoji, TextEncoding::Utf8, "x" + Emoji},
        {"UTF-16 LE", "\xFF\xFE" + Le(u"caf\u00E9\r\n\u65E5"), TextEncoding::Utf16Le, "caf\xC3\xA9\r\n\xE6\x97\xA5"},
        {"UTF-16 BE", "\xFE\xFF" + Be(u"\u041F\u0440"), TextEncoding::Utf16Be, "\xD0\x9F\xD1\x80"},
        {"UTF-16 LE surrogate pair", "\xFF\xFE" + Le(u"\U0001F600"), TextEncoding::Utf16Le, Emoji},
        {"UTF-16 LE odd byte count", "\xFF\xFE" + Le(u"a") + "b", TextEncoding::Ansi, ""},
        {"UTF-16 LE lone high surrogate", "\xFF\xFE" + Le(u"a") + "\x3D\xD8", TextEncoding::Ansi, ""},
        {"UTF-16 LE lone low surrogate", "\xFF\xFE" + Le(u"\xDE00" "a"), TextEncoding::Ansi, ""},
        {"UTF-16 BE reversed pair", "\xFE\xFF" "\xDE\x00\xD8\x3D", TextEncoding::Ansi, ""},
        {"UTF-16 LE mark alone", "\xFF\xFE", TextEncoding::Utf16Le, ""},
        {"NUL inside UTF-8", std::string("a\0\xC3\xA9", 4), TextEncoding::Utf8, std::string("a\0\xC3\xA9", 4)},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextEncoding got = DetectEncoding(c.bytes);
        EXPECT_EQ(static_cast<int>(got), static_cast<int>(c.expected));
        if (got == TextEncoding::Ansi) continue;
        std::string text;
        ASSERT_TRUE(DecodeText(c.bytes, got, text));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(EncodeText(text, got), c.bytes);   // untouched, it saves byte for byte
    }
}

TEST(TextCodec, CountsControlPositionsAndFindsTheirBytes) {
    const std::string text = "a\xC3\xA9" + Emoji + "\xE6\x97\xA5";   // a é 😀 日: 1+1+2+1 units
    EXPECT_EQ(Utf16Length(text), 5u);
    EXPECT_EQ(Utf8OffsetAt(text, 0), 0u);
    EXPECT_EQ(Utf8OffsetAt(text, 1), 1u);
    EXPECT_EQ(Utf8OffsetAt(text, 2), 3u);
    EXPECT_EQ(Utf8OffsetAt(text, 3), 7u);   // inside the pair: after it
    EXPECT_EQ(Utf8OffsetAt(text, 4), 7u);
    EXPECT_EQ(Utf8OffsetAt(text, 5), 10u);
    EXPECT_EQ(Utf8OffsetAt(text, 99), 10u);
}

// The control asks for pieces of its own size: a sequence, a surrogate pair or
// a CR LF pair may be cut anywhere, and the text comes through whole.
TEST(TextCodec, StreamsInAndOutAcrossEveryPieceEdge) {
    const std::string text = Cafe + "\r\n" + Emoji + Emoji + "\r\n\xCE\x91\xCE\x92" + Emoji;
    const std::u16string wide = Utf8ToUtf16(text);
    for (size_t piece = 1; piece <= 9; ++piece) {
        SCOPED_TRACE(piece);
        Utf8Stream in;
        std::u16string got;
        for (size_t at = 0; at < text.size(); at += piece) {
            std::string_view part = std::string_view(text).substr(at, piece);
            std::vector<char16_t> out(part.size() + 4);
            got.append(out.data(), Utf8PieceToUtf16(in, part, out.data()));
        }
        char16_t end[1];
        EXPECT_EQ(Utf8StreamEnd(in, end), 0u);
        EXPECT_EQ(got, wide);
        for (TextEncoding e : {TextEncoding::Utf8, TextEncoding::Utf8Bom, TextEncoding::Utf16Le, TextEncoding::Utf16Be}) {
            Utf16Encoder encoder;
            encoder.encoding = e;
            std::string file, le = Le(wide);
            for (size_t at = 0; at < le.size(); at += piece)
                EncodeUtf16Piece(encoder, std::string_view(le).substr(at, piece), file);
            EncodeUtf16End(encoder, file);
            EXPECT_EQ(file, EncodeText(text, e));
        }
    }
}

TEST(TextCodec, BrokenInputBecomesReplacementCharactersAndHalfPairsSurvive) {
    Utf8Stream in;
    char16_t out[16];
    EXPECT_EQ(Utf8PieceToUtf16(in, "a\xE6\x97", out), 1u);   // 日 cut: waits
    EXPECT_EQ(Utf8StreamEnd(in, out), 1u);
    EXPECT_EQ(out[0], u'\uFFFD');
    Utf8Stream stray;
    ASSERT_EQ(Utf8PieceToUtf16(stray, "\x80z", out), 2u);
    EXPECT_EQ(out[0], u'\uFFFD');
    EXPECT_EQ(out[1], u'z');
    // Half a surrogate pair in the control comes back exactly, and counts as one position.
    const std::u16string halves[] = {u"\xD83D" "a", u"a\xDE00", std::u16string(u"\xDE00\xD83D")};
    for (const std::u16string& half : halves) {
        EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(half)), half);
        EXPECT_EQ(Utf16Length(Utf16ToUtf8(half)), half.size());
    }
    EXPECT_EQ(Utf16ToUtf8(u"\xD83D" "a"), "\xED\xA0\xBD" "a");
    EXPECT_FALSE(IsValidUtf8(Utf16ToUtf8(u"\xD83D")));   // never taken for a file's text
    EXPECT_STREQ(EncodingName(TextEncoding::Utf8Bom), "UTF-8 with BOM");
    EXPECT_STREQ(EncodingName(TextEncoding::Utf16Be), "UTF-16 BE");
}

// A UTF-16 file too large for the control goes through the store as UTF-8,
// read in pieces at open and written in pieces at a save: cut anywhere (inside
// a unit, between the halves of a pair, between CR and LF), it comes through
// as it does whole, and back to the very same bytes. Half a pair keeps its
// unit; an odd last byte is told, not taken.
TEST(TextCodec, Utf16FileBytesGoToUtf8AndBackAcrossEveryCut) {
    const std::u16string units =
        u"\u65E5\u672C\r\n\U0001F600x\r\n\xD83D" "a\xDE00\u00E9\r\n\U0001F600\xDBFF\xDBFF\U0001F600\xD83D";
    const std::string utf8 = Utf16ToUtf8(units);   // half pairs in their three-byte form
    ASSERT_EQ(Utf8ToUtf16(utf8), units);
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "BE" : "LE");
        const std::string bytes = big ? Be(units) : Le(units);
        for (size_t i = 0; i <= bytes.size(); ++i) {
            for (size_t j = i; j <= bytes.size(); ++j) {
                Utf16Decoder decoder;
                decoder.big = big;
                std::string got;
                DecodeUtf16Piece(decoder, std::string_view(bytes).substr(0, i), got);
                DecodeUtf16Piece(decoder, std::string_view(bytes).substr(i, j - i), got);
                DecodeUtf16Piece(decoder, std::string_view(bytes).substr(j), got);
                ASSERT_TRUE(DecodeUtf16End(decoder, got)) << i << " " << j;
                ASSERT_EQ(got, utf8) << i << " " << j;
                EXPECT_EQ(decoder.unpaired, 5u);
            }
        }
        for (size_t i = 0; i <= utf8.size(); ++i) {
            for (size_t j = i; j <= utf8.size(); ++j) {
                Utf8Stream stream;
                std::string back;
                Utf8PieceToUtf16Bytes(stream, std::string_view(utf8).substr(0, i), big, back);
                Utf8PieceToUtf16Bytes(stream, std::string_view(utf8).substr(i, j - i), big, back);
                Utf8PieceToUtf16Bytes(stream, std::string_view(utf8).substr(j), big, back);
                char16_t end[1];
                EXPECT_EQ(Utf8StreamEnd(stream, end), 0u);
                ASSERT_EQ(back, bytes) << i << " " << j;
            }
        }
        // An odd length: the whole units come through, the last byte is told.
        const std::string odd = bytes + "A";
        for (size_t i = 0; i <= odd.size(); ++i) {
            Utf16Decoder decoder;
            decoder.big = big;
            std::string got;
            DecodeUtf16Piece(decoder, std::string_view(odd).substr(0, i), got);
            DecodeUtf16Piece(decoder, std::string_view(odd).substr(i), got);
            EXPECT_FALSE(DecodeUtf16End(decoder, got)) << i;
            EXPECT_EQ(got, utf8) << i;
        }
        // Into a UTF-8 file's text half a pair is U+FFFD; a whole file's text has none.
        Utf16Decoder replacing;
        replacing.big = big;
        replacing.replaceUnpaired = true;
        std::string replaced;
        DecodeUtf16Piece(replacing, bytes, replaced);
        EXPECT_TRUE(DecodeUtf16End(replacing, replaced));
        EXPECT_EQ(replaced, Utf16ToUtf8(u"\u65E5\u672C\r\n\U0001F600x\r\n\uFFFD" "a\uFFFD\u00E9\r\n\U0001F600\uFFFD\uFFFD\U0001F600\uFFFD"));
        std::string text;
        EXPECT_FALSE(DecodeText((big ? "\xFE\xFF" : "\xFF\xFE") + bytes, big ? TextEncoding::Utf16Be : TextEncoding::Utf16Le, text));
        EXPECT_FALSE(DecodeText((big ? "\xFE\xFF" : "\xFF\xFE") + odd.substr(0, 5), big ? TextEncoding::Utf16Be : TextEncoding::Utf16Le, text));
    }
}

}  // namespace
