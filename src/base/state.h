// Process-wide state of the editor: the option word, settings, formats, paths,
// handles, scratch buffers and the preset request records of the common dialogs.
#pragma once
#include <windows.h>
#include <richedit.h>
#include <commdlg.h>
#include <shlobj.h>
#include "base/defaults.h"
#include <cstdint>

enum : DWORD {
    OPT_ASKRELOAD     = 0x001,
    OPT_SAVEONSWITCH  = 0x002,
    OPT_SELECTIONBAR  = 0x004,
    OPT_ALTINS        = 0x008,
    OPT_SMARTHOME     = 0x010,
    OPT_AUTOINDENT    = 0x020,
    OPT_UIACTIVE      = 0x040,
    OPT_INSERTARMED   = 0x080,
    OPT_WORDWRAP      = 0x100,
    OPT_PATHINCAPTION = 0x200,
    OPT_TAB8          = 0x400,
};
constexpr int PATH_BYTES = 260;
constexpr int SEARCH_TEXT_BYTES = 200;
constexpr int BUILTIN_ACCEL_COUNT = 24;

// Sizes of 32-bit Windows records, whatever the headers' structs say.
constexpr DWORD OPENFILENAME_SIZE_32 = 76;
constexpr UINT PARAFORMAT_SIZE_32 = 156;

extern DWORD OptionFlags;
extern int32_t AlignWidth;
extern int32_t TabInterval;
extern int32_t MacroTextSize;
extern int32_t MacroCount;
extern CHARFORMATA DefaultCharFormat;
extern COLORREF& BackgroundColor;   // lives in ColorParams.rgbResult
extern PARAFORMAT TabStopsFormat;

extern HINSTANCE AppInstance;
extern HWND MainWindow;
extern HWND EditorControl;
extern HWND FindReplaceDialog;
extern UINT FindReplaceMessage;
// The direction, Match case and Whole word bits of the last find or replace
// request. The dialogs' own handling of focus and edit notifications rewrites
// those bits in FindReplaceParams between requests (Wine clears them), so F3,
// Ctrl+F3 and a new dialog take them from here.
extern DWORD FindReplaceOptions;
extern HACCEL AcceleratorTable;
extern HMENU ExplorerPopup;
extern IContextMenu* ShellContextMenu;

extern char CurrentFilePath[PATH_BYTES];
// The name of the document the control holds (CurrentFilePath may already hold
// a new name while a load of it is being tried).
extern char DocumentPathShown[PATH_BYTES];
extern char SettingsFilePath[PATH_BYTES];
extern char RecentFiles[RECENT_SLOTS][PATH_BYTES];
extern char RecentFolders[RECENT_SLOTS][PATH_BYTES];
extern int32_t RecentCaretPositions[RECENT_SLOTS];
extern char FindWhat[SEARCH_TEXT_BYTES];
extern char ReplaceWith[SEARCH_TEXT_BYTES];
extern FILETIME LoadedFileTime;
extern char ScratchA[PATH_BYTES];
extern char ScratchB[PATH_BYTES];

// The macro store (heap blocks taken by ReadSettings, given back at exit).
extern char* MacroTexts;
extern int16_t* MacroOffsets;
extern ACCEL* AcceleratorEntries;
extern const ACCEL BuiltInAccelerators[BUILTIN_ACCEL_COUNT];

// Preset request records, prepared once and reused by every call of their dialog.
extern WNDCLASSA MainWindowClass;
extern OPENFILENAMEA OpenFileParams;
extern PRINTDLGA PrintParams;
extern DOCINFOA PrintDocInfo;
extern PAGESETUPDLGA PageSetupParams;
extern CHOOSEFONTA FontParams;
extern LOGFONTA FontDialogLogFont;
extern CHOOSECOLORA ColorParams;
extern COLORREF CustomColors[16];
extern FINDREPLACEA FindReplaceParams;
extern CMINVOKECOMMANDINFO ShellInvokeParams;

// Posted to the main window when a change that a key asked for can run, the
// key's own handling by the control being over (AfterKey, control.h); the
// long-work pump keeps it for after the work.
constexpr UINT WM_AFTERKEY = WM_APP + 2;
// Posted to the main window when files were dropped on it: they open once
// the editor waits for the user (the long-work pump keeps it for after the work).
constexpr UINT WM_DROPPEDFILES = WM_APP + 4;

// Puts every variable back to its built-in default (start of a run; tests).
void ResetEditorState();

// Fills the 32 positions of TabStopsFormat from TabInterval.
void FillTabStops();

// Message box owned by MainWindow with the program's caption.
int ShowMessage(const char* text, UINT flags);

// The hourglass while the program works, the arrow again after it.
inline void SetWaitCursor(bool wait) { SetCursor(LoadCursorA(nullptr, wait ? IDC_WAIT : IDC_ARROW)); }

// Overwrite mode where the editor keeps it (the control has none of its
// own): a typed character takes the place of the one after the caret. It
// holds until toggled again and is not stored.
inline bool OverwriteTyping = false;

// Counts the quiet periods, so that what was learnt from the control before one
// (the position indicator's line number) is not trusted after it.
inline uint32_t UiQuietPeriods = 0;

inline bool UiActive() { return (OptionFlags & OPT_UIACTIVE) != 0; }
inline void SetUiActive(bool on) {
    if (on) {
        OptionFlags |= OPT_UIACTIVE;
    } else {
        OptionFlags &= ~OPT_UIACTIVE;
        ++UiQuietPeriods;
    }
}

// A quiet period for as long as it lives, ended also when what runs in it
// throws; End() ends it sooner (before a message box, which wants the editor
// awake again).
class QuietPeriod {
public:
    QuietPeriod() { SetUiActive(false); }
    ~QuietPeriod() { End(); }
    void End() {
        if (quiet_) SetUiActive(true);
        quiet_ = false;
    }
    QuietPeriod(const QuietPeriod&) = delete;
    QuietPeriod& operator=(const QuietPeriod&) = delete;

private:
    bool quiet_ = true;
};
