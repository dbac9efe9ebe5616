// A UTF-16 file too large for the control: its text is transcoded once, at the
// open, into a UTF-8 temporary file that the store reads in place as its
// original (positions count UTF-16 units there as for any UTF-8 text), and a
// save transcodes the store's text back. Half a surrogate pair goes through in
// its three-byte form and comes back as the same unit; an odd last byte cannot
// go through, and such a file is refused (HalfUnit).
#include "control/window_store.h"
#include "control/control.h"
#include "base/busy.h"
#include "base/path.h"
#include "base/tempfile.h"
#include <algorithm>

namespace windowed {

namespace {

constexpr DWORD ReadBlock = 1024 * 1024;

bool WriteWhole(HANDLE file, std::string_view bytes) {
    DWORD written = 0;
    return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
}

std::string_view MarkOf(TextEncoding encoding) { return encoding == TextEncoding::Utf16Be ? "\xFE\xFF" : "\xFF\xFE"; }

// The copy's text from `source` (read from its start) into `copy`.
LoadVerdict Transcode(HANDLE source, TextEncoding encoding, HANDLE copy, LineBreaks& breaks) {
    CancellableLoad cancellable;   // nothing has changed yet
    Utf16Decoder decoder;
    decoder.big = encoding == TextEncoding::Utf16Be;
    LineBreakCounter counter;
    std::string block(ReadBlock, '\0'), text;
    bool first = true;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(source, block.data(), ReadBlock, &got, nullptr)) return LoadVerdict::TooLarge;
        if (got == 0) break;
        std::string_view bytes(block.data(), got);
        if (first) {
            // The mark stays out of the store's text; a save writes it again.
            // (A file rewritten since it was looked at may have none.)
            if (bytes.size() < 2 || bytes.substr(0, 2) != MarkOf(encoding)) return LoadVerdict::TooLarge;
            bytes.remove_prefix(2);
            first = false;
        }
        text.clear();
        DecodeUtf16Piece(decoder, bytes, text);
        CountLineBreaks(counter, text);
        if (!WriteWhole(copy, text)) return LoadVerdict::NoRoomForCopy;
        if (BusyTick(got)) return LoadVerdict::Cancelled;
    }
    if (first) return LoadVerdict::TooLarge;
    text.clear();
    if (!DecodeUtf16End(decoder, text)) return LoadVerdict::HalfUnit;
    CountLineBreaks(counter, text);
    if (!WriteWhole(copy, text)) return LoadVerdict::NoRoomForCopy;
    breaks = JudgeLineBreaks(LineBreaksSoFar(counter));
    return LoadVerdict::GoOn;
}

}  // namespace

LoadVerdict CopyUtf16AsUtf8(const std::wstring& path, TextEncoding encoding, Store& store, LineBreaks& breaks) {
    // Shared as the store shares a file it reads in place.
    HANDLE source = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (source == INVALID_HANDLE_VALUE) return LoadVerdict::TooLarge;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(source, &size)) BusyTotal(static_cast<uint64_t>(size.QuadPart));
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    std::string temp;
    // The system removes the copy when its handle closes (with the store) or
    // the program ends in any way.
    HANDLE copy = length > 0 && length <= MAX_PATH ? CreateTempFile(PathTextOf(folder).c_str(), temp) : INVALID_HANDLE_VALUE;
    if (copy == INVALID_HANDLE_VALUE) {
        CloseHandle(source);
        return LoadVerdict::NoRoomForCopy;
    }
    const LoadVerdict verdict = Transcode(source, encoding, copy, breaks);
    CloseHandle(source);
    if (verdict != LoadVerdict::GoOn) {
        CloseHandle(copy);
        return verdict;
    }
    if (!store.file.Adopt(copy)) return LoadVerdict::TooLarge;
    store.utf16 = encoding;
    return LoadVerdict::GoOn;
}

bool WriteStoreAsUtf16(HANDLE file) {
    constexpr uint64_t Block = 1024 * 1024;
    const TextEncoding encoding = WindowWritesIn(DocumentEncoding()) ? DocumentEncoding() : S->utf16;
    const bool big = encoding == TextEncoding::Utf16Be;
    if (!WriteWhole(file, MarkOf(encoding))) return false;
    const uint64_t size = S->table->Size();
    Utf8Stream stream;
    std::string block, wide;
    for (uint64_t at = 0; at < size; at += Block) {
        block.clear();
        wide.clear();
        if (!S->table->Read(at, std::min(Block, size - at), block)) return false;
        Utf8PieceToUtf16Bytes(stream, block, big, wide);
        if (!WriteWhole(file, wide)) return false;
        BusyTick(block.size());
    }
    return true;
}

}  // namespace windowed
