// The wide find and replace dialogs: their record and buffers beside the ANSI ones.
#include "search/search_wide.h"
#include "search/search.h"
#include "base/state.h"
#include "control/control.h"
#include <cstring>
#include <string_view>

namespace {
void AnsiFormOf(const wchar_t* wide, char* into);
wchar_t FindWhatW[SEARCH_TEXT_BYTES];
wchar_t ReplaceWithW[SEARCH_TEXT_BYTES];
FINDREPLACEW WideParams;

// The code page's form of a wide box, as an ANSI dialog would hold it (a
// character the code page lacks becomes its default character).
void AnsiFormOf(const wchar_t* wide, char* into) {
    std::memset(into, 0, SEARCH_TEXT_BYTES);
    WideCharToMultiByte(CP_ACP, 0, wide, -1, into, SEARCH_TEXT_BYTES - 1, nullptr, nullptr);
    into[SEARCH_TEXT_BYTES - 1] = '\0';
}

// The wide box follows the ANSI one where the two no longer agree.
void FollowAnsiBox(const char* ansi, wchar_t* wide) {
    char form[SEARCH_TEXT_BYTES];
    AnsiFormOf(wide, form);
    if (std::strcmp(form, ansi) == 0) return;
    std::memset(wide, 0, SEARCH_TEXT_BYTES * sizeof(wchar_t));
    MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide, SEARCH_TEXT_BYTES - 1);
}
}  // namespace

HWND OpenWideDialog(bool replace) {
    FollowAnsiBox(FindWhat, FindWhatW);
    FollowAnsiBox(ReplaceWith, ReplaceWithW);
    WideParams = FINDREPLACEW{};
    WideParams.lStructSize = sizeof WideParams;
    WideParams.hwndOwner = FindReplaceParams.hwndOwner;
    WideParams.hInstance = FindReplaceParams.hInstance;
    WideParams.Flags = FindReplaceParams.Flags;
    WideParams.lpstrFindWhat = FindWhatW;
    WideParams.lpstrReplaceWith = ReplaceWithW;
    WideParams.wFindWhatLen = SEARCH_TEXT_BYTES;
    WideParams.wReplaceWithLen = SEARCH_TEXT_BYTES;
    WideParams.lCustData = FindReplaceParams.lCustData;
    WideParams.lpfnHook = FindReplaceParams.lpfnHook;
    HWND dialog = replace ? ReplaceTextW(&WideParams) : FindTextW(&WideParams);
    // A platform that runs the dialog as an ANSI one shows the boxes in the
    // code page's form; their edit boxes take the whole text.
    if (dialog) {
        SetDlgItemTextW(dialog, 1152, FindWhatW);
        if (replace) SetDlgItemTextW(dialog, 1153, ReplaceWithW);
    }
    return dialog;
}

// The box's own wide text where the request's copy of it lost characters: a
// platform that runs the wide dialog as an ANSI one (Wine's does) hands the
// request the code page's form, while its edit box holds what was pasted.
static void TakeBoxText(int id, wchar_t* request) {
    if (!FindReplaceDialog || !GetDlgItem(FindReplaceDialog, id)) return;
    wchar_t box[SEARCH_TEXT_BYTES] = {};
    GetDlgItemTextW(FindReplaceDialog, id, box, SEARCH_TEXT_BYTES);
    char boxForm[SEARCH_TEXT_BYTES], requestForm[SEARCH_TEXT_BYTES];
    AnsiFormOf(box, boxForm);
    AnsiFormOf(request, requestForm);
    if (std::strcmp(boxForm, requestForm) == 0) std::memcpy(request, box, sizeof box);
}

bool TakeWideRequest(const void* request) {
    if (request != &WideParams) return false;
    TakeBoxText(1152, FindWhatW);      // edt1
    TakeBoxText(1153, ReplaceWithW);   // edt2
    FindReplaceParams.Flags = WideParams.Flags;
    WideParams.Flags &= ~FR_DIALOGTERM;
    AnsiFormOf(FindWhatW, FindWhat);
    AnsiFormOf(ReplaceWithW, ReplaceWith);
    return true;
}

std::optional<std::string> WideBoxText(bool replaceBox) {
    const wchar_t* wide = replaceBox ? ReplaceWithW : FindWhatW;
    char form[SEARCH_TEXT_BYTES];
    AnsiFormOf(wide, form);
    if (std::strcmp(form, replaceBox ? ReplaceWith : FindWhat) != 0) return std::nullopt;
    return TextFromWide(std::wstring_view(wide, wcsnlen(wide, SEARCH_TEXT_BYTES)));
}
