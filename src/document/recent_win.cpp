// The recent-file list in memory and in the File menu, and its commands.
#include "document/document.h"
#include "document/recent.h"
#include "editing/editing.h"
#include "base/state.h"
#include "base/path.h"
#include "res/resource.h"
#include "control/window.h"
#include <algorithm>
#include <cstring>
#include <string>

constexpr int RECENT_MENU_POSITION = 8;   // between the separators after Page Setup

void PushRecentFile() {
    RecentList list;
    for (int i = 0; i < RECENT_SLOTS; ++i) {
        list.files[i].assign(RecentFiles[i], strnlen(RecentFiles[i], PATH_BYTES - 1));
        list.carets[i] = RecentCaretPositions[i];
    }
    std::optional<int32_t> caret =
        PushRecent(list, std::string_view(CurrentFilePath, strnlen(CurrentFilePath, PATH_BYTES - 1)),
                   SamePathText);
    for (int i = 0; i < RECENT_SLOTS; ++i) {
        std::memset(RecentFiles[i], 0, PATH_BYTES);
        std::memcpy(RecentFiles[i], list.files[i].data(), list.files[i].size());
        RecentCaretPositions[i] = list.carets[i];
    }
    // The control limits the position to the end of the text. The indicator
    // shows the caret of the named document at once, also when the editor is
    // quiet (start-up, Open), not the place in the text before it.
    // A window of a large document takes the caret's place in the whole text.
    if (caret && WindowedDocument()) WindowPlaceCaret(static_cast<uint64_t>(std::max<int32_t>(*caret, 0)));
    else if (caret) SendMessageA(EditorControl, EM_SETSEL, *caret, *caret);
    ShowCaretPosition();
    BuildRecentFilesMenu();
}

void BuildRecentFilesMenu() {
    HMENU file = GetSubMenu(GetMenu(MainWindow), 0);
    if (!file) return;
    for (int s = 0; s < RECENT_SLOTS; ++s) RemoveMenu(file, IDM_RECENT_FIRST + s, MF_BYCOMMAND);
    // Items follow one another from position 8 on, so an empty slot in the middle
    // of the list (a path too long for the settings file) leaves no item below
    // the closing separator.
    int position = RECENT_MENU_POSITION;
    for (int s = 0; s < RECENT_SLOTS; ++s) {
        if (RecentFiles[s][0] == '\0') continue;
        std::string label = RecentItemLabel(s, PathUtf8(std::string_view(RecentFiles[s], strnlen(RecentFiles[s], PATH_BYTES - 1))));
        InsertMenuW(file, position++, MF_BYPOSITION | MF_STRING, IDM_RECENT_FIRST + s, WideFromUtf8(label).c_str());
    }
}

LRESULT CmdRecentFile(int slot) {
    if (slot < 0 || slot >= RECENT_SLOTS || RecentFiles[slot][0] == '\0') return 0;
    // Saving an untitled document names it and moves the list down by one, so
    // the file the user chose is taken before the save question.
    char chosen[PATH_BYTES];
    std::memcpy(chosen, RecentFiles[slot], PATH_BYTES);
    chosen[PATH_BYTES - 1] = '\0';
    if (!QuerySave(MainWindow)) return 0;
    std::memcpy(CurrentFilePath, chosen, PATH_BYTES);
    LoadDocument();
    return 0;
}
