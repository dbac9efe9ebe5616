/*
 * Holds the storage of the editor's shared state and gives it its built-in defaults before main
 * runs, through the static object at the end. The records of the common dialogs point straight
 * into the shared buffers, so what a dialog writes lands in the state without a copy. A later
 * reset assigns to the same objects in place, which keeps those pointers and the BackgroundColor
 * reference valid.
 */
#include "base/state.h"
#include "res/resource.h"
#include <cstring>

DWORD OptionFlags;
int32_t AlignWidth;
int32_t TabInterval;
int32_t MacroTextSize;
int32_t MacroCount;
CHARFORMATA DefaultCharFormat;
PARAFORMAT TabStopsFormat;

HINSTANCE AppInstance;
HWND MainWindow;
HWND EditorControl;
HWND FindReplaceDialog;
UINT FindReplaceMessage;
DWORD FindReplaceOptions;
HACCEL AcceleratorTable;
HMENU ExplorerPopup;
IContextMenu* ShellContextMenu;

char CurrentFilePath[PATH_BYTES];
char DocumentPathShown[PATH_BYTES];
char SettingsFilePath[PATH_BYTES];
char RecentFiles[RECENT_SLOTS][PATH_BYTES];
char RecentFolders[RECENT_SLOTS][PATH_BYTES];
int32_t RecentCaretPositions[RECENT_SLOTS];
char FindWhat[SEARCH_TEXT_BYTES];
char ReplaceWith[SEARCH_TEXT_BYTES];
FILETIME LoadedFileTime;
char ScratchA[PATH_BYTES];
char ScratchB[PATH_BYTES];

char* MacroTexts;
int16_t* MacroOffsets;
ACCEL* AcceleratorEntries;

WNDCLASSA MainWindowClass;
OPENFILENAMEA OpenFileParams;
PRINTDLGA PrintParams;
DOCINFOA PrintDocInfo;
PAGESETUPDLGA PageSetupParams;
CHOOSEFONTA FontParams;
LOGFONTA FontDialogLogFont;
CHOOSECOLORA ColorParams;
COLORREF CustomColors[16];
FINDREPLACEA FindReplaceParams;
CMINVOKECOMMANDINFO ShellInvokeParams;

// An alias, not a copy: a colour picked in the colour dialog is the background colour at once, and
// a write to either name changes both.
COLORREF& BackgroundColor = ColorParams.rgbResult;

#define A(fv, key, cmd) {fv, key, cmd}
// The 24 rows match BUILTIN_ACCEL_COUNT. Change the two together: a row too many does not compile,
// but a missing one leaves a zeroed entry at the end.
const ACCEL BuiltInAccelerators[BUILTIN_ACCEL_COUNT] = {
    A(0x0B, 'N', IDM_NEW),        A(0x0B, 'O', IDM_OPEN),
    A(0x0B, 'S', IDM_SAVE),       A(0x0B, 'C', IDM_COPY),
    A(0x0B, 'V', IDM_PASTE),      A(0x0B, 'F', IDM_FIND),
    A(0x0B, 'H', IDM_REPLACE),    A(0x0B, 'L', IDM_ALIGNLEFT),
    A(0x0B, 'E', IDM_ALIGNCENTER), A(0x0B, 'R', IDM_ALIGNRIGHT),
    A(0x0B, 'J', IDM_ALIGNJUSTIFY),
    A(0x03, VK_F3, IDM_FINDNEXT), A(0x0B, VK_F3, IDM_FINDPREV),
    A(0x07, VK_INSERT, IDM_PASTE), A(0x0B, VK_INSERT, IDM_COPY),
    A(0x13, VK_DOWN, IDM_LOWERCASE), A(0x13, VK_UP, IDM_UPPERCASE),
    A(0x1B, VK_DOWN, IDM_SENTENCECASE), A(0x1B, VK_UP, IDM_CAPITALIZE),
    A(0x07, VK_F3, IDM_SWITCHCASE),
    A(0x03, VK_F1, IDM_HELP),     A(0x03, VK_F2, IDM_SAVE),
    A(0x03, VK_ESCAPE, IDM_EXIT),
    A(0x0B, 'G', IDM_GOTO),
};
#undef A
static_assert(sizeof(ACCEL) == 6, "ACCEL records are 6 bytes");

// Pairs of a label and its patterns, each ended by a NUL. The NUL that the compiler adds after the
// last one makes the double NUL that ends the list.
static const char FileFilter[] =
    "Supported files (*.txt, *.htm, *.bat)\0*.TXT;*.DIZ;*.HTM;*.HTML;*.CSS;*.BAT;*.LOG;*.INI\0"
    "All files (*.*)\0*.*\0";

// The stops are derived from TabInterval and do not follow it by themselves: run this again after
// changing it. With the default of 480 they fall at 480, 960 and so on up to 32 * 480 = 15360
// twips.
void FillTabStops() {
    for (int i = 0; i < MAX_TAB_STOPS; ++i) TabStopsFormat.rgxTabs[i] = (i + 1) * TabInterval;
}

// Handles and pointers are overwritten, not closed or freed, so whatever they own must be released
// before a reset during a run.
void ResetEditorState() {
    OptionFlags = DEFAULT_OPTIONS;
    OverwriteTyping = false;
    AlignWidth = DEFAULT_ALIGN_WIDTH;
    TabInterval = DEFAULT_TAB_INTERVAL;
    MacroTextSize = 0;
    MacroCount = 0;

    DefaultCharFormat = CHARFORMATA{};
    DefaultCharFormat.cbSize = sizeof(CHARFORMATA);
    DefaultCharFormat.dwMask = 0xE8000003;
    DefaultCharFormat.dwEffects = 0;
    // Heights are in twips, 20 to the point: 200 is 10 points.
    DefaultCharFormat.yHeight = 200;
    DefaultCharFormat.yOffset = 0;
    DefaultCharFormat.crTextColor = 0x000000;
    DefaultCharFormat.bCharSet = DEFAULT_CHARSET;
    DefaultCharFormat.bPitchAndFamily = 0x31;
    std::strcpy(DefaultCharFormat.szFaceName, "Courier New");

    TabStopsFormat = PARAFORMAT{};
    TabStopsFormat.cbSize = PARAFORMAT_SIZE_32;
    TabStopsFormat.dwMask = PFM_TABSTOPS;
    TabStopsFormat.cTabCount = MAX_TAB_STOPS;
    // Has to come after TabInterval is set and after the record is cleared above, which would wipe
    // the stops again.
    FillTabStops();

    AppInstance = nullptr;
    MainWindow = EditorControl = FindReplaceDialog = nullptr;
    FindReplaceMessage = 0;
    AcceleratorTable = nullptr;
    ExplorerPopup = nullptr;
    ShellContextMenu = nullptr;

    std::memset(CurrentFilePath, 0, sizeof CurrentFilePath);
    std::memset(DocumentPathShown, 0, sizeof DocumentPathShown);
    std::memset(SettingsFilePath, 0, sizeof SettingsFilePath);
    std::memset(RecentFiles, 0, sizeof RecentFiles);
    std::memset(RecentFolders, 0, sizeof RecentFolders);
    std::memset(RecentCaretPositions, 0, sizeof RecentCaretPositions);
    std::memset(FindWhat, 0, sizeof FindWhat);
    std::memset(ReplaceWith, 0, sizeof ReplaceWith);
    LoadedFileTime = FILETIME{};
    std::memset(ScratchA, 0, sizeof ScratchA);
    std::memset(ScratchB, 0, sizeof ScratchB);

    MacroTexts = nullptr;
    MacroOffsets = nullptr;
    AcceleratorEntries = nullptr;

    MainWindowClass = WNDCLASSA{};
    MainWindowClass.style = CS_HREDRAW | CS_VREDRAW;
    // A system colour given in place of a brush is passed plus one, so that colour 0 is not taken
    // for "no brush".
    MainWindowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    MainWindowClass.lpszMenuName = MAKEINTRESOURCEA(IDR_MAINMENU);
    MainWindowClass.lpszClassName = "TL_EDIT";

    OpenFileParams = OPENFILENAMEA{};
    // The 32-bit record of this size ends with lpTemplateName, the last field set below.
    OpenFileParams.lStructSize = OPENFILENAME_SIZE_32;
    OpenFileParams.lpstrFilter = FileFilter;
    OpenFileParams.nFilterIndex = 1;
    // The dialog writes the chosen name over the current path itself, so a caller that may have to
    // go back must keep the old path elsewhere.
    OpenFileParams.lpstrFile = CurrentFilePath;
    OpenFileParams.nMaxFile = PATH_BYTES;
    // With no title buffer the length on the next line is ignored.
    OpenFileParams.lpstrFileTitle = nullptr;
    OpenFileParams.nMaxFileTitle = PATH_BYTES;
    OpenFileParams.lpstrDefExt = "txt";
    OpenFileParams.lpTemplateName = MAKEINTRESOURCEA(IDD_FILEEXTRA);

    PrintParams = PRINTDLGA{};
    PrintParams.lStructSize = sizeof(PRINTDLGA);
    PrintParams.Flags = 0x4010C;
    PrintParams.nCopies = 1;

    PrintDocInfo = DOCINFOA{};
    PrintDocInfo.cbSize = sizeof(DOCINFOA);
    // Points at the live buffer, so a print job is named after the path held there when it starts.
    PrintDocInfo.lpszDocName = CurrentFilePath;

    PageSetupParams = PAGESETUPDLGA{};
    PageSetupParams.lStructSize = sizeof(PAGESETUPDLGA);
    PageSetupParams.Flags = PSD_INTHOUSANDTHSOFINCHES;

    FontDialogLogFont = LOGFONTA{};
    FontParams = CHOOSEFONTA{};
    FontParams.lStructSize = sizeof(CHOOSEFONTA);
    FontParams.lpLogFont = &FontDialogLogFont;
    FontParams.Flags = 0x11041;

    std::memset(CustomColors, 0, sizeof CustomColors);
    ColorParams = CHOOSECOLORA{};
    ColorParams.lStructSize = sizeof(CHOOSECOLORA);
    // White, and through the alias also the default background. It must follow the clearing of the
    // record, which leaves black; CC_RGBINIT makes the dialog open on this colour.
    ColorParams.rgbResult = 0xFFFFFF;
    ColorParams.lpCustColors = CustomColors;
    ColorParams.Flags = CC_RGBINIT | CC_FULLOPEN;

    FindReplaceParams = FINDREPLACEA{};
    FindReplaceParams.lStructSize = sizeof(FINDREPLACEA);
    FindReplaceParams.Flags = 0x181;
    // The dialog is modeless and keeps using these buffers while it is open, so they must be
    // storage that lasts, as these globals do.
    FindReplaceParams.lpstrFindWhat = FindWhat;
    FindReplaceParams.lpstrReplaceWith = ReplaceWith;
    FindReplaceParams.wFindWhatLen = SEARCH_TEXT_BYTES;
    FindReplaceParams.wReplaceWithLen = SEARCH_TEXT_BYTES;
    // Taken from the flags just set, so the two agree from the start: 0x181 masked with these
    // three bits leaves FR_DOWN, a downward search with case and whole words ignored.
    FindReplaceOptions = FindReplaceParams.Flags & (FR_DOWN | FR_MATCHCASE | FR_WHOLEWORD);

    ShellInvokeParams = CMINVOKECOMMANDINFO{};
    ShellInvokeParams.cbSize = sizeof(CMINVOKECOMMANDINFO);
    ShellInvokeParams.nShow = SW_SHOW;
}

// Before the main window exists MainWindow is null, and the box appears without an owner.
int ShowMessage(const char* text, UINT flags) {
    return MessageBoxA(MainWindow, text, "Tolvane Edit", flags);
}

namespace {
// Runs during static initialisation, after the definitions above. A static object of another
// source file may be constructed earlier and would still find zeros here.
struct InitDefaults { InitDefaults() { ResetEditorState(); } } initDefaults;
}
