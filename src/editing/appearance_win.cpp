// The Options menu's appearance commands, and the tab stops and selection bar
// that the Preferences dialog re-applies.
#include "control/window.h"
#include "editing/editing.h"
#include "base/state.h"
#include "control/control_memory.h"
#include "res/resource.h"
#include "settings/settings.h"
#include <cstring>

namespace {

LRESULT Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendMessageA(EditorControl, msg, wp, lp); }

void Check(UINT id, bool on) {
    CheckMenuItem(GetMenu(MainWindow), id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

// A change of formats is no step to undo (the edit history holds only
// changes of the text, and the control keeps no history of its own): Undo
// after it takes back the last change of the text, and never gives a part of
// the text its old font, colour or tab stops. It ends the typing before it.
template <class Change> void FormatCommand(Change change) {
    EndTypingRun();
    change();
}

bool CaretHasTheTabStops() {
    PARAFORMAT para{};
    para.cbSize = sizeof para;
    Send(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&para));
    return (para.dwMask & PFM_TABSTOPS) && para.cTabCount == TabStopsFormat.cTabCount &&
           std::memcmp(para.rgxTabs, TabStopsFormat.rgxTabs, sizeof(LONG) * static_cast<size_t>(para.cTabCount)) == 0;
}

// Sends the tab stops to the whole text and puts the selection back.
void SendTabStopsToAllText() {
    FillTabStops();
    DWORD from = 0, to = 0;
    Send(EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    Send(EM_SETSEL, 0, -1);
    Send(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&TabStopsFormat));
    Send(EM_SETSEL, from, static_cast<LPARAM>(to));
}

// Sets the tab stops anew, keeping the modified flag, while the editor is busy.
void ReapplyTabStops() {
    LRESULT modified = Send(EM_GETMODIFY);
    SetUiActive(false);
    SendTabStopsToAllText();
    SetUiActive(true);
    Send(EM_SETMODIFY, static_cast<WPARAM>(modified));
}

void FontChoiceToLogFont(HDC dc) {
    FontDialogLogFont.lfHeight = GetDeviceCaps(dc, LOGPIXELSY) * DefaultCharFormat.yHeight / -1440;
    FontDialogLogFont.lfCharSet = DefaultCharFormat.bCharSet;
    FontDialogLogFont.lfItalic = (DefaultCharFormat.dwEffects & CFE_ITALIC) ? 1 : 0;
    FontDialogLogFont.lfWeight = (DefaultCharFormat.dwEffects & CFE_BOLD) ? 700 : 400;
    std::memcpy(FontDialogLogFont.lfFaceName, DefaultCharFormat.szFaceName, LF_FACESIZE);
    FontDialogLogFont.lfFaceName[LF_FACESIZE - 1] = '\0';
}

void LogFontToCharFormat() {
    DWORD effects = 0;
    if (FontDialogLogFont.lfItalic) effects |= CFE_ITALIC;
    if (FontDialogLogFont.lfWeight >= 700) effects |= CFE_BOLD;
    DefaultCharFormat.dwEffects = effects;
    DefaultCharFormat.yHeight = FontParams.iPointSize * 2;
    DefaultCharFormat.bCharSet = FontDialogLogFont.lfCharSet;
    std::memcpy(DefaultCharFormat.szFaceName, FontDialogLogFont.lfFaceName, LF_FACESIZE);
    DefaultCharFormat.szFaceName[LF_FACESIZE - 1] = '\0';
}

// Four widths of "X" in the chosen font (eight with OPT_TAB8), in twips;
// the tab stops stay where they are when the width cannot be measured.
void MeasureTabStops(HDC dc) {
    HFONT font = CreateFontIndirectA(&FontDialogLogFont);
    if (!font) return;
    HGDIOBJ old = SelectObject(dc, font);
    INT width = 0;
    int pixelsPerInch = GetDeviceCaps(dc, LOGPIXELSX);
    if (GetCharWidthA(dc, 'X', 'X', &width) && pixelsPerInch > 0) {
        TabInterval = (5760 / pixelsPerInch) * width;
        if (OptionFlags & OPT_TAB8) TabInterval *= 2;
        SendTabStopsToAllText();
    }
    SelectObject(dc, old);
    DeleteObject(font);
}

}  // namespace

LRESULT CmdAutoindent() {
    OptionFlags ^= OPT_AUTOINDENT;
    Check(IDM_AUTOINDENT, OptionFlags & OPT_AUTOINDENT);
    return 0;
}

LRESULT CmdWordWrap() {
    // Long lines wrapped can take the control more than the room left.
    if (!(OptionFlags & OPT_WORDWRAP) && !RoomForWrapping()) {
        ShowMessage("Not enough memory to wrap the lines.", MB_ICONERROR);
        return 0;
    }
    // 256 (wrapping was on) switches wrapping off; 0 wraps at the window edge.
    // A window of a large document stays unwrapped: the option waits for the next document.
    if (!WindowedDocument()) Send(EM_SETTARGETDEVICE, 0, static_cast<LPARAM>(OptionFlags & OPT_WORDWRAP));
    OptionFlags ^= OPT_WORDWRAP;
    Check(IDM_WORDWRAP, OptionFlags & OPT_WORDWRAP);
    return 0;
}

LRESULT CmdFont() {
    SetUiActive(false);
    LRESULT modified = Send(EM_GETMODIFY);
    HDC dc = GetDC(EditorControl);
    FontChoiceToLogFont(dc);
    FontParams.hwndOwner = MainWindow;
    if (ChooseFontA(&FontParams)) {
        LogFontToCharFormat();
        MeasureTabStops(dc);
        WriteSettings();
        FormatCommand([] {
            Send(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&DefaultCharFormat));
            Send(EM_SETCHARFORMAT, 0, reinterpret_cast<LPARAM>(&DefaultCharFormat));
        });
        // A font change alone does not make the document modified.
        Send(EM_SETMODIFY, static_cast<WPARAM>(modified));
    }
    SetUiActive(true);
    ReleaseDC(EditorControl, dc);
    return 0;
}

LRESULT CmdBackColor() {
    if (ChooseColorA(&ColorParams)) Send(EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(BackgroundColor));
    return 0;
}

LRESULT CmdFontColor() {
    LRESULT modified = Send(EM_GETMODIFY);
    COLORREF background = BackgroundColor;
    // The colour dialog's record is shared: it opens with the text colour here.
    ColorParams.rgbResult = DefaultCharFormat.crTextColor;
    if (ChooseColorA(&ColorParams)) {
        DefaultCharFormat.crTextColor = ColorParams.rgbResult;
        FormatCommand([] {
            Send(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&DefaultCharFormat));
            // The default format too: a document opened or begun later takes its
            // colour from it, and the text has one colour whatever came before.
            Send(EM_SETCHARFORMAT, 0, reinterpret_cast<LPARAM>(&DefaultCharFormat));
        });
        Send(EM_SETMODIFY, static_cast<WPARAM>(modified));
    }
    ColorParams.rgbResult = background;
    return 0;
}

void ApplyTabStops() {
    FillTabStops();
    EndTypingRun();
    ReapplyTabStops();
}

// Wine's control gives the one paragraph left when the whole text went (New,
// Select All and Delete or a typed key, an Undo back to nothing) its own
// default tab stops; the document's come back at the next selection change.
// Not while letters are typed: setting a format there would end the typing's
// Undo step, so they come back at the first change that is no typed letter.
// A control that does not report the stops it was given is not asked again,
// or every caret move would set them over the whole text.
void KeepTabStops() {
    static bool controlKeepsThem = true;
    if (TakeTypedCharacter() || !controlKeepsThem) return;
    DWORD from = 0, to = 0;
    Send(EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    if (from != to || CaretHasTheTabStops()) return;
    ReapplyTabStops();
    controlKeepsThem = CaretHasTheTabStops();
}

void ApplySelectionBar() {
    if (OptionFlags & OPT_SELECTIONBAR) Send(EM_SETOPTIONS, ECOOP_OR, ECO_SELECTIONBAR);
    else Send(EM_SETOPTIONS, ECOOP_AND, ~static_cast<LPARAM>(ECO_SELECTIONBAR));
}

// The dots per inch the control measures its text in: the system's, which it
// takes when the program starts.
static int ControlDpi() {
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

void FollowDisplayScale(int dpi) {
    // The font keeps its point size and the tab stops their place in twips:
    // the control shows them at the new scale, as a zoom of what it measures.
    int base = ControlDpi();
    if (dpi <= 0) dpi = base;
    int numerator = 0, denominator = 0;
    Send(EM_GETZOOM, reinterpret_cast<WPARAM>(&numerator), reinterpret_cast<LPARAM>(&denominator));
    int shown = numerator > 0 && denominator > 0 ? MulDiv(base, numerator, denominator) : base;
    if (dpi == shown) return;
    if (dpi == base) Send(EM_SETZOOM, 0, 0);
    else Send(EM_SETZOOM, static_cast<WPARAM>(dpi), static_cast<LPARAM>(base));
    // Also at start-up, which keeps the editor quiet until the window shows.
    bool active = UiActive();
    LRESULT modified = Send(EM_GETMODIFY);
    SetUiActive(false);
    SendTabStopsToAllText();
    SetUiActive(active);
    Send(EM_SETMODIFY, static_cast<WPARAM>(modified));
    // The menu bar is measured anew, with the position item in it.
    ForgetPositionStrip();
    DrawMenuBar(MainWindow);
    ShowCaretPosition();
}
