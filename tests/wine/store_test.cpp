// The store's file read in place: mapped views of a bounded size, reused as
// the reads move, give the file byte for byte across their edges.
#include "harness.h"
#include "store/mapped_file.h"
#include "store/piece_table.h"
#include "../unit/store_reference.h"
#include <gtest/gtest.h>
#include <string>

namespace {

std::wstring Wide(const std::string& path) {
    std::wstring w(MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, w.data(), static_cast<int>(w.size()));
    w.pop_back();
    return w;
}

// Lines of every length up to 200, so breaks (CR LF, LF, CR) fall on every
// offset, and a CR LF pair right across each view edge of `view` bytes.
std::string LogText(size_t bytes, size_t view) {
    std::string text;
    text.reserve(bytes + 256);
    for (unsigned line = 0; text.size() < bytes; ++line) {
        const unsigned len = line % 201;
        for (unsigned i = 0; i < len; ++i) text += static_cast<char>(i % 11 == 10 ? ' ' : 'a' + (line + i) % 26);
        text += line % 5 == 0 ? "\n" : line % 7 == 0 ? "\r" : "\r\n";
    }
    text.resize(bytes);
    for (size_t edge = view; edge + 1 < text.size(); edge += view) {
        text[edge - 1] = '\r';
        text[edge] = '\n';
    }
    return text;
}

TEST(MappedFile, ReadsAcrossViewEdgesByteForByte) {
    const std::string folder = NewTestFolder();
    const std::string path = folder + "log.txt";
    MappedFile file(1);   // the smallest view the system maps: its allocation granularity
    const size_t view = file.ViewSize();
    ASSERT_GE(view, 4096u);
    const std::string text = LogText(3 * view + view / 3 + 7, view);
    WriteFileBytes(path, text);
    ASSERT_TRUE(file.Open(Wide(path).c_str())) << GetLastError();
    ASSERT_EQ(file.Size(), text.size());

    // A view ends at its edge, wherever the read starts in it.
    std::string_view tail = file.Bytes(view - 5, 100);
    EXPECT_EQ(tail, std::string_view(text).substr(view - 5, 5));

    // Reads of odd sizes that start near every view edge and cross it.
    for (size_t edge = view; edge < text.size(); edge += view) {
        for (size_t back : {1u, 2u, 17u, 4096u}) {
            for (size_t count : {2u, 33u, 5000u}) {
                const size_t pos = edge - back;
                std::string got;
                const size_t n = std::min(count, text.size() - pos);
                ASSERT_TRUE(ReadBytes(file, pos, n, got));
                ASSERT_EQ(got, text.substr(pos, n)) << "at " << pos << " count " << n;
            }
        }
    }
    // The whole file in one read, and past its end nothing.
    std::string whole;
    ASSERT_TRUE(ReadBytes(file, 0, text.size(), whole));
    EXPECT_TRUE(whole == text);
    EXPECT_TRUE(file.Bytes(text.size(), 10).empty());
    std::string past;
    EXPECT_FALSE(ReadBytes(file, text.size() - 3, 4, past));

    // A read from the start on through the file maps each view once.
    MappedFile again(1);
    ASSERT_TRUE(again.Open(Wide(path).c_str()));
    std::string read;
    for (uint64_t at = 0; at < text.size(); at += 1000) ASSERT_TRUE(ReadBytes(again, at, std::min<uint64_t>(1000, text.size() - at), read));
    EXPECT_TRUE(read == text);
    EXPECT_EQ(again.ViewsMapped(), (text.size() + view - 1) / view);
}

// A file of a few default views through the store: the text, and the line and
// position counts of the index, as the file and a plain count of it have them.
TEST(MappedFile, TheStoreReadsALargeFileInPlace) {
    const std::string folder = NewTestFolder();
    const std::string path = folder + "large.log";
    const std::string text = LogText(2 * kDefaultViewSize + kDefaultViewSize / 2 + 123, kDefaultViewSize);
    WriteFileBytes(path, text);
    MappedFile file;
    ASSERT_TRUE(file.Open(Wide(path).c_str()));
    PieceTable table(file, Units::Bytes);
    while (!table.Indexed()) ASSERT_TRUE(table.IndexStep(1024 * 1024));
    std::string model = text;
    table.Insert(kDefaultViewSize, "typed\r\n");
    model.insert(kDefaultViewSize, "typed\r\n");
    table.Erase(2 * kDefaultViewSize - 1, 2);   // the pair across the second edge
    model.erase(2 * kDefaultViewSize - 1, 2);
    std::string got;
    ASSERT_TRUE(table.Read(0, model.size(), got));
    EXPECT_TRUE(got == model);
    const Counts all = store_reference::CountsOf(model, model.size(), Units::Bytes);
    Counts end;
    ASSERT_TRUE(table.CountsAt(table.Size(), end));
    EXPECT_EQ(end.breaks, all.breaks);
    for (uint64_t line : {uint64_t{1}, all.breaks / 3, all.breaks / 2, all.breaks}) {
        uint64_t at = 0;
        ASSERT_TRUE(table.LineStart(line, at));
        EXPECT_EQ(at, store_reference::LineStartOf(model, line)) << line;
    }
}

// A view whose pages go away under a read (the drive gone, the file cut
// underneath) gives zeros and says so, instead of ending the program; every
// read after it gives nothing, and the file opens again afterwards.
TEST(MappedFile, AReadThatFailsInsideAViewIsToldNotFatal) {
    const std::string folder = NewTestFolder();
    const std::string path = folder + "gone.log";
    MappedFile file(1);
    const size_t view = file.ViewSize();
    const std::string text = LogText(2 * view + 100, view);
    WriteFileBytes(path, text);
    ASSERT_TRUE(file.Open(Wide(path).c_str()));
    std::string_view first = file.Bytes(0, view);
    ASSERT_EQ(first.size(), view);
    ASSERT_EQ(first.substr(0, 50), std::string_view(text).substr(0, 50));
    EXPECT_FALSE(file.ReadFailed());

    ASSERT_TRUE(CutFromOutside(path));
    const std::string read(first);   // faults inside the view
    EXPECT_TRUE(file.ReadFailed());
    EXPECT_EQ(read, std::string(view, '\0'));
    EXPECT_TRUE(file.Bytes(view, 10).empty());
    std::string got;
    EXPECT_FALSE(ReadBytes(file, 0, 10, got));
    EXPECT_TRUE(got.empty());
    PieceTable table(file, Units::Bytes);
    std::string through;
    EXPECT_FALSE(table.Read(0, 10, through));

    file.Close();
    WriteFileBytes(path, "back\r\n");
    ASSERT_TRUE(file.Open(Wide(path).c_str()));
    EXPECT_FALSE(file.ReadFailed());
    EXPECT_EQ(file.Bytes(0, 100), "back\r\n");
}

TEST(MappedFile, EmptyMissingAndAppendedMeanwhile) {
    const std::string folder = NewTestFolder();
    WriteFileBytes(folder + "empty.txt", "");
    MappedFile empty;
    ASSERT_TRUE(empty.Open(Wide(folder + "empty.txt").c_str()));
    EXPECT_EQ(empty.Size(), 0u);
    EXPECT_TRUE(empty.Bytes(0, 10).empty());

    MappedFile missing;
    EXPECT_FALSE(missing.Open(Wide(folder + "missing.txt").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(missing.IsOpen());

    // While the store reads a file in place, another program may append to it
    // (the store reads what it had), but not cut it shorter.
    const std::string text = "held text\r\n";
    WriteFileBytes(folder + "held.txt", text);
    MappedFile held;
    ASSERT_TRUE(held.Open(Wide(folder + "held.txt").c_str()));
    HANDLE writer = CreateFileA((folder + "held.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE |
                                FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE) << GetLastError();
    SetFilePointer(writer, 0, nullptr, FILE_END);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(writer, "more\r\n", 6, &written, nullptr));
    SetFilePointer(writer, 4, nullptr, FILE_BEGIN);
    EXPECT_FALSE(SetEndOfFile(writer));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_USER_MAPPED_FILE));
    CloseHandle(writer);
    EXPECT_EQ(held.Size(), text.size());
    std::string got;
    ASSERT_TRUE(ReadBytes(held, 0, held.Size(), got));
    EXPECT_EQ(got, text);
    EXPECT_EQ(ReadFileBytes(folder + "held.txt"), text + "more\r\n");
    // Closed, the file is free again.
    held.Close();
    writer = CreateFileA((folder + "held.txt").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    SetFilePointer(writer, 4, nullptr, FILE_BEGIN);
    EXPECT_TRUE(SetEndOfFile(writer));
    CloseHandle(writer);
}

}  // namespace
