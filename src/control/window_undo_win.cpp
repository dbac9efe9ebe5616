// Undo steps of a windowed document that the control's own history cannot
// hold: the store's table as it was before a change made outside the control.
#include "control/window_store.h"

namespace windowed {

namespace {
std::vector<StoreStep> Steps;
}

void KeepStoreStep(uint64_t anchor, uint64_t caret) {
    if (!S) return;
    Steps.push_back(StoreStep{S->table->Keep(), anchor, caret});
}

std::vector<StoreStep>& StoreSteps() { return Steps; }

}  // namespace windowed
