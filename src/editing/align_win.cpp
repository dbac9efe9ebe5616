// The Align commands: re-flow the selection, or the caret's line when nothing
// is selected, and replace it with the result as one undo step.
#include "editing/editing.h"
#include "editing/align.h"
#include "app/state.h"
#include "document/document.h"
#include "res/resource.h"
#include <algorithm>
#include <cstdlib>
#include <string>

namespace {
// A result beyond this would not fit the control's memory in a 32-bit process;
// only absurd widths from a damaged settings file come near it.
constexpr size_t MaxAlignResult = 256u << 20;

// Wine's control removes line breaks one by one, walking the document each
// time, so replacing a selection of many lines takes minutes. Above this many
// line breaks the whole new text goes into a fresh control instead: it costs
// what streaming the text costs, but leaves nothing to undo.
constexpr size_t MaxReplacedBreaks = 1000;

// Puts `result` in place of start..end by giving the control the whole new
// text; false when the text cannot be taken as one byte per character.
bool ReplaceThroughFreshControl(DWORD start, DWORD end, const std::string& result) {
    CPINFO cp{};
    if (!GetCPInfo(CP_ACP, &cp) || cp.MaxCharSize != 1) return false;
    LRESULT length = SendMessageA(EditorControl, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    TEXTRANGEA range{{0, -1}, text.data()};
    LRESULT got = SendMessageA(EditorControl, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
    if (got < 0 || static_cast<size_t>(got) < end) return false;
    text.resize(static_cast<size_t>(got));
    ReplaceEditorText(text.substr(0, start) + result + text.substr(end));
    long caret = static_cast<long>(start + result.size());
    SendMessageA(EditorControl, EM_SETSEL, caret, caret);
    return true;
}

// Selects what the command re-flows and returns its start and end.
void SelectAlignRange(DWORD& start, DWORD& end) {
    SendMessageA(EditorControl, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (start != end) return;
    // The displayed line that holds the caret, without its line break. Its
    // length is asked by its start: Wine's control answers 0 for -1.
    start = static_cast<DWORD>(SendMessageA(EditorControl, EM_LINEINDEX, static_cast<WPARAM>(-1), 0));
    end = start + static_cast<DWORD>(SendMessageA(EditorControl, EM_LINELENGTH, start, 0));
    SendMessageA(EditorControl, EM_SETSEL, start, end);
}
}  // namespace

LRESULT CmdAlign(UINT id) {
    DWORD start = 0, end = 0;
    SelectAlignRange(start, end);
    if (start == end) return 0;   // an empty line re-flows to itself
    const size_t bytes = 2 * static_cast<size_t>(end - start) + 1;   // room for double-byte text
    char* selected = static_cast<char*>(std::malloc(bytes));
    if (!selected) return 0;
    LRESULT got = SendMessageA(EditorControl, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(selected));
    const size_t length = got >= 0 && static_cast<size_t>(got) < bytes ? static_cast<size_t>(got) : 0;
    const AlignKind kind = id == IDM_ALIGNLEFT ? AlignKind::Left
                           : id == IDM_ALIGNRIGHT ? AlignKind::Right : AlignKind::Center;
    std::optional<std::string> result = AlignText(std::string_view(selected, length), AlignWidth, kind, MaxAlignResult);
    const size_t breaks = static_cast<size_t>(std::count(selected, selected + length, '\r'));
    std::free(selected);
    if (!result) {
        ShowMessage("The aligned text would be too long. Choose a smaller width.", MB_ICONERROR);
        return 0;
    }
    if (breaks > MaxReplacedBreaks && ReplaceThroughFreshControl(start, end, *result)) return 0;
    SendMessageA(EditorControl, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(result->c_str()));
    return 0;
}
