// Case conversion of a selection copy: the five Edit menu conversions, done in
// place on a NUL-terminated text. The character-case operations are passed in
// so the program can use the platform's functions and tests a fixed table. The
// same conversion runs on the bytes of an ANSI text and on the UTF-16 units of
// a Unicode one (a unit is a character, as the control counts them).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

template <class Ch>
struct BasicCaseOps {
    void (*upperText)(Ch* text);   // whole NUL-terminated text, in place
    void (*lowerText)(Ch* text);
    Ch (*upperChar)(Ch c);
    bool (*isUpper)(Ch c);
    bool (*isLower)(Ch c);
};
using CaseOps = BasicCaseOps<char>;

enum class CaseKind { Upper, Lower, Sentence, Capitalize, Switch };

// Space, LF, tab and CR: skipped before the first significant character and
// the separators of words and sentences.
template <class Ch>
constexpr bool IsCaseBlank(Ch c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

// Index of the first character of text[0, length) that is not a case blank
// (length when none).
template <class Ch>
size_t FirstSignificant(const Ch* text, size_t length) {
    size_t p = 0;
    while (p < length && IsCaseBlank(text[p])) ++p;
    return p;
}

// Converts the `length` characters of text (followed by a NUL) in place from
// its first significant character on; the length never changes. A NUL inside
// the text (a document may hold one) is a character without case: the text
// after it is converted as well, and it separates neither words nor sentences.
// Defined for char, char16_t and wchar_t.
template <class Ch>
void ConvertCase(CaseKind kind, Ch* text, size_t length, const BasicCaseOps<Ch>& ops);

// The same on a copy.
std::string ConvertedCase(CaseKind kind, std::string_view text, const CaseOps& ops);
std::u16string ConvertedCase(CaseKind kind, std::u16string_view text, const BasicCaseOps<char16_t>& ops);

// Windows-1252 case rules, for platforms without the ANSI functions.
const CaseOps& Cp1252CaseOps();
