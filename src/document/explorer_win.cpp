// The Explorer menu: the shell's own context menu for the document's file,
// rebuilt at every opening, and the running of the command picked from it.
#include "document/document.h"
#include "base/state.h"
#include "base/path.h"
#include "res/resource.h"
#include <ole2.h>
#include <shlobj.h>
#include <cstring>

constexpr int EXPLORER_POSITION = 5;

// The shell's clipboard commands (Copy, Cut) put an OLE data object on the
// clipboard, which needs OLE on this thread; the editor itself never needs it.
static void EnsureOle() {
    static bool done = false;
    if (!done) done = SUCCEEDED(OleInitialize(nullptr));
}

static HMENU NewExplorerPopup() {
    HMENU bar = GetMenu(MainWindow);
    if (HMENU old = GetSubMenu(bar, EXPLORER_POSITION)) {
        // Out of the bar first, so the bar never holds a destroyed menu.
        RemoveMenu(bar, EXPLORER_POSITION, MF_BYPOSITION);
        DestroyMenu(old);
    }
    ExplorerPopup = CreatePopupMenu();
    InsertMenuA(bar, EXPLORER_POSITION, MF_BYPOSITION | MF_POPUP | MF_STRING,
                reinterpret_cast<UINT_PTR>(ExplorerPopup), "Explorer");
    DrawMenuBar(MainWindow);
    return ExplorerPopup;
}

static void AppendEmpty(HMENU popup) {
    AppendMenuA(popup, MF_STRING | MF_GRAYED, IDM_EXPLORER_EMPTY, "Empty");
}

static void ReleaseContextMenu() {
    if (ShellContextMenu) {
        ShellContextMenu->Release();
        ShellContextMenu = nullptr;
    }
}

// Fills the popup from the shell. Whatever step fails, ShellContextMenu is
// left either valid or null.
static void FillFromShell(HMENU popup) {
    // Folder part and file name, split at the last backslash (C:\a.txt -> "C:", "a.txt").
    const std::wstring path = WidePath(CurrentFilePath);
    size_t slash = path.rfind(L'\\');
    std::wstring folderW = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
    std::wstring nameW = slash == std::wstring::npos ? path : path.substr(slash + 1);

    IShellFolder* desktop = nullptr;
    IMalloc* allocator = nullptr;
    IShellFolder* parent = nullptr;
    LPITEMIDLIST folderList = nullptr;
    LPITEMIDLIST fileList = nullptr;

    ReleaseContextMenu();   // the old file's interface goes before the next is taken
    if (SUCCEEDED(SHGetDesktopFolder(&desktop)) && SUCCEEDED(SHGetMalloc(&allocator)) &&
        SUCCEEDED(desktop->ParseDisplayName(MainWindow, nullptr, folderW.data(), nullptr, &folderList, nullptr)) &&
        SUCCEEDED(desktop->BindToObject(folderList, nullptr, IID_IShellFolder,
                                        reinterpret_cast<void**>(&parent))) &&
        SUCCEEDED(parent->ParseDisplayName(MainWindow, nullptr, nameW.data(), nullptr, &fileList, nullptr))) {
        LPCITEMIDLIST item = fileList;
        IContextMenu* menu = nullptr;
        if (SUCCEEDED(parent->GetUIObjectOf(MainWindow, 1, &item, IID_IContextMenu, nullptr,
                                            reinterpret_cast<void**>(&menu))) && menu) {
            ShellContextMenu = menu;
            ShellContextMenu->QueryContextMenu(popup, 0, IDM_SHELL_FIRST, IDM_SHELL_LAST, CMF_NORMAL);
        }
    }
    if (parent) parent->Release();
    if (desktop) desktop->Release();
    if (allocator) {
        if (folderList) allocator->Free(folderList);
        if (fileList) allocator->Free(fileList);
        allocator->Release();
    }
}

void BuildExplorerMenu() {
    HMENU popup = NewExplorerPopup();
    if (CurrentFilePath[0] == '\0') {
        AppendEmpty(popup);
        return;
    }
    EnsureOle();
    // A file or folder that is gone, or a path the shell refuses, still gets a
    // usable menu: the grayed "Empty" item instead of the shell's commands.
    FillFromShell(popup);
    if (GetMenuItemCount(popup) <= 0) AppendEmpty(popup);
}

void InvokeShellCommand(UINT id) {
    if (id < IDM_SHELL_FIRST || id > IDM_SHELL_LAST || !ShellContextMenu) return;
    ShellInvokeParams.lpVerb = MAKEINTRESOURCEA(id - IDM_SHELL_FIRST);
    ShellContextMenu->InvokeCommand(&ShellInvokeParams);
}
