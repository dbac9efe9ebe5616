// Every text of the editor's own dialogs fits its control at the display's
// scale: Preferences (dialog 103) and the panel that template 130 adds to the
// file dialogs, with the Encoding box of Save As. The suites run at the
// prefix's scale; the scale black-box script runs these at 144 and 192 dpi too.
#include "harness.h"
#include "base/state.h"
#include "res/resource.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::wstring TextOf(HWND w) {
    wchar_t text[512] = {};
    GetWindowTextW(w, text, 512);
    return text;
}

// The room a text takes in the control's own font (an '&' marks a key, as the
// control draws it).
SIZE TextRoom(HWND control, const std::wstring& text, int width, bool wrap) {
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT r{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return {r.right - r.left, r.bottom - r.top};
}

std::wstring ClassOf(HWND w) {
    wchar_t cls[64] = {};
    GetClassNameW(w, cls, 64);
    return cls;
}

// "id: text" of each control of `parent` whose text is wider (or, wrapped,
// taller) than the room its control gives it.
std::vector<std::string> CrampedTexts(HWND parent) {
    std::vector<std::string> cramped;
    const int box = GetSystemMetrics(SM_CXMENUCHECK) + 4;   // a check box's square and its gap
    const int arrow = GetSystemMetrics(SM_CXVSCROLL) + 6;    // a drop-down's button and edges
    for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (!IsWindowVisible(w)) continue;
        RECT client{};
        GetClientRect(w, &client);
        const std::wstring cls = ClassOf(w);
        const LONG style = GetWindowLongW(w, GWL_STYLE);
        std::vector<std::wstring> texts{TextOf(w)};
        int room = client.right;
        bool wrap = false;
        if (!lstrcmpiW(cls.c_str(), L"Button")) {
            LONG kind = style & BS_TYPEMASK;
            if (kind == BS_GROUPBOX) continue;
            bool check = kind == BS_AUTOCHECKBOX || kind == BS_CHECKBOX || kind == BS_AUTORADIOBUTTON ||
                         kind == BS_RADIOBUTTON;
            room -= check ? box : 4;
        } else if (!lstrcmpiW(cls.c_str(), L"Static")) {
            if ((style & SS_TYPEMASK) == SS_ICON) continue;
            wrap = client.bottom >= 2 * TextRoom(w, L"X", 100, false).cy;
        } else if (!lstrcmpiW(cls.c_str(), L"ComboBox")) {
            texts.clear();
            LRESULT count = SendMessageW(w, CB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < count; ++i) {
                wchar_t item[256] = {};
                if (SendMessageW(w, CB_GETLBTEXTLEN, i, 0) < 256) SendMessageW(w, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
                texts.push_back(item);
            }
            room -= arrow;
        } else {
            continue;
        }
        for (const std::wstring& text : texts) {
            if (text.empty()) continue;
            SIZE need = TextRoom(w, text, room, wrap);
            if (need.cx > room || (wrap && need.cy > client.bottom)) {
                char ansi[512] = {};
                WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, ansi, sizeof ansi, nullptr, nullptr);
                cramped.push_back(std::to_string(GetDlgCtrlID(w)) + ": " + ansi + " (" + std::to_string(need.cx) +
                                  " of " + std::to_string(room) + " pixels)");
            }
        }
    }
    return cramped;
}

std::string Joined(const std::vector<std::string>& list) {
    std::string all;
    for (const std::string& s : list) all += s + "; ";
    return all;
}

std::string DpiNow() {
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return std::to_string(dpi) + " dpi";
}

// The cramped texts of the dialog that `command` shows, in the part of it that
// `part` picks (0: not this dialog); the dialog is then cancelled.
std::vector<std::string> CrampedIn(UINT command, HWND (*part)(HWND dialog)) {
    EditorSession s;
    EXPECT_TRUE(s.Start());
    bool seen = false;
    std::vector<std::string> cramped;
    Respond([&](HWND d) {
        HWND room = part(d);
        if (!room) return false;
        seen = true;
        cramped = CrampedTexts(room);
        ClickButton(d, IDCANCEL);
        return true;
    });
    SendMessageA(MainWindow, WM_COMMAND, command, 0);
    Pump();
    EXPECT_TRUE(seen);
    s.Stop();
    return cramped;
}

BOOL CALLBACK FindPanel(HWND w, LPARAM lp) {
    if (GetDlgItem(w, IDC_FOLDER) && ClassOf(w) == L"#32770") {
        *reinterpret_cast<HWND*>(lp) = w;
        return FALSE;
    }
    return TRUE;
}

TEST(DialogLayout, PreferencesTextsFitTheirControls) {
    std::vector<std::string> cramped =
        CrampedIn(IDM_PREFERENCES, [](HWND d) { return WindowText(d) == "Preferences" ? d : nullptr; });
    EXPECT_TRUE(cramped.empty()) << DpiNow() << ": " << Joined(cramped);
}

TEST(DialogLayout, FileDialogPanelTextsFitTheirControls) {
    std::vector<std::string> cramped = CrampedIn(IDM_SAVEAS, [](HWND d) {
        HWND panel = nullptr;
        EnumChildWindows(d, FindPanel, reinterpret_cast<LPARAM>(&panel));
        return panel;
    });
    EXPECT_TRUE(cramped.empty()) << DpiNow() << ": " << Joined(cramped);
}

}  // namespace

namespace {

struct Zoom {
    int numerator = -1, denominator = -1;
};
Zoom ControlZoom() {
    Zoom z;
    SendMessageA(EditorControl, EM_GETZOOM, reinterpret_cast<WPARAM>(&z.numerator), reinterpret_cast<LPARAM>(&z.denominator));
    return z;
}

LONG FirstTabStop() {
    PARAFORMAT para{};
    para.cbSize = sizeof para;
    SendMessageA(EditorControl, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&para));
    return para.cTabCount > 0 ? para.rgxTabs[0] : -1;
}

void ChangeScale(int dpi, RECT place) {
    SendMessageA(MainWindow, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&place));
    Pump();
}

// Moved to a monitor of another scale: the window takes the place the system
// suggests, the font keeps its point size and the text shows at the new scale,
// the tab stops keep their place in the text, the document stays unmodified
// and the position item is still there; back at the control's own scale the
// zoom goes.
TEST(DisplayScale, NewScaleMovesTheWindowAndScalesTheTextKeepingItsPointSize) {
    EditorSession s;
    WriteFileBytes(s.Path("doc.txt"), "a\tb\r\n");
    ASSERT_TRUE(s.Start("\"" + s.Path("doc.txt") + "\""));
    ShowWindow(MainWindow, SW_RESTORE);
    Pump();
    HDC screen = GetDC(nullptr);
    const int own = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    CHARFORMATA before{};
    before.cbSize = sizeof before;
    SendMessageA(EditorControl, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&before));
    const LONG tab = FirstTabStop();
    ASSERT_EQ(tab, TabInterval);

    const RECT place{40, 30, 840, 630};
    ChangeScale(own * 2, place);
    RECT now{};
    GetWindowRect(MainWindow, &now);
    EXPECT_EQ(now.left, place.left);
    EXPECT_EQ(now.top, place.top);
    EXPECT_EQ(now.right, place.right);
    EXPECT_EQ(now.bottom, place.bottom);
    Zoom z = ControlZoom();
    ASSERT_GT(z.denominator, 0);
    EXPECT_EQ(z.numerator * 1, z.denominator * 2) << z.numerator << "/" << z.denominator;
    CHARFORMATA after{};
    after.cbSize = sizeof after;
    SendMessageA(EditorControl, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&after));
    EXPECT_EQ(after.yHeight, before.yHeight);
    EXPECT_STREQ(after.szFaceName, before.szFaceName);
    EXPECT_EQ(FirstTabStop(), tab);
    EXPECT_FALSE(EditorModified());
    char position[32] = {};
    GetMenuStringA(GetMenu(MainWindow), IDM_POSITION, position, sizeof position, MF_BYCOMMAND);
    EXPECT_STREQ(position, "1,1");
    RECT client{}, control{};
    GetClientRect(MainWindow, &client);
    GetClientRect(EditorControl, &control);
    EXPECT_EQ(control.right, client.right);
    EXPECT_EQ(control.bottom, client.bottom);

    ChangeScale(own, place);
    z = ControlZoom();
    EXPECT_EQ(z.numerator, 0);
    EXPECT_EQ(z.denominator, 0);
    EXPECT_EQ(EditorText(), "a\tb\r");
    s.Stop();
}

}  // namespace
