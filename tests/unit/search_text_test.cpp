#include "search/search_text.h"
#include <gtest/gtest.h>

struct EscapeCase { std::string box; std::string text; };

TEST(SearchEscapes, TranslatesTheThreeCodesOnly) {
    const EscapeCase cases[] = {
        {"end^pbegin", "end\rbegin"},
        {"a^tb", "a\tb"},
        {"100^^", "100^"},
        {"^P", "^P"},                 // upper case is no escape
        {"^T^x", "^T^x"},
        {"abc^", "abc^"},             // a circumflex standing last stays
        {"^", "^"},
        {"^^p", "^p"},                // "^^" is taken first
        {"^^^p", "^\r"},
        {"^p^p", "\r\r"},
        {"", ""},
        {std::string("a\0^t", 4), std::string("a\0\t", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        EXPECT_EQ(TranslateEscapes(c.box), c.text);
    }
}

// Code page 932: the second byte of a double-byte character may be the code
// of "^" (0x5E), which is then no escape.
TEST(SearchEscapes, SecondBytesOfDoubleByteCharactersAreNoCircumflex) {
    auto lead = [](unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); };
    const EscapeCase cases[] = {
        {"\x81^p", "\x81^p"},                  // a fullwidth solidus, then "p"
        {"\x81^^p", "\x81^\r"},                // the solidus, then an escape
        {"a^p\x81^", "a\r\x81^"},
        {"\x81", "\x81"},                      // a lead byte standing last is kept
        {"^t\x93\xfa^^", "\t\x93\xfa^"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        EXPECT_EQ(TranslateEscapes(c.box, lead), c.text);
    }
    // Without a code page of two-byte characters every "^" counts.
    EXPECT_EQ(TranslateEscapes("\x81^p"), "\x81\r");
}

TEST(SearchEscapes, FullBoxOfLineBreaks) {
    // The longest box text is 199 characters: 99 "^p" and a last "^".
    std::string box;
    for (int i = 0; i < 99; ++i) box += "^p";
    box += '^';
    ASSERT_EQ(box.size(), 199u);
    EXPECT_EQ(TranslateEscapes(box), std::string(99, '\r') + "^");
}

struct PlanCase {
    const char* name;
    std::string text;
    size_t from;
    std::string find, replace;
    bool wholeWord, ignoreCase;
    std::string result;  // the whole text after the plan is applied
    int count;
    bool stopped;
};

static std::string Apply(const std::string& text, const ReplaceAllPlan& plan) {
    if (plan.count == 0) return text;
    return text.substr(0, plan.first) + plan.text + text.substr(plan.last);
}

static std::u16string Units(const std::string& bytes) {
    std::u16string units;
    for (char b : bytes) units += static_cast<char16_t>(static_cast<unsigned char>(b));
    return units;
}

static std::u16string ApplyWide(const std::u16string& text, const WideReplaceAllPlan& plan) {
    if (plan.count == 0) return text;
    return text.substr(0, plan.first) + plan.text + text.substr(plan.last);
}

// The ASCII tables as unit tables.
static WideMatchTable WideTable(bool ignoreCase) {
    const MatchTable bytes = ignoreCase ? IgnoreAsciiCaseTable() : ExactAsciiTable();
    WideMatchTable t;
    for (int b = 0; b < 128; ++b) {
        t.fold[b] = bytes.fold[b];
        t.word[b] = bytes.word[b];
    }
    return t;
}

TEST(SearchReplaceAll, PlanMatchesOccurrenceByOccurrence) {
    const WideMatchTable wideExact = WideTable(false), wideFolded = WideTable(true);
    const PlanCase cases[] = {
        {"grows behind each insert", "aaa", 0, "a", "aa", false, false, "aaaaaa", 3, false},
        {"from the selection on", "a-a-a", 2, "a", "b", false, false, "a-b-b", 2, false},
        {"nothing found", "abc", 0, "x", "y", false, false, "abc", 0, false},
        {"past the end", "abc", 3, "c", "y", false, false, "abc", 0, false},
        {"empty replacement", "xaxbx", 0, "x", "", false, false, "ab", 3, false},
        {"no overlap", "aaaa", 0, "aa", "b", false, false, "bb", 2, false},
        {"match case", "Ab ab AB", 0, "ab", "x", false, false, "Ab x AB", 1, false},
        {"ignore case", "Ab ab AB", 0, "ab", "x", false, true, "x x x", 3, false},
        {"whole words", "cat concat cat_ cats (cat)", 0, "cat", "dog", true, false,
         "dog concat dog_ cats (dog)", 3, false},
        {"digits are word characters", "1a a1 a", 0, "a", "b", true, false, "1a a1 b", 1, false},
        // The replacement's last character stands before the next occurrence.
        {"word after a replacement", "-a-a", 0, "-a", "b-", true, false, "b-b-", 2, false},
        {"word after a letter", "-a-a", 0, "-a", "-b", true, false, "-b-a", 1, false},
        {"empty replacement looks further back", "x -a-a", 2, "-a", "", true, false, "x ", 2, false},
        {"rejected candidate moves one on", "aa a", 0, "a", "b", true, false, "aa b", 1, false},
        {"joins lines", "a\rb\rc", 0, "\r", " ", false, false, "a b c", 2, false},
        {"stops at a final break", "a\rb\r", 0, "\r", " ", false, false, "a b\r", 1, true},
        {"only a final break", "ab\r", 0, "\r", "", false, false, "ab\r", 0, true},
        {"longer search text at the end", "a;\rb;\r", 0, ";\r", ".", false, false, "a.b.", 2, false},
        {"empty lines", "a\r\r\rb", 0, "\r", "", false, false, "ab", 3, false},
    };
    const MatchTable exact = ExactAsciiTable();
    const MatchTable folded = IgnoreAsciiCaseTable();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReplaceAllRequest r;
        r.text = c.text;
        r.from = c.from;
        r.find = c.find;
        r.replace = c.replace;
        r.wholeWord = c.wholeWord;
        r.table = c.ignoreCase ? &folded : &exact;
        ReplaceAllPlan plan = PlanReplaceAll(r);
        EXPECT_EQ(Apply(c.text, plan), c.result);
        EXPECT_EQ(plan.count, c.count);
        EXPECT_EQ(plan.stoppedAtFinalBreak, c.stopped);
        if (plan.count) {
            EXPECT_GE(plan.first, c.from);
            EXPECT_LE(plan.last, c.text.size());
        }
        // The plan on UTF-16 units with the same rules gives the same result.
        const std::u16string text16 = Units(c.text), find16 = Units(c.find), replace16 = Units(c.replace);
        WideReplaceAllRequest w;
        w.text = text16;
        w.from = c.from;
        w.find = find16;
        w.replace = replace16;
        w.wholeWord = c.wholeWord;
        const WideMatchTable& wideTable = c.ignoreCase ? wideFolded : wideExact;
        w.table = &wideTable;
        WideReplaceAllPlan wide = PlanReplaceAll(w);
        EXPECT_EQ(wide.count, plan.count);
        EXPECT_EQ(wide.stoppedAtFinalBreak, plan.stoppedAtFinalBreak);
        EXPECT_EQ(Units(Apply(c.text, plan)), ApplyWide(text16, wide));
    }
}

// Units of a Unicode text: CJK, Greek with its two lower-case sigmas folded
// into one letter, and a surrogate pair, which no other character matches.
TEST(SearchReplaceAll, WidePlanOnUnicodeText) {
    WideMatchTable t = WideTable(true);
    t.fold[u'ς'] = t.fold[u'σ'] = t.fold[u'Σ'] = u'Σ';
    t.fold[u'ο'] = u'Ο';
    for (char16_t c : std::u16string(u"ΣσςΟο日本語")) t.word[c] = true;
    const struct { std::u16string text, find, replace; bool wholeWord; std::u16string result; int count; } cases[] = {
        {u"日本語と日本", u"日本", u"にほん", false, u"にほん語とにほん", 2},
        {u"日本語と日本", u"日本", u"x", true, u"日本語とx", 1},
        {u"ΟΣΟΣ οσος", u"σος", u"-", false, u"Ο- ο-", 2},
        {u"ΟΣΟΣ οσος", u"οσος", u"-", true, u"- -", 2},
        {u"a😀b😀", u"😀", u"☺", false, u"a☺b☺", 2},
        {u"😁😀", u"😀", u"", false, u"😁", 1},
    };
    for (const auto& c : cases) {
        WideReplaceAllRequest w;
        w.text = c.text;
        w.find = c.find;
        w.replace = c.replace;
        w.wholeWord = c.wholeWord;
        w.table = &t;
        WideReplaceAllPlan plan = PlanReplaceAll(w);
        EXPECT_EQ(ApplyWide(c.text, plan), c.result);
        EXPECT_EQ(plan.count, c.count);
    }
}

TEST(SearchReplaceAll, EmptySearchTextFindsNothing) {
    const MatchTable exact = ExactAsciiTable();
    ReplaceAllRequest r;
    r.text = "abc";
    r.replace = "x";
    r.table = &exact;
    EXPECT_EQ(PlanReplaceAll(r).count, 0);
}

TEST(SearchReplaceAll, TableDecidesWhatMatches) {
    // A table that makes the bytes 0xE9 and 0xC9 (e acute in both cases) one
    // letter, as a control folding the code page would.
    MatchTable t = IgnoreAsciiCaseTable();
    t.fold[0xE9] = 0xC9;
    t.word[0xE9] = t.word[0xC9] = true;
    ReplaceAllRequest r;
    std::string text = "\xC9t\xE9 \xE9t\xC9 x\xE9t\xE9";
    r.text = text;
    r.find = "\xE9t\xE9";
    r.replace = "E";
    r.wholeWord = true;
    r.table = &t;
    ReplaceAllPlan plan = PlanReplaceAll(r);
    EXPECT_EQ(plan.count, 2);
    EXPECT_EQ(Apply(text, plan), "E E x\xE9t\xE9");
}
