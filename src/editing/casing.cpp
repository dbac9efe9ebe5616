#include "editing/casing.h"
#include <algorithm>

namespace {

template <class Ch>
bool IsSentenceEnd(Ch c) { return c == '.' || c == '!' || c == '?'; }

// The whole-text functions stop at a NUL: each piece between NULs goes to
// them on its own, so a NUL inside the text does not end the conversion.
template <class Ch>
void EachPiece(Ch* text, const Ch* end, void (*convert)(Ch*)) {
    while (text < end) {
        convert(text);
        while (*text != Ch{}) ++text;
        ++text;   // past the NUL that ended the piece
    }
}

template <class Ch>
void UpperAt(Ch* q, const BasicCaseOps<Ch>& ops) {
    if (*q != Ch{}) *q = ops.upperChar(*q);   // a NUL has no case
}

// Upper-cases the start of each sentence: the first significant character and
// the first non-blank after each sentence end. The search for the next end
// starts after the sentence start, so "..." counts as one end.
template <class Ch>
void SentenceCase(Ch* q, const Ch* end, const BasicCaseOps<Ch>& ops) {
    EachPiece(q, end, ops.lowerText);
    while (q < end) {
        UpperAt(q, ops);
        Ch* r = q + 1;
        while (r < end && !IsSentenceEnd(*r)) ++r;
        if (r >= end) return;
        ++r;
        while (r < end && IsCaseBlank(*r)) ++r;
        q = r;
    }
}

// Upper-cases the first character of every word; only case blanks separate
// words, so "well-known" keeps its second part lower-case.
template <class Ch>
void Capitalize(Ch* q, const Ch* end, const BasicCaseOps<Ch>& ops) {
    EachPiece(q, end, ops.lowerText);
    while (q < end) {
        UpperAt(q, ops);
        Ch* r = q + 1;
        while (r < end && !IsCaseBlank(*r)) ++r;
        while (r < end && IsCaseBlank(*r)) ++r;
        q = r;
    }
}

}  // namespace

template <class Ch>
void ConvertCase(CaseKind kind, Ch* text, size_t length, const BasicCaseOps<Ch>& ops) {
    Ch* p = text + FirstSignificant(text, length);
    const Ch* end = text + length;
    if (kind == CaseKind::Switch) {
        // lower -> UPPER -> Capitalized -> lower, judged by the first two characters.
        if (p < end && *p != Ch{} && ops.isLower(*p)) kind = CaseKind::Upper;
        else if (p + 1 < end && p[1] != Ch{} && ops.isUpper(p[1])) kind = CaseKind::Capitalize;
        else kind = CaseKind::Lower;
    }
    switch (kind) {
    case CaseKind::Upper: EachPiece(p, end, ops.upperText); break;
    case CaseKind::Lower: EachPiece(p, end, ops.lowerText); break;
    case CaseKind::Sentence: SentenceCase(p, end, ops); break;
    case CaseKind::Capitalize: Capitalize(p, end, ops); break;
    case CaseKind::Switch: break;
    }
}

template void ConvertCase<char>(CaseKind, char*, size_t, const BasicCaseOps<char>&);
template void ConvertCase<char16_t>(CaseKind, char16_t*, size_t, const BasicCaseOps<char16_t>&);
template void ConvertCase<wchar_t>(CaseKind, wchar_t*, size_t, const BasicCaseOps<wchar_t>&);

std::string ConvertedCase(CaseKind kind, std::string_view text, const CaseOps& ops) {
    std::string copy(text);
    ConvertCase(kind, copy.data(), copy.size(), ops);
    return copy;
}

std::u16string ConvertedCase(CaseKind kind, std::u16string_view text, const BasicCaseOps<char16_t>& ops) {
    std::u16string copy(text);
    ConvertCase(kind, copy.data(), copy.size(), ops);
    return copy;
}

// ---- Windows-1252 ----------------------------------------------------------------
namespace {
unsigned char Upper1252(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
    switch (c) {
    case 0x9A: return 0x8A;   // s caron
    case 0x9C: return 0x8C;   // oe
    case 0x9E: return 0x8E;   // z caron
    case 0xFF: return 0x9F;   // y diaeresis
    default: return c;
    }
}
unsigned char Lower1252(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
    switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
    }
}
// Lower-case letters without an upper-case form in the code page.
bool LowerOnly1252(unsigned char c) { return c == 0x83 || c == 0xB5 || c == 0xDF; }

void UpperText1252(char* text) {
    for (; *text; ++text) *text = static_cast<char>(Upper1252(static_cast<unsigned char>(*text)));
}
void LowerText1252(char* text) {
    for (; *text; ++text) *text = static_cast<char>(Lower1252(static_cast<unsigned char>(*text)));
}
char UpperChar1252(char c) { return static_cast<char>(Upper1252(static_cast<unsigned char>(c))); }
bool IsUpper1252(char c) {
    auto u = static_cast<unsigned char>(c);
    return Lower1252(u) != u;
}
bool IsLower1252(char c) {
    auto u = static_cast<unsigned char>(c);
    return Upper1252(u) != u || LowerOnly1252(u);
}
}  // namespace

const CaseOps& Cp1252CaseOps() {
    static const CaseOps ops{UpperText1252, LowerText1252, UpperChar1252, IsUpper1252, IsLower1252};
    return ops;
}
