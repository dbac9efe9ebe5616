// Statistics: lines, words and characters of the document and the selection length.
#include "editing/editing.h"
#include "editing/stats_text.h"
#include "base/state.h"
#include "base/busy.h"
#include "control/window.h"
#include <new>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

// A Unicode document counted by its characters; each line break counts as
// the two it is in the file, as in an ANSI document.
static bool CountUnicodeText(TextCounts& counts) {
    try {
        TextCounter counter;
        counter.breaksAsTwo = true;
        CountMore(counter, WholeText(), true);
        counts = counter.counts;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The statistics of an ANSI document, counted in a copy of its bytes.
static bool CountAnsiText(TextCounts& counts) {
    LRESULT length = SendMessageA(EditorControl, WM_GETTEXTLENGTH, 0, 0);
    // In a double-byte code page the length counts characters, and a copy of
    // that size comes back empty: the copy gets room for every byte.
    GETTEXTLENGTHEX bytesHow{GTL_USECRLF | GTL_PRECISE | GTL_NUMBYTES, CP_ACP};
    length = std::max(length, SendMessageA(EditorControl, EM_GETTEXTLENGTHEX,
                                           reinterpret_cast<WPARAM>(&bytesHow), 0));
    size_t size = static_cast<size_t>(length < 0 ? 0 : length) + 1;
    // The control copies from a UTF-16 copy of its own, which must fit too.
    char* copy = RoomForControlCopy(size) ? static_cast<char*>(std::malloc(size)) : nullptr;
    if (!copy) {
        SetWaitCursor(false);
        ShowMessage("Not enough memory to count the document.", MB_ICONERROR);
        return false;
    }
    LRESULT copied = SendMessageA(EditorControl, WM_GETTEXT, static_cast<WPARAM>(size),
                                  reinterpret_cast<LPARAM>(copy));
    if (copied < 0) copied = 0;
    if (static_cast<size_t>(copied) >= size) copied = static_cast<LRESULT>(size - 1);
    counts = CountText(std::string_view(copy, static_cast<size_t>(copied)));
    std::free(copy);
    return true;
}

// A windowed document counted as the same text would be in the control, read
// from the store a block at a time, and its lines (the file's: the window is
// never wrapped); Escape stops it. False when it was stopped or the store
// could not be read (the latter said).
static bool CountWindowedText(TextCounts& counts, int64_t& lines) {
    TextCounter counter;
    counter.breaksAsTwo = true;
    WindowedRead read;
    {
        BusyScope busy(BusyKind::Working, WindowedDocumentBytes());
        StoppableWork stoppable;
        read = ForEachWindowedBlock([&](const WindowedBlock& block) {
            if (block.units.empty()) CountMore(counter, block.bytes);
            else CountMore(counter, block.units);
            return true;
        });
    }
    counts = counter.counts;
    lines = counter.breaks + 1;
    if (read == WindowedRead::Whole) return true;
    SetWaitCursor(false);
    if (read == WindowedRead::Failed) ShowMessage("The file could not be read to count it.", MB_ICONERROR);
    return false;
}

// `lines`: 0 for the control's own count.
static LRESULT ReportStatistics(const TextCounts& counts, int64_t lines) {
    DWORD from = 0, to = 0;
    SendMessageA(EditorControl, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    // Select All takes in the control's closing paragraph mark, one beyond the
    // text; it is not a character of the document.
    GETTEXTLENGTHEX how{GTL_NUMCHARS, CP_ACP};
    DWORD textLength = static_cast<DWORD>(
        SendMessageA(EditorControl, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how), 0));
    from = std::min(from, textLength);
    to = std::min(to, textLength);
    if (lines == 0) lines = static_cast<int64_t>(SendMessageA(EditorControl, EM_GETLINECOUNT, 0, 0));
    // An ANSI document with CR LF line breaks has the report it always had.
    const TextEncoding encoding = DocumentEncoding();
    std::string text = StatisticsText(lines, counts, static_cast<int64_t>(to - from),
                                      IsUnicodeEncoding(encoding) ? EncodingName(encoding) : nullptr,
                                      LineBreaksShown(DocumentLineBreaks()));
    std::snprintf(ScratchA, sizeof ScratchA, "%s", text.c_str());
    SetWaitCursor(false);
    ShowMessage(ScratchA, MB_ICONINFORMATION | MB_OK);
    return 0;
}

LRESULT ShowStatistics() {
    SetWaitCursor(true);
    TextCounts counts{0, 0, 0};
    int64_t lines = 0;
    if (WindowedDocument()) {
        if (!CountWindowedText(counts, lines)) return 0;
    } else if (TextIsUtf8()) {
        if (!CountUnicodeText(counts)) {
            SetWaitCursor(false);
            ShowMessage("Not enough memory to count the document.", MB_ICONERROR);
            return 0;
        }
    } else if (!CountAnsiText(counts)) {
        return 0;
    }
    return ReportStatistics(counts, lines);
}
