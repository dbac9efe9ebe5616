// Page after page of arbitrary bytes with arbitrary metrics: never outside the
// text, every drawn piece inside the page's lines, and the page loop always ends;
// the same text given a block at a time makes the same pages.
#include "document/print.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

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

    std::vector<LaidOutPage> whole;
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
        for (TextPiece& p : page.pieces) p.start -= start;
        page.next -= start;
        whole.push_back(page);
        if (!MorePages(start, page.next + start, end)) break;
        start += page.next;
    }

    // In blocks of 1 to 16 bytes, each page as the whole text gave it.
    const size_t blockSize = data[4] % 16 + 1;
    size_t printed = 0;
    BlockPager<char> pager(m, [&](std::string_view, const LaidOutPage& page) {
        if (printed >= whole.size()) std::abort();
        const LaidOutPage& w = whole[printed++];
        if (page.next != w.next || page.lines != w.lines || page.pieces.size() != w.pieces.size()) std::abort();
        for (size_t i = 0; i < w.pieces.size(); ++i)
            if (page.pieces[i].start != w.pieces[i].start || page.pieces[i].length != w.pieces[i].length ||
                page.pieces[i].x != w.pieces[i].x || page.pieces[i].line != w.pieces[i].line)
                std::abort();
        return true;
    });
    bool goOn = true;
    for (size_t at = 0; at < length && goOn; at += blockSize) goOn = pager.Add(text.substr(at, blockSize));
    if (goOn && !pager.Finish()) std::abort();
    if (!pager.Done() || printed != whole.size()) std::abort();

    // The rectangle arithmetic takes any device and any confirmed setup.
    PrintDevice device{static_cast<int8_t>(data[4]) * 20, data[5] * 9, data[6] * 100, data[7] * 100, data[4], data[5]};
    PageSetupChoice setup{data[6] * 1000, data[7] * 1000, data[0] * 100, data[1] * 100, data[2] * 100, data[3] * 100};
    ComputePrintLayout(device, setup);
    std::free(block);
    return 0;
}
