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
// With `utf8`, the text is UTF-8 and a character is one whatever its bytes.
TextCounts CountText(std::string_view text, bool utf8 = false);

// The statistics report; characters are the bytes that are not blanks.
// A Unicode document's report ends with the line "Encoding: " and its name;
// a document whose file's line breaks are not plain CR LF, with the line
// "Line breaks: " and what they are (after the encoding).
std::string StatisticsText(long lines, const TextCounts& counts, long selectionLength,
                           const char* encoding = nullptr, std::string_view lineBreaks = {});
