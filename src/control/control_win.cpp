// The editor control: creating it, moving text in and out of it, and the
// places where the platform's control needs the editor's help.
#include "control/control.h"
#include "control/stream_chunk.h"
#include "control/control_encoding.h"
#include "control/control_memory.h"
#include "control/window.h"
#include "base/state.h"
#include "base/busy.h"
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>

// What the editor hears from its control: the keys it filters, the caret's
// moves, and files dropped on it (which the editor opens).
constexpr LPARAM EditorEvents = ENM_KEYEVENTS | ENM_SELCHANGE | ENM_DROPFILES;

void QuietWhileFilled(bool quiet) { SendMessageA(EditorControl, EM_SETEVENTMASK, 0, quiet ? 0 : EditorEvents); }

static void ConfigureEditorControl() {
    SendMessageA(EditorControl, EM_SETEVENTMASK, 0, EditorEvents);
    // A window of a large document is never wrapped: its lines are the file's.
    const bool wrap = (OptionFlags & OPT_WORDWRAP) && !ControlsShowWindow();
    SendMessageA(EditorControl, EM_SETTARGETDEVICE, 0, wrap ? 0 : 1);
    FindReplaceMessage = RegisterWindowMessageA(FINDMSGSTRINGA);
    FillTabStops();
    SendMessageA(EditorControl, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&TabStopsFormat));
    SendMessageA(EditorControl, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&DefaultCharFormat));
    SendMessageA(EditorControl, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&DefaultCharFormat));
    SendMessageA(EditorControl, EM_EXLIMITTEXT, 0, 0x7FFFFFFD);
    SendMessageA(EditorControl, EM_SETBKGNDCOLOR, 0, BackgroundColor);
    SendMessageA(EditorControl, EM_SETEDITSTYLE, SES_BEEPONMAXTEXT, SES_BEEPONMAXTEXT);
    // The editor keeps the edit history; the control keeps none of its own.
    SendMessageA(EditorControl, EM_SETUNDOLIMIT, 0, 0);
}

void CreateEditorControl() {
    RECT client{};
    GetClientRect(MainWindow, &client);
    DWORD style = 0x5030D1C4 | ((OptionFlags & OPT_SELECTIONBAR) ? ES_SELECTIONBAR : 0);
    // The scroll bar of a window of a large document is the editor's own.
    if (ControlsShowWindow()) style &= ~static_cast<DWORD>(WS_VSCROLL);
    EditorControl = CreateWindowExA(0, "RichEdit20A", "", style, 0, 0, client.right, client.bottom,
                                    MainWindow, nullptr, AppInstance, nullptr);
    ConfigureEditorControl();
}

void FreshEditorControl(bool hidden) {
    HWND old = EditorControl;
    bool focused = GetFocus() == old;
    CreateEditorControl();
    SetWindowPos(EditorControl, old, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | (hidden ? SWP_HIDEWINDOW : 0));
    // The focus first: what is typed while the old one goes reaches this one.
    if (focused) SetFocus(EditorControl);
    DestroyEditorControl(old);
    BusyTick(0);
}

// Empties the control. Wine's control takes time quadratic in the number of
// lines to delete its text (a 1 MB document took 50 s), while a new control
// costs next to nothing: above a small size the control is replaced.
void ClearEditorText() {
    if (SendMessageA(EditorControl, WM_GETTEXTLENGTH, 0, 0) <= 32768) SetWindowTextA(EditorControl, "");
    else FreshEditorControl();
}

namespace {
// Feeds a text from memory the way a document is fed in: a chunk never ends
// with a CR while more follows, a CR before a CR goes in as LF, and three
// bytes that open the text as a UTF-8 mark arrive apart, so the control takes
// them as ANSI.
using MemoryText = TextFeed;
DWORD CALLBACK MemoryReadCallback(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* done) {
    auto* m = reinterpret_cast<MemoryText*>(cookie);
    size_t n = std::min(static_cast<size_t>(wanted), m->text.size() - m->pos);
    if (m->pos == 0 && n >= 3 && m->text.substr(0, 3) == "\xEF\xBB\xBF") n = 1;
    std::memcpy(buffer, m->text.data() + m->pos, n);
    // The same line breaks as from a file: CR LF pairs whole, CR CR LF as two.
    n = PrepareStreamChunk(reinterpret_cast<char*>(buffer), n, m->pos + n < m->text.size());
    m->pos += n;
    *done = static_cast<LONG>(n);
    return BusyTick(n) ? 1 : 0;
}
}  // namespace

EDITSTREAM FeedStream(TextFeed& feed) { return {reinterpret_cast<DWORD_PTR>(&feed), 0, MemoryReadCallback}; }

namespace {
// Wraps the stream that feeds the control a whole document.
struct WholeTextSource {
    EDITSTREAM* inner;
    bool started;
    std::string pending;  // bytes of the first chunk held back for the next call
};

// The control reads a first chunk that opens with EF BB BF as UTF-8 and drops
// those bytes; a document is ANSI text, so such a chunk is cut after its first
// byte and the control never sees the three together. The first call also
// gives the empty paragraph the tab stops before any text arrives: every
// paragraph the stream makes takes them from it.
DWORD CALLBACK WholeTextCallback(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* done) {
    auto* source = reinterpret_cast<WholeTextSource*>(cookie);
    if (!source->pending.empty()) {
        size_t n = std::min(static_cast<size_t>(wanted), source->pending.size());
        std::memcpy(buffer, source->pending.data(), n);
        source->pending.erase(0, n);
        *done = static_cast<LONG>(n);
        return 0;
    }
    EDITSTREAM* inner = source->inner;
    if (!source->started) {
        source->started = true;
        SendMessageA(EditorControl, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&TabStopsFormat));
        DWORD result = inner->pfnCallback(inner->dwCookie, buffer, wanted, done);
        static const BYTE utf8Mark[3] = {0xEF, 0xBB, 0xBF};
        if (result == 0 && *done >= 3 && std::memcmp(buffer, utf8Mark, 3) == 0) {
            source->pending.assign(reinterpret_cast<char*>(buffer) + 1, static_cast<size_t>(*done - 1));
            *done = 1;
        }
        return result;
    }
    return inner->pfnCallback(inner->dwCookie, buffer, wanted, done);
}

// Asks at the caret, which the stream leaves at the start: selecting the whole
// text to ask about every paragraph would cost seconds on a large document in
// a shown window, and the paragraphs the stream made all copy the first one.
bool FirstParagraphHasTabStops() {
    PARAFORMAT para{};
    para.cbSize = sizeof para;
    SendMessageA(EditorControl, EM_SETSEL, 0, 0);
    SendMessageA(EditorControl, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&para));
    return (para.dwMask & PFM_TABSTOPS) && para.cTabCount == TabStopsFormat.cTabCount &&
           std::memcmp(para.rgxTabs, TabStopsFormat.rgxTabs, sizeof(LONG) * static_cast<size_t>(para.cTabCount)) == 0;
}
}  // namespace

// Streams a document in over the whole text. A stream over the whole text
// resets the paragraph format to the control's default (Wine's control does
// this), so the tab stops are set on the empty paragraph as the stream starts;
// should a control still lose them, they are set over the whole text after.
void StreamInWholeText(EDITSTREAM& stream) {
    WholeTextSource source{&stream, false, {}};
    EDITSTREAM outer{reinterpret_cast<DWORD_PTR>(&source), 0, WholeTextCallback};
    StreamTextIn(outer, 0);
    stream.dwError = outer.dwError;
    if (!FirstParagraphHasTabStops()) {
        SendMessageA(EditorControl, EM_SETSEL, 0, -1);
        SendMessageA(EditorControl, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&TabStopsFormat));
        SendMessageA(EditorControl, EM_SETSEL, 0, 0);
    }
    // A load is no step to undo.
    SendMessageA(EditorControl, EM_EMPTYUNDOBUFFER, 0, 0);
}

void ReplaceEditorTextAtOnce(std::string_view text, bool hidden) {
    FreshEditorControl(hidden);
    MemoryText source{text, 0};
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, MemoryReadCallback};
    StreamInWholeText(stream);
    SendMessageA(EditorControl, EM_SETMODIFY, TRUE, 0);
}

bool RoomForControlCopy(size_t characters) {
    constexpr size_t SmallCopy = 32 * 1024;   // covered by the reserve kept for typing
    return characters <= SmallCopy || RoomForCopy(2 * characters + 2);
}

void NeedRoomForControlCopy(size_t characters) {
    if (!RoomForControlCopy(characters)) throw std::bad_alloc();
}

// `text` into room for `bytes` bytes with the closing NUL, whole characters
// of a Unicode document only; returns the length in bytes.
static size_t CopyInto(char* into, size_t bytes, const std::string& text) {
    size_t length = text.size();
    if (length > bytes - 1) {
        length = bytes - 1;
        if (TextIsUtf8())
            while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    std::memcpy(into, text.data(), length);
    into[length] = '\0';
    return length;
}

// Copies what `flags` names (the whole text or the selection) into room for
// `bytes` bytes with the closing NUL; returns the length in bytes. Throws
// std::bad_alloc when the control has no room for its own copy.
static size_t CopyEditorText(char* into, size_t bytes, DWORD flags) {
    if (bytes == 0) return 0;
    into[0] = '\0';
    long from = 0, to = 0;
    if (!TextIsUtf8() && ReadsInPieces(flags, from, to)) {
        NeedRoomForControlCopy(bytes);
        const std::wstring wide = WideTextInPieces(from, to);
        // Straight into the room given, which holds it (no third copy of a large text).
        const int room = static_cast<int>(std::min<size_t>(bytes - 1, INT_MAX));
        const int n = wide.empty() ? 0 : WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(),
                                                             static_cast<int>(wide.size()), into, room, nullptr, nullptr);
        BusyTick(0);
        if (n > 0 || wide.empty()) {
            into[n] = '\0';
            return static_cast<size_t>(n);
        }
        return CopyInto(into, bytes, AnsiFromWide(wide, nullptr));
    }
    if (TextIsUtf8()) {
        std::wstring wide = WideWholeText(flags);
        return CopyInto(into, bytes, TextFromUtf16(wide.data(), wide.size()));
    }
    // The control converts from a UTF-16 copy of its own and would write into
    // a copy it could not make: a large one is asked for only when it fits.
    NeedRoomForControlCopy(bytes);
    GETTEXTEX get{};
    get.cb = static_cast<DWORD>(std::min<size_t>(bytes, MAXDWORD));
    get.flags = flags;
    get.codepage = CP_ACP;
    LRESULT got = SendMessageA(EditorControl, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                               reinterpret_cast<LPARAM>(into));
    size_t length = got > 0 ? std::min(static_cast<size_t>(got), bytes - 1) : 0;
    into[length] = '\0';
    return length;
}

size_t CopySelectedText(char* into, size_t bytes) { return CopyEditorText(into, bytes, GT_SELECTION); }

size_t BytesPerCharacter() { return TextIsUtf8() ? 3 : AnsiBytesPerCharacter(); }

long CharactersIn(std::string_view bytes) {
    if (TextIsUtf8()) return static_cast<long>(Utf16Length(bytes));
    if (bytes.empty() || BytesPerCharacter() == 1) return static_cast<long>(bytes.size());
    return MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
}

// Puts `text` in place of the selection, every byte of it, as the control
// would type it; the control keeps no undo step of its own.
void InsertAtSelection(std::string_view text) {
    if (!TextIsUtf8() && text.find('\0') == std::string_view::npos) {
        std::string copy(text);
        SendMessageA(EditorControl, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(copy.c_str()));
        return;
    }
    // EM_REPLACESEL takes a C string of the code page and would drop
    // everything behind a NUL byte; a plain-text stream into the selection
    // takes every byte, and a Unicode text as UTF-16.
    MemoryText source{text, 0};
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, MemoryReadCallback};
    StreamTextIn(stream, SFF_SELECTION);
}

std::string WholeText() {
    GETTEXTLENGTHEX how{GTL_NUMCHARS, CP_ACP};
    LRESULT length = SendMessageA(EditorControl, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how), 0);
    std::string whole(BytesPerCharacter() * static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
    whole.resize(CopyEditorText(whole.data(), whole.size(), GT_DEFAULT));
    return whole;
}


size_t ByteOffsetOf(std::string_view text, long chars) {
    if (chars <= 0) return 0;
    if (TextIsUtf8()) return Utf8OffsetAt(text, static_cast<size_t>(chars));
    if (BytesPerCharacter() == 1) return std::min(text.size(), static_cast<size_t>(chars));
    size_t i = 0;
    for (; chars > 0 && i < text.size(); --chars)
        i += IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size() ? 2 : 1;
    return i;
}

void GetEditorSelection(long& s, long& e) {
    DWORD from = 0, to = 0;
    SendMessageA(EditorControl, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    s = static_cast<long>(from);
    e = static_cast<long>(to);
}
