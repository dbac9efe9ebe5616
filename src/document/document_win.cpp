// Moving text between a file and the control, guarding unsaved changes, and the
// New, Open, Save and Save As commands.
#include "document/document.h"
#include "document/caption.h"
#include "document/backup.h"
#include "control/window.h"
#include "editing/editing.h"
#include "base/state.h"
#include "control/stream_chunk.h"
#include "base/tempfile.h"
#include "base/file_read.h"
#include "res/resource.h"
#include "base/busy.h"
#include "base/path.h"
#include <algorithm>
#include <new>
#include <cstring>
#include <string>

static EDITSTREAM DocumentStream;

struct StreamFile {
    HANDLE file;
    bool failed;
    LineBreakWriter breaks;   // a save writes every break as the document's
    std::string block;        // what the file gets next: it is written in blocks
};
static StreamFile StreamTarget;
// The control streams out a few KB at a time; each write of a file costs a
// call into the system, so the file gets blocks of this size, each at an offset
// that is a multiple of it. A write that ends inside a page leaves that page to
// be joined with the next write's (measured under Wine on ext4: pieces of other
// sizes cost a third more to write and a quarter more to flush).
constexpr size_t WriteBlock = 64 * 1024;

static bool WriteWhole(const char* bytes, size_t size) {
    DWORD written = 0;
    if (!WriteFile(StreamTarget.file, bytes, static_cast<DWORD>(size), &written, nullptr) || written != size) {
        StreamTarget.failed = true;
        return false;
    }
    return true;
}

static DWORD CALLBACK ReadCallback(DWORD_PTR, LPBYTE buffer, LONG wanted, LONG* done) {
    DWORD got = 0;
    if (!ReadFile(StreamTarget.file, buffer, static_cast<DWORD>(wanted), &got, nullptr)) {
        StreamTarget.failed = true;
        *done = 0;
        return static_cast<DWORD>(-1);
    }
    // Every line break of the file stays one in the control: a final CR waits
    // for the next chunk (read again from the file), a CR before a CR goes in as LF.
    size_t handed = PrepareStreamChunk(reinterpret_cast<char*>(buffer), got, got == static_cast<DWORD>(wanted));
    if (handed < got) SetFilePointer(StreamTarget.file, -static_cast<LONG>(got - handed), nullptr, FILE_CURRENT);
    *done = static_cast<LONG>(handed);
    return BusyTick(handed) ? 1 : 0;
}

// Writes what the block holds; false when the write failed.
static bool WriteBlockOut() {
    bool written = StreamTarget.block.empty() || WriteWhole(StreamTarget.block.data(), StreamTarget.block.size());
    StreamTarget.block.clear();
    return written;
}

// Writes the whole blocks the block holds and keeps the rest at its start.
static bool WriteWholeBlocks() {
    std::string& block = StreamTarget.block;
    const size_t whole = block.size() / WriteBlock * WriteBlock;
    if (whole == 0) return true;
    const bool written = WriteWhole(block.data(), whole);
    block.erase(0, whole);
    return written;
}

// Bytes that go to the file as they came: the block is filled up and written,
// whole blocks of the rest go straight from the control's piece.
static bool TakeAsTheyCame(std::string_view bytes) {
    std::string& block = StreamTarget.block;
    if (block.size() + bytes.size() < WriteBlock) {
        block.append(bytes);
        return true;
    }
    if (!block.empty()) {
        const size_t fill = WriteBlock - block.size();
        block.append(bytes.substr(0, fill));
        bytes.remove_prefix(fill);
        if (!WriteBlockOut()) return false;
    }
    const size_t whole = bytes.size() / WriteBlock * WriteBlock;
    if (whole > 0 && !WriteWhole(bytes.data(), whole)) return false;
    block.assign(bytes.substr(whole));
    return true;
}

static DWORD CALLBACK WriteCallback(DWORD_PTR, LPBYTE buffer, LONG count, LONG* done) {
    const std::string_view bytes(reinterpret_cast<const char*>(buffer), static_cast<size_t>(count));
    // A CR LF document's bytes stay as they came.
    const bool written = WriteLineBreaks(StreamTarget.breaks, bytes, StreamTarget.block) ? WriteWholeBlocks()
                                                                                         : TakeAsTheyCame(bytes);
    if (!written) {
        *done = 0;
        return static_cast<DWORD>(-1);
    }
    *done = count;
    // A Unicode text counts the characters the control hands out instead.
    if (!IsUnicodeEncoding(DocumentEncoding())) BusyTick(static_cast<uint64_t>(count));
    return 0;
}

// What one quick read of a file tells: its text counted the way the control
// will take it, whether it is Unicode text, and its line breaks.
struct FileLook {
    TextShape shape;
    LineBreakCounts breaks;
    bool counted = false;                         // a marked file's text is counted once it is decoded
    TextEncoding encoding = TextEncoding::Ansi;   // a marked file is a candidate until it decodes whole
    uint64_t size = 0;
};

// Reads the file once, and goes back to its start; the window is answered
// between the blocks, and Escape stops the look (the caller asks
// LoadCancelled). The line breaks are counted in the units of the encoding
// the file will open in (bytes when it opens as ANSI after all).
static FileLook LookAtFile(HANDLE file, bool countMarked) {
    FileLook look;
    ShapeCounter counter;
    counter.charsPerRow = ControlCharsPerRow();
    LineBreakCounter breaks;
    Utf8Check utf8;
    std::string block(64 * 1024, '\0');
    DWORD got = 0;
    bool first = true;
    while (ReadFile(file, block.data(), static_cast<DWORD>(block.size()), &got, nullptr) && got > 0) {
        std::string_view bytes(block.data(), got);
        if (first) {
            look.encoding = MarkedEncoding(bytes);
            look.counted = countMarked || look.encoding == TextEncoding::Ansi;
            breaks.units = countMarked ? CodeUnits::Bytes : CodeUnitsOf(look.encoding);
        }
        first = false;
        if (look.counted) CountShape(counter, bytes);
        if (look.encoding == TextEncoding::Ansi) CheckUtf8(utf8, bytes);
        CountLineBreaks(breaks, bytes);
        look.size += got;
        if (BusyTick(0)) break;
    }
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    look.shape = ShapeSoFar(counter);
    look.breaks = LineBreaksSoFar(breaks);
    if (look.size == 0) look.counted = true;
    if (look.encoding == TextEncoding::Ansi && Utf8Whole(utf8) && utf8.sawHigh) look.encoding = TextEncoding::Utf8;
    return look;
}

// The text of a Unicode file in the commands' form (UTF-8); false when the
// file is not a clean text of that encoding after all, or does not fit.
static bool ReadUnicodeFile(HANDLE file, const FileLook& look, std::string& text) {
    if (look.size > 0x7FFFFFFF || !RoomForCopy(static_cast<size_t>(2 * look.size))) return false;
    try {
        std::string bytes(static_cast<size_t>(look.size), '\0');
        bool whole = ReadAllBytes(file, bytes);
        SetFilePointer(file, 0, nullptr, FILE_BEGIN);
        if (!whole) return false;
        // UTF-8 without a mark is the text itself (checked again: the file
        // may have changed since it was looked at).
        if (look.encoding == TextEncoding::Utf8) {
            text = std::move(bytes);
            return IsValidUtf8(text);
        }
        return DecodeText(bytes, look.encoding, text);
    } catch (const std::bad_alloc&) {
        SetFilePointer(file, 0, nullptr, FILE_BEGIN);
        return false;
    }
}

// Puts the text that `stream` gives in place of the current one.
static LoadVerdict StreamDocument(EDITSTREAM& stream, const TextShape& shape) {
    // A small document goes into the control that holds the current one, as
    // long as that one empties quickly: the control stays the window that a
    // click already on its way (the one that brought the program back before a
    // reload) reaches. Anything larger goes into a fresh control, which is
    // refused whole when it cannot hold the text.
    constexpr uint64_t SmallDocument = 256 * 1024;
    // The fresh controls made here have a scroll bar of their own, also in
    // place of a window of a large document (whose control has none).
    ControlOwnsTheText own;
    if (shape.bytes <= SmallDocument && TextLength() <= 32768 && !WindowedDocument() &&
        RoomForText(static_cast<size_t>(shape.bytes))) {
        ClearEditorText();
        StreamInWholeText(stream);
        return LoadVerdict::GoOn;
    }
    return StreamIntoFreshControl(stream, shape);
}

// Nothing has changed yet while the file is looked at: Escape then stops the load.
static bool LookCancelled(HANDLE file, bool countMarked, FileLook& look) {
    CancellableLoad cancellable;
    look = LookAtFile(file, countMarked);
    return LoadCancelled();
}

// How much of a file too large for any look is read to tell its encoding and
// line breaks.
constexpr DWORD QuickLookBytes = 4 * 1024 * 1024;

// The start of a file: its mark, whether it is UTF-8 so far, its line breaks.
static FileLook QuickLook(HANDLE file) {
    FileLook look;
    std::string start(QuickLookBytes, '\0');
    DWORD got = 0;
    if (!ReadFile(file, start.data(), QuickLookBytes, &got, nullptr)) got = 0;
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    start.resize(got);
    look.encoding = MarkedEncoding(start);
    LineBreakCounter breaks;
    breaks.units = CodeUnitsOf(look.encoding);
    CountLineBreaks(breaks, start);
    look.breaks = LineBreaksSoFar(breaks);
    if (look.encoding == TextEncoding::Ansi) {
        // A sequence cut at the end of what was read is no fault.
        Utf8Check utf8;
        CheckUtf8(utf8, start);
        if (!utf8.invalid && utf8.sawHigh) look.encoding = TextEncoding::Utf8;
    }
    return look;
}

// A file the control cannot hold opens as a window of the store (a UTF-16
// file's through a UTF-8 copy of its text, whose breaks are counted whole).
static LoadVerdict OpenAsWindow(const FileLook& look) {
    const TextForm before = CurrentTextForm();
    LineBreaks breaks = JudgeLineBreaks(look.breaks);
    StartTextForm(FormFor(look.encoding, breaks));
    const LoadVerdict verdict = OpenWindowedDocument(WidePath(CurrentFilePath), look.encoding, breaks, &breaks);
    StartTextForm(verdict == LoadVerdict::GoOn ? FormFor(look.encoding, breaks) : before);
    return verdict;
}

LoadVerdict StreamFileIn(HANDLE file) {
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file, &size) && (static_cast<uint64_t>(size.QuadPart) > WindowFromBytes ||
                                       ControlCannotHold(static_cast<uint64_t>(size.QuadPart)))) {
        LoadVerdict verdict = OpenAsWindow(QuickLook(file));
        if (verdict == LoadVerdict::GoOn) ForgetEditHistory();
        return verdict;
    }
    FileLook look;
    if (LookCancelled(file, false, look)) return LoadVerdict::Cancelled;
    const TextForm before = CurrentTextForm();
    std::string text;
    LoadVerdict verdict = LoadVerdict::GoOn;
    if (IsUnicodeEncoding(look.encoding) && ReadUnicodeFile(file, look, text)) {
        // The text goes in as the characters it holds, and is saved as it came.
        StartTextForm(FormFor(look.encoding, JudgeLineBreaks(look.breaks)));
        BusyTotal(text.size());   // what streams in is the decoded text
        TextFeed feed{text, 0};
        EDITSTREAM stream = FeedStream(feed);
        verdict = StreamDocument(stream, look.counted ? look.shape : ShapeOf(text, ControlCharsPerRow()));
    } else {
        // Anything else is ANSI: its bytes go in as they are.
        std::string().swap(text);
        if (!look.counted && LookCancelled(file, true, look)) return LoadVerdict::Cancelled;
        StartTextForm(FormFor(TextEncoding::Ansi, JudgeLineBreaks(look.breaks)));
        StreamTarget = {file, false, {}, {}};
        DocumentStream.dwCookie = 0;
        DocumentStream.dwError = 0;
        DocumentStream.pfnCallback = ReadCallback;
        verdict = StreamDocument(DocumentStream, look.shape);
    }
    if (verdict != LoadVerdict::GoOn) StartTextForm(before);
    // Where the control cannot hold the file, the store reads it in place.
    if (verdict == LoadVerdict::TooLarge) verdict = OpenAsWindow(look);
    else if (verdict == LoadVerdict::GoOn) CloseWindowedDocument();
    // A new document: nothing to undo or redo.
    if (verdict == LoadVerdict::GoOn) ForgetEditHistory();
    return verdict;
}

void ShowLoadRefused(LoadVerdict verdict) {
    if (verdict == LoadVerdict::Cancelled) return;   // Escape: the document shown stays, nothing to say
    const char* text = "File is too large to open.";
    if (verdict == LoadVerdict::NotBeside) text = "File is too large to open beside this text. Choose New first.";
    if (verdict == LoadVerdict::HalfUnit) text = "File is too large to open: its UTF-16 text ends in half a character.";
    if (verdict == LoadVerdict::NoRoomForCopy)
        text = "File is too large to open: the temporary folder has no room for a copy of its text.";
    ShowMessage(text, MB_ICONERROR);
}

// Streams the control's text out into the file in the document's encoding;
// false when any write failed.
static bool StreamFileOut(HANDLE file) {
    if (WindowedDocument()) {
        BusyScope busy(BusyKind::Saving, WindowedDocumentBytes());
        return WriteWindowedDocument(file);
    }
    BusyScope busy(BusyKind::Saving, static_cast<uint64_t>(TextLength()));
    StreamTarget = {file, false, {DocumentLineBreaks().style, CodeUnitsOf(DocumentEncoding())}, {}};
    StreamTarget.block.reserve(2 * WriteBlock);
    DocumentStream.dwCookie = 0;
    DocumentStream.dwError = 0;
    DocumentStream.pfnCallback = WriteCallback;
    StreamTextOut(DocumentStream, DocumentEncoding());
    if (!StreamTarget.failed && DocumentStream.dwError == 0) {
        EndLineBreaks(StreamTarget.breaks, StreamTarget.block);
        WriteBlockOut();
    }
    std::string().swap(StreamTarget.block);
    return !StreamTarget.failed && DocumentStream.dwError == 0;
}

void SetDocumentCaption() {
    std::string caption = DocumentCaption(PathUtf8(CurrentFilePath), (OptionFlags & OPT_PATHINCAPTION) != 0);
    SetWindowTextW(MainWindow, WideFromUtf8(caption).c_str());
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
    HANDLE file = CreateFileW(WidePath(CurrentFilePath).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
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
    LoadVerdict verdict = WhileBusy(BusyKind::Opening, GetFileSize(file, nullptr), [file] { return StreamFileIn(file); });
    SetWaitCursor(false);
    CloseHandle(file);
    if (verdict != LoadVerdict::GoOn) {
        // The document shown stays, under its own name.
        std::memcpy(CurrentFilePath, DocumentPathShown, sizeof CurrentFilePath);
        ShowLoadRefused(verdict);
        return;
    }
    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    DropBackup();
    NamingStep();
}

// The text of a file in `bytesEncoding`, put in the control as a document of
// `form`; false when the bytes are no clean text of that encoding or the
// control cannot hold them (the current text then stays).
static bool StreamBytesIn(std::string_view bytes, TextEncoding bytesEncoding, TextForm form) {
    std::string text;
    if (!IsUnicodeEncoding(bytesEncoding)) text.assign(bytes);
    else if (!DecodeText(bytes, bytesEncoding, text)) return false;
    const TextForm before = CurrentTextForm();
    StartTextForm(form);
    LoadVerdict verdict = WhileBusy(BusyKind::Opening, text.size(), [&text] {
        BusyTotal(text.size());
        TextFeed feed{text, 0};
        EDITSTREAM stream = FeedStream(feed);
        return StreamDocument(stream, ShapeOf(text, ControlCharsPerRow()));
    });
    if (verdict == LoadVerdict::GoOn) {
        CloseWindowedDocument();
        ForgetEditHistory();
        return true;
    }
    StartTextForm(before);
    ShowLoadRefused(verdict);
    return false;
}

// A kept text is in: it shows under its name (or untitled), modified.
static void NameKeptDocument() {
    if (CurrentFilePath[0] != '\0') {
        NamingStep();
    } else {
        DocumentPathShown[0] = '\0';
        SetWindowTextA(MainWindow, "Tolvane Edit");
    }
    SendMessageA(EditorControl, EM_SETMODIFY, TRUE, 0);
}

bool OpenKeptText(std::string_view bytes, TextEncoding bytesEncoding, TextForm form, long caret) {
    if (!StreamBytesIn(bytes, bytesEncoding, form)) {
        std::memcpy(CurrentFilePath, DocumentPathShown, sizeof CurrentFilePath);
        return false;
    }
    NameKeptDocument();
    caret = std::clamp(caret, 0L, TextLength());
    SendMessageA(EditorControl, EM_SETSEL, static_cast<WPARAM>(caret), caret);
    SendMessageA(EditorControl, EM_SCROLLCARET, 0, 0);
    ShowCaretPosition();
    return true;
}

bool OpenKeptWindow(TextEncoding encoding, LineBreaks breaks, uint64_t fileSize, const StoredPieces& edits,
                    uint64_t caret) {
    const TextForm before = CurrentTextForm();
    StartTextForm(FormFor(encoding, breaks));
    if (OpenWindowedDocument(WidePath(CurrentFilePath), encoding, breaks) != LoadVerdict::GoOn) {
        StartTextForm(before);
        std::memcpy(CurrentFilePath, DocumentPathShown, sizeof CurrentFilePath);
        ShowMessage("Can't open file.", MB_ICONERROR);
        return false;
    }
    ForgetEditHistory();
    if (!WindowLayEdits(fileSize, edits, caret)) {
        // The file is not the one the edits were made on after all: nothing of it stays.
        CmdNew();
        return false;
    }
    NameKeptDocument();
    // The recent list may have moved the caret to where the file was left last.
    WindowPlaceCaretAtByte(caret);
    ShowCaretPosition();
    return true;
}

LRESULT CmdNew() {
    if (!QuerySave(MainWindow)) return 0;
    DropBackup();
    CurrentFilePath[0] = '\0';
    DocumentPathShown[0] = '\0';
    SetWindowTextA(MainWindow, "Tolvane Edit");
    CloseWindowedDocument(true);
    ClearEditorText();
    // The empty text keeps the document's tab stops (Wine's control drops them).
    ApplyTabStops();
    StartTextForm(FormFor(TextEncoding::Ansi));
    ForgetEditHistory();
    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    ShowCaretPosition();
    return 0;
}

LRESULT CmdOpen() {
    SetUiActive(false);
    if (QuerySave(MainWindow)) {
        // The dialog edits CurrentFilePath in place; Cancel must give it back unchanged.
        char before[PATH_BYTES];
        std::memcpy(before, CurrentFilePath, sizeof before);
        OpenFileParams.Flags = 0x82864;
        if (ShowFileDialog(false)) LoadDocument();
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
    const std::wstring path = WidePath(CurrentFilePath);
    // The store reads its text from that very file while the save writes it.
    if (StoreReadsFile(path)) return false;
    if (existed) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    bool written = false;
    if (file != INVALID_HANDLE_VALUE) {
        written = StreamFileOut(file);
        written = FlushFileBuffers(file) && written;
        CloseHandle(file);
    }
    if (existed) SetFileAttributesW(path.c_str(), attributes);
    return written;
}

static LRESULT SaveDone() {
    DWORD start = 0;
    SendMessageA(EditorControl, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    // A window of a large document: the caret's place in the whole text.
    RecentCaretPositions[0] = WindowedDocument() ? static_cast<int32_t>(std::min<uint64_t>(WindowCaretPlace(), INT32_MAX))
                                                 : static_cast<int32_t>(start);
    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    DropBackup();
    // The file now has one kind of line break.
    SetDocumentLineBreaks(DocumentLineBreaks().style);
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
    HANDLE file = CreateFileW(WidePath(CurrentFilePath).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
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
    // Where the file really is must be a name this program can hold; otherwise
    // rewriting the file through the document's path reaches it all the same.
    if (n == 0 || n >= 1024) {
        target.inPlace = true;
        return target;
    }
    std::wstring path(wide, n);
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) path = L"\\\\" + path.substr(8);
    else if (path.rfind(L"\\\\?\\", 0) == 0) path = path.substr(4);
    std::string text = PathTextOf(path);
    if (text.size() < PATH_BYTES) target.path = text;
    else target.inPlace = true;
    return target;
}
}  // namespace

// Who owns a file and who may read or change it, as the system reports it;
// empty where the volume keeps no such rules. `fetch` asks for them by name
// or through an open handle.
template <typename Fetch>
static std::string AccessRules(Fetch fetch) {
    const SECURITY_INFORMATION what =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    DWORD needed = 0;
    fetch(what, nullptr, 0, &needed);
    if (needed == 0) return {};
    std::string rules(needed, '\0');
    if (!fetch(what, rules.data(), needed, &needed)) return {};
    return rules;
}
static std::string AccessRulesOf(const char* path) {
    const std::wstring wide = WidePath(path);
    return AccessRules([&wide](SECURITY_INFORMATION what, char* rules, DWORD size, DWORD* needed) {
        return GetFileSecurityW(wide.c_str(), what, rules, size, needed);
    });
}
// (A temporary file that is still to go away when closed cannot be opened by name.)
static std::string AccessRulesOf(HANDLE file) {
    return AccessRules([file](SECURITY_INFORMATION what, char* rules, DWORD size, DWORD* needed) {
        return GetKernelObjectSecurity(file, what, rules, size, needed);
    });
}

// True when the last failure was the folder refusing the operation, not a
// full disk, a gone device or a file held open by another program.
static bool RefusedByFolder() {
    DWORD error = GetLastError();
    return error == ERROR_ACCESS_DENIED;
}

// Removes a temporary file; where the folder keeps it, at least the copy of
// the text in it goes. (Wine reports a deletion that the folder refused as done.)
static void DiscardTempFile(const std::string& tempText) {
    const std::wstring temp = WidePath(tempText);
    DeleteFileW(temp.c_str());
    if (GetFileAttributesW(temp.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

// Writes the text beside the file first and only then replaces it, so a write
// that fails half-way (disk full, device gone) leaves the old content intact.
// The new file has the rules of a new file in that folder; where the old one
// had rules of its own (a private file, a script that may run) the file is
// rewritten itself instead, so that it keeps them.
// An ANSI document that took characters its code page lacks would lose them
// as "?": the save asks to store it as UTF-8 instead, and No writes nothing.
// A save nobody watches (the one on switching programs) writes nothing either
// and leaves the document modified.
static bool EncodingSettled() {
    if (IsUnicodeEncoding(DocumentEncoding()) || TextFitsAnsi()) return true;
    if (SaveOnSwitchRunning) return false;
    int answer = ShowMessage("The text holds characters that ANSI cannot store.\n\n"
                             "Do you wish to save it as UTF-8 instead?",
                             MB_YESNO | MB_ICONWARNING);
    if (answer != IDYES) return false;
    SetDocumentEncoding(TextEncoding::Utf8);
    return true;
}

static LRESULT SaveToCurrentPath() {
    if (!EncodingSettled()) return 1;
    SaveTarget target = FindSaveTarget();
    const char* path = target.path.c_str();
    const std::wstring widePath = WidePath(target.path);
    DWORD attributes = GetFileAttributesW(widePath.c_str());
    bool existed = attributes != INVALID_FILE_ATTRIBUTES;

    std::string folder(FolderOf(target.path));
    if (folder.empty()) folder = ".";
    // A temporary name needs 14 characters after the folder; a document whose
    // full path still fits is written in place rather than refused.
    if (target.inPlace || WidePath(folder).size() + 14 >= MAX_PATH)
        return WriteInPlace(attributes, existed) ? SaveDone() : SaveFailed();
    // A folder may let its files be rewritten and still refuse new files (the
    // temporary one among them): the file is then rewritten itself.
    // Only a refusal leads there: a full disk must never truncate the file.
    // Until the copy is kept, a save cut short leaves no copy of the text
    // beside the file; the old file's rules are compared while it is open.
    std::string temp;
    HANDLE file = CreateTempFile(folder.c_str(), temp);
    if (file == INVALID_HANDLE_VALUE)
        return RefusedByFolder() && WriteInPlace(attributes, existed) ? SaveDone() : SaveFailed();
    bool written = StreamFileOut(file);
    written = FlushFileBuffers(file) && written;
    bool keep = written && (!existed || AccessRulesOf(file) == AccessRulesOf(path));
    if (keep) {
        if (existed) SetFileAttributesW(widePath.c_str(), FILE_ATTRIBUTE_NORMAL);
        KeepTempFile(file);
    }
    CloseHandle(file);
    if (!written) {
        DiscardTempFile(temp);
        return SaveFailed();
    }
    if (!keep) {
        DiscardTempFile(temp);
        return WriteInPlace(attributes, existed) ? SaveDone() : SaveFailed();
    }
    // A mapped file cannot be replaced: the store lets go of the file it
    // reads only now that the copy is whole, and takes it back if the
    // replace fails.
    const bool overStore = StoreReadsFile(widePath);
    if (overStore) ReleaseStoreFile();
    if (!MoveFileExW(WidePath(temp).c_str(), widePath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        bool refused = RefusedByFolder();
        if (overStore && !ReopenStoreFile(widePath, false)) ShowMessage("Can't open file.", MB_ICONERROR);
        if (overStore) refused = false;
        if (existed) SetFileAttributesW(widePath.c_str(), attributes);
        DiscardTempFile(temp);
        // A folder that keeps every name it holds lets no file be replaced by
        // another, yet may let the file be rewritten; a file another program
        // holds open fails here (a sharing violation) and is not rewritten.
        return refused && WriteInPlace(attributes, existed) ? SaveDone() : SaveFailed();
    }
    if (existed) SetFileAttributesW(widePath.c_str(), attributes);
    // A large document reads the saved file from now on: the old one is no longer held.
    if (WindowedDocument() && !ReopenStoreFile(widePath, true)) ShowMessage("Can't open file.", MB_ICONERROR);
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
        SaveAsEncoding = DocumentEncoding();
        SaveAsLineBreaks = DocumentLineBreaks().style;
        if (!ShowFileDialog(true)) {
            std::memcpy(CurrentFilePath, before, sizeof before);
            return 1;
        }
        // A large document read in place is written as its bytes are (a
        // UTF-16 one in either byte order).
        if (WindowedDocument() && ((SaveAsEncoding != DocumentEncoding() && !WindowWritesIn(SaveAsEncoding)) ||
                                   SaveAsLineBreaks != DocumentLineBreaks().style)) {
            std::memcpy(CurrentFilePath, before, sizeof before);
            ShowMessage("A file this large is saved in its own encoding and line breaks.", MB_ICONINFORMATION);
            return 1;
        }
        SetDocumentEncoding(SaveAsEncoding);
        if (SaveAsLineBreaks != DocumentLineBreaks().style) SetDocumentLineBreaks(SaveAsLineBreaks);
        NamingStep();
        if (CurrentFilePath[0] != '\0') return SaveToCurrentPath();
    }
}
