// The Options menu's appearance commands: check marks, wrapping, the Font and
// colour dialogs answered through the responder, tab stops and the selection bar.
#include "harness.h"
#include "base/state.h"
#include "editing/editing.h"
#include "document/document.h"
#include "res/resource.h"
#include "settings/settings_codec.h"
#include <gtest/gtest.h>
#include <richedit.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Common dialog control ids (dlgs.h).
constexpr int FONT_FACE = 1136, FONT_STYLE = 1137, FONT_SIZE = 1138;
constexpr int COLOR_RED = 706, COLOR_GREEN = 707, COLOR_BLUE = 708, COLOR_ADD = 712;

bool Checked(UINT id) { return GetMenuState(GetMenu(MainWindow), id, MF_BYCOMMAND) & MF_CHECKED; }

void Command(UINT id) {
    SendMessageA(MainWindow, WM_COMMAND, id, 0);
    Pump();
}

// Picks an entry of a combo box of the dialog the way a click in its list does.
bool PickInCombo(HWND dialog, int id, const char* text) {
    HWND combo = GetDlgItem(dialog, id);
    LRESULT at = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    if (at == CB_ERR) return false;
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    return true;
}

bool IsDialog(HWND d, const char* caption) { return WindowText(d) == caption; }

// The face that text in this font is drawn with: the one the font names when
// this machine has it (or maps it to another installed face), otherwise the
// face the font falls back to.
std::string DrawnFace(HFONT font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    char face[LF_FACESIZE] = {};
    GetTextFaceA(dc, sizeof face, face);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return face;
}
std::string NamedFace(HFONT font) {
    LOGFONTA lf{};
    GetObjectA(font, sizeof lf, &lf);
    return lf.lfFaceName;
}
std::string DrawnFace(const LOGFONTA& lf) {
    HFONT font = CreateFontIndirectA(&lf);
    std::string face = DrawnFace(font);
    DeleteObject(font);
    return face;
}
// The face a dialog's text is drawn with, and the face its template names.
std::pair<std::string, std::string> DialogFaces(HWND dialog) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    return {DrawnFace(font), NamedFace(font)};
}

// A pick with an empty face presses OK without changing anything.
struct FontPick { std::string face, style, size; bool ok; };
// Answers the next Font dialog: records what it opened with, picks, presses OK or Cancel.
struct FontSeen {
    std::string face, style, size;
    LOGFONTA given{};
    bool picked = false;
    std::pair<std::string, std::string> dialogFaces;   // drawn, named
};
void AnswerFont(const FontPick& pick, FontSeen* seen) {
    Respond([pick, seen](HWND d) {
        if (!IsDialog(d, "Font")) return false;
        seen->given = FontDialogLogFont;
        seen->face = DialogItemText(d, FONT_FACE);
        seen->style = DialogItemText(d, FONT_STYLE);
        seen->size = DialogItemText(d, FONT_SIZE);
        seen->dialogFaces = DialogFaces(d);
        if (pick.ok && !pick.face.empty()) {
            seen->picked = PickInCombo(d, FONT_FACE, pick.face.c_str()) &&
                           PickInCombo(d, FONT_STYLE, pick.style.c_str()) &&
                           PickInCombo(d, FONT_SIZE, pick.size.c_str());
        }
        ClickButton(d, pick.ok ? IDOK : IDCANCEL);
        return true;
    });
}

COLORREF DialogColor(HWND d) {
    auto value = [d](int id) { return std::atoi(DialogItemText(d, id).c_str()); };
    return RGB(value(COLOR_RED), value(COLOR_GREEN), value(COLOR_BLUE));
}

// Answers the next Color dialog: records the colour it opened with, types a
// new one (unless keep), optionally adds it to the custom colours, OK or Cancel.
void AnswerColor(COLORREF choose, bool keep, bool addCustom, bool ok, COLORREF* openedWith) {
    Respond([=](HWND d) {
        if (!IsDialog(d, "Color")) return false;
        *openedWith = DialogColor(d);
        if (!keep) {
            SetDialogItemText(d, COLOR_RED, std::to_string(GetRValue(choose)));
            SetDialogItemText(d, COLOR_GREEN, std::to_string(GetGValue(choose)));
            SetDialogItemText(d, COLOR_BLUE, std::to_string(GetBValue(choose)));
        }
        if (addCustom) SendMessageA(d, WM_COMMAND, MAKEWPARAM(COLOR_ADD, BN_CLICKED),
                                    reinterpret_cast<LPARAM>(GetDlgItem(d, COLOR_ADD)));
        ClickButton(d, ok ? IDOK : IDCANCEL);
        return true;
    });
}

PARAFORMAT ControlTabs() {
    PARAFORMAT pf{};
    pf.cbSize = sizeof pf;
    SendMessageA(EditorControl, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
    return pf;
}

CHARFORMATA ControlFormat() {
    CHARFORMATA cf{};
    cf.cbSize = sizeof cf;
    SendMessageA(EditorControl, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    return cf;
}

// Width of "X" in pixels in the font the dialog chose, measured with another call than the program's.
int WidthOfX(const LOGFONTA& lf) {
    HDC dc = GetDC(EditorControl);
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, "XXXXXXXXXX", 10, &size);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(EditorControl, dc);
    return size.cx / 10;
}

class Appearance : public testing::Test {
protected:
    EditorSession session;
    void SetUp() override {
        ASSERT_TRUE(session.Start());
        Pump();
    }
};

}  // namespace

TEST_F(Appearance, AutoindentAndWordWrapToggle) {
    ASSERT_FALSE(OptionFlags & OPT_AUTOINDENT);
    ASSERT_TRUE(OptionFlags & OPT_WORDWRAP);
    Command(IDM_AUTOINDENT);
    EXPECT_TRUE(OptionFlags & OPT_AUTOINDENT);
    EXPECT_TRUE(Checked(IDM_AUTOINDENT));
    Command(IDM_AUTOINDENT);
    EXPECT_FALSE(OptionFlags & OPT_AUTOINDENT);
    EXPECT_FALSE(Checked(IDM_AUTOINDENT));

    std::string paragraph;
    for (int i = 0; i < 100; ++i) paragraph += "wrap ";
    SetEditorText(paragraph);
    EXPECT_GT(SendMessageA(EditorControl, EM_GETLINECOUNT, 0, 0), 1);
    Command(IDM_WORDWRAP);
    EXPECT_FALSE(OptionFlags & OPT_WORDWRAP);
    EXPECT_FALSE(Checked(IDM_WORDWRAP));
    EXPECT_EQ(SendMessageA(EditorControl, EM_GETLINECOUNT, 0, 0), 1);
    Command(IDM_WORDWRAP);
    EXPECT_TRUE(OptionFlags & OPT_WORDWRAP);
    EXPECT_TRUE(Checked(IDM_WORDWRAP));
    EXPECT_GT(SendMessageA(EditorControl, EM_GETLINECOUNT, 0, 0), 1);
    EXPECT_EQ(EditorText(), paragraph);
    EXPECT_FALSE(EditorModified());
}

TEST_F(Appearance, FontDialogOpensOnTheFormatAndAppliesTheChoice) {
    SetEditorText("one\ttwo\tthree");
    SetSelection(2, 5);
    SendMessageA(EditorControl, EM_SETMODIFY, TRUE, 0);
    HDC dc = GetDC(EditorControl);
    int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(EditorControl, dc);

    FontSeen seen;
    AnswerFont({"Liberation Sans", "Bold", "12", true}, &seen);
    Command(IDM_FONT);
    ASSERT_EQ(PendingResponses(), 0u);
    // What the dialog was given: the default format, height in pixels.
    EXPECT_STREQ(seen.given.lfFaceName, "Courier New");
    EXPECT_EQ(seen.given.lfHeight, dpiY * 200 / -1440);
    EXPECT_EQ(seen.given.lfWeight, 400);
    EXPECT_EQ(seen.given.lfItalic, 0);
    EXPECT_EQ(seen.given.lfCharSet, 1);
    ASSERT_TRUE(seen.picked) << "fonts of this machine: face " << seen.face;

    EXPECT_STREQ(DefaultCharFormat.szFaceName, "Liberation Sans");
    EXPECT_EQ(DefaultCharFormat.yHeight, 240);
    EXPECT_EQ(DefaultCharFormat.dwEffects, static_cast<DWORD>(CFE_BOLD));
    EXPECT_EQ(DefaultCharFormat.bPitchAndFamily, 0x31);
    CHARFORMATA cf = ControlFormat();
    EXPECT_STREQ(cf.szFaceName, "Liberation Sans");
    EXPECT_EQ(cf.yHeight, 240);
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);

    // Tab stops: four widths of "X", converted with the whole-number twips factor.
    HDC screen = GetDC(EditorControl);
    int dpiX = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(EditorControl, screen);
    EXPECT_EQ(TabInterval, (5760 / dpiX) * WidthOfX(FontDialogLogFont));
    EXPECT_NE(TabInterval, 480);
    PARAFORMAT pf = ControlTabs();
    ASSERT_EQ(pf.cTabCount, 32);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(pf.rgxTabs[i], (i + 1) * TabInterval) << i;

    // Written at once; selection, modified flag and text as they were; quiet again.
    EXPECT_TRUE(FileExists(session.Path("tolva.cfg")));
    EXPECT_EQ(GetSelection(), std::make_pair(2L, 5L));
    EXPECT_TRUE(EditorModified());
    EXPECT_EQ(EditorText(), "one\ttwo\tthree");
    EXPECT_TRUE(UiActive());

    // The next dialog opens on the chosen font; italic without bold this time.
    FontSeen again;
    AnswerFont({"Liberation Serif", "Italic", "10", true}, &again);
    Command(IDM_FONT);
    EXPECT_STREQ(again.given.lfFaceName, "Liberation Sans");
    EXPECT_EQ(again.given.lfWeight, 700);
    EXPECT_EQ(again.given.lfHeight, dpiY * 240 / -1440);
    EXPECT_EQ(again.face, "Liberation Sans");
    EXPECT_EQ(again.style, "Bold");
    EXPECT_EQ(again.size, "12");
    ASSERT_TRUE(again.picked);
    EXPECT_EQ(DefaultCharFormat.dwEffects, static_cast<DWORD>(CFE_ITALIC));
    EXPECT_EQ(DefaultCharFormat.yHeight, 200);
}

TEST_F(Appearance, CancelledFontChangesNothing) {
    SetEditorText("text");
    CHARFORMATA before = DefaultCharFormat;
    int tabs = TabInterval;
    FontSeen seen;
    AnswerFont({"", "", "", false}, &seen);
    Command(IDM_FONT);
    EXPECT_EQ(PendingResponses(), 0u);
    EXPECT_EQ(std::memcmp(&before, &DefaultCharFormat, sizeof before), 0);
    EXPECT_EQ(TabInterval, tabs);
    EXPECT_FALSE(FileExists(session.Path("tolva.cfg")));
    EXPECT_FALSE(EditorModified());
    EXPECT_TRUE(UiActive());
}

TEST_F(Appearance, ColourDialogsShareTheRecord) {
    SetEditorText("coloured");
    COLORREF opened = 0;

    AnswerColor(RGB(10, 20, 30), false, true, true, &opened);
    Command(IDM_BACKCOLOR);
    EXPECT_EQ(opened, RGB(255, 255, 255));
    EXPECT_EQ(BackgroundColor, RGB(10, 20, 30));
    EXPECT_EQ(CustomColors[0], RGB(10, 20, 30));   // kept for the other colour dialog

    AnswerColor(RGB(200, 0, 100), false, false, true, &opened);
    Command(IDM_FONTCOLOR);
    EXPECT_EQ(opened, RGB(0, 0, 0));               // the text colour, not the background
    EXPECT_EQ(DefaultCharFormat.crTextColor, RGB(200, 0, 100));
    EXPECT_EQ(ControlFormat().crTextColor, RGB(200, 0, 100));
    EXPECT_EQ(BackgroundColor, RGB(10, 20, 30));
    EXPECT_FALSE(EditorModified());
    EXPECT_EQ(ColorParams.lpCustColors, CustomColors);
    EXPECT_EQ(CustomColors[0], RGB(10, 20, 30));

    AnswerColor(0, true, false, false, &opened);   // cancelled: nothing changes
    Command(IDM_BACKCOLOR);
    EXPECT_EQ(opened, RGB(10, 20, 30));
    EXPECT_EQ(BackgroundColor, RGB(10, 20, 30));

    AnswerColor(RGB(1, 2, 3), false, false, false, &opened);
    Command(IDM_FONTCOLOR);
    EXPECT_EQ(opened, RGB(200, 0, 100));
    EXPECT_EQ(DefaultCharFormat.crTextColor, RGB(200, 0, 100));
    EXPECT_EQ(BackgroundColor, RGB(10, 20, 30));
    EXPECT_EQ(PendingResponses(), 0u);
}

TEST_F(Appearance, TabStopsAndSelectionBar) {
    SetEditorText("a\tb\rc\td");
    SetSelection(1, 3);
    SendMessageA(EditorControl, EM_SETMODIFY, TRUE, 0);
    TabInterval = 960;
    ApplyTabStops();
    SetSelection(0, -1);
    PARAFORMAT pf = ControlTabs();   // the whole text
    ASSERT_EQ(pf.cTabCount, 32);
    EXPECT_EQ(pf.rgxTabs[0], 960);
    EXPECT_EQ(pf.rgxTabs[31], 32 * 960);
    SetSelection(5, 5);
    EXPECT_EQ(ControlTabs().rgxTabs[1], 1920);
    EXPECT_TRUE(EditorModified());
    EXPECT_TRUE(UiActive());

    SetSelection(1, 3);
    TabInterval = 480;
    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    ApplyTabStops();
    EXPECT_EQ(GetSelection(), std::make_pair(1L, 3L));
    EXPECT_FALSE(EditorModified());

    auto options = [] { return SendMessageA(EditorControl, EM_GETOPTIONS, 0, 0); };
    ASSERT_FALSE(options() & ECO_SELECTIONBAR);
    OptionFlags |= OPT_SELECTIONBAR;
    ApplySelectionBar();
    EXPECT_TRUE(options() & ECO_SELECTIONBAR);
    LRESULT others = options() & ~ECO_SELECTIONBAR;
    OptionFlags &= ~OPT_SELECTIONBAR;
    ApplySelectionBar();
    EXPECT_FALSE(options() & ECO_SELECTIONBAR);
    EXPECT_EQ(options(), others);
}

// The text colour is the one colour of every document from now on: a document
// opened later, a new one, and what is typed, whatever document came before.
TEST_F(Appearance, TextColourHoldsForTheDocumentsThatFollow) {
    WriteFileBytes(session.Path("small.txt"), "small file");
    WriteFileBytes(session.Path("large.txt"), std::string(40000, 'L'));
    COLORREF opened = 0;
    AnswerColor(RGB(200, 0, 0), false, false, true, &opened);
    Command(IDM_FONTCOLOR);
    ASSERT_EQ(DefaultCharFormat.crTextColor, RGB(200, 0, 0));
    EXPECT_FALSE(EditorModified());
    auto colourAt = [](long from, long to) {
        SetSelection(from, to);
        return ControlFormat().crTextColor;
    };
    // A small document (the control is emptied) and a large one (the control is replaced).
    for (const char* name : {"small.txt", "large.txt", "small.txt"}) {
        SCOPED_TRACE(name);
        std::strcpy(CurrentFilePath, session.Path(name).c_str());
        LoadDocument();
        EXPECT_EQ(colourAt(0, 5), RGB(200, 0, 0));
        SetSelection(0, 0);
        TypeText("t");
        EXPECT_EQ(colourAt(0, 1), RGB(200, 0, 0));
        SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    }
    Command(IDM_NEW);
    TypeText("new");
    EXPECT_EQ(colourAt(0, 3), RGB(200, 0, 0));
    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
}

// The options stored in the file are in force from the first moment, in the
// control made at start-up and in the fresh one that replaces a control
// holding a large text: the selection bar, and wrapping switched off.
TEST(AppearanceAtStart, StoredSelectionBarAndWrapHoldInEveryControl) {
    EditorSession session;
    SettingsData stored;
    stored.options = (0x399u | OPT_SELECTIONBAR) & ~static_cast<uint32_t>(OPT_WORDWRAP);
    std::memcpy(stored.faceName.data(), "Courier New", 12);
    WriteFileBytes(session.Path("tolva.cfg"), EncodeSettings(stored));
    std::string paragraph;
    for (int i = 0; i < 100; ++i) paragraph += "wrap ";
    std::string large;
    while (large.size() < 40000) large += paragraph + "\r\n";
    WriteFileBytes(session.Path("small.txt"), paragraph);
    WriteFileBytes(session.Path("large.txt"), large);
    ASSERT_TRUE(session.Start("\"" + session.Path("small.txt") + "\""));
    Pump();
    auto options = [] { return SendMessageA(EditorControl, EM_GETOPTIONS, 0, 0); };
    EXPECT_TRUE(options() & ECO_SELECTIONBAR);
    EXPECT_EQ(SendMessageA(EditorControl, EM_GETLINECOUNT, 0, 0), 1);
    EXPECT_FALSE(Checked(IDM_WORDWRAP));

    // Loaded twice: the second load finds a large text and replaces the control.
    std::strcpy(CurrentFilePath, session.Path("large.txt").c_str());
    LoadDocument();
    HWND first = EditorControl;
    LoadDocument();
    ASSERT_NE(EditorControl, first);
    EXPECT_TRUE(options() & ECO_SELECTIONBAR);
    EXPECT_EQ(SendMessageA(EditorControl, EM_GETLINECOUNT, 0, 0),
              static_cast<LRESULT>(std::count(large.begin(), large.end(), '\n') + 1));

    // Switched off and on again, the next fresh control follows the option word.
    OptionFlags &= ~OPT_SELECTIONBAR;
    ApplySelectionBar();
    Command(IDM_WORDWRAP);
    HWND second = EditorControl;
    LoadDocument();
    ASSERT_NE(EditorControl, second);
    EXPECT_FALSE(options() & ECO_SELECTIONBAR);
    EXPECT_GT(SendMessageA(EditorControl, EM_GETLINECOUNT, 0, 0),
              static_cast<LRESULT>(std::count(large.begin(), large.end(), '\n') + 1));
    session.Stop();
}

// With eight-character tabs the Font command measures eight widths of "X", and
// the file written at once already holds the new interval and the new font.
TEST_F(Appearance, FontWithEightCharacterTabsStoresTheNewInterval) {
    SetEditorText("a\tb\rc\td");
    OptionFlags |= OPT_TAB8;
    FontSeen seen;
    AnswerFont({"Liberation Sans", "Regular", "12", true}, &seen);
    Command(IDM_FONT);
    ASSERT_EQ(PendingResponses(), 0u);
    ASSERT_TRUE(seen.picked);
    HDC screen = GetDC(EditorControl);
    int dpiX = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(EditorControl, screen);
    const int expected = 2 * (5760 / dpiX) * WidthOfX(FontDialogLogFont);
    EXPECT_EQ(TabInterval, expected);
    SetSelection(0, -1);
    PARAFORMAT pf = ControlTabs();
    ASSERT_EQ(pf.cTabCount, 32);
    EXPECT_EQ(pf.rgxTabs[0], expected);
    EXPECT_EQ(pf.rgxTabs[31], 32 * expected);

    std::optional<SettingsData> file = DecodeSettings(ReadFileBytes(session.Path("tolva.cfg")));
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->tabInterval, expected);
    EXPECT_EQ(file->height, 240);
    EXPECT_STREQ(file->faceName.data(), "Liberation Sans");
    EXPECT_NE(file->options & OPT_TAB8, 0u);
}

// A format command is no step to undo: Ctrl+Z after it takes back the typing
// before it, and the whole text keeps the one font, colour and tab stops the
// command gave it.
TEST_F(Appearance, UndoAfterAFormatCommandTakesBackTheTypingNotTheFormat) {
    std::string path = session.Path("doc.txt");
    WriteFileBytes(path, "start ");
    std::strcpy(CurrentFilePath, path.c_str());
    LoadDocument();
    SetFocus(EditorControl);
    SetSelection(6, 6);
    TypeText("one\ttwo");
    FontSeen seen;
    AnswerFont({"Liberation Sans", "Regular", "16", true}, &seen);
    Command(IDM_FONT);
    ASSERT_TRUE(seen.picked) << "fonts of this machine: face " << seen.face;
    COLORREF opened = 0;
    AnswerColor(RGB(0, 90, 0), false, false, true, &opened);
    Command(IDM_FONTCOLOR);
    TabInterval = 1000;
    ApplyTabStops();
    ASSERT_EQ(PendingResponses(), 0u);
    TypeText("!");
    ASSERT_EQ(EditorText(), "start one\ttwo!");

    PressKey('Z', {VK_CONTROL});
    EXPECT_EQ(EditorText(), "start one\ttwo");
    PressKey('Z', {VK_CONTROL});
    EXPECT_EQ(EditorText(), "start ");
    TypeText("new");
    SetSelection(0, -1);
    CHARFORMATA cf = ControlFormat();
    EXPECT_STREQ(cf.szFaceName, "Liberation Sans");
    EXPECT_EQ(cf.yHeight, 320);
    EXPECT_EQ(cf.crTextColor, RGB(0, 90, 0));
    PARAFORMAT pf = ControlTabs();
    ASSERT_EQ(pf.cTabCount, 32);
    EXPECT_EQ(pf.rgxTabs[0], 1000);
}
// The document's tab stops hold for the text typed after the whole text went:
// after New, after Select All and Delete or a typed key, and after an Undo
// back to an empty document; each of those replacements stays one Undo.
TEST_F(Appearance, TabStopsHoldWhenTheWholeTextIsReplaced) {
    std::string path = session.Path("doc.txt");
    WriteFileBytes(path, "a\tb\r\nc\td");
    TabInterval = 1000;
    ApplyTabStops();
    auto tabsAtCaret = [] {
        PARAFORMAT pf = ControlTabs();
        return pf.cTabCount == 32 ? pf.rgxTabs[0] : -pf.cTabCount;
    };
    struct Case { const char* what; std::function<void()> steps; const char* text; };
    const std::vector<Case> cases = {
        {"New", [] { Command(IDM_NEW); TypeText("x\ty"); }, "x\ty"},
        {"Select All, Delete", [] { SetSelection(0, -1); PressKey(VK_DELETE); TypeText("x\ty"); }, "x\ty"},
        {"Select All, a key", [] { SetSelection(0, -1); TypeText("x\ty"); }, "x\ty"},
        {"Undo to nothing", [] { Command(IDM_NEW); TypeText("x\ty"); PressKey('Z', {VK_CONTROL}); }, ""},
    };
    for (const Case& c : cases) {
        std::strcpy(CurrentFilePath, path.c_str());
        LoadDocument();
        SetFocus(EditorControl);
        ASSERT_EQ(tabsAtCaret(), 1000) << c.what;
        c.steps();
        EXPECT_EQ(EditorText(), c.text) << c.what;
        PressKey(VK_LEFT);   // typed letters leave the tab stops to the next caret move
        EXPECT_EQ(tabsAtCaret(), 1000) << c.what;
    }
    for (bool typed : {false, true}) {
        std::strcpy(CurrentFilePath, path.c_str());
        LoadDocument();
        SetSelection(0, -1);
        if (typed) TypeText("hello");
        else PressKey(VK_DELETE);
        PressKey('Z', {VK_CONTROL});
        EXPECT_EQ(EditorText(), "a\tb\rc\td") << typed;
    }
}

// The Font dialog opens on the face, style and size the settings file holds
// (the defaults when there is none), the text is drawn in that face and not in
// a fallback, and OK without a change stores the same font back.
TEST(AppearanceAtStart, FontDialogOpensOnTheStoredFontAndOkStoresItBack) {
    struct Case { const char* face; int32_t height; uint32_t effects; const char* style; const char* size; };
    const Case cases[] = {
        {nullptr, 200, 0, "Regular", "10"},   // no settings file: Courier New 10
        {"Times New Roman", 280, CFE_BOLD, "Bold", "14"},
        {"Arial", 180, CFE_BOLD | CFE_ITALIC, "Bold Italic", "9"},
        {"Liberation Mono", 220, CFE_ITALIC, "Italic", "11"},
    };
    for (const Case& c : cases) {
        const std::string face = c.face ? c.face : "Courier New";
        SCOPED_TRACE(face);
        EditorSession session;
        if (c.face) {
            SettingsData stored;
            std::strncpy(stored.faceName.data(), c.face, SETTINGS_FACE_BYTES - 1);
            stored.height = c.height;
            stored.effects = c.effects;
            stored.charSet = ANSI_CHARSET;
            WriteFileBytes(session.Path("tolva.cfg"), EncodeSettings(stored));
        }
        ASSERT_TRUE(session.Start());
        Pump();
        SetEditorText("text");

        FontSeen seen;
        AnswerFont({"", "", "", true}, &seen);
        Command(IDM_FONT);
        ASSERT_EQ(PendingResponses(), 0u);
        EXPECT_EQ(seen.face, face);
        EXPECT_EQ(seen.style, c.style);
        EXPECT_EQ(seen.size, c.size);
        EXPECT_EQ(DrawnFace(seen.given), face);
        // The dialog's own text is drawn in the face its template names.
        EXPECT_EQ(seen.dialogFaces.first, seen.dialogFaces.second);

        EXPECT_STREQ(DefaultCharFormat.szFaceName, face.c_str());
        EXPECT_EQ(DefaultCharFormat.yHeight, c.height);
        EXPECT_EQ(DefaultCharFormat.dwEffects, c.effects);
        std::optional<SettingsData> file = DecodeSettings(ReadFileBytes(session.Path("tolva.cfg")));
        ASSERT_TRUE(file.has_value());
        EXPECT_STREQ(file->faceName.data(), face.c_str());
        EXPECT_EQ(file->height, c.height);
        EXPECT_EQ(file->effects, c.effects);
        if (c.face) {
            EXPECT_EQ(file->charSet, ANSI_CHARSET);
        }
        EXPECT_FALSE(EditorModified());
        session.Stop();
    }
}

// What the editor's windows ask for is what they are drawn with: the editor's
// own dialogs, the menu, message and caption fonts, and Marlett, which draws the
// window buttons, check marks and scroll arrows.
TEST_F(Appearance, DialogsAndMenusAreDrawnInTheFacesTheyName) {
    std::pair<std::string, std::string> preferences;
    Respond([&preferences](HWND d) {
        if (!IsDialog(d, "Preferences")) return false;
        preferences = DialogFaces(d);
        ClickButton(d, IDCANCEL);
        return true;
    });
    Command(IDM_PREFERENCES);
    ASSERT_EQ(PendingResponses(), 0u);
    EXPECT_FALSE(preferences.second.empty());
    EXPECT_EQ(preferences.first, preferences.second);

    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    LOGFONTA marlett{};
    marlett.lfHeight = -13;
    marlett.lfCharSet = SYMBOL_CHARSET;
    std::strcpy(marlett.lfFaceName, "Marlett");
    const std::pair<const char*, const LOGFONTA*> fonts[] = {
        {"menu", &metrics.lfMenuFont}, {"message", &metrics.lfMessageFont},
        {"caption", &metrics.lfCaptionFont}, {"status", &metrics.lfStatusFont},
        {"window buttons", &marlett},
    };
    for (const auto& [what, lf] : fonts) EXPECT_EQ(DrawnFace(*lf), lf->lfFaceName) << what;
}
