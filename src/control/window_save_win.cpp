// A save of a windowed document: the store's bytes written whole (a UTF-16
// file's transcoded back), and the file the store reads in place let go of and
// taken again around a save over it.
#include "control/window_store.h"
#include "base/busy.h"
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

void ReleaseStoreFile() {
    if (!S) return;
    StopIndex();
    S->file.Close();
}

bool ReopenStoreFile(const std::wstring& path, bool replaced) {
    if (!S) return false;
    // The copy of a UTF-16 file's text is the store's own: no save replaces
    // it, and the store goes on reading it.
    if (S->Transcoded()) return true;
    if (!replaced) {
        // The old file, and the table as it was.
        const bool open = S->file.IsOpen() || S->file.Open(S->path.c_str());
        if (open && !S->indexed) StartIndex();
        return open;
    }
    // The saved file holds the store's text, byte for byte: it is the original
    // now, one piece, and the window's offsets stay.
    StopIndex();
    // The kept steps read the old file's pieces: they go with it.
    StoreSteps().clear();
    S->table.reset();
    S->file.Close();
    S->path = path;
    const bool open = S->file.Open(path.c_str());
    S->table = std::make_unique<PieceTable>(S->file, S->kind);
    StartIndex();
    return open;
}
