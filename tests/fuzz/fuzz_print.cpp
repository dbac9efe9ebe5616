// Page after page of arbitrary bytes with arbitrary metrics: never outside the
// text, every drawn piece inside the page's lines, and the page loop always ends.
#include "document/print.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    int widths[256];
    for (int i = 0; i < 256; ++i) widths[i] = (data[i % 8] + i) % 50;   // zero widths too
    PageMetrics m;
    m.width = static_cast<int8_t>(data[0]) * 7;    // negative and zero widths too
    m.height = data[1] * 11;
    m.lineHeight = static_cast<int8_t>(data[2]);
    m.tabWidth = static_cast<int8_t>(data[3]);
    m.charWidths = widths;
    // The text in a block of its exact size.
    const size_t length = size - 8;
    char* block = static_cast<char*>(std::malloc(length ? length : 1));
    if (length) std::memcpy(block, data + 8, length);
    std::string_view text(block, length);
    const int32_t end = static_cast<int32_t>(length);

    int32_t start = 0;
    for (int pages = 0;; ++pages) {
        if (pages > end + 1) std::abort();   // a loop that never ends
        LaidOutPage page = LayoutTextPage(text, start, end, m);
        if (page.next < start || page.next > end) std::abort();
        for (const TextPiece& p : page.pieces) {
            if (p.start < start || p.length <= 0 || p.start + p.length > page.next) std::abort();
            if (p.line < 0 || p.line >= page.lines) std::abort();
            for (int32_t i = p.start; i < p.start + p.length; ++i)
                if (text[static_cast<size_t>(i)] == '\r' || text[static_cast<size_t>(i)] == '\n' ||
                    text[static_cast<size_t>(i)] == '\t')
                    std::abort();
        }
        if (!MorePages(start, page.next, end)) break;
        start = page.next;
    }

    // The rectangle arithmetic takes any device and any confirmed setup.
    PrintDevice device{static_cast<int8_t>(data[4]) * 20, data[5] * 9, data[6] * 100, data[7] * 100, data[4], data[5]};
    PageSetupChoice setup{data[6] * 1000, data[7] * 1000, data[0] * 100, data[1] * 100, data[2] * 100, data[3] * 100};
    ComputePrintLayout(device, setup);
    std::free(block);
    return 0;
}
