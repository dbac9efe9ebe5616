/*
 * Runs a replacement on text that arrives in pieces and holds it to a plan made from the whole
 * text at once. Planned gives the expected text, count, stop flag and caret, and Streamed gives
 * the same four for a list of cuts. Two tests send fixed rows, one of bytes and one of UTF-16
 * units, through a shared helper that tries many cut lists. The third draws its inputs and cuts at
 * random and compares once a round. Cuts are offsets from the starting place and must ascend,
 * since Streamed skips one that lies behind the last.
 */
#include "replace_stream_reference.h"
#include <gtest/gtest.h>
#include <random>

namespace {

// Length 5 and step 2 give cuts 2 and 4. A step of the length or more gives no cut, so the text
// goes in as one piece; a step of 0 would never end.
std::vector<size_t> EveryCut(size_t length, size_t step) {
    std::vector<size_t> cuts;
    for (size_t at = step; at < length; at += step) cuts.push_back(at);
    return cuts;
}

template <class Ch, class Table>
void ExpectSameAtEveryCut(const std::basic_string<Ch>& text, size_t from, const std::basic_string<Ch>& find,
                          const std::basic_string<Ch>& replace, bool wholeWord, const Table& table, bool carry) {
    const StreamOutcome<Ch> whole = Planned(text, from, find, replace, wholeWord, table, carry);
    // `from` must not lie past the end, or this unsigned difference wraps.
    const size_t length = text.size() - from;
    // Pieces of every size, and one cut at each single place.
    std::vector<std::vector<size_t>> cutSets;
    for (size_t step = 1; step <= length + 1; ++step) cutSets.push_back(EveryCut(length, step));
    // The cuts at 0 and at the length add an empty first or last piece.
    for (size_t at = 0; at <= length; ++at) cutSets.push_back({at});
    for (const auto& cuts : cutSets) {
        const StreamOutcome<Ch> streamed = Streamed(text, from, find, replace, wholeWord, table, carry, cuts);
        ASSERT_TRUE(streamed.text == whole.text) << "cuts " << cuts.size() << (cuts.empty() ? 0 : cuts[0]);
        ASSERT_EQ(streamed.count, whole.count);
        ASSERT_EQ(streamed.stopped, whole.stopped);
        ASSERT_EQ(streamed.caret, whole.caret);
    }
}

}  // namespace

TEST(StreamReplace, SameAsThePlanAtEveryCut) {
    const MatchTable exact = ExactAsciiTable(), folded = IgnoreAsciiCaseTable();
    // In "word before the stretch" the x at 0 is not fed but still bars the first "cat", so the
    // result from 1 on is "cat dog" with a count of 1.
    const struct {
        const char* name;
        std::string text;
        size_t from;
        std::string find, replace;
        bool wholeWord, ignoreCase, carry;
    } cases[] = {
        {"grows behind each insert", "aaa", 0, "a", "aa", false, false, false},
        {"from a place on", "a-a-a", 2, "a", "b", false, false, false},
        {"no overlap", "aaaaa", 0, "aa", "b", false, false, false},
        {"ignore case", "Ab ab AB aB", 0, "ab", "x", false, true, false},
        {"whole words", "cat concat cat_ cats (cat) cat", 0, "cat", "dog", true, false, false},
        {"word before the stretch", "xcat cat", 1, "cat", "dog", true, false, false},
        {"replacement before the next", "-a-a-a", 0, "-a", "b-", true, false, false},
        {"empty replacement looks back", "x -a-a-a", 2, "-a", "", true, false, false},
        {"joins lines and carries", "a\rb\rc\r\rd", 0, "\r", " ", false, false, true},
        {"stops at a final break", "a\rb\r", 0, "\r", " ", false, false, true},
        {"only a final break", "ab\r", 0, "\r", "", false, false, true},
        {"longer search text at the end", "a;\rb;\r", 0, ";\r", ".", false, false, true},
        {"long pattern", "abcabcabdabcabd", 0, "abcabd", "-", false, false, false},
        {"nothing found", "abcdef", 0, "xyz", "-", false, false, false},
    };
    for (const auto& c : cases) {
        // A failed assertion leaves only the helper, so the later rows still run and the name
        // tells which one failed.
        SCOPED_TRACE(c.name);
        ExpectSameAtEveryCut(c.text, c.from, c.find, c.replace, c.wholeWord, c.ignoreCase ? folded : exact, c.carry);
    }
}

TEST(StreamReplace, UnitsOfUnicodeTextAndPairsKeptWhole) {
    WideMatchTable t;
    for (char16_t c = u'a'; c <= u'z'; ++c) t.word[c] = true;
    t.fold[u'σ'] = t.fold[u'ς'] = u'Σ';
    t.word[u'Σ'] = t.word[u'σ'] = t.word[u'ς'] = true;
    // The two emoji of the last row share their first unit, so a match begun on it must be given
    // up at the second. In the row before, the caret ends at 6, behind both units of the last
    // pair.
    const struct { std::u16string text, find, replace; bool wholeWord, carry; } cases[] = {
        {u"日本語と日本", u"日本", u"にほん", false, false},
        {u"οσος ΟΣΟΣ σ", u"σ", u"-", true, false},
        {u"a😀b😀\r😀", u"b", u"c", false, false},
        {u"x\r😀y\r😀", u"\r", u"", false, true},
        {u"😁😀😀", u"😀", u"", false, false},
    };
    for (const auto& c : cases) ExpectSameAtEveryCut(c.text, 0, c.find, c.replace, c.wholeWord, t, c.carry);
}

// Texts of a few letters, breaks and blanks, where occurrences crowd and
// touch the cuts: every search text of up to three of them.
TEST(StreamReplace, RandomTextsAndCuts) {
    const MatchTable exact = ExactAsciiTable(), folded = IgnoreAsciiCaseTable();
    // The fixed seed makes a failing round number repeatable.
    std::mt19937 random(24);
    const std::string alphabet = "aAb \r";
    auto word = [&](size_t most) {
        std::string s;
        // At least one letter is drawn, so find.back() below has a character to read.
        for (size_t n = 1 + random() % most; n > 0; --n) s += alphabet[random() % alphabet.size()];
        return s;
    };
    for (int round = 0; round < 300; ++round) {
        const std::string text = word(40), find = word(3), replace = random() % 4 ? word(3) : "";
        const size_t from = random() % (text.size() + 1);
        const bool wholeWord = random() % 2, ignoreCase = random() % 2, carry = find.back() == '\r';
        std::vector<size_t> cuts;
        // Gaps are 1 to 5. With 10 characters and `from` 7, a cut at 5 is clamped to the end and
        // feeds an empty piece.
        for (size_t at = 1 + random() % 5; at < text.size(); at += 1 + random() % 5) cuts.push_back(at);
        const MatchTable& table = ignoreCase ? folded : exact;
        const auto whole = Planned(text, from, find, replace, wholeWord, table, carry);
        const auto streamed = Streamed(text, from, find, replace, wholeWord, table, carry, cuts);
        ASSERT_TRUE(streamed.text == whole.text) << round;
        ASSERT_EQ(streamed.count, whole.count) << round;
        ASSERT_EQ(streamed.stopped, whole.stopped) << round;
        ASSERT_EQ(streamed.caret, whole.caret) << round;
    }
}
