// The recent files in the File menu with their caret positions, and the Folder
// box with "Open in a new window" in the real file dialogs.
#include "harness.h"
#include "macro_cfg.h"
#include "base/state.h"
#include "res/resource.h"
#include "document/document.h"
#include "settings/settings_codec.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

LRESULT Command(UINT id) { return SendMessageA(MainWindow, WM_COMMAND, id, 0); }

// Opens a document the way every way of opening does: the name, then the load.
void OpenPath(const std::string& path) {
    std::strcpy(CurrentFilePath, path.c_str());
    LoadDocument();
    Pump();
}

HMENU FileMenu() { return GetSubMenu(GetMenu(MainWindow), 0); }

// The labels from position 8 up to the item before the separator above Exit.
std::vector<std::string> RecentItems() {
    std::vector<std::string> labels;
    HMENU file = FileMenu();
    for (int i = 8; i < GetMenuItemCount(file); ++i) {
        if (GetMenuState(file, i, MF_BYPOSITION) & MF_SEPARATOR) break;
        char text[300] = {};
        GetMenuStringA(file, i, text, sizeof text, MF_BYPOSITION);
        labels.push_back(text);
    }
    return labels;
}

std::string WithoutTrailingSlash(std::string folder) {
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    return folder;
}

void WriteCfgWithFolders(const EditorSession& s, const std::vector<std::string>& folders) {
    SettingsData d;
    std::memcpy(d.faceName.data(), "Courier New", 12);
    for (size_t i = 0; i < folders.size(); ++i) d.recentFolders[i] = folders[i];
    WriteFileBytes(s.Path("tolva.cfg"), EncodeSettings(d));
}

std::vector<std::string> Folders() {
    std::vector<std::string> list;
    for (int i = 0; i < RECENT_SLOTS; ++i) list.push_back(RecentFolders[i]);
    return list;
}

// The panel our template adds inside a file dialog.
HWND ExtraPanel(HWND fileDialog) {
    for (int i = 0;; ++i) {
        HWND child = FindDialogChild(fileDialog, "#32770", i);
        if (!child) return nullptr;
        if (GetDlgItem(child, IDC_FOLDER)) return child;
    }
}

std::vector<std::string> BoxItems(HWND box) {
    std::vector<std::string> items;
    int count = static_cast<int>(SendMessageA(box, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[300] = {};
        SendMessageA(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}

// The file dialogs are wide: the dialog answers in UTF-16 whoever asks.
std::string DialogFolder(HWND fileDialog) {
    wchar_t folder[MAX_PATH] = {};
    SendMessageW(fileDialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folder));
    char ansi[MAX_PATH * 2] = {};
    WideCharToMultiByte(CP_ACP, 0, folder, -1, ansi, sizeof ansi, nullptr, nullptr);
    return ansi;
}

// What a file-dialog action saw before it pressed OK.
struct DialogLook {
    bool found = false;
    std::vector<std::string> items;
    LRESULT selection = 0;
    std::string nameAfterPick, folderAfterPick;
};

// Goes to `folder` the way a typed folder name does, then confirms `name` there.
DialogAction ConfirmFile(const std::string& folder, const std::string& name, DialogLook* look) {
    return [folder, name, look](HWND d) {
        HWND panel = ExtraPanel(d);
        if (!panel || !GetDlgItem(d, 1152)) return false;
        look->found = true;
        look->items = BoxItems(GetDlgItem(panel, IDC_FOLDER));
        look->selection = SendDlgItemMessageA(panel, IDC_FOLDER, CB_GETCURSEL, 0, 0);
        SetDialogItemText(d, 1152, folder);
        SendMessageA(d, WM_COMMAND, IDOK, 0);
        look->folderAfterPick = DialogFolder(d);
        SetDialogItemText(d, 1152, name);
        ClickButton(d, IDOK);
        return true;
    };
}

struct OtherInstance { HWND window = nullptr; std::string caption; };

// Waits for another process's main window whose caption starts with `path`.
OtherInstance WaitForOtherInstance(const std::string& path, int ms) {
    OtherInstance other;
    for (DWORD start = GetTickCount(); static_cast<int>(GetTickCount() - start) < ms;) {
        other = {};
        std::vector<OtherEditor> editors = OtherEditors();
        if (!editors.empty()) {
            char caption[1024] = {};
            WideCharToMultiByte(CP_ACP, 0, editors[0].caption.c_str(), -1, caption, sizeof caption, nullptr, nullptr);
            other = {editors[0].window, caption};
        }
        if (other.window && other.caption.rfind(path, 0) == 0) return other;
        Pump(100);
    }
    return other;
}


}  // namespace

TEST(Recent, FileMenuAfterOpeningThreeFiles) {
    EditorSession session;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) WriteFileBytes(session.Path(name), name);
    ASSERT_TRUE(session.Start());
    EXPECT_TRUE(RecentItems().empty());
    EXPECT_EQ(GetMenuItemCount(FileMenu()), 10);

    OpenPath(session.Path("a.txt"));
    OpenPath(session.Path("b.txt"));
    OpenPath(session.Path("c.txt"));
    EXPECT_EQ(RecentItems(), (std::vector<std::string>{"&0 c.txt", "&1 b.txt", "&2 a.txt"}));
    HMENU file = FileMenu();
    ASSERT_EQ(GetMenuItemCount(file), 13);
    EXPECT_TRUE(GetMenuState(file, 7, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(GetMenuItemID(file, 8), 0x8000u);
    EXPECT_EQ(GetMenuItemID(file, 10), 0x8002u);
    EXPECT_TRUE(GetMenuState(file, 11, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(GetMenuItemID(file, 12), static_cast<UINT>(IDM_EXIT));

    // The same file in other letters: one entry, in the spelling used last.
    std::string upper = session.Path("A.TXT");
    OpenPath(upper);
    EXPECT_EQ(RecentItems(), (std::vector<std::string>{"&0 A.TXT", "&1 c.txt", "&2 b.txt"}));
    EXPECT_EQ(std::string(RecentFiles[0]), upper);
    EXPECT_STREQ(RecentFiles[3], "");
}

TEST(Recent, ReopeningRestoresTheCaretThroughTheMenu) {
    EditorSession session;
    std::string a = session.Path("a.txt"), b = session.Path("b.txt");
    WriteFileBytes(a, std::string(200, 'a'));
    WriteFileBytes(b, "bbb");
    ASSERT_TRUE(session.Start());
    OpenPath(a);
    SetSelection(50, 60);
    EXPECT_EQ(Command(IDM_SAVE), 0);
    EXPECT_EQ(RecentCaretPositions[0], 50);
    OpenPath(b);
    EXPECT_EQ(GetSelection(), (std::pair<long, long>{0, 0}));

    Command(0x8001);   // a.txt
    EXPECT_EQ(std::string(CurrentFilePath), a);
    EXPECT_EQ(GetSelection(), (std::pair<long, long>{50, 50}));
    EXPECT_EQ(RecentItems(), (std::vector<std::string>{"&0 a.txt", "&1 b.txt"}));

    // The current document again: the caret of its last save, not where it is now.
    SetSelection(5, 5);
    Command(0x8000);
    EXPECT_EQ(GetSelection(), (std::pair<long, long>{50, 50}));

    // Unsaved changes: Cancel keeps everything; No opens the other file.
    TypeText("x");
    AnswerNext(IDCANCEL);
    Command(0x8001);
    EXPECT_EQ(std::string(CurrentFilePath), a);
    EXPECT_TRUE(EditorModified());
    AnswerNext(IDNO);
    Command(0x8001);
    EXPECT_EQ(std::string(CurrentFilePath), b);
    EXPECT_EQ(EditorText(), "bbb");
    ASSERT_EQ(DialogsSeen().size(), 2u);
    EXPECT_EQ(DialogsSeen()[0].text, "The text was modified.\n\nDo you wish to save changes?");
    EXPECT_EQ(ReadFileBytes(a), std::string(200, 'a'));
    // Ids without an entry do nothing.
    Command(0x8005);
    EXPECT_EQ(std::string(CurrentFilePath), b);
}

// The recent-file items load the file as Open does: CR CR LF is two line breaks.
TEST(Recent, ItemKeepsEveryLineBreakOfTheFile) {
    EditorSession session;
    std::string a = session.Path("a.txt"), b = session.Path("b.txt");
    WriteFileBytes(a, "one\r\r\ntwo\r\r\r\nthree\r\r\n");
    WriteFileBytes(b, "b");
    ASSERT_TRUE(session.Start());
    OpenPath(a);
    OpenPath(b);
    Command(0x8001);   // a.txt
    ASSERT_EQ(std::string(CurrentFilePath), a);
    EXPECT_EQ(EditorText(), "one\r\rtwo\r\r\rthree\r\r");
    EXPECT_EQ(Command(IDM_SAVE), 0);
    // More lone CRs than pairs: the save writes a lone CR for every break.
    EXPECT_EQ(ReadFileBytes(a), "one\r\rtwo\r\r\rthree\r\r");
}

TEST(Recent, ListAndCaretsComeBackInTheNextRun) {
    EditorSession session;
    std::string a = session.Path("a.txt"), b = session.Path("b.txt");
    WriteFileBytes(a, "0123456789");
    WriteFileBytes(b, "b");
    ASSERT_TRUE(session.Start());
    OpenPath(a);
    SetSelection(7, 9);
    Command(IDM_SAVE);
    OpenPath(b);
    session.Stop();

    ASSERT_TRUE(session.Start());
    EXPECT_EQ(RecentItems(), (std::vector<std::string>{"&0 b.txt", "&1 a.txt"}));
    EXPECT_EQ(RecentCaretPositions[1], 7);
    Command(0x8001);
    EXPECT_EQ(GetSelection(), (std::pair<long, long>{7, 7}));
    session.Stop();

    // A stored caret past the end of the text goes to the end.
    SettingsData d;
    std::memcpy(d.faceName.data(), "Courier New", 12);
    d.recentFiles[0] = a;
    d.carets[0] = 9999;
    WriteFileBytes(session.Path("tolva.cfg"), EncodeSettings(d));
    ASSERT_TRUE(session.Start());
    Command(0x8000);
    EXPECT_EQ(GetSelection(), (std::pair<long, long>{10, 10}));
    session.Stop();
}

TEST(FileDialog, FolderBoxListsTheFoldersAndConfirmingAddsANewOne) {
    EditorSession session;
    WriteFileBytes(session.Path("doc.txt"), "doc");
    WriteCfgWithFolders(session, {"C:\\zeta-folder", "C:\\alpha-folder"});
    ASSERT_TRUE(session.Start());

    DialogLook look;
    std::string folder = WithoutTrailingSlash(session.Folder());
    Respond(ConfirmFile(folder, "doc.txt", &look));
    Command(IDM_OPEN);
    ASSERT_TRUE(look.found);
    EXPECT_EQ(look.items, (std::vector<std::string>{"C:\\alpha-folder", "C:\\zeta-folder"}));
    EXPECT_EQ(look.selection, CB_ERR);
    EXPECT_EQ(std::string(CurrentFilePath), session.Path("doc.txt"));

    // The new folder first, then the others in the box's order; written at once.
    std::vector<std::string> expected = {folder, "C:\\alpha-folder", "C:\\zeta-folder", "", "", "", "", "", "", ""};
    EXPECT_EQ(Folders(), expected);
    std::optional<SettingsData> onDisk = DecodeSettings(ReadFileBytes(session.Path("tolva.cfg")));
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(onDisk->recentFolders[0], folder);
    EXPECT_EQ(onDisk->recentFolders[2], "C:\\zeta-folder");

    // The same folder in other letters is not added again; the list is written back sorted.
    std::string upperName = folder;
    for (char& c : upperName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Respond(ConfirmFile(upperName, "DOC.TXT", &look));
    Command(IDM_OPEN);
    EXPECT_EQ(look.items.size(), 3u);
    std::vector<std::string> now = Folders();
    EXPECT_EQ(std::count_if(now.begin(), now.end(), [&](const std::string& f) { return lstrcmpiA(f.c_str(), folder.c_str()) == 0; }), 1);
    EXPECT_EQ(now[3], "");
    EXPECT_EQ(PendingResponses(), 0u);
}

TEST(FileDialog, TenFoldersAndANewOneDropTheOneThatSortsLast) {
    EditorSession session;
    WriteFileBytes(session.Path("doc.txt"), "doc");
    std::vector<std::string> ten;
    for (char c = 'j'; c >= 'a'; --c) ten.push_back(std::string("C:\\") + c);
    WriteCfgWithFolders(session, ten);
    ASSERT_TRUE(session.Start());
    DialogLook look;
    Respond(ConfirmFile(WithoutTrailingSlash(session.Folder()), "doc.txt", &look));
    Command(IDM_OPEN);
    ASSERT_EQ(look.items.size(), 10u);
    std::vector<std::string> expected = {WithoutTrailingSlash(session.Folder())};
    for (char c = 'a'; c <= 'i'; ++c) expected.push_back(std::string("C:\\") + c);
    EXPECT_EQ(Folders(), expected);
}

TEST(FileDialog, PickedFolderKeepsTheTypedNameAndNewWindowStartsASecondInstance) {
    EditorSession session;
    std::string sub = session.Path("sub");
    ASSERT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
    WriteFileBytes(sub + "\\there.txt", "there");
    ASSERT_TRUE(session.PutProgramBeside());
    WriteCfgWithFolders(session, {sub});
    std::string first = session.Path("first.txt");
    WriteFileBytes(first, "first");
    ASSERT_TRUE(session.Start(first));

    DialogLook look;
    Respond([&](HWND d) {
        HWND panel = ExtraPanel(d);
        if (!panel || !GetDlgItem(d, 1152)) return false;
        look.found = true;
        HWND box = GetDlgItem(panel, IDC_FOLDER);
        look.items = BoxItems(box);
        SetDialogItemText(d, 1152, "pick.txt");
        // The user picks the folder in the box.
        SendMessageA(box, CB_SETCURSEL, 0, 0);
        SendMessageA(panel, WM_COMMAND, MAKEWPARAM(IDC_FOLDER, CBN_SELENDOK), reinterpret_cast<LPARAM>(box));
        look.nameAfterPick = DialogItemText(d, 1152);
        look.folderAfterPick = DialogFolder(d);
        SendDlgItemMessageA(panel, IDC_NEWWINDOW, BM_SETCHECK, BST_CHECKED, 0);
        ClickButton(d, IDOK);
        return true;
    });
    AnswerNext(IDYES);   // the dialog asks whether to create the new file
    Command(IDM_OPEN);
    ASSERT_TRUE(look.found);
    EXPECT_EQ(look.items, std::vector<std::string>{sub});
    EXPECT_EQ(look.nameAfterPick, "pick.txt");
    EXPECT_EQ(lstrcmpiA(look.folderAfterPick.c_str(), sub.c_str()), 0) << look.folderAfterPick;

    // This instance keeps its document; the dialog closed as cancelled.
    EXPECT_EQ(std::string(CurrentFilePath), first);
    EXPECT_EQ(EditorText(), "first");
    EXPECT_EQ(std::string(SettingsFilePath), session.Path("tolva.cfg"));
    std::optional<SettingsData> onDisk = DecodeSettings(ReadFileBytes(session.Path("tolva.cfg")));
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(lstrcmpiA(onDisk->recentFolders[0].c_str(), sub.c_str()), 0);
    EXPECT_EQ(onDisk->recentFolders[1], "");

    // The second instance runs on the chosen file, which it created empty.
    std::string chosen = sub + "\\pick.txt";
    OtherInstance other = WaitForOtherInstance(chosen, 30000);
    ASSERT_NE(other.window, nullptr) << "no second instance; seen: " << other.caption;
    EXPECT_EQ(other.caption, chosen + " \x97 Tolvane Edit");
    EXPECT_TRUE(FileExists(chosen));
    EXPECT_EQ(ReadFileBytes(chosen), "");
    CloseOtherEditor(other.window);
    EXPECT_EQ(PendingResponses(), 0u);
}

// The Open dialog of a macro's "%n": a file confirmed with "Open in a new
// window" opens in a second instance, and the dialog comes back for the macro,
// which inserts the name of the file chosen then.
TEST(FileDialog, NewWindowFromAMacrosPickedFileOpensThereAndTheDialogComesBack) {
    EditorSession session;
    ASSERT_TRUE(session.PutProgramBeside());
    WriteFileBytes(session.Path("tolva.cfg"), MacroCfg({{0x03, VK_F9, "[%n]%c"}}));
    const std::string away = session.Path("away.txt"), here = session.Path("here.txt");
    WriteFileBytes(away, "away");
    WriteFileBytes(here, "here");
    ASSERT_TRUE(session.Start());
    SetEditorText("ab");
    SetSelection(1, 1);

    auto confirm = [](const std::string& path, bool newWindow) {
        return [path, newWindow](HWND d) {
            HWND panel = ExtraPanel(d);
            if (!panel || !GetDlgItem(d, 1152)) return false;
            SetDialogItemText(d, 1152, path);
            SendDlgItemMessageA(panel, IDC_NEWWINDOW, BM_SETCHECK, newWindow ? BST_CHECKED : BST_UNCHECKED, 0);
            ClickButton(d, IDOK);
            return true;
        };
    };
    Respond(confirm(away, true));
    Respond(confirm(here, false));
    SendMessageA(MainWindow, WM_COMMAND, IDM_MACRO_FIRST, 0);
    Pump(200);
    EXPECT_EQ(PendingResponses(), 0u);
    EXPECT_EQ(EditorText(), "a[here.txt]b");
    EXPECT_EQ(GetSelection(), std::make_pair(11L, 11L));
    EXPECT_STREQ(CurrentFilePath, "");

    OtherInstance other = WaitForOtherInstance(away, 30000);
    ASSERT_NE(other.window, nullptr) << "no second instance; seen: " << other.caption;
    EXPECT_EQ(other.caption, away + " \x97 Tolvane Edit");
    CloseOtherEditor(other.window);
}

int QuestionsDuringPick = 0;
BOOL CALLBACK AnswerNoIfQuestion(HWND w, LPARAM) {
    char cls[16] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (std::strcmp(cls, "#32770") == 0 && IsWindowVisible(w) && GetDlgItem(w, IDNO)) {
        ++QuestionsDuringPick;
        PostMessageA(w, WM_COMMAND, IDNO, 0);
    }
    return TRUE;
}
void CALLBACK AnswerNoToAnyQuestion(HWND, UINT, UINT_PTR, DWORD) {
    EnumThreadWindows(GetCurrentThreadId(), AnswerNoIfQuestion, 0);
}

// A listed folder that is gone since: picking it leaves the dialog where it was,
// with the typed name, and creates nothing.
TEST(FileDialog, PickingAFolderThatIsGoneChangesNothing) {
    EditorSession session;
    std::string gone = session.Path("gone");
    WriteCfgWithFolders(session, {gone});
    ASSERT_TRUE(session.Start());
    int unansweredBefore = UnansweredDialogs();
    DialogLook look;
    std::string folderBefore;
    Respond([&](HWND d) {
        HWND panel = ExtraPanel(d);
        if (!panel || !GetDlgItem(d, 1152)) return false;
        look.found = true;
        folderBefore = DialogFolder(d);
        HWND box = GetDlgItem(panel, IDC_FOLDER);
        SetDialogItemText(d, 1152, "typed.txt");
        SendMessageA(box, CB_SETCURSEL, 0, 0);
        // A question the pick might bring up runs its own loop inside this call;
        // a timer in that loop answers it No, so the test fails instead of waiting.
        QuestionsDuringPick = 0;
        UINT_PTR timer = SetTimer(nullptr, 0, 300, AnswerNoToAnyQuestion);
        SendMessageA(panel, WM_COMMAND, MAKEWPARAM(IDC_FOLDER, CBN_SELENDOK), reinterpret_cast<LPARAM>(box));
        KillTimer(nullptr, timer);
        look.nameAfterPick = DialogItemText(d, 1152);
        look.folderAfterPick = DialogFolder(d);
        ClickButton(d, IDCANCEL);
        return true;
    });
    SendMessageA(MainWindow, WM_COMMAND, IDM_OPEN, 0);
    ASSERT_TRUE(look.found);
    EXPECT_EQ(QuestionsDuringPick, 0);
    EXPECT_EQ(look.nameAfterPick, "typed.txt");
    EXPECT_EQ(look.folderAfterPick, folderBefore);
    EXPECT_EQ(UnansweredDialogs(), unansweredBefore);
    EXPECT_FALSE(FileExists(gone));
    EXPECT_STREQ(CurrentFilePath, "");
}

TEST(FileDialog, NewWindowInSaveAsWithoutTheProgramClosesAsCancelledAndWritesNothing) {
    EditorSession session;   // no tolva.exe in the program folder
    ASSERT_TRUE(session.Start());
    TypeText("unsaved");
    std::string target = session.Path("new.txt");
    int unansweredBefore = UnansweredDialogs();
    Respond([&](HWND d) {
        HWND panel = ExtraPanel(d);
        if (!panel || !GetDlgItem(d, 1152)) return false;
        SetDialogItemText(d, 1152, target);
        SendDlgItemMessageA(panel, IDC_NEWWINDOW, BM_SETCHECK, BST_CHECKED, 0);
        ClickButton(d, IDOK);
        return true;
    });
    EXPECT_EQ(Command(IDM_SAVEAS), 1);
    Pump(500);
    EXPECT_FALSE(FileExists(target));
    EXPECT_STREQ(CurrentFilePath, "");
    EXPECT_TRUE(EditorModified());
    EXPECT_EQ(WindowText(MainWindow), "Tolvane Edit");
    EXPECT_EQ(DialogsSeen().size(), 1u);   // the Save As dialog alone, no complaint
    EXPECT_EQ(UnansweredDialogs(), unansweredBefore);
    EXPECT_EQ(PendingResponses(), 0u);
    // The folder list was still written.
    std::optional<SettingsData> onDisk = DecodeSettings(ReadFileBytes(session.Path("tolva.cfg")));
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_NE(onDisk->recentFolders[0], "");
}

TEST(FileDialog, PanelControlsInTheirOrderAndPlaces) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    // x, y, w, h; the Encoding and Line breaks boxes and their labels belong to Save As and are hidden in Open
    struct Expected { int id; const char* cls; const char* text; DWORD styles; RECT units; bool saveOnly; };
    const Expected controls[] = {
        {IDC_FOLDER, "ComboBox", "", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP, {35, 4, 185, 130}, false},
        {-1, "Static", "&Folder:", SS_LEFT | WS_GROUP, {6, 5, 22, 8}, false},
        {IDC_NEWWINDOW, "Button", "&Open in a new window", BS_AUTOCHECKBOX | WS_TABSTOP, {6, 21, 99, 10}, false},
        {IDC_ENCODINGLABEL, "Static", "&Encoding:", SS_LEFT | WS_GROUP, {6, 37, 34, 8}, true},
        {IDC_ENCODING, "ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {42, 35, 100, 80}, true},
        {IDC_LINEBREAKSLABEL, "Static", "&Line breaks:", SS_LEFT | WS_GROUP, {6, 53, 44, 8}, true},
        {IDC_LINEBREAKS, "ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {52, 51, 100, 60}, true},
    };
    bool seen = false;
    Respond([&](HWND d) -> bool {
        HWND panel = ExtraPanel(d);
        if (!panel) return false;
        seen = true;
        DWORD panelStyle = static_cast<DWORD>(GetWindowLongA(panel, GWL_STYLE));
        EXPECT_EQ(panelStyle & (WS_CHILD | WS_CLIPSIBLINGS | DS_CONTROL), static_cast<DWORD>(WS_CHILD | WS_CLIPSIBLINGS | DS_CONTROL));
        EXPECT_EQ(panelStyle & WS_CAPTION, 0u);
        HWND child = GetWindow(panel, GW_CHILD);
        LONG shiftDown = 0;
        for (const Expected& e : controls) {
            SCOPED_TRACE(e.id);
            if (!child) { ADD_FAILURE() << "missing control"; break; }
            char cls[64] = {};
            GetClassNameA(child, cls, sizeof cls);
            EXPECT_STRCASEEQ(cls, e.cls);
            EXPECT_EQ(static_cast<short>(GetDlgCtrlID(child)), e.id);
            EXPECT_EQ(WindowText(child), e.text);
            // (a combo box hands its scroll bar style to its list)
            const bool combo = e.id == IDC_FOLDER || e.id == IDC_ENCODING || e.id == IDC_LINEBREAKS;
            DWORD want = (combo ? e.styles & ~WS_VSCROLL : e.styles) | WS_CHILD;
            EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE)) & want, want);
            EXPECT_EQ(IsWindowVisible(child) != FALSE, !e.saveOnly);
            RECT place = e.units;
            MapDialogRect(panel, &place);
            RECT got{};
            GetWindowRect(child, &got);
            MapWindowPoints(nullptr, panel, reinterpret_cast<POINT*>(&got), 2);
            EXPECT_EQ(got.left, place.left);
            // The file dialog moves the panel's controls down below its own, all by one amount.
            if (e.id == IDC_FOLDER) shiftDown = got.top - place.top;
            EXPECT_EQ(got.top - shiftDown, place.top);
            EXPECT_EQ(got.right - got.left, place.right);
            // A drop-down list is as high as its closed box; the 130 units hold the open list.
            if (!combo) {
                EXPECT_EQ(got.bottom - got.top, place.bottom);
            }
            child = GetWindow(child, GW_HWNDNEXT);
        }
        EXPECT_EQ(child, nullptr);
        ClickButton(d, IDCANCEL);
        return true;
    });
    SendMessageA(MainWindow, WM_COMMAND, IDM_OPEN, 0);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(FileExists(session.Path("tolva.cfg")));   // a cancelled dialog writes nothing
}

TEST(Recent, ChosenItemOpensEvenWhenSavingTheUntitledDocumentMovesTheList) {
    EditorSession session;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) WriteFileBytes(session.Path(name), name);
    ASSERT_TRUE(session.Start());
    OpenPath(session.Path("a.txt"));
    OpenPath(session.Path("b.txt"));
    OpenPath(session.Path("c.txt"));
    Command(IDM_NEW);
    TypeText("new");

    // "&2 a.txt"; saving the untitled text first puts its new name in front.
    std::string saved = session.Path("saved.txt");
    AnswerNext(IDYES);
    Respond(ChooseFile(saved));
    Command(0x8002);
    EXPECT_EQ(PendingResponses(), 0u);
    EXPECT_EQ(ReadFileBytes(saved), "new");
    EXPECT_EQ(std::string(CurrentFilePath), session.Path("a.txt"));
    EXPECT_EQ(EditorText(), "a.txt");
    EXPECT_EQ(RecentItems(), (std::vector<std::string>{"&0 a.txt", "&1 saved.txt", "&2 c.txt", "&3 b.txt"}));
}

// Save As onto a listed file: the naming step takes that entry's caret before
// the text is written, so the save stores the restored position, not the old one.
TEST(Recent, SaveAsOntoAListedFileRestoresItsCaretBeforeTheWrite) {
    EditorSession session;
    std::string a = session.Path("a.txt"), b = session.Path("b.txt");
    WriteFileBytes(a, std::string(200, 'a'));
    WriteFileBytes(b, std::string(100, 'b'));
    ASSERT_TRUE(session.Start());
    OpenPath(a);
    SetSelection(50, 60);
    ASSERT_EQ(Command(IDM_SAVE), 0);
    OpenPath(b);
    SetSelection(3, 3);
    ASSERT_EQ(Command(IDM_SAVE), 0);
    SetSelection(7, 7);

    Respond(ChooseFile(a));
    AnswerNext(IDYES);   // the dialog asks before it replaces a.txt
    EXPECT_EQ(Command(IDM_SAVEAS), 0);
    EXPECT_EQ(PendingResponses(), 0u);
    EXPECT_EQ(std::string(CurrentFilePath), a);
    EXPECT_EQ(ReadFileBytes(a), std::string(100, 'b'));
    EXPECT_EQ(GetSelection(), (std::pair<long, long>{50, 50}));
    EXPECT_EQ(RecentCaretPositions[0], 50);
    EXPECT_EQ(RecentCaretPositions[1], 3);
    EXPECT_EQ(RecentItems(), (std::vector<std::string>{"&0 a.txt", "&1 b.txt"}));
    EXPECT_FALSE(EditorModified());
}
