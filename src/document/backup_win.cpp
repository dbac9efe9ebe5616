// Keeping the backup of unsaved text, and offering it back at the next start.
// The text is taken on the window's thread with the control's own stream out
// (what a save writes); the file is written by a helper thread, beside the
// old backup first, so that a kill at any moment leaves one of them whole.
// A document read in place (a window of the store) keeps its edits instead:
// the store's table as runs of the file and literal bytes.
#include "document/backup.h"
#include "control/window.h"
#include "document/backup_record.h"
#include "document/document.h"
#include "base/state.h"
#include "base/busy.h"
#include "base/tempfile.h"
#include "base/path.h"
#include "base/file_read.h"
#include "control/control.h"
#include "control/line_breaks.h"
#include "control/control_memory.h"
#include <new>
#include <optional>
#include <string>

namespace {

struct WriteJob {
    std::string folder;
    std::string target;
    BackupRecord record;   // all but the text
    std::optional<WindowedBackup> window;   // a windowed document's edits, in place of the above
    std::string wide;      // the control's text as UTF-16 LE
    LineBreakStyle breaks = LineBreakStyle::CrLf;   // the document's, as a save writes them
    bool written = false;
};

std::string KeptIn;              // "<program folder>backup\"
std::string OwnPath;
BackupWriter Me;
HANDLE Writer = nullptr;         // the helper thread while it writes `Job`
WriteJob* Job = nullptr;
bool OnDisk = false;             // this editor's backup may be on disk
// A backup taken back at start-up: held open, so that no other editor takes
// it too, until this editor's own backup of its text is on disk.
HANDLE Inherited = INVALID_HANDLE_VALUE;
std::string InheritedPath;
bool Pending = false;            // keys or clicks since the text was last taken
DWORD FirstPending = 0, LastInput = 0;
bool Retrying = false;           // a failed write is tried once more after a pause
uint64_t KeptFileTime = 0;       // the write time of a windowed document's file in its last backup
// The room the last copy of the text took, kept for the next one while the
// document has unsaved changes: the copy on the window's thread then costs
// only the control's stream.
std::string Room;

uint64_t Number(const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD part = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 20)), written = 0;
        if (!WriteFile(file, bytes.data(), part, &written, nullptr) || written != part) return false;
        bytes.remove_prefix(part);
    }
    return true;
}

DWORD WINAPI WriteOnHelper(LPVOID param) {
    auto* job = static_cast<WriteJob*>(param);
    std::string text, head;
    try {
        if (job->window) {
            head = WindowedBackupHead(*job->window);
        } else {
        text = FileBytesOfWideText(job->wide, BackupTextEncoding(job->record));
        LineBreakWriter writer;
        writer.style = job->breaks;
        writer.units = CodeUnitsOf(BackupTextEncoding(job->record));
        std::string written;
        if (WriteLineBreaks(writer, text, written)) {
            EndLineBreaks(writer, written);
            text.swap(written);
        }
        head = BackupHead(job->record, text.size());
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    std::string temp;
    HANDLE file = INVALID_HANDLE_VALUE;
    // Another editor that ends may take the empty folder away in between.
    for (int attempt = 0; attempt < 2 && file == INVALID_HANDLE_VALUE; ++attempt) {
        CreateDirectoryW(WidePath(job->folder).c_str(), nullptr);
        file = CreateTempFile(job->folder.c_str(), temp);
    }
    if (file == INVALID_HANDLE_VALUE) return 0;   // a folder nothing can be written to: no backup
    const std::string_view body = job->window ? std::string_view(job->window->table.literals) : std::string_view(text);
    bool written = WriteAll(file, head) && WriteAll(file, body) && WriteAll(file, BackupCheck(head, body)) &&
                   FlushFileBuffers(file);
    if (written) KeepTempFile(file);
    CloseHandle(file);
    if (!written) return 0;
    job->written = MoveFileExW(WidePath(temp).c_str(), WidePath(job->target).c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!job->written) DeleteFileW(WidePath(temp).c_str());
    return 0;
}

void ForgetInherited() {
    if (Inherited == INVALID_HANDLE_VALUE) return;
    DeleteFileW(WidePath(InheritedPath).c_str());   // goes when the handle closes
    CloseHandle(Inherited);
    Inherited = INVALID_HANDLE_VALUE;
}

// What a write that is over leaves.
void WriteOver() {
    if (Job->written) {
        OnDisk = true;
        ForgetInherited();
        Retrying = false;
    } else if (!Retrying && !Pending) {
        // (The old backup may have been open for a moment in another editor
        // that starts.) Where nothing can be written, one retry is all.
        Retrying = Pending = true;
        FirstPending = LastInput = GetTickCount();
    }
    Room.swap(Job->wide);
    delete Job;
    Job = nullptr;
}

// Ends the helper's write (waiting for it when `wait`); true when none is left.
bool Reap(bool wait) {
    if (!Writer) return true;
    if (WaitForSingleObject(Writer, wait ? INFINITE : 0) != WAIT_OBJECT_0) return false;
    CloseHandle(Writer);
    Writer = nullptr;
    WriteOver();
    return true;
}

DWORD CALLBACK IntoMemory(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* done) {
    try {
        reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer),
                                                       static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        *done = 0;
        return static_cast<DWORD>(-1);
    }
    *done = count;
    return 0;
}

// The writer still runs when the system knows a process of that id that
// started at that time; one that cannot be looked at is taken as running.
bool WriterRunning(const BackupWriter& writer) {
    constexpr DWORD QueryLimited = 0x1000;   // PROCESS_QUERY_LIMITED_INFORMATION
    HANDLE process = OpenProcess(QueryLimited | SYNCHRONIZE, FALSE, writer.pid);
    if (!process) process = OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, writer.pid);
    if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
    FILETIME created{}, exited{}, kernel{}, user{};
    bool same = GetProcessTimes(process, &created, &exited, &kernel, &user) && Number(created) == writer.started;
    bool alive = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return same && alive;
}

// A backup found at start-up, held open without read sharing: another editor
// starting at the same time cannot read it, so only one of them offers it.
struct Found {
    HANDLE file = INVALID_HANDLE_VALUE;
    std::string path;
    BackupRecord record;
    std::optional<WindowedBackup> window;   // the edits of a document read in place, in place of `record`
    uint64_t time = 0;
    const std::string& DocumentPath() const { return window ? window->path : record.path; }
};

std::optional<Found> TakeIfEnded(const std::string& path, uint64_t time) {
    HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;   // another editor reads it, or its writer replaces it
    std::optional<Found> found;
    try {
        std::string start(BackupWriterBytes, '\0');
        DWORD got = 0;
        std::optional<BackupWriter> writer;
        if (ReadFile(file, start.data(), static_cast<DWORD>(start.size()), &got, nullptr) && got == start.size())
            writer = DecodeBackupWriter(start);
        DWORD high = 0;
        DWORD size = GetFileSize(file, &high);
        if (writer && !(*writer == Me) && !WriterRunning(*writer) && high == 0 && size != INVALID_FILE_SIZE &&
            RoomForCopy(2 * static_cast<size_t>(size))) {
            std::string bytes(size, '\0');
            SetFilePointer(file, 0, nullptr, FILE_BEGIN);
            if (ReadAllBytes(file, bytes)) {
                if (std::optional<BackupRecord> record = DecodeBackup(bytes))
                    found = Found{file, path, std::move(*record), std::nullopt, time};
                else if (std::optional<WindowedBackup> window = DecodeWindowedBackup(bytes))
                    found = Found{file, path, {}, std::move(*window), time};
            }
        }
    } catch (const std::bad_alloc&) {
    }
    if (!found) CloseHandle(file);
    return found;
}

// Copies a kill left in the folder (it is this program's own): one another
// editor is writing is open without sharing, and stays.
void RemoveLeftCopies() {
    WIN32_FIND_DATAW entry;
    std::wstring folder = WidePath(KeptIn);
    HANDLE search = FindFirstFileW((folder + L"tlv*.tmp").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return;
    do DeleteFileW((folder + entry.cFileName).c_str());
    while (FindNextFileW(search, &entry));
    FindClose(search);
}

std::wstring WideQuestion(const std::string& utf8) {
    std::u16string wide = Utf8ToUtf16(utf8);
    return std::wstring(reinterpret_cast<const wchar_t*>(wide.data()), wide.size());
}

int Ask(const std::string& question, UINT buttons = MB_YESNO) {
    return MessageBoxW(MainWindow, WideQuestion(question).c_str(), L"Tolvane Edit", buttons | MB_ICONWARNING);
}

// No to the question: the backup goes.
void DeleteFound(const Found& found) {
    DeleteFileW(WidePath(found.path).c_str());
    CloseHandle(found.file);
}

// Its text is open: the old backup goes once this editor's own one holds it.
void InheritFound(const Found& found) {
    Inherited = found.file;
    InheritedPath = found.path;
    WriteBackupNow();
}

// A file changed or gone since cannot take its edits: the question says so.
// The text the edits hold of their own can open as a new (untitled) document
// and the backup goes once this editor keeps that text; or the backup is kept
// for a later start (the file may come back, a drive be there again); or it
// is deleted.
void OfferTypedText(const Found& found, bool fileGone) {
    const WindowedBackup& window = *found.window;
    const std::string typed = TypedTextOf(window.table, window.breaks.style);
    const int answer =
        Ask(BackupCannotBeLaidQuestion(window.path, fileGone, !typed.empty()), typed.empty() ? MB_YESNO : MB_YESNOCANCEL);
    const bool keep = typed.empty() ? answer == IDYES : answer == IDCANCEL;
    if (answer == IDNO) {
        DeleteFound(found);
        return;
    }
    PutBackupPathAsDocument("");
    const TextEncoding bytes = window.encoding == TextEncoding::Ansi ? TextEncoding::Ansi : TextEncoding::Utf8;
    if (keep || !OpenKeptText(typed, bytes, TextForm{window.encoding, bytes != TextEncoding::Ansi, window.breaks},
                              static_cast<long>(std::min<size_t>(typed.size(), 0x7FFFFFFF)))) {
        CloseHandle(found.file);   // kept for a later start
        return;
    }
    InheritFound(found);
}

// The edits of a document read in place are laid over its file only when the
// file is the one they were made on (its size, write time, volume and
// number as kept).
void OfferWindowedBackup(const Found& found) {
    const WindowedBackup& window = *found.window;
    FileIdentity now;
    const bool there = FileIdentityOf(window.path, now);
    if (!there || !SameFileAsBefore(window.file, now)) {
        OfferTypedText(found, !there);
        return;
    }
    if (Ask(BackupQuestion(window.path, false)) != IDYES) {
        DeleteFound(found);
        return;
    }
    if (!PutBackupPathAsDocument(window.path) ||
        !OpenKeptWindow(window.encoding, window.breaks, window.file.size, window.table, window.caret)) {
        CloseHandle(found.file);   // kept for the next start
        return;
    }
    InheritFound(found);
}

}  // namespace

std::string BackupFolder() { return KeptIn; }
std::string OwnBackupPath() { return OwnPath; }

void StartBackups() {
    std::string settings(SettingsFilePath);
    size_t slash = settings.rfind('\\');
    KeptIn = (slash == std::string::npos ? std::string() : settings.substr(0, slash + 1)) + "backup\\";
    FILETIME created{}, exited{}, kernel{}, user{};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    Me = {GetCurrentProcessId(), Number(created)};
    OwnPath = KeptIn + BackupFileName(Me);
    Writer = nullptr;
    Job = nullptr;
    OnDisk = false;
    Inherited = INVALID_HANDLE_VALUE;
    Pending = Retrying = false;
    std::string().swap(Room);
    SetTimer(MainWindow, BACKUP_TIMER, BACKUP_TICK_MS, nullptr);
}

void NoteUserInput(const MSG& msg) {
    const UINT m = msg.message;
    bool input = (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_LBUTTONDOWN && m <= WM_MBUTTONDBLCLK) ||
                 (m >= WM_NCLBUTTONDOWN && m <= WM_NCMBUTTONDBLCLK);
    if (!input) return;
    LastInput = GetTickCount();
    if (!Pending) FirstPending = LastInput;
    Pending = true;
}

namespace {

// A windowed document's edits for `job`: the table (its window's edits put
// back first), the caret, and the file the runs are taken from as it is now.
// False when there are too many literal bytes (no new backup then, until the
// next key) or the store could not be read.
bool TakeWindowedEdits(WriteJob& job) {
    WindowedBackup window;
    window.writer = Me;
    window.path = BackupPathOfDocument();
    bool tooLarge = false;
    uint64_t fileSize = 0;
    if (window.path.empty()) return false;
    if (!WindowStoreEdits(BackupMostLiteralBytes, window.table, window.caret, fileSize, tooLarge)) {
        if (tooLarge) Pending = false;
        return false;
    }
    window.encoding = DocumentEncoding();
    window.breaks = DocumentLineBreaks();
    // A file gone since has no identity: the edits are kept all the same.
    FileIdentityOf(window.path, window.file);
    // The size the store's runs are of, where it reads the file itself (0: it
    // reads a copy, and the file's own size stands).
    if (fileSize != 0) window.file.size = fileSize;
    KeptFileTime = window.file.writeTime;
    job.window = std::move(window);
    return true;
}

// The control's text for `job`, taken with the control's own stream out.
bool TakeControlText(WriteJob& job) {
    BackupRecord record;
    record.writer = Me;
    record.path = BackupPathOfDocument();
    DWORD caret = 0;
    SendMessageA(EditorControl, EM_GETSEL, reinterpret_cast<WPARAM>(&caret), 0);
    record.caret = static_cast<int32_t>(caret);
    record.encoding = DocumentEncoding();
    record.textUtf8 = TextIsUtf8() && !IsUnicodeEncoding(record.encoding);
    record.fileTime = FileWriteTimeOf(record.path);
    // Room for the units with their line breaks as a file has them, and for
    // the file's bytes made of them.
    const size_t length = static_cast<size_t>(TextLength());
    const size_t guess = 2 * (length + length / 4) + 16;
    if (!RoomForCopy(guess + 3 * length)) return false;
    // Only the control's stream of its text runs here; the bytes a save
    // would make of it are made on the helper thread.
    job.wide.swap(Room);
    job.wide.clear();
    job.wide.reserve(guess);
    EDITSTREAM sink{reinterpret_cast<DWORD_PTR>(&job.wide), 0, IntoMemory};
    StreamWideTextOut(sink);
    if (sink.dwError != 0) throw std::bad_alloc();
    job.record = std::move(record);
    job.breaks = DocumentLineBreaks().style;
    return true;
}

}  // namespace

bool WriteBackupNow() {
    if (KeptIn.empty() || !Reap(true)) return false;
    auto* job = new (std::nothrow) WriteJob;
    if (!job) return false;
    try {
        if (!(WindowedDocument() ? TakeWindowedEdits(*job) : TakeControlText(*job))) {
            delete job;
            return false;
        }
        job->folder = KeptIn;
        job->target = OwnPath;
    } catch (const std::bad_alloc&) {
        delete job;
        return false;
    }
    Pending = false;
    Job = job;
    Writer = CreateThread(nullptr, 0, WriteOnHelper, job, 0, nullptr);
    if (!Writer) {
        WriteOnHelper(job);
        WriteOver();
    }
    return true;
}

bool FinishBackupWrite() {
    Reap(true);
    return OnDisk;
}

void BackupTick() {
    if (KeptIn.empty()) return;
    Reap(false);
    if (!SendMessageA(EditorControl, EM_GETMODIFY, 0, 0)) {
        // Saved or given up on a way that did not say so (a reload).
        if (OnDisk && !Writer) DropBackup();
        return;
    }
    const DWORD now = GetTickCount();
    // A windowed document's file written by another program (and the edits
    // kept): the store reads the new bytes in place, so the edits are kept
    // again over the file as it is now, at once.
    if (OnDisk && !Pending && !Writer && WindowedDocument() && FileWriteTimeOf(BackupPathOfDocument()) != KeptFileTime) {
        Pending = true;
        FirstPending = LastInput = now - BackupTiming.pauseMs;
    }
    // A key or click waiting goes first.
    if (!Pending || Writer || Busy() || !UiActive() || (HIWORD(GetQueueStatus(QS_INPUT)) != 0)) return;
    if (now - LastInput < BackupTiming.pauseMs && now - FirstPending < BackupTiming.longestMs) return;
    WriteBackupNow();
}

void DropBackup() {
    if (KeptIn.empty()) return;
    Pending = false;
    Reap(true);
    std::string().swap(Room);
    ForgetInherited();
    if (!OnDisk) return;
    DeleteFileW(WidePath(OwnPath).c_str());
    RemoveLeftCopies();
    RemoveDirectoryW(WidePath(KeptIn).c_str());   // only when no other editor keeps one there
    OnDisk = false;
}

void OfferBackup(bool documentNamed) {
    if (KeptIn.empty()) return;
    RemoveLeftCopies();
    const std::string named = documentNamed ? BackupPathOfDocument() : std::string();
    std::optional<Found> best;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((WidePath(KeptIn) + L"tolva-*.bak").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        uint64_t time = Number(entry.ftLastWriteTime);
        if (best && time <= best->time) continue;   // the newest is offered first
        std::optional<Found> found = TakeIfEnded(KeptIn + Utf8FromWide(entry.cFileName), time);
        if (!found) continue;
        if (documentNamed && !SameDocumentPath(found->DocumentPath(), named)) {
            CloseHandle(found->file);
            continue;
        }
        if (best) CloseHandle(best->file);
        best = std::move(found);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    if (!best) return;
    if (best->window) {
        OfferWindowedBackup(*best);
        return;
    }

    const BackupRecord& record = best->record;
    bool changed = record.fileTime != FileWriteTimeOf(record.path);
    if (Ask(BackupQuestion(record.path, changed)) != IDYES) {
        DeleteFound(*best);
        return;
    }
    // A name this program cannot hold comes back untitled, with its text.
    PutBackupPathAsDocument(record.path);
    // The kept text has the document's line breaks, as its save would write them.
    LineBreakCounter counter;
    counter.units = CodeUnitsOf(BackupTextEncoding(record));
    CountLineBreaks(counter, record.text);
    TextForm form{record.encoding, record.textUtf8 || IsUnicodeEncoding(record.encoding),
                  JudgeLineBreaks(LineBreaksSoFar(counter))};
    if (!OpenKeptText(record.text, BackupTextEncoding(record), form, record.caret)) {
        CloseHandle(best->file);   // kept for the next start
        return;
    }
    InheritFound(*best);
}
