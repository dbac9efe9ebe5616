// The window's promise on its way back to the store: whatever the control
// holds after any edits, the store's text becomes it (every break of the
// control one break of the store, none joined, none split), the text around
// the window stays as it was, and the store's search finds every place where
// the text occurs in the control's form.
#include "control/window_text.h"
#include "store/byte_source.h"
#include "store/piece_table.h"
#include "fuzz_input.h"
#include "../unit/window_reference.h"
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using window_reference::ControlForm;

// Bytes of breaks, letters and a high byte, so that pairs meet and part.
std::string Text(Input& in, size_t n, bool control) {
    static const char alphabet[] = {'\r', '\n', 'a', 'B', '\xC3', ' ', '\r', '\n'};
    std::string s;
    for (size_t i = 0; i < n && in.More(); ++i) {
        char c = alphabet[in.Byte() % 8];
        s += control && c == '\n' ? '\r' : c;
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    const LineBreakStyle style = static_cast<LineBreakStyle>(in.Byte() % 3);
    const size_t view = 1 + in.Byte() % 7;
    const std::string head = Text(in, in.Byte() % 8, false);
    const std::string stored = Text(in, in.Byte() % 24, false);
    const std::string tail = Text(in, in.Byte() % 8, false);
    // A window starts at a line's start and ends after a break: no pair is cut at its edges.
    if (!head.empty() && head.back() == '\r' && !stored.empty() && stored.front() == '\n') return 0;
    if (!stored.empty() && stored.back() == '\r' && !tail.empty() && tail.front() == '\n') return 0;
    if (stored.empty() && !head.empty() && head.back() == '\r' && !tail.empty() && tail.front() == '\n') return 0;
    // The control's text: the window's, edited.
    std::string control = ControlForm(stored);
    while (in.More()) {
        const uint8_t op = in.Byte();
        const size_t pos = in.Byte() % (control.size() + 1);
        if (op & 1) control.insert(pos, Text(in, 1 + (op >> 1) % 4, true));
        else control.erase(pos, (op >> 1) % 4);
    }
    StringSource source(head + stored + tail, view);
    PieceTable table(source, Units::Bytes);
    std::string window = stored;
    bool failed = true;
    PutWindowBack(table, head.size(), window, control, style, failed);
    if (failed) std::abort();
    std::string all;
    if (!table.Read(0, table.Size(), all) || all != head + window + tail) std::abort();
    if (ControlForm(all) != ControlForm(head) + control + ControlForm(tail)) std::abort();
    // The store's search finds the control's text where it now stands.
    if (!control.empty()) {
        Candidate found;
        if (!FindCandidate(table, 0, true, control, true, found) || !found.found) std::abort();
        if (found.start > head.size()) std::abort();
    }
    return 0;
}
