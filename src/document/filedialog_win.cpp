// The Folder box and the "Open in a new window" check box that every file
// dialog carries below its own controls, and the Encoding and Line breaks
// boxes of Save As.
#include "document/document.h"
#include "base/state.h"
#include "settings/settings.h"
#include "res/resource.h"
#include "control/control.h"
#include "base/path.h"
#include <shellapi.h>
#include <cstring>
#include <cwchar>
#include <string>
#include <iterator>

constexpr int FILE_NAME_FIELD = 1152;   // edt1 of the dialog that owns the template

TextEncoding SaveAsEncoding = TextEncoding::Ansi;
LineBreakStyle SaveAsLineBreaks = LineBreakStyle::CrLf;

namespace {
constexpr TextEncoding EncodingChoices[] = {TextEncoding::Ansi, TextEncoding::Utf8, TextEncoding::Utf8Bom,
                                            TextEncoding::Utf16Le, TextEncoding::Utf16Be};
struct LineBreakChoice { LineBreakStyle style; const char* name; };
constexpr LineBreakChoice LineBreakChoices[] = {{LineBreakStyle::CrLf, "CR LF (Windows)"},
                                                {LineBreakStyle::Lf, "LF (Unix)"},
                                                {LineBreakStyle::Cr, "CR (Macintosh)"}};

// Only Save As writes a file: the other dialogs show no Encoding box.
bool IsSaveDialog() { return (OpenFileParams.Flags & OFN_OVERWRITEPROMPT) != 0; }

void FillEncodingBox(HWND dlg) {
    HWND box = GetDlgItem(dlg, IDC_ENCODING);
    HWND breaks = GetDlgItem(dlg, IDC_LINEBREAKS);
    if (!IsSaveDialog()) {
        for (int id : {IDC_ENCODING, IDC_ENCODINGLABEL, IDC_LINEBREAKS, IDC_LINEBREAKSLABEL})
            ShowWindow(GetDlgItem(dlg, id), SW_HIDE);
        return;
    }
    SaveAsEncoding = DocumentEncoding();
    for (TextEncoding e : EncodingChoices) {
        LRESULT at = SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(EncodingName(e)));
        if (e == SaveAsEncoding) SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
    SaveAsLineBreaks = DocumentLineBreaks().style;
    for (const LineBreakChoice& c : LineBreakChoices) {
        LRESULT at = SendMessageA(breaks, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.name));
        if (c.style == SaveAsLineBreaks) SendMessageA(breaks, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
}

void TakeEncoding(HWND dlg) {
    if (!IsSaveDialog()) return;
    LRESULT item = SendDlgItemMessageA(dlg, IDC_ENCODING, CB_GETCURSEL, 0, 0);
    if (item >= 0 && item < static_cast<LRESULT>(std::size(EncodingChoices)))
        SaveAsEncoding = EncodingChoices[item];
    item = SendDlgItemMessageA(dlg, IDC_LINEBREAKS, CB_GETCURSEL, 0, 0);
    if (item >= 0 && item < static_cast<LRESULT>(std::size(LineBreakChoices)))
        SaveAsLineBreaks = LineBreakChoices[item].style;
}
}  // namespace

// The Folder box lists the recent folders as the system names them.
static void FillFolderBox(HWND dlg) {
    for (int i = 0; i < RECENT_SLOTS && RecentFolders[i][0]; ++i)
        SendDlgItemMessageW(dlg, IDC_FOLDER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WidePath(RecentFolders[i]).c_str()));
}

static std::wstring FolderBoxItem(HWND box, LRESULT item) {
    LRESULT length = SendMessageW(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(item), 0);
    if (length < 0 || length >= PATH_BYTES) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text.data()));
    text.resize(wcsnlen(text.c_str(), text.size()));
    return text;
}

// The user picked a folder: show it while the name typed so far stays.
static void ShowPickedFolder(HWND dlg) {
    HWND box = GetDlgItem(dlg, IDC_FOLDER);
    LRESULT item = SendMessageW(box, CB_GETCURSEL, 0, 0);
    std::wstring folder;
    if (item != CB_ERR) {
        folder = FolderBoxItem(box, item);
    } else {
        wchar_t typed[PATH_BYTES] = {};
        GetWindowTextW(box, typed, PATH_BYTES);
        folder = typed;
    }
    if (folder.empty()) return;
    // A listed folder may have been deleted or moved since; the dialog would take
    // its path for the name of a file and offer to create that file.
    DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return;

    HWND fileDialog = GetParent(dlg);
    wchar_t typedName[PATH_BYTES] = {};
    GetDlgItemTextW(fileDialog, FILE_NAME_FIELD, typedName, PATH_BYTES);
    // A file dialog that finds a folder in its name field changes to it and stays open.
    SetDlgItemTextW(fileDialog, FILE_NAME_FIELD, folder.c_str());
    SendMessageW(fileDialog, WM_COMMAND, IDOK, 0);
    SetDlgItemTextW(fileDialog, FILE_NAME_FIELD, typedName);
}

// The box's folders become the recent folders; one whose path text does not
// fit its slot is left where it was.
static void StoreFolders(HWND dlg) {
    HWND box = GetDlgItem(dlg, IDC_FOLDER);
    int count = static_cast<int>(SendMessageW(box, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count && i < RECENT_SLOTS; ++i) {
        std::wstring folder = FolderBoxItem(box, i);
        if (!folder.empty()) PutPathText(RecentFolders[i], PATH_BYTES, folder);
    }
}

void StartSecondInstance(const std::wstring& chosen) {
    std::wstring program = WidePath(SettingsFilePath);
    if (program.size() < 3) return;
    program.replace(program.size() - 3, 3, L"exe");
    ShellExecuteW(MainWindow, nullptr, program.c_str(), chosen.c_str(), nullptr, SW_SHOWNORMAL);
}

// Returns true when the confirmation is refused (the file goes to a new window).
static bool ConfirmFile(HWND dlg, const OFNOTIFYW* note) {
    HWND fileDialog = GetParent(dlg);
    // The dialog has written the chosen file's full path into the record's buffer
    // before it asks. Wine's answer to CDM_GETFILEPATH is the folder shown and the
    // text of the name field joined, which for a typed full path names no file;
    // so the record's path is taken first.
    std::wstring chosen;
    if (note->lpOFN && note->lpOFN->lpstrFile) chosen = note->lpOFN->lpstrFile;

    wchar_t folder[PATH_BYTES] = {};
    SendMessageW(fileDialog, CDM_GETFOLDERPATH, PATH_BYTES, reinterpret_cast<LPARAM>(folder));
    folder[PATH_BYTES - 1] = L'\0';
    HWND box = GetDlgItem(dlg, IDC_FOLDER);
    // The exact search ignores letter case, so C:\TEXTS is not added beside C:\Texts.
    if (folder[0] && SendMessageW(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>(folder)) == CB_ERR)
        SendMessageW(box, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(folder));
    StoreFolders(dlg);
    // Written before a second instance starts, so that it reads the new folder list.
    WriteSettings();

    if (IsDlgButtonChecked(dlg, IDC_NEWWINDOW) != BST_CHECKED) return false;
    if (chosen.empty()) {
        wchar_t path[PATH_BYTES] = {};
        SendMessageW(fileDialog, CDM_GETFILEPATH, PATH_BYTES, reinterpret_cast<LPARAM>(path));
        path[PATH_BYTES - 1] = L'\0';
        chosen = path;
    }
    StartSecondInstance(chosen);
    SendMessageW(fileDialog, WM_COMMAND, IDCANCEL, 0);
    return true;
}

// The filter of the shared record, in UTF-16 (its double NUL at the end included).
static std::wstring WideFilter(const char* filter) {
    std::wstring wide;
    if (!filter) return wide;
    const char* end = filter;
    while (end[0] || end[1]) ++end;
    return WideFromUtf8(std::string_view(filter, static_cast<size_t>(end - filter) + 2));
}

bool ShowFileDialog(bool save) {
    // The shared record says what to show; the wide dialog gives every name as it is.
    OPENFILENAMEW wide{};
    wide.lStructSize = OPENFILENAME_SIZE_32;
    wide.hwndOwner = OpenFileParams.hwndOwner;
    wide.hInstance = OpenFileParams.hInstance;
    const std::wstring filter = WideFilter(OpenFileParams.lpstrFilter);
    wide.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    wide.nFilterIndex = OpenFileParams.nFilterIndex;
    wchar_t file[PATH_BYTES] = {};
    std::wstring start = WidePath(OpenFileParams.lpstrFile ? OpenFileParams.lpstrFile : "");
    if (start.size() < PATH_BYTES) std::wmemcpy(file, start.c_str(), start.size());
    wide.lpstrFile = file;
    wide.nMaxFile = PATH_BYTES;
    wchar_t title[PATH_BYTES] = {};
    if (OpenFileParams.lpstrFileTitle) {
        wide.lpstrFileTitle = title;
        wide.nMaxFileTitle = PATH_BYTES;
    }
    wide.Flags = OpenFileParams.Flags;
    const std::wstring extension = WideFromUtf8(OpenFileParams.lpstrDefExt ? OpenFileParams.lpstrDefExt : "");
    wide.lpstrDefExt = OpenFileParams.lpstrDefExt ? extension.c_str() : nullptr;
    wide.lCustData = OpenFileParams.lCustData;
    wide.lpfnHook = OpenFileParams.lpfnHook;
    wide.lpTemplateName = MAKEINTRESOURCEW(IDD_FILEEXTRA);
    BOOL chosen = save ? GetSaveFileNameW(&wide) : GetOpenFileNameW(&wide);
    OpenFileParams.nFilterIndex = wide.nFilterIndex;
    if (!chosen) return false;
    char* target = OpenFileParams.lpstrFile;
    const std::wstring path(file, wcsnlen(file, PATH_BYTES));
    if (!target || !PutPathText(target, OpenFileParams.nMaxFile, path)) {
        ShowMessage(save ? "Can't save file. May be, you are attempting to write read-only disk (e.g. CD-ROM)."
                         : "Can't open file.",
                    MB_ICONERROR);
        return false;
    }
    if (OpenFileParams.lpstrFileTitle &&
        !PutPathText(OpenFileParams.lpstrFileTitle, OpenFileParams.nMaxFileTitle, std::wstring(title, wcsnlen(title, PATH_BYTES))))
        OpenFileParams.lpstrFileTitle[0] = '\0';
    return true;
}

UINT_PTR CALLBACK FileDialogHook(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG:
        FillFolderBox(dlg);
        FillEncodingBox(dlg);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wp) == IDC_FOLDER && HIWORD(wp) == CBN_SELENDOK) ShowPickedFolder(dlg);
        return 0;
    case WM_NOTIFY:
        if (reinterpret_cast<NMHDR*>(lp)->code == CDN_FILEOK) TakeEncoding(dlg);
        if (reinterpret_cast<NMHDR*>(lp)->code == CDN_FILEOK &&
            ConfirmFile(dlg, reinterpret_cast<const OFNOTIFYW*>(lp))) {
            SetWindowLongPtrA(dlg, DWLP_MSGRESULT, 1);
            return TRUE;
        }
        return 0;
    default:
        return 0;
    }
}
