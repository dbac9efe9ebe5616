// Running a macro: its text expanded in place of the selection, one undo step.
#include "macros/macros.h"
#include "control/window.h"
#include "macros/macro_text.h"
#include "base/state.h"
#include "control/control.h"
#include "document/document.h"
#include "base/path.h"
#include <richedit.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

static int FormatAnsiDateTime(char kind, char* out, int cap) {
    switch (kind) {
    case 'd': return GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, out, cap);
    case 'D': return GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, nullptr, nullptr, out, cap);
    case 't': return GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, nullptr, out, cap);
    default:  return GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, out, cap);
    }
}

// The date or time in the text's own form: the platform writes it in the
// code page, a Unicode document takes it as UTF-8 (which may be longer, and
// must fit the budget all the same).
static int FormatDateTime(char kind, char* out, int cap) {
    if (!TextIsUtf8()) return FormatAnsiDateTime(kind, out, cap);
    char ansi[DATE_TIME_BUDGET + 1];
    int n = FormatAnsiDateTime(kind, ansi, std::min(cap, static_cast<int>(sizeof ansi)));
    if (n <= 0) return 0;
    std::string text = TextFromAnsi(std::string_view(ansi, strnlen(ansi, static_cast<size_t>(n))));
    if (text.size() + 1 > static_cast<size_t>(cap)) return 0;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size() + 1);
}

static std::string SelectedText(long length) {
    // The selection's length counts characters; in a double-byte code page the
    // control writes up to two bytes for each of them. A NUL byte in the
    // selection is taken with the rest.
    const size_t room = static_cast<size_t>(length) * BytesPerCharacter();
    std::vector<char> buffer(room + 1, '\0');
    size_t n = CopySelectedText(buffer.data(), buffer.size());
    return std::string(buffer.data(), n);
}

// The shared Open dialog, writing the name (or the full path) into its own
// 260-byte buffer as path text; the record's buffers are put back whatever the outcome.
static PickedFile PickFile(bool fullPath) {
    char picked[PATH_BYTES] = {};
    OpenFileParams.Flags = 0x81864;
    if (fullPath) {
        OpenFileParams.lpstrFile = picked;
    } else {
        OpenFileParams.lpstrFile = ScratchA;
        OpenFileParams.lpstrFileTitle = picked;
    }
    OpenFileParams.nMaxFile = PATH_BYTES;
    OpenFileParams.nMaxFileTitle = PATH_BYTES;
    OpenFileParams.lpstrFile[0] = '\0';
    bool chosen = ShowFileDialog(false);
    DWORD error = chosen ? 0 : CommDlgExtendedError();
    OpenFileParams.lpstrFile = CurrentFilePath;
    OpenFileParams.lpstrFileTitle = nullptr;
    if (chosen) return {PickedFile::Chosen, std::string(picked, strnlen(picked, sizeof picked))};
    // A dialog that could not even be shown would come back for ever.
    return {error ? PickedFile::Failed : PickedFile::Cancelled, ""};
}

// A name in the text's own form: in an ANSI text a name the code page cannot
// hold takes the text to Unicode first (its save then asks, as for a paste).
// A large ANSI file's store holds bytes of its code page only: such a name is
// refused there (the run then changes nothing).
static bool NameRefused = false;
static std::string NameInText(std::string_view pathText) {
    if (IsWidePathText(pathText)) {
        if (WindowedDocument() && !TextIsUtf8()) NameRefused = true;
        else TextTakesUnicode();
    }
    return TextIsUtf8() ? PathUtf8(pathText) : std::string(pathText);
}

void RunMacro(int index) {
    if (index < 0 || index >= MacroCount) return;
    DWORD start = 0, end = 0;
    SendMessageA(EditorControl, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    long length = start > end ? static_cast<long>(start - end) : static_cast<long>(end - start);

    bool haveSelection = false;
    std::string selection;
    MacroEnvironment env;
    env.formatDateTime = FormatDateTime;
    env.selection = [&] {
        // Read once: the selection does not change during a run.
        if (!haveSelection) selection = SelectedText(length);
        haveSelection = true;
        return selection;
    };
    // The macro text is of the code page; the selection, the names and the
    // result are in the text's own form. A name that takes the text to
    // Unicode on the way has the run start again in that form, with the files
    // already picked given again without their dialog.
    const std::string_view current(CurrentFilePath, strnlen(CurrentFilePath, sizeof CurrentFilePath));
    const std::string_view macroText = MacroTextOf(index);
    const bool namesCurrent = macroText.find("%f") != std::string_view::npos || macroText.find("%F") != std::string_view::npos;
    std::vector<std::string> picked;
    size_t replayed = 0;
    env.pickFile = [&](bool fullPath) {
        if (replayed < picked.size()) return PickedFile{PickedFile::Chosen, NameInText(picked[replayed++])};
        PickedFile file = PickFile(fullPath);
        if (file.outcome != PickedFile::Chosen) return file;
        picked.push_back(file.text);
        ++replayed;
        file.text = NameInText(file.text);
        return file;
    };
    MacroExpansion expansion;
    NameRefused = false;
    for (;;) {
        const bool wasUtf8 = TextIsUtf8();
        const std::string path = namesCurrent ? NameInText(current) : std::string();
        env.currentPath = path;
        haveSelection = false;
        replayed = 0;
        expansion = ExpandMacro(TextFromAnsi(macroText), env);
        if (TextIsUtf8() == wasUtf8) break;
    }
    if (NameRefused) {
        ShowMessage(kAnsiWindowRefusal, MB_ICONINFORMATION);
        return;
    }

    SendMessageA(EditorControl, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    long at = static_cast<long>(start < end ? start : end);
    // One undo step; a NUL byte that "%s" brought along does not end the text.
    ReplaceSelectionText(expansion.text);
    if (expansion.caret != -1) {
        // The control counts characters, the expansion bytes.
        long caret = at + CharactersIn(std::string_view(expansion.text).substr(0, expansion.caret));
        SendMessageA(EditorControl, EM_SETSEL, caret, caret);
    }
}
