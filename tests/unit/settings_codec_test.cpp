/*
 * Pins the byte layout of the settings file and what DecodeSettings accepts. RawFile assembles
 * files field by field without the encoder; its bytes are compared with EncodeSettings output, or
 * altered and handed to the decoder. RichState supplies a state with awkward values for the byte
 * comparison, the round trips and the prefix test. MacroTextOffsets is checked against the same
 * block of NUL-terminated texts that the file carries.
 */
#include "settings/settings_codec.h"
#include <gtest/gtest.h>
#include <cstring>

namespace {

// Builds a file from its fields by hand, independently of the encoder, so the
// tests pin the layout rather than restate it.
struct RawFile {
    // The defaults describe the file of a state without macros or recent entries. A test overrides
    // just the fields it is about, and nothing here checks that they agree with each other.
    std::string magic = "Tlv1";
    uint32_t options = 0x399;
    int32_t alignWidth = 80, tabInterval = 480;
    int32_t textSize = -1;   // -1: the length of texts
    // Not derived from accels or texts, so a test can make the count contradict them.
    int32_t count = 0;
    uint32_t effects = 0;
    int32_t height = 200;
    uint32_t textColor = 0;
    uint8_t charSet = 1;
    // The field is 32 bytes wide: 11 letters and 21 NULs.
    std::string face = std::string("Courier New") + std::string(21, '\0');
    uint32_t background = 0xFFFFFF;
    // Each macro has a six-byte record in accels and one NUL-terminated text in texts.
    std::string accels, texts;
    std::string entries = std::string(20, '\0');   // 10 files, 10 folders
    std::string carets = std::string(40, '\0');

    // Writes the low byte first whatever the machine's own byte order: 0x399 becomes 99 03 00 00.
    // Negative fields arrive converted to unsigned, so -1 becomes four FF bytes.
    static std::string Le(uint32_t v) {
        std::string s;
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
        return s;
    }
    std::string Bytes() const {
        // Because -1 stands for "use the real length", a file with a stored size of -1 cannot be
        // built this way; the negative size case uses -2.
        int32_t size = textSize == -1 ? static_cast<int32_t>(texts.size()) : textSize;
        return magic + Le(options) + Le(alignWidth) + Le(tabInterval) + Le(size) + Le(count) +
               Le(effects) + Le(height) + Le(textColor) + std::string(1, static_cast<char>(charSet)) +
               face + Le(background) + accels + texts + entries + carets;
    }
};

// A length byte followed by the characters, without a NUL; an empty slot is a single zero byte.
// The length must not exceed 255, or the cast would wrap it.
std::string Entry(const std::string& s) { return std::string(1, static_cast<char>(s.size())) + s; }

// A state that uses every field: bits without meaning, bytes after the face
// name's NUL, three macros (one empty), a gap in the recent files, negative carets.
SettingsData RichState() {
    SettingsData d;
    d.options = 0xA5A50399;
    d.alignWidth = -7;
    d.tabInterval = 960;
    d.macroCount = 3;
    d.effects = 3;
    d.height = 280;
    d.textColor = 0x00123456;
    d.charSet = 204;
    // The array's size makes the compiler fill the rest with zeros, so copying 32 bytes stays
    // inside it.
    const char face[32] = "Lucida Console\0junk\x7f\x80\xff";
    std::memcpy(d.faceName.data(), face, 32);
    d.background = 0x00FEDCBA;
    // Three records of six bytes. The length is given explicitly because the bytes contain NULs,
    // at which a plain literal would end.
    d.accelRecords = std::string("\x0F\xEE\x44\x00\x00\x10"
                                 "\x13\x00\x74\x00\x01\x10"
                                 "\x0B\x7A\x39\x00\x02\x10", 18);
    // Three texts in nine bytes: "a", an empty one, and "bc", CR LF, "d". The NUL ends a text, so
    // line breaks may stand inside it.
    d.macroTexts = std::string("a\0\0bc\r\nd\0", 9);
    d.recentFiles[0] = "C:\\Texts\\a.txt";
    d.recentFiles[2] = "D:\\b.txt";   // slot 1 empty in the middle
    d.recentFiles[9] = std::string(255, 'x');
    d.recentFolders[0] = "C:\\Texts";
    d.recentFolders[1] = "\xC4\xE9\\\x97";
    // Runs from -400012 through 0 at slot 4 to 500015, so sign and several bytes of each value
    // matter.
    for (int i = 0; i < 10; ++i) d.carets[i] = (i - 4) * 100003;
    return d;
}

// Used by the round trip test. A field added to SettingsData must be added here too, or its loss
// would go unnoticed.
bool SameState(const SettingsData& a, const SettingsData& b) {
    return a.options == b.options && a.alignWidth == b.alignWidth && a.tabInterval == b.tabInterval &&
           a.macroCount == b.macroCount && a.effects == b.effects && a.height == b.height &&
           a.textColor == b.textColor && a.charSet == b.charSet && a.faceName == b.faceName &&
           a.background == b.background && a.accelRecords == b.accelRecords &&
           a.macroTexts == b.macroTexts && a.recentFiles == b.recentFiles &&
           a.recentFolders == b.recentFolders && a.carets == b.carets;
}

}  // namespace

TEST(SettingsCodec, DefaultStateIsTheHandBuilt133ByteFile) {
    SettingsData d;
    std::memcpy(d.faceName.data(), "Courier New", 12);
    std::string bytes = EncodeSettings(d);
    // 133 = 36 for the magic and eight numbers, 1 for the character set, 32 for the face, 4 for
    // the background, 20 empty entries and 40 bytes of carets.
    EXPECT_EQ(bytes.size(), 133u);
    EXPECT_EQ(bytes, RawFile{}.Bytes());
    // Offsets of a few fields in the file.
    EXPECT_EQ(bytes.substr(0, 8), std::string("Tlv1\x99\x03\x00\x00", 8));
    // Offset 12 holds the tab interval: 480 is 0x1E0, stored as E0 01 00 00.
    EXPECT_EQ(bytes.substr(12, 4), std::string("\xE0\x01\x00\x00", 4));
    EXPECT_EQ(bytes[36], '\x01');
    EXPECT_EQ(bytes.substr(37, 12), std::string("Courier New\0", 12));
    EXPECT_EQ(bytes.substr(69, 4), std::string("\xFF\xFF\xFF\x00", 4));
}

TEST(SettingsCodec, RichStateHasTheExpectedBytes) {
    SettingsData d = RichState();
    RawFile raw;
    raw.options = d.options;
    raw.alignWidth = d.alignWidth;
    raw.tabInterval = d.tabInterval;
    raw.count = 3;
    raw.effects = 3;
    raw.height = 280;
    raw.textColor = 0x00123456;
    raw.charSet = 204;
    raw.face.assign(d.faceName.data(), 32);
    raw.background = 0x00FEDCBA;
    raw.accels = d.accelRecords;
    raw.texts = d.macroTexts;
    raw.entries.clear();
    // All ten files come before the ten folders, empty slots included, since a slot is known only
    // by its position.
    for (const auto& s : d.recentFiles) raw.entries += Entry(s);
    for (const auto& s : d.recentFolders) raw.entries += Entry(s);
    raw.carets.clear();
    for (int32_t c : d.carets) raw.carets += RawFile::Le(static_cast<uint32_t>(c));
    EXPECT_EQ(EncodeSettings(d), raw.Bytes());
}

TEST(SettingsCodec, RoundTripsKeepEveryFieldAndEveryByte) {
    SettingsData d = RichState();
    std::string first = EncodeSettings(d);
    std::string bytes = first;
    // Each cycle decodes what the previous one encoded, so a change that builds up over several
    // saves would show as well.
    for (int cycle = 0; cycle < 3; ++cycle) {
        std::optional<SettingsData> back = DecodeSettings(bytes);
        ASSERT_TRUE(back.has_value()) << "cycle " << cycle;
        EXPECT_TRUE(SameState(*back, d));
        EXPECT_TRUE(back->recentFiles[1].empty());
        EXPECT_EQ(std::string(back->faceName.data(), 32), std::string(d.faceName.data(), 32));
        bytes = EncodeSettings(*back);
        EXPECT_EQ(bytes, first);
    }
}

TEST(SettingsCodec, EveryPrefixOfAValidFileIsRejected) {
    std::string bytes = EncodeSettings(RichState());
    ASSERT_TRUE(DecodeSettings(bytes).has_value());
    // Stops one byte short of the full file, which the line above has shown to be valid.
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(DecodeSettings(std::string_view(bytes).substr(0, n)).has_value()) << "prefix " << n;
}

TEST(SettingsCodec, FilesThatDisagreeWithThemselvesAreRejected) {
    struct Case {
        const char* what;
        void (*change)(RawFile&);
        bool valid;
    };
    // Starting from two macros and eight bytes of text, each case alters one aspect. The size that
    // runs one past the end is 8 + 20 + 40 + 1 = 69. The overrunning entry claims 0x30 = 48 bytes
    // where only the 40 of the carets follow. Bytes after the carets are accepted, while a missing
    // caret is not.
    const Case cases[] = {
        {"untouched file with two macros", [](RawFile&) {}, true},
        {"foreign magic", [](RawFile& f) { f.magic = "Tlv2"; }, false},
        {"magic in lower case", [](RawFile& f) { f.magic = "tlv1"; }, false},
        {"negative count", [](RawFile& f) { f.count = -1; }, false},
        {"huge count", [](RawFile& f) { f.count = 0x7FFFFFFF; }, false},
        {"count past the command range", [](RawFile& f) { f.count = 4097; }, false},
        {"negative text size", [](RawFile& f) { f.textSize = -2; }, false},
        {"huge text size", [](RawFile& f) { f.textSize = 0x7FFFFFF0; }, false},
        {"text size past the end by one", [](RawFile& f) { f.textSize = static_cast<int32_t>(f.texts.size() + f.entries.size() + 41); }, false},
        {"more texts than the count", [](RawFile& f) { f.texts += std::string("c\0", 2); }, false},
        {"fewer texts than the count", [](RawFile& f) { f.texts = std::string("ab\0", 3); }, false},
        {"last text without its NUL", [](RawFile& f) { f.texts.pop_back(); f.texts += 'z'; }, false},
        {"texts but no macros",
         [](RawFile& f) { f.count = 0; f.accels.clear(); }, false},
        {"no texts for two macros", [](RawFile& f) { f.texts.clear(); }, false},
        {"recent entry running past the end",
         [](RawFile& f) { f.entries = std::string(19, '\0') + "\x30"; }, false},
        {"recent entry with a NUL inside",
         [](RawFile& f) { f.entries = Entry(std::string("C:\\a\0b", 6)) + std::string(19, '\0'); }, false},
        {"one byte after the carets", [](RawFile& f) { f.carets += 'x'; }, true},
        {"a later version's fields after the carets",
         [](RawFile& f) { f.carets += std::string("Tlv2\0\0\x01\x02", 8) + std::string(300, '\xFF'); }, true},
        {"a caret short", [](RawFile& f) { f.carets.resize(36); }, false},
        {"entries of 255 bytes", [](RawFile& f) { f.entries = Entry(std::string(255, 'p')) + std::string(18, '\0') + Entry(std::string(255, 'q')); }, true},
        {"all option bits and odd values",
         [](RawFile& f) { f.options = 0xFFFFFFFF; f.alignWidth = -1; f.tabInterval = 0; f.height = -5; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawFile f;
        f.count = 2;
        f.accels = std::string("\x0B\x00\x41\x00\x00\x10\x0B\x00\x42\x00\x01\x10", 12);
        f.texts = std::string("one\0two\0", 8);
        // Runs after the two macros are set up, so a case can override them too.
        c.change(f);
        std::optional<SettingsData> d = DecodeSettings(f.Bytes());
        EXPECT_EQ(d.has_value(), c.valid);
    }
}

TEST(SettingsCodec, TextsMustStartWhereSixteenBitOffsetsReach) {
    // One text ending at 32767 puts the second text's start at 32768.
    RawFile f;
    f.count = 2;
    // Only the size matters here: two records of six bytes.
    f.accels = std::string(12, '\x01');
    // The letters fill offsets 0 to 32766 and the NUL sits at 32767. The second start, 32768, no
    // longer fits an int16_t.
    f.texts = std::string(32767, 'a') + '\0' + "b" + '\0';
    EXPECT_FALSE(DecodeSettings(f.Bytes()).has_value());
    // One byte shorter: the second text starts at 32767, the last reachable offset.
    f.texts = std::string(32766, 'a') + '\0' + "b" + '\0';
    std::optional<SettingsData> d = DecodeSettings(f.Bytes());
    ASSERT_TRUE(d.has_value());
    // 32766 letters, a NUL, "b" and its NUL.
    EXPECT_EQ(d->macroTexts.size(), 32769u);
    std::vector<int16_t> offsets = MacroTextOffsets(d->macroTexts);
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_EQ(offsets[1], 32767);
}

TEST(SettingsCodec, ListEntriesLongerThanALengthByteAreDroppedNotCut) {
    struct Case { size_t length; bool kept; };
    // 255 is the largest value of a length byte. Wrapped to one byte, 256 would become 0 and 259
    // would become 3, which would leave a plausible but wrong name "C:\".
    const Case cases[] = {{255, true}, {256, false}, {259, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        SettingsData d;
        d.recentFiles[0] = "C:\\first.txt";
        d.recentFiles[1] = "C:\\" + std::string(c.length - 3, 'n');
        d.recentFiles[2] = "C:\\third.txt";
        d.recentFolders[3] = std::string(c.length, 'f');
        std::string bytes = EncodeSettings(d);
        std::optional<SettingsData> back = DecodeSettings(bytes);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->recentFiles[0], "C:\\first.txt");
        EXPECT_EQ(back->recentFiles[1], c.kept ? d.recentFiles[1] : "");
        EXPECT_EQ(back->recentFiles[2], "C:\\third.txt");
        EXPECT_EQ(back->recentFolders[3], c.kept ? d.recentFolders[3] : "");
        // 24 is the two 12-character names around the tested one. The length bytes are already
        // part of the 133, so dropping an entry leaves its zero byte: 157 in all, against 667 for
        // two kept entries of 255.
        EXPECT_EQ(bytes.size(), 133u + 24 + (c.kept ? 2 * c.length : 0));
    }
}

TEST(SettingsCodec, OffsetsOfTheTextBlock) {
    // The empty text still takes up its NUL at offset 2, so "bc" starts at 3. An empty block has
    // no texts, but a lone NUL is one empty text.
    EXPECT_EQ(MacroTextOffsets(std::string("a\0\0bc\0", 6)), (std::vector<int16_t>{0, 2, 3}));
    EXPECT_EQ(MacroTextOffsets(""), std::vector<int16_t>{});
    EXPECT_EQ(MacroTextOffsets(std::string("\0", 1)), std::vector<int16_t>{0});
}

TEST(SettingsCodec, FaceNameWithoutItsNulEndsInTheLastByteAndTheRestIsKept) {
    RawFile f;
    f.count = 1;
    f.accels = std::string("\x0B\x00\x41\x00\x00\x10", 6);
    f.texts = std::string("macro\0", 6);
    f.face = std::string(32, 'F');
    std::optional<SettingsData> d = DecodeSettings(f.Bytes());
    ASSERT_TRUE(d.has_value());
    // Whoever reads the name up to its NUL stays inside the field.
    ASSERT_NE(std::memchr(d->faceName.data(), '\0', 32), nullptr);
    // The decoder gives up the 32nd letter for the NUL instead of rejecting the file; the checks
    // below show that the fields around the name are unaffected.
    EXPECT_EQ(std::string(d->faceName.data()), std::string(31, 'F'));
    EXPECT_EQ(d->macroTexts, f.texts);
    EXPECT_EQ(d->height, 200);

    // A name that has its NUL keeps every byte of the field, those after the NUL too.
    f.face = std::string("Arial\0", 6) + std::string(26, '\xAB');
    d = DecodeSettings(f.Bytes());
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(std::string(d->faceName.data(), 32), f.face);
}
