// Logs that the window tests write: numbered lines of about 120 bytes.
#pragma once
#include <cstdio>
#include <string>

// Numbered lines of about 120 bytes, `breaks` after each, until `bytes`.
inline std::string NumberedLog(size_t bytes, const char* breaks = "\r\n") {
    std::string text;
    text.reserve(bytes + 256);
    char line[160];
    for (unsigned n = 1; text.size() < bytes; ++n) {
        std::snprintf(line, sizeof line,
                      "line %07u 2027-01-03 12:00:00.000 INFO [worker-%02u] GET /v2/items/%u served in %u ms%s", n,
                      n % 16, n * 7 % 100000, n % 250, breaks);
        text += line;
    }
    return text;
}

// The text of line `n` (from 1) of such a log, without its break.
inline std::string LineOf(unsigned n) {
    char line[160];
    std::snprintf(line, sizeof line, "line %07u 2027-01-03 12:00:00.000 INFO [worker-%02u] GET /v2/items/%u served in %u ms",
                  n, n % 16, n * 7 % 100000, n % 250);
    return line;
}

