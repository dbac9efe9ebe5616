// Files dropped on the window (from Explorer, or a file manager under Wine).
#include "document/document.h"
#include "base/state.h"
#include "base/path.h"
#include <shellapi.h>
#include <string>
#include <vector>

// The names of the last drop, taken at once: the drop handle belongs to the
// moment of the drop, while the save question and the load come after it.
static std::vector<std::wstring> DroppedNames;

void TakeDroppedFiles(HDROP drop) {
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    std::vector<std::wstring> names;
    for (UINT i = 0; i < count; ++i) {
        UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring name(length + 1, L'\0');
        name.resize(DragQueryFileW(drop, i, name.data(), length + 1));
        if (!name.empty()) names.push_back(std::move(name));
    }
    if (names.empty()) return;
    DroppedNames = std::move(names);
    PostMessageW(MainWindow, WM_DROPPEDFILES, 0, 0);
}

void OpenDroppedFiles() {
    std::vector<std::wstring> names;
    names.swap(DroppedNames);
    if (names.empty()) return;
    // The first file opens here as Open opens it; Cancel in the save question
    // abandons the whole drop.
    SetUiActive(false);
    bool goOn = QuerySave(MainWindow);
    if (goOn) {
        if (PutPathText(CurrentFilePath, PATH_BYTES, names[0])) LoadDocument();
        else ShowMessage("Can't open file.", MB_ICONERROR);
    }
    SetUiActive(true);
    if (!goOn) return;
    // One document a window: each of the others opens in a new window, as
    // "Open in a new window" opens a file.
    for (size_t i = 1; i < names.size(); ++i) StartSecondInstance(names[i]);
}
