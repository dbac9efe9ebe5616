// The whole windowed document read from the store in the control's form, a
// block at a time: what the statistics count, a print lays out and a Copy of
// everything puts on the clipboard, with never the whole text in memory.
#include "control/window_store.h"
#include "control/control.h"
#include "control/control_memory.h"
#include "control/stretch.h"
#include "base/state.h"
#include "base/busy.h"
#include <algorithm>

using namespace windowed;

namespace {

// The store's bytes with every line break one CR; `prev` is the byte before
// them (an LF after a CR belongs to that CR's break).
void ControlBreaks(std::string_view raw, char& prev, std::string& out) {
    out.clear();
    out.reserve(raw.size());
    bool afterCr = prev == '\r';
    AppendCommandsForm(raw, afterCr, out);
    if (!raw.empty()) prev = raw.back();
}

// Where a block of code-page bytes may end so that no double-byte character
// is cut: before a lead byte left without its second byte.
size_t WholeCharactersEnd(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) i += IsDBCSLeadByte(static_cast<BYTE>(bytes[i])) ? 2 : 1;
    return i > bytes.size() ? bytes.size() - 1 : bytes.size();
}

}  // namespace

WindowedRead ForEachWindowedBlock(const std::function<bool(const WindowedBlock&)>& take) {
    if (!S || !PutBackFirst()) return WindowedRead::Failed;
    return ForEachBlockOf(S->floor, S->table->Size(), take);
}

namespace windowed {

WindowedRead ForEachBlockOf(uint64_t from, uint64_t size, const std::function<bool(const WindowedBlock&)>& take) {
    std::string raw, bytes;
    std::u16string units;
    Utf8Stream utf8;
    // (An LF right after the stretch's first byte's CR is that CR's break.)
    char prev = 0;
    if (from > S->floor) {
        if (!S->table->Read(from - 1, 1, raw) || raw.size() != 1) return WindowedRead::Failed;
        prev = raw[0];
    }
    for (uint64_t at = from; at < size;) {
        const uint64_t count = std::min(std::max<uint64_t>(WindowedReadBytes, 1), size - at);
        raw.clear();
        if (!S->table->Read(at, count, raw) || raw.size() != count) return WindowedRead::Failed;
        at += count;
        ControlBreaks(raw, prev, bytes);
        WindowedBlock block;
        if (S->kind == Units::Utf8) {
            units.resize(bytes.size() + 8);
            size_t made = Utf8PieceToUtf16(utf8, bytes, units.data());
            if (at >= size) made += Utf8StreamEnd(utf8, units.data() + made);
            units.resize(made);
            block.units = units;
        } else {
            block.bytes = bytes;
        }
        if (!take(block) || BusyTick(count)) return WindowedRead::Stopped;
    }
    // A view whose read failed gave zeros, not the file.
    return S->file.ReadFailed() ? WindowedRead::Failed : WindowedRead::Whole;
}

}  // namespace windowed

void CopyWholeWindowedDocument() {
    if (!S || !PutBackFirst()) return;
    CopyStretch(S->floor, S->table->Size(), "This file is too large to copy whole. Select what to copy.");
}

bool windowed::CopyStretch(uint64_t lo, uint64_t hi, const char* refusal) {
    // No UTF-8 character takes more than three bytes a unit: a larger stretch
    // cannot fit, and is not counted through.
    const uint64_t bytes = hi - lo;
    Counts floor, whole;
    if (bytes > 3 * WholeCopyUnitsAtMost) {
        ShowMessage(refusal, MB_ICONINFORMATION);
        return false;
    }
    if (!S->table->CountsAt(lo, floor) || !S->table->CountsAt(hi, whole)) {
        MessageBeep(MB_ICONERROR);
        return false;
    }
    // Every break one unit in the counts, two (CR LF) on the clipboard.
    const uint64_t units = whole.units - floor.units + whole.breaks - floor.breaks;
    if (units > WholeCopyUnitsAtMost) {
        ShowMessage(refusal, MB_ICONINFORMATION);
        return false;
    }
    const size_t blockBytes = static_cast<size_t>(units + 1) * sizeof(wchar_t);
    HGLOBAL data = RoomForCopy(blockBytes) ? GlobalAlloc(GMEM_MOVEABLE, blockBytes) : nullptr;
    auto* const first = data ? static_cast<wchar_t*>(GlobalLock(data)) : nullptr;
    if (!first) {
        if (data) GlobalFree(data);
        ShowMessage("Not enough memory to copy the selection.", MB_ICONERROR);
        return false;
    }
    wchar_t* into = first;
    wchar_t* const last = first + units;
    bool atNul = false;
    auto put = [&](const wchar_t* from, size_t count) {
        for (const wchar_t* c = from; c < from + count && into < last; ++c) {
            // The control's own copy ends at a NUL.
            if (*c == L'\0') {
                atNul = true;
                return false;
            }
            *into++ = *c;
            if (*c == L'\r' && into < last) *into++ = L'\n';
        }
        return true;
    };
    CPINFO codePage{};
    const bool doubleBytes = GetCPInfo(CP_ACP, &codePage) && codePage.MaxCharSize > 1;
    std::string carried;   // a lead byte whose second byte is in the next block
    std::wstring wide;
    WindowedRead read;
    {
        BusyScope busy(BusyKind::Working, bytes);
        StoppableWork stoppable;
        read = ForEachBlockOf(lo, hi, [&](const WindowedBlock& block) {
            if (!block.units.empty())
                return put(reinterpret_cast<const wchar_t*>(block.units.data()), block.units.size());
            std::string_view text = block.bytes;
            if (doubleBytes) {
                carried.append(text);
                text = carried;
            }
            const size_t end = doubleBytes ? WholeCharactersEnd(text) : text.size();
            wide.resize(end);
            const int made = end ? MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(end), wide.data(),
                                                       static_cast<int>(end))
                                 : 0;
            const bool goOn = put(wide.data(), static_cast<size_t>(std::max(made, 0)));
            if (doubleBytes) carried.erase(0, end);
            return goOn;
        });
    }
    *into = L'\0';
    GlobalUnlock(data);
    if (read == WindowedRead::Failed || (read == WindowedRead::Stopped && !atNul)) {
        GlobalFree(data);
        if (read == WindowedRead::Failed) MessageBeep(MB_ICONERROR);
        return false;
    }
    if (!OpenClipboard(MainWindow)) {
        GlobalFree(data);
        return false;
    }
    EmptyClipboard();
    const bool onClipboard = SetClipboardData(CF_UNICODETEXT, data) != nullptr;
    if (!onClipboard) GlobalFree(data);
    CloseClipboard();
    return onClipboard;
}
