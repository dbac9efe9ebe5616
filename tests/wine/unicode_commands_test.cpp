// The commands on a Unicode document: case, Align, macros, find and replace and
// the keyboard filter work on its characters (CJK, Greek, Cyrillic, accented
// Latin, emoji of two units, combining marks), and positions are the control's.
#include "harness.h"
#include "search_requests.h"
#include "macro_cfg.h"
#include "base/state.h"
#include "control/control.h"
#include "document/document.h"
#include "res/resource.h"
#include "search/replace_all.h"
#include "search/search.h"
#include <gtest/gtest.h>
#include <commdlg.h>
#include <dlgs.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Command(UINT id) {
    SendMessageA(MainWindow, WM_COMMAND, id, 0);
    Pump();
}

// A UTF-8 document holding `utf8` (line breaks as single CR), unmodified,
// nothing to undo.
void PutUtf8Document(const std::string& utf8) {
    SetDocumentEncoding(TextEncoding::Utf8);
    ReplaceEditorText(utf8);
    SendMessageA(EditorControl, EM_SETMODIFY, FALSE, 0);
    ForgetEditHistory();
    Pump();
}

// Control positions of UTF-8 text.
long Units(const std::string& utf8) { return static_cast<long>(Utf16Length(utf8)); }

// What a person types into a dialog box: the code page's bytes of these characters.
std::string Ansi(const wchar_t* text) {
    char out[256] = {};
    BOOL lossy = FALSE;
    int n = WideCharToMultiByte(CP_ACP, 0, text, -1, out, sizeof out, nullptr, &lossy);
    return lossy || n <= 0 ? std::string() : std::string(out);
}

void OpenPath(const std::string& path) {
    std::strcpy(CurrentFilePath, path.c_str());
    LoadDocument();
    Pump();
}

}  // namespace

// ---- case -------------------------------------------------------------------------

TEST(UnicodeCommands, CaseCommandsConvertTheLettersOfEveryScript) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    const struct { UINT id; const char* before; const char* after; } cases[] = {
        {IDM_UPPERCASE, "café ñandú straße 😀 e\u0301cole", "CAFÉ ÑANDÚ STRAßE 😀 E\u0301COLE"},
        {IDM_LOWERCASE, "ПРИВЕТ ΑΒΓ ÀÉÎ ĞŁŒ", "привет αβγ àéî ğłœ"},
        {IDM_SENTENCECASE, " \rΚΑΛΗΜΕΡΑ. ΤΙ ΚΑΝΕΤΕ? 日本。 ЁЖ И", " \rΚαλημερα. Τι κανετε? 日本。 ёж и"},
        {IDM_CAPITALIZE, "добрый ДЕНЬ\rщука émile 😀x", "Добрый День\rЩука Émile 😀x"},
        {IDM_SWITCHCASE, "ωμεγα δέλτα", "ΩΜΕΓΑ ΔΈΛΤΑ"},
        {IDM_SWITCHCASE, "ΩΜΕΓΑ ΔΈΛΤΑ", "Ωμεγα Δέλτα"},
        {IDM_SWITCHCASE, "Ωμεγα Δέλτα", "ωμεγα δέλτα"},
    };
    // Characters of two units and of three bytes on both sides: the positions
    // of the selection are the control's.
    const std::string prefix = "日本 😀 [", suffix = "] 語😀";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        const std::string before = prefix + c.before + suffix;
        PutUtf8Document(before);
        const long start = Units(prefix), end = start + Units(c.before);
        SetSelection(start, end);
        Command(c.id);
        EXPECT_EQ(WholeText(), prefix + c.after + suffix);
        EXPECT_EQ(GetSelection(), std::make_pair(start, end));
        EXPECT_TRUE(UiActive());
        UndoEdit();
        EXPECT_EQ(WholeText(), before);
    }
}

TEST(UnicodeCommands, LowerCaseOfAUtf16FileSavesItsLetters) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    const std::wstring before = L"ПРИВЕТ ΑΒΓ 😀\r\nÀ", after = L"привет αβγ 😀\r\nà";
    auto le = [](const std::wstring& text) {
        std::string out = "\xFF\xFE";
        for (wchar_t u : text) {
            out += static_cast<char>(u & 0xFF);
            out += static_cast<char>(u >> 8);
        }
        return out;
    };
    const std::string path = session.Path("privet.txt");
    WriteFileBytes(path, le(before));
    OpenPath(path);
    ASSERT_EQ(DocumentEncoding(), TextEncoding::Utf16Le);
    SetSelection(0, TextLength());
    Command(IDM_LOWERCASE);
    EXPECT_EQ(CmdSave(), 0);
    EXPECT_EQ(ReadFileBytes(path), le(after));
}

// ---- Align ------------------------------------------------------------------------

TEST(UnicodeCommands, AlignMeasuresLinesInCharacters) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    const struct { UINT id; int32_t width; const char* before; const char* after; } cases[] = {
        // Counted in bytes, every word of seven bytes would go on its own line.
        {IDM_ALIGNLEFT, 12, "ñandú ñandú ñandú", "ñandú\rñandú ñandú"},
        {IDM_ALIGNLEFT, 13, "ñandú ñandú ñandú", "ñandú ñandú\rñandú"},
        {IDM_ALIGNRIGHT, 20, "日本語 テキスト 日本語", "       日本語 テキスト 日本語"},
        {IDM_ALIGNCENTER, 12, "😀😀 αβγ", "  😀😀 αβγ"},
        {IDM_ALIGNLEFT, 10, "e\u0301te\u0301 пример слово", "e\u0301te\u0301\rпример\rслово"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        AlignWidth = c.width;
        PutUtf8Document(std::string("x\r") + c.before + "\ry");
        SetSelection(2, 2 + Units(c.before));
        Command(c.id);
        EXPECT_EQ(WholeText(), std::string("x\r") + c.after + "\ry");
        const long caret = 2 + Units(c.after);
        EXPECT_EQ(GetSelection(), std::make_pair(caret, caret));
    }
    // Without a selection the caret's line is taken.
    AlignWidth = 12;
    PutUtf8Document("ñandú ñandú ñandú\rζ");
    SetSelection(3, 3);
    Command(IDM_ALIGNLEFT);
    EXPECT_EQ(WholeText(), "ñandú\rñandú ñandú\rζ");
}

// ---- macros -----------------------------------------------------------------------

TEST(UnicodeCommands, MacroTakesTheSelectedCharactersAndItsOwnTextComesIn) {
    EditorSession session;
    const std::string e = Ansi(L"é"), u = Ansi(L"ü");
    ASSERT_FALSE(e.empty());
    ASSERT_FALSE(u.empty());
    // The macro texts stay in the code page in the settings file.
    WriteFileBytes(session.Path("tolva.cfg"),
                   MacroCfg({{0x03, VK_F9, "<%s>"}, {0x03, VK_F8, e + "%s%c" + u}, {0x03, VK_F7, "[%f]"}}));
    ASSERT_TRUE(session.Start());

    PutUtf8Document("xé日y");
    SetSelection(3, 3);
    PressKey(VK_LEFT, {VK_SHIFT});
    PressKey(VK_LEFT, {VK_SHIFT});
    PressKey(VK_F9);
    EXPECT_EQ(WholeText(), "x<é日>y");

    // The caret goes behind the inserted selection: a surrogate pair is two positions.
    PutUtf8Document("a日😀b");
    SetSelection(1, 4);
    PressKey(VK_F8);
    EXPECT_EQ(WholeText(), "aé日😀üb");
    EXPECT_EQ(GetSelection(), std::make_pair(5L, 5L));

    // A name of the code page comes in as its characters.
    const std::string name = "caf" + e + ".txt";
    std::strcpy(CurrentFilePath, (session.Folder() + name).c_str());
    PutUtf8Document("日");
    SetSelection(1, 1);
    PressKey(VK_F7);
    EXPECT_EQ(WholeText(), "日[café.txt]");
    CurrentFilePath[0] = '\0';
}

// ---- find and replace ---------------------------------------------------------------

namespace {
const char* const NOTHING_FOUND = "Search complete. There is no other occurences of the search string.";


using Outcome = ReplaceAllOutcome;

Outcome RunReplaceAll(bool stepwise, const std::string& doc, long selStart, long selEnd, const std::string& find,
                      const std::string& replace, DWORD options) {
    return RunReplaceAllOn(stepwise, [&] { PutUtf8Document(doc); }, WholeText, selStart, selEnd, find, replace,
                           options);
}
}  // namespace

TEST(UnicodeCommands, FindAndTheRepeatKeysFindALetterTypedInTheBox) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    const std::string e = Ansi(L"é");
    ASSERT_FALSE(e.empty());
    const std::string doc = "日本 😀 café, CAFÉ\r😀é naïve cafe\u0301";
    PutUtf8Document(doc);
    const long first = Units("日本 😀 caf"), second = Units("日本 😀 café, CAFÉ\r😀");
    SetSelection(0, 0);
    ClearDialogs();
    Request(FR_DOWN, e);
    EXPECT_EQ(GetSelection(), std::make_pair(first, first + 1));
    PressKey(VK_F3);
    EXPECT_EQ(GetSelection(), std::make_pair(second, second + 1));
    PressKey(VK_F3, {VK_CONTROL});
    EXPECT_EQ(GetSelection(), std::make_pair(first, first + 1));
    EXPECT_TRUE(MessagesSeen().empty());

    // The letter with a combining mark is another character: nothing more is found.
    SetSelection(second, second + 1);
    AnswerMessageBox();
    PressKey(VK_F3);
    PumpUntilAnswered();
    ASSERT_EQ(MessagesSeen().size(), 1u);
    EXPECT_EQ(MessagesSeen()[0].text, NOTHING_FOUND);
    EXPECT_EQ(GetSelection(), std::make_pair(second, second + 1));

    // Replace puts the box's characters in and selects them.
    FindReplaceDialog = nullptr;
    SetSelection(0, 0);
    Request(FR_REPLACE | FR_DOWN, e, Ansi(L"è") + "^t");
    EXPECT_EQ(WholeText(), "日本 😀 cafè\t, CAFÉ\r😀é naïve cafe\u0301");
    EXPECT_EQ(GetSelection(), std::make_pair(first, first + 2));
    Request(FR_REPLACE | FR_DOWN, e, Ansi(L"è") + "^t");
    EXPECT_EQ(WholeText(), "日本 😀 cafè\t, CAFÉ\r😀è\t naïve cafe\u0301");
    EXPECT_EQ(GetSelection(), std::make_pair(second + 1, second + 3));
}

namespace {
void PasteWide(HWND edit, const std::wstring& text) {
    ASSERT_TRUE(PutWideOnClipboard(text));
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, WM_PASTE, 0, 0);
}

std::wstring WideItemText(HWND dialog, int id) {
    wchar_t text[256] = {};
    GetDlgItemTextW(dialog, id, text, 256);
    return text;
}
}  // namespace

// A character that the code page lacks, pasted into the dialog, is searched
// for, found again by F3 and put in by Replace; the dialog's escape codes work.
TEST(UnicodeCommands, DialogsTakeAPastedCharacterOutsideTheCodePage) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    PutUtf8Document("a → 日本 → 日本\rx→y");
    SetSelection(0, 0);
    Command(IDM_FIND);
    HWND dlg = FindReplaceDialog;
    ASSERT_TRUE(dlg);
    EXPECT_EQ(DialogItemText(dlg, pshHelp), "&Wildcard");
    PasteWide(GetDlgItem(dlg, edt1), L"→ 日本");
    ClickButton(dlg, IDOK);
    Pump();
    EXPECT_EQ(GetSelection(), std::make_pair(2L, 6L));
    SetFocus(EditorControl);
    PressKey(VK_F3);   // F3 keeps what the dialog held
    EXPECT_EQ(GetSelection(), std::make_pair(7L, 11L));
    EXPECT_TRUE(MessagesSeen().empty());

    Command(IDM_REPLACE);
    HWND rep = FindReplaceDialog;
    ASSERT_TRUE(rep);
    EXPECT_EQ(WideItemText(rep, edt1), L"→ 日本");   // the last search text, whole
    PasteWide(GetDlgItem(rep, edt1), L"→");
    PasteWide(GetDlgItem(rep, edt2), L"⇒^t");
    SetSelection(0, 0);
    AnswerMessageBox();
    ClickButton(rep, psh2);   // Replace All
    Pump();
    PumpUntilAnswered();
    EXPECT_EQ(WholeText(), "a ⇒\t 日本 ⇒\t 日本\rx⇒\ty");
    ASSERT_EQ(MessagesSeen().size(), 1u);
    EXPECT_EQ(MessagesSeen()[0].text, "Replace complete. Number of replaced occurences: 3.");
    EXPECT_EQ(UnansweredDialogs(), 0);
}

TEST(UnicodeCommands, ReplaceAllInOneStepEqualsOccurrenceByOccurrence) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    const std::string e = Ansi(L"é"), E = Ansi(L"É"), u = Ansi(L"ü");
    ASSERT_FALSE(e.empty());
    constexpr DWORD CASE = FR_MATCHCASE, WORD = FR_WHOLEWORD;
    struct Run { std::string text, find, replace; DWORD options; long selStart, selEnd; };
    const Run runs[] = {
        {"été ÉTÉ Été 日été日", e, u, 0, 0, 0},
        {"été ÉTÉ Été 日été日", e, u, CASE, 0, 0},
        {"été ÉTÉ Été 日été日", "t" + e, "-", WORD, 0, 0},
        {"a αa aβ a日 日a a😀 ж a", "a", "Z", WORD, 0, 0},
        {"a αa aβ a日 日a ж a", "a", "Z", WORD, 0, 0},
        {"a αa aβ a日 日a ж a", "A", "z", WORD | CASE, 0, 0},
        {"日本\r\n語\r\n\r\n😀\r\n", "^p", " " + e, 0, 0, 0},
        {"日本\r\n語\r\n\r\n😀\r\nx", "^p", "", 0, 1, 1},
        {"行;\r\n行;\r\n", ";^p", "^p^p", 0, 0, 0},
        {"😀a😀a😀", "a", E, 0, 2, 2},
        {"😀a😀a😀", "a", "a", 0, 2, 3},
        {"e\u0301 é É", e, "x", 0, 0, 0},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.text + " / " + r.find + " -> " + r.replace + " options " + std::to_string(r.options));
        Outcome stepwise = RunReplaceAll(true, r.text, r.selStart, r.selEnd, r.find, r.replace, r.options);
        Outcome oneStep = RunReplaceAll(false, r.text, r.selStart, r.selEnd, r.find, r.replace, r.options);
        EXPECT_EQ(oneStep.text, stepwise.text);
        EXPECT_EQ(oneStep.selection, stepwise.selection);
        EXPECT_EQ(oneStep.message, stepwise.message);
    }
    // The row of the table found by hand: each letter typed in the box is found.
    EXPECT_EQ(RunReplaceAll(false, "été 日été", 0, 0, e, u, 0).text, "ütü 日ütü");

    // Those texts are done in one step indeed, also over many lines.
    std::string many;
    for (int i = 0; i < 1100; ++i) many += "行 " + std::to_string(i) + " café ΑΒΓ\r";
    PutUtf8Document(many);
    OneStepResult done = ReplaceAllInOneStep(0, "é", "e\u0301", false, false, false);
    EXPECT_TRUE(done.applied);
    EXPECT_EQ(done.count, 1100);
    std::string expected = many;
    for (size_t at = 0; (at = expected.find("é", at)) != std::string::npos;) expected.replace(at, 2, "e\u0301");
    EXPECT_EQ(WholeText(), expected);
    UndoEdit();
    EXPECT_EQ(WholeText(), many);
    EXPECT_EQ(UnansweredDialogs(), 0);
}

// ---- the keyboard filter -------------------------------------------------------------

TEST(UnicodeCommands, AutoIndentSmartHomeAndBlockIndentOnCharacters) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    OptionFlags |= OPT_AUTOINDENT | OPT_SMARTHOME;

    // Enter copies the line's blanks; the characters before the caret stay whole.
    PutUtf8Document(" \t日本語😀\rζ");
    SetSelection(Units(" \t日本語😀"), Units(" \t日本語😀"));
    PressKey(VK_RETURN);
    EXPECT_EQ(WholeText(), " \t日本語😀\r \t\rζ");
    EXPECT_EQ(GetSelection(), std::make_pair(Units(" \t日本語😀\r \t"), Units(" \t日本語😀\r \t")));

    // Home goes to the first character after the blanks, then to the line's start.
    PutUtf8Document("ж\r  😀日 x");
    const long end = Units("ж\r  😀日 x");
    SetSelection(end, end);
    PressKey(VK_HOME);
    EXPECT_EQ(GetSelection(), std::make_pair(4L, 4L));
    PressKey(VK_HOME);
    EXPECT_EQ(GetSelection(), std::make_pair(2L, 2L));

    // Tab over lines puts a tab before each; the selection takes in the lines.
    const std::string block = "日本\r😀 ж\rεζη";
    PutUtf8Document(block + "\rend");
    SetSelection(1, Units("日本\r😀 ж\rε"));
    PressKey(VK_TAB);
    EXPECT_EQ(WholeText(), "\t日本\r\t😀 ж\r\tεζη\rend");
    EXPECT_EQ(GetSelection(), std::make_pair(0L, Units("\t日本\r\t😀 ж\r\tεζη\r")));
    PressKey(VK_TAB, {VK_SHIFT});
    EXPECT_EQ(WholeText(), block + "\rend");
}
