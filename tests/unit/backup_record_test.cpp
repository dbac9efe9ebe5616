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
    const std::string whole = EncodeBackup(r);
    for (size_t cut = 0; cut < whole.size(); ++cut)
        EXPECT_FALSE(DecodeBackup(std::string_view(whole).substr(0, cut)).has_value()) << "cut at " << cut;
    for (size_t at = 0; at < whole.size(); ++at) {
        std::string changed = whole;
        changed[at] = static_cast<char>(changed[at] ^ 0x20);
        EXPECT_FALSE(DecodeBackup(changed).has_value()) << "byte " << at;
    }
    EXPECT_FALSE(DecodeBackup(whole + "x").has_value());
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
