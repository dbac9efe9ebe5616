// The commands that change text over the whole store of a windowed document:
// Replace All streamed through the store, Replace one by one past the window,
// and a command's work over a stretch wider than the window. Each gives the
// bytes that the same command gives a small document of the same text.
#include "harness.h"
#include "session_fixture.h"
#include "search_requests.h"
#include "window_log.h"
#include "base/busy.h"
#include "base/state.h"
#include "control/control.h"
#include "control/window.h"
#include "editing/editing.h"
#include "res/resource.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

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

class WindowCommands : public WindowedLogTest {
protected:
    // Replace All from the caret, as the dialog asks it; the one message it gave.
    std::string ReplaceAll(const std::string& find, const std::string& replace, DWORD options = 0) {
        ClearDialogs();
        AnswerMessageBox();
        Request(FR_REPLACEALL | FR_DOWN | options, find, replace);
        PumpUntilAnswered();
        const std::vector<DialogSeen> boxes = MessagesSeen();
        return boxes.size() == 1 ? boxes[0].text : "(" + std::to_string(boxes.size()) + " messages)";
    }
    // Replace All of the boxes' `find` by `replace` from the caret gives the
    // count of `bytes` replaced by `by` in `text` (from its start) and the saved
    // bytes of that replacement, which it returns.
    std::string ExpectReplacedAll(const std::string& text, const std::string& bytes, const std::string& by,
                                  const std::string& find, const std::string& replace, DWORD options = 0) {
        int count = 0;
        const std::string expected = Replaced(text, bytes, by, &count);
        EXPECT_EQ(ReplaceAll(find, replace, options), ReplaceMessage(count));
        ExpectSaved(expected);
        return expected;
    }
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
    expected = ExpectReplacedAll(expected, "served in", "took", "SERVED In", "took");
    // Whole words: "ms" stands alone, "items" holds it.
    PressKey(VK_HOME, {VK_CONTROL});
    ExpectReplacedAll(expected, " ms\r\n", " msec\r\n", "ms", "msec", FR_WHOLEWORD | FR_MATCHCASE);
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
    ExpectReplacedAll(log, " ms\n", " ms\n\n", " ms^p", " ms^p^p");
    session.Stop();
}

// A UTF-8 log: its text is matched in UTF-16 units, as the control holds it
// (the dialog's box holds the code page's text).
TEST_F(WindowCommands, ReplaceAllInAUtf8Log) {
    const std::string log = Replaced(NumberedLog(20 * MB), "INFO", "\xC3\xA9t\xC3\xA9 \xE6\x97\xA5");
    OpenLog(log);
    ExpectReplacedAll(log, "\xC3\xA9t\xC3\xA9 ", "summer ", "\xE9t\xE9 ", "summer ", FR_MATCHCASE);
    session.Stop();
}

// Escape while Replace All streams the store stops it: nothing changes, no
// count is said, the dialog stays; the next Replace All goes through.
TEST_F(WindowCommands, EscapeStopsReplaceAllAndChangesNothing) {
    const std::string log = NumberedLog(20 * MB);
    OpenLog(log);
    bool pressed = false;
    WatchBusySteps([&pressed](uint64_t done, uint64_t total) {
        if (pressed || done < total / 3) return;
        pressed = true;
        const LPARAM lp = 1 | (static_cast<LPARAM>(MapVirtualKeyA(VK_ESCAPE, 0)) << 16);
        PostMessageA(EditorControl, WM_KEYDOWN, VK_ESCAPE, lp);
        PostMessageA(EditorControl, WM_KEYUP, VK_ESCAPE, lp | static_cast<LPARAM>(0xC0000000));
    });
    HWND standIn = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    FindReplaceDialog = standIn;
    ClearDialogs();
    Request(FR_REPLACEALL | FR_DOWN, "served in", "took");
    Pump(100);
    WatchBusySteps(nullptr);
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(MessagesSeen().empty());
    EXPECT_EQ(FindReplaceDialog, standIn);
    FindReplaceDialog = nullptr;
    DestroyWindow(standIn);
    EXPECT_FALSE(EditorModified());
    EXPECT_EQ(WindowedDocumentBytes(), log.size());
    ExpectReplacedAll(log, "served in", "took", "served in", "took");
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

namespace {

// Lines of prose for the whole-text commands, each before a log's line:
// sentences, letter cases, blanks, empty lines, a word longer than the align width.
std::string ProseLog(size_t bytes) {
    const char* lines[] = {
        "The quick brown Fox. jumps over THE lazy dog",
        "  \tindented line with TABS\tand  two  spaces ",
        "",
        "is it? yes! no... maybe 3.14 is pi. ok",
        "McDONALD o'neil well-known\tname",
        "averyveryverylongwordthatgoesonandonandonforeverandeverandeverwithoutanyspaceatallxxxxxxxx end",
        "\tshort.",
        " one space",
    };
    std::string text;
    text.reserve(bytes + 256);
    for (unsigned n = 0; text.size() < bytes; ++n) {
        // A log's line behind each (a control that holds the text is ruled out by its lines' length).
        text += lines[n % 8];
        if (n % 8 != 2) text += " " + LineOf(n);
        text += "\r\n";
    }
    return text;
}

std::string FormOf(const std::string& bytes) { return Replaced(bytes, "\r\n", "\r"); }
std::string BytesOf(const std::string& form) { return Replaced(form, "\r", "\r\n"); }

// A command on a small document holding `stretch` (CR LF), all of it selected:
// the bytes a save would write.
std::string OnASmallDocument(const std::string& stretch, const std::function<void()>& command) {
    SetEditorText(FormOf(stretch));
    SetSelection(0, TextLength());
    command();
    return BytesOf(EditorText());
}

struct StretchCommand {
    const char* name;
    std::function<void()> small;                             // on a small document, all selected
    std::function<StretchDone(uint64_t, uint64_t)> windowed;   // over a stretch of the store
};

}  // namespace

// Each command over a stretch of a windowed log far wider than its window (a
// stretch of its own for each, one after another) gives the bytes that the
// same command gives a small document of the same text with all of it
// selected; the saved file holds every stretch so changed and every other
// byte as it was.
TEST_F(WindowCommands, CommandsOverAStretchBeyondTheWindow) {
    const std::string log = ProseLog(21 * MB);
    const auto idCommand = [](UINT id) {
        return StretchCommand{nullptr, [id] { Command(id); }, [id](uint64_t lo, uint64_t hi) { return WindowCommand(id, lo, hi); }};
    };
    std::vector<StretchCommand> commands;
    const std::pair<UINT, const char*> ids[] = {
        {IDM_UPPERCASE, "UPPERCASE"}, {IDM_LOWERCASE, "lower case"}, {IDM_SENTENCECASE, "Sentence case"},
        {IDM_CAPITALIZE, "Capitalize"}, {IDM_SWITCHCASE, "Switch case"}, {IDM_ALIGNLEFT, "Align left"},
        {IDM_ALIGNCENTER, "Align centre"}, {IDM_ALIGNRIGHT, "Align right"},
    };
    for (const auto& [id, name] : ids) {
        commands.push_back(idCommand(id));
        commands.back().name = name;
    }
    commands.push_back({"block indent", [] { PressKey(VK_TAB); },
                        [](uint64_t lo, uint64_t hi) { return WindowBlockIndent(lo, hi, false); }});
    commands.push_back({"block unindent", [] { PressKey(VK_TAB, {VK_SHIFT}); },
                        [](uint64_t lo, uint64_t hi) { return WindowBlockIndent(lo, hi, true); }});
    // Stretches of about 96 KB (three windows) from a line's start (or within
    // a line) to a line's end, 1.5 MB apart.
    std::vector<std::pair<size_t, size_t>> stretches;
    for (size_t i = 0; i < commands.size(); ++i) {
        // Mid-line too, for all but block indent, which takes whole lines.
        const size_t lo = log.find('\n', (i + 1) * 3 * MB / 2) + 1 + (i < 8 ? 2 * (i % 3) : 0);
        stretches.push_back({lo, log.find('\n', lo + 3 * kWindowBytes) + 1});
    }
    // What a small document makes of each.
    ASSERT_TRUE(session.Start());
    std::vector<std::string> small;
    for (size_t i = 0; i < commands.size(); ++i) {
        small.push_back(OnASmallDocument(log.substr(stretches[i].first, stretches[i].second - stretches[i].first),
                                         commands[i].small));
    }
    session.Stop();
    OpenLog(log);
    std::string expected;
    size_t at = 0;
    for (size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(commands[i].name);
        // Earlier stretches changed in length: where this one is now.
        const uint64_t lo = expected.size() + (stretches[i].first - at);
        const uint64_t hi = lo + (stretches[i].second - stretches[i].first);
        ClearDialogs();
        EXPECT_EQ(commands[i].windowed(lo, hi), StretchDone::Changed);
        EXPECT_TRUE(DialogsSeen().empty());
        EXPECT_TRUE(EditorModified());
        expected += log.substr(at, stretches[i].first - at);
        expected += small[i];
        at = stretches[i].second;
    }
    expected += log.substr(at);
    ExpectSaved(expected);
    session.Stop();
}

// A UTF-8 log: the commands work on its characters (UTF-16 for the case
// commands, code points for Align), as on a small UTF-8 document.
TEST_F(WindowCommands, CommandsOverAStretchOfAUtf8Log) {
    const std::string log = Replaced(ProseLog(21 * MB), "name", "n\xC3\xA4me \xC3\xA9t\xC3\xA9 \xC3\x9F \xE6\x97\xA5\xE6\x9C\xAC");
    const UINT ids[] = {IDM_UPPERCASE, IDM_CAPITALIZE, IDM_SWITCHCASE, IDM_ALIGNRIGHT};
    std::vector<std::pair<size_t, size_t>> stretches;
    std::vector<std::string> small;
    for (size_t i = 0; i < std::size(ids); ++i) {
        const size_t lo = log.find('\n', (i + 1) * 3 * MB) + 1;
        stretches.push_back({lo, log.find('\n', lo + 3 * kWindowBytes) + 1});
        // A small UTF-8 document of the stretch, all of it selected.
        const std::string smallPath = session.Path("small.txt");
        WriteFileBytes(smallPath, log.substr(lo, stretches[i].second - lo));
        ASSERT_TRUE(session.Start(smallPath));
        ASSERT_FALSE(WindowedDocument());
        SetSelection(0, TextLength());
        Command(ids[i]);
        ASSERT_EQ(Command(IDM_SAVE), 0);
        small.push_back(ReadFileBytes(smallPath));
        session.Stop();
    }
    OpenLog(log);
    std::string expected;
    size_t at = 0;
    for (size_t i = 0; i < std::size(ids); ++i) {
        const uint64_t lo = expected.size() + (stretches[i].first - at);
        EXPECT_EQ(WindowCommand(ids[i], lo, lo + (stretches[i].second - stretches[i].first)), StretchDone::Changed) << i;
        expected += log.substr(at, stretches[i].first - at) + small[i];
        at = stretches[i].second;
    }
    expected += log.substr(at);
    ExpectSaved(expected);
    session.Stop();
}

// Replace of a line break that ends the window: the character behind it is
// the next window's first, so the break is no final one and is replaced.
TEST_F(WindowCommands, ReplaceOfTheBreakThatEndsTheWindow) {
    std::string log = NumberedLog(20 * MB);
    OpenLog(log);
    const std::string shown = EditorText();
    const long lastLine = static_cast<long>(shown.rfind('\r', shown.size() - 2) + 1);
    SetSelection(lastLine, lastLine);
    ClearDialogs();
    Request(FR_REPLACE | FR_DOWN, "^p", " ");
    EXPECT_TRUE(MessagesSeen().empty());
    long s = 0, e = 0;
    GetEditorSelection(s, e);
    EXPECT_EQ(TextBetween(s, e), " ");
    const size_t windowEnd = log.find('\n', kWindowBytes) + 1;
    log.replace(windowEnd - 2, 2, " ");
    ExpectSaved(log);
    session.Stop();
}
