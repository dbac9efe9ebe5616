// The five case commands: convert a copy of the selection and put it back as
// one undo step, with the same characters selected again.
#include "editing/editing.h"
#include "editing/casing.h"
#include "base/state.h"
#include "editing/control.h"
#include "document/document.h"
#include "res/resource.h"
#include <algorithm>
#include <cstdlib>

namespace {
void UpperText(char* text) { CharUpperA(text); }
void LowerText(char* text) { CharLowerA(text); }
// With a high word of zero the functions take and return one character.
char UpperChar(char c) {
    auto single = reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(static_cast<unsigned char>(c)));
    return static_cast<char>(reinterpret_cast<UINT_PTR>(CharUpperA(single)) & 0xFF);
}
bool IsUpper(char c) { return IsCharUpperA(c) != FALSE; }
bool IsLower(char c) { return IsCharLowerA(c) != FALSE; }
const CaseOps AnsiCaseOps{UpperText, LowerText, UpperChar, IsUpper, IsLower};

struct Captured { DWORD start, end; char* text; size_t length; };

Captured CaptureSelection() {
    SetUiActive(false);
    Captured c{0, 0, nullptr, 0};
    SendMessageA(EditorControl, EM_GETSEL, reinterpret_cast<WPARAM>(&c.start), reinterpret_cast<LPARAM>(&c.end));
    // Two bytes a character: a double-byte code page needs them, and the copy
    // has no length limit of its own.
    const size_t bytes = 2 * static_cast<size_t>(c.end - c.start) + 1;
    c.text = static_cast<char*>(std::malloc(bytes));
    // By its length, not as a C string: a NUL byte in the text is kept, and so
    // is what follows it.
    if (c.text) c.length = CopySelectedText(c.text, bytes);
    return c;
}

CaseKind KindOf(UINT id) {
    switch (id) {
    case IDM_UPPERCASE: return CaseKind::Upper;
    case IDM_LOWERCASE: return CaseKind::Lower;
    case IDM_SENTENCECASE: return CaseKind::Sentence;
    case IDM_CAPITALIZE: return CaseKind::Capitalize;
    default: return CaseKind::Switch;
    }
}
}  // namespace

LRESULT CmdChangeCase(UINT id) {
    Captured c = CaptureSelection();
    // An empty selection changes nothing, so it records no undo step either.
    if (c.end > c.start && !c.text) {
        ChangeRefused();
    } else if (c.end > c.start) {
        ConvertCase(KindOf(id), c.text, c.length, AnsiCaseOps);
        ReplaceRangeText(static_cast<long>(c.start), static_cast<long>(c.end), std::string_view(c.text, c.length));
        SendMessageA(EditorControl, EM_SETSEL, c.start, c.end);
    }
    std::free(c.text);
    SetUiActive(true);
    return 0;
}
