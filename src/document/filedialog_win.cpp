// The Folder box and the "Open in a new window" check box that every file
// dialog carries below its own controls, and the Encoding and Line breaks
// boxes of Save As.
#include "document/document.h"
#include "base/state.h"
#include "settings/settings.h"
#include "res/resource.h"
#include "control/control.h"
#include <shellapi.h>
#include <cstring>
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

static void FillFolderBox(HWND dlg) {
    for (int i = 0; i < RECENT_SLOTS && RecentFolders[i][0]; ++i)
        SendDlgItemMessageA(dlg, IDC_FOLDER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(RecentFolders[i]));
}

// The user picked a folder: show it while the name typed so far stays.
static void ShowPickedFolder(HWND dlg) {
    HWND box = GetDlgItem(dlg, IDC_FOLDER);
    LRESULT item = SendMessageA(box, CB_GETCURSEL, 0, 0);
    ScratchB[0] = '\0';
    if (item != CB_ERR && SendMessageA(box, CB_GETLBTEXTLEN, item, 0) < PATH_BYTES)
        SendMessageA(box, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(ScratchB));
    else
        GetWindowTextA(box, ScratchB, PATH_BYTES);
    if (ScratchB[0] == '\0') return;
    // A listed folder may have been deleted or moved since; the dialog would take
    // its path for the name of a file and offer to create that file.
    DWORD attributes = GetFileAttributesA(ScratchB);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return;

    HWND fileDialog = GetParent(dlg);
    GetDlgItemTextA(fileDialog, FILE_NAME_FIELD, ScratchA, PATH_BYTES);
    // A file dialog that finds a folder in its name field changes to it and stays open.
    SetDlgItemTextA(fileDialog, FILE_NAME_FIELD, ScratchB);
    SendMessageA(fileDialog, WM_COMMAND, IDOK, 0);
    SetDlgItemTextA(fileDialog, FILE_NAME_FIELD, ScratchA);
}

static void StoreFolders(HWND dlg) {
    HWND box = GetDlgItem(dlg, IDC_FOLDER);
    int count = static_cast<int>(SendMessageA(box, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count && i < RECENT_SLOTS; ++i) {
        if (SendMessageA(box, CB_GETLBTEXTLEN, i, 0) >= PATH_BYTES) continue;
        SendMessageA(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(RecentFolders[i]));
    }
}

static void StartSecondInstance() {
    size_t length = std::strlen(SettingsFilePath);
    if (length < 3) return;
    char* extension = SettingsFilePath + length - 3;
    std::memcpy(extension, "exe", 3);
    ShellExecuteA(MainWindow, nullptr, SettingsFilePath, ScratchA, nullptr, SW_SHOWNORMAL);
    std::memcpy(extension, "cfg", 3);
}

// Returns true when the confirmation is refused (the file goes to a new window).
static bool ConfirmFile(HWND dlg, const OFNOTIFYA* note) {
    HWND fileDialog = GetParent(dlg);
    // The dialog has written the chosen file's full path into the record's buffer
    // before it asks. Wine's answer to CDM_GETFILEPATH is the folder shown and the
    // text of the name field joined, which for a typed full path names no file;
    // so the record's path is taken first, and it is copied now, as the record's
    // buffer may be a scratch buffer that the steps below reuse.
    char chosen[PATH_BYTES] = {};
    if (note->lpOFN && note->lpOFN->lpstrFile)
        lstrcpynA(chosen, note->lpOFN->lpstrFile, PATH_BYTES);

    ScratchA[0] = '\0';
    SendMessageA(fileDialog, CDM_GETFOLDERPATH, PATH_BYTES, reinterpret_cast<LPARAM>(ScratchA));
    ScratchA[PATH_BYTES - 1] = '\0';
    HWND box = GetDlgItem(dlg, IDC_FOLDER);
    // The exact search ignores letter case, so C:\TEXTS is not added beside C:\Texts.
    if (ScratchA[0] && SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(ScratchA)) == CB_ERR)
        SendMessageA(box, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(ScratchA));
    StoreFolders(dlg);
    // Written before a second instance starts, so that it reads the new folder list.
    WriteSettings();

    if (IsDlgButtonChecked(dlg, IDC_NEWWINDOW) != BST_CHECKED) return false;
    ScratchA[0] = '\0';
    if (chosen[0]) std::memcpy(ScratchA, chosen, PATH_BYTES);
    else SendMessageA(fileDialog, CDM_GETFILEPATH, PATH_BYTES, reinterpret_cast<LPARAM>(ScratchA));
    ScratchA[PATH_BYTES - 1] = '\0';
    StartSecondInstance();
    SendMessageA(fileDialog, WM_COMMAND, IDCANCEL, 0);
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
            ConfirmFile(dlg, reinterpret_cast<const OFNOTIFYA*>(lp))) {
            SetWindowLongPtrA(dlg, DWLP_MSGRESULT, 1);
            return TRUE;
        }
        return 0;
    default:
        return 0;
    }
}
