/*
 * Turns the backup of an unsaved document into bytes and back, and words the questions put to the
 * user about it. There are two layouts behind a common start of magic, version and writer: one
 * holds the whole text, the other a table of pieces with the literal bytes they use. In both, a
 * head of little-endian numbers and the path comes first, then the text or literals, then a CRC-32
 * over all of it. The encoders and decoders must list the fields in the same order and widths. A
 * decoder hands out a record only once every length, range and the check agree, and otherwise
 * returns nullopt.
 */
#include "document/backup_record.h"
#include <array>

namespace {

constexpr char Magic[4] = {'T', 'l', 'v', 'B'};
// The version picks the layout that follows the writer: 1 for the whole text, 2 for the piece
// table. Each decoder refuses the other's number.
constexpr uint32_t Version = 1;
constexpr uint32_t WindowedVersion = 2;
// Nothing a backup holds is larger: a path of 32767 wide characters as UTF-8,
// a text the 32-bit program could hold.
constexpr uint32_t MostPathBytes = 4 * 32768;
constexpr uint64_t MostTextBytes = 0xFFFFFFFFull;

// Lowest byte first, whatever the machine's own order: Put(out, 0x0102, 4) appends 02 01 00 00.
// Bits above the given width are dropped without notice.
void Put(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Reads little-endian numbers from the front of the bytes, failing past their end.
struct Reader {
    std::string_view bytes;
    // Must never pass bytes.size(), or the subtraction in Take wraps around; code that moves it by
    // hand checks the room first.
    size_t at = 0;
    // On failure neither the position nor the value changes. The count may be at most 8, the width
    // of the value.
    bool Take(int count, uint64_t& value) {
        if (bytes.size() - at < static_cast<size_t>(count)) return false;
        value = 0;
        // The step through unsigned char matters where char is signed: a byte such as 0xFF would
        // otherwise be sign-extended and set all the higher bits.
        for (int i = 0; i < count; ++i) value |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        at += static_cast<size_t>(count);
        return true;
    }
};

// The table for the reflected CRC-32 polynomial, built at the first call and kept. Entry 0x80, for
// example, is shifted down seven times to 1, and the eighth step makes it 0xEDB88320.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Carries a running state, with the inversions at both ends left to the caller, so head and text
// can be chained without being joined in memory.
uint32_t Crc(uint32_t crc, std::string_view bytes) {
    const auto& table = CrcTable();
    for (char b : bytes) crc = table[(crc ^ static_cast<unsigned char>(b)) & 0xFF] ^ (crc >> 8);
    return crc;
}

// Relies on Utf16Be having the highest value; an encoding numbered above it would be refused here.
bool KnownEncoding(uint64_t value) { return value <= static_cast<uint64_t>(TextEncoding::Utf16Be); }

// Fills from the right and keeps the leading zeros: Hex(0x1A2B, 8) gives 00001A2B. Digits beyond
// the width are lost.
std::string Hex(uint64_t value, int digits) {
    static const char* const digitsOf = "0123456789ABCDEF";
    std::string out(static_cast<size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4) out[static_cast<size_t>(i)] = digitsOf[value & 0xF];
    return out;
}

}  // namespace

// The text's length is passed separately, so record.text is not looked at here. The fields before
// the path take 40 bytes and the length after it 8, so a path of 10 bytes makes a head of 58.
std::string BackupHead(const BackupRecord& record, uint64_t textBytes) {
    std::string out(Magic, sizeof Magic);
    Put(out, Version, 4);
    Put(out, record.writer.pid, 4);
    Put(out, record.writer.started, 8);
    Put(out, static_cast<uint32_t>(record.caret), 4);
    Put(out, static_cast<uint8_t>(record.encoding), 1);
    Put(out, record.textUtf8 ? 1 : 0, 1);
    Put(out, 0, 2);
    Put(out, record.fileTime, 8);
    Put(out, record.path.size(), 4);
    out += record.path;
    Put(out, textBytes, 8);
    return out;
}

// Covers the head as well as the text, so a damaged path, caret or length is noticed too.
std::string BackupCheck(std::string_view head, std::string_view text) {
    std::string out;
    Put(out, Crc(Crc(0xFFFFFFFFu, head), text) ^ 0xFFFFFFFFu, 4);
    return out;
}

std::string EncodeBackup(const BackupRecord& record) {
    std::string head = BackupHead(record, record.text.size());
    std::string check = BackupCheck(head, record.text);
    return head + record.text + check;
}

// Needs only the first bytes of a backup and takes either version, so the writer can be learned
// without the rest. The check is not verified here.
std::optional<BackupWriter> DecodeBackupWriter(std::string_view start) {
    Reader r{start};
    uint64_t version = 0, pid = 0, started = 0;
    if (start.size() < sizeof Magic || start.substr(0, sizeof Magic) != std::string_view(Magic, sizeof Magic))
        return std::nullopt;
    r.at = sizeof Magic;
    if (!r.Take(4, version) || (version != Version && version != WindowedVersion) || !r.Take(4, pid) ||
        !r.Take(8, started))
        return std::nullopt;
    return BackupWriter{static_cast<uint32_t>(pid), started};
}

std::optional<BackupRecord> DecodeBackup(std::string_view bytes) {
    std::optional<BackupWriter> writer = DecodeBackupWriter(bytes);
    // The version's lowest byte is enough, since DecodeBackupWriter has already made sure that all
    // four bytes are there and spell 1 or 2.
    if (!writer || bytes[4] != static_cast<char>(Version)) return std::nullopt;
    Reader r{bytes, BackupWriterBytes};
    uint64_t caret = 0, encoding = 0, utf8 = 0, spare = 0, fileTime = 0, pathBytes = 0, textBytes = 0;
    if (!r.Take(4, caret) || !r.Take(1, encoding) || !r.Take(1, utf8) || !r.Take(2, spare) || !r.Take(8, fileTime) ||
        !r.Take(4, pathBytes))
        return std::nullopt;
    // The path's length is held against the bytes left before anything is cut out or the position
    // moves.
    if (!KnownEncoding(encoding) || utf8 > 1 || spare != 0 || pathBytes > MostPathBytes ||
        bytes.size() - r.at < pathBytes)
        return std::nullopt;
    BackupRecord record;
    record.writer = *writer;
    // A stored value of 0x80000000 or more turns negative here and is refused below.
    record.caret = static_cast<int32_t>(static_cast<uint32_t>(caret));
    record.encoding = static_cast<TextEncoding>(encoding);
    record.textUtf8 = utf8 != 0;
    record.fileTime = fileTime;
    record.path.assign(bytes.substr(r.at, static_cast<size_t>(pathBytes)));
    r.at += static_cast<size_t>(pathBytes);
    if (!IsValidUtf8(record.path) || record.caret < 0 || !r.Take(8, textBytes) || textBytes > MostTextBytes)
        return std::nullopt;
    // The text and the check fill the rest exactly.
    const size_t headBytes = r.at;
    // Fewer than 4 bytes left is ruled out first, because the subtraction would wrap. With 100
    // bytes and a head of 58, 42 are left and the text must be 38 long.
    if (bytes.size() - headBytes < 4 || bytes.size() - headBytes - 4 != textBytes) return std::nullopt;
    std::string_view text = bytes.substr(headBytes, static_cast<size_t>(textBytes));
    if (BackupCheck(bytes.substr(0, headBytes), text) != bytes.substr(headBytes + text.size())) return std::nullopt;
    record.text.assign(text);
    return record;
}

// Volume and index count only when both sides have them; otherwise size and write time decide
// alone.
bool SameFileAsBefore(const FileIdentity& before, const FileIdentity& now) {
    const bool numbered = (before.volume || before.index) && (now.volume || now.index);
    return before.size == now.size && before.writeTime == now.writeTime &&
           (!numbered || (before.volume == now.volume && before.index == now.index));
}

namespace {

// Every piece is 17 bytes; the file's size bounds their number.
constexpr uint64_t PieceBytes = 17;

bool KnownWindowEncoding(uint64_t value) {
    // A UTF-16 file's runs are of the UTF-8 copy of its text that its store reads.
    return value == static_cast<uint64_t>(TextEncoding::Ansi) || value == static_cast<uint64_t>(TextEncoding::Utf8) ||
           value == static_cast<uint64_t>(TextEncoding::Utf8Bom) ||
           value == static_cast<uint64_t>(TextEncoding::Utf16Le) || value == static_cast<uint64_t>(TextEncoding::Utf16Be);
}

}  // namespace

// The caret takes 8 bytes here, against 4 in the whole-text layout. The length of the literals
// comes last, right before the literals themselves.
std::string WindowedBackupHead(const WindowedBackup& record) {
    std::string out(Magic, sizeof Magic);
    Put(out, WindowedVersion, 4);
    Put(out, record.writer.pid, 4);
    Put(out, record.writer.started, 8);
    Put(out, record.caret, 8);
    Put(out, static_cast<uint8_t>(record.encoding), 1);
    Put(out, static_cast<uint8_t>(record.breaks.style), 1);
    Put(out, record.breaks.mixed ? 1 : 0, 1);
    Put(out, 0, 1);
    Put(out, record.file.size, 8);
    Put(out, record.file.writeTime, 8);
    Put(out, record.file.volume, 4);
    Put(out, record.file.index, 8);
    Put(out, record.path.size(), 4);
    out += record.path;
    Put(out, record.table.pieces.size(), 4);
    for (const StoredPiece& p : record.table.pieces) {
        Put(out, p.literal ? 1 : 0, 1);
        Put(out, p.start, 8);
        Put(out, p.length, 8);
    }
    Put(out, record.table.literals.size(), 8);
    return out;
}

std::string EncodeWindowedBackup(const WindowedBackup& record) {
    std::string head = WindowedBackupHead(record);
    return head + record.table.literals + BackupCheck(head, record.table.literals);
}

std::optional<WindowedBackup> DecodeWindowedBackup(std::string_view bytes) {
    std::optional<BackupWriter> writer = DecodeBackupWriter(bytes);
    if (!writer || bytes[4] != static_cast<char>(WindowedVersion)) return std::nullopt;
    Reader r{bytes, BackupWriterBytes};
    uint64_t caret = 0, encoding = 0, style = 0, mixed = 0, spare = 0, volume = 0, pathBytes = 0, count = 0;
    WindowedBackup record;
    record.writer = *writer;
    if (!r.Take(8, caret) || !r.Take(1, encoding) || !r.Take(1, style) || !r.Take(1, mixed) || !r.Take(1, spare) ||
        !r.Take(8, record.file.size) || !r.Take(8, record.file.writeTime) || !r.Take(4, volume) ||
        !r.Take(8, record.file.index) || !r.Take(4, pathBytes))
        return std::nullopt;
    // Unlike in the whole-text layout an empty path is refused, since pieces that aren't literal
    // refer to the file it names.
    if (!KnownWindowEncoding(encoding) || style > static_cast<uint64_t>(LineBreakStyle::Cr) || mixed > 1 ||
        spare != 0 || pathBytes == 0 || pathBytes > MostPathBytes || bytes.size() - r.at < pathBytes)
        return std::nullopt;
    record.caret = caret;
    record.encoding = static_cast<TextEncoding>(encoding);
    record.breaks = {static_cast<LineBreakStyle>(style), mixed != 0};
    record.file.volume = static_cast<uint32_t>(volume);
    record.path.assign(bytes.substr(r.at, static_cast<size_t>(pathBytes)));
    r.at += static_cast<size_t>(pathBytes);
    // Bounding the count by the bytes left keeps a damaged number from causing a huge allocation:
    // with 100 bytes left, at most 5 pieces pass.
    if (!IsValidUtf8(record.path) || !r.Take(4, count) || count > (bytes.size() - r.at) / PieceBytes)
        return std::nullopt;
    record.table.pieces.resize(static_cast<size_t>(count));
    for (StoredPiece& p : record.table.pieces) {
        uint64_t literal = 0;
        if (!r.Take(1, literal) || literal > 1 || !r.Take(8, p.start) || !r.Take(8, p.length)) return std::nullopt;
        p.literal = literal != 0;
    }
    uint64_t literalBytes = 0;
    if (!r.Take(8, literalBytes) || literalBytes > MostTextBytes) return std::nullopt;
    // The literal bytes and the check fill the rest exactly.
    const size_t headBytes = r.at;
    if (bytes.size() - headBytes < 4 || bytes.size() - headBytes - 4 != literalBytes) return std::nullopt;
    std::string_view literals = bytes.substr(headBytes, static_cast<size_t>(literalBytes));
    if (BackupCheck(bytes.substr(0, headBytes), literals) != bytes.substr(headBytes + literals.size()))
        return std::nullopt;
    record.table.literals.assign(literals);
    uint64_t size = 0;
    // Comes last because it needs the pieces, the literals and the file's size together. A caret
    // equal to the size is allowed: it stands at the end of the text.
    if (!ListedSize(record.table, record.file.size, size) || record.caret > size) return std::nullopt;
    return record;
}

// Both numbers go in because Windows reuses process ids. Fixed widths keep the names equally long:
// pid 4660 becomes 00001234.
std::string BackupFileName(const BackupWriter& writer) {
    return "tolva-" + Hex(writer.pid, 8) + "-" + Hex(writer.started, 16) + ".bak";
}

// Shows only what follows the last backslash, so C:\docs\a.txt is asked about as a.txt; a path
// without one is shown whole.
std::string BackupQuestion(std::string_view path, bool changedOnDisk) {
    size_t slash = path.find_last_of('\\');
    std::string name = path.empty() ? std::string("an untitled document")
                                    : std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
    std::string text = "Tolvane Edit ended before the changes to " + name +
                       " were saved.\n\nDo you wish to open the unsaved text? No deletes it.";
    if (changedOnDisk) text += "\n\nThe file has changed on disk since the unsaved text was kept.";
    return text;
}

// With typed the wording explains No and Cancel, without it only No, so the buttons of the box
// have to match the same flag.
std::string BackupCannotBeLaidQuestion(std::string_view path, bool fileGone, bool typed) {
    std::string text = "Tolvane Edit ended before the changes to " + std::string(path) + " were saved, and the file " +
                       (fileGone ? std::string("is gone") : std::string("has changed on disk")) +
                       " since. The changes were kept as edits of the file as it was, so they cannot be "
                       "restored over it.\n\n";
    if (typed)
        return text + "Do you wish to open the text typed into it as a new document? No deletes the changes; "
                      "Cancel keeps them for a later start (for instance once the file is back as it was).";
    return text + "Do you wish to keep them for a later start (for instance once the file is back as it was)? "
                  "No deletes them.";
}

// Joins the literal pieces in table order with a line break between them, skipping those of the
// file. With literals abcXY, pieces of 3 and 2 bytes around a file piece and style Lf, the result
// is abc, a line feed, XY. Each start must lie within the literals, or append throws.
std::string TypedTextOf(const StoredPieces& table, LineBreakStyle breaks) {
    const char* const lineBreak = breaks == LineBreakStyle::Lf ? "\n" : breaks == LineBreakStyle::Cr ? "\r" : "\r\n";
    std::string text;
    for (const StoredPiece& p : table.pieces) {
        if (!p.literal) continue;
        if (!text.empty()) text += lineBreak;
        text.append(table.literals, static_cast<size_t>(p.start), static_cast<size_t>(p.length));
    }
    return text;
}
