// The temporary copy a save writes before it replaces the file: gone with its
// handle until it is kept, and never at a name another file already has.
#include "harness.h"
#include "base/tempfile.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

void WriteAll(HANDLE file, const std::string& bytes) {
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::string TempName(const std::string& folder, UINT unique) {
    char name[MAX_PATH] = {};
    GetTempFileNameA(folder.c_str(), "tlv", unique, name);
    return name;
}

// Closing the handle is what the system does when the program is killed.
TEST(TempFile, CopyNotKeptGoesWithItsHandleAndAKeptOneStays) {
    std::string folder = NewTestFolder();
    std::string dropped;
    HANDLE file = CreateTempFile(folder.c_str(), dropped);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(dropped, TempName(folder, 1));
    WriteAll(file, "half a text");
    CloseHandle(file);
    EXPECT_FALSE(FileExists(dropped));

    std::string kept;
    file = CreateTempFile(folder.c_str(), kept);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    WriteAll(file, "the whole text");
    KeepTempFile(file);
    CloseHandle(file);
    EXPECT_EQ(ReadFileBytes(kept), "the whole text");
    DeleteFileA(kept.c_str());
}

// Files at the names it tries (left by a kill, or another program's), and the
// copy another editor is writing at this moment, are passed over and stay as
// they were.
TEST(TempFile, TakenNamesArePassedOverAndLeftAlone) {
    std::string folder = NewTestFolder();
    std::vector<std::string> taken;
    for (UINT unique = 1; unique <= 300; ++unique) {
        if (unique == 7) continue;   // a gap: the first free name
        taken.push_back(TempName(folder, unique));
        WriteFileBytes(taken.back(), "other " + std::to_string(unique));
    }
    std::string writing;
    HANDLE other = CreateTempFile(folder.c_str(), writing);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    EXPECT_EQ(writing, TempName(folder, 7));
    WriteAll(other, "another editor's copy");

    std::string temp;
    HANDLE file = CreateTempFile(folder.c_str(), temp);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(temp, TempName(folder, 301));
    CloseHandle(file);
    CloseHandle(other);
    EXPECT_FALSE(FileExists(temp));
    EXPECT_FALSE(FileExists(writing));
    for (UINT unique = 1, i = 0; unique <= 300; ++unique) {
        if (unique == 7) continue;
        EXPECT_EQ(ReadFileBytes(taken[i]), "other " + std::to_string(unique)) << taken[i];
        DeleteFileA(taken[i++].c_str());
    }
}

// A folder that is gone is no folder that refuses new files (the save would
// then rewrite the file itself).
TEST(TempFile, FolderThatIsGoneTakesNoCopy) {
    std::string folder = NewTestFolder() + "gone\\";
    std::string temp;
    EXPECT_EQ(CreateTempFile(folder.c_str(), temp), INVALID_HANDLE_VALUE);
    EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(FileExists(folder));
}

}  // namespace
