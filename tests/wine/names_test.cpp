// File names outside the code page (CJK, Greek, Cyrillic; Windows-1252 under
// Wine): the command line, the file dialogs, saving, the caption, the recent
// list with tolva.cfg, a program folder outside the code page, the outside-change
// check, the Explorer menu, the name wildcards and files dropped on the window.
// Run under a UTF-8 locale (LC_ALL=C.UTF-8): without one Wine cannot give such
// names to the file system.
#include "harness.h"
#include "base/path.h"
#include "base/state.h"
#include "control/control.h"
#include "control/window.h"
#include "document/document.h"
#include "document/backup.h"
#include "document/backup_record.h"
#include "settings/settings_codec.h"
#include "res/resource.h"
#include "macro_cfg.h"
#include <gtest/gtest.h>
#include <shlobj.h>
#include <algorithm>
#include <optional>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::wstring W(const std::string& utf8) { return WideFromUtf8(utf8); }
std::wstring W(const char* utf8) { return WideFromUtf8(utf8); }


// The caption as the title bar shows it (Wine draws what WM_GETTEXT gives).
std::wstring WideCaption() {
    wchar_t text[1024] = {};
    GetWindowTextW(MainWindow, text, 1024);
    return text;
}

std::wstring WideCurrentPath() { return WidePath(CurrentFilePath); }

void Command(UINT id) {
    SendMessageA(MainWindow, WM_COMMAND, id, 0);
    Pump();
}

// A folder of the session's folder, made with a name outside the code page.
std::wstring WideFolder(const EditorSession& s, const char* utf8Name) {
    std::wstring folder = W(s.Folder()) + W(utf8Name);
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder + L"\\";
}

std::wstring ProgramLine(const EditorSession& s) { return L"\"" + W(s.Folder()) + L"tolva.exe\""; }

const wchar_t kDash[] = L" \u2014 Tolvane Edit";

struct NameCase {
    const char* folder;   // "" for the session's folder itself
    const char* name;
    bool quoted;
};

// The name reaches the file it names, quoted or not (blanks need no quotes),
// and the save writes that file; the caption shows the name with the em dash.
TEST(WideNames, CommandLineOpensAndSavesTheNamedFile) {
    const NameCase cases[] = {
        {"", "日本語.txt", false},
        {"Ελληνικά", "a.txt", true},
        {"Ελληνικά φάκελος", "σημείωση με κενά.txt", false},
        {"", "Кириллица.txt", true},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorSession s;
        std::wstring folder = c.folder[0] ? WideFolder(s, c.folder) : W(s.Folder());
        std::wstring path = folder + W(c.name);
        WriteFileBytes(path, "from disk");
        std::wstring line = ProgramLine(s) + L" " + (c.quoted ? L"\"" + path + L"\"" : path);
        ASSERT_TRUE(s.StartWide(line));
        EXPECT_EQ(DialogsSeen().size(), 0u);
        EXPECT_EQ(EditorText(), "from disk");
        EXPECT_EQ(WideCurrentPath(), path);
        EXPECT_TRUE(IsWidePathText(CurrentFilePath));
        EXPECT_EQ(WideCaption(), path + kDash);   // the full path by default
        OptionFlags &= ~OPT_PATHINCAPTION;
        SetDocumentCaption();
        EXPECT_EQ(WideCaption(), W(c.name) + kDash);
        SetEditorText("written back");
        Command(IDM_SAVE);
        EXPECT_EQ(ReadFileBytes(path), "written back");
        // The save's temporary copy went into the file's place: nothing else is left.
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((folder + L"tlv*.tmp").c_str(), &found);
        EXPECT_EQ(search, INVALID_HANDLE_VALUE);
        if (search != INVALID_HANDLE_VALUE) FindClose(search);
        s.Stop();
    }
}

// A name that does not exist is created empty, as any other name is; "/p"
// before a wide name still names that file (the print itself is Print's test).
TEST(WideNames, CommandLineCreatesAMissingNameAndTheCaptionShowsPathOrName) {
    EditorSession s;
    std::wstring path = WideFolder(s, "Новая папка") + W("пустой.txt");
    ASSERT_TRUE(s.StartWide(ProgramLine(s) + L" " + path));
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(EditorText(), "");
    EXPECT_EQ(WideCaption(), path + kDash);
    OptionFlags &= ~OPT_PATHINCAPTION;
    SetDocumentCaption();
    EXPECT_EQ(WideCaption(), W("пустой.txt") + kDash);
    s.Stop();
}

// "Ωmega.txt" pasted into Save As writes Ωmega.txt; Omega.txt beside it, the
// ANSI look-alike, stays as it was. The new name is shown and listed.
TEST(WideNames, SaveAsWritesTheNamedFileNotItsAnsiLookAlike) {
    EditorSession s;
    std::wstring folder = WideFolder(s, "Łukasz");
    std::wstring omegaAnsi = folder + L"Omega.txt";
    std::wstring omega = folder + W("Ωmega.txt");
    WriteFileBytes(omegaAnsi, "the other file");
    ASSERT_TRUE(s.Start());
    SetEditorText("new text");
    // The person goes into the folder first, then names the file.
    Respond([&](HWND d) {
        HWND field = GetDlgItem(d, 1152);   // edt1
        if (!field) field = GetDlgItem(d, 1148);
        if (!field) return false;
        SetWindowTextW(field, folder.c_str());
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(d, IDOK)));
        return ChooseWideFile(W("Ωmega.txt"))(d);
    });
    Command(IDM_SAVEAS);
    EXPECT_EQ(PendingResponses(), 0u);
    EXPECT_EQ(ReadFileBytes(omega), "new text");
    EXPECT_EQ(ReadFileBytes(omegaAnsi), "the other file");
    EXPECT_EQ(WideCurrentPath(), omega);
    EXPECT_EQ(WideCaption(), omega + kDash);
    EXPECT_EQ(WidePath(RecentFiles[0]), omega);
    EXPECT_FALSE(EditorModified());

    // The folder confirmed in joins the recent folders, and the Folder box shows it.
    EXPECT_EQ(WidePath(RecentFolders[0]) + L"\\", folder);

    // Open through the dialog brings it back, and Save rewrites that file again.
    Command(IDM_NEW);
    std::wstring listed;
    Respond([&](HWND d) {
        HWND panel = nullptr;
        for (HWND w = GetWindow(d, GW_CHILD); w && !panel; w = GetWindow(w, GW_HWNDNEXT))
            if (GetDlgItem(w, IDC_FOLDER)) panel = w;
        if (!panel) return false;
        wchar_t item[MAX_PATH] = {};
        if (SendDlgItemMessageW(panel, IDC_FOLDER, CB_GETLBTEXTLEN, 0, 0) < MAX_PATH)
            SendDlgItemMessageW(panel, IDC_FOLDER, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(item));
        listed = item;
        return ChooseWideFile(omega)(d);
    });
    Command(IDM_OPEN);
    EXPECT_EQ(listed + L"\\", folder);
    EXPECT_EQ(EditorText(), "new text");
    SetEditorText("second save");
    Command(IDM_SAVE);
    EXPECT_EQ(ReadFileBytes(omega), "second save");
    EXPECT_EQ(ReadFileBytes(omegaAnsi), "the other file");
    s.Stop();
}

// Read-only and hidden stay on a wide name's file through a save.
TEST(WideNames, SaveKeepsTheAttributesOfAWideNamesFile) {
    EditorSession s;
    std::wstring path = W(s.Folder()) + W("Только чтение.txt");
    WriteFileBytes(path, "old");
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(s.StartWide(ProgramLine(s) + L" " + path));
    SetEditorText("new");
    Command(IDM_SAVE);
    EXPECT_EQ(DialogsSeen().size(), 0u);
    EXPECT_EQ(ReadFileBytes(path), "new");
    EXPECT_EQ(GetFileAttributesW(path.c_str()) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
              static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    s.Stop();
}

// The recent list keeps a wide name as the mark and UTF-8, an ANSI name byte
// for byte; the File menu shows both, and the item opens the wide file.
TEST(WideNames, RecentListAndSettingsFileKeepWideAndAnsiPaths) {
    EditorSession s;
    std::wstring wide = WideFolder(s, "Ελληνικά") + W("σημείωση.txt");
    WriteFileBytes(wide, "greek");
    const std::string ansi = s.Path("caf\xE9.txt");   // é in Windows-1252
    WriteFileBytes(ansi, "ansi");
    {
        SettingsData d;
        std::memcpy(d.faceName.data(), "Courier New", 12);
        d.recentFiles[0] = ansi;
        d.recentFolders[0] = PathTextOf(W(s.Folder()) + W("Ελληνικά"));
        WriteFileBytes(s.Path("tolva.cfg"), EncodeSettings(d));
    }
    ASSERT_TRUE(s.StartWide(ProgramLine(s) + L" " + wide));
    EXPECT_EQ(WidePath(RecentFiles[0]), wide);
    EXPECT_EQ(std::string(RecentFiles[1]), ansi);
    s.Stop();

    std::optional<SettingsData> stored = DecodeSettings(ReadFileBytes(s.Path("tolva.cfg")));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->recentFiles[0], "|" + Utf8FromWide(wide));
    EXPECT_EQ(stored->recentFiles[1], ansi);   // byte for byte as before
    EXPECT_EQ(stored->recentFolders[0], "|" + Utf8FromWide(W(s.Folder()) + W("Ελληνικά")));
    // An older copy that takes the stored entry for an ANSI path can open or
    // create no file with it.
    HANDLE old = CreateFileA(stored->recentFiles[0].c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(old, INVALID_HANDLE_VALUE);
    if (old != INVALID_HANDLE_VALUE) CloseHandle(old);

    ASSERT_TRUE(s.Start());
    HMENU file = GetSubMenu(GetMenu(MainWindow), 0);
    wchar_t label[128] = {};
    GetMenuStringW(file, IDM_RECENT_FIRST + 0, label, 128, MF_BYCOMMAND);
    EXPECT_EQ(std::wstring(label), W("&0 σημείωση.txt"));
    GetMenuStringW(file, IDM_RECENT_FIRST + 1, label, 128, MF_BYCOMMAND);
    EXPECT_EQ(std::wstring(label), W("&1 café.txt"));
    Command(IDM_RECENT_FIRST + 0);
    EXPECT_EQ(EditorText(), "greek");
    EXPECT_EQ(WideCurrentPath(), wide);
    s.Stop();
}

// A program folder outside the code page keeps its settings: no error at exit,
// and the next start reads what the last one wrote.
TEST(WideNames, ProgramFolderOutsideTheCodePageKeepsItsSettings) {
    EditorSession s;
    std::wstring programFolder = WideFolder(s, "Łukasz-Ωmega");
    std::wstring line = L"\"" + programFolder + L"tolva.exe\"";
    ASSERT_TRUE(s.StartWide(line));
    EXPECT_EQ(WidePath(SettingsFilePath), programFolder + L"tolva.cfg");
    OptionFlags ^= OPT_WORDWRAP;
    const DWORD options = OptionFlags & ~OPT_UIACTIVE;
    s.Stop();
    EXPECT_EQ(DialogsSeen().size(), 0u) << (DialogsSeen().empty() ? "" : DialogsSeen()[0].text);
    std::optional<SettingsData> stored = DecodeSettings(ReadFileBytes(programFolder + L"tolva.cfg"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->options & ~OPT_UIACTIVE, options);
    ASSERT_TRUE(s.StartWide(line));
    EXPECT_EQ(OptionFlags & ~OPT_UIACTIVE, options);
    s.Stop();
}

// The backup of unsaved text lives beside a program whose folder is outside
// the code page, and keeps a document's name outside it: written after the
// pause with that name, gone after Save.
TEST(WideNames, BackupBesideAWideProgramFolderKeepsAWideName) {
    EditorSession s;
    std::wstring programFolder = WideFolder(s, "Łukasz-Ωmega");
    std::wstring document = programFolder + W("日本語.txt");
    WriteFileBytes(document, "first\r\n");
    ASSERT_TRUE(s.StartWide(L"\"" + programFolder + L"tolva.exe\" \"" + document + L"\""));
    BackupTimes saved = BackupTiming;
    BackupTiming = {300, 1000};
    SetSelection(5, 5);
    TypeText(" typed");
    std::wstring own = WidePath(OwnBackupPath());
    EXPECT_EQ(own.rfind(programFolder + L"backup\\", 0), 0u) << Utf8FromWide(own);
    DWORD start = GetTickCount();
    while (!FileExists(own) && GetTickCount() - start < 10000) Pump(20);
    ASSERT_TRUE(FinishBackupWrite());
    std::optional<BackupRecord> r = DecodeBackup(ReadFileBytes(own));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(W(r->path), document);
    EXPECT_EQ(r->text, "first typed\r\n");
    Command(IDM_SAVE);
    EXPECT_FALSE(FileExists(own));
    EXPECT_EQ(ReadFileBytes(document), "first typed\r\n");
    BackupTiming = saved;
    s.Stop();
}

// A name whose path text cannot be held is refused like a file that cannot be
// opened, and the document shown stays as it was.
TEST(WideNames, NameTooLongToHoldIsRefusedAndNothingIsCreated) {
    EditorSession s;
    std::string longName;
    for (int i = 0; i < 80; ++i) longName += "語";   // 240 bytes of UTF-8, 80 characters
    std::wstring path = W(s.Folder()) + W(longName) + L".txt";
    ASSERT_LT(path.size(), static_cast<size_t>(MAX_PATH));
    AnswerNext(IDOK);
    ASSERT_TRUE(s.StartWide(ProgramLine(s) + L" " + path));
    ASSERT_EQ(DialogsSeen().size(), 1u);
    EXPECT_EQ(DialogsSeen()[0].text, "Can't open file.");
    EXPECT_STREQ(CurrentFilePath, "");
    EXPECT_FALSE(FileExists(path));
    s.Stop();
}

// Another program rewrites the wide-named file: coming back asks, and Yes reloads it.
TEST(WideNames, OutsideChangeOfAWideNameIsSeenAndReloaded) {
    EditorSession s;
    std::wstring path = W(s.Folder()) + W("変更.txt");
    WriteFileBytes(path, "first");
    ASSERT_TRUE(s.StartWide(ProgramLine(s) + L" " + path));
    ASSERT_TRUE(ChangedWhileAway(path, "changed outside", IDYES));
    ASSERT_EQ(DialogsSeen().size(), 1u);
    EXPECT_EQ(DialogsSeen()[0].text, "File was modified with another program. Do you wish to reload it?");
    EXPECT_EQ(EditorText(), "changed outside");
    s.Stop();
}

// The Explorer menu is the shell's menu of the wide path's file.
TEST(WideNames, ExplorerMenuIsTheShellMenuOfTheWideFile) {
    EditorSession s;
    std::wstring path = WideFolder(s, "Ελληνικά") + W("αρχείο.txt");
    WriteFileBytes(path, "x");
    ASSERT_TRUE(s.StartWide(ProgramLine(s) + L" " + path));
    HMENU bar = GetMenu(MainWindow);
    SendMessageA(MainWindow, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(bar, 5)), MAKELPARAM(5, FALSE));
    Pump();
    EXPECT_NE(ShellContextMenu, nullptr);
    EXPECT_GE(GetMenuItemCount(ExplorerPopup), 3);
    s.Stop();
}

// %f and %F put the name's own characters into the document; in an ANSI
// document those are characters the code page lacks, so its save asks.
TEST(WideNames, NameWildcardsInsertTheWideNameAndTheSaveAsks) {
    EditorSession s;
    std::wstring path = W(s.Folder()) + W("Ωmega.txt");
    WriteFileBytes(path, "");
    WriteFileBytes(s.Path("tolva.cfg"), MacroCfg({{0x03, VK_F9, "[%f|%F]"}}));
    ASSERT_TRUE(s.StartWide(ProgramLine(s) + L" " + path));
    SendMessageA(MainWindow, WM_COMMAND, IDM_MACRO_FIRST + 0, 0);
    Pump();
    std::wstring text;
    ASSERT_TRUE(WholeWideText(text));
    EXPECT_EQ(text, L"[" + W("Ωmega.txt") + L"|" + path + L"]");
    AnswerNext(IDNO);
    Command(IDM_SAVE);
    ASSERT_EQ(DialogsSeen().size(), 1u);
    EXPECT_EQ(DialogsSeen()[0].text,
              "The text holds characters that ANSI cannot store.\n\nDo you wish to save it as UTF-8 instead?");
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(ReadFileBytes(path), "");   // No writes nothing
    s.Stop();
}

// A file too large for the control is read in place: an ANSI one's store
// holds bytes of its code page only, so a name outside it would go in as other
// characters. The macro that names it is refused there and changes nothing.
TEST(WideNames, NameWildcardsInALargeAnsiFileAreRefusedNotMangled) {
    EditorSession s;
    std::wstring path = W(s.Folder()) + W("Ωmega.log");
    std::string log;
    for (unsigned n = 1; log.size() < 20u * 1024 * 1024; ++n)
        log += "line " + std::to_string(n) + " 2027-01-03 12:00:00 INFO served caf\xE9 in 12 ms\r\n";
    WriteFileBytes(path, log);
    WriteFileBytes(s.Path("tolva.cfg"), MacroCfg({{0x03, VK_F9, "[%f]"}}));
    ASSERT_TRUE(s.StartWide(ProgramLine(s) + L" " + path));
    ASSERT_TRUE(WindowedDocument());
    ASSERT_FALSE(TextIsUtf8());
    const long length = TextLength();
    AnswerNext(IDOK);
    SendMessageA(MainWindow, WM_COMMAND, IDM_MACRO_FIRST + 0, 0);
    Pump();
    ASSERT_EQ(DialogsSeen().size(), 1u);
    EXPECT_EQ(DialogsSeen()[0].text, kAnsiWindowRefusal);
    EXPECT_EQ(TextLength(), length);
    EXPECT_FALSE(SendMessageA(EditorControl, EM_GETMODIFY, 0, 0));
    EXPECT_FALSE(TextIsUtf8());
    s.Stop();
}

// %n and %N put a picked file's name and path, outside the code page, into an
// ANSI document: the text takes Unicode on the way and the run starts again in
// that form without showing the dialog again.
TEST(WideNames, PickedWideFileGoesIntoAnAnsiDocumentWhole) {
    EditorSession s;
    std::wstring picked = WideFolder(s, "Ελληνικά") + W("επιλογή.txt");
    WriteFileBytes(picked, "p");
    WriteFileBytes(s.Path("doc.txt"), "caf\xE9 ");
    WriteFileBytes(s.Path("tolva.cfg"), MacroCfg({{0x03, VK_F9, "[%n|%N]"}}));
    ASSERT_TRUE(s.Start("\"" + s.Path("doc.txt") + "\""));
    SendMessageA(EditorControl, EM_SETSEL, 5, 5);
    Respond(ChooseWideFile(picked));
    Respond(ChooseWideFile(picked));
    SendMessageA(MainWindow, WM_COMMAND, IDM_MACRO_FIRST + 0, 0);
    Pump(100);
    EXPECT_EQ(PendingResponses(), 0u);
    EXPECT_EQ(DialogsSeen().size(), 2u);
    std::wstring text;
    ASSERT_TRUE(WholeWideText(text));
    EXPECT_EQ(text, W("café [επιλογή.txt|") + picked + L"]");
    s.Stop();
}

// A drop handle as the shell builds one: DROPFILES and the wide names, each
// ending with a NUL, and one more NUL.
HGLOBAL BuildDrop(const std::vector<std::wstring>& names) {
    size_t chars = 1;
    for (const auto& n : names) chars += n.size() + 1;
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    auto* at = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(drop) + sizeof(DROPFILES));
    for (const auto& n : names) {
        std::memcpy(at, n.c_str(), (n.size() + 1) * sizeof(wchar_t));
        at += n.size() + 1;
    }
    *at = L'\0';
    GlobalUnlock(memory);
    return memory;
}

void Drop(const std::vector<std::wstring>& names) {
    // The window frees the handle, as a drop's receiver does.
    SendMessageW(MainWindow, WM_DROPFILES, reinterpret_cast<WPARAM>(BuildDrop(names)), 0);
    Pump(50);
}

// A dropped file opens as Open opens it: the save question first (Cancel
// leaves everything), then the load, the caption and the recent list.
TEST(DroppedFiles, FirstFileOpensAfterTheSaveQuestion) {
    EditorSession s;
    std::wstring path = WideFolder(s, "Ελληνικά") + W("ρίχτηκε.txt");
    WriteFileBytes(path, "dropped text");
    ASSERT_TRUE(s.Start());
    EXPECT_TRUE(GetWindowLongW(MainWindow, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    TypeText("unsaved");
    AnswerNext(IDCANCEL);
    Drop({path});
    ASSERT_EQ(DialogsSeen().size(), 1u);
    EXPECT_EQ(DialogsSeen()[0].text, "The text was modified.\n\nDo you wish to save changes?");
    EXPECT_EQ(EditorText(), "unsaved");
    EXPECT_STREQ(CurrentFilePath, "");

    ClearDialogs();
    AnswerNext(IDNO);
    Drop({path});
    EXPECT_EQ(DialogsSeen().size(), 1u);
    EXPECT_EQ(EditorText(), "dropped text");
    EXPECT_FALSE(EditorModified());
    EXPECT_EQ(WideCurrentPath(), path);
    EXPECT_EQ(WideCaption(), path + kDash);
    EXPECT_EQ(WidePath(RecentFiles[0]), path);
    EXPECT_EQ(PendingResponses(), 0u);
    s.Stop();
}

// A dropped file that cannot be opened says so and leaves the document shown.
TEST(DroppedFiles, FolderDroppedSaysItCannotOpenAndKeepsTheDocument) {
    EditorSession s;
    std::wstring doc = W(s.Folder()) + L"doc.txt";
    WriteFileBytes(doc, "doc");
    ASSERT_TRUE(s.StartWide(ProgramLine(s) + L" " + doc));
    std::wstring folder = WideFolder(s, "Папка");
    folder.pop_back();
    AnswerNext(IDOK);
    Drop({folder});
    ASSERT_EQ(DialogsSeen().size(), 1u);
    EXPECT_EQ(DialogsSeen()[0].text, "Can't open file.");
    EXPECT_EQ(EditorText(), "doc");
    EXPECT_EQ(WideCurrentPath(), doc);
    s.Stop();
}

// With several files, the first opens here and each other one in a new window
// of its own (the program beside the settings file, on that file).
TEST(DroppedFiles, OtherFilesOpenEachInANewWindow) {
    EditorSession s;
    ASSERT_TRUE(s.PutProgramBeside());
    std::wstring first = W(s.Folder()) + W("первый.txt");
    std::wstring second = W(s.Folder()) + W("第二.txt");
    std::wstring third = W(s.Folder()) + L"third.txt";
    WriteFileBytes(first, "1");
    WriteFileBytes(second, "2");
    WriteFileBytes(third, "3");
    ASSERT_TRUE(s.Start());
    Drop({first, second, third});
    EXPECT_EQ(EditorText(), "1");
    EXPECT_EQ(WideCurrentPath(), first);

    std::vector<OtherEditor> others;
    for (DWORD start = GetTickCount(); GetTickCount() - start < 30000;) {
        others = OtherEditors();
        int named = 0;
        for (const OtherEditor& o : others) named += o.caption != L"Tolvane Edit";
        if (named >= 2) break;
        Pump(100);
    }
    std::vector<std::wstring> captions;
    for (const OtherEditor& o : others) captions.push_back(o.caption);
    std::sort(captions.begin(), captions.end());
    std::vector<std::wstring> expected = {third + kDash, second + kDash};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(captions, expected);
    for (const OtherEditor& o : others) CloseOtherEditor(o.window);
    s.Stop();
}

}  // namespace
