// Case conversion of arbitrary bytes: stays inside its NUL-terminated block,
// keeps the length and the leading blanks.
#include "editing/casing.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const auto kind = static_cast<CaseKind>(data[0] % 5);
    char* block = static_cast<char*>(std::malloc(size));   // the text and its NUL, nothing more
    std::memcpy(block, data + 1, size - 1);
    block[size - 1] = '\0';
    const std::string before(block);
    const size_t p = FirstSignificant(block);
    ConvertCase(kind, block, Cp1252CaseOps());
    if (std::strlen(block) != before.size()) std::abort();
    if (std::memcmp(block, before.data(), p) != 0) std::abort();
    std::free(block);
    return 0;
}
