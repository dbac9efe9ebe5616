#include "document/print.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Holds one width per byte value. PageMetrics is given a pointer to the array, so a Widths object
// must outlive the metrics made from it.
struct Widths {
    int w[256];
    explicit Widths(int each) { for (int& x : w) x = each; }
};
const Widths kTen(10);

// 10 characters of 10 units per line, 3 lines per page, tab stops every 40.
PageMetrics Metrics(int height = 30) { return {100, height, 10, 40, kTen.w}; }

struct Piece { int32_t start, length; int x, line; };
bool operator==(const TextPiece& a, const Piece& b) {
    return a.start == b.start && a.length == b.length && a.x == b.x && a.line == b.line;
}

// The range to lay out runs from start up to, but not including, end. next is where the following
// page begins; it equals start when no line fits, as in the row with height 5.
struct PageCase {
    const char* name;
    std::string text;
    int32_t start, end;
    int height;
    std::vector<Piece> pieces;
    int lines;
    int32_t next;
};

// In "aaaa bbbbbbb" the second word would end at 120 of 100 units, so the line breaks after the
// blank and the first piece has 5 characters. In "a\tb\t\tc" the tabs lead to 40, 80 and 120, and
// "c" moves to the next line.
const PageCase kPages[] = {
    {"empty_text", "", 0, 0, 30, {}, 0, 0},
    {"line_breaks", "abc\rdef", 0, 7, 30, {{0, 3, 0, 0}, {4, 3, 0, 1}}, 2, 7},
    {"wraps_after_last_blank", "aaaa bbbbbbb", 0, 12, 30, {{0, 5, 0, 0}, {5, 7, 0, 1}}, 2, 12},
    {"long_word_is_cut", "abcdefghijklmnopqrstuvwxy", 0, 25, 30,
     {{0, 10, 0, 0}, {10, 10, 0, 1}, {20, 5, 0, 2}}, 3, 25},
    {"page_holds_three_lines", std::string(40, 'a'), 0, 40, 30,
     {{0, 10, 0, 0}, {10, 10, 0, 1}, {20, 10, 0, 2}}, 3, 30},
    {"next_page_starts_after_break", "1\r2\r3\r4\r", 0, 8, 30, {{0, 1, 0, 0}, {2, 1, 0, 1}, {4, 1, 0, 2}}, 3, 6},
    {"tab_goes_to_next_stop", "a\tb\tc", 0, 5, 30, {{0, 1, 0, 0}, {2, 1, 40, 0}, {4, 1, 80, 0}}, 1, 5},
    {"tab_past_the_edge_wraps_what_follows", "a\tb\t\tc", 0, 6, 30,
     {{0, 1, 0, 0}, {2, 1, 40, 0}, {5, 1, 0, 1}}, 2, 6},
    {"cr_lf_is_one_break", "x\r\ny", 0, 4, 30, {{0, 1, 0, 0}, {3, 1, 0, 1}}, 2, 4},
    {"no_room_for_a_line", "abc", 0, 3, 5, {}, 0, 0},
    {"starts_in_the_middle", "abc\rdef\rghi", 4, 11, 30, {{4, 3, 0, 0}, {8, 3, 0, 1}}, 2, 11},
    {"blanks_hang_past_the_edge", "aaaaaaaaaa   b", 0, 14, 30, {{0, 13, 0, 0}, {13, 1, 0, 1}}, 2, 14},
    {"stops_at_end_of_range", "abcdef", 0, 3, 30, {{0, 3, 0, 0}}, 1, 3},
    {"empty_lines_take_a_line", "\r\r\rX", 0, 4, 30, {}, 3, 3},
    {"end_beyond_text_is_clamped", "ab", 0, 99, 30, {{0, 2, 0, 0}}, 1, 2},
};

class TextLayoutTable : public testing::TestWithParam<PageCase> {};

TEST_P(TextLayoutTable, Page) {
    const PageCase& c = GetParam();
    LaidOutPage page = LayoutTextPage(c.text, c.start, c.end, Metrics(c.height));
    EXPECT_EQ(page.lines, c.lines);
    EXPECT_EQ(page.next, c.next);
    // The loop indexes both lists, so a difference in size has to stop the test here.
    ASSERT_EQ(page.pieces.size(), c.pieces.size());
    for (size_t i = 0; i < c.pieces.size(); ++i)
        EXPECT_TRUE(page.pieces[i] == c.pieces[i])
            << i << ": " << page.pieces[i].start << "," << page.pieces[i].length << " x" << page.pieces[i].x
            << " line" << page.pieces[i].line;
}

INSTANTIATE_TEST_SUITE_P(Print, TextLayoutTable, testing::ValuesIn(kPages),
                         [](const testing::TestParamInfo<PageCase>& i) { return std::string(i.param.name); });

// Page after page over many texts: every character that is not a line break is
// drawn exactly once, in order, inside the rectangle, and the pages end.
TEST(PrintTextLayout, EveryCharacterOnceInOrderAcrossPages) {
    Widths widths(7);
    // Two wide letters fill 80 of the 100 units and a third no longer fits, while fourteen narrow
    // ones take 98, so lines break after very different counts.
    widths.w['W'] = 40;   // a wide letter
    PageMetrics m{100, 50, 10, 35, widths.w};
    const char alphabet[] = "ab W\t\r\n  xyzWWWW";
    uint32_t seed = 12345;
    for (int round = 0; round < 300; ++round) {
        std::string text;
        // Lengths run from 0 to 96, so the empty text is tried too.
        int length = round % 97;
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            // The fixed seed makes each run use the same texts. The upper bits are taken because
            // the low bits of such a generator repeat after short periods, and the - 1 leaves out
            // the NUL.
            text += alphabet[(seed >> 16) % (sizeof alphabet - 1)];
        }
        std::string drawn, expected;
        for (char c : text) if (c != '\r' && c != '\n') expected += c;
        int32_t start = 0, end = static_cast<int32_t>(text.size());
        int pages = 0;
        for (;;) {
            LaidOutPage page = LayoutTextPage(text, start, end, m);
            for (const TextPiece& p : page.pieces) {
                ASSERT_GE(p.start, start);
                // Pieces stay between this page's start and the next one's, so no two pages can
                // draw the same character.
                ASSERT_LE(p.start + p.length, page.next);
                ASSERT_LT(p.line, m.height / m.lineHeight);
                drawn += text.substr(static_cast<size_t>(p.start), static_cast<size_t>(p.length));
            }
            // Tabs are not drawn but move the next piece; count them back in.
            ++pages;
            // MorePages goes on only if next has advanced, so at most 96 characters cannot need
            // 1000 pages; the bound stops a loop that would not end.
            ASSERT_LT(pages, 1000);
            if (!MorePages(start, page.next, end)) break;
            start = page.next;
        }
        // Blanks stay in the expected text, even those that hang past the edge, since they belong
        // to a piece.
        std::string expectedNoTabs;
        for (char c : expected) if (c != '\t') expectedNoTabs += c;
        EXPECT_EQ(drawn, expectedNoTabs) << "round " << round;
    }
}

}  // namespace

namespace {

bool SamePieces(const LaidOutPage& a, const LaidOutPage& b) {
    if (a.pieces.size() != b.pieces.size() || a.lines != b.lines || a.next != b.next) return false;
    for (size_t i = 0; i < a.pieces.size(); ++i) {
        const TextPiece &p = a.pieces[i], &q = b.pieces[i];
        if (p.start != q.start || p.length != q.length || p.x != q.x || p.line != q.line) return false;
    }
    return true;
}

// A Unicode document's UTF-16 text is laid out as bytes are, with its own widths.
TEST(PrintTextLayout, UnitsAreLaidOutAsBytesAre) {
    std::vector<int> unitWidths(65536, 10);
    PageMetrics m = Metrics(50);
    m.wideCharWidths = unitWidths.data();
    const char alphabet[] = "ab W\t\r\n  xyzWWWW";
    uint32_t seed = 777;
    for (int round = 0; round < 300; ++round) {
        std::string text;
        for (int i = 0; i < round % 80; ++i) {
            seed = seed * 1103515245u + 12345u;
            text += alphabet[(seed >> 16) % (sizeof alphabet - 1)];
        }
        const std::u16string units(text.begin(), text.end());
        const int32_t end = static_cast<int32_t>(text.size());
        for (int32_t start = 0; start < end; start += 7)
            EXPECT_TRUE(SamePieces(LayoutTextPage(units, start, end, m), LayoutTextPage(text, start, end, m)))
                << "round " << round << " from " << start;
    }
}

// A word wider than the line is cut, but never between the two units of one
// character; wide characters take their own widths.
TEST(PrintTextLayout, WideCharactersAndSurrogatePairs) {
    std::vector<int> unitWidths(65536, 10);
    unitWidths[u'日'] = unitWidths[u'本'] = 20;
    PageMetrics m = Metrics(50);
    m.wideCharWidths = unitWidths.data();
    // 10 per unit: nine letters and a pair give ten units of 100; the pair starts at 9.
    const std::u16string longWord = u"aaaaaaaaa\U0001F600bb";
    LaidOutPage page = LayoutTextPage(longWord, 0, static_cast<int32_t>(longWord.size()), m);
    ASSERT_GE(page.pieces.size(), 2u);
    EXPECT_EQ(page.pieces[0].length, 9);
    EXPECT_EQ(page.pieces[1].start, 9);
    const std::u16string cjk = u"日本日本日 x";
    page = LayoutTextPage(cjk, 0, static_cast<int32_t>(cjk.size()), m);
    ASSERT_GE(page.pieces.size(), 2u);
    EXPECT_EQ(page.pieces[0].length, 6);   // 100 units wide, and the blank hangs past the edge
    EXPECT_EQ(page.pieces[1].start, 6);
}

}  // namespace

namespace {

// A page as drawn: its pieces at their places in the whole text.
struct DrawnPage {
    std::vector<TextPiece> pieces;
    int lines = 0;
    bool operator==(const DrawnPage& o) const {
        if (lines != o.lines || pieces.size() != o.pieces.size()) return false;
        for (size_t i = 0; i < pieces.size(); ++i) {
            const TextPiece &p = pieces[i], &q = o.pieces[i];
            if (p.start != q.start || p.length != q.length || p.x != q.x || p.line != q.line) return false;
        }
        return true;
    }
};

// The pages of the whole text, as a small document prints them.
template <class Ch>
std::vector<DrawnPage> WholeTextPages(std::basic_string_view<Ch> text, const PageMetrics& m) {
    std::vector<DrawnPage> pages;
    const int32_t end = static_cast<int32_t>(text.size());
    for (int32_t start = 0;;) {
        LaidOutPage page = LayoutTextPage(text, start, end, m);
        pages.push_back({page.pieces, page.lines});
        if (!MorePages(start, page.next, end) || pages.size() > 10000) return pages;
        start = page.next;
    }
}

// The same text given to a BlockPager in blocks of `block` characters.
template <class Ch>
std::vector<DrawnPage> BlockPages(std::basic_string_view<Ch> text, size_t block, const PageMetrics& m,
                                  size_t mostHeld = 4 * 1024 * 1024) {
    std::vector<DrawnPage> pages;
    int32_t printed = 0;   // where the text of the next page starts
    BlockPager<Ch> pager(m, [&](std::basic_string_view<Ch> from, const LaidOutPage& page) {
        EXPECT_TRUE(from == text.substr(static_cast<size_t>(printed), from.size()));
        DrawnPage drawn{page.pieces, page.lines};
        for (TextPiece& p : drawn.pieces) p.start += printed;
        pages.push_back(drawn);
        printed += page.next;
        return pages.size() <= 10000;
    }, mostHeld);
    bool goOn = true;
    for (size_t at = 0; at < text.size() && goOn; at += block) goOn = pager.Add(text.substr(at, block));
    if (goOn) {
        EXPECT_TRUE(pager.Finish());
    }
    EXPECT_TRUE(pager.Done());
    return pages;
}

template <class Ch>
std::basic_string<Ch> RandomText(uint32_t& seed, const std::basic_string<Ch>& alphabet, int length) {
    std::basic_string<Ch> text;
    for (int i = 0; i < length; ++i) {
        seed = seed * 1103515245u + 12345u;
        text += alphabet[(seed >> 16) % alphabet.size()];
    }
    return text;
}

}  // namespace

// A large document's text arrives a block at a time: whatever the blocks,
// its pages are the whole text's pages (a line that a block's end would cut,
// a word that wraps across it, a CR LF pair or a surrogate pair parted by it,
// a page that ends just at it, a page without room for a line, an empty text).
TEST(PrintTextLayout, PagesFromBlocksAreThoseOfTheWholeText) {
    Widths widths(7);
    widths.w['W'] = 40;
    widths.w['z'] = 0;   // no width at all
    std::vector<int> unitWidths(65536, 7);
    unitWidths[u'W'] = 40;
    struct Shape { int height; const char* name; };
    for (Shape shape : {Shape{50, "five lines"}, Shape{10, "one line"}, Shape{5, "no room"}}) {
        PageMetrics m{100, shape.height, 10, 35, widths.w};
        m.wideCharWidths = unitWidths.data();
        uint32_t seed = 99;
        for (int round = 0; round < 80; ++round) {
            const std::string text = RandomText<char>(seed, "ab W\t\r\n  xyzWWWW\r", round * 3);
            const std::u16string units =
                RandomText<char16_t>(seed, u"ab W\t\r  xy\U0001F600WW\xD83D", round * 3);
            const auto whole = WholeTextPages<char>(text, m);
            const auto wholeUnits = WholeTextPages<char16_t>(units, m);
            for (size_t block : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{64}, size_t{100000}}) {
                EXPECT_TRUE(BlockPages<char>(text, block, m) == whole)
                    << shape.name << ", round " << round << ", blocks of " << block;
                EXPECT_TRUE(BlockPages<char16_t>(units, block, m) == wholeUnits)
                    << shape.name << ", round " << round << ", UTF-16 blocks of " << block;
            }
        }
    }
}

// Characters without width and no line break make a line without end: a page
// that holds `mostHeld` characters is taken as it is, and every character is
// printed once.
TEST(PrintTextLayout, APageOfTextWithoutWidthIsTakenAtItsBound) {
    Widths none(0);
    PageMetrics m{100, 50, 10, 35, none.w};
    const std::string text(1000, 'z');
    const auto pages = BlockPages<char>(text, 64, m, 256);
    int32_t drawn = 0;
    for (const DrawnPage& p : pages)
        for (const TextPiece& piece : p.pieces) {
            EXPECT_EQ(piece.start, drawn);
            drawn += piece.length;
        }
    EXPECT_EQ(drawn, 1000);
    EXPECT_GE(pages.size(), 3u);   // 256 at least on a page, of 1000
    EXPECT_LE(pages.size(), 4u);
}
