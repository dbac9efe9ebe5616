// The Print and Page Setup commands: the whole document, laid out by the control
// for the chosen printer, page after page.
#include "document/document.h"
#include "document/print.h"
#include "base/state.h"
#include "base/path.h"
#include "control/control.h"
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

static int32_t DocumentEnd() {
    LRESULT lines = SendMessageA(EditorControl, EM_GETLINECOUNT, 0, 0);
    LRESULT lastStart = SendMessageA(EditorControl, EM_LINEINDEX, lines > 0 ? lines - 1 : 0, 0);
    LRESULT lastLength = SendMessageA(EditorControl, EM_LINELENGTH, lastStart < 0 ? 0 : lastStart, 0);
    return TextEnd(static_cast<int32_t>(lastStart), static_cast<int32_t>(lastLength));
}

static PrintLayout LayoutFor(HDC dc) {
    PrintDevice device;
    device.dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    device.dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    device.physicalWidth = GetDeviceCaps(dc, PHYSICALWIDTH);
    device.physicalHeight = GetDeviceCaps(dc, PHYSICALHEIGHT);
    device.offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
    device.offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    PageSetupChoice setup;
    setup.paperWidth = PageSetupParams.ptPaperSize.x;
    setup.paperHeight = PageSetupParams.ptPaperSize.y;
    setup.marginLeft = PageSetupParams.rtMargin.left;
    setup.marginTop = PageSetupParams.rtMargin.top;
    setup.marginRight = PageSetupParams.rtMargin.right;
    setup.marginBottom = PageSetupParams.rtMargin.bottom;
    return ComputePrintLayout(device, setup);
}

static RECT ToRect(const TwipsRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// The text from 0 to end with single-CR line breaks, as the character positions
// count it; a NUL byte inside the text (a loaded file may hold one) and what
// follows it are printed too. A Unicode document's is taken in UTF-16, whose
// units are the control's positions.
struct PrintText {
    bool wide = false;
    std::string bytes;
    std::u16string units;
    std::vector<int> unitWidths;   // of the printer's font, filled at the first page
};

static PrintText TextUpTo(int32_t end) {
    PrintText text;
    const size_t upTo = static_cast<size_t>(std::max<int32_t>(end, 0));
    text.bytes = WholeText();
    if (!TextIsUtf8()) {
        text.bytes.resize(std::min(text.bytes.size(), BytesPerCharacter() * upTo));
        return text;
    }
    text.wide = true;
    const std::wstring wide = WideFromText(text.bytes);
    text.bytes.clear();
    text.bytes.shrink_to_fit();
    text.units.assign(wide.begin(), wide.begin() + static_cast<std::ptrdiff_t>(std::min(wide.size(), upTo)));
    return text;
}

// Draws one page of the text with the document's font, laid out by us; returns
// the first character that did not fit.
static int32_t DrawPageOurselves(HDC dc, const PrintLayout& layout, PrintText& text, int32_t start,
                                 int32_t end) {
    int dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    RECT r{MulDiv(layout.print.left, dpiX, 1440), MulDiv(layout.print.top, dpiY, 1440),
           MulDiv(layout.print.right, dpiX, 1440), MulDiv(layout.print.bottom, dpiY, 1440)};
    const CHARFORMATA& cf = DefaultCharFormat;
    HFONT font = CreateFontA(-MulDiv(cf.yHeight, dpiY, 1440), 0, 0, 0,
                             (cf.dwEffects & CFE_BOLD) ? FW_BOLD : FW_NORMAL, (cf.dwEffects & CFE_ITALIC) != 0,
                             FALSE, FALSE, cf.bCharSet, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, cf.bPitchAndFamily, cf.szFaceName);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    int widths[256] = {};
    if (!text.wide) GetCharWidth32A(dc, 0, 255, widths);
    if (text.wide && text.unitWidths.empty()) {
        text.unitWidths.assign(65536, 0);
        GetCharWidth32W(dc, 0, 0xFFFF, text.unitWidths.data());
    }

    PageMetrics m{r.right - r.left, r.bottom - r.top, metrics.tmHeight, MulDiv(TabInterval, dpiX, 1440), widths};
    if (text.wide) m.wideCharWidths = text.unitWidths.data();
    LaidOutPage page = text.wide ? LayoutTextPage(text.units, start, end, m) : LayoutTextPage(text.bytes, start, end, m);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, cf.crTextColor);
    for (const TextPiece& p : page.pieces) {
        const int x = r.left + p.x, y = r.top + p.line * metrics.tmHeight;
        if (text.wide) TextOutW(dc, x, y, reinterpret_cast<const wchar_t*>(text.units.data()) + p.start, p.length);
        else TextOutA(dc, x, y, text.bytes.data() + p.start, p.length);
    }
    SelectObject(dc, previous);
    DeleteObject(font);
    return page.next;
}

// Sends the pages; false when starting or ending a page failed.
static bool PrintPages(HDC dc) {
    PrintLayout layout = LayoutFor(dc);
    PrintText text;   // taken only when the control cannot lay out a page
    bool haveText = false;
    FORMATRANGE range{};
    range.hdc = dc;
    range.hdcTarget = dc;
    range.rcPage = ToRect(layout.page);
    range.chrg.cpMin = 0;
    range.chrg.cpMax = DocumentEnd();
    for (;;) {
        if (StartPage(dc) <= 0) return false;
        // The control writes the used height back into rc; every page gets the full one.
        range.rc = ToRect(layout.print);
        LRESULT next = SendMessageA(EditorControl, EM_FORMATRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
        if (next <= range.chrg.cpMin && range.chrg.cpMin < range.chrg.cpMax) {
            // Nothing drawn although text is left: a control without printer
            // layout (Wine's), or a page the control found too small.
            if (!haveText) {
                text = TextUpTo(range.chrg.cpMax);
                haveText = true;
            }
            next = DrawPageOurselves(dc, layout, text, range.chrg.cpMin, range.chrg.cpMax);
        }
        if (EndPage(dc) <= 0) return false;
        if (!MorePages(range.chrg.cpMin, static_cast<int32_t>(next), range.chrg.cpMax)) return true;
        range.chrg.cpMin = static_cast<LONG>(next);
    }
}

LRESULT CmdPrint() {
    PrintParams.hwndOwner = MainWindow;
    if (!PrintDlgA(&PrintParams)) return 0;
    HDC dc = PrintParams.hDC;
    PrintParams.hDC = nullptr;

    // The job bears the document's name as the system names the file (and
    // goes where the record says, the printer unless an output file is named).
    const std::wstring name = WidePath(PrintDocInfo.lpszDocName ? PrintDocInfo.lpszDocName : "");
    const std::wstring output = WidePath(PrintDocInfo.lpszOutput ? PrintDocInfo.lpszOutput : "");
    DOCINFOW job{};
    job.cbSize = sizeof job;
    job.lpszDocName = name.c_str();
    job.lpszOutput = PrintDocInfo.lpszOutput ? output.c_str() : nullptr;
    job.fwType = PrintDocInfo.fwType;
    bool started = StartDocW(dc, &job) > 0;
    bool printed = false;
    if (started) {
        SetWaitCursor(true);
        printed = PrintPages(dc) && EndDoc(dc) > 0;
    }
    // The cached layout and the printer's DC go on every way out, not only after
    // a good job, so a failing printer leaks nothing.
    SendMessageA(EditorControl, EM_FORMATRANGE, FALSE, 0);
    if (!printed) {
        if (started) AbortDoc(dc);
        ShowMessage("Print error", MB_ICONERROR);
    }
    SetWaitCursor(false);
    DeleteDC(dc);
    return 0;
}

LRESULT CmdPageSetup() {
    PageSetupParams.hwndOwner = MainWindow;
    // Only a confirmed choice counts: a cancelled dialog must not leave its own
    // defaults behind for the next print.
    POINT paper = PageSetupParams.ptPaperSize;
    RECT margins = PageSetupParams.rtMargin;
    if (!PageSetupDlgA(&PageSetupParams)) {
        PageSetupParams.ptPaperSize = paper;
        PageSetupParams.rtMargin = margins;
    }
    return 0;
}
