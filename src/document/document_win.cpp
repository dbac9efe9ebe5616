// Moving text between a file and the control, guarding unsaved changes, and the
// New, Open, Save and Save As commands.
#include "document/document.h"
#include "document/caption.h"
#include "editing/editing.h"
#include "app/state.h"
#include "app/startup.h"
#include "res/resource.h"
#include <algorithm>
#include <cstring>
#include <string>

static EDITSTREAM DocumentStream;

struct StreamFile {
    HANDLE file;
    bool failed;
};
static StreamFile StreamTarget;

static DWORD CALLBACK ReadCallback(DWORD_PTR, LPBYTE buffer, LONG wanted, LONG* done) {
    DWORD got = 0;
    if (!ReadFile(StreamTarget.file, buffer, static_cast<DWORD>(wanted), &got, nullptr)) {
        StreamTarget.failed = true;
        *done = 0;
        return static_cast<DWORD>(-1);
    }
    // A CR LF pair split between two chunks becomes two line breaks in the
    // control: hold a final CR back so the pair arrives whole.
    if (got == static_cast<DWORD>(wanted) && got > 1 && buffer[got - 1] == '\r') {
        SetFilePointer(StreamTarget.file, -1, nullptr, FILE_CURRENT);
        --got;
    }
    *done = static_cast<LONG>(got);
    return 0;
}

static DWORD CALLBACK WriteCallback(DWORD_PTR, LPBYTE buffer, LONG count, LONG* done) {
    DWORD written = 0;
    if (!WriteFile(StreamTarget.file, buffer, static_cast<DWORD>(count), &written, nullptr) ||
        written != static_cast<DWORD>(count)) {
        StreamTarget.failed = true;
        *done = static_cast<LONG>(written);
        return static_cast<DWORD>(-1);
    }
    *done = count;
    return 0;
}

// Puts an empty control with the same configuration in place of the current one.
static void FreshEditorControl() {
    HWND old = EditorControl;
    bool focused = GetFocus() == old;
    CreateEditorControl();
    SetWindowPos(EditorControl, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    DestroyWindow(old);
    if (focused) SetFocus(EditorControl);
}

// Empties the control. Wine's control takes time quadratic in the number of
// lines to delete its text (a 1 MB document took 50 s), while a new control
// costs next to nothing: above a small size the control is replaced.
static void ClearEditorText() {
    if (SendMessageA(EditorControl, WM_GETTEXTLENGTH, 0, 0) <= 32768) SetWindowTextA(EditorControl, "");
    else FreshEditorControl();
}

namespace {
// Feeds a text from memory the way a document is fed in: a chunk never ends
// with a CR while more follows, and three bytes that open the text as a UTF-8
// mark arrive apart, so the control takes them as ANSI.
struct MemoryText {
    std::string_view text;
    size_t pos;
};
DWORD CALLBACK MemoryReadCallback(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* done) {
    auto* m = reinterpret_cast<MemoryText*>(cookie);
    size_t n = std::min(static_cast<size_t>(wanted), m->text.size() - m->pos);
    if (m->pos == 0 && n >= 3 && m->text.substr(0, 3) == "\xEF\xBB\xBF") n = 1;
    if (n > 1 && m->pos + n < m->text.size() && m->text[m->pos + n - 1] == '\r') --n;
    std::memcpy(buffer, m->text.data() + m->pos, n);
    m->pos += n;
    *done = static_cast<LONG>(n);
    return 0;
}
}  // namespace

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
static void StreamInWholeText(EDITSTREAM& stream) {
    WholeTextSource source{&stream, false, {}};
    EDITSTREAM outer{reinterpret_cast<DWORD_PTR>(&source), 0, WholeTextCallback};
    SendMessageA(EditorControl, EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&outer));
    stream.dwError = outer.dwError;
    if (!FirstParagraphHasTabStops()) {
        SendMessageA(EditorControl, EM_SETSEL, 0, -1);
        SendMessageA(EditorControl, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&TabStopsFormat));
        SendMessageA(EditorControl, EM_SETSEL, 0, 0);
    }
    // A load is no step to undo.
    SendMessageA(EditorControl, EM_EMPTYUNDOBUFFER, 0, 0);
}

void ReplaceEditorText(std::string_view text) {
    FreshEditorControl();
    MemoryText source{text, 0};
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, MemoryReadCallback};
    StreamInWholeText(stream);
    SendMessageA(EditorControl, EM_SETMODIFY, TRUE, 0);
}

// Copies what `flags` names (the whole text or the selection) into room for
// `bytes` bytes with the closing NUL; returns the length in bytes.
static size_t CopyEditorText(char* into, size_t bytes, DWORD flags) {
    if (bytes == 0) return 0;
    into[0] = '\0';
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

size_t BytesPerCharacter() {
    static const size_t bytes = [] {
        CPINFO cp{};
        return GetCPInfo(CP_ACP, &cp) && cp.MaxCharSize > 1 ? static_cast<size_t>(cp.MaxCharSize) : size_t{1};
    }();
    return bytes;
}

long CharactersIn(std::string_view bytes) {
    if (bytes.empty() || BytesPerCharacter() == 1) return static_cast<long>(bytes.size());
    return MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
}

void ReplaceSelectionText(std::string_view text) {
    if (text.find('\0') == std::string_view::npos) {
        std::string copy(text);
        SendMessageA(EditorControl, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(copy.c_str()));
        return;
    }
    // EM_REPLACESEL takes a C string and would drop everything behind a NUL
    // byte; a plain-text stream into the selection takes every byte and is one
    // undo step as well.
    MemoryText source{text, 0};
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, MemoryReadCallback};
    SendMessageA(EditorControl, EM_STREAMIN, SF_TEXT | SFF_SELECTION, reinterpret_cast<LPARAM>(&stream));
}

std::string WholeText() {
    GETTEXTLENGTHEX how{GTL_NUMCHARS, CP_ACP};
    LRESULT length = SendMessageA(EditorControl, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how), 0);
    std::string whole(BytesPerCharacter() * static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
    whole.resize(CopyEditorText(whole.data(), whole.size(), GT_DEFAULT));
    return whole;
}

// Wine's control removes and inserts line breaks one by one, walking the
// document each time: a replacement that takes out or puts in more than this
// many takes minutes (re-flowing 1 MB: 53 s).
constexpr size_t MaxBreaksReplacedInPlace = 1000;

void ReplaceRangeText(DWORD start, DWORD end, std::string_view text, size_t breaksReplaced) {
    bool bytesAreCharacters = BytesPerCharacter() == 1;
    size_t breaksInserted = static_cast<size_t>(std::count(text.begin(), text.end(), '\r'));
    if (std::max(breaksReplaced, breaksInserted) > MaxBreaksReplacedInPlace && bytesAreCharacters) {
        std::string whole = WholeText();
        if (whole.size() >= start) {
            // A selection of everything also takes the control's final paragraph mark.
            end = std::min(end, static_cast<DWORD>(whole.size()));
            ReplaceEditorText(whole.substr(0, start) + std::string(text) + whole.substr(end));
            long caret = static_cast<long>(start + text.size());
            SendMessageA(EditorControl, EM_SETSEL, caret, caret);
            return;
        }
    }
    SendMessageA(EditorControl, EM_SETSEL, start, end);
    ReplaceSelectionText(text);
}

void StreamFileIn(HANDLE file) {
    ClearEditorText();
    StreamTarget = {file, false};
    DocumentStream.dwCookie = 0;
    DocumentStream.dwError = 0;
    DocumentStream.pfnCallback = ReadCallback;
    StreamInWholeText(DocumentStream);
}

// Streams the control's text out into the file; false when any write failed.
static bool StreamFileOut(HANDLE file) {
    StreamTarget = {file, false};
    DocumentStream.dwCookie = 0;
    DocumentStream.dwError = 0;
    DocumentStream.pfnCallback = WriteCallback;
    SendMessageA(EditorControl, EM_STREAMOUT, SF_TEXT, reinterpret_cast<LPARAM>(&DocumentStream));
    return !StreamTarget.failed && DocumentStream.dwError == 0;
}

static void SetWaitCursor(bool wait) {
    SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(wait ? 32514 : 32512)));  // IDC_WAIT, IDC_ARROW
}

void SetDocumentCaption() {
    std::string caption = DocumentCaption(CurrentFilePath, (OptionFlags & OPT_PATHINCAPTION) != 0);
    SetWindowTextA(MainWindow, caption.c_str());
}

static void NamingStep() {
    std::memcpy(DocumentPathShown, CurrentFilePath, sizeof DocumentPathShown);
    SetDocumentCaption();
    PushRecentFile();
}

bool QuerySave(HWND owner) {
    if (!SendMessageA(EditorControl, EM_GETMODIFY, 0, 0)) return true;
    int answer = MessageBoxA(owner, "The text was modified.\n\nDo you wish to save changes?",
                             "Tolvane Edit", MB_YESNOCANCEL | MB_ICONWARNING);
    if (answer == IDYES) return SendMessageA(owner, WM_COMMAND, IDM_SAVE, 0) == 0;
    return answer == IDNO;
}

void LoadDocument() {
    HANDLE file = CreateFileA(CurrentFilePath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // The dialogs and the recent items put the new name in before the load;
        // give the old one back so a later Save never writes the old text under
        // the name that failed.
        std::memcpy(CurrentFilePath, DocumentPathShown, sizeof CurrentFilePath);
        ShowMessage("Can't open file.", MB_ICONERROR);
        return;
    }
    SetWaitCursor(true);
    StreamFileIn(file);
    SetWaitCursor(false);
    CloseHandle(file);
    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    NamingStep();
}

LRESULT CmdNew() {
    if (!QuerySave(MainWindow)) return 0;
    CurrentFilePath[0] = '\0';
    DocumentPathShown[0] = '\0';
    SetWindowTextA(MainWindow, "Tolvane Edit");
    ClearEditorText();
    // The empty text keeps the document's tab stops (Wine's control drops them).
    ApplyTabStops();
    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    return 0;
}

LRESULT CmdOpen() {
    SetUiActive(false);
    if (QuerySave(MainWindow)) {
        // The dialog edits CurrentFilePath in place; Cancel must give it back unchanged.
        char before[PATH_BYTES];
        std::memcpy(before, CurrentFilePath, sizeof before);
        OpenFileParams.Flags = 0x82864;
        if (GetOpenFileNameA(&OpenFileParams)) LoadDocument();
        else std::memcpy(CurrentFilePath, before, sizeof before);
    }
    SetUiActive(true);
    return 0;
}

static LRESULT SaveFailed() {
    if (UiActive())
        ShowMessage("Can't save file. May be, you are attempting to write read-only disk (e.g. CD-ROM).",
                    MB_ICONERROR);
    return 1;
}

// Rewrites the file itself, through the document's path.
static bool WriteInPlace(DWORD attributes, bool existed) {
    if (existed) SetFileAttributesA(CurrentFilePath, FILE_ATTRIBUTE_NORMAL);
    HANDLE file = CreateFileA(CurrentFilePath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    bool written = false;
    if (file != INVALID_HANDLE_VALUE) {
        written = StreamFileOut(file);
        written = FlushFileBuffers(file) && written;
        CloseHandle(file);
    }
    if (existed) SetFileAttributesA(CurrentFilePath, attributes);
    return written;
}

static LRESULT SaveDone() {
    DWORD start = 0;
    SendMessageA(EditorControl, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    RecentCaretPositions[0] = static_cast<int32_t>(start);
    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    return 0;
}

namespace {
// The file a save replaces.
struct SaveTarget {
    std::string path;        // the file the document's path leads to
    bool inPlace = false;    // only a rewrite through the path keeps what the path names
};

// A document's path may be a link to a file elsewhere: a new file put in its
// place would take the place of the link and leave the linked file as it was.
// So the new text replaces the file the link leads to. A file with more than
// one name keeps them all only when it is rewritten itself.
SaveTarget FindSaveTarget() {
    SaveTarget target{CurrentFilePath, false};
    HANDLE file = CreateFileA(CurrentFilePath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return target;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(file, &info) && info.nNumberOfLinks > 1) target.inPlace = true;
    // Looked up at run time: older systems have no links to files and lack it.
    using FinalPathFn = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);
    auto finalPathOf = reinterpret_cast<FinalPathFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetFinalPathNameByHandleW")));
    wchar_t wide[1024] = {};
    DWORD n = finalPathOf ? finalPathOf(file, wide, 1024, 0) : 0;   // normalized, with the drive letter
    CloseHandle(file);
    if (!finalPathOf) return target;
    // Where the file really is must be a name this program can use; otherwise
    // rewriting the file through the document's path reaches it all the same.
    char final[PATH_BYTES + 8] = {};
    BOOL lossy = FALSE;
    int bytes = n > 0 && n < 1024 ? WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, static_cast<int>(n),
                                                        final, sizeof final - 1, nullptr, &lossy)
                                  : 0;
    if (bytes <= 0 || lossy) {
        target.inPlace = true;
        return target;
    }
    std::string path(final, static_cast<size_t>(bytes));
    if (path.rfind("\\\\?\\UNC\\", 0) == 0) path = "\\\\" + path.substr(8);
    else if (path.rfind("\\\\?\\", 0) == 0) path = path.substr(4);
    if (path.size() < PATH_BYTES) target.path = path;
    else target.inPlace = true;
    return target;
}
}  // namespace

// Who owns a file and who may read or change it, as the system reports it;
// empty where the volume keeps no such rules.
static std::string AccessRulesOf(const char* path) {
    const SECURITY_INFORMATION what =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    DWORD needed = 0;
    GetFileSecurityA(path, what, nullptr, 0, &needed);
    if (needed == 0) return {};
    std::string rules(needed, '\0');
    if (!GetFileSecurityA(path, what, rules.data(), needed, &needed)) return {};
    return rules;
}

// True when the last failure was the folder refusing the operation, not a
// full disk, a gone device or a file held open by another program.
static bool RefusedByFolder() {
    DWORD error = GetLastError();
    return error == ERROR_ACCESS_DENIED;
}

// Removes a temporary file; where the folder keeps it, at least the copy of
// the text in it goes. (Wine reports a deletion that the folder refused as done.)
static void DiscardTempFile(const char* temp) {
    DeleteFileA(temp);
    if (GetFileAttributesA(temp) == INVALID_FILE_ATTRIBUTES) return;
    HANDLE file = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

// Writes the text beside the file first and only then replaces it, so a write
// that fails half-way (disk full, device gone) leaves the old content intact.
// The new file has the rules of a new file in that folder; where the old one
// had rules of its own (a private file, a script that may run) the file is
// rewritten itself instead, so that it keeps them.
static LRESULT SaveToCurrentPath() {
    SaveTarget target = FindSaveTarget();
    const char* path = target.path.c_str();
    DWORD attributes = GetFileAttributesA(path);
    bool existed = attributes != INVALID_FILE_ATTRIBUTES;

    std::string folder(target.path);
    size_t slash = folder.rfind('\\');
    folder = slash == std::string::npos ? "." : folder.substr(0, slash + 1);
    // A temporary name needs 14 characters after the folder; a document whose
    // full path still fits is written in place rather than refused.
    if (target.inPlace || folder.size() + 14 >= MAX_PATH)
        return WriteInPlace(attributes, existed) ? SaveDone() : SaveFailed();
    // A folder may let its files be rewritten and still refuse new files (the
    // temporary one among them): the file is then rewritten itself.
    // Only a refusal leads there: a full disk must never truncate the file.
    char temp[MAX_PATH] = {};
    if (!GetTempFileNameA(folder.c_str(), "tlv", 0, temp))
        return RefusedByFolder() && WriteInPlace(attributes, existed) ? SaveDone() : SaveFailed();

    HANDLE file = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        bool refused = RefusedByFolder();
        DiscardTempFile(temp);
        return refused && WriteInPlace(attributes, existed) ? SaveDone() : SaveFailed();
    }
    bool written = StreamFileOut(file);
    written = FlushFileBuffers(file) && written;
    CloseHandle(file);
    if (!written) {
        DiscardTempFile(temp);
        return SaveFailed();
    }
    if (existed && AccessRulesOf(temp) != AccessRulesOf(path)) {
        DiscardTempFile(temp);
        return WriteInPlace(attributes, existed) ? SaveDone() : SaveFailed();
    }
    if (existed) SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    if (!MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        bool refused = RefusedByFolder();
        if (existed) SetFileAttributesA(path, attributes);
        DiscardTempFile(temp);
        // A folder that keeps every name it holds lets no file be replaced by
        // another, yet may let the file be rewritten; a file another program
        // holds open fails here (a sharing violation) and is not rewritten.
        return refused && WriteInPlace(attributes, existed) ? SaveDone() : SaveFailed();
    }
    if (existed) SetFileAttributesA(path, attributes);
    return SaveDone();
}

LRESULT CmdSave() {
    if (CurrentFilePath[0] == '\0') return CmdSaveAs();
    return SaveToCurrentPath();
}

LRESULT CmdSaveAs() {
    for (;;) {
        char before[PATH_BYTES];
        std::memcpy(before, CurrentFilePath, sizeof before);
        OpenFileParams.Flags = 0x80866;
        if (!GetSaveFileNameA(&OpenFileParams)) {
            std::memcpy(CurrentFilePath, before, sizeof before);
            return 1;
        }
        NamingStep();
        if (CurrentFilePath[0] != '\0') return SaveToCurrentPath();
    }
}
