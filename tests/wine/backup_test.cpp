// The backup of unsaved text: written after a pause in typing, gone after a
// save, a change given up and a normal exit; offered back at the next start
// when its writer ended, and never taken from an editor that still runs.
#include "harness.h"
#include "base/path.h"
#include "base/state.h"
#include "control/control.h"
#include "control/window.h"
#include "document/backup.h"
#include "document/backup_record.h"
#include "res/resource.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

LRESULT Command(UINT id) { return SendMessageA(MainWindow, WM_COMMAND, id, 0); }

// Pumps until `done` holds or `ms` have passed.
template <class Done>
bool PumpUntil(Done done, int ms = 10000) {
    DWORD start = GetTickCount();
    while (!done()) {
        if (static_cast<int>(GetTickCount() - start) > ms) return false;
        Pump(20);
    }
    return true;
}

std::optional<BackupRecord> OwnBackup() { return DecodeBackup(ReadFileBytes(OwnBackupPath())); }

bool OwnBackupHolds(const std::string& piece) {
    std::optional<BackupRecord> r = OwnBackup();
    return r && r->text.find(piece) != std::string::npos;
}

uint64_t Number(const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

// A process of this system: one that has ended already, or one that runs
// (held suspended) until the test ends it.
struct OtherProcess {
    PROCESS_INFORMATION pi{};
    BackupWriter writer;
    explicit OtherProcess(bool running) {
        STARTUPINFOA si{};
        si.cb = sizeof si;
        char cmd[] = "cmd.exe /c exit";
        if (!CreateProcessA(nullptr, cmd, nullptr, nullptr, FALSE, running ? CREATE_SUSPENDED : 0, nullptr, nullptr,
                            &si, &pi))
            return;
        if (!running) WaitForSingleObject(pi.hProcess, 20000);
        FILETIME c{}, e{}, k{}, u{};
        GetProcessTimes(pi.hProcess, &c, &e, &k, &u);
        writer = {pi.dwProcessId, Number(c)};
    }
    ~OtherProcess() {
        if (!pi.hProcess) return;
        TerminateProcess(pi.hProcess, 0);
        WaitForSingleObject(pi.hProcess, 10000);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
};

// Puts another editor's backup into the session's program folder.
std::string PutBackup(const EditorSession& s, const BackupRecord& record) {
    CreateDirectoryA(s.Path("backup").c_str(), nullptr);
    std::string path = s.Path("backup\\" + BackupFileName(record.writer));
    WriteFileBytes(path, EncodeBackup(record));
    return path;
}

uint64_t WriteTimeOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return Number(data.ftLastWriteTime);
}

// A backup by `writer` of the file at `path` (none: untitled) as it is on disk now.
BackupRecord RecordBy(const BackupWriter& writer, const std::string& path, const std::string& text) {
    BackupRecord r;
    r.writer = writer;
    r.path = path;
    r.fileTime = path.empty() ? 0 : WriteTimeOf(path);
    r.text = text;
    return r;
}

// Answers the start-up question with `button`, noting who owns it.
HWND QuestionOwner = nullptr;
void AnswerQuestion(int button) {
    QuestionOwner = nullptr;
    Respond([button](HWND dialog) {
        QuestionOwner = GetWindow(dialog, GW_OWNER);
        ClickButton(dialog, button);
        return true;
    });
}

// Starts the session and answers the start-up question with `button`; the
// question's text, or "" when there was not exactly one.
std::string StartAnswering(EditorSession& s, int button, const std::string& args = "") {
    AnswerQuestion(button);
    ClearDialogs();
    if (!s.Start(args)) return "";
    return DialogsSeen().size() == 1 ? DialogsSeen()[0].text : std::string();
}

struct FastBackups {
    BackupTimes saved = BackupTiming;
    FastBackups(DWORD pause, DWORD longest) { BackupTiming = {pause, longest}; }
    ~FastBackups() { BackupTiming = saved; }
};

}  // namespace

// Typing in a named file: after the pause the backup holds the text as a save
// writes it (CR LF), the path and the caret; Save takes it away, and the
// folder with it.
TEST(Backup, WrittenAfterAPauseAndGoneAfterSave) {
    EditorSession s;
    std::string file = s.Path("notes.txt");
    WriteFileBytes(file, "first line\r\n");
    ASSERT_TRUE(s.Start("\"" + file + "\""));
    SetSelection(11, 11);
    TypeText("typed\rmore");
    EXPECT_FALSE(FileExists(OwnBackupPath())) << "written before the pause";
    ASSERT_TRUE(PumpUntil([] { return FileExists(OwnBackupPath()); }));
    ASSERT_TRUE(FinishBackupWrite());
    std::optional<BackupRecord> r = OwnBackup();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->text, "first line\r\ntyped\r\nmore");
    EXPECT_EQ(r->path, file);
    EXPECT_EQ(r->caret, 21);
    EXPECT_EQ(r->encoding, TextEncoding::Ansi);
    EXPECT_EQ(r->fileTime, WriteTimeOf(file));
    EXPECT_EQ(r->writer.pid, GetCurrentProcessId());
    EXPECT_EQ(Command(IDM_SAVE), 0);
    EXPECT_FALSE(FileExists(OwnBackupPath()));
    EXPECT_EQ(GetFileAttributesA(BackupFolder().c_str()), INVALID_FILE_ATTRIBUTES);
    // Typing again after the save keeps a new one.
    TypeText("!");
    ASSERT_TRUE(PumpUntil([] { return OwnBackupHolds("more!"); }));
    s.Stop();
    EXPECT_FALSE(FileExists(OwnBackupPath())) << "left after a normal exit";
}

// Long typing without a pause is kept at the latest after the longest wait.
TEST(Backup, LongTypingIsKeptWithoutAPause) {
    FastBackups fast(5000, 1000);
    EditorSession s;
    ASSERT_TRUE(s.Start());
    DWORD start = GetTickCount();
    bool kept = false;
    for (int i = 0; i < 60 && !kept; ++i) {
        TypeText("x");
        Pump(50);
        kept = FileExists(OwnBackupPath());
    }
    EXPECT_TRUE(kept);
    EXPECT_LT(GetTickCount() - start, 4000u);
    s.Stop();
}

// The document's own encoding: the backup's bytes are those Save writes.
TEST(Backup, HoldsTheBytesSaveWritesInTheDocumentsEncoding) {
    struct Case { const char* name; std::string bytes; };
    std::string everyByte;
    for (int b = 0x20; b < 0x100; ++b) everyByte += static_cast<char>(b);
    const Case cases[] = {
        {"ansi.txt", everyByte + "\r\n\t" + everyByte},
        {"le.txt", std::string("\xFF\xFE" "a\0\r\0\n\0b\0", 10)},
        {"bom.txt", "\xEF\xBB\xBF" "\xC3\xA9t\xC3\xA9\r\nb"},
        {"utf8.txt", "\xC3\xA9t\xC3\xA9\r\nb"},
        // Files keep their own line breaks, and so do their backups.
        {"lf.txt", "one\ntwo\nthree\n"},
        {"cr.txt", "one\rtwo\rthree"},
        {"utf8lf.txt", "\xC3\xA9t\xC3\xA9\nb\n"},
        {"lelf.txt", std::string("\xFF\xFE" "a\0\n\0b\0\n\0", 10)},
        {"belf.txt", std::string("\xFE\xFF" "\0a\0\n\0b\0\n", 10)},
    };
    for (const Case& c : cases) {
        EditorSession s;
        std::string file = s.Path(c.name);
        WriteFileBytes(file, c.bytes);
        ASSERT_TRUE(s.Start("\"" + file + "\""));
        TypeText("z");
        ASSERT_TRUE(WriteBackupNow());
        ASSERT_TRUE(FinishBackupWrite());
        std::optional<BackupRecord> r = OwnBackup();
        ASSERT_TRUE(r.has_value()) << c.name;
        EXPECT_EQ(Command(IDM_SAVE), 0);
        EXPECT_EQ(r->text, ReadFileBytes(file)) << c.name;
        s.Stop();
    }
}

// New after No, Close after No: the changes are given up and so is the backup.
TEST(Backup, GoesWhenTheChangesAreGivenUp) {
    EditorSession s;
    ASSERT_TRUE(s.Start());
    TypeText("given up");
    ASSERT_TRUE(WriteBackupNow());
    ASSERT_TRUE(FinishBackupWrite());
    AnswerNext(IDNO);
    Command(IDM_NEW);
    EXPECT_FALSE(FileExists(OwnBackupPath()));
    TypeText("again");
    ASSERT_TRUE(WriteBackupNow());
    ASSERT_TRUE(FinishBackupWrite());
    AnswerNext(IDNO);
    EXPECT_TRUE(s.Close());
    EXPECT_FALSE(FileExists(OwnBackupPath()));
    EXPECT_EQ(GetFileAttributesA(s.Path("backup").c_str()), INVALID_FILE_ATTRIBUTES);
}

// A program folder where no backup can be written: typing goes on, nothing
// is said.
TEST(Backup, NoneWhereNothingCanBeWritten) {
    EditorSession s;
    WriteFileBytes(s.Path("backup"), "a file where the folder would be");
    ASSERT_TRUE(s.Start());
    ClearDialogs();
    TypeText("typed");
    WriteBackupNow();
    EXPECT_FALSE(FinishBackupWrite());
    Pump(200);
    EXPECT_TRUE(DialogsSeen().empty());
    EXPECT_EQ(EditorText(), "typed");
    s.Stop();
}

// Another editor's backup whose writer ended is offered in a question owned
// by the main window; Yes gives the text back under its name, modified, with
// its caret, and Save writes it there. The old backup goes once this
// editor's own one holds the text.
TEST(Backup, EndedWritersBackupIsOfferedAndYesGivesItBack) {
    EditorSession s;
    OtherProcess ended(false);
    std::string file = s.Path("kept.txt");
    WriteFileBytes(file, "old text\r\n");
    BackupRecord r = RecordBy(ended.writer, file, "old text\r\nthe sentence typed before the kill");
    r.caret = 5;
    std::string old = PutBackup(s, r);
    std::string question = StartAnswering(s, IDYES);
    ASSERT_NE(question, "");
    EXPECT_EQ(DialogsSeen()[0].caption, "Tolvane Edit");
    EXPECT_EQ(DialogsSeen()[0].icon, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_NE(question.find("kept.txt"), std::string::npos) << question;
    EXPECT_EQ(question.find("changed on disk"), std::string::npos) << question;
    EXPECT_EQ(QuestionOwner, MainWindow);
    EXPECT_EQ(EditorText(), "old text\rthe sentence typed before the kill");
    EXPECT_TRUE(EditorModified());
    EXPECT_EQ(GetSelection(), std::make_pair(5L, 5L));
    EXPECT_EQ(std::string(CurrentFilePath), file);
    EXPECT_EQ(WindowText(MainWindow), file + " \x97 Tolvane Edit");
    ASSERT_TRUE(FinishBackupWrite());
    EXPECT_FALSE(FileExists(old));
    EXPECT_TRUE(OwnBackupHolds("before the kill"));
    EXPECT_EQ(Command(IDM_SAVE), 0);
    EXPECT_EQ(ReadFileBytes(file), r.text);
    EXPECT_FALSE(FileExists(OwnBackupPath()));
    s.Stop();
}

// A backup of an LF file comes back as an LF document: Save writes LF.
TEST(Backup, LineBreaksOfTheKeptTextStayTheFiles) {
    EditorSession s;
    OtherProcess ended(false);
    std::string file = s.Path("lf.txt");
    WriteFileBytes(file, "one\ntwo\n");
    BackupRecord r = RecordBy(ended.writer, file, "one\ntwo\nthree typed\n");
    PutBackup(s, r);
    ASSERT_NE(StartAnswering(s, IDYES), "");
    EXPECT_EQ(EditorText(), "one\rtwo\rthree typed\r");
    EXPECT_EQ(DocumentLineBreaks().style, LineBreakStyle::Lf);
    EXPECT_EQ(Command(IDM_SAVE), 0);
    EXPECT_EQ(ReadFileBytes(file), "one\ntwo\nthree typed\n");
    s.Stop();
}

// An untitled document comes back untitled; No deletes the backup; a file
// changed since the backup says so.
TEST(Backup, UntitledChangedAndNo) {
    {
        EditorSession s;
        OtherProcess ended(false);
        BackupRecord r = RecordBy(ended.writer, "", "untitled\r\ntext");
        r.caret = 2;
        PutBackup(s, r);
        EXPECT_NE(StartAnswering(s, IDYES).find("untitled"), std::string::npos);
        EXPECT_EQ(EditorText(), "untitled\rtext");
        EXPECT_EQ(CurrentFilePath[0], '\0');
        EXPECT_EQ(WindowText(MainWindow), "Tolvane Edit");
        EXPECT_TRUE(EditorModified());
        s.Stop();
    }
    {
        EditorSession s;
        OtherProcess ended(false);
        std::string file = s.Path("changed.txt");
        WriteFileBytes(file, "changed by another program");
        BackupRecord r = RecordBy(ended.writer, file, "the backup");
        r.fileTime -= 10'000'000;   // the file was written after the backup
        std::string old = PutBackup(s, r);
        EXPECT_NE(StartAnswering(s, IDNO).find("changed on disk"), std::string::npos);
        EXPECT_EQ(EditorText(), "");
        EXPECT_FALSE(FileExists(old));
        EXPECT_EQ(ReadFileBytes(file), "changed by another program");
        s.Stop();
    }
}

// An editor that still runs keeps its backup: a start beside it neither asks
// nor takes it. Nor is a torn or foreign file offered.
TEST(Backup, RunningWritersTornAndForeignFilesAreLeftAlone) {
    EditorSession s;
    OtherProcess running(true);
    BackupRecord r;
    r.writer = running.writer;
    r.text = "the other editor's text";
    std::string theirs = PutBackup(s, r);
    OtherProcess ended(false);
    BackupRecord torn = r;
    torn.writer = ended.writer;
    std::string tornBytes = EncodeBackup(torn);
    tornBytes.resize(tornBytes.size() - 3);
    std::string tornPath = s.Path("backup\\" + BackupFileName(torn.writer));
    WriteFileBytes(tornPath, tornBytes);
    WriteFileBytes(s.Path("backup\\tolva-foreign.bak"), "not a backup at all");
    ClearDialogs();
    ASSERT_TRUE(s.Start());
    Pump(100);
    EXPECT_TRUE(DialogsSeen().empty());
    EXPECT_EQ(EditorText(), "");
    EXPECT_EQ(ReadFileBytes(theirs), EncodeBackup(r));
    EXPECT_TRUE(FileExists(tornPath));
    // This editor's own backup stands beside the other one.
    TypeText("mine");
    ASSERT_TRUE(WriteBackupNow());
    ASSERT_TRUE(FinishBackupWrite());
    EXPECT_NE(OwnBackupPath(), theirs);
    EXPECT_TRUE(OwnBackupHolds("mine"));
    s.Stop();
    EXPECT_EQ(ReadFileBytes(theirs), EncodeBackup(r)) << "an exit took another editor's backup";
}

// With a file named on the command line, only that file's own backup is
// offered (it replaces the file's text); another document's waits for a
// start without a name.
TEST(Backup, NamedFileOffersOnlyItsOwnBackup) {
    EditorSession s;
    OtherProcess first(false), second(false);
    std::string file = s.Path("named.txt");
    WriteFileBytes(file, "on disk");
    std::string otherPath = PutBackup(s, RecordBy(first.writer, s.Path("other.txt"), "another document"));
    ClearDialogs();
    ASSERT_TRUE(s.Start("\"" + file + "\""));
    EXPECT_TRUE(DialogsSeen().empty());
    EXPECT_EQ(EditorText(), "on disk");
    s.Stop();
    EXPECT_TRUE(FileExists(otherPath));

    PutBackup(s, RecordBy(second.writer, file, "on disk, and typed"));
    EXPECT_NE(StartAnswering(s, IDYES, "\"" + file + "\"").find("named.txt"), std::string::npos);
    EXPECT_EQ(EditorText(), "on disk, and typed");
    EXPECT_TRUE(EditorModified());
    s.Stop();
    EXPECT_TRUE(FileExists(otherPath));
}

// A copy a kill left in the backup folder goes at the next start; one that
// another editor is writing (open without sharing) stays.
TEST(Backup, CopiesLeftByAKillGoAtTheNextStart) {
    EditorSession s;
    CreateDirectoryA(s.Path("backup").c_str(), nullptr);
    WriteFileBytes(s.Path("backup\\tlv1.tmp"), "");
    WriteFileBytes(s.Path("backup\\tlv2.tmp"), "being written");
    HANDLE writing = CreateFileA(s.Path("backup\\tlv2.tmp").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writing, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(s.Start());
    EXPECT_FALSE(FileExists(s.Path("backup\\tlv1.tmp")));
    EXPECT_TRUE(FileExists(s.Path("backup\\tlv2.tmp")));
    CloseHandle(writing);
    s.Stop();
}

namespace {

// A server log too large for the control (it opens as a window of the store):
// numbered lines of about 100 bytes; `utf8Lf`: UTF-8 with its mark, an
// accented word on every line, LF breaks.
std::string ServerLog(size_t bytes, bool utf8Lf = false) {
    std::string log = utf8Lf ? "\xEF\xBB\xBF" : "";
    log.reserve(bytes + 128);
    char line[128];
    for (unsigned n = 1; log.size() < bytes; ++n) {
        std::snprintf(line, sizeof line, "%08u 2027-01-03T12:00:00Z api-%02u GET /orders/%u 200 %u %s", n, n % 32,
                      n * 13 % 99991, n % 300, utf8Lf ? "caf\xC3\xA9 ms\n" : "ms\r\n");
        log += line;
    }
    return log;
}

// A log of 20 MB written as server.log in the session's folder: its path.
std::string PutServerLog(const EditorSession& s, std::string& log, bool utf8Lf = false) {
    const std::string file = s.Path("server.log");
    log = ServerLog(20 * 1024 * 1024, utf8Lf);
    WriteFileBytes(file, log);
    return file;
}

// The editor was killed: its own backup stays as it was on disk, its writer ended.
std::string LeftByAKill(const EditorSession& s, const BackupWriter& ended) {
    std::optional<WindowedBackup> own = DecodeWindowedBackup(ReadFileBytes(OwnBackupPath()));
    EXPECT_TRUE(own.has_value());
    if (!own) return "";
    own->writer = ended;
    const std::string path = s.Path("backup\\" + BackupFileName(ended));
    WriteFileBytes(path, EncodeWindowedBackup(*own));
    return path;
}

}  // namespace

// A log read in place keeps its edits, not the file: typed in two far places,
// the backup is a few hundred bytes. The editor killed and started again, Yes
// opens the file with the edits laid over it, modified, the caret where it
// was, and Save writes what the killed editor would have written.
TEST(Backup, AWindowedLogKeepsItsEditsAndYesLaysThemOverTheFile) {
    for (const bool utf8Lf : {false, true}) {
        SCOPED_TRACE(utf8Lf ? "UTF-8 with its mark, LF" : "ANSI, CR LF");
        EditorSession s;
        OtherProcess ended(false);
        std::string log;
        const std::string file = PutServerLog(s, log, utf8Lf);
        ASSERT_TRUE(s.Start("\"" + file + "\""));
        ASSERT_TRUE(WindowedDocument());
        TypeText("FIRST ");
        PressKey(VK_END, {VK_CONTROL});
        TypeText("typed far\rnext");
        const std::string lineBreak = utf8Lf ? "\n" : "\r\n", mark = utf8Lf ? "\xEF\xBB\xBF" : "";
        const std::string expected = mark + "FIRST " + log.substr(mark.size()) + "typed far" + lineBreak + "next";
        ASSERT_TRUE(PumpUntil([] { return FileExists(OwnBackupPath()); }));
        ASSERT_TRUE(FinishBackupWrite());
        const std::string bytes = ReadFileBytes(OwnBackupPath());
        EXPECT_LT(bytes.size(), 512u);
        std::optional<WindowedBackup> kept = DecodeWindowedBackup(bytes);
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(kept->path, file);
        EXPECT_EQ(kept->table.literals, "FIRST typed far" + lineBreak + "next");
        EXPECT_EQ(kept->caret, expected.size());
        EXPECT_EQ(kept->encoding, utf8Lf ? TextEncoding::Utf8Bom : TextEncoding::Ansi);
        EXPECT_EQ(kept->breaks.style, utf8Lf ? LineBreakStyle::Lf : LineBreakStyle::CrLf);
        EXPECT_EQ(kept->file.size, log.size());
        EXPECT_EQ(kept->writer.pid, GetCurrentProcessId());
        const std::string old = LeftByAKill(s, ended.writer);
        s.Stop();
        EXPECT_FALSE(FileExists(OwnBackupPath()));

        const std::string question = StartAnswering(s, IDYES);
        EXPECT_NE(question.find("server.log"), std::string::npos) << question;
        EXPECT_EQ(question.find("changed on disk"), std::string::npos) << question;
        ASSERT_TRUE(WindowedDocument());
        EXPECT_TRUE(EditorModified());
        EXPECT_EQ(std::string(CurrentFilePath), file);
        EXPECT_NE(WindowText(MainWindow).find("server.log"), std::string::npos);
        EXPECT_EQ(DocumentEncoding(), kept->encoding);
        EXPECT_EQ(DocumentLineBreaks().style, kept->breaks.style);
        // The caret at the end, after the line typed there; the start holds the other edit.
        const std::string shown = EditorText();
        ASSERT_GE(shown.size(), 14u);
        EXPECT_EQ(shown.substr(shown.size() - 14), "typed far\rnext");
        const long end = static_cast<long>(shown.size());
        EXPECT_EQ(GetSelection(), std::make_pair(end, end));
        PressKey(VK_HOME, {VK_CONTROL});
        EXPECT_EQ(EditorText().substr(0, 15), "FIRST 00000001 ");
        // The old backup goes once this editor's own one holds the edits.
        ASSERT_TRUE(FinishBackupWrite());
        EXPECT_FALSE(FileExists(old));
        ASSERT_TRUE(DecodeWindowedBackup(ReadFileBytes(OwnBackupPath())).has_value());
        EXPECT_EQ(Command(IDM_SAVE), 0);
        const std::string saved = ReadFileBytes(file);
        EXPECT_EQ(saved.size(), expected.size());
        EXPECT_TRUE(saved == expected);
        EXPECT_FALSE(FileExists(OwnBackupPath()));
        s.Stop();
    }
}

// Another program rewrites a line of the file in place while the edits are
// kept (the store reads the new bytes): the backup is made again over the file
// as it is now, so the next start lays the edits over it and Save writes the
// new line with them.
TEST(Backup, AWindowedLogRewrittenByAnotherProgramIsKeptOverItAgain) {
    EditorSession s;
    OtherProcess ended(false);
    std::string log;
    const std::string file = PutServerLog(s, log);
    ASSERT_TRUE(s.Start("\"" + file + "\""));
    ASSERT_TRUE(WindowedDocument());
    TypeText("FIRST ");
    ASSERT_TRUE(WriteBackupNow());
    ASSERT_TRUE(FinishBackupWrite());
    const size_t farAt = log.size() / 2 - log.size() / 2 % 64;
    ASSERT_TRUE(OverwriteInPlace(file, farAt, "REWRITTEN"));
    ASSERT_TRUE(ShiftWriteTime(file, 10));
    log.replace(farAt, 9, "REWRITTEN");
    const uint64_t written = WriteTimeOf(file);
    auto keptOverNow = [written] {
        std::optional<WindowedBackup> own = DecodeWindowedBackup(ReadFileBytes(OwnBackupPath()));
        return own && own->file.writeTime == written;
    };
    ASSERT_TRUE(PumpUntil(keptOverNow));
    ASSERT_TRUE(FinishBackupWrite());
    LeftByAKill(s, ended.writer);
    s.Stop();
    const std::string question = StartAnswering(s, IDYES);
    EXPECT_EQ(question.find("changed on disk"), std::string::npos) << question;
    ASSERT_TRUE(WindowedDocument());
    EXPECT_EQ(Command(IDM_SAVE), 0);
    EXPECT_TRUE(ReadFileBytes(file) == "FIRST " + log);
    s.Stop();
}

// The edits of a file that changed since (or is gone) cannot be laid over it:
// the question names the file and says so. Cancel keeps them for a later
// start, the file and the document shown as they were; Yes opens the text
// typed into it as a new document, and the backup goes once this editor
// keeps that text; No deletes them. Edits without text of their own (only
// deletions) are kept on Yes.
TEST(Backup, AWindowedLogsEditsAreNotLaidOverAChangedOrMissingFile) {
    EditorSession s;
    OtherProcess ended(false);
    std::string log;
    const std::string file = PutServerLog(s, log);
    WindowedBackup edits;
    edits.writer = ended.writer;
    edits.path = file;
    edits.breaks = {LineBreakStyle::Lf, false};
    ASSERT_TRUE(FileIdentityOf(file, edits.file));
    edits.table.pieces = {{true, 0, 6}, {false, 0, 1000}, {true, 6, 9}, {false, 1000, log.size() - 1000}};
    edits.table.literals = "FIRST typed far";
    const std::string kept = s.Path("backup\\" + BackupFileName(ended.writer));
    CreateDirectoryA(s.Path("backup").c_str(), nullptr);
    WriteFileBytes(kept, EncodeWindowedBackup(edits));
    // Another program rewrites a line in place: the same size, a later write time.
    ASSERT_TRUE(OverwriteInPlace(file, 1000, "CHANGED"));
    ASSERT_TRUE(ShiftWriteTime(file, 10));
    const std::string changed = ReadFileBytes(file);

    std::string question = StartAnswering(s, IDCANCEL);
    EXPECT_NE(question.find(file), std::string::npos) << question;
    EXPECT_NE(question.find("has changed on disk"), std::string::npos) << question;
    EXPECT_NE(question.find("cannot be restored"), std::string::npos) << question;
    EXPECT_FALSE(WindowedDocument());
    EXPECT_EQ(EditorText(), "");
    EXPECT_FALSE(EditorModified());
    s.Stop();
    EXPECT_EQ(ReadFileBytes(kept), EncodeWindowedBackup(edits)) << "kept on Cancel";

    EXPECT_NE(StartAnswering(s, IDYES), "");
    EXPECT_FALSE(WindowedDocument());
    EXPECT_EQ(EditorText(), "FIRST \rtyped far");
    EXPECT_TRUE(EditorModified());
    EXPECT_EQ(CurrentFilePath[0], '\0');
    EXPECT_EQ(DocumentLineBreaks().style, LineBreakStyle::Lf);
    ASSERT_TRUE(FinishBackupWrite());
    EXPECT_FALSE(FileExists(kept));
    EXPECT_TRUE(OwnBackupHolds("FIRST \ntyped far"));
    EXPECT_TRUE(ReadFileBytes(file) == changed);
    s.Stop();

    // Gone, and only deletions: Yes keeps them, No deletes them.
    edits.table.pieces = {{false, 0, 1000}, {false, 2000, log.size() - 2000}};
    edits.table.literals.clear();
    CreateDirectoryA(s.Path("backup").c_str(), nullptr);   // gone with the last backup
    WriteFileBytes(kept, EncodeWindowedBackup(edits));
    ASSERT_TRUE(FileExists(kept));
    ASSERT_TRUE(MoveFileA(file.c_str(), s.Path("moved.log").c_str()));
    question = StartAnswering(s, IDYES);
    EXPECT_NE(question.find("is gone"), std::string::npos) << question;
    EXPECT_EQ(question.find("new document"), std::string::npos) << question;
    EXPECT_EQ(EditorText(), "");
    s.Stop();
    EXPECT_EQ(ReadFileBytes(kept), EncodeWindowedBackup(edits)) << "kept on Yes";
    EXPECT_NE(StartAnswering(s, IDNO), "");
    EXPECT_FALSE(FileExists(kept));
    EXPECT_EQ(EditorText(), "");
    s.Stop();
}

// Beyond the bound on literal bytes no new backup is written: the last one,
// whole, stays until the edits fit again, and Save takes it away.
TEST(Backup, AWindowedLogsLiteralBytesAreBounded) {
    struct Bound {
        uint64_t saved = BackupMostLiteralBytes;
        Bound() { BackupMostLiteralBytes = 6; }
        ~Bound() { BackupMostLiteralBytes = saved; }
    } bound;
    EditorSession s;
    std::string log;
    const std::string file = PutServerLog(s, log);
    ASSERT_TRUE(s.Start("\"" + file + "\""));
    ASSERT_TRUE(WindowedDocument());
    auto literals = [] {
        std::optional<WindowedBackup> own = DecodeWindowedBackup(ReadFileBytes(OwnBackupPath()));
        return own ? own->table.literals : std::string("(none)");
    };
    TypeText("abc");
    ASSERT_TRUE(WriteBackupNow());
    ASSERT_TRUE(FinishBackupWrite());
    EXPECT_EQ(literals(), "abc");
    TypeText("defg");
    EXPECT_FALSE(WriteBackupNow());
    EXPECT_TRUE(FinishBackupWrite());
    EXPECT_EQ(literals(), "abc");
    PressKey(VK_BACK);
    ASSERT_TRUE(WriteBackupNow());
    ASSERT_TRUE(FinishBackupWrite());
    EXPECT_EQ(literals(), "abcdef");
    EXPECT_EQ(Command(IDM_SAVE), 0);
    EXPECT_FALSE(FileExists(OwnBackupPath()));
    EXPECT_TRUE(ReadFileBytes(file) == "abcdef" + log);
    s.Stop();
}

// A UTF-16 file's store reads a UTF-8 copy of its text: the edits are runs of
// that copy, made again the same way at the next start, and the file is known
// by its own size and time; Yes lays them over it and Save writes the UTF-16.
TEST(Backup, AWindowedUtf16LogKeepsItsEditsOverItsCopy) {
    SetEnvironmentVariableA("TOLVA_WINDOW_FROM", "1000000");
    EditorSession s;
    OtherProcess ended(false);
    std::string text;
    for (unsigned n = 1; text.size() < 1500000; ++n)
        text += std::to_string(n) + " 2027-01-03T12:00:00Z \xE6\x97\xA5\xE6\x9C\xAC GET /orders served\r\n";
    auto utf16 = [](const std::string& utf8) {
        const std::wstring wide = WideFromUtf8(utf8);
        return std::string("\xFF\xFE") + std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
    };
    const std::string file = s.Path("server16.log");
    WriteFileBytes(file, utf16(text));
    ASSERT_TRUE(s.Start("\"" + file + "\""));
    ASSERT_TRUE(WindowedDocument());
    ASSERT_EQ(DocumentEncoding(), TextEncoding::Utf16Le);
    TypeText("FIRST ");
    PressKey(VK_END, {VK_CONTROL});
    TypeText("typed far");
    ASSERT_TRUE(PumpUntil([] { return FileExists(OwnBackupPath()); }));
    ASSERT_TRUE(FinishBackupWrite());
    const std::string bytes = ReadFileBytes(OwnBackupPath());
    std::optional<WindowedBackup> kept = DecodeWindowedBackup(bytes);
    ASSERT_TRUE(kept.has_value()) << bytes.size() << " bytes, a backup of the text: " << DecodeBackup(bytes).has_value();
    EXPECT_EQ(kept->file.size, utf16(text).size());
    LeftByAKill(s, ended.writer);
    s.Stop();

    const std::string question = StartAnswering(s, IDYES);
    EXPECT_EQ(question.find("changed on disk"), std::string::npos) << question;
    ASSERT_TRUE(WindowedDocument());
    EXPECT_TRUE(EditorModified());
    EXPECT_EQ(Command(IDM_SAVE), 0);
    EXPECT_TRUE(ReadFileBytes(file) == utf16("FIRST " + text + "typed far"));
    s.Stop();
    SetEnvironmentVariableA("TOLVA_WINDOW_FROM", nullptr);
}
