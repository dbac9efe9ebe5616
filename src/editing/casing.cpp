#include "editing/casing.h"
#include <algorithm>

bool IsCaseBlank(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

size_t FirstSignificant(const char* text, size_t length) {
    size_t p = 0;
    while (p < length && IsCaseBlank(text[p])) ++p;
    return p;
}

static bool IsSentenceEnd(char c) { return c == '.' || c == '!' || c == '?'; }

// The whole-text functions stop at a NUL: each piece between NUL bytes goes
// to them on its own, so a NUL inside the text does not end the conversion.
static void EachPiece(char* text, const char* end, void (*convert)(char*)) {
    while (text < end) {
        convert(text);
        while (*text != '\0') ++text;
        ++text;   // past the NUL that ended the piece
    }
}

static void UpperAt(char* q, const CaseOps& ops) {
    if (*q != '\0') *q = ops.upperChar(*q);   // a NUL has no case
}

// Upper-cases the start of each sentence: the first significant character and
// the first non-blank after each sentence end. The search for the next end
// starts after the sentence start, so "..." counts as one end.
static void SentenceCase(char* q, const char* end, const CaseOps& ops) {
    EachPiece(q, end, ops.lowerText);
    while (q < end) {
        UpperAt(q, ops);
        char* r = q + 1;
        while (r < end && !IsSentenceEnd(*r)) ++r;
        if (r >= end) return;
        ++r;
        while (r < end && IsCaseBlank(*r)) ++r;
        q = r;
    }
}

// Upper-cases the first character of every word; only case blanks separate
// words, so "well-known" keeps its second part lower-case.
static void Capitalize(char* q, const char* end, const CaseOps& ops) {
    EachPiece(q, end, ops.lowerText);
    while (q < end) {
        UpperAt(q, ops);
        char* r = q + 1;
        while (r < end && !IsCaseBlank(*r)) ++r;
        while (r < end && IsCaseBlank(*r)) ++r;
        q = r;
    }
}

void ConvertCase(CaseKind kind, char* text, size_t length, const CaseOps& ops) {
    char* p = text + FirstSignificant(text, length);
    const char* end = text + length;
    if (kind == CaseKind::Switch) {
        // lower -> UPPER -> Capitalized -> lower, judged by the first two characters.
        if (p < end && *p != '\0' && ops.isLower(*p)) kind = CaseKind::Upper;
        else if (p + 1 < end && p[1] != '\0' && ops.isUpper(p[1])) kind = CaseKind::Capitalize;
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

std::string ConvertedCase(CaseKind kind, std::string_view text, const CaseOps& ops) {
    std::string copy(text);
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
