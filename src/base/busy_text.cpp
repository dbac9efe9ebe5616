#include "base/busy_text.h"
#include <algorithm>
#include <cmath>

std::string ProgressText(BusyKind kind, uint64_t done, uint64_t total) {
    const char* what = kind == BusyKind::Opening ? "Opening" : kind == BusyKind::Saving ? "Saving" : "Working";
    // A document's length fits 32 bits: times 100 it still fits 64.
    uint64_t percent = total == 0 ? 0 : std::min<uint64_t>(std::min(done, total) * 100 / total, 99);
    return std::string(what) + " " + std::to_string(percent) + "%";
}

uint64_t NextSliceSize(uint64_t least, uint64_t textIn, uint64_t lastBytes, double lastSeconds) {
    if (least == UINT64_MAX) return least;   // one slice, however long it takes
    uint64_t size = std::max(least, textIn / 64);
    if (lastBytes > 0 && lastSeconds > 0) {
        auto timed = static_cast<uint64_t>(std::llround(static_cast<double>(lastBytes) * SliceSecondsForAnswer / lastSeconds));
        size = std::max(least, std::min(size, timed));
    }
    return size;
}

size_t SliceEnd(std::string_view text, size_t from, size_t most) {
    if (from >= text.size() || text.size() - from <= most) return text.size();
    for (size_t i = from + most; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\r' && c != '\n') continue;
        size_t end = i + 1;
        while (end < text.size() && (text[end] == '\r' || text[end] == '\n')) ++end;
        return end;
    }
    return text.size();
}

InputFate FateOfInput(const InputSeen& input, bool cancellable, bool cancelled) {
    // A click lands wherever the text happens to be while it changes.
    if (input.mouse) return InputFate::Drop;
    // Once Escape has ended a load, what follows is typed for the document that stays.
    if (cancelled) return input.escape ? InputFate::Drop : InputFate::Hold;
    if (input.escape) {
        if (!input.keyDown) return InputFate::Drop;
        // Escape closes the window; pressed to stop the work, it must not do that once the work is done.
        return cancellable ? InputFate::Cancel : InputFate::DropWithBeep;
    }
    return InputFate::Hold;
}
