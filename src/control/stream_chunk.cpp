#include "control/stream_chunk.h"
#include <cstring>

size_t PrepareStreamChunk(char* bytes, size_t size, bool more) {
    size_t handed = size;
    if (more && size > 1 && bytes[size - 1] == '\r') --handed;
    // Only the CRs are looked at; the next byte of each handed CR is still in
    // the chunk (a held-back CR is the last byte, and stays as it is).
    char* end = bytes + handed;
    for (char* cr = bytes; (cr = static_cast<char*>(std::memchr(cr, '\r', static_cast<size_t>(end - cr))));
         ++cr) {
        if (cr + 1 < bytes + size && cr[1] == '\r') *cr = '\n';
    }
    return handed;
}
