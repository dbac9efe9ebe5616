// The Preferences dialog: options without menu commands, tab and align widths,
// and the macro list with its hot-key box. Nothing is applied before OK.
#include "macros/macros.h"
#include "macros/macro_text.h"
#include "base/state.h"
#include "res/resource.h"
#include "editing/editing.h"
#include "document/document.h"
#include "settings/settings.h"
#include <commctrl.h>
#include <climits>
#include <string>
#include <vector>

static int EditedMacroIndex = -1;
static WNDPROC KeyBoxOwnProc;
// Set while the dialog itself puts a whole text into the Macro box, which must
// not re-sort the list.
static bool SettingMacroText;
// Set after the key box took Enter, Space, Delete or Backspace as a value.
static bool SwallowKeyChar;

constexpr int ALIGN_WIDTH_MIN = 20, ALIGN_WIDTH_MAX = 100;

struct OptionBox { int id; DWORD bit; };
static const OptionBox OptionBoxes[] = {
    {IDC_ASKRELOAD, OPT_ASKRELOAD},   {IDC_SAVEONSWITCH, OPT_SAVEONSWITCH},
    {IDC_SELECTIONBAR, OPT_SELECTIONBAR}, {IDC_ALTINS, OPT_ALTINS},
    {IDC_SMARTHOME, OPT_SMARTHOME},   {IDC_PATHINCAPTION, OPT_PATHINCAPTION},
};

static LRESULT List(HWND dlg, UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
    return SendDlgItemMessageA(dlg, IDC_MACROLIST, msg, wp, lp);
}

// Read in the list's own wide characters and turned back into ANSI here: Wine
// copies the ANSI form of an entry through a fixed stack buffer of 512
// characters, and a longer macro text overran it and ended the program.
static std::string ListText(HWND dlg, int index) {
    HWND list = GetDlgItem(dlg, IDC_MACROLIST);
    LRESULT n = SendMessageW(list, LB_GETTEXTLEN, index, 0);
    if (n <= 0) return {};
    std::wstring wide(static_cast<size_t>(n) + 1, L'\0');
    n = SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(wide.data()));
    if (n <= 0) return {};
    int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    std::string text(bytes > 0 ? static_cast<size_t>(bytes) : 0, '\0');
    if (bytes > 0)
        WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(n), text.data(), bytes, nullptr, nullptr);
    return text;
}

static std::string MacroBoxText(HWND dlg) {
    HWND box = GetDlgItem(dlg, IDC_MACROTEXT);
    int n = GetWindowTextLengthA(box);
    std::string text(static_cast<size_t>(n) + 1, '\0');
    n = GetWindowTextA(box, text.data(), n + 1);
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

static void SetMacroBoxText(HWND dlg, const std::string& text) {
    SettingMacroText = true;
    SetDlgItemTextA(dlg, IDC_MACROTEXT, text.c_str());
    SettingMacroText = false;
}

static void SetKeyBox(HWND dlg, LRESULT hotKey) {
    SendDlgItemMessageA(dlg, IDC_HOTKEY, HKM_SETHOTKEY, static_cast<WPARAM>(hotKey & 0xFFFF), 0);
}

static void SetStatus(HWND dlg, const std::string& text) {
    SetDlgItemTextA(dlg, IDC_STATUS, text.c_str());
}

// An empty macro that is being edited blocks leaving it.
static bool EmptyMacroBlocks(HWND dlg) {
    if (EditedMacroIndex == -1 || GetWindowTextLengthA(GetDlgItem(dlg, IDC_MACROTEXT)) != 0) return false;
    List(dlg, LB_SETCURSEL, EditedMacroIndex);
    SetStatus(dlg, "Please enter macro");
    SetFocus(GetDlgItem(dlg, IDC_MACROTEXT));
    return true;
}

// After every key in the key box: the selected entry takes the key, and an
// entry that already has it is named.
static void RecordKey(HWND dlg) {
    LRESULT value = SendDlgItemMessageA(dlg, IDC_HOTKEY, HKM_GETHOTKEY, 0, 0) & 0xFFFF;
    int selected = static_cast<int>(List(dlg, LB_GETCURSEL));
    // With no entry selected the key stays in the box only; typing a text then
    // makes the entry that takes it.
    if (selected != LB_ERR) List(dlg, LB_SETITEMDATA, selected, value);
    std::string status;
    int count = static_cast<int>(List(dlg, LB_GETCOUNT));
    // "No key" is never busy.
    for (int j = 0; value != 0 && j < count; ++j) {
        if (j == selected || List(dlg, LB_GETITEMDATA, j) != value) continue;
        status = "Busy key: " + ListText(dlg, j);
        break;
    }
    SetStatus(dlg, status);
}

static bool HeldDown(int vk) { return GetKeyState(vk) < 0; }

// Wine's hot-key control counts the modifiers from the key messages it gets
// itself: a Shift pressed in the box and let go after Shift+Tab had moved the
// focus away stayed down for it, and went into every later key. Before a key
// reaches it, it is told which modifiers are held now.
static void TellHeldModifiers(HWND box) {
    for (WORD vk : {VK_SHIFT, VK_CONTROL, VK_MENU})
        CallWindowProcA(KeyBoxOwnProc, box, HeldDown(vk) ? WM_KEYDOWN : WM_KEYUP, vk, 0);
}

static LRESULT CALLBACK KeyBoxProc(HWND box, UINT msg, WPARAM wp, LPARAM lp) {
    HWND dlg = GetParent(box);
    WORD modifiers = 0;
    if (msg == WM_KEYDOWN && (wp == VK_RETURN || wp == VK_SPACE || wp == VK_DELETE || wp == VK_BACK)) {
        if (HeldDown(VK_SHIFT)) modifiers |= HOTKEYF_SHIFT;
        if (HeldDown(VK_CONTROL)) modifiers |= HOTKEYF_CONTROL;
    } else if (msg == WM_SYSKEYDOWN && (wp == VK_RETURN || wp == VK_DELETE || wp == VK_BACK)) {
        modifiers = HOTKEYF_ALT;
    }
    LRESULT result = 0;
    if (modifiers) {
        // The control itself refuses these keys; they are set as a value instead.
        CallWindowProcA(KeyBoxOwnProc, box, HKM_SETHOTKEY, MAKEWORD(wp, modifiers), 0);
        SwallowKeyChar = true;
    } else if ((msg == WM_CHAR || msg == WM_SYSCHAR) && SwallowKeyChar) {
        // The character made from a key taken above would clear the value again.
        SwallowKeyChar = false;
    } else {
        if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) {
            SwallowKeyChar = false;
            TellHeldModifiers(box);
        }
        result = CallWindowProcA(KeyBoxOwnProc, box, msg, wp, lp);
        if (msg == WM_GETDLGCODE && lp) {
            // Shift+Enter and Ctrl+Enter are keys for the box, not presses of the
            // default button; a plain Enter still presses New.
            const MSG* m = reinterpret_cast<const MSG*>(lp);
            if (m->message == WM_KEYDOWN && m->wParam == VK_RETURN &&
                (HeldDown(VK_SHIFT) || HeldDown(VK_CONTROL)))
                result |= DLGC_WANTMESSAGE;
        }
        if (msg == WM_SETFOCUS) SendMessageA(dlg, DM_SETDEFID, IDC_NEWMACRO, 0);
        if (msg == WM_KILLFOCUS) SendMessageA(dlg, DM_SETDEFID, IDOK, 0);
    }
    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) RecordKey(dlg);
    return result;
}

static INT_PTR InitDialog(HWND dlg) {
    for (const OptionBox& o : OptionBoxes)
        CheckDlgButton(dlg, o.id, (OptionFlags & o.bit) ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemInt(dlg, IDC_WIDTH, static_cast<UINT>(AlignWidth), FALSE);
    SendDlgItemMessageA(dlg, IDC_WIDTHSPIN, UDM_SETRANGE, 0, MAKELPARAM(ALIGN_WIDTH_MAX, ALIGN_WIDTH_MIN));
    CheckDlgButton(dlg, (OptionFlags & OPT_TAB8) ? IDC_TAB8 : IDC_TAB4, BST_CHECKED);

    HWND keyBox = GetDlgItem(dlg, IDC_HOTKEY);
    KeyBoxOwnProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(keyBox, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(KeyBoxProc)));
    EditedMacroIndex = 0;
    SetStatus(dlg, "");

    for (int i = 0; i < MacroCount; ++i) {
        std::string text(MacroTextOf(i));
        const ACCEL& record = AcceleratorEntries[i];
        LRESULT hotKey = HotKeyFromRecord(record.fVirt, record.key);
        LRESULT at = List(dlg, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (at < 0) continue;
        List(dlg, LB_SETITEMDATA, at, hotKey);
        if (i == 0) {
            List(dlg, LB_SETCURSEL, at);
            SetMacroBoxText(dlg, text);
            SetKeyBox(dlg, hotKey);
        }
    }
    return TRUE;
}

static void NewMacro(HWND dlg) {
    if (EmptyMacroBlocks(dlg)) return;
    LRESULT at = List(dlg, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
    List(dlg, LB_SETITEMDATA, at, 0);
    EditedMacroIndex = static_cast<int>(at);
    List(dlg, LB_SETCURSEL, at);
    SetMacroBoxText(dlg, "");
    SetKeyBox(dlg, 0);
    SetFocus(GetDlgItem(dlg, IDC_MACROTEXT));
}

static void DeleteMacro(HWND dlg) {
    LRESULT selected = List(dlg, LB_GETCURSEL);
    if (selected != LB_ERR) List(dlg, LB_DELETESTRING, selected);
    SetMacroBoxText(dlg, "");
    SetKeyBox(dlg, 0);
    EditedMacroIndex = -1;
}

static void ShowWildcards(HWND dlg) {
    HMENU menu = LoadMenuA(AppInstance, MAKEINTRESOURCEA(IDR_WILDCARDMENUS));
    RECT button{};
    GetWindowRect(GetDlgItem(dlg, IDC_WILDCARDS), &button);
    TrackPopupMenu(GetSubMenu(menu, 0), 0, button.left, button.bottom, 0, dlg, nullptr);
    DestroyMenu(menu);
    SetFocus(GetDlgItem(dlg, IDC_MACROTEXT));
}

static void SelectionChanged(HWND dlg) {
    if (EmptyMacroBlocks(dlg)) return;
    int selected = static_cast<int>(List(dlg, LB_GETCURSEL));
    EditedMacroIndex = selected;
    if (selected == LB_ERR) return;
    SetKeyBox(dlg, List(dlg, LB_GETITEMDATA, selected));
    SetMacroBoxText(dlg, ListText(dlg, selected));
    SetStatus(dlg, "");
}

// The list always shows the Macro box's current text, sorted into its place.
static void MacroTextChanged(HWND dlg) {
    if (SettingMacroText) return;
    LRESULT selected = List(dlg, LB_GETCURSEL);
    LRESULT hotKey;
    if (selected != LB_ERR) {
        hotKey = List(dlg, LB_GETITEMDATA, selected);
        List(dlg, LB_DELETESTRING, selected);
    } else {
        // A text typed with no entry selected starts a new entry with the key
        // the box shows (none after Delete or before the first macro).
        hotKey = SendDlgItemMessageA(dlg, IDC_HOTKEY, HKM_GETHOTKEY, 0, 0) & 0xFFFF;
    }
    std::string text = MacroBoxText(dlg);
    LRESULT at = List(dlg, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at < 0) return;
    List(dlg, LB_SETITEMDATA, at, hotKey);
    List(dlg, LB_SETCURSEL, at);
    EditedMacroIndex = static_cast<int>(at);
}

static bool Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

static void SetOption(DWORD bit, bool on) {
    if (on) OptionFlags |= bit; else OptionFlags &= ~bit;
}

static void ApplyTabChoice(bool eight) {
    bool wasEight = (OptionFlags & OPT_TAB8) != 0;
    if (eight == wasEight) return;
    SetOption(OPT_TAB8, eight);
    if (eight) TabInterval = TabInterval > INT_MAX / 2 ? INT_MAX : TabInterval * 2;
    else TabInterval /= 2;
    bool active = UiActive();
    SetUiActive(false);
    ApplyTabStops();
    SetUiActive(active);
}

static void ApplyOptions(HWND dlg) {
    SetOption(OPT_ASKRELOAD, Checked(dlg, IDC_ASKRELOAD));
    SetOption(OPT_SAVEONSWITCH, Checked(dlg, IDC_SAVEONSWITCH));
    SetOption(OPT_SELECTIONBAR, Checked(dlg, IDC_SELECTIONBAR));
    ApplySelectionBar();
    SetOption(OPT_PATHINCAPTION, Checked(dlg, IDC_PATHINCAPTION));
    ApplyTabChoice(Checked(dlg, IDC_TAB8));
    // The width is kept within the spin's range; an empty box keeps the old one.
    BOOL read = FALSE;
    UINT width = GetDlgItemInt(dlg, IDC_WIDTH, &read, FALSE);
    if (read) {
        if (width < ALIGN_WIDTH_MIN) width = ALIGN_WIDTH_MIN;
        if (width > ALIGN_WIDTH_MAX) width = ALIGN_WIDTH_MAX;
        AlignWidth = static_cast<int32_t>(width);
    }
    SetOption(OPT_ALTINS, Checked(dlg, IDC_ALTINS));
    SetOption(OPT_SMARTHOME, Checked(dlg, IDC_SMARTHOME));
    if (CurrentFilePath[0]) SetDocumentCaption();
}

static std::vector<MacroEntry> ListEntries(HWND dlg) {
    std::vector<MacroEntry> entries;
    int count = static_cast<int>(List(dlg, LB_GETCOUNT));
    for (int j = 0; j < count; ++j)
        entries.push_back({ListText(dlg, j), static_cast<int32_t>(List(dlg, LB_GETITEMDATA, j))});
    return entries;
}

static void Accept(HWND dlg) {
    if (MacroCount != 0 && EmptyMacroBlocks(dlg)) return;
    // A store that could not be read back is refused before anything changes.
    MacroStore store = BuildMacroStore(ListEntries(dlg));
    if (!store.refusal.empty()) {
        SetStatus(dlg, store.refusal);
        return;
    }
    // Swapping the blocks in first changes nothing visible, and a lack of memory
    // then leaves every setting as it was.
    if (!ReplaceMacroStore(store)) {
        SetStatus(dlg, "Not enough memory for the macros");
        return;
    }
    ApplyOptions(dlg);
    HMENU bar = GetMenu(MainWindow);
    DeleteMenu(bar, 4, MF_BYPOSITION);
    BuildMacrosPopup();
    DrawMenuBar(MainWindow);
    BuildAcceleratorTable();
    WriteSettings();
    EndDialog(dlg, IDOK);
}

static INT_PTR Command(HWND dlg, WORD id, WORD code) {
    if (id & IDM_WILDCARD_BIT) {
        // A Wildcards menu item: "%" and the letter its id carries.
        char wildcard[3] = {'%', static_cast<char>(id & 0xFF), '\0'};
        SendDlgItemMessageA(dlg, IDC_MACROTEXT, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wildcard));
        return TRUE;
    }
    switch (id) {
    case IDOK: Accept(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
    case IDC_NEWMACRO: NewMacro(dlg); return TRUE;
    case IDC_DELETEMACRO: DeleteMacro(dlg); return TRUE;
    case IDC_WILDCARDS: ShowWildcards(dlg); return TRUE;
    case IDC_MACROLIST:
        if (code != LBN_SELCHANGE) return FALSE;
        SelectionChanged(dlg);
        return TRUE;
    case IDC_MACROTEXT:
        if (code != EN_UPDATE) return FALSE;
        MacroTextChanged(dlg);
        return TRUE;
    default: return FALSE;
    }
}

INT_PTR CALLBACK PreferencesDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: return InitDialog(dlg);
    case WM_COMMAND: return Command(dlg, LOWORD(wp), HIWORD(wp));
    case WM_VKEYTOITEM:
        if (LOWORD(wp) != VK_DELETE) return -1;
        DeleteMacro(dlg);
        return -2;
    case WM_DESTROY:
        SetWindowLongPtrA(GetDlgItem(dlg, IDC_HOTKEY), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(KeyBoxOwnProc));
        return FALSE;
    default: return FALSE;
    }
}
