// The fuzzers' input, read a byte or a run of bytes at a time (zeros past its end).
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    std::string Bytes(size_t n) {
        n = std::min(n, size - at);
        std::string s(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return s;
    }
};
