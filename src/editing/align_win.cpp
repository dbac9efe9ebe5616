// The Align commands: re-flow the selection, or the caret's line when nothing
// is selected, and replace it with the result as one undo step.
#include "editing/editing.h"
#include "editing/align.h"
#include "editing/stretch_text.h"
#include "control/textcodec.h"
#include "base/state.h"
#include "base/busy.h"
#include "res/resource.h"
#include <algorithm>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>

namespace {
// A result beyond this would not fit the control's memory in a 32-bit process;
// only absurd widths from a damaged settings file come near it.
constexpr size_t MaxAlignResult = 256u << 20;

// Selects what the command re-flows and returns its start and end.
void SelectAlignRange(DWORD& start, DWORD& end) {
    SendMessageA(EditorControl, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (start != end) return;
    // The displayed line that holds the caret, without its line break: the row
    // it is shown on, also when End put it at the end of a wrapped row. Its
    // length is asked by its start: Wine's control answers 0 for -1.
    start = static_cast<DWORD>(CaretLineStart());
    end = start + static_cast<DWORD>(SendMessageA(EditorControl, EM_LINELENGTH, start, 0));
    SendMessageA(EditorControl, EM_SETSEL, start, end);
}
// A Unicode document's lines are measured in characters: the re-flow runs on
// its code points, so a letter that takes several bytes is one column wide.
std::optional<std::string> AlignSelected(std::string_view selected, AlignKind kind) {
    if (!TextIsUtf8()) return AlignText(selected, AlignWidth, kind, MaxAlignResult);
    std::optional<std::u32string> wide =
        AlignText(Utf8ToUtf32(selected), AlignWidth, kind, MaxAlignResult / sizeof(char32_t));
    if (!wide) return std::nullopt;
    return Utf32ToUtf8(*wide);
}
}  // namespace

LRESULT CmdAlign(UINT id) {
    DWORD start = 0, end = 0;
    SelectAlignRange(start, end);
    if (start == end) return 0;   // an empty line re-flows to itself
    const size_t bytes = CopyBytesPerCharacter() * static_cast<size_t>(end - start) + 1;
    char* selected = static_cast<char*>(std::malloc(bytes));
    if (!selected) {
        ChangeRefused();
        return 0;
    }
    const AlignKind kind = id == IDM_ALIGNLEFT ? AlignKind::Left
                           : id == IDM_ALIGNRIGHT ? AlignKind::Right : AlignKind::Center;
    std::optional<std::string> result;
    BusyIfLarge copies(BusyKind::Working, end - start);
    try {
        const size_t length = CopySelectedText(selected, bytes);
        BusyTick(0);
        result = AlignSelected(std::string_view(selected, length), kind);
        BusyTick(0);
    } catch (const std::bad_alloc&) {
        std::free(selected);
        copies.End();
        ChangeRefused();
        return 0;
    }
    copies.End();
    std::free(selected);
    if (!result) {
        ShowMessage("The aligned text would be too long. Choose a smaller width.", MB_ICONERROR);
        return 0;
    }
    ReplaceRangeText(static_cast<long>(start), static_cast<long>(end), *result);
    return 0;
}

// Over a stretch: measured in one pass, re-flowed in the next; the caret ends
// behind the result, nothing selected.
StretchWork AlignWork(UINT id) {
    const AlignKind kind = id == IDM_ALIGNLEFT ? AlignKind::Left : id == IDM_ALIGNRIGHT ? AlignKind::Right : AlignKind::Center;
    return [kind](StretchReader& in, StretchWriter& out, StretchSelection& selection) {
        selection.anchor = selection.caret = StretchSelection::kEnd;
        std::string block;
        auto rewind = [&in] { in.Rewind(); };
        if (!in.Unicode()) {
            return AlignStream<char>([&](std::string& piece) { return in.Next(piece); }, rewind, AlignWidth, kind,
                                     [&out](std::string_view run) { return out.Write(run); });
        }
        return AlignStream<char32_t>(
            [&](std::u32string& piece) {
                if (!in.Next(block)) return false;
                piece = Utf8ToUtf32(block);
                return true;
            },
            rewind, AlignWidth, kind, [&out](std::u32string_view run) { return out.Write(Utf32ToUtf8(run)); });
    };
}
