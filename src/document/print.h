// Where a printed page's text goes: the page and print rectangles in twips,
// measured from the corner of the printer's printable area, and the page loop's
// stopping rule.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What the printer reports (in device pixels) and what Page Setup confirmed
// (in thousandths of an inch; all zero until it has been confirmed once).
struct PrintDevice {
    int dpiX = 0, dpiY = 0;                  // LOGPIXELSX, LOGPIXELSY
    int physicalWidth = 0, physicalHeight = 0;
    int offsetX = 0, offsetY = 0;            // PHYSICALOFFSETX, PHYSICALOFFSETY
};
struct PageSetupChoice {
    int paperWidth = 0, paperHeight = 0;
    int marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
};

struct TwipsRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const TwipsRect&) const = default;
};
struct PrintLayout {
    int twipsPerPixelX = 0, twipsPerPixelY = 0;
    TwipsRect page;    // the whole paper
    TwipsRect print;   // where the text goes
};

PrintLayout ComputePrintLayout(const PrintDevice& device, const PageSetupChoice& setup);

// Thousandths of an inch to twips, dropping the remainder.
int32_t ThousandthsToTwips(int thousandths);

// The end of the text from its last line: that line's start plus its length.
int32_t TextEnd(int32_t lastLineStart, int32_t lastLineLength);

// After a page that started at `start`, the control reported `next` as the first
// character that did not fit. True when another page is needed; false at the
// end of the text and when the page took nothing (so a page on which nothing
// fits cannot repeat forever).
bool MorePages(int32_t start, int32_t next, int32_t end);

// Our own page layout, used when the control cannot lay out for the printer
// (Wine's rich-edit control answers every range with 0 and draws nothing).
// Widths are in device units of the printer for each byte of the system code
// page; the text has the control's single-CR line breaks (CR LF counts as one).
struct TextPiece {
    int32_t start = 0, length = 0;   // a run without tabs or line breaks
    int x = 0;                       // from the left edge of the print rectangle
    int line = 0;                    // line number on the page, from 0
};
struct LaidOutPage {
    std::vector<TextPiece> pieces;
    int lines = 0;
    int32_t next = 0;                // first character not on this page
};
struct PageMetrics {
    int width = 0, height = 0;       // of the print rectangle
    int lineHeight = 0;
    int tabWidth = 0;                // distance between tab stops
    const int* charWidths = nullptr; // 256 entries
    const int* wideCharWidths = nullptr; // 65536 entries, one for each UTF-16 unit
};
// Lays out the text from `start` to `end` into one page: lines wrap after the
// last blank that fits, or inside a word longer than the line (never less than
// one character per line, so a page that has room for a line always advances).
LaidOutPage LayoutTextPage(std::string_view text, int32_t start, int32_t end, const PageMetrics& m);
// The same for the UTF-16 text of a Unicode document (its positions are the
// control's), with the wide width table.
LaidOutPage LayoutTextPage(std::u16string_view text, int32_t start, int32_t end, const PageMetrics& m);

// The pages of a text that arrives in blocks (a large document read from its
// store a block at a time), each the page the whole text gives: a page that
// takes all the text held so far is laid out again once more is in, and what
// is printed goes, so only a page's text and a block are held. `print` gets
// each page with the text it was laid out from (the page's positions count
// from that text's start); false from it stops the pages. A page that takes
// `mostHeld` characters or more (characters without width, no line break) is
// taken as it is.
template <class Ch>
class BlockPager {
public:
    using PrintPage = std::function<bool(std::basic_string_view<Ch> text, const LaidOutPage& page)>;
    BlockPager(const PageMetrics& metrics, PrintPage print, size_t mostHeld = 4 * 1024 * 1024)
        : metrics_(metrics), print_(std::move(print)), mostHeld_(mostHeld) {}
    // More of the text: the pages it completes are printed. False once no
    // page is to come: `print` said stop, or a page had no room for a line
    // (it is the last, as MorePages has it).
    bool Add(std::basic_string_view<Ch> block);
    // The end of the text: the pages left are printed (an empty text makes one
    // blank page). False when `print` said stop.
    bool Finish();
    // Whether every page is out: the text ended, or a page without room ended it.
    bool Done() const { return done_; }

private:
    bool PrintWhole(bool atEnd);
    PageMetrics metrics_;
    PrintPage print_;
    size_t mostHeld_;
    std::basic_string<Ch> held_;
    size_t head_ = 0;   // the first character not printed yet
    bool printedAny_ = false;
    bool done_ = false;
};
