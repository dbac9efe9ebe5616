/*
 * Tallies bytes, blanks and words in one pass over a text, and formats such totals as a report.
 */
#include "editing/stats_text.h"
#include <cstdio>

TextCounts CountText(std::string_view text) {
    TextCounts counts{0, 0, 0};
    bool inWord = false;
    for (char c : text) {
        // Where char is signed, a byte above 0x7F would be negative and pass for a blank.
        unsigned char byte = static_cast<unsigned char>(c);
        ++counts.total;
        if (byte <= 0x20) {
            ++counts.blanks;
            inWord = false;
        } else if (!inWord) {
            // A word counts at its first byte: "ab c" gives 2.
            inWord = true;
            ++counts.words;
        }
    }
    return counts;
}

std::string StatisticsText(long lines, const TextCounts& counts, long selectionLength) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "Lines: %ld\nWords: %ld\nCharacters: %ld\nCharacters and spaces: %ld\nSelection length: %ld",
                  lines, counts.words, counts.total - counts.blanks, counts.total, selectionLength);
    return text;
}
