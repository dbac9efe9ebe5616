// tolva.cfg read at start-up and written at exit, with the real file system.
#include "harness.h"
#include "base/state.h"
#include "settings/settings.h"
#include "settings/settings_codec.h"
#include "res/resource.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const SaveErrorText =
    "Error while saving configuration. Most likely, you are running Tolvane Edit from CD. "
    "Please copy it to your hard disk.";

std::string Cfg(const EditorSession& s) { return s.Path("tolva.cfg"); }

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileA(h, &found));
    FindClose(h);
    return names;
}

// A stored state that uses every field; its option word already has the bit
// that start-up sets, so the file written at exit must equal it byte for byte.
SettingsData StoredState() {
    SettingsData d;
    d.options = 0xA5A503D9 & ~0x004u;   // no selection bar, so the control is the usual one
    d.alignWidth = 66;
    d.tabInterval = 720;
    d.macroCount = 2;
    d.effects = 1;
    d.height = 240;
    d.textColor = 0x00203040;
    d.charSet = 0;
    const char face[32] = "Lucida Console\0kept\x01\x02\xfe";
    std::memcpy(d.faceName.data(), face, 32);
    d.background = 0x00E0F0FF;
    d.accelRecords = std::string("\x0F\x5A\x44\x00\x00\x10"
                                 "\x13\x00\x74\x00\x01\x10", 12);
    d.macroTexts = std::string("(%c)\0\0", 6);
    d.recentFiles[0] = "C:\\nowhere\\first.txt";
    d.recentFiles[2] = "C:\\nowhere\\third.txt";
    d.recentFolders[0] = "C:\\nowhere";
    for (int i = 0; i < 10; ++i) d.carets[i] = 1000 * i - 3;
    return d;
}

// Another instance reading the file: opens it, says so, holds it a moment.
struct BriefReader { std::string path; HANDLE opened; };
DWORD WINAPI HoldBriefly(LPVOID p) {
    auto* r = static_cast<BriefReader*>(p);
    HANDLE f = CreateFileA(r->path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    SetEvent(r->opened);
    Sleep(150);
    CloseHandle(f);
    return 0;
}

}  // namespace

TEST(Settings, NoFileKeepsTheDefaultsAndExitLeavesThe133ByteFile) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    EXPECT_EQ(OptionFlags, 0x399u | OPT_UIACTIVE);
    EXPECT_EQ(AlignWidth, 80);
    EXPECT_EQ(TabInterval, 480);
    EXPECT_EQ(MacroCount, 0);
    EXPECT_EQ(MacroTextSize, 0);
    EXPECT_STREQ(DefaultCharFormat.szFaceName, "Courier New");
    EXPECT_EQ(BackgroundColor, 0xFFFFFFu);
    EXPECT_NE(MacroTexts, nullptr);
    EXPECT_NE(MacroOffsets, nullptr);
    EXPECT_NE(AcceleratorEntries, nullptr);
    EXPECT_FALSE(FileExists(Cfg(session)));
    session.Stop();

    std::string bytes = ReadFileBytes(Cfg(session));
    ASSERT_EQ(bytes.size(), 133u);
    // Start-up set the idle bit, and the whole word is stored.
    EXPECT_EQ(bytes.substr(0, 24), std::string("Tlv1\xD9\x03\x00\x00\x50\x00\x00\x00\xE0\x01\x00\x00"
                                               "\x00\x00\x00\x00\x00\x00\x00\x00", 24));
    EXPECT_EQ(bytes.substr(37, 12), std::string("Courier New\0", 12));
    EXPECT_EQ(bytes.substr(73), std::string(60, '\0'));
    EXPECT_EQ(DialogsSeen().size(), 0u);
    // Nothing but the settings file is left in the folder.
    EXPECT_EQ(FilesIn(session.Folder()), std::vector<std::string>{"tolva.cfg"});
}

TEST(Settings, StoredStateIsTakenAndWrittenBackByteForByte) {
    EditorSession session;
    std::string stored = EncodeSettings(StoredState());
    WriteFileBytes(Cfg(session), stored);
    ASSERT_TRUE(session.Start());
    EXPECT_EQ(OptionFlags, 0xA5A503D9u & ~0x004u);
    EXPECT_EQ(AlignWidth, 66);
    EXPECT_EQ(TabInterval, 720);
    EXPECT_EQ(MacroCount, 2);
    EXPECT_EQ(MacroTextSize, 6);
    EXPECT_EQ(MacroOffsets[0], 0);
    EXPECT_EQ(MacroOffsets[1], 5);
    EXPECT_EQ(AcceleratorEntries[0].key, 0x44);
    EXPECT_EQ(AcceleratorEntries[1].cmd, 0x1001);
    EXPECT_EQ(DefaultCharFormat.dwEffects, 1u);
    EXPECT_EQ(DefaultCharFormat.yHeight, 240);
    EXPECT_EQ(DefaultCharFormat.crTextColor, 0x00203040u);
    EXPECT_EQ(DefaultCharFormat.bCharSet, 0);
    EXPECT_EQ(std::string(DefaultCharFormat.szFaceName, 32),
              std::string("Lucida Console\0kept\x01\x02\xfe\0\0\0\0\0\0\0\0\0\0", 32));
    // The fields that are not stored keep their built-in values.
    EXPECT_EQ(DefaultCharFormat.bPitchAndFamily, 0x31);
    EXPECT_EQ(DefaultCharFormat.dwMask, 0xE8000003u);
    EXPECT_EQ(BackgroundColor, 0x00E0F0FFu);
    EXPECT_STREQ(RecentFiles[0], "C:\\nowhere\\first.txt");
    EXPECT_STREQ(RecentFiles[1], "");
    EXPECT_STREQ(RecentFiles[2], "C:\\nowhere\\third.txt");
    EXPECT_STREQ(RecentFolders[0], "C:\\nowhere");
    EXPECT_EQ(RecentCaretPositions[9], 8997);
    EXPECT_EQ(TabStopsFormat.rgxTabs[1], 1440);
    // The gap in the list leaves no hole in the menu: the items follow each other
    // from position 8, before the closing separator.
    HMENU file = GetSubMenu(GetMenu(MainWindow), 0);
    ASSERT_EQ(GetMenuItemCount(file), 12);
    EXPECT_EQ(GetMenuItemID(file, 8), 0x8000u);
    EXPECT_EQ(GetMenuItemID(file, 9), 0x8002u);
    char label[64] = {};
    GetMenuStringA(file, 9, label, sizeof label, MF_BYPOSITION);
    EXPECT_STREQ(label, "&2 third.txt");
    EXPECT_TRUE(GetMenuState(file, 10, MF_BYPOSITION) & MF_SEPARATOR);
    session.Stop();
    EXPECT_EQ(ReadFileBytes(Cfg(session)), stored);

    // And again through a second run.
    ASSERT_TRUE(session.Start());
    session.Stop();
    EXPECT_EQ(ReadFileBytes(Cfg(session)), stored);
}

TEST(Settings, ForeignOrUnsoundFilesKeepEveryDefaultAndAreReplaced) {
    std::string valid = EncodeSettings(StoredState());
    std::string foreign = valid;
    foreign[3] = '2';
    std::string negativeCount = valid;
    negativeCount[23] = '\xFF';
    const std::vector<std::pair<const char*, std::string>> files = {
        {"foreign magic", foreign},
        {"a valid file cut short", valid.substr(0, valid.size() - 1)},
        {"a negative macro count", negativeCount},
        {"four bytes", "Tlv1"},
    };
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        EditorSession session;
        WriteFileBytes(Cfg(session), bytes);
        ASSERT_TRUE(session.Start());
        EXPECT_EQ(OptionFlags, 0x399u | OPT_UIACTIVE);
        EXPECT_EQ(AlignWidth, 80);
        EXPECT_EQ(TabInterval, 480);
        EXPECT_EQ(MacroCount, 0);
        EXPECT_EQ(DefaultCharFormat.yHeight, 200);
        EXPECT_STREQ(DefaultCharFormat.szFaceName, "Courier New");
        EXPECT_STREQ(RecentFiles[0], "");
        EXPECT_EQ(RecentCaretPositions[9], 0);
        EXPECT_EQ(GetMenuItemCount(GetSubMenu(GetMenu(MainWindow), 0)), 10);   // no recent items
        session.Stop();
        std::string written = ReadFileBytes(Cfg(session));
        EXPECT_EQ(written.size(), 133u);
        EXPECT_TRUE(DecodeSettings(written).has_value());
    }
}

TEST(Settings, ReadOnlyFileShowsTheErrorAtEveryWriteAndTheProgramStillEnds) {
    EditorSession session;
    std::string stored = EncodeSettings(StoredState());
    WriteFileBytes(Cfg(session), stored);
    ASSERT_TRUE(SetFileAttributesA(Cfg(session).c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(session.Start());
    AlignWidth = 99;

    AnswerNext(IDOK);
    WriteSettings();
    AnswerNext(IDOK);
    session.Stop();   // exit writes again
    EXPECT_TRUE(QuitSeen());
    EXPECT_EQ(PendingResponses(), 0u);
    ASSERT_EQ(DialogsSeen().size(), 2u);
    for (const DialogSeen& d : DialogsSeen()) {
        EXPECT_EQ(d.caption, "Tolvane Edit");
        EXPECT_EQ(d.text, SaveErrorText);
        EXPECT_EQ(d.icon, static_cast<UINT>(MB_ICONERROR));
    }
    EXPECT_EQ(ReadFileBytes(Cfg(session)), stored);
    EXPECT_EQ(FilesIn(session.Folder()), std::vector<std::string>{"tolva.cfg"});
    SetFileAttributesA(Cfg(session).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(Settings, FolderThatCannotBeWrittenShowsTheError) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    // The program folder has gone away since start-up.
    std::string saved = SettingsFilePath;
    std::string gone = session.Path("gone\\tolva.cfg");
    std::strcpy(SettingsFilePath, gone.c_str());
    AnswerNext(IDOK);
    WriteSettings();
    ASSERT_EQ(DialogsSeen().size(), 1u);
    EXPECT_EQ(DialogsSeen()[0].text, SaveErrorText);
    EXPECT_EQ(DialogsSeen()[0].icon, static_cast<UINT>(MB_ICONERROR));
    EXPECT_FALSE(FileExists(gone));
    std::strcpy(SettingsFilePath, saved.c_str());
    session.Stop();
    EXPECT_EQ(ReadFileBytes(Cfg(session)).size(), 133u);
}

TEST(Settings, WriteThatCannotReplaceTheFileLeavesItWhole) {
    EditorSession session;
    std::string stored = EncodeSettings(StoredState());
    WriteFileBytes(Cfg(session), stored);
    ASSERT_TRUE(session.Start());
    MacroCount = 0;   // what would be written now differs from the file
    MacroTextSize = 0;

    // Another program holds the file open without letting it be replaced.
    HANDLE held = CreateFileA(Cfg(session).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    AnswerNext(IDOK);
    WriteSettings();
    CloseHandle(held);
    ASSERT_EQ(DialogsSeen().size(), 1u);
    EXPECT_EQ(DialogsSeen()[0].text, SaveErrorText);
    EXPECT_EQ(ReadFileBytes(Cfg(session)), stored);
    EXPECT_EQ(FilesIn(session.Folder()), std::vector<std::string>{"tolva.cfg"});

    // Another instance that reads the file at this moment holds it only briefly:
    // the write waits for it instead of failing.
    BriefReader reader{Cfg(session), CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    HANDLE thread = CreateThread(nullptr, 0, HoldBriefly, &reader, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(reader.opened, 5000), WAIT_OBJECT_0);
    ClearDialogs();
    WriteSettings();
    WaitForSingleObject(thread, 5000);
    CloseHandle(thread);
    CloseHandle(reader.opened);
    EXPECT_EQ(DialogsSeen().size(), 0u);
    std::optional<SettingsData> written = DecodeSettings(ReadFileBytes(Cfg(session)));
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->macroCount, 0);
    session.Stop();
}

TEST(Settings, FontChosenWhileTheFileCannotBeWrittenComplainsAtOnceAndAgainAtExit) {
    EditorSession session;
    WriteFileBytes(Cfg(session), EncodeSettings(StoredState()));
    std::string stored = ReadFileBytes(Cfg(session));
    ASSERT_TRUE(SetFileAttributesA(Cfg(session).c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(session.Start());
    AnswerNext(IDOK);   // the Font dialog
    AnswerNext(IDOK);   // the error
    SendMessageA(MainWindow, WM_COMMAND, IDM_FONT, 0);
    ASSERT_EQ(DialogsSeen().size(), 2u);
    EXPECT_EQ(DialogsSeen()[1].text, SaveErrorText);
    AnswerNext(IDOK);
    session.Stop();
    ASSERT_EQ(DialogsSeen().size(), 3u);
    EXPECT_EQ(DialogsSeen()[2].text, SaveErrorText);
    EXPECT_EQ(DialogsSeen()[2].icon, static_cast<UINT>(MB_ICONERROR));
    EXPECT_TRUE(QuitSeen());
    EXPECT_EQ(ReadFileBytes(Cfg(session)), stored);
    SetFileAttributesA(Cfg(session).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A program folder whose path leaves no room for a temporary name beside the
// settings file (the file's own path still fits): the settings are written all
// the same, and nothing else is left in the folder.
TEST(Settings, DeepProgramFolderStillTakesTheFile) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    std::string saved = SettingsFilePath;
    for (size_t folderLength : {size_t(240), size_t(246), size_t(248), size_t(250)}) {
        SCOPED_TRACE(folderLength);
        // folderLength counts the folder with its closing backslash.
        std::string folder = session.Folder() +
                             std::string(folderLength - session.Folder().size() - 1, static_cast<char>('a' + folderLength % 26)) +
                             "\\";
        ASSERT_EQ(folder.size(), folderLength);
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
        std::string cfg = folder + "tolva.cfg";
        ASSERT_LT(cfg.size(), size_t(MAX_PATH));
        std::strcpy(SettingsFilePath, cfg.c_str());
        ClearDialogs();
        AlignWidth = static_cast<int32_t>(folderLength);
        WriteSettings();
        EXPECT_EQ(DialogsSeen().size(), 0u);
        std::optional<SettingsData> written = DecodeSettings(ReadFileBytes(cfg));
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(written->alignWidth, static_cast<int32_t>(folderLength));
        // Written again over the first file.
        AlignWidth = 77;
        WriteSettings();
        EXPECT_EQ(DialogsSeen().size(), 0u);
        written = DecodeSettings(ReadFileBytes(cfg));
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(written->alignWidth, 77);
        EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"tolva.cfg"});
    }
    std::strcpy(SettingsFilePath, saved.c_str());
    AlignWidth = 80;
    session.Stop();
}
