// The Explorer menu: the shell's context menu for the document's file, through
// Wine's shell32, rebuilt at every opening.
#include "harness.h"
#include "base/state.h"
#include "res/resource.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <shellapi.h>
#include <shlobj.h>
#include <string>
#include <vector>

namespace {

// Drives the Explorer popup through window messages and compares what the menu bar holds with the
// editor's globals ShellContextMenu and ExplorerPopup. A test starts an EditorSession, opens the
// menu with OpenExplorerMenu, and only then reads items or looks up a command, because popup, ids
// and interface belong to the latest opening. Commands are found by their shell verb and sent as
// WM_COMMAND; for "copy" the result is read back from the clipboard.
struct Item {
    UINT id;
    UINT type;
    UINT state;
    std::string text;
};

// Fetched from the bar at each call, since an opening replaces the popup and a stored handle goes
// stale. Positions count from zero.
HMENU BarPopup() { return GetSubMenu(GetMenu(MainWindow), 5); }

// The text comes back with its mnemonic mark, so "&Explorer" and "Explorer" compare as different
// titles.
std::string BarTitle() {
    char text[64] = {};
    GetMenuStringA(GetMenu(MainWindow), 5, text, sizeof text, MF_BYPOSITION);
    return text;
}

// Opens the Explorer menu as the menu bar does: WM_INITMENUPOPUP for position 5.
void OpenExplorerMenu() {
    SendMessageA(MainWindow, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(BarPopup()), MAKELPARAM(5, FALSE));
    Pump();
}

std::vector<Item> ItemsOf(HMENU menu) {
    std::vector<Item> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[128] = {};
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
        info.dwTypeData = text;
        // GetMenuItemInfoA overwrites cch with the text's length, so it has to be set anew for
        // each item. Longer texts are cut to fit the buffer.
        info.cch = sizeof text;
        GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info);
        items.push_back({info.wID, info.fType, info.fState, text});
    }
    return items;
}

// The shell counts its commands from zero, so the menu id is taken back to an offset:
// IDM_SHELL_FIRST + 3 asks for command 3. The result is empty when no interface is held or the
// call fails, as it may for a command without a verb.
std::string VerbOf(UINT id) {
    char verb[64] = {};
    if (!ShellContextMenu ||
        FAILED(ShellContextMenu->GetCommandString(id - IDM_SHELL_FIRST, GCS_VERBA, nullptr, verb, sizeof verb)))
        return {};
    return verb;
}

// Returns the first match, or 0 when no item has the verb; callers check for 0 before sending the
// id as a command.
UINT IdOfVerb(const char* wanted) {
    for (const Item& item : ItemsOf(BarPopup()))
        if (!(item.type & MFT_SEPARATOR) && VerbOf(item.id) == wanted) return item.id;
    return 0;
}

// The files of a file drop on the clipboard.
std::vector<std::string> DroppedFiles() {
    std::vector<std::string> files;
    // A clipboard that cannot be opened gives the same empty list as one without a file drop.
    if (!OpenClipboard(MainWindow)) return files;
    if (HANDLE data = GetClipboardData(CF_HDROP)) {
        HDROP drop = static_cast<HDROP>(data);
        // The index 0xFFFFFFFF asks for the number of files instead of a name.
        UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            char name[MAX_PATH] = {};
            DragQueryFileA(drop, i, name, sizeof name);
            files.push_back(name);
        }
    }
    CloseClipboard();
    return files;
}

void EmptyTheClipboard() {
    if (OpenClipboard(MainWindow)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

// A failed ASSERT_EQ here leaves only this helper, which keeps items[0] from being read on an
// empty list; the calling test goes on.
void ExpectOnlyGrayedEmpty() {
    std::vector<Item> items = ItemsOf(BarPopup());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].id, static_cast<UINT>(IDM_EXPLORER_EMPTY));
    EXPECT_EQ(items[0].text, "Empty");
    EXPECT_TRUE(items[0].state & MFS_GRAYED);
}

TEST(Explorer, UntitledDocumentGetsOneGrayedEmptyItem) {
    EditorSession s;
    ASSERT_TRUE(s.Start());
    // Taken before the first opening, to check afterwards that this handle was destroyed.
    HMENU initial = BarPopup();
    EXPECT_EQ(BarTitle(), "&Explorer");
    OpenExplorerMenu();
    EXPECT_EQ(BarTitle(), "Explorer");
    EXPECT_EQ(BarPopup(), ExplorerPopup);
    EXPECT_FALSE(IsMenu(initial));   // the resource's popup was destroyed, not leaked
    ExpectOnlyGrayedEmpty();
    EXPECT_EQ(ShellContextMenu, nullptr);
    // Its command does nothing.
    SetEditorText("text");
    // Leaves DialogsSeen to report only what the two commands below bring up.
    ClearDialogs();
    SendMessageA(MainWindow, WM_COMMAND, IDM_EXPLORER_EMPTY, 0);
    SendMessageA(MainWindow, WM_COMMAND, IDM_SHELL_FIRST, 0);   // no interface held: nothing
    Pump();
    EXPECT_EQ(EditorText(), "text");
    EXPECT_TRUE(DialogsSeen().empty());
    s.Stop();
}

TEST(Explorer, RealFileShowsTheShellCommandsOnly) {
    EditorSession s;
    WriteFileBytes(s.Path("a.txt"), "a");
    ASSERT_TRUE(s.Start("\"" + s.Path("a.txt") + "\""));
    OpenExplorerMenu();
    ASSERT_NE(ShellContextMenu, nullptr);
    std::vector<Item> items = ItemsOf(BarPopup());
    // The three verbs looked for below need at least three items.
    ASSERT_GE(items.size(), 3u);
    std::vector<std::string> verbs;
    for (const Item& item : items) {
        if (item.type & MFT_SEPARATOR) continue;
        EXPECT_GE(item.id, static_cast<UINT>(IDM_SHELL_FIRST)) << item.text;
        EXPECT_LE(item.id, static_cast<UINT>(IDM_SHELL_LAST)) << item.text;
        EXPECT_NE(item.text, "Empty");
        verbs.push_back(VerbOf(item.id));
    }
    for (const char* wanted : {"open", "copy", "delete"})
        EXPECT_NE(std::find(verbs.begin(), verbs.end(), wanted), verbs.end()) << wanted;
    EXPECT_EQ(BarTitle(), "Explorer");
    s.Stop();
}

TEST(Explorer, EachOpeningRebuildsAndReleasesTheOldInterface) {
    EditorSession s;
    WriteFileBytes(s.Path("a.txt"), "a");
    ASSERT_TRUE(s.Start("\"" + s.Path("a.txt") + "\""));
    OpenExplorerMenu();
    IContextMenu* first = ShellContextMenu;
    HMENU firstPopup = ExplorerPopup;
    ASSERT_NE(first, nullptr);
    // The extra reference also keeps the address from being reused, so comparing the new pointer
    // with the old one means something.
    first->AddRef();   // keep it alive to see whether the editor let go of it
    OpenExplorerMenu();
    EXPECT_NE(ShellContextMenu, nullptr);
    EXPECT_NE(ShellContextMenu, first);
    EXPECT_FALSE(IsMenu(firstPopup));
    EXPECT_EQ(BarPopup(), ExplorerPopup);
    EXPECT_EQ(first->Release(), 0u);   // ours was the last reference
    EXPECT_GE(GetMenuItemCount(ExplorerPopup), 3);

    // A submenu opening inside it (here: any other popup) does not rebuild it.
    HMENU now = ExplorerPopup;
    HMENU other = GetSubMenu(GetMenu(MainWindow), 0);
    SendMessageA(MainWindow, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(other), MAKELPARAM(0, FALSE));
    EXPECT_EQ(ExplorerPopup, now);

    // Untitled after New: "Empty", and the held interface stays valid.
    SendMessageA(MainWindow, WM_COMMAND, IDM_NEW, 0);
    OpenExplorerMenu();
    ExpectOnlyGrayedEmpty();
    s.Stop();
}

TEST(Explorer, ShellCopyPutsTheFileOnTheClipboardAndFollowsSaveAs) {
    EditorSession s;
    std::string doc = s.Path("a.txt");
    WriteFileBytes(doc, "a");
    ASSERT_TRUE(s.Start("\"" + doc + "\""));
    EmptyTheClipboard();
    OpenExplorerMenu();
    UINT copy = IdOfVerb("copy");
    ASSERT_NE(copy, 0u);
    SendMessageA(MainWindow, WM_COMMAND, copy, 0);
    Pump(200);
    EXPECT_EQ(DroppedFiles(), std::vector<std::string>{doc});

    // After Save As the next opening belongs to the new file.
    std::string renamed = s.Path("b.txt");
    // The answer is queued first because SendMessageA returns only after the Save As command has
    // been handled.
    Respond(ChooseFile(renamed));
    ASSERT_EQ(SendMessageA(MainWindow, WM_COMMAND, IDM_SAVEAS, 0), 0);
    ASSERT_EQ(std::string(CurrentFilePath), renamed);
    // Otherwise a.txt from the first copy would still be there if the second command did nothing.
    EmptyTheClipboard();
    OpenExplorerMenu();
    // Looked up again, as the rebuilt menu need not give the verb the same id.
    copy = IdOfVerb("copy");
    ASSERT_NE(copy, 0u);
    SendMessageA(MainWindow, WM_COMMAND, copy, 0);
    Pump(200);
    EXPECT_EQ(DroppedFiles(), std::vector<std::string>{renamed});
    s.Stop();
}

TEST(Explorer, DocumentInARootFolder) {
    EditorSession s;
    // The process id keeps test processes running at the same time from sharing a file name.
    std::string doc = "C:\\tolva-explorer-" + std::to_string(GetCurrentProcessId()) + ".txt";
    WriteFileBytes(doc, "root");
    ASSERT_TRUE(s.Start("\"" + doc + "\""));
    EmptyTheClipboard();
    OpenExplorerMenu();
    UINT copy = IdOfVerb("copy");
    // EXPECT_NE with the if below, not ASSERT_NE, lets a missing verb still reach DeleteFileA at
    // the end.
    EXPECT_NE(copy, 0u);
    if (copy) {
        SendMessageA(MainWindow, WM_COMMAND, copy, 0);
        Pump(200);
        EXPECT_EQ(DroppedFiles(), std::vector<std::string>{doc});
    }
    s.Stop();
    DeleteFileA(doc.c_str());
}

TEST(Explorer, FileOrFolderGoneLeavesAUsablePopupAndNoInterface) {
    EditorSession s;
    // A folder of its own lets the test remove file and folder one after the other.
    std::string sub = s.Path("sub");
    ASSERT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
    std::string doc = sub + "\\a.txt";
    WriteFileBytes(doc, "a");
    ASSERT_TRUE(s.Start("\"" + doc + "\""));
    OpenExplorerMenu();
    // An interface must be held first, or the null checks below would not show that it was let go.
    ASSERT_NE(ShellContextMenu, nullptr);

    ASSERT_TRUE(DeleteFileA(doc.c_str()));   // the file is gone, its folder is still there
    OpenExplorerMenu();
    ExpectOnlyGrayedEmpty();
    EXPECT_EQ(ShellContextMenu, nullptr);

    // RemoveDirectoryA takes only an empty folder, so the file had to go before it.
    ASSERT_TRUE(RemoveDirectoryA(sub.c_str()));   // and now the folder too
    OpenExplorerMenu();
    ExpectOnlyGrayedEmpty();
    EXPECT_EQ(ShellContextMenu, nullptr);
    SendMessageA(MainWindow, WM_COMMAND, IDM_SHELL_FIRST, 0);   // reaches no interface
    Pump();
    EXPECT_TRUE(IsWindow(MainWindow));
    s.Stop();
}

}  // namespace
