#include "control/stretch.h"
#include <gtest/gtest.h>

namespace {

// The commands' form of store bytes: each break one CR.
std::string Form(const std::string& bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        out += bytes[i] == '\n' ? '\r' : bytes[i];
    }
    return out;
}

}  // namespace

// Blocks of every size over mixed breaks and UTF-8: together the stretch's
// form, each cut after a break when the block holds one, never inside a pair
// or a character.
TEST(Stretch, ReadsInBlocksCutAtLineEnds) {
    const std::string text = "ab\r\ncd\ne\u00e9\u00e9\rf\r\n\r\n\u65e5\u672c\u8a9e long line without a break\r\nend";
    StringSource source(text, 5);
    PieceTable table(source, Units::Utf8);
    ASSERT_TRUE(table.Insert(3, "X"));   // an edit between the CR and the LF splits no pair in the form
    std::string bytes;
    ASSERT_TRUE(table.Read(0, table.Size(), bytes));
    for (uint64_t lo : {0, 2, 6}) {
        for (uint64_t block = 4; block <= bytes.size() + 1; ++block) {
            StretchReader in(table, Units::Utf8, 0, lo, bytes.size(), block);
            std::string all, got;
            while (in.Next(got)) {
                ASSERT_FALSE(got.empty());
                const bool holdsBreak = got.find('\r') != std::string::npos;
                const bool last = all.size() + got.size() == Form(bytes.substr(lo)).size();
                if (holdsBreak && !last) {
                    EXPECT_EQ(got.back(), '\r') << block;
                }
                EXPECT_NE(static_cast<unsigned char>(got.back()) & 0xC0, 0xC0) << "a character cut, block " << block;
                all += got;
            }
            EXPECT_FALSE(in.Failed());
            EXPECT_EQ(all, Form(bytes.substr(lo))) << block;
            in.Rewind();
            ASSERT_TRUE(in.Next(got));
            EXPECT_EQ(got, Form(bytes.substr(lo)).substr(0, got.size()));
        }
    }
}

TEST(Stretch, CharacterBeforeTheStretch) {
    StringSource source(std::string("\xEF\xBB\xBF" "a\r\nb\u00e9c"), 3);
    PieceTable table(source, Units::Utf8);
    const struct { uint64_t lo; std::string before; } cases[] = {
        {3, ""},            // at the floor, after the mark
        {4, "a"},
        {6, "\r"},          // after a CR LF
        {5, "\r"},          // between its CR and LF
        {9, "\u00e9"},      // a whole sequence
    };
    for (const auto& c : cases) {
        StretchReader in(table, Units::Utf8, 3, c.lo, table.Size());
        std::string before;
        ASSERT_TRUE(in.CharacterBefore(before));
        EXPECT_EQ(before, c.before) << c.lo;
    }
}

TEST(Stretch, WritesEachBreakInTheDocumentsStyle) {
    const struct { LineBreakStyle style; std::string bytes; } cases[] = {
        {LineBreakStyle::CrLf, "a\r\n\r\nb\r\n"},
        {LineBreakStyle::Lf, "a\n\nb\n"},
        {LineBreakStyle::Cr, "a\r\rb\r"},
    };
    for (const auto& c : cases) {
        std::string sunk;
        StretchWriter out(c.style, [&sunk](std::string_view bytes) {
            sunk += bytes;
            return true;
        });
        ASSERT_TRUE(out.Write("a\r"));
        ASSERT_TRUE(out.Write("\rb\r"));
        EXPECT_EQ(out.Written(), c.bytes.size());
        ASSERT_TRUE(out.Flush());
        EXPECT_EQ(sunk, c.bytes);
    }
    StretchWriter full(LineBreakStyle::Lf, [](std::string_view) { return false; });
    full.Write("x");
    EXPECT_FALSE(full.Flush());
    EXPECT_TRUE(full.Failed());
}

TEST(Stretch, AStoreThatCannotBeReadFailsTheRead) {
    StringSource source(std::string("abc\r\ndef"));
    PieceTable table(source, Units::Bytes);
    StretchReader in(table, Units::Bytes, 0, 0, table.Size(), 4);
    in.onBlock = [](uint64_t) { return true; };   // cancelled at the first block
    std::string got;
    EXPECT_FALSE(in.Next(got));
    EXPECT_TRUE(in.Failed());
}
