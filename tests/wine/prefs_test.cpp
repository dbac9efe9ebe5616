// The Preferences dialog driven in-process: its template, the macro list with
// the key box, the options, OK and Cancel, and the settings file after OK.
#include "harness.h"
#include "macro_cfg.h"
#include "base/state.h"
#include "res/resource.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include <richedit.h>
#include <cstring>
#include <vector>

namespace {

// The dialog's own loop does this: dialog keys first, then dispatch.
void DialogPump(HWND dlg) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (IsWindow(dlg) && IsDialogMessageA(dlg, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Like a keyboard: the modifiers go down first (the hot-key control counts
// them from their own key messages), then the key, then everything comes up.
void DialogKey(HWND dlg, int id, WORD vk, std::initializer_list<WORD> modifiers = {}) {
    HWND target = GetDlgItem(dlg, id);
    SetFocus(target);
    DialogPump(dlg);
    BYTE saved[256], state[256];
    GetKeyboardState(saved);
    std::memcpy(state, saved, sizeof state);
    bool alt = false;
    for (WORD m : modifiers) alt = alt || m == VK_MENU;
    auto post = [&](WORD key, bool up) {
        LPARAM lp = 1 | (static_cast<LPARAM>(MapVirtualKeyA(key, 0)) << 16) | (alt ? (1 << 29) : 0);
        if (up) lp |= static_cast<LPARAM>(0xC0000000);
        UINT msg = alt ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
        PostMessageA(target, msg, key, lp);
        DialogPump(dlg);
    };
    for (WORD m : modifiers) {
        state[m] |= 0x80;
        SetKeyboardState(state);
        post(m, false);
    }
    post(vk, false);
    post(vk, true);
    for (WORD m : modifiers) {
        state[m] &= 0x7F;
        SetKeyboardState(state);
        post(m, true);
    }
    SetKeyboardState(saved);
}

void DialogType(HWND dlg, int id, const std::string& text) {
    HWND target = GetDlgItem(dlg, id);
    SetFocus(target);
    for (char c : text) {
        PostMessageA(target, WM_CHAR, static_cast<unsigned char>(c), 1);
        DialogPump(dlg);
    }
}

void DialogClick(HWND dlg, int id) {
    ClickButton(dlg, id);
    DialogPump(dlg);
}

std::vector<std::string> ListTexts(HWND dlg) {
    std::vector<std::string> texts;
    int count = static_cast<int>(SendDlgItemMessageA(dlg, IDC_MACROLIST, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[1024] = {};
        SendDlgItemMessageA(dlg, IDC_MACROLIST, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        texts.push_back(text);
    }
    return texts;
}

LRESULT ItemData(HWND dlg, int index) {
    return SendDlgItemMessageA(dlg, IDC_MACROLIST, LB_GETITEMDATA, index, 0);
}
int Selected(HWND dlg) {
    return static_cast<int>(SendDlgItemMessageA(dlg, IDC_MACROLIST, LB_GETCURSEL, 0, 0));
}
LRESULT KeyBox(HWND dlg) { return SendDlgItemMessageA(dlg, IDC_HOTKEY, HKM_GETHOTKEY, 0, 0); }
bool IsPreferences(HWND d) { return WindowText(d) == "Preferences"; }

// Runs the steps inside the open dialog, then presses the button that ends it.
void WithPreferences(std::function<void(HWND)> steps, int endButton) {
    bool ran = false;
    Respond([&, steps, endButton](HWND d) {
        if (!IsPreferences(d)) return false;
        ran = true;
        steps(d);
        if (endButton && IsWindow(d)) ClickButton(d, endButton);
        return true;
    });
    PostMessageA(MainWindow, WM_COMMAND, IDM_PREFERENCES, 0);
    Pump(100);
    for (int i = 0; i < 100 && PendingResponses(); ++i) Pump(20);
    EXPECT_TRUE(ran);
    EXPECT_EQ(UnansweredDialogs(), 0);
}

std::string PopupText(int position) {
    char text[512] = {};
    GetMenuStringA(GetSubMenu(GetMenu(MainWindow), 4), position, text, sizeof text, MF_BYPOSITION);
    return text;
}

void CALLBACK EndMenuTimer(HWND, UINT, UINT_PTR, DWORD) { EndMenu(); }

}  // namespace

TEST(PrefsWine, TemplateControlsInTabOrder) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    struct Expected { int id; const char* cls; const char* text; DWORD styles; RECT units; };  // units: x, y, w, h
    const Expected controls[] = {
        {99, "Static", "", SS_ICON, {10, 9, 20, 20}},
        {-1, "Button", "Saving", BS_GROUPBOX, {38, 0, 227, 36}},
        {1001, "Button", "&Ask for reload files modified with another programs", BS_AUTOCHECKBOX | WS_TABSTOP, {43, 10, 215, 10}},
        {1002, "Button", "&Save files when switching to another program", BS_AUTOCHECKBOX | WS_TABSTOP, {43, 22, 200, 10}},
        {1005, "Button", "Keyboard", BS_GROUPBOX, {6, 40, 233, 129}},
        // (a multi-column list scrolls sideways: the control drops WS_VSCROLL itself)
        {1019, "ListBox", "", LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT | LBS_MULTICOLUMN |
                              LBS_WANTKEYBOARDINPUT | WS_BORDER | WS_TABSTOP, {10, 50, 72, 114}},
        {1014, "Button", "&New", BS_PUSHBUTTON | WS_TABSTOP, {86, 50, 64, 12}},
        {1015, "Button", "&Delete", BS_PUSHBUTTON | WS_TABSTOP, {86, 64, 64, 12}},
        {1017, "Button", "&Wildcards", BS_PUSHBUTTON | WS_TABSTOP, {86, 78, 64, 12}},
        {-1, "Static", "&Macro:", SS_RIGHT | WS_GROUP, {159, 84, 74, 8}},
        {1020, "Edit", "", ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN | WS_BORDER | WS_TABSTOP, {85, 95, 148, 42}},
        {-1, "Static", "&Key:", WS_GROUP, {85, 140, 15, 8}},
        {1012, "msctls_hotkey32", "", WS_BORDER | WS_TABSTOP, {84, 150, 69, 14}},
        {1016, "Static", "", WS_GROUP, {157, 142, 76, 21}},
        // Two units wider on each side than first drawn: at 144 and 192 dpi the
        // text needs that room beside its larger check box.
        {1006, "Button", "Smart &Home", BS_AUTOCHECKBOX | WS_TABSTOP, {156, 48, 55, 10}},
        {1007, "Button", "Alt+&Ins instead of Ins", BS_AUTOCHECKBOX | WS_TABSTOP, {156, 62, 82, 10}},
        {1010, "Button", "Selection &bar", BS_AUTOCHECKBOX | WS_TABSTOP, {251, 52, 57, 10}},
        {1018, "Button", "Path in &caption", BS_AUTOCHECKBOX | WS_TABSTOP, {251, 67, 63, 10}},
        {-1, "Static", "&Tab width:", WS_GROUP, {251, 84, 34, 8}},
        {1029, "Button", "4", BS_AUTORADIOBUTTON, {251, 94, 20, 10}},
        {1030, "Button", "8 symbols", BS_AUTORADIOBUTTON, {273, 94, 47, 10}},
        {-1, "Static", "Wi&dth:", WS_GROUP, {251, 134, 22, 8}},
        {1031, "Edit", "80", ES_NUMBER | ES_RIGHT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {295, 132, 29, 14}},
        {1032, "msctls_updown32", "", UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS, {326, 132, 9, 15}},
        {1, "Button", "OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, {273, 4, 65, 15}},
        {2, "Button", "Cancel", BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, {273, 22, 65, 15}},
        {-1, "Button", "View", BS_GROUPBOX, {245, 40, 93, 74}},
        {-1, "Button", "", BS_GROUPBOX, {155, 40, 84, 38}},
        {-1, "Button", "Alignment", BS_GROUPBOX, {245, 119, 93, 51}},
    };
    WithPreferences([&](HWND d) {
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(d, GWL_STYLE)) & 0x00C800C0u, 0x00C800C0u);
        HWND child = GetWindow(d, GW_CHILD);
        for (const Expected& e : controls) {
            SCOPED_TRACE(e.id);
            ASSERT_NE(child, nullptr);
            char cls[64] = {};
            GetClassNameA(child, cls, sizeof cls);
            EXPECT_STRCASEEQ(cls, e.cls);
            EXPECT_EQ(static_cast<short>(GetDlgCtrlID(child)), e.id);
            if (e.id != 99) { EXPECT_EQ(WindowText(child), e.text); }
            DWORD style = static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE));
            DWORD want = (e.styles & ~WS_BORDER) | WS_CHILD | WS_VISIBLE;
            EXPECT_EQ(style & want, want);
            // The dialog manager turns a child's border into a sunken edge.
            if (e.styles & WS_BORDER) {
                EXPECT_TRUE((style & WS_BORDER) || (GetWindowLongA(child, GWL_EXSTYLE) & WS_EX_CLIENTEDGE));
            }
            // Places in dialog units; the icon takes its own size, and the spin
            // moves itself to its buddy's right edge, narrowing the buddy.
            // Each field is mapped on its own, as the dialog manager does.
            RECT place = e.units;
            MapDialogRect(d, &place);
            RECT got{};
            GetWindowRect(child, &got);
            MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&got), 2);
            if (e.id != 1032) {
                EXPECT_EQ(got.left, place.left);
                EXPECT_EQ(got.top, place.top);
            }
            if (e.id != 99 && e.id != 1031 && e.id != 1032) {
                EXPECT_EQ(got.right - got.left, place.right);
                EXPECT_EQ(got.bottom - got.top, place.bottom);
            }
            child = GetWindow(child, GW_HWNDNEXT);
        }
        EXPECT_EQ(SendDlgItemMessageA(d, IDC_WIDTHSPIN, UDM_GETRANGE, 0, 0), 0x00140064);
        RECT size = {0, 0, 344, 175}, client{};
        MapDialogRect(d, &size);
        GetClientRect(d, &client);
        EXPECT_EQ(client.right, size.right);
        EXPECT_EQ(client.bottom, size.bottom);
    }, IDCANCEL);
}

TEST(PrefsWine, EditMacrosAndOptionsThenOkRebuildsEverythingAndWritesTheFile) {
    EditorSession session;
    WriteFileBytes(session.Path("tolva.cfg"), MacroCfg({{0x0B, '1', "zeta"}, {0x03, 0, "beta"}}, 0x80000399));
    ASSERT_TRUE(session.Start());
    ASSERT_EQ(MacroCount, 2);

    WithPreferences([](HWND d) {
        // Opening: sorted list, macro 0 selected with its text and key.
        EXPECT_EQ(ListTexts(d), (std::vector<std::string>{"beta", "zeta"}));
        EXPECT_EQ(Selected(d), 1);
        EXPECT_EQ(DialogItemText(d, IDC_MACROTEXT), "zeta");
        EXPECT_EQ(KeyBox(d), 0x231);
        EXPECT_EQ(ItemData(d, 0), 0);
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_ASKRELOAD), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_SAVEONSWITCH), BST_UNCHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_SELECTIONBAR), BST_UNCHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_ALTINS), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_SMARTHOME), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_PATHINCAPTION), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_TAB4), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_TAB8), BST_UNCHECKED);
        EXPECT_EQ(DialogItemText(d, IDC_WIDTH), "80");

        // Up in the list selects "beta".
        DialogKey(d, IDC_MACROLIST, VK_UP);
        EXPECT_EQ(Selected(d), 0);
        EXPECT_EQ(DialogItemText(d, IDC_MACROTEXT), "beta");
        EXPECT_EQ(KeyBox(d), 0);

        // Ctrl+1 is zeta's: reported, and stored for beta all the same.
        DialogKey(d, IDC_HOTKEY, '1', {VK_CONTROL});
        EXPECT_EQ(KeyBox(d), 0x231);
        EXPECT_EQ(ItemData(d, 0), 0x231);
        EXPECT_EQ(DialogItemText(d, IDC_STATUS), "Busy key: zeta");
        // New is the default button while the key box has the focus.
        EXPECT_EQ(LOWORD(SendMessageA(d, DM_GETDEFID, 0, 0)), IDC_NEWMACRO);

        // New adds an empty entry and wants a text before anything else.
        DialogClick(d, IDC_NEWMACRO);
        EXPECT_EQ(ListTexts(d), (std::vector<std::string>{"", "beta", "zeta"}));
        EXPECT_EQ(Selected(d), 0);
        EXPECT_EQ(KeyBox(d), 0);
        EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_MACROTEXT));
        EXPECT_EQ(LOWORD(SendMessageA(d, DM_GETDEFID, 0, 0)), IDOK);
        DialogClick(d, IDC_NEWMACRO);
        EXPECT_EQ(DialogItemText(d, IDC_STATUS), "Please enter macro");
        EXPECT_EQ(ListTexts(d).size(), 3u);
        DialogKey(d, IDC_MACROLIST, VK_DOWN);   // blocked too: the empty entry stays selected
        EXPECT_EQ(Selected(d), 0);

        // Typing re-sorts the entry as it changes.
        DialogType(d, IDC_MACROTEXT, "mid");
        EXPECT_EQ(ListTexts(d), (std::vector<std::string>{"beta", "mid", "zeta"}));
        EXPECT_EQ(Selected(d), 1);

        // Keys the hot-key control refuses on its own.
        struct KeyCase { WORD vk; std::initializer_list<WORD> mods; LRESULT value; };
        const KeyCase keys[] = {
            {VK_RETURN, {VK_SHIFT}, 0x10D},
            {VK_SPACE, {VK_CONTROL}, 0x220},
            {VK_BACK, {VK_CONTROL, VK_SHIFT}, 0x308},
            {VK_RETURN, {VK_MENU}, 0x40D},
            {VK_DELETE, {VK_MENU}, 0x42E},
        };
        for (const KeyCase& k : keys) {
            SCOPED_TRACE(k.value);
            DialogKey(d, IDC_HOTKEY, k.vk, k.mods);
            EXPECT_EQ(KeyBox(d), k.value);
            EXPECT_EQ(ItemData(d, 1), k.value);
            EXPECT_EQ(ListTexts(d).size(), 3u);   // Enter with a modifier did not press New
            EXPECT_EQ(DialogItemText(d, IDC_STATUS), "");
        }

        // Rewriting beta moves it, with its key, behind "mid".
        DialogKey(d, IDC_MACROLIST, VK_UP);
        EXPECT_EQ(DialogItemText(d, IDC_MACROTEXT), "beta");
        SendDlgItemMessageA(d, IDC_MACROTEXT, EM_SETSEL, 0, -1);
        DialogType(d, IDC_MACROTEXT, "omega");
        EXPECT_EQ(ListTexts(d), (std::vector<std::string>{"mid", "omega", "zeta"}));
        EXPECT_EQ(Selected(d), 1);
        EXPECT_EQ(ItemData(d, 1), 0x231);

        // The Wildcards menu's percent sign.
        SendMessageA(d, WM_COMMAND, IDM_WC_PERCENT, 0);
        DialogPump(d);
        EXPECT_EQ(DialogItemText(d, IDC_MACROTEXT), "omega%%");
        EXPECT_EQ(ListTexts(d)[1], "omega%%");

        CheckDlgButton(d, IDC_ASKRELOAD, BST_UNCHECKED);
        CheckDlgButton(d, IDC_PATHINCAPTION, BST_UNCHECKED);
        CheckDlgButton(d, IDC_SELECTIONBAR, BST_CHECKED);
        CheckDlgButton(d, IDC_TAB4, BST_UNCHECKED);
        CheckDlgButton(d, IDC_TAB8, BST_CHECKED);
        SetDialogItemText(d, IDC_WIDTH, "150");
    }, IDOK);

    // The store in list order, with the records made from the keys.
    ASSERT_EQ(MacroCount, 3);
    ASSERT_EQ(MacroTextSize, 17);
    EXPECT_EQ(std::string(MacroTexts, 17), std::string("mid\0omega%%\0zeta\0", 17));
    EXPECT_EQ(MacroOffsets[0], 0);
    EXPECT_EQ(MacroOffsets[1], 4);
    EXPECT_EQ(MacroOffsets[2], 12);
    EXPECT_EQ(AcceleratorEntries[0].fVirt, 0x13);
    EXPECT_EQ(AcceleratorEntries[0].key, VK_DELETE);
    EXPECT_EQ(AcceleratorEntries[0].cmd, 0x1000);
    EXPECT_EQ(AcceleratorEntries[1].fVirt, 0x0B);
    EXPECT_EQ(AcceleratorEntries[1].key, '1');
    EXPECT_EQ(AcceleratorEntries[2].cmd, 0x1002);
    EXPECT_EQ(CopyAcceleratorTableA(AcceleratorTable, nullptr, 0), 3 + 24);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(GetMenu(MainWindow), 4)), 3);
    EXPECT_EQ(PopupText(1), "omega%%\tCtrl+1");
    EXPECT_EQ(PopupText(2), "zeta\tCtrl+1");
    EXPECT_EQ(PopupText(0).substr(0, 8), "mid\tAlt+");

    EXPECT_EQ(OptionFlags & ~static_cast<DWORD>(OPT_UIACTIVE), 0x8000059Cu);
    EXPECT_EQ(TabInterval, 960);
    EXPECT_EQ(AlignWidth, 100);   // kept within the spin's range
    EXPECT_EQ(TabStopsFormat.rgxTabs[0], 960);
    EXPECT_EQ(TabStopsFormat.rgxTabs[31], 32 * 960);
    EXPECT_NE(SendMessageA(EditorControl, EM_GETOPTIONS, 0, 0) & ECO_SELECTIONBAR, 0);

    EXPECT_EQ(ReadFileBytes(session.Path("tolva.cfg")),
              MacroCfg({{0x13, VK_DELETE, "mid"}, {0x0B, '1', "omega%%"}, {0x0B, '1', "zeta"}},
                       0x8000059C | (OptionFlags & OPT_UIACTIVE), 100, 960));

    // The new table is in force: Ctrl+1 runs the lower index.
    SetEditorText("");
    PressKey('1', {VK_CONTROL});
    EXPECT_EQ(EditorText(), "omega%");
}

TEST(PrefsWine, FirstMacroIntoAnEmptyStore) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    WithPreferences([](HWND d) {
        // Entry 0 counts as edited even though there is none yet.
        DialogClick(d, IDC_NEWMACRO);
        EXPECT_EQ(DialogItemText(d, IDC_STATUS), "Please enter macro");
        EXPECT_TRUE(ListTexts(d).empty());
        // A key with no entry is kept in the box only, then goes to the typed entry.
        DialogKey(d, IDC_HOTKEY, 'K', {VK_CONTROL});
        EXPECT_TRUE(ListTexts(d).empty());
        DialogType(d, IDC_MACROTEXT, "x");
        EXPECT_EQ(ListTexts(d), (std::vector<std::string>{"x"}));
        EXPECT_EQ(ItemData(d, 0), 0x24B);
        DialogClick(d, IDC_NEWMACRO);
        EXPECT_EQ(ListTexts(d), (std::vector<std::string>{"", "x"}));
    }, IDOK);
    // The check is skipped when the store was empty: the empty entry is stored.
    ASSERT_EQ(MacroCount, 2);
    EXPECT_EQ(std::string(MacroTexts, MacroTextSize), std::string("\0x\0", 3));
    EXPECT_EQ(AcceleratorEntries[0].fVirt, 0x03);
    EXPECT_EQ(AcceleratorEntries[0].key, 0);
    EXPECT_EQ(AcceleratorEntries[1].fVirt, 0x0B);
    EXPECT_EQ(AcceleratorEntries[1].key, 'K');
}

// Shift+Tab (or Alt+N) leaves the key box while the modifier is down, and it
// comes up in another control. The next key given in the box has only the
// modifiers that are held for it.
TEST(PrefsWine, ModifierLetGoOutsideTheKeyBoxIsNotKeptForTheNextKey) {
    EditorSession session;
    WriteFileBytes(session.Path("tolva.cfg"), MacroCfg({{0x0B, '1', "one"}}));
    ASSERT_TRUE(session.Start());
    WithPreferences([](HWND d) {
        HWND box = GetDlgItem(d, IDC_HOTKEY);
        for (WORD modifier : {VK_SHIFT, VK_MENU}) {
            SCOPED_TRACE(modifier);
            SetFocus(box);
            DialogPump(d);
            BYTE saved[256], state[256];
            GetKeyboardState(saved);
            std::memcpy(state, saved, sizeof state);
            state[modifier] |= 0x80;
            SetKeyboardState(state);
            UINT down = modifier == VK_MENU ? WM_SYSKEYDOWN : WM_KEYDOWN;
            UINT up = modifier == VK_MENU ? WM_SYSKEYUP : WM_KEYUP;
            PostMessageA(box, down, modifier, 1 | (static_cast<LPARAM>(MapVirtualKeyA(modifier, 0)) << 16));
            DialogPump(d);
            // The focus moves on before the modifier comes up.
            HWND list = GetDlgItem(d, IDC_MACROLIST);
            SetFocus(list);
            DialogPump(d);
            state[modifier] &= 0x7F;
            SetKeyboardState(state);
            PostMessageA(list, up, modifier, static_cast<LPARAM>(0xC0000001));
            DialogPump(d);
            SetKeyboardState(saved);

            DialogKey(d, IDC_HOTKEY, '2', {VK_CONTROL});
            EXPECT_EQ(KeyBox(d), 0x232);
            EXPECT_EQ(ItemData(d, 0), 0x232);
            DialogKey(d, IDC_HOTKEY, '3');
            EXPECT_EQ(KeyBox(d), 0x33);
        }
        // A modifier that is held when the key comes counts even if it went
        // down while another control had the focus.
        BYTE saved[256], state[256];
        GetKeyboardState(saved);
        std::memcpy(state, saved, sizeof state);
        state[VK_SHIFT] |= 0x80;
        SetKeyboardState(state);
        PostMessageA(box, WM_KEYDOWN, '4', 1 | (static_cast<LPARAM>(MapVirtualKeyA('4', 0)) << 16));
        DialogPump(d);
        SetKeyboardState(saved);
        EXPECT_EQ(KeyBox(d), 0x134);
    }, IDCANCEL);
}

// Macro texts far longer than a line: selecting them and OK read them whole.
// Texts whose offsets would not fit the store's 16-bit offsets: OK says so in
// the status line and applies nothing; without the entry that passes the limit
// it goes through.
TEST(PrefsWine, LongMacrosAndTheOffsetLimit) {
    EditorSession session;
    std::string cfg = MacroCfg({{0x0B, '1', std::string(20000, 'x')}, {0x0B, '2', std::string(20000, 'y')}});
    WriteFileBytes(session.Path("tolva.cfg"), cfg);
    ASSERT_TRUE(session.Start());
    ASSERT_EQ(MacroCount, 2);
    DWORD options = OptionFlags;
    WithPreferences([](HWND d) {
        DialogKey(d, IDC_MACROLIST, VK_DOWN);
        EXPECT_EQ(Selected(d), 1);
        EXPECT_EQ(DialogItemText(d, IDC_MACROTEXT), std::string(20000, 'y'));
        EXPECT_EQ(KeyBox(d), 0x232);
        DialogClick(d, IDC_NEWMACRO);
        DialogType(d, IDC_MACROTEXT, "z");   // sorts last: it would start at 40002
        CheckDlgButton(d, IDC_ASKRELOAD, BST_UNCHECKED);
        DialogClick(d, IDOK);
        ASSERT_TRUE(IsWindow(d));
        EXPECT_EQ(DialogItemText(d, IDC_STATUS), "Macros too long (at most 32767 bytes)");
        EXPECT_EQ(MacroCount, 2);
        EXPECT_NE(OptionFlags & OPT_ASKRELOAD, 0u);
        EXPECT_EQ(GetMenuItemCount(GetSubMenu(GetMenu(MainWindow), 4)), 2);
        // Deleting it lets OK through.
        DialogKey(d, IDC_MACROLIST, VK_DELETE);
    }, IDOK);
    EXPECT_EQ(MacroCount, 2);
    EXPECT_EQ(OptionFlags & OPT_ASKRELOAD, 0u);
    EXPECT_EQ(OptionFlags & ~static_cast<DWORD>(OPT_ASKRELOAD | OPT_UIACTIVE), options & ~static_cast<DWORD>(OPT_ASKRELOAD | OPT_UIACTIVE));
    EXPECT_EQ(MacroOffsets[1], 20001);
    EXPECT_EQ(std::string(MacroTexts, MacroTextSize), cfg.substr(73 + 12, 40002));
}

TEST(PrefsWine, TextTypedAfterDeleteStartsWithoutAKey) {
    EditorSession session;
    WriteFileBytes(session.Path("tolva.cfg"), MacroCfg({{0x0B, '1', "one"}, {0x0B, '2', "two"}}));
    ASSERT_TRUE(session.Start());
    WithPreferences([](HWND d) {
        DialogClick(d, IDC_DELETEMACRO);
        EXPECT_EQ(ListTexts(d), (std::vector<std::string>{"two"}));
        EXPECT_EQ(Selected(d), LB_ERR);
        EXPECT_EQ(DialogItemText(d, IDC_MACROTEXT), "");
        EXPECT_EQ(KeyBox(d), 0);
        // No entry selected: a key changes no existing entry's key.
        DialogKey(d, IDC_HOTKEY, 'Z', {VK_CONTROL});
        EXPECT_EQ(ItemData(d, 0), 0x232);
        DialogKey(d, IDC_HOTKEY, VK_BACK);
        DialogType(d, IDC_MACROTEXT, "new");
        EXPECT_EQ(ListTexts(d), (std::vector<std::string>{"new", "two"}));
        EXPECT_EQ(ItemData(d, 0), 0);
        EXPECT_EQ(ItemData(d, 1), 0x232);
    }, IDOK);
    ASSERT_EQ(MacroCount, 2);
    EXPECT_EQ(AcceleratorEntries[0].fVirt, 0x03);   // "new": no key
    EXPECT_EQ(AcceleratorEntries[0].key, 0);
    EXPECT_EQ(AcceleratorEntries[1].key, '2');
}

TEST(PrefsWine, EmptyEditedMacroBlocksOkUntilDeleted) {
    EditorSession session;
    WriteFileBytes(session.Path("tolva.cfg"), MacroCfg({{0x0B, '1', "a"}}));
    ASSERT_TRUE(session.Start());
    WithPreferences([](HWND d) {
        DialogClick(d, IDC_NEWMACRO);
        DialogClick(d, IDOK);
        ASSERT_TRUE(IsWindow(d));
        EXPECT_EQ(DialogItemText(d, IDC_STATUS), "Please enter macro");
        EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_MACROTEXT));
        // The Delete key in the list removes the selected (empty) entry.
        DialogKey(d, IDC_MACROLIST, VK_DELETE);
        EXPECT_EQ(ListTexts(d), (std::vector<std::string>{"a"}));
    }, IDOK);
    ASSERT_EQ(MacroCount, 1);
    EXPECT_EQ(std::string(MacroTexts, MacroTextSize), std::string("a\0", 2));
}

TEST(PrefsWine, CancelAppliesNothing) {
    EditorSession session;
    std::string cfg = MacroCfg({{0x0B, '1', "b"}, {0x0B, '2', "a"}}, 0x399, 77, 480);
    WriteFileBytes(session.Path("tolva.cfg"), cfg);
    ASSERT_TRUE(session.Start());
    DWORD options = OptionFlags;
    std::string texts(MacroTexts, MacroTextSize);
    WithPreferences([](HWND d) {
        DialogKey(d, IDC_MACROLIST, VK_DELETE);
        EXPECT_EQ(ListTexts(d).size(), 1u);
        DialogClick(d, IDC_NEWMACRO);
        DialogType(d, IDC_MACROTEXT, "zz");
        // A plain Enter in the key box presses New, the default button there.
        DialogKey(d, IDC_HOTKEY, VK_RETURN);
        EXPECT_EQ(ListTexts(d).size(), 3u);
        EXPECT_EQ(ListTexts(d)[0], "");
        EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_MACROTEXT));
        CheckDlgButton(d, IDC_TAB4, BST_UNCHECKED);
        CheckDlgButton(d, IDC_TAB8, BST_CHECKED);
        CheckDlgButton(d, IDC_SMARTHOME, BST_UNCHECKED);
        SetDialogItemText(d, IDC_WIDTH, "33");
    }, IDCANCEL);
    EXPECT_EQ(OptionFlags, options);
    EXPECT_EQ(TabInterval, 480);
    EXPECT_EQ(AlignWidth, 77);
    EXPECT_EQ(MacroCount, 2);
    EXPECT_EQ(std::string(MacroTexts, MacroTextSize), texts);
    EXPECT_EQ(PopupText(0), "b\tCtrl+1");
    EXPECT_EQ(ReadFileBytes(session.Path("tolva.cfg")), cfg);
}

TEST(PrefsWine, TabWidthHalvesAndDoublesAndWidthStaysInRange) {
    EditorSession session;
    WriteFileBytes(session.Path("tolva.cfg"), MacroCfg({}, 0x399 | OPT_TAB8, 80, 961));
    std::string doc = session.Path("t.txt");
    WriteFileBytes(doc, "a\tb");
    ASSERT_TRUE(session.Start("\"" + doc + "\""));
    ASSERT_EQ(TabInterval, 961);
    WithPreferences([](HWND d) {
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_TAB8), BST_CHECKED);
        CheckDlgButton(d, IDC_TAB8, BST_UNCHECKED);
        CheckDlgButton(d, IDC_TAB4, BST_CHECKED);
        SetDialogItemText(d, IDC_WIDTH, "");
    }, IDOK);
    EXPECT_EQ(TabInterval, 480);   // an odd value rounds down
    EXPECT_EQ(OptionFlags & OPT_TAB8, 0u);
    EXPECT_EQ(AlignWidth, 80);     // an empty box keeps the width
    EXPECT_FALSE(EditorModified());
    EXPECT_EQ(WindowText(MainWindow), doc + " \x97 Tolvane Edit");

    WithPreferences([](HWND d) {
        CheckDlgButton(d, IDC_TAB4, BST_UNCHECKED);
        CheckDlgButton(d, IDC_TAB8, BST_CHECKED);
        CheckDlgButton(d, IDC_PATHINCAPTION, BST_UNCHECKED);
        SetDialogItemText(d, IDC_WIDTH, "5");
    }, IDOK);
    EXPECT_EQ(TabInterval, 960);
    EXPECT_NE(OptionFlags & OPT_TAB8, 0u);
    EXPECT_EQ(AlignWidth, 20);
    EXPECT_EQ(WindowText(MainWindow), "t.txt \x97 Tolvane Edit");
    EXPECT_FALSE(EditorModified());
}

TEST(PrefsWine, WildcardsButtonMenuInsertsTheChosenWildcard) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    WithPreferences([](HWND d) {
        DialogType(d, IDC_MACROTEXT, "a");
        // The menu runs its own loop; a key for it is waiting when it starts.
        PostMessageA(d, WM_CHAR, 'p', 1);
        UINT_PTR guard = SetTimer(nullptr, 0, 3000, EndMenuTimer);   // never hang on the menu
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_WILDCARDS, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_WILDCARDS)));
        KillTimer(nullptr, guard);
        DialogPump(d);
        EXPECT_EQ(DialogItemText(d, IDC_MACROTEXT), "a%%");
        EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_MACROTEXT));
    }, IDCANCEL);
}

TEST(PrefsWine, OkWithoutChangesSortsTheStoreRebuildsMenuAndKeysAndWrites) {
    EditorSession session;
    // Stored out of order, with commands that do not follow the record order.
    WriteFileBytes(session.Path("tolva.cfg"),
                   MacroCfg({{0x0B, '1', "zeta", 0x1001}, {0x0B, '2', "beta", 0x1000}}));
    ASSERT_TRUE(session.Start());
    ASSERT_EQ(PopupText(0), "zeta\tCtrl+1");
    // As stored: Ctrl+1 sends 0x1001, which names "beta" until OK re-sorts.
    SetEditorText("");
    PressKey('1', {VK_CONTROL});
    EXPECT_EQ(EditorText(), "beta");

    WithPreferences([](HWND) {}, IDOK);
    ASSERT_EQ(MacroCount, 2);
    EXPECT_EQ(std::string(MacroTexts, MacroTextSize), std::string("beta\0zeta\0", 10));
    EXPECT_EQ(MacroOffsets[1], 5);
    EXPECT_EQ(AcceleratorEntries[0].key, '2');
    EXPECT_EQ(AcceleratorEntries[0].cmd, 0x1000);
    EXPECT_EQ(AcceleratorEntries[1].key, '1');
    EXPECT_EQ(AcceleratorEntries[1].cmd, 0x1001);
    EXPECT_EQ(PopupText(0), "beta\tCtrl+2");
    EXPECT_EQ(PopupText(1), "zeta\tCtrl+1");
    EXPECT_EQ(CopyAcceleratorTableA(AcceleratorTable, nullptr, 0), 2 + 24);
    EXPECT_EQ(ReadFileBytes(session.Path("tolva.cfg")),
              MacroCfg({{0x0B, '2', "beta"}, {0x0B, '1', "zeta"}}, 0x399 | (OptionFlags & OPT_UIACTIVE)));
    SetEditorText("");
    PressKey('1', {VK_CONTROL});
    EXPECT_EQ(EditorText(), "zeta");
}
