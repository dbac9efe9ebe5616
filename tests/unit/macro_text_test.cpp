/*
 * Checks how a macro's hot key and text become an accelerator record, a menu item, inserted text
 * and an entry in the packed store. Hot keys are converted to records and back, and the same
 * modifier bits drive the menu text. Expansion reaches dates, the selection and file picks through
 * the callbacks of a MacroEnvironment, so the tests swap in fixed answers and watch where a run
 * stops. The store tests build texts, offsets and records from one list and probe the limits on
 * offset and count.
 */
#include "macros/macro_text.h"
#include <gtest/gtest.h>
#include <cstring>

// ---- record <-> HotKeyValue ----

struct ConversionCase { int32_t hotKey; uint8_t fVirt; uint16_t key; };

// The expected numbers follow a shift by six bits with the two lowest bits set: 0x0344 >> 6 is
// 0x0D, and with 0x03 this gives fVirt 0x0F. The low byte, 0x44, is the key.
TEST(MacroHotKey, RecordAndHotKeyConvertBothWays) {
    const ConversionCase cases[] = {
        {0x0344, 0x0F, 0x44},   // Ctrl+Shift+D
        {0x0000, 0x03, 0x00},   // no key
        {0x0474, 0x13, 0x74},   // Alt+F5
        {0x0674, 0x1B, 0x74},   // Ctrl+Alt+F5
        {0x0139, 0x07, 0x39},   // Shift+9
        {0x0339, 0x0F, 0x39},   // Ctrl+Shift+9
        {0x0A2E, 0x2B, 0x2E},   // Ctrl+Delete with the extended-key flag
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hotKey);
        MacroRecord r = RecordFromHotKey(c.hotKey, 5);
        EXPECT_EQ(r.fVirt, c.fVirt);
        EXPECT_EQ(r.key, c.key);
        // The command is 0x1000 plus the index passed in, whatever the hot key.
        EXPECT_EQ(r.cmd, 0x1005);
        // Back again: the extended-key bit is not part of the value a record gives.
        EXPECT_EQ(HotKeyFromRecord(r.fVirt, r.key), static_cast<uint32_t>(c.hotKey) & ~HOTKEY_EXT);
    }
}

TEST(MacroHotKey, HighKeyBitsAndAllBitsSet) {
    // Bits 6 and 7 of the key code fall on FVIRTKEY and FNOINVERT, set anyway.
    MacroRecord r = RecordFromHotKey(0xC0, 0);
    EXPECT_EQ(r.fVirt, 0x03);
    EXPECT_EQ(r.key, 0xC0);
    // With all bits set, fVirt and the key are each cut to eight bits, although the key field
    // itself is wider.
    MacroRecord all = RecordFromHotKey(-1, 0);
    EXPECT_EQ(all.fVirt, 0xFF);
    EXPECT_EQ(all.key, 0xFF);
    // Only the three modifier bits of fVirt survive the way back.
    EXPECT_EQ(HotKeyFromRecord(0xFF, 0x41), 0x0741u);
    // 0x23 has none of the modifier bits 0x04, 0x08 and 0x10, so the key comes back alone.
    EXPECT_EQ(HotKeyFromRecord(0x23, 0x41), 0x0041u);
}

// ---- Macros menu item text ----

TEST(MacroItemText, ModifiersInFixedOrderThenKeyName) {
    struct Case { uint8_t fVirt; const char* text; const char* key; const char* item; };
    // Ctrl is written first although its bit, 0x08, lies above Shift's 0x04. The tab and the
    // modifiers appear even when the text and the key name are empty, which is why the last row
    // ends in a plus sign.
    const Case cases[] = {
        {0x0F, "date: %d", "D", "date: %d\tCtrl+Shift+D"},
        {0x1B, "x", "F5", "x\tCtrl+Alt+F5"},
        {0x17, "x", "F5", "x\tShift+Alt+F5"},
        {0x1F, "x", "9", "x\tCtrl+Shift+Alt+9"},
        {0x03, "a\r\nb", "F9", "a\r\nb\tF9"},
        {0xFF, "", "", "\tCtrl+Shift+Alt+"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(MacroItemText(c.text, c.fVirt, c.key), c.item);
    }
}

// The cut applies to the macro's text alone; the tab and the hot key are added after it. Texts of
// 99 and 100 characters stay whole, and one of 105 loses its last five.
TEST(MacroItemText, LongTextsShowTheirFirstHundredCharacters) {
    std::string hundred(100, 'a');
    std::string longer = hundred + "bcdef";
    EXPECT_EQ(MacroItemText(hundred, 0x0B, "Q"), hundred + "\tCtrl+Q");
    EXPECT_EQ(MacroItemText(longer, 0x0B, "Q"), hundred + "\tCtrl+Q");
    EXPECT_EQ(MacroItemText(std::string(99, 'z'), 0x03, "F2"), std::string(99, 'z') + "\tF2");
}

// ---- expansion ----

// A date and time source with fixed texts that writes like GetDateFormat:
// 0 when the text and its NUL do not fit.
static int FixedDateTime(char kind, char* out, int cap) {
    const char* text = kind == 'd' ? "05.03.2024"
                     : kind == 'D' ? "Tuesday, 5 March 2024 (long)"   // 28 characters
                     : kind == 't' ? "14:07" : "14:07:09";
    // The count includes the NUL, so "14:07" returns 6 and needs a cap of at least 6, while the
    // expansion grows by just 5 characters.
    int n = static_cast<int>(std::strlen(text)) + 1;
    if (cap < n) return 0;
    std::memcpy(out, text, n);
    return n;
}

// By default each pick succeeds at once and each date fits a large enough buffer; tests then
// replace the one callback they are about. The selection is captured by value because the callback
// runs after this function's parameter is gone.
static MacroEnvironment TestEnvironment(std::string selected, std::string_view path) {
    MacroEnvironment env;
    env.formatDateTime = FixedDateTime;
    env.selection = [selected] { return selected; };
    env.currentPath = path;
    env.pickFile = [](bool full) {
        return PickedFile{PickedFile::Chosen, full ? "C:\\docs\\pick.txt" : "pick.txt"};
    };
    return env;
}

TEST(MacroExpand, WildcardsTable) {
    // A caret of -1 means that no "%c" was met. Otherwise it is a position in the expanded text,
    // not in the macro: in "%s%c%s" the mark stands at 2 in the macro, but the selection gives one
    // character, so the caret is 1.
    struct Case { const char* text; const char* selection; const char* path; const char* out; int caret; };
    const Case cases[] = {
        {"<%s>", "abc", "", "<abc>", -1},
        {"<%s>", "", "", "<>", -1},
        {"(%c)", "", "", "()", 1},
        {"%c(%c)", "", "", "()", 1},                       // the last "%c" decides
        {"%%d", "", "", "%d", -1},                          // "%%" is taken first
        {"%x", "", "", "%x", -1},
        {"100%", "", "", "100%", -1},                       // a lone trailing "%"
        {"%%%", "", "", "%%", -1},
        {"%%c", "", "", "%c", -1},
        {"a\r\nb%c", "", "", "a\rb", 3},                    // caret counted after the single CR
        {"a\r\n%c\r\nb", "", "", "a\r\rb", 2},
        {"\n\r%c", "", "", "\n\r", 2},                      // LF CR is no line break pair
        {"%\r\n", "", "", "%\r", -1},
        {"[%f|%F]", "", "C:\\dir\\sub\\name.txt", "[name.txt|C:\\dir\\sub\\name.txt]", -1},
        {"[%f|%F]", "", "", "[|]", -1},                     // untitled: nothing
        {"[%f]", "", "noslash.txt", "[noslash.txt]", -1},
        {"%d %t %T", "", "", "05.03.2024 14:07 14:07:09", -1},
        {"%n;%N", "", "", "pick.txt;C:\\docs\\pick.txt", -1},
        {"%C%S%X", "", "", "%C%S%X", -1},                   // wildcards are case-sensitive
        {"", "sel", "", "", -1},                            // empty text deletes the selection
        {"%s%c%s", "\r", "", "\r\r", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        MacroEnvironment env = TestEnvironment(c.selection, c.path);
        MacroExpansion e = ExpandMacro(c.text, env);
        EXPECT_EQ(e.text, c.out);
        EXPECT_EQ(e.caret, c.caret);
    }
}

// The selection is not charged to the budget of 500 that dates and times share: twice 1048576
// characters and the dash make 2097153.
TEST(MacroExpand, SelectionOfAnySize) {
    std::string big(1 << 20, 'q');
    MacroEnvironment env = TestEnvironment(big, "");
    MacroExpansion e = ExpandMacro("%s-%s", env);
    EXPECT_EQ(e.text.size(), 2 * big.size() + 1);
    EXPECT_EQ(e.text.substr(big.size(), 1), "-");
}

TEST(MacroExpand, DateBudgetEndsTheRunAtTheDateThatDoesNotFit) {
    // A long date of 29 characters (30 with its NUL): sixteen fit into 500.
    MacroEnvironment env = TestEnvironment("", "");
    env.formatDateTime = [](char, char* out, int cap) {
        const char text[] = "Wednesday, 25 September 2024!";  // 29 characters
        int n = static_cast<int>(sizeof text);
        if (cap < n) return 0;
        std::memcpy(out, text, n);
        return n;
    };
    std::string twenty;
    for (int i = 0; i < 20; ++i) twenty += "%D";
    // Sixteen dates use 16 * 30 = 480 and leave 20, so the seventeenth gets 0 back and ends the
    // run. The last four dates and "tail" are all lost.
    MacroExpansion e = ExpandMacro("<%c" + twenty + "tail", env);
    std::string expected = "<";
    for (int i = 0; i < 16; ++i) expected += "Wednesday, 25 September 2024!";
    EXPECT_EQ(e.text, expected);
    EXPECT_EQ(e.caret, 1);   // a mark set before the cut-off stays
}

TEST(MacroExpand, BudgetIsSharedAndExactFitCounts) {
    // Dates of 249 characters: the first takes 250, the second exactly the rest.
    MacroEnvironment env = TestEnvironment("", "");
    int calls = 0;
    int lastCap = -1;
    env.formatDateTime = [&](char, char* out, int cap) {
        ++calls;
        lastCap = cap;
        int n = 250;
        if (cap < n) return 0;
        std::memset(out, 'x', n - 1);
        out[n - 1] = '\0';
        return n;
    };
    // Dates and times draw on the same 500, and the "a" between them costs nothing: 500 - 250 -
    // 250 leaves 0 when "%T" is reached. Each text adds 249 characters, as its NUL is dropped.
    MacroExpansion e = ExpandMacro("%d%ta%T", env);
    EXPECT_EQ(e.text, std::string(498, 'x') + "a");
    // The third format is not called at all: a remaining budget of 0 is too small.
    EXPECT_EQ(calls, 2);
    // The cap handed to the callback is what is left of the budget, so the second call sees 250.
    EXPECT_EQ(lastCap, 250);
}

// A 0 from the callback ends the run even with the budget untouched. The caret stays at 2, behind
// "aS", because the second "%c" is not reached.
TEST(MacroExpand, FailingFormatDropsTheRest) {
    MacroEnvironment env = TestEnvironment("S", "");
    env.formatDateTime = [](char, char*, int) { return 0; };
    MacroExpansion e = ExpandMacro("a%s%c%tb%c", env);
    EXPECT_EQ(e.text, "aS");
    EXPECT_EQ(e.caret, 2);
}

TEST(MacroExpand, CancelledPickReopensTheDialogUntilAFileIsChosen) {
    MacroEnvironment env = TestEnvironment("", "");
    std::vector<bool> asked;
    int cancels = 2;
    env.pickFile = [&](bool full) {
        asked.push_back(full);
        // The counter cancels two picks and lets the later ones succeed, so "%n" asks three times
        // and "%N" once. The flag is true just for "%N", which wants the full path.
        if (cancels-- > 0) return PickedFile{PickedFile::Cancelled, ""};
        return PickedFile{PickedFile::Chosen, full ? "C:\\a\\b.txt" : "b.txt"};
    };
    MacroExpansion e = ExpandMacro("[%n]%c[%N]", env);
    EXPECT_EQ(e.text, "[b.txt][C:\\a\\b.txt]");
    // The mark falls behind "[b.txt]", seven characters; the cancelled picks added nothing to the
    // text.
    EXPECT_EQ(e.caret, 7);
    EXPECT_EQ(asked, (std::vector<bool>{false, false, false, true}));
}

// A failed pick is not asked again, unlike a cancelled one, since a dialog that cannot open could
// keep the run going forever. The text and caret gathered so far are kept, and the "c" behind the
// wildcard is dropped.
TEST(MacroExpand, FileDialogThatCannotOpenEndsTheRun) {
    MacroEnvironment env = TestEnvironment("", "");
    int calls = 0;
    env.pickFile = [&](bool) { ++calls; return PickedFile{PickedFile::Failed, ""}; };
    MacroExpansion e = ExpandMacro("a%cb%Nc", env);
    EXPECT_EQ(e.text, "ab");
    EXPECT_EQ(e.caret, 1);
    EXPECT_EQ(calls, 1);
}

// ---- building the store from the list ----

TEST(MacroStoreBuild, OffsetsSizesAndRecordsInListOrder) {
    std::vector<MacroEntry> list = {{"a", 0x0344}, {"", 0}, {"bc", 0x0474}};
    MacroStore s = BuildMacroStore(list);
    EXPECT_TRUE(s.refusal.empty());
    // The length is passed because the expected bytes contain NULs, at which a plain literal would
    // stop. "a" takes bytes 0 and 1, the empty text byte 2 and "bc" bytes 3 to 5, hence the
    // offsets 0, 2 and 3.
    EXPECT_EQ(s.texts, std::string("a\0\0bc\0", 6));
    EXPECT_EQ(s.offsets, (std::vector<int16_t>{0, 2, 3}));
    ASSERT_EQ(s.records.size(), 3u);
    EXPECT_EQ(s.records[0].fVirt, 0x0F);
    EXPECT_EQ(s.records[0].key, 0x44);
    EXPECT_EQ(s.records[0].cmd, 0x1000);
    // A macro without a hot key still takes a record, which keeps records, offsets and command
    // numbers in step with the list.
    EXPECT_EQ(s.records[1].fVirt, 0x03);
    EXPECT_EQ(s.records[1].key, 0);
    EXPECT_EQ(s.records[1].cmd, 0x1001);
    EXPECT_EQ(s.records[2].fVirt, 0x13);
    EXPECT_EQ(s.records[2].cmd, 0x1002);
}

TEST(MacroStoreBuild, EmptyListGivesEmptyStore) {
    MacroStore s = BuildMacroStore({});
    EXPECT_TRUE(s.refusal.empty());
    EXPECT_TRUE(s.texts.empty());
    EXPECT_TRUE(s.offsets.empty());
    EXPECT_TRUE(s.records.empty());
}

TEST(MacroStoreBuild, LastTextMayStartAtOffset32767ButNotBeyond) {
    // Texts of 32766 bytes + NUL: the second starts at exactly 32767.
    std::vector<MacroEntry> list = {{std::string(32766, 'a'), 0}, {std::string(50000, 'b'), 0}};
    MacroStore ok = BuildMacroStore(list);
    ASSERT_TRUE(ok.refusal.empty());
    EXPECT_EQ(ok.offsets, (std::vector<int16_t>{0, 32767}));
    // The limit is on where a text starts, as 32767 is the highest int16_t. The last text may run
    // past it, here to 82768 bytes in all.
    EXPECT_EQ(ok.texts.size(), 32767u + 50001u);

    list[0].text += 'a';   // now the second would start at 32768
    MacroStore refused = BuildMacroStore(list);
    EXPECT_EQ(refused.refusal, "Macros too long (at most 32767 bytes)");
    EXPECT_TRUE(refused.texts.empty());
    EXPECT_TRUE(refused.offsets.empty());
}

// Each empty text takes one byte, so the offsets end at 4095 and the count is the limit that
// bites. The commands then fill 0x1000 to 0x1FFF; one more macro would need 0x2000.
TEST(MacroStoreBuild, AtMost4096Macros) {
    std::vector<MacroEntry> list(4096, MacroEntry{"", 0});
    MacroStore ok = BuildMacroStore(list);
    ASSERT_TRUE(ok.refusal.empty());
    EXPECT_EQ(ok.records.back().cmd, 0x1FFF);
    EXPECT_EQ(ok.offsets.back(), 4095);
    list.push_back(MacroEntry{"", 0});
    EXPECT_EQ(BuildMacroStore(list).refusal, "Too many macros (at most 4096)");
}
