// Counting arbitrary bytes the way the control will hold them: any cut into
// pieces gives the counts of the whole, and the counts stay within what the
// bytes allow.
#include "control/control_memory.h"
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint64_t charsPerRow = data[0] % 8;   // 0: no wrapping
    const size_t step = 1 + data[1] % 13;
    std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    TextShape whole = ShapeOf(text, charsPerRow);
    ShapeCounter counter;
    counter.charsPerRow = charsPerRow;
    for (size_t at = 0; at < text.size(); at += step) CountShape(counter, text.substr(at, step));
    TextShape parts = ShapeSoFar(counter);
    if (parts.bytes != whole.bytes || parts.lines != whole.lines || parts.items != whole.items ||
        parts.wrapRows != whole.wrapRows || parts.wrapWeight != whole.wrapWeight ||
        parts.longestLine != whole.longestLine)
        std::abort();
    if (whole.bytes != text.size() || whole.lines > text.size() || whole.items > text.size() ||
        whole.longestLine > text.size() || (charsPerRow == 0 && whole.wrapRows != 0))
        std::abort();
    if (ControlBytesFor(whole) < ControlBytesFor(ShapeBeyond(whole, ShapeOf(text.substr(0, text.size() / 2), charsPerRow))))
        std::abort();
    return 0;
}
