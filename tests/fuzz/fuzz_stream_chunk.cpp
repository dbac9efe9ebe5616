// Readying stream chunks of arbitrary bytes, in chunks of a size the input
// picks: stays inside each chunk, hands over at least one byte, never hands a
// CR CR or a chunk that ends in a CR while more follows (for chunks of two
// bytes or more), changes only CRs into LFs and keeps every CR LF pair.
#include "control/stream_chunk.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t chunk = 1 + data[0] % 64;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string handed;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t n = std::min(chunk, text.size() - pos);
        char* block = static_cast<char*>(std::malloc(n));   // exactly the chunk, nothing more
        std::memcpy(block, text.data() + pos, n);
        bool more = pos + n < text.size();
        size_t got = PrepareStreamChunk(block, n, more);
        if (got == 0 || got > n) std::abort();
        if (std::memcmp(block + got, text.data() + pos + got, n - got) != 0) std::abort();
        if (chunk > 1 && more && block[got - 1] == '\r') std::abort();
        handed.append(block, got);
        std::free(block);
        pos += got;
    }
    if (handed.size() != text.size()) std::abort();
    for (size_t i = 0; i < text.size(); ++i) {
        if (handed[i] != text[i] && !(text[i] == '\r' && handed[i] == '\n')) std::abort();
        bool pairIn = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        bool pairOut = handed[i] == '\r' && i + 1 < handed.size() && handed[i + 1] == '\n';
        if (pairIn != pairOut) std::abort();
        if (chunk > 1 && handed[i] == '\r' && i + 1 < handed.size() && handed[i + 1] == '\r') std::abort();
    }
    return 0;
}
