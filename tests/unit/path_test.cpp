#include "base/path.h"
#include "document/caption.h"
#include "document/recent.h"
#include "settings/settings_codec.h"
#include <gtest/gtest.h>

// The mark stands only in front of a name the code page cannot hold; an ANSI
// full path begins with a drive letter or a backslash, never with it.
TEST(PathText, MarkOnlyInFrontOfWideNames) {
    struct Case { const char* text; bool wide; };
    const Case cases[] = {
        {"C:\\Texts\\a.txt", false},
        {"\\\\server\\share\\a.txt", false},
        {"C:\\caf\xE9\\|odd.txt", false},             // a bar inside is no mark
        {"|C:\\\xCE\xA9mega.txt", true},              // Ωmega.txt
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsWidePathText(c.text), c.wide);
    }
    EXPECT_EQ(WidePathText("C:\\\xE6\x97\xA5.txt"), "|C:\\\xE6\x97\xA5.txt");
    EXPECT_TRUE(IsWidePathText(WidePathText("C:\\x")));
}

// The name and the folder of a path split at its last backslash, in ANSI and
// in the marked UTF-8 alike (no byte of a UTF-8 sequence is a backslash).
TEST(PathText, FileNameAndFolder) {
    struct Case { const char* path; const char* name; const char* folder; };
    const Case cases[] = {
        {"C:\\Texts\\a.txt", "a.txt", "C:\\Texts\\"},
        {"|C:\\\xCE\x95\xCE\xBB\\\xCF\x83.txt", "\xCF\x83.txt", "|C:\\\xCE\x95\xCE\xBB\\"},   // Ελ\σ.txt
        {"tolva.exe", "tolva.exe", ""},
        {"C:\\folder\\", "", "C:\\folder\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileNameOf(c.path), c.name);
        EXPECT_EQ(FolderOf(c.path), c.folder);
    }
}

// What shows a name (caption, recent items) works on its UTF-8.
TEST(PathText, CaptionAndRecentLabelShowTheWholeName) {
    const std::string path = "C:\\\xCE\x95\\\xE6\x97\xA5\xE6\x9C\xAC.txt";   // C:\Ε\日本.txt
    EXPECT_EQ(DocumentCaption(path, false), "\xE6\x97\xA5\xE6\x9C\xAC.txt \xE2\x80\x94 Tolvane Edit");
    EXPECT_EQ(DocumentCaption(path, true), path + " \xE2\x80\x94 Tolvane Edit");
    EXPECT_EQ(RecentItemLabel(2, path), "&2 \xE6\x97\xA5\xE6\x9C\xAC.txt");
}

// tolva.cfg holds a marked path as its bytes, beside ANSI paths that stay as they were.
TEST(PathText, SettingsFileKeepsMarkedAndAnsiPathsByteForByte) {
    SettingsData d;
    d.recentFiles[0] = "|C:\\\xC5\x81ukasz\\\xCE\xA9mega.txt";   // C:\Łukasz\Ωmega.txt
    d.recentFiles[1] = "C:\\caf\xE9.txt";
    d.recentFolders[0] = "|C:\\\xC5\x81ukasz";
    const std::string bytes = EncodeSettings(d);
    EXPECT_NE(bytes.find(std::string(1, static_cast<char>(d.recentFiles[0].size())) + d.recentFiles[0] +
                         std::string(1, static_cast<char>(d.recentFiles[1].size())) + d.recentFiles[1]),
              std::string::npos);
    std::optional<SettingsData> back = DecodeSettings(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->recentFiles[0], d.recentFiles[0]);
    EXPECT_EQ(back->recentFiles[1], d.recentFiles[1]);
    EXPECT_EQ(back->recentFolders[0], d.recentFolders[0]);
}
