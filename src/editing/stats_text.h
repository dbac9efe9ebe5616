// Document statistics over a copy of the whole text.
#pragma once
#include <string>
#include <string_view>

struct TextCounts {
    long total;    // every byte
    long blanks;   // bytes of value 0x20 or less
    long words;    // maximal runs of bytes above 0x20
};

// Counts every byte of the text. A NUL byte inside a document (a loaded file
// may hold one) is a blank like the other control characters, and the text
// after it is counted too.
TextCounts CountText(std::string_view text);

// The statistics report; characters are the bytes that are not blanks.
std::string StatisticsText(long lines, const TextCounts& counts, long selectionLength);
