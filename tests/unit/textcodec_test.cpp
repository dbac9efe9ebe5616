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

}  // namespace
