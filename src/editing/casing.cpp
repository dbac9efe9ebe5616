#include "editing/casing.h"
#include <algorithm>

bool IsCaseBlank(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

size_t FirstSignificant(const char* text) {
    size_t p = 0;
    while (text[p] != '\0' && IsCaseBlank(text[p])) ++p;
    return p;
}

static bool IsSentenceEnd(char c) { return c == '.' || c == '!' || c == '?'; }

// Upper-cases the start of each sentence: the first significant character and
// the first non-blank after each sentence end. The search for the next end
// starts after the sentence start, so "..." counts as one end.
static void SentenceCase(char* q, const CaseOps& ops) {
    ops.lowerText(q);
    while (*q != '\0') {
        *q = ops.upperChar(*q);
        char* r = q + 1;
        while (*r != '\0' && !IsSentenceEnd(*r)) ++r;
        if (*r == '\0') return;
        ++r;
        while (*r != '\0' && IsCaseBlank(*r)) ++r;
        q = r;
    }
}

// Upper-cases the first character of every word; only case blanks separate
// words, so "well-known" keeps its second part lower-case.
static void Capitalize(char* q, const CaseOps& ops) {
    ops.lowerText(q);
    while (*q != '\0') {
        *q = ops.upperChar(*q);
        char* r = q + 1;
        while (*r != '\0' && !IsCaseBlank(*r)) ++r;
        while (*r != '\0' && IsCaseBlank(*r)) ++r;
        q = r;
    }
}

void ConvertCase(CaseKind kind, char* text, const CaseOps& ops) {
    char* p = text + FirstSignificant(text);
    if (kind == CaseKind::Switch) {
        // lower -> UPPER -> Capitalized -> lower, judged by the first two characters.
        if (*p != '\0' && ops.isLower(*p)) kind = CaseKind::Upper;
        else if (*p != '\0' && p[1] != '\0' && ops.isUpper(p[1])) kind = CaseKind::Capitalize;
        else kind = CaseKind::Lower;
    }
    switch (kind) {
    case CaseKind::Upper: ops.upperText(p); break;
    case CaseKind::Lower: ops.lowerText(p); break;
    case CaseKind::Sentence: SentenceCase(p, ops); break;
    case CaseKind::Capitalize: Capitalize(p, ops); break;
    case CaseKind::Switch: break;
    }
}

std::string ConvertedCase(CaseKind kind, std::string_view text, const CaseOps& ops) {
    std::string copy(text.substr(0, std::min(text.size(), text.find('\0'))));
    ConvertCase(kind, copy.data(), ops);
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
