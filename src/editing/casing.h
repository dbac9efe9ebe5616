// Case conversion of a selection copy: the five Edit menu conversions, done in
// place on a NUL-terminated text. The character-case operations are passed in
// so the program can use the platform's ANSI functions and tests a fixed table.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

struct CaseOps {
    void (*upperText)(char* text);   // whole NUL-terminated text, in place
    void (*lowerText)(char* text);
    char (*upperChar)(char c);
    bool (*isUpper)(char c);
    bool (*isLower)(char c);
};

enum class CaseKind { Upper, Lower, Sentence, Capitalize, Switch };

// Space, LF, tab and CR: skipped before the first significant character and
// the separators of words and sentences.
bool IsCaseBlank(char c);

// Index of the first character of text[0, length) that is not a case blank
// (length when none).
size_t FirstSignificant(const char* text, size_t length);

// Converts the `length` bytes of text (followed by a NUL) in place from its
// first significant character on; the length never changes. A NUL byte inside
// the text (a document may hold one) is a character without case: the text
// after it is converted as well, and it separates neither words nor sentences.
void ConvertCase(CaseKind kind, char* text, size_t length, const CaseOps& ops);

// The same on a copy.
std::string ConvertedCase(CaseKind kind, std::string_view text, const CaseOps& ops);

// Windows-1252 case rules, for platforms without the ANSI functions.
const CaseOps& Cp1252CaseOps();
