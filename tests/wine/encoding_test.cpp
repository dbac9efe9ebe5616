// Files in UTF-8 and UTF-16: loaded as the characters they hold, edited, and
// saved in their own encoding; ANSI files exactly as before.
#include "harness.h"
#include "base/state.h"
#include "control/control.h"
#include "res/resource.h"
#include "document/document.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

LRESULT Command(UINT id) { return SendMessageA(MainWindow, WM_COMMAND, id, 0); }

void OpenPath(const std::string& path) {
    std::strcpy(CurrentFilePath, path.c_str());
    LoadDocument();
    Pump();
}

std::string Le(const std::wstring& text) {
    std::string out;
    for (wchar_t u : text) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>((u >> 8) & 0xFF);
    }
    return out;
}
std::string Be(const std::wstring& text) {
    std::string out;
    for (wchar_t u : text) {
        out += static_cast<char>((u >> 8) & 0xFF);
        out += static_cast<char>(u & 0xFF);
    }
    return out;
}

const std::string CafeUtf8 = "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";   // café 日本語
const std::wstring CafeWide = L"caf\u00E9 \u65E5\u672C\u8A9E";

// Lines long enough that the control reads them in many chunks: pairs,
// sequences and surrogate pairs fall on every chunk edge.
std::wstring LongWide() {
    std::wstring text;
    for (int line = 0; text.size() < 30000; ++line) {
        for (int i = 0; i < line % 97; ++i) text += (i % 5 == 0) ? std::wstring(L"\U0001F600") : std::wstring(1, static_cast<wchar_t>(L'a' + i % 26));
        text += (line % 3 == 0) ? L"\u00E9\u65E5\r\n" : L"\r\n";
    }
    return text;
}

std::string Utf8Of(const std::wstring& wide) {
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring SingleCr(std::wstring text) {
    for (size_t at; (at = text.find(L"\r\n")) != std::wstring::npos;) text.erase(at + 1, 1);
    return text;
}

}  // namespace

// Each file is written byte by byte here, opened, checked character by
// character in the control, and saved untouched: the same bytes come back.
TEST(Encoding, EveryEncodingLoadsAsItsCharactersAndSavesByteForByte) {
    struct Case {
        const char* name;
        std::string bytes;
        std::wstring shown;          // the control's text (single-CR breaks)
        TextEncoding encoding;
    };
    const std::wstring longText = LongWide();
    const std::vector<Case> cases = {
        {"UTF-8 without a mark", CafeUtf8 + "\r\n\xCE\x91\xCE\x92", CafeWide + L"\r\u0391\u0392", TextEncoding::Utf8},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + CafeUtf8, CafeWide, TextEncoding::Utf8Bom},
        {"UTF-16 LE", "\xFF\xFE" + Le(CafeWide + L"\r\n\U0001F600"), CafeWide + L"\r\U0001F600", TextEncoding::Utf16Le},
        {"UTF-16 BE", "\xFE\xFF" + Be(L"\u041F\u0420\u0418\r\n"), L"\u041F\u0420\u0418\r", TextEncoding::Utf16Be},
        {"long UTF-8", Utf8Of(longText), SingleCr(longText), TextEncoding::Utf8},
        {"long UTF-16 LE", "\xFF\xFE" + Le(longText), SingleCr(longText), TextEncoding::Utf16Le},
        {"combining marks", "e\xCC\x81 n\xCC\x83", L"e\u0301 n\u0303", TextEncoding::Utf8},
        {"ANSI with high bytes", "caf\xE9 na\xEFve\r\n", L"caf\u00E9 na\u00EFve\r", TextEncoding::Ansi},
        {"truncated UTF-8 stays ANSI", "caf\xC3", L"caf\u00C3", TextEncoding::Ansi},
        {"odd UTF-16 stays ANSI", "\xFF\xFE" "a", L"\u00FF\u00FEa", TextEncoding::Ansi},
        {"mark on invalid UTF-8 stays ANSI", "\xEF\xBB\xBF" "caf\xE9", L"\u00EF\u00BB\u00BFcaf\u00E9", TextEncoding::Ansi},
    };
    EditorSession session;
    ASSERT_TRUE(session.Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = session.Path("enc.txt");
        WriteFileBytes(path, c.bytes);
        OpenPath(path);
        EXPECT_EQ(static_cast<int>(DocumentEncoding()), static_cast<int>(c.encoding));
        EXPECT_TRUE(ControlText() == c.shown) << "the control shows other characters";
        EXPECT_FALSE(EditorModified());
        WriteFileBytes(path, "");
        EXPECT_EQ(Command(IDM_SAVE), 0);
        EXPECT_EQ(ReadFileBytes(path), c.bytes);
    }
    session.Stop();
}

// Typing, Backspace, Undo and Redo work on characters, and the file keeps its
// encoding: a typed letter in a UTF-16 file is two bytes, line breaks CR LF.
TEST(Encoding, TypedTextIsSavedInTheFilesEncoding) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;   // after Ctrl+End, typing "\xE9\xFC" (é ü in the code page), Enter and "x"
    };
    const std::vector<Case> cases = {
        {"UTF-8", CafeUtf8, CafeUtf8 + "\xC3\xA9\xC3\xBC\r\nx"},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + CafeUtf8, "\xEF\xBB\xBF" + CafeUtf8 + "\xC3\xA9\xC3\xBC\r\nx"},
        {"UTF-16 LE", "\xFF\xFE" + Le(L"a\r\nb"), "\xFF\xFE" + Le(L"a\r\nb\u00E9\u00FC\r\nx")},
        {"UTF-16 BE", "\xFE\xFF" + Be(L"\u65E5"), "\xFE\xFF" + Be(L"\u65E5\u00E9\u00FC\r\nx")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = session.Path("typed.txt");
        WriteFileBytes(path, c.bytes);
        OpenPath(path);
        PressKey(VK_END, {VK_CONTROL});
        TypeText("\xE9\xFC\rx");
        EXPECT_EQ(Command(IDM_SAVE), 0);
        EXPECT_EQ(ReadFileBytes(path), c.expected);
        // Backspace takes a whole character; Undo brings the text back as it was.
        PressKey(VK_BACK);
        PressKey(VK_BACK);
        PressKey(VK_BACK);
        EXPECT_EQ(Command(IDM_SAVE), 0);
        std::string shorter = ReadFileBytes(path);
        PressKey('Z', {VK_CONTROL});
        EXPECT_EQ(Command(IDM_SAVE), 0);
        EXPECT_EQ(ReadFileBytes(path), c.expected);
        EXPECT_NE(shorter, c.expected);
    }
    session.Stop();
}

// A paste brings the clipboard's Unicode text whole, and Copy gives it out
// whole; an ANSI document that takes characters its code page lacks asks at
// the save, and No writes nothing.
TEST(Encoding, ClipboardCarriesUnicodeAndAnAnsiDocumentAsksBeforeLosingIt) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    std::string path = session.Path("clip.txt");
    WriteFileBytes(path, CafeUtf8);
    OpenPath(path);
    PressKey(VK_END, {VK_CONTROL});
    ASSERT_TRUE(PutWideOnClipboard(L" \u2192 \u65E5\u672C"));
    Command(IDM_PASTE);
    EXPECT_EQ(Command(IDM_SAVE), 0);
    EXPECT_EQ(ReadFileBytes(path), CafeUtf8 + " \xE2\x86\x92 \xE6\x97\xA5\xE6\x9C\xAC");
    SetSelection(0, 3);
    Command(IDM_COPY);
    SetSelection(0, -1);
    Command(IDM_COPY);
    EXPECT_TRUE(WideOnClipboard() == CafeWide + L" \u2192 \u65E5\u672C");

    // An ANSI document.
    std::string ansi = session.Path("ansi.txt");
    WriteFileBytes(ansi, "caf\xE9\r\n");
    OpenPath(ansi);
    ASSERT_EQ(static_cast<int>(DocumentEncoding()), static_cast<int>(TextEncoding::Ansi));
    ASSERT_TRUE(PutWideOnClipboard(L"na\u00EFve"));   // the code page holds it: still bytes of the code page
    PressKey(VK_END, {VK_CONTROL});
    Command(IDM_PASTE);
    EXPECT_FALSE(TextIsUtf8());
    EXPECT_EQ(Command(IDM_SAVE), 0);
    EXPECT_EQ(ReadFileBytes(ansi), "caf\xE9\r\nna\xEFve");
    EXPECT_TRUE(DialogsSeen().empty());

    ASSERT_TRUE(PutWideOnClipboard(L"\u65E5\u672C"));
    Command(IDM_PASTE);
    EXPECT_TRUE(ControlText() == L"caf\u00E9\rna\u00EFve\u65E5\u672C");
    ClearDialogs();
    AnswerNext(IDNO);
    EXPECT_EQ(Command(IDM_SAVE), 1);
    ASSERT_EQ(DialogsSeen().size(), 1u);
    EXPECT_EQ(DialogsSeen()[0].icon, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(ReadFileBytes(ansi), "caf\xE9\r\nna\xEFve");   // nothing written
    EXPECT_TRUE(EditorModified());
    // Undo after the switch gives back text that was ANSI bytes, whole.
    PressKey('Z', {VK_CONTROL});
    EXPECT_TRUE(ControlText() == L"caf\u00E9\rna\u00EFve");
    PressKey('Y', {VK_CONTROL});
    AnswerNext(IDYES);
    EXPECT_EQ(Command(IDM_SAVE), 0);
    EXPECT_EQ(ReadFileBytes(ansi), "caf\xC3\xA9\r\nna\xC3\xAFve\xE6\x97\xA5\xE6\x9C\xAC");
    EXPECT_EQ(static_cast<int>(DocumentEncoding()), static_cast<int>(TextEncoding::Utf8));
    // The characters gone again, an ANSI document saves without a question.
    WriteFileBytes(ansi, "abc");
    OpenPath(ansi);
    ASSERT_TRUE(PutWideOnClipboard(L"\u65E5"));
    Command(IDM_PASTE);
    PressKey(VK_BACK);
    ClearDialogs();
    EXPECT_EQ(Command(IDM_SAVE), 0);
    EXPECT_TRUE(DialogsSeen().empty());
    EXPECT_EQ(ReadFileBytes(ansi), "abc");
    session.Stop();
}

// The statistics count characters and name a Unicode document's encoding; an
// ANSI document's report has no such line.
TEST(Encoding, StatisticsCountCharactersAndNameTheEncoding) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    struct Case {
        std::string bytes;
        std::string report;
    };
    const std::vector<Case> cases = {
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88",
         "Lines: 1\nWords: 1\nCharacters: 8\nCharacters and spaces: 8\nSelection length: 0\nEncoding: UTF-8"},
        {"\xEF\xBB\xBF" "a\xF0\x9F\x98\x80 b\r\nc",
         "Lines: 2\nWords: 3\nCharacters: 4\nCharacters and spaces: 7\nSelection length: 0\nEncoding: UTF-8 with BOM"},
        {"\xFF\xFE" + Le(L"\u041F\u0420 x"),
         "Lines: 1\nWords: 2\nCharacters: 3\nCharacters and spaces: 4\nSelection length: 0\nEncoding: UTF-16 LE"},
        {"\xFE\xFF" + Be(L"ab"),
         "Lines: 1\nWords: 1\nCharacters: 2\nCharacters and spaces: 2\nSelection length: 0\nEncoding: UTF-16 BE"},
        {"caf\xE9 x\r\ny",
         "Lines: 2\nWords: 3\nCharacters: 6\nCharacters and spaces: 9\nSelection length: 0"},
    };
    for (const Case& c : cases) {
        std::string path = session.Path("stats.txt");
        WriteFileBytes(path, c.bytes);
        OpenPath(path);
        SetSelection(0, 0);
        ClearDialogs();
        AnswerNext(IDOK);
        Command(IDM_POSITION);
        ASSERT_EQ(DialogsSeen().size(), 1u);
        EXPECT_EQ(DialogsSeen()[0].text, c.report);
    }
    session.Stop();
}

// Save As offers the encoding, starting at the document's own; Open shows no
// such box; the chosen encoding is what the file gets, and is kept.
TEST(Encoding, SaveAsWritesTheChosenEncoding) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    std::string path = session.Path("from.txt");
    WriteFileBytes(path, CafeUtf8);
    OpenPath(path);
    struct Case {
        int choice;                // item of the Encoding box
        std::string expected;
    };
    const std::vector<Case> cases = {
        {3, "\xFF\xFE" + Le(CafeWide)},
        {4, "\xFE\xFF" + Be(CafeWide)},
        {2, "\xEF\xBB\xBF" + CafeUtf8},
        {1, CafeUtf8},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string target = session.Path("to" + std::to_string(n++) + ".txt");
        int shownChoice = -1;
        bool visible = false;
        Respond([&](HWND dialog) {
            HWND box = FindWindowExA(dialog, nullptr, nullptr, nullptr);
            HWND encoding = nullptr;
            for (HWND child = box; child && !encoding; child = GetWindow(child, GW_HWNDNEXT))
                encoding = GetDlgItem(child, IDC_ENCODING);
            if (!encoding) return false;
            visible = IsWindowVisible(encoding) != FALSE;
            shownChoice = static_cast<int>(SendMessageA(encoding, CB_GETCURSEL, 0, 0));
            SendMessageA(encoding, CB_SETCURSEL, static_cast<WPARAM>(c.choice), 0);
            return ChooseFile(target)(dialog);
        });
        TextEncoding before = DocumentEncoding();
        EXPECT_EQ(Command(IDM_SAVEAS), 0);
        EXPECT_TRUE(visible);
        EXPECT_EQ(shownChoice, static_cast<int>(before));
        EXPECT_EQ(ReadFileBytes(target), c.expected);
        // Saved again as it now is, and opened again the same.
        EXPECT_EQ(Command(IDM_SAVE), 0);
        EXPECT_EQ(ReadFileBytes(target), c.expected);
        OpenPath(target);
        EXPECT_TRUE(ControlText() == CafeWide);
    }
    // The Open dialog has no Encoding box to show.
    bool openHasVisibleBox = true;
    Respond([&](HWND dialog) {
        openHasVisibleBox = false;
        for (HWND child = FindWindowExA(dialog, nullptr, nullptr, nullptr); child; child = GetWindow(child, GW_HWNDNEXT))
            if (HWND encoding = GetDlgItem(child, IDC_ENCODING)) openHasVisibleBox = IsWindowVisible(encoding) != FALSE;
        return CancelFileDialog()(dialog);
    });
    Command(IDM_OPEN);
    EXPECT_FALSE(openHasVisibleBox);
    session.Stop();
}

// Keys next to a character outside the Basic Multilingual Plane (a surrogate
// pair in the control): whatever the control takes of it, Undo gives the
// text back exactly, and a save writes only whole characters.
TEST(Encoding, KeysBesideSurrogatePairsUndoExactly) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    struct Case { const char* name; std::string bytes; };
    const std::vector<Case> cases = {
        {"UTF-8", "a\xF0\x9F\x98\x80" "b\xF0\x9F\x91\x8D\r\nc"},
        {"UTF-16 LE", "\xFF\xFE" + Le(L"a\U0001F600b\U0001F44D\r\nc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = session.Path("pairs.txt");
        WriteFileBytes(path, c.bytes);
        OpenPath(path);
        const std::wstring original = ControlText();
        // After the first pair: Backspace twice, Delete twice, then Undo all.
        SetSelection(3, 3);
        PressKey(VK_BACK);
        PressKey(VK_BACK);
        SetSelection(1, 1);
        PressKey(VK_DELETE);
        PressKey(VK_DELETE);
        EXPECT_EQ(Command(IDM_SAVE), 0);
        std::string saved = ReadFileBytes(path);
        EXPECT_NE(saved, c.bytes);
        for (int i = 0; i < 4 && CanUndoEdit(); ++i) PressKey('Z', {VK_CONTROL});
        EXPECT_TRUE(ControlText() == original);
        EXPECT_EQ(Command(IDM_SAVE), 0);
        EXPECT_EQ(ReadFileBytes(path), c.bytes);
        // Typing between the halves of a pair and taking it back.
        SetSelection(2, 2);
        TypeText("x");
        PressKey('Z', {VK_CONTROL});
        EXPECT_TRUE(ControlText() == original);
        // Redo brings the typed letter back, and the file takes it.
        PressKey('Y', {VK_CONTROL});
        EXPECT_EQ(Command(IDM_SAVE), 0);
        EXPECT_NE(ReadFileBytes(path).find('x'), std::string::npos);
    }
    session.Stop();
}

// A change of many lines goes into a fresh control: in a Unicode document it
// cuts the text in the control's own units, even inside a surrogate pair, and
// Undo and Redo give back exactly what was there.
TEST(Encoding, LargeChangesInAUnicodeDocumentUndoExactly) {
    EditorSession session;
    ASSERT_TRUE(session.Start());
    std::wstring wide;
    for (int line = 0; line < 4000; ++line) wide += L"\u65E5\U0001F600 line \u00E9\r\n";
    const std::string bytes = "\xFF\xFE" + Le(wide);
    std::string path = session.Path("many.txt");
    WriteFileBytes(path, bytes);
    OpenPath(path);
    const std::wstring original = ControlText();
    ASSERT_EQ(original, SingleCr(wide));
    // Block indent of every line.
    SetSelection(0, -1);
    PressKey(VK_TAB);
    Pump();
    std::wstring indented;
    for (int line = 0; line < 4000; ++line) indented += L"\t\u65E5\U0001F600 line \u00E9\r";
    EXPECT_TRUE(ControlText() == indented);
    PressKey('Z', {VK_CONTROL});
    Pump();
    EXPECT_TRUE(ControlText() == original);
    // From inside the first pair to inside the last one.
    const long last = static_cast<long>(original.rfind(L'\xDE00'));
    ReplaceRangeText(2, last, "\xC3\xBC");   // ü
    std::wstring cut = original.substr(0, 2) + L"\u00FC" + original.substr(static_cast<size_t>(last));
    EXPECT_TRUE(ControlText() == cut);
    UndoEdit();
    EXPECT_TRUE(ControlText() == original);
    RedoEdit();
    EXPECT_TRUE(ControlText() == cut);
    UndoEdit();
    EXPECT_EQ(Command(IDM_SAVE), 0);
    EXPECT_EQ(ReadFileBytes(path), bytes);
    session.Stop();
}
