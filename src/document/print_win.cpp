// The Print and Page Setup commands: the whole document, laid out by the control
// for the chosen printer (by us where it cannot: under Wine, and for a large
// document read from the store), page after page.
#include "document/document.h"
#include "document/print.h"
#include "base/state.h"
#include "base/path.h"
#include "control/control.h"
#include "control/window.h"
#include "base/busy.h"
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

// The document's font made for the printer, and what the layout needs of it.
struct PageInk {
    HFONT font = nullptr;
    RECT rect{};                   // the print rectangle in device units
    int lineHeight = 0;
    int widths[256] = {};
    PageMetrics metrics;
};

static void MakeInk(HDC dc, const PrintLayout& layout, PrintText& text, PageInk& ink) {
    int dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    ink.rect = RECT{MulDiv(layout.print.left, dpiX, 1440), MulDiv(layout.print.top, dpiY, 1440),
                    MulDiv(layout.print.right, dpiX, 1440), MulDiv(layout.print.bottom, dpiY, 1440)};
    const CHARFORMATA& cf = DefaultCharFormat;
    ink.font = CreateFontA(-MulDiv(cf.yHeight, dpiY, 1440), 0, 0, 0,
                           (cf.dwEffects & CFE_BOLD) ? FW_BOLD : FW_NORMAL, (cf.dwEffects & CFE_ITALIC) != 0,
                           FALSE, FALSE, cf.bCharSet, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, cf.bPitchAndFamily, cf.szFaceName);
    HGDIOBJ previous = SelectObject(dc, ink.font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    ink.lineHeight = metrics.tmHeight;
    if (!text.wide) GetCharWidth32A(dc, 0, 255, ink.widths);
    if (text.wide && text.unitWidths.empty()) {
        text.unitWidths.assign(65536, 0);
        GetCharWidth32W(dc, 0, 0xFFFF, text.unitWidths.data());
    }
    SelectObject(dc, previous);
    ink.metrics = PageMetrics{ink.rect.right - ink.rect.left, ink.rect.bottom - ink.rect.top, ink.lineHeight,
                              MulDiv(TabInterval, dpiX, 1440), ink.widths};
    if (text.wide) ink.metrics.wideCharWidths = text.unitWidths.data();
}

// Draws a page laid out from `text` (positions from its start).
static void DrawPage(HDC dc, const PageInk& ink, const PrintText& text, size_t from, const LaidOutPage& page) {
    HGDIOBJ previous = SelectObject(dc, ink.font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, DefaultCharFormat.crTextColor);
    for (const TextPiece& p : page.pieces) {
        const int x = ink.rect.left + p.x, y = ink.rect.top + p.line * ink.lineHeight;
        const size_t at = from + static_cast<size_t>(p.start);
        if (text.wide) TextOutW(dc, x, y, reinterpret_cast<const wchar_t*>(text.units.data()) + at, p.length);
        else TextOutA(dc, x, y, text.bytes.data() + at, p.length);
    }
    SelectObject(dc, previous);
}

// Draws one page of the text with the document's font, laid out by us; returns
// the first character that did not fit.
static int32_t DrawPageOurselves(HDC dc, const PrintLayout& layout, PrintText& text, int32_t start,
                                 int32_t end) {
    PageInk ink;
    MakeInk(dc, layout, text, ink);
    LaidOutPage page = text.wide ? LayoutTextPage(text.units, start, end, ink.metrics)
                                 : LayoutTextPage(text.bytes, start, end, ink.metrics);
    DrawPage(dc, ink, text, 0, page);
    DeleteObject(ink.font);
    return page.next;
}

// A windowed document, laid out by us as a small one of the same text is
// under Wine (the control holds only the window): the text read from the
// store a block at a time, each page the one the whole text gives
// (BlockPager).
enum class PagesSent { All, PageFailed, Stopped, ReadFailed };

template <class Ch>
static PagesSent PrintWindowedPages(HDC dc, const PageInk& ink, PrintText& text) {
    bool pageFailed = false;
    BlockPager<Ch> pager(ink.metrics, [&](std::basic_string_view<Ch> from, const LaidOutPage& page) {
        // DrawPage draws from the text's own store; the page's text is put there.
        if constexpr (sizeof(Ch) == 1) text.bytes.assign(from);
        else text.units.assign(from);
        if (StartPage(dc) <= 0) return !(pageFailed = true);
        DrawPage(dc, ink, text, 0, page);
        return !(pageFailed = EndPage(dc) <= 0);
    });
    WindowedRead read;
    {
        BusyScope busy(BusyKind::Working, WindowedDocumentBytes());
        StoppableWork stoppable;
        read = ForEachWindowedBlock([&](const WindowedBlock& block) {
            if constexpr (sizeof(Ch) == 1) return pager.Add(block.bytes);
            else return pager.Add(block.units);
        });
        if (read == WindowedRead::Whole) pager.Finish();
    }
    if (pageFailed) return PagesSent::PageFailed;
    if (pager.Done()) return PagesSent::All;
    return read == WindowedRead::Failed ? PagesSent::ReadFailed : PagesSent::Stopped;
}

static PagesSent PrintWindowedPages(HDC dc) {
    PrintText text;
    // The store gives a Unicode file's text in UTF-16, an ANSI one's bytes.
    text.wide = IsUnicodeEncoding(DocumentEncoding());
    PageInk ink;
    MakeInk(dc, LayoutFor(dc), text, ink);
    const PagesSent sent = text.wide ? PrintWindowedPages<char16_t>(dc, ink, text) : PrintWindowedPages<char>(dc, ink, text);
    DeleteObject(ink.font);
    return sent;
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
    bool printed = false, stopped = false;
    if (started) {
        SetWaitCursor(true);
        PagesSent sent = PagesSent::All;
        if (WindowedDocument()) sent = PrintWindowedPages(dc);
        else if (!PrintPages(dc)) sent = PagesSent::PageFailed;
        // Escape stopped a long job: what was sent is taken back, and nothing said.
        stopped = sent == PagesSent::Stopped;
        printed = sent == PagesSent::All && EndDoc(dc) > 0;
    }
    // The cached layout and the printer's DC go on every way out, not only after
    // a good job, so a failing printer leaks nothing.
    SendMessageA(EditorControl, EM_FORMATRANGE, FALSE, 0);
    if (!printed) {
        if (started) AbortDoc(dc);
        if (!stopped) ShowMessage("Print error", MB_ICONERROR);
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
