// The whole-text commands streamed in pieces give what they give the whole
// text: case conversion, block indent and unindent, Align, for any text,
// width and cuts.
#include "../unit/stretch_text_reference.h"
#include "fuzz_input.h"
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    const uint8_t options = in.Byte();
    const int32_t width = 1 + in.Byte() % 40;
    std::vector<size_t> cuts;
    for (size_t n = in.Byte() % 8, at = 0; n > 0; --n) cuts.push_back(at += 1 + in.Byte() % 32);
    const std::string text = in.Bytes(SIZE_MAX);
    const std::vector<std::string> pieces = CutInto(text, cuts);
    const CaseKind kind = static_cast<CaseKind>(options % 5);
    if (StreamedCase(kind, pieces, Cp1252CaseOps()) != ConvertedCase(kind, text, Cp1252CaseOps())) std::abort();
    if (StreamedIndent(false, pieces) != IndentBlock(text, 0).text) std::abort();
    uint64_t removed = 0;
    const std::string unindented = StreamedIndent(true, pieces, &removed);
    const BlockEdit unindent = UnindentBlock(text, 0);
    if ((removed > 0) != unindent.changed || (unindent.changed && unindented != unindent.text)) std::abort();
    const AlignKind align = static_cast<AlignKind>((options / 5) % 3);
    if (StreamedAlign(pieces, width, align) != *AlignText(text, width, align)) std::abort();
    return 0;
}
