// Case conversion of arbitrary bytes, NUL bytes among them: stays inside its
// block, keeps the leading blanks and the NUL bytes where they were.
#include "editing/casing.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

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
    return 0;
}
