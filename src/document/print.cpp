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
