// Replace All streamed in pieces gives what the plan gives for the whole
// text, for any text, search text, replacement and cuts.
#include "../unit/replace_stream_reference.h"
#include "fuzz_input.h"
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    const uint8_t options = in.Byte();
    const std::string find = in.Bytes(1 + in.Byte() % 4), replace = in.Bytes(in.Byte() % 4);
    std::vector<size_t> cuts;
    // Each step adds 0 to 15 to the cut before it, so cuts never go down but may repeat or lie
    // past the end of the text: steps 3, 0 and 9 give 3, 3 and 12.
    for (size_t n = in.Byte() % 8, at = 0; n > 0; --n) cuts.push_back(at += in.Byte() % 16);
    const std::string text = in.Bytes(SIZE_MAX);
    // At least one byte was asked for, so an empty search text means the input had run out.
    if (find.empty()) return 0;
    static const MatchTable exact = ExactAsciiTable(), folded = IgnoreAsciiCaseTable();
    const MatchTable& table = options & 1 ? folded : exact;
    const bool wholeWord = options & 2, carry = options & 4;
    // The modulus is size + 1, so a start at the very end is possible too.
    const size_t from = text.empty() ? 0 : (options >> 3) % (text.size() + 1);
    const auto whole = Planned(text, from, find, replace, wholeWord, table, carry);
    const auto streamed = Streamed(text, from, find, replace, wholeWord, table, carry, cuts);
    if (streamed.text != whole.text || streamed.count != whole.count || streamed.stopped != whole.stopped ||
        streamed.caret != whole.caret)
        std::abort();
    return 0;
}
