#include "store/byte_source.h"
#include "store/line_index.h"
#include "store/piece_table.h"
#include "store/piece_list.h"
#include "store_reference.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace ref = store_reference;

namespace {

// Every count the store answers, at every position and line, against the plain reference.
void ExpectCountsMatch(PieceTable& table, const std::string& text, Units kind) {
    ASSERT_EQ(table.Size(), text.size());
    std::string all;
    ASSERT_TRUE(table.Read(0, text.size() + 5, all));
    ASSERT_EQ(all, text);
    for (size_t pos = 0; pos <= text.size(); ++pos) {
        Counts got;
        ASSERT_TRUE(table.CountsAt(pos, got));
        const Counts want = ref::CountsOf(text, pos, kind);
        ASSERT_EQ(got.breaks, want.breaks) << "at " << pos;
        ASSERT_EQ(got.units, want.units) << "at " << pos;
    }
    const uint64_t lines = ref::CountsOf(text, text.size(), kind).breaks + 1;
    Counts end;
    ASSERT_TRUE(table.CountsAt(table.Size(), end));
    EXPECT_EQ(end.breaks + 1, lines);
    for (uint64_t line = 0; line <= lines; ++line) {
        uint64_t at = 99;
        ASSERT_TRUE(table.LineStart(line, at));
        ASSERT_EQ(at, ref::LineStartOf(text, line)) << "line " << line;
    }
    const uint64_t units = ref::CountsOf(text, text.size(), kind).units;
    for (uint64_t u = 0; u <= units + 1; ++u) {
        uint64_t at = 99;
        ASSERT_TRUE(table.OffsetOfUnits(u, at));
        ASSERT_EQ(at, ref::OffsetOfUnitsOf(text, u, kind)) << "units " << u;
    }
}

TEST(StringSource, ViewsEndAtTheirEdges) {
    StringSource source("abcdefghij", 4);
    EXPECT_EQ(source.Bytes(0, 100), "abcd");
    EXPECT_EQ(source.Bytes(3, 100), "d");
    EXPECT_EQ(source.Bytes(4, 2), "ef");
    EXPECT_EQ(source.Bytes(8, 100), "ij");
    EXPECT_TRUE(source.Bytes(10, 100).empty());
    std::string out = "x";
    EXPECT_TRUE(ReadBytes(source, 2, 7, out));
    EXPECT_EQ(out, "xcdefghi");
    EXPECT_FALSE(ReadBytes(source, 8, 3, out));   // one byte past the end
    EXPECT_EQ(out, "xcdefghi");
}

// Reads of every range, across piece edges (after edits) and view edges (views of 1 to 7 bytes).
TEST(PieceTable, ReadsEveryRangeAcrossPieceAndViewEdges) {
    const std::string original = "line one\r\nline two\nthree\rfour";
    for (size_t view : {1, 2, 3, 7, 1000}) {
        StringSource source(original, view);
        PieceTable table(source, Units::Bytes);
        std::string model = original;
        table.Insert(4, "XY");
        model.insert(4, "XY");
        table.Erase(12, 3);
        model.erase(12, 3);
        table.Insert(model.size(), "end");
        model += "end";
        ASSERT_GT(table.PieceCount(), 3u);
        for (size_t pos = 0; pos <= model.size(); ++pos) {
            for (size_t n = 0; pos + n <= model.size() + 2; ++n) {
                std::string got;
                ASSERT_TRUE(table.Read(pos, n, got));
                ASSERT_EQ(got, model.substr(pos, n)) << "view " << view << " at " << pos << " count " << n;
            }
        }
    }
}

struct EditCase {
    const char* name;
    std::string original;
    // Each edit: erase `erase` bytes at `pos`, then insert `text` there.
    struct Edit {
        uint64_t pos;
        uint64_t erase;
        std::string text;
    };
    std::vector<Edit> edits;
};

// Edits at the ends, on an empty store, and ones that make, split and join CR LF pairs.
const std::vector<EditCase>& EditCases() {
    static const std::vector<EditCase> cases = {
        {"empty store", "", {}},
        {"into an empty store", "", {{0, 0, "a\r\nb"}}},
        {"all erased", "abc\r\n", {{0, 5, ""}}},
        {"at the start", "abc", {{0, 0, "\n"}, {0, 0, "x"}}},
        {"at the end", "abc\r", {{4, 0, "\n"}, {5, 0, "tail"}}},
        {"past the end", "ab", {{10, 0, "c"}, {2, 10, ""}}},
        {"typed on", "", {{0, 0, "a"}, {1, 0, "\r"}, {2, 0, "\n"}, {3, 0, "b"}}},
        {"CR LF split by an insert", "a\r\nb", {{2, 0, "x"}}},
        {"CR LF made by an erase", "a\rx\nb", {{2, 1, ""}}},
        {"CR LF made by an insert", "a\rb", {{2, 0, "\n"}}},
        {"CR from the buffer, LF from the file", "a\nb", {{1, 0, "\r"}}},
        {"LF erased from a pair", "a\r\n\r\nb", {{2, 1, ""}, {3, 1, ""}}},
        {"lone breaks of each kind", "a\rb\nc\r\nd\n\r", {{3, 0, "\r\r"}, {0, 1, "\n"}}},
        {"CR of a pair erased", "ab\r\ncd\r\nef\r\n", {{2, 1, ""}, {6, 1, "x"}}},
        {"CR put before a pair's LF", "ab\ncd\r\nef\ngh", {{2, 0, "\r"}, {7, 1, "\r"}}},
    };
    return cases;
}

TEST(PieceTable, EditsGiveTheTextAndCountsOfAPlainString) {
    for (const EditCase& c : EditCases()) {
        for (size_t view : {1, 2, 5, 1000}) {
            // Unindexed, and indexed in blocks of a few bytes (so that counts jump by
            // the index inside a piece) and of the real size.
            for (uint64_t block : {uint64_t{0}, uint64_t{1}, uint64_t{2}, uint64_t{3}, kIndexBlock}) {
                SCOPED_TRACE(std::string(c.name) + " view " + std::to_string(view) + " block " + std::to_string(block));
                StringSource source(c.original, view);
                PieceTable table(source, Units::Bytes, block ? block : kIndexBlock);
                if (block) {
                    while (!table.Indexed()) ASSERT_TRUE(table.IndexStep(3));
                }
                std::string model = c.original;
                for (const auto& e : c.edits) {
                    ASSERT_TRUE(table.Erase(e.pos, e.erase));
                    const size_t at = std::min<size_t>(e.pos, model.size());
                    model.erase(at, e.erase);
                    ASSERT_TRUE(table.Insert(e.pos, e.text));
                    model.insert(std::min<size_t>(e.pos, model.size()), e.text);
                }
                ExpectCountsMatch(table, model, Units::Bytes);
            }
        }
    }
}

// UTF-8: a continuation byte adds no unit, a four-byte character two (a surrogate
// pair); a position inside a character or pair is its end.
TEST(PieceTable, DecodedPositionsOfUtf8) {
    const std::string text = "a\xC3\xA9\r\n\xE6\x97\xA5\xF0\x9F\x98\x80z\n";
    for (size_t view : {1, 3, 1000}) {
        SCOPED_TRACE(view);
        StringSource source(text, view);
        PieceTable table(source, Units::Utf8);
        while (!table.Indexed()) ASSERT_TRUE(table.IndexStep(2));
        ExpectCountsMatch(table, text, Units::Utf8);
        Counts c;
        ASSERT_TRUE(table.CountsAt(text.size(), c));
        EXPECT_EQ(c.units, 8u);   // a é CR 日 (pair) z LF
        EXPECT_EQ(c.breaks, 2u);
        uint64_t at = 0;
        ASSERT_TRUE(table.OffsetOfUnits(5, at));   // inside the pair: its end
        EXPECT_EQ(at, 12u);
    }
}

// A text of many index blocks, with CR LF pairs astride the blocks' edges, counted
// through the index (after edits that cut pieces anywhere) as the plain way does.
TEST(LineIndex, CountsAcrossBlockEdgesMatchAPlainScan) {
    std::string text;
    for (int line = 0; text.size() < 3 * kIndexBlock + 100; ++line) {
        text.append(static_cast<size_t>(17 + line % 40), static_cast<char>('a' + line % 26));
        text += line % 3 == 0 ? "\r" : line % 3 == 1 ? "\n" : "\r\n";
    }
    // A pair split by each block edge, and one wholly before it.
    for (uint64_t edge = kIndexBlock; edge < text.size(); edge += kIndexBlock) {
        text[edge - 1] = '\r';
        text[edge] = '\n';
        text[edge - 3] = '\r';
        text[edge - 2] = '\n';
    }
    StringSource source(text, 4096);
    PieceTable table(source, Units::Bytes);
    int steps = 0;
    while (!table.Indexed()) {
        ASSERT_TRUE(table.IndexStep(10000));
        ++steps;
    }
    EXPECT_GT(steps, 3);
    std::string model = text;
    // Cuts inside a pair at a block edge, and a piece from a block's middle to the next's.
    table.Erase(kIndexBlock, 0);
    table.Insert(2 * kIndexBlock, "Q");
    model.insert(2 * kIndexBlock, "Q");
    table.Erase(kIndexBlock / 2, 10);
    model.erase(kIndexBlock / 2, 10);
    std::vector<uint64_t> probes;
    for (uint64_t edge = 0; edge <= model.size(); edge += kIndexBlock / 2)
        for (uint64_t d = 0; d < 4; ++d) probes.push_back(std::min<uint64_t>(model.size(), edge + d));
    probes.push_back(model.size());
    for (uint64_t pos : probes) {
        Counts got;
        ASSERT_TRUE(table.CountsAt(pos, got));
        const Counts want = ref::CountsOf(model, pos, Units::Bytes);
        ASSERT_EQ(got.breaks, want.breaks) << pos;
        ASSERT_EQ(got.units, want.units) << pos;
    }
    Counts end;
    ASSERT_TRUE(table.CountsAt(table.Size(), end));
    const uint64_t lines = end.breaks + 1;
    ASSERT_EQ(lines, ref::CountsOf(model, model.size(), Units::Bytes).breaks + 1);
    for (uint64_t line = 0; line <= lines; line += 97) {
        uint64_t at = 0;
        ASSERT_TRUE(table.LineStart(line, at));
        ASSERT_EQ(at, ref::LineStartOf(model, line)) << line;
    }
    for (uint64_t u = 0; u <= model.size(); u += kIndexBlock / 3 + 1) {
        uint64_t at = 0;
        ASSERT_TRUE(table.OffsetOfUnits(u, at));
        ASSERT_EQ(at, ref::OffsetOfUnitsOf(model, u, Units::Bytes)) << u;
    }
}

// A source that fails past a point: reads say so and change nothing.
class FailingSource : public ByteSource {
public:
    FailingSource(std::string text, uint64_t failFrom) : text_(std::move(text)), failFrom_(failFrom) {}
    uint64_t Size() const override { return text_.size(); }
    std::string_view Bytes(uint64_t offset, size_t most) override {
        if (offset >= failFrom_ || offset >= text_.size()) return {};
        return std::string_view(text_).substr(static_cast<size_t>(offset),
                                              std::min<size_t>(most, static_cast<size_t>(failFrom_ - offset)));
    }

private:
    std::string text_;
    uint64_t failFrom_;
};

TEST(PieceTable, AnUnreadableOriginalIsReportedAndChangesNothing) {
    FailingSource source("good\nbytes\nthen bad", 8);
    PieceTable table(source, Units::Bytes);
    std::string out = "kept";
    EXPECT_FALSE(table.Read(2, 10, out));
    EXPECT_EQ(out, "kept");
    EXPECT_TRUE(table.Read(0, 8, out));
    EXPECT_EQ(out, "keptgood\nbyt");
    Counts c;
    EXPECT_FALSE(table.CountsAt(15, c));
    EXPECT_FALSE(table.IndexStep(100));
    EXPECT_FALSE(table.Indexed());
}

}  // namespace

// A command's text takes the place of a stretch as an original of its own,
// indexed as the file is; a kept table is an undo step back to it. The cuts
// fall beside CR LF pairs so that breaks join and split at the new edges.
TEST(PieceTable, ACommandsTextInPlaceOfAStretchAndBackAgain) {
    const std::string file = "one\r\ntwo\rthree\nfour\r\nfive";
    const struct {
        uint64_t pos, count;
        std::string text;
    } cases[] = {
        {0, file.size(), "ONE\r\nTWO\rTHREE\nFOUR\r\nFIVE"},   // the whole text
        {4, 5, "\nXX\r"},      // starts on the LF of a pair, ends before "three"'s break
        {3, 0, "\r"},          // a lone CR in front of a pair's CR
        {14, 1, "\r\n\r"},     // a lone LF becomes a pair and a CR
        {20, 0, ""},           // nothing in place of nothing
        {0, 0, "\n"},          // before everything
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        for (const bool indexedFirst : {false, true}) {
            StringSource source(file, 3);
            PieceTable table(source, Units::Utf8, 4);
            ASSERT_TRUE(table.Insert(9, "é"));
            ASSERT_TRUE(table.Erase(1, 1));
            std::string model = file;
            model.insert(9, "é");
            model.erase(1, 1);
            const PieceTable::Kept before = table.Keep();
            while (indexedFirst && !table.Indexed()) ASSERT_TRUE(table.IndexStep(2));
            table.ReplaceWith(c.pos, c.count, std::make_unique<StringSource>(c.text, 2));
            std::string changed = model;
            changed.replace(c.pos, c.count, c.text);
            EXPECT_EQ(table.OriginalCount(), 2u);
            ExpectCountsMatch(table, changed, Units::Utf8);
            while (!table.Indexed()) ASSERT_TRUE(table.IndexStep(5));
            ExpectCountsMatch(table, changed, Units::Utf8);
            table.Restore(before);
            ExpectCountsMatch(table, model, Units::Utf8);
        }
    }
}

namespace {

struct SpanSeen {
    PieceTable::From from;
    uint64_t start, length;
    std::string bytes;
    bool operator==(const SpanSeen&) const = default;
};

std::vector<SpanSeen> Spans(PieceTable& table) {
    std::vector<SpanSeen> seen;
    table.ForEachPiece([&](const PieceTable::PieceSpan& span) {
        std::string bytes;
        EXPECT_TRUE(ReadBytes(span.bytes, span.start, span.length, bytes));
        seen.push_back({span.from, span.start, span.length, bytes});
        return true;
    });
    return seen;
}

// A file of lines with every kind of break, edited the ways the editor edits
// a document read in place: typed and pasted text, deletions, a command's
// text in place of a stretch, an undo back to a kept table.
struct EditedFile {
    std::string file = "one\r\ntwo\rthree\nfour\r\nfive \xC3\xA9t\xC3\xA9\r\nsix\r";
    StringSource source{file, 4};
    PieceTable table{source, Units::Utf8, 8};
    std::string model = file;
    void Insert(uint64_t pos, const std::string& text) {
        ASSERT_TRUE(table.Insert(pos, text));
        model.insert(pos, text);
    }
    void Erase(uint64_t pos, uint64_t n) {
        ASSERT_TRUE(table.Erase(pos, n));
        model.erase(pos, n);
    }
    void Command(uint64_t pos, uint64_t n, const std::string& text) {
        table.ReplaceWith(pos, n, std::make_unique<StringSource>(text, 3));
        model.replace(pos, n, text);
    }
};

}  // namespace

// The walk gives each piece in the text's order, with where its bytes are;
// a visitor that says stop ends it.
TEST(PieceTable, ForEachPieceTellsWhereEachPiecesBytesAre) {
    StringSource source("0123456789", 3);
    PieceTable table(source, Units::Bytes);
    ASSERT_TRUE(table.Insert(3, "ab"));   // 012ab3456789
    ASSERT_TRUE(table.Erase(7, 2));       // 012ab34789
    table.ReplaceWith(0, 1, std::make_unique<StringSource>("X"));   // X12ab34789
    using F = PieceTable::From;
    const std::vector<SpanSeen> want = {
        {F::Command, 0, 1, "X"}, {F::File, 1, 2, "12"}, {F::Added, 0, 2, "ab"}, {F::File, 3, 2, "34"}, {F::File, 7, 3, "789"},
    };
    EXPECT_EQ(Spans(table), want);
    int visited = 0;
    EXPECT_FALSE(table.ForEachPiece([&](const PieceTable::PieceSpan&) { return ++visited < 2; }));
    EXPECT_EQ(visited, 2);
    PieceTable empty(source, Units::Bytes);
    ASSERT_TRUE(empty.Erase(0, 10));
    EXPECT_TRUE(Spans(empty).empty());
}

// A run of the file goes anywhere, in any order, also where it makes or
// splits a CR LF pair with its neighbours; one that is not all in the file
// changes nothing.
TEST(PieceTable, InsertRunPutsAStretchOfTheFileAnywhere) {
    const std::string file = "ab\r\ncd\ref\ngh";
    const struct { uint64_t pos, start, length; bool fits; } cases[] = {
        {0, 0, 3, true},                  // "ab\r" before "ab\r\n": the CR meets the file's "a"
        {3, 3, 4, true},                  // "\ncd\r" between a pair's halves: two pairs of its own
        {file.size(), 7, 5, true},        // at the end, the file's last stretch again
        {6, 2, 1, true},                  // a lone CR before the file's CR
        {4, 0, 0, true},                  // nothing
        {0, 10, 3, false},                // past the end
        {0, file.size() + 1, 0, false},   // starts past the end
        {0, 1, UINT64_MAX, false},        // a length that wraps
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pos) + " " + std::to_string(c.start));
        StringSource source(file, 2);
        PieceTable table(source, Units::Bytes, 4);
        std::string model = file;
        EXPECT_EQ(table.InsertRun(c.pos, c.start, c.length), c.fits);
        if (c.fits) model.insert(c.pos, file.substr(c.start, c.length));
        ExpectCountsMatch(table, model, Units::Bytes);
    }
}

// A table listed and laid out again over the same file is the same text with
// the same counts: runs of the file stay runs, every other byte (typed, and a
// command's text that dies with the program) is written out, neighbours of
// the same kind as one piece.
TEST(PieceList, ListedAndLaidAgainIsTheSameText) {
    EditedFile e;
    e.Insert(4, "\n");              // the LF that makes "one\r\n" of "one\r" after it
    e.Erase(0, 1);
    e.Insert(e.model.size(), "typed at the end\n");
    e.Insert(e.model.size(), " and on");
    e.Command(10, 6, "THREE\n");
    const PieceTable::Kept kept = e.table.Keep();
    const std::string keptModel = e.model;
    e.Erase(2, 9);
    e.table.Restore(kept);
    e.model = keptModel;
    e.Erase(20, 3);
    StoredPieces list;
    bool tooLarge = true;
    ASSERT_TRUE(ListPieces(e.table, UINT64_MAX, list, tooLarge));
    EXPECT_FALSE(tooLarge);
    uint64_t literal = 0, size = 0;
    for (size_t i = 0; i < list.pieces.size(); ++i) {
        const StoredPiece& p = list.pieces[i];
        if (p.literal) literal += p.length;
        if (i > 0) {
            EXPECT_FALSE(p.literal && list.pieces[i - 1].literal) << "two literal pieces side by side";
        }
    }
    EXPECT_EQ(literal, list.literals.size());
    EXPECT_NE(list.literals.find("THREE\n"), std::string::npos) << list.literals;
    EXPECT_NE(list.literals.find("typed at the end\n and on"), std::string::npos);
    EXPECT_LT(list.literals.size(), 40u);
    ASSERT_TRUE(ListedSize(list, e.file.size(), size));
    EXPECT_EQ(size, e.model.size());
    for (const bool indexedFirst : {false, true}) {
        StringSource again(e.file, 5);
        PieceTable fresh(again, Units::Utf8, 8);
        while (indexedFirst && !fresh.Indexed()) ASSERT_TRUE(fresh.IndexStep(3));
        ASSERT_TRUE(LayPieces(fresh, e.file.size(), list));
        ExpectCountsMatch(fresh, e.model, Units::Utf8);
        // Laid again, a table lists as it did.
        StoredPieces relisted;
        ASSERT_TRUE(ListPieces(fresh, UINT64_MAX, relisted, tooLarge));
        EXPECT_EQ(relisted.pieces, list.pieces);
        EXPECT_EQ(relisted.literals, list.literals);
    }
}

// Beyond the bound on the literal bytes nothing is copied; an unreadable
// command's text is told; a list that does not fit its file or its bytes is
// refused, the table as it was.
TEST(PieceList, TooManyBytesAnUnreadableTextAndAListThatDoesNotFit) {
    EditedFile e;
    e.Insert(3, "12345");
    e.Command(0, 2, "abc");
    StoredPieces list;
    list.literals = "left";
    bool tooLarge = false;
    EXPECT_FALSE(ListPieces(e.table, 7, list, tooLarge));
    EXPECT_TRUE(tooLarge);
    EXPECT_EQ(list.literals, "left");
    EXPECT_TRUE(ListPieces(e.table, 8, list, tooLarge));
    EXPECT_EQ(list.literals, "abc12345");

    auto unreadable = std::make_unique<FailingSource>("command text", 4);
    e.table.ReplaceWith(1, 1, std::move(unreadable));
    EXPECT_FALSE(ListPieces(e.table, UINT64_MAX, list, tooLarge));
    EXPECT_FALSE(tooLarge);

    const uint64_t fileSize = e.file.size();
    const std::vector<StoredPieces> wrong = {
        {{{false, 0, fileSize + 1}}, ""},
        {{{false, fileSize, 1}}, ""},
        {{{false, 2, UINT64_MAX - 1}}, ""},
        {{{true, 0, 5}}, "four"},
        {{{true, 3, 2}}, "four"},
        {{{false, 0, 2}, {true, 1, UINT64_MAX}}, "four"},
    };
    for (const StoredPieces& w : wrong) {
        StringSource again(e.file, 5);
        PieceTable fresh(again, Units::Utf8);
        ASSERT_TRUE(fresh.Insert(1, "kept"));
        uint64_t size = 0;
        EXPECT_FALSE(ListedSize(w, fileSize, size));
        EXPECT_FALSE(LayPieces(fresh, fileSize, w));
        std::string all;
        ASSERT_TRUE(fresh.Read(0, fresh.Size(), all));
        EXPECT_EQ(all, e.file.substr(0, 1) + "kept" + e.file.substr(1));
    }
}
