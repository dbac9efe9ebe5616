#include "document/print.h"

int32_t ThousandthsToTwips(int thousandths) {
    // 64-bit so that no paper size a dialog can report overflows on the way.
    return static_cast<int32_t>(static_cast<int64_t>(thousandths) * 1440 / 1000);
}

// A device that reports no resolution (or more than 1440 dpi) gets 0 instead of
// a division by zero; the page then has no room and the loop ends after it.
static int TwipsPerPixel(int dpi) { return dpi > 0 ? 1440 / dpi : 0; }

PrintLayout ComputePrintLayout(const PrintDevice& device, const PageSetupChoice& setup) {
    PrintLayout layout;
    int tx = TwipsPerPixel(device.dpiX);
    int ty = TwipsPerPixel(device.dpiY);
    layout.twipsPerPixelX = tx;
    layout.twipsPerPixelY = ty;

    int32_t width = setup.paperWidth ? ThousandthsToTwips(setup.paperWidth) : device.physicalWidth * tx;
    int32_t height = setup.paperHeight ? ThousandthsToTwips(setup.paperHeight) : device.physicalHeight * ty;
    layout.page = {0, 0, width, height};

    // The rectangle is measured from the printable corner, so a margin loses
    // the unprintable offset; a zero margin means "from the printable corner",
    // never a negative position. Right and bottom keep the offset in.
    layout.print.left = setup.marginLeft ? ThousandthsToTwips(setup.marginLeft) - device.offsetX * tx : 0;
    layout.print.top = setup.marginTop ? ThousandthsToTwips(setup.marginTop) - device.offsetY * ty : 0;
    layout.print.right = width - ThousandthsToTwips(setup.marginRight);
    layout.print.bottom = height - ThousandthsToTwips(setup.marginBottom);
    return layout;
}

int32_t TextEnd(int32_t lastLineStart, int32_t lastLineLength) {
    if (lastLineStart < 0) lastLineStart = 0;
    if (lastLineLength < 0) lastLineLength = 0;
    return lastLineStart + lastLineLength;
}

bool MorePages(int32_t start, int32_t next, int32_t end) {
    return next > start && next > 0 && next < end;
}

namespace {
// The layout runs on the bytes of an ANSI text and on the UTF-16 units of a
// Unicode one; only the width table differs.
template <class Ch> bool IsBlank(Ch c) { return c == ' ' || c == '\t'; }

bool SecondHalf(char) { return false; }
bool SecondHalf(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

int WidthOf(char c, const PageMetrics& m) {
    return m.charWidths ? m.charWidths[static_cast<unsigned char>(c)] : 0;
}
int WidthOf(char16_t c, const PageMetrics& m) { return m.wideCharWidths ? m.wideCharWidths[c] : 0; }

// Where the character at `at` ends when it starts at `x`; a tab jumps to the next stop.
template <class Ch>
int AdvanceX(std::basic_string_view<Ch> text, int x, int32_t at, const PageMetrics& m) {
    const Ch c = text[static_cast<size_t>(at)];
    if (c == '\t') {
        int stop = m.tabWidth > 0 ? m.tabWidth : 1;
        return (x / stop + 1) * stop;
    }
    return x + WidthOf(c, m);
}

// Splits the line [from, to) into runs without tabs and adds them to the page.
template <class Ch>
void AddPieces(std::basic_string_view<Ch> text, int32_t from, int32_t to, int line, const PageMetrics& m,
               LaidOutPage& page) {
    int x = 0;
    int32_t runStart = from;
    int runX = 0;
    for (int32_t i = from; i < to; ++i) {
        if (text[static_cast<size_t>(i)] == '\t') {
            if (i > runStart) page.pieces.push_back({runStart, i - runStart, runX, line});
            x = AdvanceX(text, x, i, m);
            runStart = i + 1;
            runX = x;
        } else {
            x = AdvanceX(text, x, i, m);
        }
    }
    if (to > runStart) page.pieces.push_back({runStart, to - runStart, runX, line});
}

template <class Ch>
LaidOutPage Layout(std::basic_string_view<Ch> text, int32_t start, int32_t end, const PageMetrics& m) {
    LaidOutPage page;
    if (end > static_cast<int32_t>(text.size())) end = static_cast<int32_t>(text.size());
    if (start < 0) start = 0;
    page.next = start;
    if (m.lineHeight <= 0 || m.height < m.lineHeight || m.width <= 0) return page;
    int maxLines = m.height / m.lineHeight;

    int32_t pos = start;
    while (pos < end && page.lines < maxLines) {
        int x = 0;
        int32_t i = pos;
        int32_t breakAfterBlank = -1;   // the line may end after this position
        int32_t lineEnd = end, resume = end;
        for (; i < end; ++i) {
            const Ch c = text[static_cast<size_t>(i)];
            if (c == '\r' || c == '\n') {
                lineEnd = i;
                resume = i + 1;
                if (c == '\r' && resume < end && text[static_cast<size_t>(resume)] == '\n') ++resume;
                break;
            }
            int nx = AdvanceX(text, x, i, m);
            if (nx > m.width && !IsBlank(c) && i > pos) {
                // Blanks may hang past the edge; a word that does not fit goes down.
                // Half a character of two units stays with its first half.
                if (breakAfterBlank < 0 && SecondHalf(c) && i - 1 > pos) --i;
                lineEnd = resume = breakAfterBlank >= 0 ? breakAfterBlank + 1 : i;
                break;
            }
            if (IsBlank(c)) breakAfterBlank = i;
            x = nx;
        }
        AddPieces(text, pos, lineEnd, page.lines, m, page);
        ++page.lines;
        pos = resume;
    }
    page.next = pos;
    return page;
}
}  // namespace

LaidOutPage LayoutTextPage(std::string_view text, int32_t start, int32_t end, const PageMetrics& m) {
    return Layout(text, start, end, m);
}

LaidOutPage LayoutTextPage(std::u16string_view text, int32_t start, int32_t end, const PageMetrics& m) {
    return Layout(text, start, end, m);
}

template <class Ch>
bool BlockPager<Ch>::PrintWhole(bool atEnd) {
    while (!done_ && (held_.size() > head_ || (atEnd && !printedAny_))) {
        const std::basic_string_view<Ch> text = std::basic_string_view<Ch>(held_).substr(head_);
        const int32_t count = static_cast<int32_t>(text.size());
        const LaidOutPage page = Layout(text, 0, count, metrics_);
        // Text beyond a page that took all there is could still join its last line.
        if (!atEnd && page.next >= count && text.size() < mostHeld_) return true;
        if (!print_(text, page)) return false;
        printedAny_ = true;
        if (page.next <= 0) done_ = true;   // no room for a line: nothing more would fit either
        head_ += static_cast<size_t>(page.next);
    }
    if (atEnd) done_ = true;
    return !done_ || atEnd;
}

template <class Ch>
bool BlockPager<Ch>::Add(std::basic_string_view<Ch> block) {
    if (done_) return false;
    held_.erase(0, head_);
    head_ = 0;
    held_.append(block);
    return PrintWhole(false) && !done_;
}

template <class Ch>
bool BlockPager<Ch>::Finish() {
    return done_ || PrintWhole(true);
}

template class BlockPager<char>;
template class BlockPager<char16_t>;
