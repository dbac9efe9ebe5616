// Texts as the editor's users meet them, for benchmarks and tests, with CR LF
// breaks; the same size and seed give the same bytes on every platform and run.
//   ServerLog: a timestamp, a level, a thread, a request id, a path and figures
//              on each line, about 120 characters a line;
//   Prose:     sentences of words with commas and full stops, in lines of
//              about the length asked for (a long length makes paragraphs).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace sample_text {

struct Random {
    uint64_t state;
    uint32_t Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    }
    uint32_t Below(uint32_t n) { return Next() % n; }
};

inline const char* const Levels[] = {"INFO ", "INFO ", "INFO ", "INFO ", "INFO ", "DEBUG", "DEBUG", "WARN ", "ERROR"};
inline const char* const Methods[] = {"GET", "GET", "GET", "POST", "PUT", "DELETE"};
inline const char* const Resources[] = {"orders", "items", "customers", "invoices", "sessions", "stock", "reports"};
inline const char* const Messages[] = {"request done", "cache miss, fetched from store", "slow query on replica",
                                       "retrying after timeout", "token refreshed", "rate limit near",
                                       "payload validated", "connection reset by peer"};

// One log line without its break, about 120 characters (from about 100 to 180).
inline std::string LogLine(Random& r, uint64_t index) {
    char buffer[320];
    uint64_t ms = 9 * 3600000ull + index * 37 + r.Below(37);   // from 09:00 on, a line every 37 ms or so
    unsigned day = 14 + static_cast<unsigned>(ms / 86400000ull % 14);
    unsigned h = static_cast<unsigned>(ms / 3600000 % 24), m = static_cast<unsigned>(ms / 60000 % 60);
    unsigned s = static_cast<unsigned>(ms / 1000 % 60), f = static_cast<unsigned>(ms % 1000);
    const char* level = Levels[r.Below(9)];
    int n = std::snprintf(buffer, sizeof buffer,
                          "2026-03-%02u %02u:%02u:%02u.%03u %s [worker-%02u] req=%08x %s /v2/%s/%u",
                          day, h, m, s, f, level, r.Below(32), r.Next(), Methods[r.Below(6)],
                          Resources[r.Below(7)], 1000 + r.Below(900000));
    if (r.Below(4) == 0)
        n += std::snprintf(buffer + n, sizeof buffer - static_cast<size_t>(n), "/%s?page=%u", Resources[r.Below(7)],
                           1 + r.Below(40));
    n += std::snprintf(buffer + n, sizeof buffer - static_cast<size_t>(n), " %u %u.%ums \"%s\"",
                       level[0] == 'E' ? 500u : level[0] == 'W' ? 429u : 200u, r.Below(900), r.Below(10),
                       Messages[r.Below(8)]);
    if (r.Below(4) == 0)
        n += std::snprintf(buffer + n, sizeof buffer - static_cast<size_t>(n), " user=%u", 10000 + r.Below(90000));
    if (r.Below(8) == 0)
        n += std::snprintf(buffer + n, sizeof buffer - static_cast<size_t>(n), " host=app-%02u.eu-west-%u",
                           r.Below(40), 1 + r.Below(3));
    return std::string(buffer, static_cast<size_t>(n));
}

// Whole lines until the text holds at least `bytes` bytes (none for 0).
inline std::string ServerLog(size_t bytes, uint64_t seed = 1) {
    std::string text;
    text.reserve(bytes + 400);
    Random r{seed};
    for (uint64_t i = 0; text.size() < bytes; ++i) {
        text += LogLine(r, i);
        text += "\r\n";
    }
    return text;
}

inline const char* const Words[] = {"the", "editor", "keeps", "every", "line", "of", "a", "document", "while",
                                    "you", "type", "and", "it", "saves", "what", "was", "written", "in", "plain",
                                    "text", "files", "open", "quickly", "with", "their", "names", "shown", "above"};

// Lines of about `lineLength` characters (at least 20), broken between words.
inline std::string Prose(size_t bytes, size_t lineLength, uint64_t seed = 1) {
    std::string text, line;
    text.reserve(bytes + lineLength + 40);
    Random r{seed};
    bool sentenceStart = true;
    lineLength = lineLength < 20 ? 20 : lineLength;
    while (text.size() < bytes) {
        std::string word = Words[r.Below(28)];
        if (sentenceStart) word[0] = static_cast<char>(word[0] - 'a' + 'A');
        sentenceStart = false;
        uint32_t end = r.Below(12);
        if (end == 0) { word += '.'; sentenceStart = true; }
        else if (end == 1) word += ',';
        if (!line.empty() && line.size() + 1 + word.size() > lineLength) {
            text += line;
            text += "\r\n";
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
    }
    return text;
}

}  // namespace sample_text
