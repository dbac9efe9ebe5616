#include "document/backup_record.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

BackupRecord Sample() {
    BackupRecord r;
    r.writer = {0x1234ABCDu, 0x01D9'1122'3344'5566ull};
    r.path = "C:\\Texts\\\xE6\x97\xA5\xE6\x9C\xAC.txt";   // 日本.txt
    r.caret = 70000;
    r.encoding = TextEncoding::Utf16Le;
    r.fileTime = 0x01DA'0000'1111'2222ull;
    r.text = std::string("\xFF\xFE" "a\0\r\0\n\0", 8);
    return r;
}

void ExpectSame(const BackupRecord& want, const BackupRecord& got) {
    EXPECT_EQ(got.writer, want.writer);
    EXPECT_EQ(got.path, want.path);
    EXPECT_EQ(got.caret, want.caret);
    EXPECT_EQ(got.encoding, want.encoding);
    EXPECT_EQ(got.textUtf8, want.textUtf8);
    EXPECT_EQ(got.fileTime, want.fileTime);
    EXPECT_EQ(got.text, want.text);
}

// A file cut short anywhere, with any byte changed or one more at its end:
// `decodes` must refuse each.
template <class Decodes>
void ExpectEveryCutAndChangeRefused(const std::string& whole, Decodes decodes) {
    for (size_t cut = 0; cut < whole.size(); ++cut)
        EXPECT_FALSE(decodes(std::string_view(whole).substr(0, cut))) << "cut at " << cut;
    for (size_t at = 0; at < whole.size(); ++at) {
        std::string changed = whole;
        changed[at] = static_cast<char>(changed[at] ^ 0x20);
        EXPECT_FALSE(decodes(changed)) << "byte " << at;
    }
    EXPECT_FALSE(decodes(whole + "x"));
}

}  // namespace

// Every field comes back as it went, whatever the text's line breaks, encoding
// or bytes (NUL bytes, a lone CR, an LF file, an empty text, an untitled
// document).
TEST(BackupRecord, EveryFieldRoundTrips) {
    std::vector<BackupRecord> cases;
    cases.push_back(Sample());
    BackupRecord ansi;
    ansi.path = "C:\\a b\\c.txt";
    ansi.text = "one\r\ntwo\rthree\nfour\r\r\n";
    cases.push_back(ansi);
    BackupRecord lf = ansi;
    lf.encoding = TextEncoding::Utf8;
    lf.text = "\xC3\xA9t\xC3\xA9\nLF only\n";
    cases.push_back(lf);
    BackupRecord untitled;   // empty path, empty text
    cases.push_back(untitled);
    BackupRecord tookUnicode = ansi;
    tookUnicode.textUtf8 = true;
    tookUnicode.text = "\xCE\xA9mega";
    cases.push_back(tookUnicode);
    BackupRecord big = ansi;
    big.text.assign(3 * 1024 * 1024 + 7, 'x');
    big.caret = 0x7FFFFFFF;
    big.writer = {0xFFFFFFFFu, ~0ull};
    cases.push_back(big);
    for (const BackupRecord& r : cases) {
        std::optional<BackupRecord> back = DecodeBackup(EncodeBackup(r));
        ASSERT_TRUE(back.has_value()) << r.path;
        ExpectSame(r, *back);
    }
}

TEST(BackupRecord, TextEncodingIsUtf8OnlyForAnAnsiDocumentThatTookUnicode) {
    BackupRecord r;
    EXPECT_EQ(BackupTextEncoding(r), TextEncoding::Ansi);
    r.textUtf8 = true;
    EXPECT_EQ(BackupTextEncoding(r), TextEncoding::Utf8);
    r.encoding = TextEncoding::Utf16Be;
    EXPECT_EQ(BackupTextEncoding(r), TextEncoding::Utf16Be);
}

// The head and the check written apart from the text make the same file.
TEST(BackupRecord, HeadTextAndCheckMakeTheWholeFile) {
    BackupRecord r = Sample();
    std::string head = BackupHead(r, r.text.size());
    EXPECT_EQ(head + r.text + BackupCheck(head, r.text), EncodeBackup(r));
    EXPECT_EQ(head.substr(0, 4), "TlvB");
    std::optional<BackupWriter> writer = DecodeBackupWriter(head.substr(0, BackupWriterBytes));
    ASSERT_TRUE(writer.has_value());
    EXPECT_EQ(*writer, r.writer);
}

// A file cut short anywhere, or with any byte changed, is no backup: the
// next start ignores it instead of offering half a text.
TEST(BackupRecord, TornOrChangedFileIsRefused) {
    BackupRecord r = Sample();
    r.text = "The sentence typed before the kill.\r\n";
    ExpectEveryCutAndChangeRefused(EncodeBackup(r), [](std::string_view b) { return DecodeBackup(b).has_value(); });
}

// Files that are not ours, or that claim impossible sizes, are refused
// without reading past their end.
TEST(BackupRecord, ForeignFilesAreRefused) {
    BackupRecord r = Sample();
    std::string head = BackupHead(r, r.text.size());
    std::string laterVersion = EncodeBackup(r);
    laterVersion[4] = 2;
    std::string hugePath = head.substr(0, 36) + std::string("\xFF\xFF\xFF\x7F", 4);
    std::string hugeText = head.substr(0, head.size() - 8) + std::string(8, '\xFF') + "abcd";
    BackupRecord badUtf8Path = r;
    badUtf8Path.path = "C:\\\xFF.txt";
    const std::vector<std::string> files = {
        "",
        "TlvB",
        "Tlv1" + std::string(200, '\0'),   // a settings file
        std::string(4096, '\0'),
        laterVersion,
        hugePath,
        hugeText,
        EncodeBackup(badUtf8Path),
    };
    for (const std::string& f : files) EXPECT_FALSE(DecodeBackup(f).has_value()) << f.size();
    EXPECT_FALSE(DecodeBackupWriter("Tlv1" + std::string(16, '\0')).has_value());
    EXPECT_FALSE(DecodeBackupWriter("TlvB").has_value());
}

TEST(BackupRecord, EachWriterHasItsOwnFileName) {
    EXPECT_EQ(BackupFileName({0x1C, 0x01D9112233445566ull}), "tolva-0000001C-01D9112233445566.bak");
    // The same id in a later process is another file.
    EXPECT_NE(BackupFileName({0x1C, 1}), BackupFileName({0x1C, 2}));
}

TEST(BackupRecord, QuestionNamesTheDocumentAndAChangedFile) {
    std::string named = BackupQuestion("C:\\Texts\\notes.txt", false);
    EXPECT_NE(named.find(" notes.txt "), std::string::npos);
    EXPECT_EQ(named.find("C:\\Texts"), std::string::npos);
    EXPECT_EQ(named.find("changed on disk"), std::string::npos);
    EXPECT_NE(BackupQuestion("C:\\Texts\\notes.txt", true).find("changed on disk"), std::string::npos);
    EXPECT_NE(BackupQuestion("", false).find("an untitled document"), std::string::npos);
}

// The layout, built by hand (the check is the standard CRC-32 as zlib
// computes it), so that a backup written by this version is read by the next.
TEST(BackupRecord, LayoutIsPinned) {
    auto le = [](uint64_t v, int bytes) {
        std::string s;
        for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    const std::string path = "C:\\a.txt", text = "hi\r\n";
    std::string file = "TlvB" + le(1, 4) + le(0x1C, 4) + le(0x0102030405060708ull, 8) + le(3, 4) + le(1, 1) +
                       le(0, 1) + le(0, 2) + le(0x1112131415161718ull, 8) + le(path.size(), 4) + path +
                       le(text.size(), 8) + text + le(0xC8E708FEu, 4);
    BackupRecord r;
    r.writer = {0x1C, 0x0102030405060708ull};
    r.path = path;
    r.caret = 3;
    r.encoding = TextEncoding::Utf8;
    r.fileTime = 0x1112131415161718ull;
    r.text = text;
    EXPECT_EQ(EncodeBackup(r), file);
    std::optional<BackupRecord> back = DecodeBackup(file);
    ASSERT_TRUE(back.has_value());
    ExpectSame(r, *back);
}

// ---- the edits of a document read in place ----

namespace {

WindowedBackup WindowSample() {
    WindowedBackup w;
    w.writer = {0x1234ABCDu, 0x01D9'1122'3344'5566ull};
    w.path = "D:\\logs\\\xCE\xB1\xCF\x81\xCF\x87\xCE\xB5\xCE\xAF\xCE\xBF.log";   // αρχείο.log
    w.encoding = TextEncoding::Utf8;
    w.breaks = {LineBreakStyle::Lf, true};
    w.file = {1ull << 30, 0x01DA'0000'1111'2222ull, 0xA1B2C3D4u, 0x0000'0005'0000'0007ull};
    // Two far places typed in, a stretch deleted between them.
    w.table.pieces = {{false, 0, 5000}, {true, 0, 6}, {false, 5000, 600'000'000}, {true, 6, 3},
                      {false, 600'100'000, (1ull << 30) - 600'100'000}};
    w.table.literals = "typed\nfar";
    w.caret = 600'005'009;
    return w;
}

void ExpectSame(const WindowedBackup& want, const WindowedBackup& got) {
    EXPECT_EQ(got.writer, want.writer);
    EXPECT_EQ(got.path, want.path);
    EXPECT_EQ(got.caret, want.caret);
    EXPECT_EQ(got.encoding, want.encoding);
    EXPECT_EQ(got.breaks, want.breaks);
    EXPECT_EQ(got.file, want.file);
    EXPECT_EQ(got.table.pieces, want.table.pieces);
    EXPECT_EQ(got.table.literals, want.table.literals);
}

}  // namespace

// Every field comes back as it went: the pieces of a 1 GB file with a few
// lines typed (a record of a few hundred bytes), every encoding a window
// holds, every line break, a text all deleted, one all literal.
TEST(WindowedBackupRecord, EveryFieldRoundTripsAndTheRecordIsSmall) {
    std::vector<WindowedBackup> cases;
    cases.push_back(WindowSample());
    EXPECT_LT(EncodeWindowedBackup(cases[0]).size(), 300u);
    WindowedBackup ansi = WindowSample();
    ansi.encoding = TextEncoding::Ansi;
    ansi.breaks = {LineBreakStyle::CrLf, false};
    ansi.path = "C:\\a b\\c.log";
    cases.push_back(ansi);
    WindowedBackup bom = ansi;
    bom.encoding = TextEncoding::Utf8Bom;
    bom.breaks = {LineBreakStyle::Cr, false};
    bom.table.pieces = {{false, 0, 3}, {true, 0, 9}};   // the mark kept, the rest typed over
    bom.caret = 12;
    cases.push_back(bom);
    WindowedBackup deleted = ansi;   // the whole text deleted
    deleted.table = {};
    deleted.caret = 0;
    deleted.file.volume = 0;
    deleted.file.index = 0;
    cases.push_back(deleted);
    WindowedBackup literal = ansi;   // a command's text in place of everything
    literal.table.literals.assign(3 * 1024 * 1024 + 7, 'X');
    literal.table.pieces = {{true, 0, literal.table.literals.size()}};
    literal.caret = literal.table.literals.size();
    literal.writer = {0xFFFFFFFFu, ~0ull};
    cases.push_back(literal);
    for (const WindowedBackup& w : cases) {
        SCOPED_TRACE(w.path + " " + std::to_string(w.table.pieces.size()));
        const std::string file = EncodeWindowedBackup(w);
        std::optional<WindowedBackup> back = DecodeWindowedBackup(file);
        ASSERT_TRUE(back.has_value());
        ExpectSame(w, *back);
        // The head and the check written apart from the literal bytes make the same file.
        const std::string head = WindowedBackupHead(w);
        EXPECT_EQ(head + w.table.literals + BackupCheck(head, w.table.literals), file);
        std::optional<BackupWriter> writer = DecodeBackupWriter(file.substr(0, BackupWriterBytes));
        ASSERT_TRUE(writer.has_value());
        EXPECT_EQ(*writer, w.writer);
    }
}

// Cut short anywhere, or any byte changed: no backup.
TEST(WindowedBackupRecord, TornOrChangedFileIsRefused) {
    ExpectEveryCutAndChangeRefused(EncodeWindowedBackup(WindowSample()),
                                   [](std::string_view b) { return DecodeWindowedBackup(b).has_value(); });
}

// The two kinds are told apart by the version: the first kind's reader (an
// older editor's too, which takes version 1 alone) refuses the edits, and a
// backup of the first kind is no list of edits.
TEST(WindowedBackupRecord, TheKindsAreToldApartByTheVersion) {
    const std::string edits = EncodeWindowedBackup(WindowSample());
    EXPECT_EQ(edits.substr(4, 4), std::string("\x02\0\0\0", 4));
    EXPECT_FALSE(DecodeBackup(edits).has_value());
    BackupRecord text = Sample();
    const std::string whole = EncodeBackup(text);
    EXPECT_EQ(whole.substr(4, 4), std::string("\x01\0\0\0", 4));
    EXPECT_FALSE(DecodeWindowedBackup(whole).has_value());
    ASSERT_TRUE(DecodeBackup(whole).has_value());
    ExpectSame(text, *DecodeBackup(whole));
    std::string later = edits;
    later[4] = 3;
    EXPECT_FALSE(DecodeWindowedBackup(later).has_value());
    EXPECT_FALSE(DecodeBackupWriter(later).has_value());
}

// Whole files (their check right) whose fields cannot be: a piece outside the
// file or the literal bytes, a caret past the text, an encoding there is not,
// no path, a path that is no UTF-8, more pieces than bytes.
TEST(WindowedBackupRecord, ImpossibleFieldsAreRefused) {
    std::vector<WindowedBackup> wrong(9, WindowSample());
    wrong[0].table.pieces.back().length += 1;
    wrong[1].table.pieces[1].start = 4;
    wrong[2].table.pieces[3].length = UINT64_MAX;
    wrong[3].caret = (1ull << 30) + 10;
    wrong[4].encoding = static_cast<TextEncoding>(9);
    wrong[5].path.clear();
    wrong[6].path = "C:\\\xFF.log";
    wrong[7].table.pieces[0].start = UINT64_MAX;
    wrong[8].breaks.style = static_cast<LineBreakStyle>(3);
    for (size_t i = 0; i < wrong.size(); ++i)
        EXPECT_FALSE(DecodeWindowedBackup(EncodeWindowedBackup(wrong[i])).has_value()) << i;
    // A count of pieces that the bytes cannot hold is refused before anything is made of it.
    std::string head = WindowedBackupHead(WindowSample());
    const WindowedBackup w = WindowSample();
    const size_t countAt = BackupWriterBytes + 8 + 4 + 8 + 8 + 4 + 8 + 4 + w.path.size();
    std::string many = head.substr(0, countAt) + std::string("\xFF\xFF\xFF\xFF", 4) + head.substr(countAt + 4);
    many += w.table.literals + BackupCheck(many, w.table.literals);
    EXPECT_FALSE(DecodeWindowedBackup(many).has_value());
}

// The file is the one the edits were made on when its size and write time
// are as kept, and its volume and number where both sides know them.
TEST(WindowedBackupRecord, TheSameFileByItsSizeTimeAndNumber) {
    const FileIdentity kept{100, 5, 7, 9};
    const struct { FileIdentity now; bool same; } cases[] = {
        {{100, 5, 7, 9}, true},
        {{101, 5, 7, 9}, false},   // grew
        {{100, 6, 7, 9}, false},   // written again
        {{100, 5, 8, 9}, false},   // another volume
        {{100, 5, 7, 10}, false},  // another file put in its place
        {{100, 5, 0, 0}, true},    // a system that tells no number
    };
    for (const auto& c : cases) EXPECT_EQ(SameFileAsBefore(kept, c.now), c.same) << c.now.size << " " << c.now.index;
    EXPECT_TRUE(SameFileAsBefore({100, 5, 0, 0}, {100, 5, 7, 9}));
}

TEST(WindowedBackupRecord, QuestionNamesTheFileAndWhyTheEditsCannotBeLaid) {
    for (const bool typed : {true, false}) {
        const std::string changed = BackupCannotBeLaidQuestion("D:\\logs\\server.log", false, typed);
        EXPECT_NE(changed.find("D:\\logs\\server.log"), std::string::npos) << changed;
        EXPECT_NE(changed.find("has changed on disk"), std::string::npos) << changed;
        EXPECT_NE(changed.find("cannot be restored over it"), std::string::npos) << changed;
        EXPECT_EQ(changed.find("as a new document") != std::string::npos, typed) << changed;
        EXPECT_EQ(changed.find("Cancel keeps them") != std::string::npos, typed) << changed;
        EXPECT_NE(BackupCannotBeLaidQuestion("D:\\logs\\server.log", true, typed).find("is gone"), std::string::npos);
    }
}

// The text of their own the edits hold: each literal piece from a line of its
// own, in the document's line breaks; runs of the file give nothing.
TEST(WindowedBackupRecord, TypedTextIsTheLiteralPiecesEachOnALineOfItsOwn) {
    StoredPieces table;
    table.literals = "FIRST typed\r\nfar";
    table.pieces = {{false, 0, 10}, {true, 0, 6}, {false, 10, 99}, {true, 6, 10}, {false, 200, 1}};
    EXPECT_EQ(TypedTextOf(table, LineBreakStyle::CrLf), "FIRST \r\ntyped\r\nfar");
    EXPECT_EQ(TypedTextOf(table, LineBreakStyle::Lf), "FIRST \ntyped\r\nfar");
    EXPECT_EQ(TypedTextOf(table, LineBreakStyle::Cr), "FIRST \rtyped\r\nfar");
    table.pieces = {{false, 0, 10}};
    EXPECT_EQ(TypedTextOf(table, LineBreakStyle::CrLf), "");
}

// The layout of the edits, built by hand (the check is zlib's CRC-32).
TEST(WindowedBackupRecord, LayoutIsPinned) {
    auto le = [](uint64_t v, int bytes) {
        std::string s;
        for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    const std::string path = "C:\\big.log", literals = "typed\r\n";
    std::string file = "TlvB" + le(2, 4) + le(0x1C, 4) + le(0x0102030405060708ull, 8) + le(70, 8) + le(1, 1) +
                       le(1, 1) + le(1, 1) + le(0, 1) + le(100, 8) + le(0x1112131415161718ull, 8) +
                       le(0xA1B2C3D4u, 4) + le(0x0000000500000007ull, 8) + le(path.size(), 4) + path + le(3, 4) +
                       le(0, 1) + le(0, 8) + le(60, 8) + le(1, 1) + le(0, 8) + le(7, 8) + le(0, 1) + le(60, 8) +
                       le(40, 8) + le(literals.size(), 8) + literals + le(0xF01F8887u, 4);
    WindowedBackup w;
    w.writer = {0x1C, 0x0102030405060708ull};
    w.path = path;
    w.caret = 70;
    w.encoding = TextEncoding::Utf8;
    w.breaks = {LineBreakStyle::Lf, true};
    w.file = {100, 0x1112131415161718ull, 0xA1B2C3D4u, 0x0000000500000007ull};
    w.table.pieces = {{false, 0, 60}, {true, 0, 7}, {false, 60, 40}};
    w.table.literals = literals;
    EXPECT_EQ(EncodeWindowedBackup(w), file);
    std::optional<WindowedBackup> back = DecodeWindowedBackup(file);
    ASSERT_TRUE(back.has_value());
    ExpectSame(w, *back);
}
