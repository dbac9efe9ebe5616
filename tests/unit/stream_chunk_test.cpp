#include "control/stream_chunk.h"
#include "line_break_fixture.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The lines of a text as a file holds them: a CR LF pair, a lone CR and a lone
// LF each end one line.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

std::string Whole(std::string text) {
    text.resize(PrepareStreamChunk(text.data(), text.size(), false));
    return text;
}

// Feeds the text in chunks of at most `size` bytes, the way the control asks for
// them, and returns what the control is handed; `endsWithCr` counts the chunks
// that ended with a CR while more followed, `heldBack` those that kept bytes back.
std::string Fed(const std::string& text, size_t size, int* endsWithCr, int* heldBack = nullptr) {
    std::string handed;
    size_t pos = 0;
    *endsWithCr = 0;
    if (heldBack) *heldBack = 0;
    while (pos < text.size()) {
        std::string chunk = text.substr(pos, size);
        size_t n = PrepareStreamChunk(chunk.data(), chunk.size(), pos + chunk.size() < text.size());
        EXPECT_GT(n, 0u);
        if (n == 0) break;
        // What is not handed now stays as the text had it.
        EXPECT_EQ(chunk.substr(n), text.substr(pos + n, chunk.size() - n));
        if (chunk[n - 1] == '\r' && pos + n < text.size()) ++*endsWithCr;
        if (heldBack && n < chunk.size()) ++*heldBack;
        handed.append(chunk, 0, n);
        pos += n;
    }
    return handed;
}

// Every text of up to `length` bytes made of CR, LF and 'x'.
std::vector<std::string> AllTexts(int length) {
    std::vector<std::string> texts{""};
    for (size_t from = 0, level = 0; level < static_cast<size_t>(length); ++level) {
        size_t to = texts.size();
        for (size_t i = from; i < to; ++i)
            for (char c : {'\r', '\n', 'x'}) texts.push_back(texts[i] + c);
        from = to;
    }
    return texts;
}

}  // namespace

TEST(StreamChunk, CrNotInAPairGoesInAsLf) {
    struct Case { std::string text, handed; };
    const std::vector<Case> cases = {
        {"one\r\r\ntwo\r\r\nthree", "one\n\r\ntwo\n\r\nthree"},   // as a text-mode stream writes "\r\n"
        {"a\r\r\r\nb", "a\n\n\r\nb"},
        {"a\r\r\r\r\nb", "a\n\n\n\r\nb"},
        {"\r\r\nb", "\n\r\nb"},
        {"a\r\r\n", "a\n\r\n"},
        {"a\r\rb", "a\n\rb"},
        {"a\r\r", "a\n\r"},
        {"a\r\n\r\r\nb", "a\r\n\n\r\nb"},
        // What the control already takes line for line is left alone.
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\rb\r", "a\rb\r"},
        {"a\nb\n\rc\n\nd", "a\nb\n\rc\n\nd"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Whole(c.text), c.handed) << testing::PrintToString(c.text);
        EXPECT_EQ(LinesOf(Whole(c.text)), LinesOf(c.text)) << testing::PrintToString(c.text);
    }
    EXPECT_EQ(LinesOf("one\r\r\ntwo"), (std::vector<std::string>{"one", "", "two"}));
}

TEST(StreamChunk, FinalCrWaitsForTheNextChunk) {
    struct Case { std::string chunk; bool more; size_t handed; std::string after; };
    const std::vector<Case> cases = {
        {"ab\r", true, 2, "ab\r"},        // the pair may go on in the next chunk
        {"ab\r", false, 3, "ab\r"},       // the end of the text: a lone CR
        {"a\r\r", true, 2, "a\n\r"},      // the held-back CR shows the one before it is lone
        {"\r\r", true, 1, "\n\r"},
        {"\r", true, 1, "\r"},            // a single byte is always handed over
        {"a\r\n", true, 3, "a\r\n"},
        {"ab", true, 2, "ab"},
    };
    for (const Case& c : cases) {
        std::string bytes = c.chunk;
        EXPECT_EQ(PrepareStreamChunk(bytes.data(), bytes.size(), c.more), c.handed)
            << testing::PrintToString(c.chunk) << " more " << c.more;
        EXPECT_EQ(bytes, c.after) << testing::PrintToString(c.chunk) << " more " << c.more;
    }
}

// Every text of CR, LF and 'x' up to 7 bytes, between 'a' and 'b' and at the
// ends, in chunks of every size: the control is handed the same bytes as if the
// text came in one piece, never CR CR, never a chunk that ends in a CR while
// more follows, and the same lines as the text holds.
TEST(StreamChunk, AnyChunkSizeHandsOverTheSameLines) {
    for (const std::string& middle : AllTexts(7)) {
        for (const std::string& text : {"a" + middle + "b", middle, "a" + middle}) {
            const std::string whole = Whole(text);
            ASSERT_EQ(LinesOf(whole), LinesOf(text)) << testing::PrintToString(text);
            ASSERT_EQ(whole.find("\r\r"), std::string::npos) << testing::PrintToString(text);
            for (size_t size = 2; size <= text.size() + 1; ++size) {
                int endsWithCr = 0;
                ASSERT_EQ(Fed(text, size, &endsWithCr), whole) << testing::PrintToString(text) << " in " << size;
                ASSERT_EQ(endsWithCr, 0) << testing::PrintToString(text) << " in " << size;
            }
        }
    }
}

// Chunks of one byte cannot look ahead: a CR goes in as it is, and nothing is lost.
TEST(StreamChunk, OneByteChunksHandOverEveryByte) {
    for (const std::string& text : AllTexts(5)) {
        int endsWithCr = 0;
        EXPECT_EQ(Fed(text, 1, &endsWithCr), text) << testing::PrintToString(text);
    }
}

// 4 KB chunks, as the control asks for them, and smaller ones: runs of line
// breaks at every offset of the chunk edges come through as whole lines.
TEST(StreamChunk, RunsAcrossChunkEdges) {
    for (size_t size : {size_t{4096}, size_t{64}}) {
        LineBreakFixture f = LineBreaksAtChunkEdges(size);
        ASSERT_EQ(LinesOf(f.text), f.lines) << size;
        int endsWithCr = 0, heldBack = 0;
        std::string handed = Fed(f.text, size, &endsWithCr, &heldBack);
        EXPECT_TRUE(handed == Whole(f.text)) << size;
        EXPECT_TRUE(LinesOf(handed) == f.lines) << size;
        EXPECT_EQ(handed.find("\r\r"), std::string::npos) << size;
        EXPECT_EQ(endsWithCr, 0) << size;
        EXPECT_GE(heldBack, 20) << size;   // the edges did fall after CRs
    }
}
