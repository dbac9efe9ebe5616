// Statistics: lines, words and characters of the document and the selection length.
#include "editing/editing.h"
#include "editing/stats_text.h"
#include "base/state.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

LRESULT ShowStatistics() {
    SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32514)));   // IDC_WAIT
    LRESULT length = SendMessageA(EditorControl, WM_GETTEXTLENGTH, 0, 0);
    // In a double-byte code page the length counts characters, and a copy of
    // that size comes back empty: the copy gets room for every byte.
    GETTEXTLENGTHEX bytesHow{GTL_USECRLF | GTL_PRECISE | GTL_NUMBYTES, CP_ACP};
    length = std::max(length, SendMessageA(EditorControl, EM_GETTEXTLENGTHEX,
                                           reinterpret_cast<WPARAM>(&bytesHow), 0));
    size_t size = static_cast<size_t>(length < 0 ? 0 : length) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (!copy) {
        SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));   // IDC_ARROW
        ShowMessage("Not enough memory to count the document.", MB_ICONERROR);
        return 0;
    }
    LRESULT copied = SendMessageA(EditorControl, WM_GETTEXT, static_cast<WPARAM>(size),
                                  reinterpret_cast<LPARAM>(copy));
    if (copied < 0) copied = 0;
    if (static_cast<size_t>(copied) >= size) copied = static_cast<LRESULT>(size - 1);
    TextCounts counts = CountText(std::string_view(copy, static_cast<size_t>(copied)));
    std::free(copy);

    DWORD from = 0, to = 0;
    SendMessageA(EditorControl, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    // Select All takes in the control's closing paragraph mark, one beyond the
    // text; it is not a character of the document.
    GETTEXTLENGTHEX how{GTL_NUMCHARS, CP_ACP};
    DWORD textLength = static_cast<DWORD>(
        SendMessageA(EditorControl, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how), 0));
    from = std::min(from, textLength);
    to = std::min(to, textLength);
    long lines = static_cast<long>(SendMessageA(EditorControl, EM_GETLINECOUNT, 0, 0));
    std::string text = StatisticsText(lines, counts, static_cast<long>(to - from));
    std::snprintf(ScratchA, sizeof ScratchA, "%s", text.c_str());
    SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));   // IDC_ARROW
    ShowMessage(ScratchA, MB_ICONINFORMATION | MB_OK);
    return 0;
}
