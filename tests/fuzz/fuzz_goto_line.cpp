// The Go To number box's text, any bytes, against any count of lines: never
// outside the text, a line only within 1..count and then the number typed,
// otherwise a message that names the count.
#include "editing/goto_line.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    int32_t raw;
    std::memcpy(&raw, data, 4);
    const long count = raw < 1 ? 1 : raw;
    // The typed text in a block of its exact size.
    const size_t length = size - 4;
    char* block = static_cast<char*>(std::malloc(length ? length : 1));
    if (length) std::memcpy(block, data + 4, length);
    std::string_view typed(block, length);

    LineChoice choice = ChooseLine(typed, count);
    if (choice.line < 0 || choice.line > count) std::abort();
    if ((choice.line == 0) == choice.problem.empty()) std::abort();
    if (choice.line == 0 && choice.problem.find(std::to_string(count) + " line") == std::string::npos) std::abort();
    if (choice.line > 0) {
        // The same number read another way: blanks, a plus sign, digits.
        std::string digits;
        for (char c : typed)
            if (c >= '0' && c <= '9') digits += c;
            else if (c != ' ' && c != '\t' && c != '+') std::abort();
        size_t first = digits.find_first_not_of('0');
        if (first == std::string::npos || digits.size() - first > 19) std::abort();
        if (std::strtoll(digits.c_str() + first, nullptr, 10) != choice.line) std::abort();
    }
    std::free(block);
    return 0;
}
