// Start-up state, command routing, the small commands and the Edit menu.
#include "harness.h"
#include "base/state.h"
#include "control/control.h"
#include "res/resource.h"
#include <gtest/gtest.h>
#include <richedit.h>
#include <cstring>

namespace {

std::string MenuText(HMENU menu, UINT item, UINT by) {
    char text[256] = {};
    GetMenuStringA(menu, item, text, sizeof text, by);
    return text;
}

void PutTextOnClipboard(const std::string& text, bool withRtf = false) {
    ASSERT_TRUE(OpenClipboard(MainWindow));
    EmptyClipboard();
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(mem), text.c_str(), text.size() + 1);
    GlobalUnlock(mem);
    SetClipboardData(CF_TEXT, mem);
    if (withRtf) {
        std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs48\\b " + text + "}";
        HGLOBAL r = GlobalAlloc(GMEM_MOVEABLE, rtf.size() + 1);
        std::memcpy(GlobalLock(r), rtf.c_str(), rtf.size() + 1);
        GlobalUnlock(r);
        SetClipboardData(RegisterClipboardFormatA("Rich Text Format"), r);
    }
    CloseClipboard();
}

void EmptyTheClipboard() {
    if (OpenClipboard(MainWindow)) { EmptyClipboard(); CloseClipboard(); }
}

UINT MenuState(UINT id) { return GetMenuState(GetMenu(MainWindow), id, MF_BYCOMMAND); }

void OpenEditMenu() {
    SendMessageA(MainWindow, WM_INITMENUPOPUP,
                 reinterpret_cast<WPARAM>(GetSubMenu(GetMenu(MainWindow), 1)), 1);
}

DWORD createdEditorStyle = 0;
LRESULT CALLBACK WatchCreation(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_CREATEWND) {
        auto* create = reinterpret_cast<CBT_CREATEWNDA*>(lp);
        char cls[32] = {};
        GetClassNameA(reinterpret_cast<HWND>(wp), cls, sizeof cls);
        if (std::strcmp(cls, "RichEdit20A") == 0) createdEditorStyle = static_cast<DWORD>(create->lpcs->style);
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

// The control's size at the moment the document streams in.
RECT sizeAtStream{};
LRESULT CALLBACK WatchStream(int code, WPARAM wp, LPARAM lp) {
    auto* message = reinterpret_cast<CWPSTRUCT*>(lp);
    if (code == HC_ACTION && message->message == EM_STREAMIN) GetClientRect(message->hwnd, &sizeAtStream);
    return CallNextHookEx(nullptr, code, wp, lp);
}

// Whether the menu bar went into its keyboard mode; the mode is ended at once.
bool menuLoopEntered = false;
void CALLBACK EndTheMenu(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    EndMenu();
}
LRESULT CALLBACK WatchMenuLoop(int code, WPARAM wp, LPARAM lp) {
    auto* message = reinterpret_cast<CWPSTRUCT*>(lp);
    if (code == HC_ACTION && message->message == WM_ENTERMENULOOP) {
        menuLoopEntered = true;
        SetTimer(nullptr, 0, 50, EndTheMenu);
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

// Alt, then an Alt+key accelerator, with Alt let go before the key, as a quick
// hand does; the messages a keyboard makes of it.
void AltChordReleasingAltFirst(WORD vk) {
    BYTE saved[256], state[256];
    GetKeyboardState(saved);
    std::memcpy(state, saved, sizeof state);
    state[VK_MENU] |= 0x80;
    state[VK_LMENU] |= 0x80;
    SetKeyboardState(state);
    LPARAM alt = 1 | (0x38 << 16) | (1 << 29);
    LPARAM key = 1 | (static_cast<LPARAM>(MapVirtualKeyA(vk, 0)) << 16) | (1 << 24) | (1 << 29);
    PostMessageA(EditorControl, WM_SYSKEYDOWN, VK_MENU, alt);
    PostMessageA(EditorControl, WM_SYSKEYDOWN, vk, key);
    Pump();
    SetKeyboardState(saved);
    PostMessageA(EditorControl, WM_KEYUP, VK_MENU, (alt & ~(1 << 29)) | 0xC0000000);
    PostMessageA(EditorControl, WM_KEYUP, vk, (key & ~(1 << 29)) | 0xC0000000);
    Pump(200);
}

}  // namespace

TEST(Frame, StartUpStateWithoutDocument) {
    EditorSession session;
    HHOOK hook = SetWindowsHookExA(WH_CBT, WatchCreation, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(session.Start());
    UnhookWindowsHookEx(hook);
    // The control drops some of these bits once it exists; what it was created with counts.
    EXPECT_EQ(createdEditorStyle, 0x5030D1C4u);

    char cls[32] = {};
    GetClassNameA(MainWindow, cls, sizeof cls);
    EXPECT_STREQ(cls, "TL_EDIT");
    EXPECT_EQ(WindowText(MainWindow), "Tolvane Edit");
    EXPECT_TRUE(IsWindowVisible(MainWindow));
    EXPECT_TRUE(IsZoomed(MainWindow));

    GetClassNameA(EditorControl, cls, sizeof cls);
    EXPECT_STREQ(cls, "RichEdit20A");
    EXPECT_EQ(GetParent(EditorControl), MainWindow);
    EXPECT_EQ(GetDlgCtrlID(EditorControl), 0);
    RECT client{}, control{};
    GetClientRect(MainWindow, &client);
    GetClientRect(EditorControl, &control);
    EXPECT_EQ(control.right, client.right);
    EXPECT_EQ(control.bottom, client.bottom);

    EXPECT_EQ(SendMessageA(EditorControl, EM_GETEVENTMASK, 0, 0), 0x190000);   // keys, selection, dropped files
    PARAFORMAT para{};
    para.cbSize = sizeof para;
    SendMessageA(EditorControl, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&para));
    EXPECT_EQ(para.cTabCount, 32);
    EXPECT_EQ(para.rgxTabs[0], 480);
    EXPECT_EQ(para.rgxTabs[31], 15360);
    CHARFORMATA format{};
    format.cbSize = sizeof format;
    SendMessageA(EditorControl, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    EXPECT_STREQ(format.szFaceName, "Courier New");
    EXPECT_EQ(format.yHeight, 200);
    EXPECT_EQ(format.crTextColor, 0u);
    EXPECT_EQ(SendMessageA(EditorControl, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFD);

    EXPECT_FALSE(EditorModified());
    EXPECT_FALSE(CanUndoEdit());
    EXPECT_EQ(GetFocus(), EditorControl);

    // The menu bar: Macros inserted at position 4, the position item last.
    HMENU bar = GetMenu(MainWindow);
    ASSERT_EQ(GetMenuItemCount(bar), 9);
    const char* titles[] = {"&File", "&Edit", "&Search", "&Align", "Macros", "&Explorer", "&Options", "&Help"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(MenuText(bar, i, MF_BYPOSITION), titles[i]) << i;
    EXPECT_EQ(GetMenuItemID(bar, 8), static_cast<UINT>(IDM_POSITION));
    // The resource gives it an empty text on a row of its own; start-up gives
    // it the caret's place, which puts it on the bar's one row at the right end.
    HMENU resource = LoadMenuA(AppInstance, MAKEINTRESOURCEA(109));
    ASSERT_TRUE(resource);
    int last = GetMenuItemCount(resource) - 1;
    EXPECT_EQ(GetMenuItemID(resource, last), static_cast<UINT>(IDM_POSITION));
    EXPECT_TRUE(GetMenuState(resource, last, MF_BYPOSITION) & MF_MENUBREAK);
    EXPECT_EQ(MenuText(resource, last, MF_BYPOSITION), "");
    DestroyMenu(resource);
    EXPECT_FALSE(GetMenuState(bar, 8, MF_BYPOSITION) & MF_MENUBREAK);
    EXPECT_TRUE(GetMenuState(bar, 8, MF_BYPOSITION) & MF_RIGHTJUSTIFY);
    EXPECT_EQ(MenuText(bar, 8, MF_BYPOSITION), "1,1");
    EXPECT_TRUE(MenuState(IDM_WORDWRAP) & MF_CHECKED);
    EXPECT_FALSE(MenuState(IDM_AUTOINDENT) & MF_CHECKED);
    EXPECT_EQ(MenuText(bar, IDM_SAVE, MF_BYCOMMAND), "&Save\tCtrl+S, F2");
    EXPECT_EQ(MenuText(bar, IDM_EXIT, MF_BYCOMMAND), "E&xit\tAlt+F4");

    EXPECT_EQ(MenuText(bar, IDM_GOTO, MF_BYCOMMAND), "&Go To...\tCtrl+G");

    // The accelerator table holds exactly the 23 rows of the table and Ctrl+G behind them.
    ACCEL table[64];
    int count = CopyAcceleratorTableA(AcceleratorTable, table, 64);
    ASSERT_EQ(count, 24);
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(table[i].fVirt, BuiltInAccelerators[i].fVirt) << i;
        EXPECT_EQ(table[i].key, BuiltInAccelerators[i].key) << i;
        EXPECT_EQ(table[i].cmd, BuiltInAccelerators[i].cmd) << i;
    }
    EXPECT_EQ(BuiltInAccelerators[22].key, VK_ESCAPE);
    EXPECT_EQ(BuiltInAccelerators[22].cmd, IDM_EXIT);
    EXPECT_EQ(BuiltInAccelerators[23].fVirt, 0x0B);
    EXPECT_EQ(BuiltInAccelerators[23].key, 'G');
    EXPECT_EQ(BuiltInAccelerators[23].cmd, IDM_GOTO);

    // The settings file lives in the program's folder.
    EXPECT_EQ(std::string(SettingsFilePath), session.Path("tolva.cfg"));
}

TEST(Frame, DocumentFromCommandLineIsCleanAndNotUndoable) {
    EditorSession session;
    WriteFileBytes(session.Path("a b.txt"), "one\r\ntwo\r\n");
    ASSERT_TRUE(session.Start("\"" + session.Path("a b.txt") + "\""));
    EXPECT_EQ(std::string(CurrentFilePath), session.Path("a b.txt"));
    EXPECT_EQ(EditorText(), "one\rtwo\r");
    EXPECT_FALSE(EditorModified());
    EXPECT_FALSE(CanUndoEdit());
    EXPECT_EQ(WindowText(MainWindow), session.Path("a b.txt") + " \x97 Tolvane Edit");
    // The loaded text has the tab stops, on its first line and its last.
    for (long at : {0L, 5L}) {
        SetSelection(at, at);
        PARAFORMAT para{};
        para.cbSize = sizeof para;
        SendMessageA(EditorControl, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&para));
        EXPECT_EQ(para.cTabCount, 32) << at;
        EXPECT_EQ(para.rgxTabs[0], 480) << at;
        CHARFORMATA format{};
        format.cbSize = sizeof format;
        SendMessageA(EditorControl, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        EXPECT_STREQ(format.szFaceName, "Courier New");
    }
    EXPECT_FALSE(EditorModified());
    EXPECT_EQ(GetSelection(), std::make_pair(5L, 5L));
}

// The control lays out its whole text again whenever its size changes: a
// document given on the command line streams into a control that already has
// the size of the maximized window, so it is laid out only once.
TEST(Frame, DocumentFromCommandLineStreamsAtTheShownSize) {
    EditorSession session;
    WriteFileBytes(session.Path("a.txt"), "text\r\n");
    sizeAtStream = {};
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, WatchStream, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(session.Start(session.Path("a.txt")));
    UnhookWindowsHookEx(hook);
    ASSERT_TRUE(IsZoomed(MainWindow));
    RECT client{}, control{};
    GetClientRect(MainWindow, &client);
    GetClientRect(EditorControl, &control);
    EXPECT_EQ(control.right, client.right);
    EXPECT_EQ(control.bottom, client.bottom);
    EXPECT_EQ(sizeAtStream.right, control.right);
    EXPECT_EQ(sizeAtStream.bottom, control.bottom);
    EXPECT_EQ(EditorText(), "text\r");
}

TEST(Frame, NameWithBlanksNeedsNoQuotes) {
    EditorSession session;
    WriteFileBytes(session.Path("a b.txt"), "x");
    ASSERT_TRUE(session.Start(session.Path("a b.txt")));
    EXPECT_EQ(std::string(CurrentFilePath), session.Path("a b.txt"));
    EXPECT_EQ(EditorText(), "x");
}

TEST(Frame, RelativeNameResolvesAgainstCurrentFolderAndNoSwitchWithCapitalP) {
    EditorSession session;
    char before[MAX_PATH];
    GetCurrentDirectoryA(sizeof before, before);
    SetCurrentDirectoryA(session.Folder().c_str());
    ASSERT_TRUE(session.Start("/P rel.txt"));
    SetCurrentDirectoryA(before);
    // "/P rel.txt" is one name on the current drive, not a print request.
    EXPECT_NE(std::string(CurrentFilePath).find("\\P rel.txt"), std::string::npos) << CurrentFilePath;
    EXPECT_TRUE(IsWindowVisible(MainWindow));
}

TEST(Frame, NameTooLongForThePathBufferIsLikeAFileThatCannotBeOpened) {
    EditorSession session;
    AnswerNext(IDOK);
    ASSERT_TRUE(session.Start(session.Path(std::string(300, 'n') + ".txt")));
    ASSERT_EQ(DialogsSeen().size(), 1u);
    EXPECT_EQ(DialogsSeen()[0].text, "Can't open file.");
    EXPECT_EQ(DialogsSeen()[0].icon, static_cast<UINT>(MB_ICONERROR));
    EXPECT_STREQ(CurrentFilePath, "");
    EXPECT_EQ(WindowText(MainWindow), "Tolvane Edit");
}

TEST(Frame, CopyTakesWholeTextWhenNothingIsSelected) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    SetEditorText("alpha\rbeta");
    SetSelection(2, 2);
    SendMessageA(MainWindow, WM_COMMAND, IDM_COPY, 0);
    EXPECT_EQ(ClipboardText(), "alpha\r\nbeta");
    // All of it stays selected (the control counts its final paragraph mark too).
    EXPECT_EQ(GetSelection().first, 0L);
    EXPECT_GE(GetSelection().second, 10L);

    SetSelection(1, 4);
    SendMessageA(MainWindow, WM_COMMAND, IDM_COPY, 0);
    EXPECT_EQ(ClipboardText(), "lph");
    EXPECT_EQ(GetSelection(), std::make_pair(1L, 4L));

    // Ctrl+C right after typing: the text typed over the whole selection is
    // one Undo, which gives back the typed text.
    SetFocus(EditorControl);
    SetEditorText("");
    TypeText("abc");
    PressKey('C', {VK_CONTROL});
    EXPECT_EQ(ClipboardText(), "abc");
    TypeText("X");
    EXPECT_EQ(EditorText(), "X");
    PressKey('Z', {VK_CONTROL});
    EXPECT_EQ(EditorText(), "abc");
}

TEST(Frame, PasteIsPlainTextAndOneUndoStep) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    SetEditorText("ab");
    SetSelection(1, 1);
    PutTextOnClipboard("XY\r\nZ", true);
    PressKey('V', {VK_CONTROL});
    EXPECT_EQ(EditorText(), "aXY\rZb");
    // The pasted text takes the editor's own font, whatever the clipboard's RTF says.
    SetSelection(1, 3);
    CHARFORMATA format{};
    format.cbSize = sizeof format;
    SendMessageA(EditorControl, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    EXPECT_STREQ(format.szFaceName, "Courier New");
    EXPECT_EQ(format.yHeight, 200);
    EXPECT_FALSE(format.dwEffects & CFE_BOLD);
    SendMessageA(MainWindow, WM_COMMAND, IDM_UNDO, 0);
    EXPECT_EQ(EditorText(), "ab");
    SendMessageA(MainWindow, WM_COMMAND, IDM_REDO, 0);
    EXPECT_EQ(EditorText(), "aXY\rZb");

    // Shift+Insert pastes too; with no text on the clipboard nothing happens.
    EmptyTheClipboard();
    SetSelection(0, 0);
    PressKey(VK_INSERT, {VK_SHIFT});
    SendMessageA(MainWindow, WM_COMMAND, IDM_PASTE, 0);
    EXPECT_EQ(EditorText(), "aXY\rZb");
}

TEST(Frame, CutAndEditMenuStates) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    EmptyTheClipboard();
    OpenEditMenu();
    EXPECT_TRUE(MenuState(IDM_PASTE) & MF_GRAYED);
    EXPECT_TRUE(MenuState(IDM_CUT) & MF_GRAYED);
    EXPECT_TRUE(MenuState(IDM_UNDO) & MF_GRAYED);
    EXPECT_TRUE(MenuState(IDM_REDO) & MF_GRAYED);
    EXPECT_FALSE(MenuState(IDM_COPY) & MF_GRAYED);
    EXPECT_FALSE(MenuState(IDM_UPPERCASE) & MF_GRAYED);

    TypeText("hello");
    SetSelection(0, 2);
    PutTextOnClipboard("x");
    OpenEditMenu();
    EXPECT_FALSE(MenuState(IDM_PASTE) & MF_GRAYED);
    EXPECT_FALSE(MenuState(IDM_CUT) & MF_GRAYED);
    EXPECT_FALSE(MenuState(IDM_UNDO) & MF_GRAYED);

    SendMessageA(MainWindow, WM_COMMAND, IDM_CUT, 0);
    EXPECT_EQ(EditorText(), "llo");
    EXPECT_EQ(ClipboardText(), "he");
    SendMessageA(MainWindow, WM_COMMAND, IDM_UNDO, 0);
    OpenEditMenu();
    EXPECT_FALSE(MenuState(IDM_REDO) & MF_GRAYED);
}

// The keys the Edit menu names for Cut and Undo besides the menu items: each
// cut puts the text on the clipboard, each undo takes back one step.
TEST(Frame, CutAndUndoKeysOfTheEditMenu) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    SetFocus(EditorControl);
    struct Case { WORD key; WORD modifier; };
    for (const Case& cut : {Case{'X', VK_CONTROL}, Case{VK_DELETE, VK_SHIFT}}) {
        EmptyTheClipboard();
        SetEditorText("hello world");
        SetSelection(5, 11);
        PressKey(cut.key, {cut.modifier});
        EXPECT_EQ(EditorText(), "hello") << cut.key;
        EXPECT_EQ(ClipboardText(), " world") << cut.key;
        PressKey('V', {VK_CONTROL});
        EXPECT_EQ(EditorText(), "hello world") << cut.key;
    }
    for (const Case& undo : {Case{'Z', VK_CONTROL}, Case{VK_BACK, VK_MENU}}) {
        SetEditorText("");
        TypeText("one");
        PressKey(VK_LEFT);
        TypeText("X");
        PressKey(undo.key, {undo.modifier});
        EXPECT_EQ(EditorText(), "one") << undo.key;
        PressKey(undo.key, {undo.modifier});
        EXPECT_EQ(EditorText(), "") << undo.key;
        PressKey('Y', {VK_CONTROL});
        EXPECT_EQ(EditorText(), "one") << undo.key;
    }
}

// The paste keys go through the accelerator table, which asks for the Edit
// menu's states first: Paste grayed while the clipboard was empty does not
// block the keys once there is text to paste.
TEST(Frame, PasteKeysFollowTheClipboardNotAnEarlierMenuState) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    EmptyTheClipboard();
    OpenEditMenu();
    ASSERT_TRUE(MenuState(IDM_PASTE) & MF_GRAYED);
    TypeText("ab");
    SetSelection(0, 1);
    PressKey('C', {VK_CONTROL});
    SetSelection(2, 2);
    PressKey('V', {VK_CONTROL});
    EXPECT_EQ(EditorText(), "aba");
    EXPECT_FALSE(MenuState(IDM_PASTE) & MF_GRAYED);

    // And the other way round: with the clipboard emptied the keys paste nothing.
    EmptyTheClipboard();
    PressKey(VK_INSERT, {VK_SHIFT});
    PressKey('V', {VK_CONTROL});
    EXPECT_EQ(EditorText(), "aba");
    EXPECT_TRUE(MenuState(IDM_PASTE) & MF_GRAYED);
}

// Alt+Up and Alt+Down run their commands and leave the keyboard with the text:
// letting Alt go after them is no request for the menu bar.
TEST(Frame, AltAcceleratorsDoNotOpenTheMenuBar) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    SetEditorText("hello");
    SetSelection(0, 5);
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, WatchMenuLoop, nullptr, GetCurrentThreadId());
    menuLoopEntered = false;
    AltChordReleasingAltFirst(VK_UP);
    EXPECT_EQ(EditorText(), "HELLO");
    EXPECT_FALSE(menuLoopEntered);
    menuLoopEntered = false;
    AltChordReleasingAltFirst(VK_DOWN);
    EXPECT_EQ(EditorText(), "hello");
    EXPECT_FALSE(menuLoopEntered);

    // Alt pressed and let go alone still opens the menu bar.
    menuLoopEntered = false;
    PostMessageA(EditorControl, WM_SYSKEYDOWN, VK_MENU, 1 | (0x38 << 16) | (1 << 29));
    PostMessageA(EditorControl, WM_KEYUP, VK_MENU, 1 | (0x38 << 16) | 0xC0000000);
    Pump(200);
    EXPECT_TRUE(menuLoopEntered);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(GetFocus(), EditorControl);
}

TEST(Frame, RoutingOfGeneratedAndUnknownIds) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    SetEditorText("keep\rthis");
    SetSelection(4, 4);
    // A macro id past the store, the shell range without a menu, ids without a
    // handler and Ctrl+J: nothing changes.
    for (UINT id : {0x1000u, 0x1FFFu, 1514u, 1547u, 1548u, 2000u})
        EXPECT_EQ(SendMessageA(MainWindow, WM_COMMAND, id, 0), 0) << id;
    PressKey('J', {VK_CONTROL});
    EXPECT_EQ(EditorText(), "keep\rthis");
    EXPECT_FALSE(EditorModified());
    EXPECT_TRUE(IsWindow(MainWindow));
}

TEST(Frame, EscapeWithModifiedTextAsksAndCancelKeepsTheWindow) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    TypeText("draft");
    ASSERT_TRUE(EditorModified());
    AnswerNext(IDCANCEL);
    PressKey(VK_ESCAPE);
    ASSERT_EQ(DialogsSeen().size(), 1u);
    EXPECT_EQ(DialogsSeen()[0].text, "The text was modified.\n\nDo you wish to save changes?");
    EXPECT_EQ(DialogsSeen()[0].caption, "Tolvane Edit");
    EXPECT_EQ(DialogsSeen()[0].icon, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_TRUE(IsWindow(MainWindow));
    EXPECT_EQ(EditorText(), "draft");

    // No: the window closes without writing anything but the settings.
    AnswerNext(IDNO);
    EXPECT_TRUE(session.Close());
    EXPECT_TRUE(QuitSeen());
    EXPECT_EQ(PendingResponses(), 0u);
}

TEST(Frame, ContextMenuShowsTheEditPopup) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    EmptyTheClipboard();
    TypeText("abc");
    // The popup runs its own loop; the responder cannot see menus, so close it with a posted Escape.
    PostMessageA(MainWindow, WM_CANCELMODE, 0, 0);
    SendMessageA(MainWindow, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(EditorControl), MAKELPARAM(100, 100));
    EXPECT_TRUE(MenuState(IDM_PASTE) & MF_GRAYED);
    EXPECT_TRUE(MenuState(IDM_CUT) & MF_GRAYED);
    EXPECT_FALSE(MenuState(IDM_UNDO) & MF_GRAYED);
}

// The keys that the Edit menu names for Cut and Undo: Shift+Delete cuts (the
// text goes to the clipboard, not away), a cut key with nothing selected leaves
// text and clipboard alone, Alt+Backspace undoes, and letting Alt go after it
// is no request for the menu bar.
TEST(Frame, ShiftDeleteCutsAndAltBackspaceUndoes) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    EmptyTheClipboard();
    SetEditorText("alpha beta");
    SetSelection(0, 6);
    PressKey(VK_DELETE, {VK_SHIFT});
    EXPECT_EQ(EditorText(), "beta");
    EXPECT_EQ(ClipboardText(), "alpha ");
    SetSelection(4, 4);
    PressKey('V', {VK_CONTROL});
    EXPECT_EQ(EditorText(), "betaalpha ");

    struct { WORD vk, modifier; } cutKeys[] = {{VK_DELETE, VK_SHIFT}, {'X', VK_CONTROL}};
    for (auto key : cutKeys) {
        SetSelection(0, 0);
        PressKey(key.vk, {key.modifier});
        EXPECT_EQ(EditorText(), "betaalpha ") << key.vk;
        EXPECT_EQ(ClipboardText(), "alpha ") << key.vk;
    }
    // With a selection Ctrl+X cuts it.
    SetSelection(0, 1);
    PressKey('X', {VK_CONTROL});
    EXPECT_EQ(EditorText(), "etaalpha ");
    EXPECT_EQ(ClipboardText(), "b");
    PressKey('Z', {VK_CONTROL});
    EXPECT_EQ(EditorText(), "betaalpha ");

    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, WatchMenuLoop, nullptr, GetCurrentThreadId());
    menuLoopEntered = false;
    AltChordReleasingAltFirst(VK_BACK);   // takes back the paste
    EXPECT_EQ(EditorText(), "beta");
    EXPECT_FALSE(menuLoopEntered);
    AltChordReleasingAltFirst(VK_BACK);   // and the cut
    EXPECT_EQ(EditorText(), "alpha beta");
    EXPECT_FALSE(menuLoopEntered);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(GetFocus(), EditorControl);
    // Each press is one undo, and Redo brings the last one back.
    PressKey('Y', {VK_CONTROL});
    EXPECT_EQ(EditorText(), "beta");
}

// Ctrl+Backspace and Ctrl+Delete take a word (and the blanks between it and
// the caret, or after it), never more than one line break, and stop at the
// ends of the text. Each is one undo step; with a selection only the
// selection goes.
TEST(Frame, CtrlBackspaceAndCtrlDeleteTakeAWord) {
    EditorSession session;
    const std::string path = session.Path("zero.txt");
    const std::string zero("ab\0cd\r\nx", 8);
    WriteFileBytes(path, zero);
    ASSERT_TRUE(session.Start(path));
    // A NUL byte is a character like any other: the word keys take it alone
    // and keep the text behind it.
    ASSERT_EQ(EditorText(), std::string("ab\0cd\rx", 7));
    SetSelection(3, 3);
    PressKey(VK_BACK, {VK_CONTROL});
    EXPECT_EQ(EditorText(), "abcd\rx");
    PressKey('Z', {VK_CONTROL});
    SetSelection(2, 2);
    PressKey(VK_DELETE, {VK_CONTROL});
    EXPECT_EQ(EditorText(), "abcd\rx");
    SetSelection(4, 4);
    PressKey(VK_BACK, {VK_CONTROL});
    EXPECT_EQ(EditorText(), "\rx");

    struct Case { const char* text; long caret; WORD vk; std::string after; long caretAfter; };
    const Case cases[] = {
        {"one two three", 13, VK_BACK, "one two ", 8},
        {"one two three", 6, VK_BACK, "one o three", 4},
        {"one two three", 8, VK_BACK, "one three", 4},
        {"one two three", 0, VK_BACK, "one two three", 0},
        {"one two three", 0, VK_DELETE, "two three", 0},
        {"one two three", 5, VK_DELETE, "one tthree", 5},
        {"one two three", 8, VK_DELETE, "one two ", 8},
        {"one two three", 13, VK_DELETE, "one two three", 13},
        {"line one\rline two", 17, VK_BACK, "line one\rline ", 14},
        {"line one\rline two", 9, VK_BACK, "line oneline two", 8},
        {"line one\r  two", 11, VK_BACK, "line one\rtwo", 9},
        {"line one\rline two", 9, VK_DELETE, "line one\rtwo", 9},
        {"line one\rline two", 5, VK_DELETE, "line \rline two", 5},
        {"line one\rline two", 8, VK_DELETE, "line oneline two", 8},
        {"a\tgamma-delta,  x", 15, VK_BACK, "a\t x", 2},
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        SetEditorText(text);
        SetSelection(c.caret, c.caret);
        PressKey(c.vk, {VK_CONTROL});
        EXPECT_EQ(EditorText(), c.after) << text << " at " << c.caret << " key " << c.vk;
        EXPECT_EQ(GetSelection(), std::make_pair(c.caretAfter, c.caretAfter)) << text << " at " << c.caret;
        PressKey('Z', {VK_CONTROL});
        EXPECT_EQ(EditorText(), text) << "undo, " << text << " at " << c.caret;
    }
    // Backward the keys take what the control's own Ctrl+Shift+Left selects,
    // wherever the caret stands.
    for (const std::string& text : {std::string("ab x\r\rend\t y\rz-q, w"), std::string("  one\r\t\r  two  \rx")}) {
        for (long caret = 0; caret <= static_cast<long>(text.size()); ++caret) {
            SetEditorText(text);
            SetSelection(caret, caret);
            PressKey(VK_LEFT, {VK_CONTROL, VK_SHIFT});
            auto [from, to] = GetSelection();
            ASSERT_TRUE(0 <= from && from <= to && to == caret) << "Ctrl+Shift+Left from " << caret;
            SetSelection(caret, caret);
            PressKey(VK_BACK, {VK_CONTROL});
            EXPECT_EQ(EditorText(), text.substr(0, static_cast<size_t>(from)) + text.substr(static_cast<size_t>(caret)))
                << "Ctrl+Backspace at " << caret;
        }
    }
    SetEditorText("one two three");
    SetSelection(4, 6);
    PressKey(VK_BACK, {VK_CONTROL});
    EXPECT_EQ(EditorText(), "one o three");
    SetSelection(0, 2);
    PressKey(VK_DELETE, {VK_CONTROL});
    EXPECT_EQ(EditorText(), "e o three");
}

// Ctrl+Right passes the rest of the word and the blanks after it, or one line
// break, from the end of any selection, and the selection then reports the
// place where typing goes: Wine's control, left to itself, reports a place in
// the next line when the move ends a line, and Home, Shift+Home and
// Ctrl+Backspace then work on the wrong line.
TEST(Frame, CtrlRightReportsWhereTheCaretIs) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    const std::string text = "ab x\r\rend\t y\rz-q, w";
    const long target[] = {3, 3, 3, 4, 5, 6, 11, 11, 11, 11, 11, 12, 13, 18, 18, 18, 18, 18, 19, 19};
    static_assert(sizeof target / sizeof target[0] == 20);
    for (long caret = 0; caret <= static_cast<long>(text.size()); ++caret) {
        long want = target[caret];
        for (long anchor : {caret, caret - 1}) {
            if (anchor < 0) continue;
            SetEditorText(text);
            SetSelection(anchor, caret);
            PressKey(VK_RIGHT, {VK_CONTROL});
            EXPECT_EQ(GetSelection(), std::make_pair(want, want)) << "from " << anchor << "," << caret;
            TypeText("Q");
            EXPECT_EQ(EditorText(), text.substr(0, static_cast<size_t>(want)) + "Q" + text.substr(static_cast<size_t>(want)))
                << "from " << anchor << "," << caret;
        }
    }
    // Ctrl+Shift+Right selects as far, and no further: typing replaces just
    // that. The same from the caret's end of a selection grown with Shift.
    for (long caret = 0; caret <= static_cast<long>(text.size()); ++caret) {
        long want = target[caret];
        SetEditorText(text);
        SetSelection(caret, caret);
        PressKey(VK_RIGHT, {VK_CONTROL, VK_SHIFT});
        EXPECT_EQ(GetSelection(), std::make_pair(caret, want)) << "Ctrl+Shift+Right from " << caret;
        TypeText("Q");
        EXPECT_EQ(EditorText(), text.substr(0, static_cast<size_t>(caret)) + "Q" + text.substr(static_cast<size_t>(want)))
            << "Ctrl+Shift+Right from " << caret;
    }
    SetEditorText(text);
    SetSelection(2, 2);
    PressKey(VK_RIGHT, {VK_SHIFT});
    PressKey(VK_RIGHT, {VK_CONTROL, VK_SHIFT});
    EXPECT_EQ(GetSelection(), std::make_pair(2L, 4L));
    PressKey(VK_RIGHT, {VK_CONTROL, VK_SHIFT});
    PressKey(VK_RIGHT, {VK_CONTROL, VK_SHIFT});
    EXPECT_EQ(GetSelection(), std::make_pair(2L, 6L));
    TypeText("Q");
    EXPECT_EQ(EditorText(), "abQend\t y\rz-q, w");
    // At the end of a line, Home then goes to the start of that line.
    SetEditorText("ab x\r\rend");
    SetSelection(3, 3);
    PressKey(VK_RIGHT, {VK_CONTROL});
    PressKey(VK_HOME);
    TypeText("H");
    EXPECT_EQ(EditorText(), "Hab x\r\rend");
}
