// Re-flow of arbitrary bytes at arbitrary widths: never outside the buffers,
// and for short texts at small widths the same bytes as the literal steps.
#include "editing/align.h"
#include "../unit/align_reference.h"
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    int32_t width;
    std::memcpy(&width, data, 4);
    const int kind = data[4] % 3;
    // The selection in a block of its exact size, as the program copies it.
    const size_t length = size - 5;
    char* block = static_cast<char*>(std::malloc(length ? length : 1));
    if (length) std::memcpy(block, data + 5, length);
    std::string_view selection(block, length);

    const size_t limit = 1 << 20;
    std::optional<std::string> out = AlignText(selection, width, static_cast<AlignKind>(kind), limit);
    if (out && out->size() > limit) std::abort();
    // Left alignment only adds the empty lines behind sentence ends.
    const size_t breaks = static_cast<size_t>(std::count(selection.begin(), selection.end(), '\r'));
    if (kind == 0 && (!out || out->size() > length + breaks)) std::abort();

    // A small width keeps the literal version cheap: compare the bytes.
    const int32_t small = width % 64;
    if (length <= 512) {
        out = AlignText(selection, small, static_cast<AlignKind>(kind));
        if (!out || *out != reference::Align(selection, small, kind)) std::abort();
    }

    // As code points (each byte one, so the literal steps still apply), the
    // same characters as the byte form; and any code points stay inside.
    std::u32string wide(length / 4, U' ');
    if (!wide.empty()) std::memcpy(wide.data(), data + 5, wide.size() * 4);
    std::optional<std::u32string> outWide = AlignText(wide, width, static_cast<AlignKind>(kind), limit);
    if (outWide && outWide->size() > limit) std::abort();
    if (length <= 512) {
        std::u32string asPoints;
        for (char c : selection) asPoints += static_cast<char32_t>(static_cast<unsigned char>(c));
        std::optional<std::u32string> a = AlignText(asPoints, small, static_cast<AlignKind>(kind));
        std::optional<std::string> b = AlignText(selection, small, static_cast<AlignKind>(kind));
        if (!a || !b || a->size() != b->size()) std::abort();
        for (size_t i = 0; i < a->size(); ++i)
            if ((*a)[i] != static_cast<char32_t>(static_cast<unsigned char>((*b)[i]))) std::abort();
    }
    std::free(block);
    return 0;
}
