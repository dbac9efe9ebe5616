// Document statistics over a copy of the whole text.
#pragma once
#include <string>
#include <string_view>

struct TextCounts {
    long total;    // bytes up to the first NUL (or the end)
    long blanks;   // bytes of value 0x20 or less
    long words;    // maximal runs of bytes above 0x20
};

// Counts up to the first NUL, as a C copy of the text would be read.
TextCounts CountText(std::string_view text);

// The statistics report; characters are the bytes that are not blanks.
std::string StatisticsText(long lines, const TextCounts& counts, long selectionLength);
