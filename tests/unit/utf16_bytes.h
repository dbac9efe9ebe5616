// UTF-16 units as the bytes of a file, little- or big-endian, for the tests
// that write such files byte by byte.
#pragma once
#include <string>
#include <string_view>

inline std::string Le(std::u16string_view units) {
    std::string out;
    for (char16_t u : units) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}
inline std::string Be(std::u16string_view units) {
    std::string out;
    for (char16_t u : units) {
        out += static_cast<char>(u >> 8);
        out += static_cast<char>(u & 0xFF);
    }
    return out;
}
