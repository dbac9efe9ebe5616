// Document statistics: the counting of a text's bytes, words and blanks, whole
// or a block at a time, and the report.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct TextCounts {
    int64_t total;    // every byte (every character of a Unicode text)
    int64_t blanks;   // bytes of value 0x20 or less
    int64_t words;    // maximal runs of bytes above 0x20
};

// Counts a text that arrives in blocks (a large document read from its
// store): a word, a line break or a character cut between two blocks counts
// as it does whole.
struct TextCounter {
    // The text has the control's single-CR line breaks and each counts as
    // the two characters (CR LF) that the whole text holds in a copy of it.
    bool breaksAsTwo = false;
    bool inWord = false;
    bool afterFirstHalf = false;   // UTF-16: the unit before began a surrogate pair
    TextCounts counts{0, 0, 0};
    int64_t breaks = 0;            // CRs: the text has one line more than this
};
// Bytes; with `utf8` a character is one whatever its bytes.
void CountMore(TextCounter& counter, std::string_view text, bool utf8 = false);
// UTF-16 units: a surrogate pair is one character, as its four UTF-8 bytes are.
void CountMore(TextCounter& counter, std::u16string_view text);

// Counts every byte of the text. A NUL byte inside a document (a loaded file
// may hold one) is a blank like the other control characters, and the text
// after it is counted too.
// With `utf8`, the text is UTF-8 and a character is one whatever its bytes.
TextCounts CountText(std::string_view text, bool utf8 = false);

// The statistics report; characters are the bytes that are not blanks.
// A Unicode document's report ends with the line "Encoding: " and its name;
// a document whose file's line breaks are not plain CR LF, with the line
// "Line breaks: " and what they are (after the encoding).
std::string StatisticsText(int64_t lines, const TextCounts& counts, int64_t selectionLength,
                           const char* encoding = nullptr, std::string_view lineBreaks = {});
