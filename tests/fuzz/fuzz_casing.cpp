// Case conversion of arbitrary bytes, NUL bytes among them: stays inside its
// block, keeps the leading blanks and the NUL bytes where they were.
#include "editing/casing.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
char16_t Upper(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ? static_cast<char16_t>(c - 0x20) : c;
}
char16_t Lower(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ? static_cast<char16_t>(c + 0x20) : c;
}
void UpperText(char16_t* t) { for (; *t; ++t) *t = Upper(*t); }
void LowerText(char16_t* t) { for (; *t; ++t) *t = Lower(*t); }
bool IsUpper(char16_t c) { return Lower(c) != c; }
bool IsLower(char16_t c) { return Upper(c) != c; }
const BasicCaseOps<char16_t> Latin1Ops{UpperText, LowerText, Upper, IsUpper, IsLower};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const auto kind = static_cast<CaseKind>(data[0] % 5);
    const size_t length = size - 1;
    char* block = static_cast<char*>(std::malloc(size));   // the text and its NUL, nothing more
    std::memcpy(block, data + 1, length);
    block[length] = '\0';
    const std::string before(block, length);
    const size_t p = FirstSignificant(block, length);
    ConvertCase(kind, block, length, Cp1252CaseOps());
    if (block[length] != '\0') std::abort();
    if (std::memcmp(block, before.data(), p) != 0) std::abort();
    for (size_t i = 0; i < length; ++i) {
        if ((before[i] == '\0') != (block[i] == '\0')) std::abort();   // NUL bytes stay where they were
    }
    std::free(block);

    // The same bytes as UTF-16 units (pairs of bytes) with a rule that maps
    // Latin-1 letters: the same guarantees.
    const size_t units = length / 2;
    auto* wide = static_cast<char16_t*>(std::malloc((units + 1) * sizeof(char16_t)));
    for (size_t i = 0; i < units; ++i)
        wide[i] = static_cast<char16_t>(data[1 + 2 * i] | (data[2 + 2 * i] << 8));
    wide[units] = u'\0';
    const std::u16string wideBefore(wide, units);
    const size_t q = FirstSignificant(wide, units);
    ConvertCase(kind, wide, units, Latin1Ops);
    if (wide[units] != u'\0') std::abort();
    for (size_t i = 0; i < units; ++i) {
        if (i < q && wide[i] != wideBefore[i]) std::abort();
        if ((wideBefore[i] == u'\0') != (wide[i] == u'\0')) std::abort();
    }
    std::free(wide);
    return 0;
}
