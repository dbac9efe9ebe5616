// The re-flow alone on growing texts: the time per megabyte stays flat, while
// the literal in-place steps (moving the rest of the text for every inserted
// line break and margin) grow with the square of the length.
#include "editing/align.h"
#include "../tests/unit/align_reference.h"
#include <chrono>
#include <cstdio>
#include <string>

static std::string Text(size_t bytes) {
    std::string text;
    for (unsigned line = 0; text.size() < bytes; ++line) {
        const unsigned len = 40 + (line * 7919u) % 40;
        for (unsigned i = 0; i < len; ++i) text += static_cast<char>(i % 7 == 6 ? ' ' : 'a' + (line + i) % 26);
        text += line % 5 == 4 ? "\r\r" : "\r";
    }
    return text;
}

template <class F> static double Seconds(F f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

int main() {
    for (size_t mb : {1, 2, 4, 8}) {
        const std::string text = Text(mb << 20);
        size_t out = 0;
        const double t = Seconds([&] { out = AlignText(text, 80, AlignKind::Right).value_or("").size(); });
        std::printf("right, %zu MB: %.3f s (%.3f s per MB), result %zu bytes\n", mb, t, t / mb, out);
    }
    for (size_t kb : {64, 128, 256}) {
        const std::string text = Text(kb << 10);
        const double fast = Seconds([&] { (void)AlignText(text, 80, AlignKind::Right); });
        const double literal = Seconds([&] { (void)reference::Align(text, 80, 2); });
        std::printf("right, %zu KB: one pass %.4f s, literal steps %.4f s, ratio %.1f\n", kb, fast, literal,
                    literal / fast);
    }
    return 0;
}
