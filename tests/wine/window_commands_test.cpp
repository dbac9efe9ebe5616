// The commands that change text over the whole store of a windowed document:
// Replace All streamed through the store, Replace one by one past the window,
// and a command's work over a stretch wider than the window. Each gives the
// bytes that the same command gives a small document of the same text.
#include "harness.h"
#include "session_fixture.h"
#include "search_requests.h"
#include "numbered_log.h"
#include "base/state.h"
#include "control/control.h"
#include "control/window.h"
#include "res/resource.h"
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr size_t MB = 1024 * 1024;

LRESULT Command(UINT id) { return SendMessageA(MainWindow, WM_COMMAND, id, 0); }

// Every `find` in `text` replaced by `replace`, each search behind the last replacement.
std::string Replaced(const std::string& text, const std::string& find, const std::string& replace, int* count = nullptr) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    int n = 0;
    size_t from = 0;
    for (size_t at = 0; (at = text.find(find, from)) != std::string::npos; from = at + find.size(), ++n) {
        out.append(text, from, at - from);
        out += replace;
    }
    out.append(text, from);
    if (count) *count = n;
    return out;
}

// Overwrites the last two characters of the line that ends at `lineEnd` (after
// its CR LF) with "QQ" and the first two of the next with "RR": an occurrence
// of "QQ^pRR" that straddles that place.
void Straddle(std::string& log, size_t lineEnd) {
    log.replace(lineEnd - 4, 2, "QQ");
    log.replace(lineEnd, 2, "RR");
}

std::string ReplaceMessage(int count) {
    return "Replace complete. Number of replaced occurences: " + std::to_string(count) + ".";
}

class WindowCommands : public SessionTest {
protected:
    void OpenLog(const std::string& log) {
        path = session.Path("big.log");
        WriteFileBytes(path, log);
        ASSERT_TRUE(session.Start(path));
        ASSERT_TRUE(WindowedDocument());
    }
    // Replace All from the caret, as the dialog asks it; the one message it gave.
    std::string ReplaceAll(const std::string& find, const std::string& replace, DWORD options = 0) {
        ClearDialogs();
        AnswerMessageBox();
        Request(FR_REPLACEALL | FR_DOWN | options, find, replace);
        PumpUntilAnswered();
        const std::vector<DialogSeen> boxes = MessagesSeen();
        return boxes.size() == 1 ? boxes[0].text : "(" + std::to_string(boxes.size()) + " messages)";
    }
    void ExpectSaved(const std::string& expected) {
        ASSERT_EQ(Command(IDM_SAVE), 0);
        const std::string saved = ReadFileBytes(path);
        ASSERT_EQ(saved.size(), expected.size());
        EXPECT_TRUE(saved == expected);
    }
    std::string path;
};

}  // namespace

// Occurrences across the window's edge and across an edge between two of the
// stream's 1 MB blocks (the first block ends after the last line break in its
// first MB) are found; the count is the message's, the result the saved bytes.
TEST_F(WindowCommands, ReplaceAllStreamsTheWholeStore) {
    std::string log = NumberedLog(20 * MB);
    Straddle(log, log.find('\n', kWindowBytes) + 1);
    Straddle(log, log.rfind('\n', MB - 1) + 1);
    Straddle(log, log.rfind('\n', log.size() - 3 * LineOf(1).size()) + 1);
    OpenLog(log);
    int count = 0;
    std::string expected = Replaced(log, "QQ\r\nRR", "<>", &count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(ReplaceAll("QQ^pRR", "<>"), ReplaceMessage(3));
    EXPECT_TRUE(EditorModified());
    // The caret behind the last replacement, the window around it.
    long s = 0, e = 0;
    GetEditorSelection(s, e);
    EXPECT_EQ(s, e);
    EXPECT_EQ(TextBetween(e - 2, e), "<>");
    // Every line, another letter case, from the start: the lines grow shorter.
    PressKey(VK_HOME, {VK_CONTROL});
    expected = Replaced(expected, "served in", "took", &count);
    EXPECT_EQ(ReplaceAll("SERVED In", "took"), ReplaceMessage(count));
    // Whole words: "ms" stands alone, "items" holds it.
    PressKey(VK_HOME, {VK_CONTROL});
    expected = Replaced(expected, " ms\r\n", " msec\r\n", &count);
    EXPECT_EQ(ReplaceAll("ms", "msec", FR_WHOLEWORD | FR_MATCHCASE), ReplaceMessage(count));
    ExpectSaved(expected);
    // Nothing found: nothing changes, the count is 0.
    EXPECT_EQ(ReplaceAll("no such text", "x"), ReplaceMessage(0));
    EXPECT_FALSE(EditorModified());
    session.Stop();
}

// Line breaks in the search text join lines; the file's own kind of break
// is written where the replacement holds one.
TEST_F(WindowCommands, ReplaceAllWritesTheDocumentsBreaks) {
    std::string log = NumberedLog(20 * MB, "\n");
    OpenLog(log);
    int count = 0;
    const std::string expected = Replaced(log, " ms\n", " ms\n\n", &count);
    EXPECT_EQ(ReplaceAll(" ms^p", " ms^p^p"), ReplaceMessage(count));
    ExpectSaved(expected);
    session.Stop();
}

// A UTF-8 log: its text is matched in UTF-16 units, as the control holds it
// (the dialog's box holds the code page's text).
TEST_F(WindowCommands, ReplaceAllInAUtf8Log) {
    const std::string log = Replaced(NumberedLog(20 * MB), "INFO", "\xC3\xA9t\xC3\xA9 \xE6\x97\xA5");
    OpenLog(log);
    int count = 0;
    const std::string expected = Replaced(log, "\xC3\xA9t\xC3\xA9 ", "summer ", &count);
    EXPECT_EQ(ReplaceAll("\xE9t\xE9 ", "summer ", FR_MATCHCASE), ReplaceMessage(count));
    ExpectSaved(expected);
    session.Stop();
}

// Replace one by one: the occurrence past the window is brought into it and
// replaced there, the replacement selected; then the next; then the end.
TEST_F(WindowCommands, ReplaceOneByOnePastTheWindow) {
    std::string log = NumberedLog(20 * MB);
    const size_t past = log.find('\n', 8 * MB) + 1, nearEnd = log.find('\n', 19 * MB) + 1;
    log.insert(nearEnd, "Zebra ");
    log.insert(past, "zebra ");
    OpenLog(log);
    long s = 0, e = 0;
    for (int press = 0; press < 2; ++press) {
        ClearDialogs();
        Request(FR_REPLACE | FR_DOWN, "zebra", "okapi");
        EXPECT_TRUE(MessagesSeen().empty());
        GetEditorSelection(s, e);
        EXPECT_EQ(TextBetween(s, e), "okapi") << press;
    }
    ClearDialogs();
    AnswerMessageBox();
    Request(FR_REPLACE | FR_DOWN, "zebra", "okapi");
    PumpUntilAnswered();
    ASSERT_EQ(MessagesSeen().size(), 1u);
    EXPECT_NE(MessagesSeen()[0].text.find("Search complete"), std::string::npos);
    log.replace(past, 5, "okapi");
    log.replace(nearEnd + 6, 5, "okapi");
    ExpectSaved(log);
    session.Stop();
}
