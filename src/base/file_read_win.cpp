/*
 * Reads in pieces of at most 1 MB until the caller's buffer is full, a read fails or the file
 * ends.
 */
#include "base/file_read.h"
#include <algorithm>

bool ReadAllBytes(HANDLE file, std::string& bytes) {
    DWORD got = 0;
    size_t at = 0;
    while (at < bytes.size() &&
           ReadFile(file, bytes.data() + at, static_cast<DWORD>(std::min<size_t>(bytes.size() - at, 1u << 20)), &got,
                    nullptr) &&
           got > 0)
        at += got;
    return at == bytes.size();
}
