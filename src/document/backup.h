// The backup of unsaved text: while the document has changes that are not
// saved, its whole text as a save would write it is kept in the folder
// "backup" beside the program, one file per running editor, and a start that
// finds the backup of an editor that ended without saving offers it back.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include <string_view>

// A backup is written this long after the last key or click, and at the
// latest this long after the first one it does not hold yet.
struct BackupTimes {
    DWORD pauseMs = 3000;
    DWORD longestMs = 30000;
};
inline BackupTimes BackupTiming;
// A document read in place keeps its edits, with at most this many literal
// bytes (typed text, and a command's text that lives in a temporary file and
// dies with the program). Beyond it no new backup is written until they fit
// again, and the last one written (the edits before) stays.
inline uint64_t BackupMostLiteralBytes = 64ull * 1024 * 1024;
// The main window's timer that looks whether a backup is due.
constexpr UINT_PTR BACKUP_TIMER = 0x7B26;
constexpr UINT BACKUP_TICK_MS = 250;

// At start-up, once SettingsFilePath and the main window are there (never
// when printing from the command line).
void StartBackups();
// Once the window shows: a backup whose writer no longer runs is offered in
// a question. With a document named on the command line only that document's
// own backup is offered; the others wait for a start without a name.
void OfferBackup(bool documentNamed);
// Every message the message loop takes: keys and clicks start the wait.
void NoteUserInput(const MSG& msg);
// The timer's tick: writes the backup when it is due.
void BackupTick();
// Takes the text now and has the helper thread write it (false when it could
// not take it: no room for the copy, or nothing to keep it in).
bool WriteBackupNow();
// Waits until the helper thread's write is over; true when this editor's
// backup is on disk.
bool FinishBackupWrite();
// The document's changes are saved or given up, or the editor ends normally:
// the backup goes.
void DropBackup();
// This editor's own backup file (in the folder beside the program).
std::string OwnBackupPath();
std::string BackupFolder();

// ---- the document's path in a backup (backup_path_win.cpp) ----
// The path of the document the control holds as UTF-8 of its wide form;
// empty when untitled. The one place the backup reads the document's name.
std::string BackupPathOfDocument();
// Makes `utf8` the document's name (CurrentFilePath); false when this
// program cannot hold it as a name (CurrentFilePath is then empty).
bool PutBackupPathAsDocument(std::string_view utf8);
// The last write time of the file a path names (FILETIME as a number); 0 when
// there is none.
uint64_t FileWriteTimeOf(std::string_view utf8);
bool SameDocumentPath(std::string_view a, std::string_view b);
// The size, write time, volume and number of the file a path names; false
// when there is none (or it cannot be looked at).
struct FileIdentity;
bool FileIdentityOf(std::string_view utf8, FileIdentity& identity);
