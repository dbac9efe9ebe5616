// Switching to another program and back: save on switch and the question about
// a file that another program changed, driven by WM_ACTIVATEAPP with file times
// set through SetFileTime.
#include "harness.h"
#include "base/state.h"
#include "control/control.h"
#include "res/resource.h"
#include "../unit/line_break_fixture.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const char kQuestion[] = "File was modified with another program. Do you wish to reload it?";

void Leave() { SendMessageA(MainWindow, WM_ACTIVATEAPP, FALSE, 0); Pump(); }
void Return() { SendMessageA(MainWindow, WM_ACTIVATEAPP, TRUE, 0); Pump(); }

// Another program rewrites the file; its time moves on visibly.
void ChangeOutside(const std::string& path, const std::string& bytes, int seconds = 10) {
    WriteFileBytes(path, bytes);
    ASSERT_TRUE(ShiftWriteTime(path, seconds));
}

int QuestionsSeen() {
    int n = 0;
    for (const DialogSeen& d : DialogsSeen()) {
        if (d.text == kQuestion) {
            EXPECT_EQ(d.caption, "Tolvane Edit");
            EXPECT_EQ(d.icon, static_cast<UINT>(MB_ICONWARNING));
            ++n;
        }
    }
    return n;
}

class Activation : public testing::Test {
protected:
    EditorSession s;
    std::string doc;
    void SetUp() override {
        doc = s.Path("doc.txt");
        WriteFileBytes(doc, "first\r\nversion\r\n");
        ASSERT_TRUE(s.Start("\"" + doc + "\""));
        ClearDialogs();
    }
    void TearDown() override {
        EXPECT_EQ(PendingResponses(), 0u);
        EXPECT_EQ(UnansweredDialogs(), 0);
        s.Stop();
    }
};

TEST_F(Activation, OwnSaveThenReturnAsksNothing) {
    Leave();
    Return();
    SetEditorText("edited here");
    SendMessageA(MainWindow, WM_COMMAND, IDM_SAVE, 0);   // the user's own save while active
    ASSERT_TRUE(ShiftWriteTime(doc, 5));                              // make sure the time moved
    Leave();
    Return();
    EXPECT_EQ(QuestionsSeen(), 0);
    EXPECT_EQ(ReadFileBytes(doc), "edited here");
}

TEST_F(Activation, OutsideChangeAsksOnceAndYesReloadsClean) {
    std::string captionBefore = WindowText(MainWindow);
    std::string recentBefore = RecentFiles[0];
    Leave();
    ChangeOutside(doc, "second\r\nversion from outside\r\n");
    TypeText("unsaved ");
    ASSERT_TRUE(EditorModified());
    AnswerNext(IDYES);
    Return();
    EXPECT_EQ(QuestionsSeen(), 1);
    EXPECT_EQ(EditorText(), "second\rversion from outside\r");
    EXPECT_FALSE(EditorModified());
    EXPECT_EQ(WindowText(MainWindow), captionBefore);
    EXPECT_EQ(std::string(RecentFiles[0]), recentBefore);
    // The reloaded time is the recorded one: coming back again asks nothing.
    ClearDialogs();
    Return();
    Leave();
    Return();
    EXPECT_EQ(QuestionsSeen(), 0);
}

// A reload reads the file as a load does: CR CR LF and the other runs of line
// breaks, at every offset of the 4 KB chunk edges, stay line breaks, and the
// save writes the kind the new file has most of (lone CRs here).
TEST_F(Activation, ReloadKeepsEveryLineBreak) {
    LineBreakFixture f = LineBreaksAtChunkEdges(4096);
    Leave();
    ChangeOutside(doc, f.text + "\r\r\none\r\r\r\ntwo");
    AnswerNext(IDYES);
    Return();
    EXPECT_EQ(QuestionsSeen(), 1);
    std::vector<std::string> lines = f.lines;
    lines.insert(lines.end(), {"", "one", "", "", "two"});
    std::string expected;
    for (size_t i = 0; i < lines.size(); ++i) expected += (i ? "\r" : "") + lines[i];
    const std::string saved = expected;
    EXPECT_TRUE(EditorText() == expected);
    EXPECT_TRUE(DocumentLineBreaks() == (LineBreaks{LineBreakStyle::Cr, true}));
    EXPECT_FALSE(EditorModified());
    ASSERT_EQ(SendMessageA(MainWindow, WM_COMMAND, IDM_SAVE, 0), 0);
    EXPECT_TRUE(ReadFileBytes(doc) == saved);
}

// A reload of a Unicode file takes its encoding again, and keeps every line
// break at every chunk edge; a save writes the encoding it came in, and the
// kind of line break the file has most of (lone CRs here).
TEST_F(Activation, ReloadOfAUnicodeFileKeepsItsEncodingAndEveryLineBreak) {
    LineBreakFixture f = LineBreaksAtChunkEdges(4096);
    std::string expected, saved;
    for (size_t i = 0; i < f.lines.size(); ++i) {
        expected += (i ? "\r" : "") + f.lines[i];
        saved += (i ? "\r" : "") + f.lines[i];
    }
    const std::string tail = "\r\r\n\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80";   // é日😀
    expected += "\r\r\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80";
    saved += "\r\r\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80";
    const TextEncoding encodings[] = {TextEncoding::Utf8, TextEncoding::Utf8Bom, TextEncoding::Utf16Le,
                                      TextEncoding::Utf16Be};
    int shift = 10;
    for (TextEncoding e : encodings) {
        SCOPED_TRACE(EncodingName(e));
        ClearDialogs();
        Leave();
        ChangeOutside(doc, EncodeText(f.text + tail, e), shift += 10);
        AnswerNext(IDYES);
        Return();
        EXPECT_EQ(QuestionsSeen(), 1);
        EXPECT_EQ(static_cast<int>(DocumentEncoding()), static_cast<int>(e));
        EXPECT_TRUE(DocumentLineBreaks() == (LineBreaks{LineBreakStyle::Cr, true}));
        EXPECT_TRUE(WholeText() == expected);
        EXPECT_FALSE(EditorModified());
        ASSERT_EQ(SendMessageA(MainWindow, WM_COMMAND, IDM_SAVE, 0), 0);
        EXPECT_TRUE(ReadFileBytes(doc) == EncodeText(saved, e));
    }
}

TEST_F(Activation, NoKeepsTextAndTheNextLeaveTakesTheNewTime) {
    Leave();
    ChangeOutside(doc, "outside\r\n");
    AnswerNext(IDNO);
    Return();
    EXPECT_EQ(QuestionsSeen(), 1);
    EXPECT_EQ(EditorText(), "first\rversion\r");
    ClearDialogs();
    Leave();
    Return();
    EXPECT_EQ(QuestionsSeen(), 0);
}

// A click into the text brings the program back: the question comes first, the
// control sees the button go down after it and the release never; the keys
// must still reach the text, whichever answer was given.
TEST_F(Activation, KeysWorkAfterTheQuestionThatAClickBroughtUp) {
    for (int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer);
        ClearDialogs();
        Leave();
        ChangeOutside(doc, "outside\r\n", answer == IDYES ? 10 : 20);
        AnswerNext(answer);
        SendMessageA(MainWindow, WM_ACTIVATEAPP, TRUE, 0);
        SendMessageA(EditorControl, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(400, 400));
        Pump();
        EXPECT_EQ(QuestionsSeen(), 1);
        EXPECT_NE(GetCapture(), EditorControl);
        std::string before = answer == IDYES ? "outside\r" : EditorText();
        SendMessageA(EditorControl, EM_SETSEL, 0, 0);
        TypeText("k");
        EXPECT_EQ(EditorText(), "k" + before);
    }
}

TEST_F(Activation, TimeChangedWithoutContentStillAsks) {
    Leave();
    ASSERT_TRUE(ShiftWriteTime(doc, 60));
    AnswerNext(IDNO);
    Return();
    EXPECT_EQ(QuestionsSeen(), 1);
}

TEST_F(Activation, NothingWhileUiInactiveOrAskReloadOff) {
    Leave();
    ChangeOutside(doc, "outside\r\n");
    SetUiActive(false);
    Return();
    SetUiActive(true);
    EXPECT_EQ(QuestionsSeen(), 0);

    OptionFlags &= ~OPT_ASKRELOAD;
    Return();
    EXPECT_EQ(QuestionsSeen(), 0);
    EXPECT_EQ(EditorText(), "first\rversion\r");
}

TEST_F(Activation, SwitchingWhileTheOpenDialogIsUpNeitherSavesNorChecks) {
    OptionFlags |= OPT_SAVEONSWITCH;
    Leave();
    Return();
    TypeText("unsaved ");
    ChangeOutside(doc, "outside\r\n");
    int seenInside = -1;
    AnswerNext(IDNO);   // "Do you wish to save changes?" comes before the dialog
    Respond([&seenInside](HWND d) {
        if (!GetDlgItem(d, 1148) && !GetDlgItem(d, 1152)) return false;   // the Open dialog's name field
        // The user goes to another program and comes back while the dialog is up.
        SendMessageA(MainWindow, WM_ACTIVATEAPP, FALSE, 0);
        SendMessageA(MainWindow, WM_ACTIVATEAPP, TRUE, 0);
        seenInside = static_cast<int>(DialogsSeen().size());
        ClickButton(d, IDCANCEL);
        return true;
    });
    SendMessageA(MainWindow, WM_COMMAND, IDM_OPEN, 0);
    Pump();
    EXPECT_EQ(seenInside, 2);             // the save question and the Open dialog, nothing more
    EXPECT_EQ(QuestionsSeen(), 0);
    EXPECT_EQ(ReadFileBytes(doc), "outside\r\n");   // not saved over
    EXPECT_TRUE(EditorModified());
}

TEST_F(Activation, FileThatCannotBeOpenedBringsNoQuestionAndKeepsText) {
    Leave();
    ChangeOutside(doc, "outside\r\n");
    // Another program holds it open without sharing.
    HANDLE held = CreateFileA(doc.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Return();
    CloseHandle(held);
    EXPECT_EQ(QuestionsSeen(), 0);
    EXPECT_EQ(EditorText(), "first\rversion\r");

    // Deleted while the user was away.
    Leave();
    ASSERT_TRUE(DeleteFileA(doc.c_str()));
    Return();
    EXPECT_EQ(QuestionsSeen(), 0);
    EXPECT_EQ(EditorText(), "first\rversion\r");
}

TEST_F(Activation, UntitledDocumentIsNeitherSavedNorChecked) {
    SendMessageA(MainWindow, WM_COMMAND, IDM_NEW, 0);
    OptionFlags |= OPT_SAVEONSWITCH;
    TypeText("typed");
    Leave();
    Return();
    EXPECT_TRUE(DialogsSeen().empty());   // no Save As dialog, no question
    EXPECT_TRUE(EditorModified());
}

TEST_F(Activation, ReturnBeforeAnyLeaveAsksNothing) {
    // Nothing recorded yet (the window was activated late after start-up).
    ASSERT_TRUE(ShiftWriteTime(doc, 30));
    Return();
    EXPECT_EQ(QuestionsSeen(), 0);
    // From then on a change is noticed.
    Leave();
    ChangeOutside(doc, "outside\r\n", 60);
    AnswerNext(IDNO);
    Return();
    EXPECT_EQ(QuestionsSeen(), 1);
}

TEST_F(Activation, SaveOnSwitchRewritesCleanNamedFile) {
    OptionFlags |= OPT_SAVEONSWITCH;
    // The file on disk differs from the text; the document is clean.
    WriteFileBytes(doc, "stale bytes");
    ASSERT_FALSE(EditorModified());
    Leave();
    EXPECT_EQ(ReadFileBytes(doc), "first\r\nversion\r\n");
    // Its own save is part of the recorded time: coming back asks nothing.
    Return();
    EXPECT_EQ(QuestionsSeen(), 0);
    // Modified text is saved on the next switch too.
    TypeText("more ");
    Leave();
    EXPECT_FALSE(EditorModified());
    EXPECT_EQ(ReadFileBytes(doc), "more first\r\nversion\r\n");
    EXPECT_TRUE(UiActive());
}

TEST(ActivationSave, FailedSaveOnSwitchIsSilent) {
    EditorSession s;
    std::string sub = s.Path("sub");
    ASSERT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
    std::string doc = sub + "\\doc.txt";
    WriteFileBytes(doc, "kept\r\n");
    ASSERT_TRUE(s.Start("\"" + doc + "\""));
    OptionFlags |= OPT_SAVEONSWITCH;
    TypeText("x");
    ClearDialogs();
    // The folder went away: the save cannot even start its temporary file.
    ASSERT_TRUE(DeleteFileA(doc.c_str()));
    ASSERT_TRUE(RemoveDirectoryA(sub.c_str()));
    Leave();
    EXPECT_TRUE(DialogsSeen().empty());
    EXPECT_TRUE(EditorModified());
    EXPECT_TRUE(UiActive());
    EXPECT_EQ(EditorText(), "xkept\r");
    s.Stop();
}

}  // namespace
