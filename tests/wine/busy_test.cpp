// Long work: Escape cancels a load at any point and leaves the document shown
// as it was; keys pressed during a load are carried out on the loaded text;
// Escape during a change or a save neither stops it nor closes the window;
// the position item shows progress only for long work; the window answers a
// message sent from another thread while a change runs, while a control that
// held a large text goes and between the occurrences of a Replace All.
#include "harness.h"
#include "session_fixture.h"
#include "base/busy.h"
#include "base/state.h"
#include "control/control.h"
#include "control/control_memory.h"
#include "document/document.h"
#include "res/resource.h"
#include "control/textcodec.h"
#include "search_requests.h"
#include "../sample_text.h"
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <cstdlib>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint64_t KB = 1024, MB = 1024 * KB;

LRESULT Command(UINT id) { return SendMessageA(MainWindow, WM_COMMAND, id, 0); }

int EditorControls() {
    int n = 0;
    for (HWND w = FindWindowExA(MainWindow, nullptr, "RichEdit20A", nullptr); w;
         w = FindWindowExA(MainWindow, w, "RichEdit20A", nullptr))
        ++n;
    return n;
}

std::string WithSingleCr(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return out;
}

std::string PositionItem() {
    char text[64] = {};
    GetMenuStringA(GetMenu(MainWindow), IDM_POSITION, text, sizeof text, MF_BYCOMMAND);
    return text;
}

// A key as the keyboard sends it, down and up, to the window with the focus.
void PostKey(WORD vk) {
    HWND to = GetFocus() ? GetFocus() : EditorControl;
    LPARAM lp = 1 | (static_cast<LPARAM>(MapVirtualKeyA(vk, 0)) << 16);
    PostMessageA(to, WM_KEYDOWN, vk, lp);
    PostMessageA(to, WM_KEYUP, vk, lp | static_cast<LPARAM>(0xC0000000));
}

std::vector<std::string> RecentList() {
    std::vector<std::string> list;
    for (auto& slot : RecentFiles) list.emplace_back(slot);
    return list;
}

// The position item texts seen at the steps of the work, each once in a row.
struct ItemWatch {
    std::vector<std::string> seen;
    void Note() {
        std::string now = PositionItem();
        if (seen.empty() || seen.back() != now) seen.push_back(now);
    }
    bool Shows(const char* start) const {
        for (const std::string& s : seen)
            if (s.rfind(start, 0) == 0) return true;
        return false;
    }
};

// Sends the main window a message every 20 ms, as the system does to tell
// whether a window hangs, and counts the answers that came while a command ran.
struct ProbeThread {
    HWND window;
    std::atomic<bool> running{true}, inCommand{false};
    std::atomic<int> answeredDuring{0};
};
DWORD WINAPI RunProbe(LPVOID p) {
    auto* probe = static_cast<ProbeThread*>(p);
    while (probe->running) {
        DWORD_PTR result = 0;
        bool during = probe->inCommand;
        if (SendMessageTimeoutA(probe->window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result) && during &&
            probe->inCommand)
            ++probe->answeredDuring;
        Sleep(20);
    }
    return 0;
}

// The steps of the work where `when` holds (by default: while a control that
// held a text is going, hidden and no longer the editor's). At the first,
// another thread sends the main window a message and the keys given are
// pressed; a later such step sees whether that message was answered meanwhile.
struct StepWatch {
    static bool Going() {
        for (HWND w = FindWindowExA(MainWindow, nullptr, "RichEdit20A", nullptr); w;
             w = FindWindowExA(MainWindow, w, "RichEdit20A", nullptr))
            if (w != EditorControl && !IsWindowVisible(w)) return true;
        return false;
    }
    bool (*when)() = Going;
    std::vector<WORD> keys;
    bool seen = false, answeredMeanwhile = false;
    std::atomic<bool> answered{false};
    HANDLE thread = nullptr;
    static DWORD WINAPI Send(LPVOID p) {
        auto* watch = static_cast<StepWatch*>(p);
        DWORD_PTR result = 0;
        if (SendMessageTimeoutA(MainWindow, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result)) watch->answered = true;
        return 0;
    }
    void Step() {
        if (!when()) return;
        if (!seen) {
            seen = true;
            thread = CreateThread(nullptr, 0, Send, this, 0, nullptr);
            for (WORD vk : keys) PostKey(vk);
        } else if (answered) {
            answeredMeanwhile = true;
        }
    }
    ~StepWatch() {
        if (!thread) return;
        WaitForSingleObject(thread, 60000);
        CloseHandle(thread);
    }
};

// Runs the work with the watch at every step of it (after `also`), until the
// work and what it left queued are done.
void RunWatched(StepWatch& watch, const std::function<void()>& work,
                std::function<void(uint64_t, uint64_t)> also = nullptr) {
    WatchBusySteps([&watch, also](uint64_t done, uint64_t total) {
        if (also) also(done, total);
        watch.Step();
    });
    work();
    Pump(200);
    WatchBusySteps(nullptr);
}
void RunWatched(StepWatch& watch, UINT id, std::function<void(uint64_t, uint64_t)> also = nullptr) {
    RunWatched(watch, [id] { Command(id); }, std::move(also));
}

class Busy : public testing::Test {
protected:
    EditorSession session;
    ControlTakesLargeFiles controlPath;
    void TearDown() override {
        WatchBusySteps(nullptr);
        SliceBytesAtMost = LoadSliceBytesForAnswer;
        ReplaceAllStepwise = false;
        EXPECT_EQ(PendingResponses(), 0u);
        EXPECT_EQ(UnansweredDialogs(), 0);
    }
    // Escape once the work has done `at` bytes (never, when it does fewer).
    void EscapeAt(uint64_t at) {
        auto pressed = std::make_shared<bool>(false);
        WatchBusySteps([at, pressed](uint64_t done, uint64_t) {
            if (*pressed || done < at) return;
            *pressed = true;
            PostKey(VK_ESCAPE);
        });
    }
};

}  // namespace

// Cancelled at every point of a log streamed in many small slices, from its
// first bytes to its last: the document shown stays with its name, caption,
// recent list, modified flag and edit history, and no second control is
// left. Let through to the end, the same load shows the log.
TEST_F(Busy, EscapeAtAnySliceKeepsTheDocumentShown) {
    std::string first = session.Path("first.txt");
    // Longer than the control empties at once: the log goes into a fresh control.
    std::string firstText;
    for (int i = 0; firstText.size() < 40 * KB; ++i) firstText += "line " + std::to_string(i) + " of the first document\r\n";
    WriteFileBytes(first, firstText);
    std::string log = session.Path("server.log");
    std::string logText = sample_text::ServerLog(120 * KB);
    WriteFileBytes(log, logText);
    ASSERT_TRUE(session.Start(first));
    TypeText("typed ");
    const std::string shown = EditorText();
    const std::string caption = WindowText(MainWindow);
    const std::vector<std::string> recent = RecentList();
    SliceBytesAtMost = 16 * KB;   // some eight slices

    for (uint64_t at = 0; at <= logText.size() + 8 * KB; at += 8 * KB) {
        SCOPED_TRACE("Escape after " + std::to_string(at) + " bytes");
        EscapeAt(at);
        ClearDialogs();
        AnswerNext(IDNO);   // the changes to first.txt are not saved
        Respond(ChooseFile(log));
        Command(IDM_OPEN);
        Pump();
        EXPECT_EQ(DialogsSeen().size(), 2u);   // the question and the Open dialog, no message
        if (at > logText.size()) {
            // No Escape: the whole log is in.
            EXPECT_TRUE(EditorText() == WithSingleCr(logText));
            EXPECT_EQ(std::string(CurrentFilePath), log);
            EXPECT_FALSE(EditorModified());
            break;
        }
        ASSERT_TRUE(EditorText() == shown);
        EXPECT_EQ(std::string(CurrentFilePath), first);
        EXPECT_EQ(WindowText(MainWindow), caption);
        EXPECT_EQ(RecentList(), recent);
        EXPECT_TRUE(EditorModified());
        EXPECT_EQ(EditorControls(), 1);
        EXPECT_TRUE(session.Running());
        if (HasFailure()) break;
    }
    EXPECT_EQ(EditorControls(), 1);
    session.Stop();
}

// Escape stops a reload and a load from the command line the same way.
TEST_F(Busy, EscapeStopsAReloadAndALoadFromTheCommandLine) {
    std::string doc = session.Path("grows.log");
    WriteFileBytes(doc, "first lines\r\n");
    ASSERT_TRUE(session.Start(doc));
    SendMessageA(MainWindow, WM_ACTIVATEAPP, FALSE, 0);
    Pump();
    WriteFileBytes(doc, sample_text::ServerLog(MB));
    ASSERT_TRUE(ShiftWriteTime(doc, 600));   // the write time moves on visibly
    EscapeAt(300 * KB);
    AnswerNext(IDYES);   // reload it
    SendMessageA(MainWindow, WM_ACTIVATEAPP, TRUE, 0);
    Pump();
    EXPECT_EQ(DialogsSeen().size(), 1u);   // the question only
    EXPECT_EQ(EditorText(), "first lines\r");
    EXPECT_FALSE(EditorModified());
    EXPECT_EQ(EditorControls(), 1);
    session.Stop();

    // From the command line: the program starts untitled and empty, and the
    // log stays out of the recent list.
    std::string other = session.Path("other.log");
    WriteFileBytes(other, sample_text::ServerLog(MB));
    EscapeAt(300 * KB);
    ASSERT_TRUE(session.Start(other));
    Pump();
    EXPECT_EQ(EditorText(), "");
    EXPECT_EQ(std::string(CurrentFilePath), "");
    EXPECT_EQ(WindowText(MainWindow), "Tolvane Edit");
    for (const std::string& entry : RecentList()) EXPECT_NE(entry, other);
    EXPECT_EQ(RecentList()[0], doc);
    EXPECT_EQ(EditorControls(), 1);
    session.Stop();
}

// Keys pressed while a log loads are carried out once it is in, in order, at
// the caret of the loaded text; an Undo takes them back.
TEST_F(Busy, KeysPressedDuringALoadGoIntoTheLoadedText) {
    std::string log = session.Path("server.log");
    std::string logText = sample_text::ServerLog(600 * KB);
    WriteFileBytes(log, logText);
    ASSERT_TRUE(session.Start());
    auto pressed = std::make_shared<bool>(false);
    WatchBusySteps([pressed](uint64_t done, uint64_t total) {
        if (*pressed || done < total / 2) return;
        *pressed = true;
        for (WORD vk : {WORD('N'), WORD('E'), WORD('W'), WORD(VK_SPACE)}) PostKey(vk);
    });
    Respond(ChooseFile(log));
    Command(IDM_OPEN);
    Pump(200);
    EXPECT_TRUE(*pressed);
    EXPECT_EQ(std::string(CurrentFilePath), log);
    std::string text = EditorText();
    EXPECT_TRUE(text == "new " + WithSingleCr(logText)) << text.substr(0, 40);
    EXPECT_TRUE(EditorModified());
    EXPECT_EQ(GetSelection(), std::make_pair(4L, 4L));
    Command(IDM_UNDO);
    Pump();
    EXPECT_TRUE(EditorText() == WithSingleCr(logText));
    session.Stop();
}

// Escape during a whole-text change or a save: the change is made whole, the
// file written whole, and the window stays open without a question.
TEST_F(Busy, EscapeDuringAChangeOrASaveIsNoCancel) {
    std::string log = session.Path("server.log");
    std::string logText = sample_text::ServerLog(MB);
    WriteFileBytes(log, logText);
    ASSERT_TRUE(session.Start(log));
    std::string upper = WithSingleCr(logText);
    CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
    ItemWatch item;
    auto pressed = std::make_shared<bool>(false);
    WatchBusySteps([&item, pressed](uint64_t done, uint64_t total) {
        item.Note();
        if (*pressed || done < total / 3) return;
        *pressed = true;
        PostKey(VK_ESCAPE);
    });
    SetSelection(0, -1);
    Command(IDM_UPPERCASE);
    Pump(200);
    EXPECT_TRUE(*pressed);
    EXPECT_TRUE(EditorText() == upper);
    EXPECT_TRUE(session.Running());
    EXPECT_FALSE(QuitSeen());
    EXPECT_TRUE(DialogsSeen().empty());
    EXPECT_EQ(EditorControls(), 1);

    *pressed = false;
    EXPECT_EQ(Command(IDM_SAVE), 0);
    Pump(200);
    std::string saved = upper;
    std::string expected;
    for (char c : saved) expected += c == '\r' ? std::string("\r\n") : std::string(1, c);
    EXPECT_TRUE(ReadFileBytes(log) == expected);
    EXPECT_FALSE(EditorModified());
    EXPECT_TRUE(DialogsSeen().empty());
    EXPECT_FALSE(QuitSeen());
    session.Stop();
}

// The position item: a 2 KB file loads without a trace in it; a load long
// enough shows "Opening" with a rising figure below 100, and the caret's
// column and line the moment it is done.
TEST_F(Busy, ProgressShowsOnlyForLongWork) {
    std::string small = session.Path("small.txt");
    WriteFileBytes(small, sample_text::ServerLog(2 * KB));
    std::string log = session.Path("server.log");
    WriteFileBytes(log, sample_text::ServerLog(2 * MB));
    ASSERT_TRUE(session.Start());
    ItemWatch item;
    WatchBusySteps([&item](uint64_t, uint64_t) { item.Note(); });
    Respond(ChooseFile(small));
    Command(IDM_OPEN);
    Pump();
    ASSERT_FALSE(item.seen.empty());
    for (const std::string& s : item.seen) EXPECT_EQ(s, "1,1");
    EXPECT_EQ(PositionItem(), "1,1");

    item.seen.clear();
    TypeText("x");   // the caret at 2,1 before the load
    AnswerNext(IDNO);
    Respond(ChooseFile(log));
    Command(IDM_OPEN);
    Pump();
    // Loading 2 MB of log takes Wine's control seconds, well past the half second.
    ASSERT_TRUE(item.Shows("Opening ")) << item.seen.size();
    int last = -1;
    for (const std::string& s : item.seen) {
        if (s.rfind("Opening ", 0) != 0) continue;
        int percent = std::atoi(s.c_str() + 8);
        EXPECT_GE(percent, last) << s;
        EXPECT_LT(percent, 100) << s;
        EXPECT_EQ(s.back(), '%') << s;
        last = percent;
    }
    EXPECT_EQ(PositionItem(), "1,1");
    session.Stop();
}

// On a slow machine every kind of long work names itself in the position
// item: a change of the whole text, its Undo and Redo, a Cut and a Paste of
// half of it, a Paste of all of it into an empty text and the Undo of a Cut
// of all show "Working", a save
// "Saving"; each time the item then shows the caret's place again.
TEST_F(Busy, ProgressNamesEveryKindOfLongWork) {
    std::string log = session.Path("server.log");
    std::string logText = sample_text::ServerLog(512 * KB);
    WriteFileBytes(log, logText);
    ASSERT_TRUE(session.Start(log));
    ItemWatch item;
    // Each step of the work takes 20 ms more: half a second passes within any of them.
    WatchBusySteps([&item](uint64_t, uint64_t) {
        Sleep(20);
        item.Note();
    });
    const long length = GetWindowTextLengthA(EditorControl);
    const long quarter = static_cast<long>(SendMessageA(EditorControl, EM_LINEINDEX,
                                                        SendMessageA(EditorControl, EM_LINEFROMCHAR, length / 4, 0), 0));
    const long half = static_cast<long>(SendMessageA(EditorControl, EM_LINEINDEX,
                                                     SendMessageA(EditorControl, EM_LINEFROMCHAR, 3 * length / 4, 0), 0));
    struct Step {
        const char* what;
        UINT command;
        long from, to;   // the selection before it; from < 0: as the step before left it
        const char* shows;
    };
    const Step steps[] = {
        {"UPPERCASE", IDM_UPPERCASE, 0, -1, "Working "},
        {"Undo", IDM_UNDO, -1, 0, "Working "},
        {"Redo", IDM_REDO, -1, 0, "Working "},
        {"Save", IDM_SAVE, -1, 0, "Saving "},
        {"Cut of half", IDM_CUT, quarter, half, "Working "},
        {"Paste of half", IDM_PASTE, -1, 0, "Working "},
        {"Cut of all", IDM_CUT, 0, -1, ""},   // an empty text is quickly made
        {"Paste of all", IDM_PASTE, -1, 0, "Working "},
        {"Cut of all again", IDM_CUT, 0, -1, ""},
        {"Undo of that Cut", IDM_UNDO, -1, 0, "Working "},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        item.seen.clear();
        if (step.from >= 0) SetSelection(step.from, step.to);
        Command(step.command);
        Pump(100);
        if (*step.shows) {
            EXPECT_TRUE(item.Shows(step.shows));
        }
        for (const std::string& s : item.seen) {
            if (s.find('%') == std::string::npos) continue;
            EXPECT_EQ(s.rfind(step.shows, 0), 0u) << s;
        }
        std::string now = PositionItem();
        EXPECT_TRUE(now.find('%') == std::string::npos && now.find(',') != std::string::npos) << now;
    }
    WatchBusySteps(nullptr);
    EXPECT_EQ(EditorControls(), 1);
    // What each Cut took its Paste gave back: the saved text is the uppercase log.
    std::string upper = logText;
    CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
    EXPECT_EQ(Command(IDM_SAVE), 0);
    EXPECT_TRUE(ReadFileBytes(log) == upper);
    EXPECT_TRUE(DialogsSeen().empty());
    session.Stop();
}

// Another thread's message to the main window is answered while a
// whole-text change of a few MB runs, not only once it is done.
TEST_F(Busy, MessagesFromOutsideAreAnsweredDuringAChange) {
    std::string log = session.Path("server.log");
    WriteFileBytes(log, sample_text::ServerLog(2 * MB));
    ASSERT_TRUE(session.Start(log));
    ProbeThread probe{MainWindow};
    HANDLE thread = CreateThread(nullptr, 0, RunProbe, &probe, 0, nullptr);
    SetSelection(0, -1);
    probe.inCommand = true;
    Command(IDM_UPPERCASE);
    probe.inCommand = false;
    probe.running = false;
    Pump();
    WaitForSingleObject(thread, 10000);
    CloseHandle(thread);
    EXPECT_GT(probe.answeredDuring.load(), 0);
    EXPECT_EQ(EditorControls(), 1);
    session.Stop();
}

// Replace All occurrence by occurrence (the way it goes when the one-step way
// cannot be had) answers the window between the occurrences of a large text;
// a key pressed meanwhile lands nowhere in the text that changes (the report
// box that follows drops it), and one Undo takes back every replacement.
TEST_F(Busy, AReplaceAllOccurrenceByOccurrenceAnswersBetweenThem) {
    std::string text, replaced;
    int needles = 0;
    for (int i = 0; i < 8000; ++i) {
        const bool needle = i % 100 == 7;
        needles += needle ? 1 : 0;
        const std::string line = "entry " + std::to_string(i) + (needle ? " holds a needle" : " holds nothing") +
                                 " worth a look\r\n";
        text += line;
        replaced += needle ? "entry " + std::to_string(i) + " holds a pin worth a look\r\n" : line;
    }
    ASSERT_GT(text.size(), LargeWorkBytes);
    std::string path = session.Path("list.txt");
    WriteFileBytes(path, text);
    ASSERT_TRUE(session.Start(path));
    SetSelection(0, 0);
    ReplaceAllStepwise = true;
    StepWatch watch;
    watch.when = [] { return true; };
    watch.keys = {WORD('X')};
    uint64_t steps = 0, lastDone = 0, total = 0;
    bool inOrder = true;
    ClearDialogs();
    AnswerMessageBox();
    RunWatched(
        watch,
        [] {
            Request(FR_REPLACEALL | FR_DOWN, "needle", "pin");
            PumpUntilAnswered();
        },
        [&](uint64_t done, uint64_t all) {
            ++steps;
            inOrder = inOrder && done >= lastDone && done <= all;
            lastDone = done;
            total = all;
        });
    ReplaceAllStepwise = false;
    EXPECT_TRUE(watch.seen);
    EXPECT_TRUE(watch.answeredMeanwhile);
    EXPECT_GE(steps, static_cast<uint64_t>(needles));
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(total, static_cast<uint64_t>(WithSingleCr(text).size()));
    std::vector<DialogSeen> boxes = MessagesSeen();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Replace complete. Number of replaced occurences: " + std::to_string(needles) + ".");
    EXPECT_TRUE(EditorText() == WithSingleCr(replaced));
    Command(IDM_UNDO);
    Pump();
    EXPECT_TRUE(EditorText() == WithSingleCr(text));
    EXPECT_EQ(EditorControls(), 1);
    session.Stop();
}

// A large selection that a command copies out during long work is read in
// pieces: every character comes through, in an ANSI document (a NUL byte and
// letters beyond ASCII among them) and in a UTF-8 one (CJK, Greek, emoji of two
// units), from inside the text to its end as Select All leaves it.
TEST_F(Busy, ALargeSelectionCopiedOutKeepsEveryCharacter) {
    struct Case {
        const char* what;
        std::string mark, line;   // the file: the mark, then the line over and over
        bool utf8;
    };
    const Case cases[] = {
        {"ANSI", "", "entry: caf\xE9 \xF1" "and\xFA stra\xDF" "e fin\r\n", false},
        {"UTF-8", "\xEF\xBB\xBF", "entry: café ñandú 日本 😀 αβγ fin\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string body;
        while (Utf16Length(body) < 400 * KB) body += c.line;
        if (!c.utf8) body[body.size() / 2] = '\0';
        const std::string path = session.Path("letters.txt");
        WriteFileBytes(path, c.mark + body);
        ASSERT_TRUE(session.Start(path));
        ASSERT_EQ(DocumentEncoding(), c.utf8 ? TextEncoding::Utf8Bom : TextEncoding::Ansi);
        const size_t kept = 7;   // "entry: " stays as it is
        std::string expected = body.substr(0, kept);
        if (c.utf8) {
            std::wstring wide(body.size(), L'\0');
            wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, body.data() + kept,
                                                                static_cast<int>(body.size() - kept), wide.data(),
                                                                static_cast<int>(wide.size()))));
            CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
            std::string upper(wide.size() * 3, '\0');
            upper.resize(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                                                 upper.data(), static_cast<int>(upper.size()),
                                                                 nullptr, nullptr)));
            expected += upper;
        } else {
            std::string upper = body.substr(kept);
            CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
            expected += upper;
        }
        ASSERT_NE(expected, body);
        SetSelection(static_cast<long>(kept), -1);
        Command(IDM_UPPERCASE);
        Pump(100);
        EXPECT_EQ(Command(IDM_SAVE), 0);
        EXPECT_TRUE(ReadFileBytes(path) == c.mark + expected);
        Command(IDM_UNDO);
        Pump(100);
        EXPECT_EQ(Command(IDM_SAVE), 0);
        EXPECT_TRUE(ReadFileBytes(path) == c.mark + body);
        EXPECT_EQ(EditorControls(), 1);
        session.Stop();
    }
}

// A UTF-16 file is decoded before it streams in: Escape stops it all the same.
TEST_F(Busy, EscapeStopsTheLoadOfAUnicodeFile) {
    std::string first = session.Path("first.txt");
    WriteFileBytes(first, "first text\r\n");
    std::string log = sample_text::ServerLog(600 * KB);
    std::string wide = "\xFF\xFE";
    for (char c : log) wide += std::string{c, '\0'};
    std::string path = session.Path("wide.log");
    WriteFileBytes(path, wide);
    ASSERT_TRUE(session.Start(first));
    EscapeAt(200 * KB);
    Respond(ChooseFile(path));
    Command(IDM_OPEN);
    Pump();
    EXPECT_EQ(DialogsSeen().size(), 1u);
    EXPECT_EQ(EditorText(), "first text\r");
    EXPECT_EQ(std::string(CurrentFilePath), first);
    EXPECT_EQ(EditorControls(), 1);
    // Let through, it loads.
    WatchBusySteps(nullptr);
    Respond(ChooseFile(path));
    Command(IDM_OPEN);
    Pump();
    EXPECT_EQ(std::string(CurrentFilePath), path);
    EXPECT_TRUE(EditorText() == WithSingleCr(log));
    session.Stop();
}

// A control that held a few MB takes a while to go (Wine's frees it in one
// call): a whole-text change that replaces it, a load that takes its place
// and a load cancelled late all answer the window meanwhile, and keys pressed
// then go into the text that stays.
TEST_F(Busy, TheWindowAnswersWhileALargeTextGoes) {
    std::string log = session.Path("server.log");
    std::string logText = sample_text::ServerLog(2 * MB);
    WriteFileBytes(log, logText);
    std::string small = session.Path("small.txt");
    WriteFileBytes(small, "second text\r\n");
    std::string upper = WithSingleCr(logText);
    CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));

    {
        SCOPED_TRACE("UPPERCASE of all");
        ASSERT_TRUE(session.Start(log));
        StepWatch watch;
        SetSelection(0, -1);
        RunWatched(watch, IDM_UPPERCASE);
        EXPECT_TRUE(watch.seen);
        EXPECT_TRUE(watch.answeredMeanwhile);
        EXPECT_TRUE(EditorText() == upper);
        EXPECT_EQ(EditorControls(), 1);
        session.Stop();
    }
    {
        SCOPED_TRACE("a small file opened over the log");
        ASSERT_TRUE(session.Start(log));
        StepWatch watch;
        watch.keys = {WORD('N'), WORD('E'), WORD('W'), WORD(VK_SPACE)};
        Respond(ChooseFile(small));
        RunWatched(watch, IDM_OPEN);
        EXPECT_TRUE(watch.seen);
        EXPECT_TRUE(watch.answeredMeanwhile);
        EXPECT_EQ(std::string(CurrentFilePath), small);
        EXPECT_EQ(EditorText(), "new second text\r");
        EXPECT_EQ(EditorControls(), 1);
        session.Stop();
    }
    {
        SCOPED_TRACE("Escape late in the load of the log");
        ASSERT_TRUE(session.Start(small));
        StepWatch watch;
        watch.keys = {WORD('N'), WORD('E'), WORD('W'), WORD(VK_SPACE)};
        auto pressed = std::make_shared<bool>(false);
        Respond(ChooseFile(log));
        RunWatched(watch, IDM_OPEN, [pressed](uint64_t done, uint64_t total) {
            if (*pressed || done < total * 3 / 4) return;
            *pressed = true;
            PostKey(VK_ESCAPE);
        });
        EXPECT_TRUE(*pressed);
        EXPECT_TRUE(watch.seen);
        EXPECT_TRUE(watch.answeredMeanwhile);
        EXPECT_EQ(std::string(CurrentFilePath), small);
        EXPECT_EQ(EditorText(), "new second text\r");
        EXPECT_EQ(EditorControls(), 1);
        session.Stop();
    }
}

// Another thread holds the clipboard open until it is let go.
struct ClipboardHolder {
    HANDLE opened = CreateEventA(nullptr, TRUE, FALSE, nullptr), letGo = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = nullptr;
    static DWORD WINAPI Hold(LPVOID p) {
        auto* h = static_cast<ClipboardHolder*>(p);
        const bool open = OpenClipboard(nullptr) != FALSE;
        SetEvent(h->opened);
        WaitForSingleObject(h->letGo, 60000);
        if (open) CloseClipboard();
        return 0;
    }
    ClipboardHolder() {
        thread = CreateThread(nullptr, 0, Hold, this, 0, nullptr);
        WaitForSingleObject(opened, 10000);
    }
    ~ClipboardHolder() {
        SetEvent(letGo);
        WaitForSingleObject(thread, 10000);
        CloseHandle(thread);
        CloseHandle(opened);
        CloseHandle(letGo);
    }
};

// Copy and Cut of a large selection answer the window and leave the text on
// the clipboard as plain text, every line break as CR LF; a Cut that cannot
// have the clipboard takes nothing away.
TEST_F(Busy, ALargeCopyOrCutAnswersAndLeavesThePlainText) {
    std::string log = session.Path("server.log");
    std::string logText = sample_text::ServerLog(600 * KB);
    WriteFileBytes(log, logText);
    const std::wstring wideLog(logText.begin(), logText.end());
    ASSERT_TRUE(session.Start(log));
    const std::string shown = EditorText();
    int steps = 0;
    WatchBusySteps([&steps](uint64_t, uint64_t) { ++steps; });
    SetSelection(0, -1);
    Command(IDM_COPY);
    EXPECT_GT(steps, 0);
    EXPECT_TRUE(WideOnClipboard() == wideLog);
    EXPECT_TRUE(ClipboardText() == logText);
    EXPECT_TRUE(EditorText() == shown);

    {
        ClipboardHolder holder;
        for (long length : {-1L, 10L}) {   // all of it, and a few characters the control copies itself
            SetSelection(0, length);
            Command(IDM_CUT);
            Pump();
            EXPECT_TRUE(EditorText() == shown) << length;
        }
    }
    steps = 0;
    SetSelection(0, 3 * static_cast<long>(shown.size()) / 4);
    Command(IDM_CUT);
    Pump();
    EXPECT_GT(steps, 0);
    const size_t cut = 3 * shown.size() / 4;
    EXPECT_TRUE(EditorText() == shown.substr(cut));
    std::string cutText;
    for (char c : shown.substr(0, cut)) cutText += c == '\r' ? std::string("\r\n") : std::string(1, c);
    EXPECT_TRUE(ClipboardText() == cutText);
    WatchBusySteps(nullptr);
    Command(IDM_UNDO);
    Pump();
    EXPECT_TRUE(EditorText() == shown);
    // The text cut, pasted back over the text its Undo selected.
    Command(IDM_PASTE);
    Pump();
    EXPECT_TRUE(EditorText() == shown);
    session.Stop();
}

