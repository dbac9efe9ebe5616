// A command over a stretch of a windowed document: the stretch streamed
// through the command's work into a temporary file, which the store then
// reads in place in the stretch's place, kept as an Undo step.
#include "control/window_store.h"
#include "control/control.h"
#include "base/busy.h"
#include "base/path.h"
#include "base/state.h"
#include "base/tempfile.h"
#include <algorithm>
#include <memory>

using namespace windowed;

namespace {

constexpr char kNoRoom[] = "There is no room for a temporary file of the changed text.";

// The system's folder for temporary files, as path text.
std::string TempFolder() {
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    if (n == 0 || n > MAX_PATH) return {};
    return PathTextOf(std::wstring_view(folder, n));
}

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 24));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written != chunk) return false;
        bytes.remove_prefix(chunk);
    }
    return true;
}

// The length of the line break at `at` in the store (0 when there is none).
uint64_t BreakAt(uint64_t at) {
    std::string two;
    if (!S->table->Read(at, 2, two) || two.empty()) return 0;
    if (two[0] == '\n') return 1;
    if (two[0] != '\r') return 0;
    return two.size() > 1 && two[1] == '\n' ? 2 : 1;
}

// The window read again around the selection (one wider than the window is
// held in the store, the control showing the part it holds).
void ShowSelection(uint64_t anchor, uint64_t caret) {
    Spots spots;
    spots.anchor = anchor;   // one wider than the window is held in the store
    spots.caret = caret;
    LineStartAt(*S->table, S->floor, caret, spots.top);
    RefillAround(caret, spots);
}

}  // namespace

bool WindowSelectionOffsets(uint64_t& anchor, uint64_t& caret) {
    if (!S || !PutBackFirst()) return false;
    const Spots spots = CurrentSpots();
    anchor = spots.anchor;
    caret = spots.caret;
    return true;
}

void WindowSelectStore(uint64_t anchor, uint64_t caret) {
    if (!S || !PutBackFirst()) return;
    ShowSelection(anchor, caret);
}

bool WindowWholeLines(uint64_t s, uint64_t e, uint64_t& ls, uint64_t& le) {
    if (!S || !PutBackFirst()) return false;
    if (!LineStartAt(*S->table, S->floor, s, ls)) return false;
    if (e <= s) {
        le = ls;
        return true;
    }
    uint64_t after = 0;
    if (!LineEndAt(*S->table, e - 1, after)) return false;
    // Back before the line break that ends it.
    std::string tail;
    const uint64_t from = after >= 2 ? after - 2 : 0;
    if (!S->table->Read(from, after - from, tail)) return false;
    le = after;
    if (!tail.empty() && tail.back() == '\n') --le, tail.pop_back();
    if (le > ls && !tail.empty() && tail.back() == '\r') --le;
    le = std::max(le, ls);
    return true;
}

uint64_t WindowOffsetOf(long position) { return S ? OffsetAt(position) : 0; }

long WindowRoomAfter(long position) {
    if (!S || AtDocumentEnd() || OffsetAt(position) + 4 < WindowEnd() || !PutBackFirst()) return position;
    const uint64_t offset = OffsetAt(position);
    RefillAround(offset, CurrentSpots(), kWindowBytes / 4);
    return PositionAt(offset);
}

StretchDone WindowTransform(uint64_t lo, uint64_t hi, int passes, const StretchWork& work) {
    if (!S || !PutBackFirst()) return StretchDone::Failed;
    hi = std::min(hi, S->table->Size());
    lo = std::min(std::max(lo, S->floor), hi);
    if (lo == hi) return StretchDone::Unchanged;
    const Spots before = CurrentSpots();
    std::string tempName;
    const std::string folder = TempFolder();
    HANDLE temp = folder.empty() ? INVALID_HANDLE_VALUE : CreateTempFile(folder.c_str(), tempName, true);
    if (temp == INVALID_HANDLE_VALUE) {
        ShowMessage(kNoRoom, MB_ICONERROR);
        return StretchDone::Failed;
    }
    StretchReader in(*S->table, S->kind, S->floor, lo, hi);
    StretchWriter out(S->style, [temp](std::string_view bytes) { return WriteAll(temp, bytes); });
    StretchSelection selection;
    bool worked = false, cancelled = false;
    {
        BusyIfLarge busy(BusyKind::Working, (hi - lo) * static_cast<uint64_t>(std::max(passes, 1)));
        StoppableWork stoppable;
        in.onBlock = [&cancelled](uint64_t bytes) { return cancelled = BusyTick(bytes) || WorkStopped(); };
        worked = work(in, out, selection);
        worked = worked && !in.Failed() && out.Flush();
        cancelled = cancelled || WorkStopped();
    }
    if (cancelled || !worked) {
        CloseHandle(temp);   // and the file goes with it
        if (cancelled) return StretchDone::Cancelled;
        if (in.Failed()) {
            MessageBeep(MB_ICONERROR);
            return StretchDone::Failed;
        }
        if (out.Failed()) {
            ShowMessage(kNoRoom, MB_ICONERROR);
            return StretchDone::Failed;
        }
        return StretchDone::Unchanged;
    }
    auto text = std::make_unique<MappedFile>();
    if (!text->Adopt(temp)) {
        ShowMessage(kNoRoom, MB_ICONERROR);
        return StretchDone::Failed;
    }
    const uint64_t length = text->Size();
    KeepStoreStep(before.anchor, before.caret);
    S->table->ReplaceWith(lo, hi - lo, std::move(text));
    // The new original is indexed as the file was.
    StopIndex();
    StartIndex();
    const uint64_t end = lo + length;
    const uint64_t anchor = lo + std::min(selection.anchor, length);
    uint64_t caret = selection.caret == StretchSelection::kEnd ? end : lo + std::min(selection.caret, length);
    if (selection.pastBreak) caret += BreakAt(caret);
    ShowSelection(anchor, caret);
    Send(EM_SETMODIFY, TRUE);
    return StretchDone::Changed;
}
