/*
 * Weighs sizes passed in by the caller, without touching the control or keeping state.
 */
#include "control/control_text.h"
#include <algorithm>

bool FreshControlIsCheaper(size_t breaksChanged, size_t linesAfter, size_t textBytes) {
    constexpr size_t FewBreaks = 32;
    if (breaksChanged <= FewBreaks) return false;
    // breaks × lines walked against bytes streamed, both in comparable units
    return static_cast<double>(breaksChanged) * static_cast<double>(linesAfter) * 4.0 >
           static_cast<double>(textBytes);
}

size_t HistoryBudget(size_t documentBytes) {
    constexpr size_t MinimumBudget = size_t{64} << 20;
    // The floor rules up to 16 MiB; a 20 MiB document gets 80 MiB.
    return std::max(MinimumBudget, 4 * documentBytes);
}
