// The five case commands: convert a copy of the selection and put it back as
// one undo step, with the same characters selected again.
#include "editing/editing.h"
#include "editing/casing.h"
#include "editing/stretch_text.h"
#include "control/textcodec.h"
#include "base/state.h"
#include "base/busy.h"
#include "res/resource.h"
#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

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

// A Unicode document's text is converted as UTF-16 with the wide functions,
// which know the letters of every script that has case.
void UpperWide(wchar_t* text) { CharUpperW(text); }
void LowerWide(wchar_t* text) { CharLowerW(text); }
wchar_t UpperWideChar(wchar_t c) {
    auto single = reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(static_cast<unsigned short>(c)));
    return static_cast<wchar_t>(reinterpret_cast<UINT_PTR>(CharUpperW(single)) & 0xFFFF);
}
bool IsUpperWide(wchar_t c) { return IsCharUpperW(c) != FALSE; }
bool IsLowerWide(wchar_t c) { return IsCharLowerW(c) != FALSE; }
const BasicCaseOps<wchar_t> WideCaseOps{UpperWide, LowerWide, UpperWideChar, IsUpperWide, IsLowerWide};

struct Captured { DWORD start, end; char* text; size_t length; };

Captured CaptureSelection() {
    SetUiActive(false);
    Captured c{0, 0, nullptr, 0};
    SendMessageA(EditorControl, EM_GETSEL, reinterpret_cast<WPARAM>(&c.start), reinterpret_cast<LPARAM>(&c.end));
    const size_t bytes = CopyBytesPerCharacter() * static_cast<size_t>(c.end - c.start) + 1;
    c.text = static_cast<char*>(std::malloc(bytes));
    // By its length, not as a C string: a NUL byte in the text is kept, and so
    // is what follows it.
    try {
        if (c.text) c.length = CopySelectedText(c.text, bytes);
    } catch (const std::bad_alloc&) {
        std::free(c.text);   // no room for the copy: the change is refused
        c.text = nullptr;
    }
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
    long first = 0, last = 0;
    GetEditorSelection(first, last);
    BusyIfLarge copies(BusyKind::Working, static_cast<uint64_t>(std::abs(last - first)));
    Captured c = CaptureSelection();
    BusyTick(0);
    // An empty selection changes nothing, so it records no undo step either.
    if (c.end > c.start && !c.text) {
        copies.End();
        ChangeRefused();
    } else if (c.end > c.start) {
        std::string_view selected(c.text, c.length);
        if (TextIsUtf8()) {
            // The conversion keeps every UTF-16 unit a unit, so the selection
            // still spans the same characters.
            std::string converted;
            try {
                std::wstring wide = WideFromText(selected);
                BusyTick(0);
                ConvertCase(KindOf(id), wide.data(), wide.size(), WideCaseOps);
                BusyTick(0);
                converted = TextFromWide(wide);
                BusyTick(0);
            } catch (const std::bad_alloc&) {
                converted.clear();
                converted.shrink_to_fit();
            }
            copies.End();
            if (converted.empty()) ChangeRefused();   // the selection is not empty: no memory for the copies
            else ReplaceRangeText(static_cast<long>(c.start), static_cast<long>(c.end), converted);
        } else {
            ConvertCase(KindOf(id), c.text, c.length, AnsiCaseOps);
            BusyTick(0);
            copies.End();
            ReplaceRangeText(static_cast<long>(c.start), static_cast<long>(c.end), selected);
        }
        SendMessageA(EditorControl, EM_SETSEL, c.start, c.end);
    }
    std::free(c.text);
    SetUiActive(true);
    return 0;
}

namespace {

// The start of a stretch after its leading blanks, its first two characters
// (Switch case decides by them), read from the stretch's start.
template <class Ch, class Decode>
std::basic_string<Ch> HeadOf(StretchReader& in, Decode decode) {
    std::basic_string<Ch> head;
    std::string block;
    while (in.Next(block)) {
        head += decode(block);
        size_t p = 0;
        while (p < head.size() && IsCaseBlank(head[p])) ++p;
        head.erase(0, p);
        if (head.size() >= 2) break;
    }
    in.Rewind();
    return head;
}

std::wstring WideOf(const std::string& utf8) {
    const std::u16string units = Utf8ToUtf16(utf8);
    return std::wstring(units.begin(), units.end());
}

}  // namespace

StretchWork CaseWork(UINT id) {
    return [id](StretchReader& in, StretchWriter& out, StretchSelection&) {
        CaseKind kind = KindOf(id);
        std::string block;
        if (!in.Unicode()) {
            if (kind == CaseKind::Switch)
                kind = SwitchedKind<char>(HeadOf<char>(in, [](const std::string& b) { return b; }), AnsiCaseOps);
            StreamCase<char> stream(kind, AnsiCaseOps);
            while (in.Next(block)) {
                stream.Convert(block.data(), block.size());
                if (!out.Write(block)) return false;
            }
            return true;
        }
        // A Unicode document's text is converted as UTF-16, as the control holds it.
        if (kind == CaseKind::Switch) kind = SwitchedKind<wchar_t>(HeadOf<wchar_t>(in, WideOf), WideCaseOps);
        StreamCase<wchar_t> stream(kind, WideCaseOps);
        while (in.Next(block)) {
            std::wstring wide = WideOf(block);
            stream.Convert(wide.data(), wide.size());
            if (!out.Write(Utf16ToUtf8(std::u16string(wide.begin(), wide.end())))) return false;
        }
        return true;
    };
}
