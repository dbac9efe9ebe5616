// The bytes of a backup of unsaved text and back, without the platform: what
// the editor keeps beside the program while a document has changes that are
// not saved, so that a crash or a kill does not take them.
#pragma once
#include "control/textcodec.h"
#include "control/line_breaks.h"
#include "store/piece_list.h"
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The process that wrote a backup: its id, and its start time (a FILETIME
// value), which tells a process apart from a later one that got the same id.
struct BackupWriter {
    uint32_t pid = 0;
    uint64_t started = 0;
    bool operator==(const BackupWriter&) const = default;
};

struct BackupRecord {
    BackupWriter writer;
    std::string path;          // the document's path as UTF-8; empty when untitled
    int32_t caret = 0;         // a character position
    TextEncoding encoding = TextEncoding::Ansi;   // what a save of the document writes
    bool textUtf8 = false;     // an ANSI document that took characters its code page lacks
    uint64_t fileTime = 0;     // the file's last write time when the backup was made; 0: no file
    std::string text;          // the whole text as a save writes it (UTF-8 when textUtf8)
};

// The encoding the text bytes are in: the document's own, or UTF-8 for an
// ANSI document whose text holds characters the code page lacks.
inline TextEncoding BackupTextEncoding(const BackupRecord& record) {
    return record.textUtf8 && record.encoding == TextEncoding::Ansi ? TextEncoding::Utf8 : record.encoding;
}

// The file is the head, the text and a check over both. The head and the
// check are made apart from the text, so that a large text is never copied
// into a second buffer to be written (`record.text` is not read by these).
std::string BackupHead(const BackupRecord& record, uint64_t textBytes);
std::string BackupCheck(std::string_view head, std::string_view text);
// The whole file for a record (head, text, check).
std::string EncodeBackup(const BackupRecord& record);

// The record a file holds, or nothing when the file is not a whole backup of
// this program's (cut short, changed, another program's, a later version).
std::optional<BackupRecord> DecodeBackup(std::string_view bytes);
// Who wrote the backup, read from its first bytes alone (BackupWriterBytes of
// them), so a running writer's backup need not be read whole.
constexpr size_t BackupWriterBytes = 20;
std::optional<BackupWriter> DecodeBackupWriter(std::string_view start);

// ---- a document read in place (a window of the store) ----
// Its backup holds the edits, not the file: the table as a list of pieces,
// runs of the file and literal bytes, and what tells whether the file is still
// the one the runs were taken from. A record of its own version, so an editor
// that knows only the first kind refuses it as a later version's.
struct FileIdentity {
    uint64_t size = 0;
    uint64_t writeTime = 0;   // FILETIME as a number
    uint32_t volume = 0;      // the volume's serial number and the file's, 0 when not known
    uint64_t index = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The same file as it was: size and write time, and its volume and number
// where both sides know them.
bool SameFileAsBefore(const FileIdentity& before, const FileIdentity& now);

struct WindowedBackup {
    BackupWriter writer;
    std::string path;          // UTF-8; never empty (the document is a file's)
    uint64_t caret = 0;        // a byte of the store's text
    TextEncoding encoding = TextEncoding::Ansi;   // ANSI, UTF-8 or UTF-8 with its mark
    LineBreaks breaks;         // what a save writes for an edited line
    FileIdentity file;         // the file the runs are taken from, when the backup was made
    StoredPieces table;
};

// The file is the head (every field and the list of pieces), the literal
// bytes and a check over both (BackupCheck), so that the literal bytes are
// never copied to be written.
std::string WindowedBackupHead(const WindowedBackup& record);
std::string EncodeWindowedBackup(const WindowedBackup& record);
// The record, or nothing when the file is not a whole backup of this kind
// (cut, changed, the first kind, a piece outside the file or the bytes).
std::optional<WindowedBackup> DecodeWindowedBackup(std::string_view bytes);

// The backup's file name for a writer: "tolva-PID-STARTED.bak" in hex, so two
// editors side by side never write the same file.
std::string BackupFileName(const BackupWriter& writer);

// The question at start-up for a backup of the document named `path` (UTF-8;
// empty: untitled); `changedOnDisk`: the file is not what it was when the
// backup was made.
std::string BackupQuestion(std::string_view path, bool changedOnDisk);
// The question for the edits of a file read in place whose file changed or is
// gone since: they cannot be laid over it. With `typed` (the edits hold text
// of their own): Yes opens that text as a new document, No deletes the edits,
// Cancel keeps them for a later start; without: Yes keeps them, No deletes them.
std::string BackupCannotBeLaidQuestion(std::string_view path, bool fileGone, bool typed);
// The text the edits hold of their own (typed, pasted, made by a command):
// the literal pieces in their order, each from a line of its own (`breaks`
// between them), for a file that cannot take the edits.
std::string TypedTextOf(const StoredPieces& table, LineBreakStyle breaks);
