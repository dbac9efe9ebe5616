/*
 * Checks how PushRecent brings a path to the front of a ten-slot recent list, and how
 * RecentItemLabel words a menu item. Helpers build a list, the push changes it in place with
 * SameIgnoringCase deciding which names are equal, and the tests then compare names, carets and
 * the returned caret. Names and carets lie in parallel arrays joined only by index, so
 * expectations have to cover both. No list is shared between tests.
 */
#include "document/recent.h"
#include <gtest/gtest.h>
#include <cctype>
#include <vector>

namespace {

// Passed to PushRecent as its test for equal paths. The lengths are compared first because the
// loop indexes b by a's length. The casts keep bytes from 0x80 up from reaching tolower as
// negative values, which it does not accept.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A list from "name:caret" pairs; "" for an empty slot.
RecentList ListOf(std::vector<std::pair<std::string, int32_t>> slots) {
    RecentList l;
    // Slots past the given pairs keep what a fresh RecentList holds. Pass at most ten pairs, as
    // the index is not checked.
    for (size_t i = 0; i < slots.size(); ++i) {
        l.files[i] = slots[i].first;
        l.carets[i] = slots[i].second;
    }
    return l;
}

std::vector<std::string> Files(const RecentList& l) { return {l.files.begin(), l.files.end()}; }
std::vector<int32_t> Carets(const RecentList& l) { return {l.carets.begin(), l.carets.end()}; }

// Caret 100 + i marks entry i, so a caret still shows where it came from after a move: 104 belongs
// to f4.
RecentList FullList() {
    RecentList l;
    for (int i = 0; i < 10; ++i) {
        l.files[i] = "C:\\f" + std::to_string(i) + ".txt";
        l.carets[i] = 100 + i;
    }
    return l;
}

}  // namespace

TEST(RecentFiles, PushCases) {
    struct Case {
        const char* what;
        RecentList before;
        std::string path;
        std::vector<std::string> files;
        std::vector<int32_t> carets;
        std::optional<int32_t> caret;
    };
    using V = std::vector<std::string>;
    // A push leaves slot 0's caret alone, and a slot vacated at the end loses its name but not its
    // caret. In the third case carets 9, 42, 3 become 9, 9, 3, 3: 42 is taken out and returned, 9
    // is copied to slot 1, and the last 3 stays behind under an empty name.
    const Case cases[] = {
        {"first file ever: slot 0 only, caret 0 kept, nothing applied",
         RecentList{}, "C:\\a.txt", V{"C:\\a.txt", "", "", "", "", "", "", "", "", ""},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, std::nullopt},
        {"new file in front of two, carets move in step; slot 0 keeps the old first caret",
         ListOf({{"C:\\a.txt", 5}, {"C:\\b.txt", 7}}), "C:\\c.txt",
         V{"C:\\c.txt", "C:\\a.txt", "C:\\b.txt", "", "", "", "", "", "", ""},
         {5, 5, 7, 0, 0, 0, 0, 0, 0, 0}, std::nullopt},
        {"listed in another case: one entry in the newest spelling, the old caret",
         ListOf({{"C:\\b.txt", 9}, {"c:\\a.txt", 42}, {"C:\\d.txt", 3}}), "C:\\A.TXT",
         V{"C:\\A.TXT", "C:\\b.txt", "C:\\d.txt", "", "", "", "", "", "", ""},
         {9, 9, 3, 3, 0, 0, 0, 0, 0, 0}, 42},
        {"the current document again: found in slot 1 with its own caret",
         ListOf({{"C:\\a.txt", 77}, {"C:\\b.txt", 8}}), "C:\\a.txt",
         V{"C:\\a.txt", "C:\\b.txt", "", "", "", "", "", "", "", ""},
         {77, 8, 8, 0, 0, 0, 0, 0, 0, 0}, 77},
        {"a gap in the middle stays in the moved run",
         ListOf({{"C:\\a.txt", 1}, {"", 2}, {"C:\\b.txt", 3}}), "C:\\n.txt",
         V{"C:\\n.txt", "C:\\a.txt", "", "C:\\b.txt", "", "", "", "", "", ""},
         {1, 1, 2, 3, 0, 0, 0, 0, 0, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecentList l = c.before;
        std::optional<int32_t> caret = PushRecent(l, c.path, SameIgnoringCase);
        EXPECT_EQ(Files(l), c.files);
        EXPECT_EQ(Carets(l), c.carets);
        EXPECT_EQ(caret, c.caret);
    }
}

TEST(RecentFiles, FullListDropsTheOldest) {
    RecentList l = FullList();
    EXPECT_EQ(PushRecent(l, "C:\\new.txt", SameIgnoringCase), std::nullopt);
    EXPECT_EQ(l.files[0], "C:\\new.txt");
    for (int i = 1; i < 10; ++i) EXPECT_EQ(l.files[i], "C:\\f" + std::to_string(i - 1) + ".txt");
    // Slot 0 keeps 100 while its copy moves on with f0 to slot 1; f9 leaves the list and takes 109
    // with it.
    EXPECT_EQ(Carets(l), (std::vector<int32_t>{100, 100, 101, 102, 103, 104, 105, 106, 107, 108}));
}

TEST(RecentFiles, FullListReopeningSlotFourLeavesNineEntries) {
    RecentList l = FullList();
    EXPECT_EQ(PushRecent(l, "c:\\F4.TXT", SameIgnoringCase), 104);
    EXPECT_EQ(Files(l), (std::vector<std::string>{"c:\\F4.TXT", "C:\\f0.txt", "C:\\f1.txt", "C:\\f2.txt",
                                                  "C:\\f3.txt", "C:\\f5.txt", "C:\\f6.txt", "C:\\f7.txt",
                                                  "C:\\f8.txt", ""}));
    // 104 is gone because it was returned. The trailing 108 is the leftover in slot 9, whose name
    // is now empty.
    EXPECT_EQ(Carets(l), (std::vector<int32_t>{100, 100, 101, 102, 103, 105, 106, 107, 108, 108}));
    // The next new file fills the list again without dropping anything.
    EXPECT_EQ(PushRecent(l, "C:\\x.txt", SameIgnoringCase), std::nullopt);
    EXPECT_EQ(l.files[9], "C:\\f8.txt");
}

TEST(RecentFiles, FullListReopeningTheOldestIsANewEntry) {
    RecentList l = FullList();
    // The list has no room for f9 once the others move down, so its entry falls out and is not
    // matched: its caret 109 is not returned, unlike 104 for f4 above.
    EXPECT_EQ(PushRecent(l, "C:\\f9.txt", SameIgnoringCase), std::nullopt);
    EXPECT_EQ(l.files[0], "C:\\f9.txt");
    EXPECT_EQ(l.files[9], "C:\\f8.txt");
    for (int i = 1; i < 10; ++i) EXPECT_NE(l.files[i], "C:\\f9.txt");
}

TEST(RecentFiles, OnlyTheFirstEqualSlotIsTaken) {
    // A list that holds the same name twice (written by hand): the first one goes.
    RecentList l = ListOf({{"C:\\a.txt", 1}, {"C:\\A.txt", 2}, {"C:\\b.txt", 3}});
    // The caret comes from slot 0. The second spelling stays in the list, so a push does not clear
    // out duplicates that were there before.
    EXPECT_EQ(PushRecent(l, "C:\\a.TXT", SameIgnoringCase), 1);
    EXPECT_EQ(Files(l), (std::vector<std::string>{"C:\\a.TXT", "C:\\A.txt", "C:\\b.txt", "", "", "", "",
                                                  "", "", ""}));
}

// The label is an ampersand, which marks the menu's access key, the slot digit, a space and
// whatever follows the last backslash. A path ending in a backslash therefore leaves nothing after
// the space.
TEST(RecentFiles, MenuLabels) {
    EXPECT_EQ(RecentItemLabel(0, "C:\\Texts\\a.txt"), "&0 a.txt");
    EXPECT_EQ(RecentItemLabel(9, "D:\\x\\y\\notes.log"), "&9 notes.log");
    EXPECT_EQ(RecentItemLabel(3, "bare.txt"), "&3 bare.txt");
    EXPECT_EQ(RecentItemLabel(4, "C:\\folder\\"), "&4 ");
}
