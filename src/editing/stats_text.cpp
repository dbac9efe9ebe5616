#include "editing/stats_text.h"
#include <cstdio>

TextCounts CountText(std::string_view text, bool utf8) {
    TextCounts counts{0, 0, 0};
    bool inWord = false;
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (utf8 && (byte & 0xC0) == 0x80) continue;   // the rest of a character counted at its start
        ++counts.total;
        if (byte <= 0x20) {
            ++counts.blanks;
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            ++counts.words;
        }
    }
    return counts;
}

std::string StatisticsText(long lines, const TextCounts& counts, long selectionLength, const char* encoding,
                           std::string_view lineBreaks) {
    char text[240];
    std::snprintf(text, sizeof text,
                  "Lines: %ld\nWords: %ld\nCharacters: %ld\nCharacters and spaces: %ld\nSelection length: %ld",
                  lines, counts.words, counts.total - counts.blanks, counts.total, selectionLength);
    std::string report = text;
    if (encoding) report.append("\nEncoding: ").append(encoding);
    if (!lineBreaks.empty()) report.append("\nLine breaks: ").append(lineBreaks);
    return report;
}
