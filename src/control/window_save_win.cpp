// A save of a windowed document: the store's bytes written whole (a UTF-16
// file's transcoded back), and the file the store reads in place let go of and
// taken again around a save over it.
#include "control/window_store.h"
#include "base/busy.h"
#include "base/tempfile.h"
#include <algorithm>

using namespace windowed;

bool WriteWindowedDocument(HANDLE file) {
    if (!S || !PutBack()) return false;
    if (S->Transcoded()) return WriteStoreAsUtf16(file) && !S->file.ReadFailed();
    constexpr uint64_t Block = 1024 * 1024;
    const uint64_t size = S->table->Size();
    std::string block;
    for (uint64_t at = 0; at < size; at += Block) {
        block.clear();
        if (!S->table->Read(at, std::min(Block, size - at), block)) return false;
        DWORD written = 0;
        if (!WriteFile(file, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) || written != block.size())
            return false;
        BusyTick(block.size());
    }
    // A view whose read failed gave zeros, not the file: no such save is whole.
    return !S->file.ReadFailed();
}

bool WindowWritesIn(TextEncoding encoding) {
    return S && S->Transcoded() && (encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be);
}

bool StoreReadsFile(const std::wstring& path) { return S && S->file.SameFileAs(path.c_str()); }

namespace {

// A free name beside `path` for a second name of the file.
std::wstring AsideName(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? L"." : path.substr(0, slash);
    wchar_t name[MAX_PATH + 1] = L"";
    if (!GetTempFileNameW(folder.c_str(), L"tlv", 0, name)) return {};
    DeleteFileW(name);   // the name is taken by the link
    return name;
}

}  // namespace

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

void ReleaseStoreFile() {
    if (!S) return;
    StopIndex();
    // A second name keeps the file's bytes once the save has replaced it (a
    // hard link: nothing is copied), so the table and the states Undo keeps
    // go on reading them. Where the disk has no links, the store reads the
    // saved file instead and those states go. The name is held removable
    // from the start: a replace that fails, or a kill, leaves nothing behind.
    // (Only where nobody holds the file against its removal, as the replace
    // itself needs; such a name could not be removed either.)
    AsideCopy& aside = S->aside;
    HANDLE probe = CreateFileW(S->path.c_str(), DELETE, ShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        const std::wstring name = AsideName(S->path);
        if (!name.empty() && CreateHardLinkW(name.c_str(), S->path.c_str(), nullptr)) {
            aside.path = name;
        }
    }
    S->file.Close();
}

bool ReopenStoreFile(const std::wstring& path, bool replaced) {
    if (!S) return false;
    // The copy of a UTF-16 file's text is the store's own: no save replaces
    // it, and the store goes on reading it.
    if (S->Transcoded()) return true;
    AsideCopy& aside = S->aside;
    if (!replaced) {
        // The old file, and the table as it was; the second name goes.
        if (!aside.read && !aside.path.empty()) {
            DeleteFileW(aside.path.c_str());
            aside.path.clear();
        }
        const bool open = S->file.IsOpen() || S->file.Open(S->path.c_str());
        if (open && !S->indexed) StartIndex();
        return open;
    }
    // Once the store reads its own copy, a save changes nothing it reads.
    if (aside.read) return true;
    if (!aside.path.empty()) {
        const bool open = S->file.Open(aside.path.c_str());
        // Removed when the store lets go of it, or the program ends in any way.
        aside.holder = CreateFileW(aside.path.c_str(), DELETE, ShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
        if (aside.holder != INVALID_HANDLE_VALUE) RemoveWhenClosed(aside.holder);
        if (open) {
            aside.read = true;
            S->path = aside.path;
            if (!S->indexed) StartIndex();
            return true;
        }
        if (aside.holder != INVALID_HANDLE_VALUE) CloseHandle(aside.holder);
        aside.holder = INVALID_HANDLE_VALUE;
        DeleteFileW(aside.path.c_str());
        aside.path.clear();
    }
    // The saved file holds the store's text, byte for byte: it is the original
    // now, one piece, and the window's offsets stay.
    StopIndex();
    // The kept steps read the old file's pieces: they go with it.
    LetGoOfStoreSteps();
    S->table.reset();
    S->file.Close();
    S->path = path;
    const bool open = S->file.Open(path.c_str());
    S->table = std::make_unique<PieceTable>(S->file, S->kind);
    StartIndex();
    return open;
}
