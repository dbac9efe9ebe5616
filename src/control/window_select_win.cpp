// A selection of a windowed document that reaches beyond the window: erased
// from the store in one step, and copied to the clipboard from the store.
#include "control/window_store.h"
#include "control/control.h"
#include "control/control_encoding.h"
#include "control/textcodec.h"
#include "base/busy.h"
#include "base/state.h"
#include <algorithm>
#include <cstring>

using namespace windowed;

namespace {

// The most text the clipboard gets from the store (ClipboardUnitsMost), with
// the copy of a block beside it: a 32-bit process has 2 GB of address space,
// much of it the control's and the program's, and the clipboard's copy is one
// block of it; beyond this a copy is refused whole.
constexpr uint64_t kCopyBlock = 1024 * 1024;

const char kTooLargeToCopy[] =
    "This selection is too large for the clipboard (more than 128 MB of text). Nothing was changed.";

// The selection's text in the clipboard's form, block by block: `put` gets
// each block's UTF-16 units. False when the store could not be read.
template <class Put> bool ClipboardBlocks(uint64_t lo, uint64_t hi, Put put) {
    bool afterCr = false;
    Utf8Stream utf8;
    std::string bytes, broken;
    std::u16string units;
    for (uint64_t at = lo; at < hi; at += kCopyBlock) {
        bytes.clear();
        broken.clear();
        if (!S->table->Read(at, std::min(kCopyBlock, hi - at), bytes)) return false;
        ClipboardBreaks(afterCr, bytes, broken);
        if (S->kind == Units::Utf8) {
            units.resize(broken.size() + 4);
            units.resize(Utf8PieceToUtf16(utf8, broken, units.data()));
        } else {
            const std::wstring wide = WideFromAnsi(broken);
            units.assign(wide.begin(), wide.end());
        }
        if (at + kCopyBlock >= hi && S->kind == Units::Utf8) {
            char16_t end[2];
            units.append(end, Utf8StreamEnd(utf8, end));
        }
        put(units);
        BusyTick(bytes.size());
    }
    return true;
}

}  // namespace

bool WindowWideSelection(uint64_t& lo, uint64_t& hi) {
    if (!S) return false;
    FollowWideSelection();
    if (!S->wide) return false;
    lo = std::min(S->wideAnchor, S->wideCaret);
    hi = std::max(S->wideAnchor, S->wideCaret);
    return true;
}

bool WindowWidePlace(uint64_t& column, uint64_t& line) {
    uint64_t lo = 0, hi = 0, lineStart = 0;
    Counts at, start;
    if (!WindowWideSelection(lo, hi) || !LineStartAt(*S->table, S->floor, lo, lineStart) ||
        !S->table->CountsAt(lo, at) || !S->table->CountsAt(lineStart, start))
        return false;
    column = at.units - start.units + 1;
    line = at.breaks + 1;
    return true;
}

bool WindowEraseSelection() {
    uint64_t lo = 0, hi = 0;
    if (!WindowWideSelection(lo, hi) || !PutBackFirst()) return false;
    const uint64_t anchor = S->wideAnchor, caret = S->wideCaret;
    PieceTable::Kept before = S->table->Keep();
    if (!S->table->Erase(lo, hi - lo)) {
        MessageBeep(MB_ICONERROR);
        return false;
    }
    KeepStoreStep(std::move(before), anchor, caret);
    S->wide = false;
    Send(EM_SETMODIFY, TRUE);
    Spots spots;
    spots.anchor = spots.caret = lo;
    LineStartAt(*S->table, S->floor, lo, spots.top);
    RefillAround(lo, spots);
    return true;
}

std::optional<bool> WindowCopySelection() {
    uint64_t lo = 0, hi = 0;
    if (!WindowWideSelection(lo, hi)) return std::nullopt;
    if (!PutBackFirst()) return false;
    // Each byte gives at least a third of a unit: a text beyond three times the
    // bound is too large without reading it.
    if (hi - lo > 3 * ClipboardUnitsMost) {
        ShowMessage(kTooLargeToCopy, MB_ICONINFORMATION);
        return false;
    }
    // The messages come once the long work is over.
    enum class Copied { Put, NotPut, TooLarge, NoMemory } result = Copied::NotPut;
    {
        BusyScope busy(BusyKind::Working, 2 * (hi - lo));
        uint64_t units = 0;
        HGLOBAL data = nullptr;
        char16_t* into = nullptr;
        if (!ClipboardBlocks(lo, hi, [&units](const std::u16string& block) { units += block.size(); })) {
            MessageBeep(MB_ICONERROR);
        } else if (units > ClipboardUnitsMost) {
            result = Copied::TooLarge;
        } else if (!(data = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(units + 1) * sizeof(wchar_t))) ||
                   !(into = static_cast<char16_t*>(GlobalLock(data)))) {
            result = Copied::NoMemory;
        } else {
            char16_t* end = into;
            const bool read = ClipboardBlocks(lo, hi, [&end](const std::u16string& block) {
                std::memcpy(end, block.data(), block.size() * sizeof(char16_t));
                end += block.size();
            });
            *end = u'\0';
            GlobalUnlock(data);
            if (read && OpenClipboard(MainWindow)) {
                EmptyClipboard();
                if (SetClipboardData(CF_UNICODETEXT, data)) {
                    data = nullptr;   // the clipboard's now
                    result = Copied::Put;
                }
                CloseClipboard();
            }
        }
        if (data) GlobalFree(data);
    }
    if (result == Copied::TooLarge) ShowMessage(kTooLargeToCopy, MB_ICONINFORMATION);
    if (result == Copied::NoMemory) ShowMessage("Not enough memory to copy the selection.", MB_ICONERROR);
    return result == Copied::Put;
}

bool WindowTransformWideSelection() {
    uint64_t lo = 0, hi = 0;
    if (!WindowWideSelection(lo, hi)) return false;
    // Hook: WindowTransform(lo, hi, ...) of the whole-text commands goes here.
    ShowMessage("This selection is too large for this command. Nothing was changed.", MB_ICONINFORMATION);
    return true;
}
