/*
 * Both CountMore overloads pass the start of each character to CountCharacter, which keeps its
 * running state in the caller's TextCounter, so blocks must be fed in text order through one
 * counter.
 */
#include "editing/stats_text.h"
#include <cinttypes>
#include <cstdio>

namespace {
// One character of value `value` (a byte, or a UTF-16 unit that starts a character).
inline void CountCharacter(TextCounter& counter, uint32_t value) {
    TextCounts& counts = counter.counts;
    ++counts.total;
    if (value <= 0x20) {
        ++counts.blanks;
        counter.inWord = false;
        if (value == '\r') {
            ++counter.breaks;
            // With breaksAsTwo, "a\rb" gives total 4, blanks 2, words 2 and breaks 1.
            if (counter.breaksAsTwo) {
                ++counts.total;
                ++counts.blanks;
            }
        }
    } else if (!counter.inWord) {
        // A word counts at its first character, so one still open when a block ends isn't counted
        // again in the next.
        counter.inWord = true;
        ++counts.words;
    }
}
}  // namespace

void CountMore(TextCounter& counter, std::string_view text, bool utf8) {
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (utf8 && (byte & 0xC0) == 0x80) continue;   // the rest of a character counted at its start
        CountCharacter(counter, byte);
    }
}

void CountMore(TextCounter& counter, std::u16string_view text) {
    for (char16_t unit : text) {
        const bool secondHalf = unit >= 0xDC00 && unit <= 0xDFFF;
        const bool pairEnds = secondHalf && counter.afterFirstHalf;
        // Set after pairEnds, which needs the previous unit's flag; a second half without a first
        // still counts as a character.
        counter.afterFirstHalf = unit >= 0xD800 && unit <= 0xDBFF;
        if (!pairEnds) CountCharacter(counter, unit);
    }
}

TextCounts CountText(std::string_view text, bool utf8) {
    TextCounter counter;
    CountMore(counter, text, utf8);
    return counter.counts;
}

std::string StatisticsText(int64_t lines, const TextCounts& counts, int64_t selectionLength, const char* encoding,
                           std::string_view lineBreaks) {
    // Labels take 71 characters and five 64-bit numbers at most 100, so this fits; the
    // variable-length names are appended to the string instead.
    char text[240];
    std::snprintf(text, sizeof text,
                  "Lines: %" PRId64 "\nWords: %" PRId64 "\nCharacters: %" PRId64 "\nCharacters and spaces: %" PRId64
                  "\nSelection length: %" PRId64,
                  lines, counts.words, counts.total - counts.blanks, counts.total, selectionLength);
    std::string report = text;
    if (encoding) report.append("\nEncoding: ").append(encoding);
    if (!lineBreaks.empty()) report.append("\nLine breaks: ").append(lineBreaks);
    return report;
}
