// The commands that change a large document's whole text, over the store of a
// log opened as a window (after its index is done): Replace All of a word on
// every line (a longer one), UPPERCASE, block indent and Align left of the
// whole text, each streamed into a temporary original, in MB of the document
// a second (the window's answer after each included).
#pragma once
#include "control/window.h"
#include "editing/editing.h"
#include "search/replace_all.h"
#include "res/resource.h"
#include "measure_win.h"

namespace measure {

struct CommandRates {
    double replace = 0, upper = 0, indent = 0, align = 0;
    int replaced = 0;   // the occurrences Replace All replaced
};

inline CommandRates StoreCommandRates() {
    const double mb = static_cast<double>(WindowedDocumentBytes()) / (1024 * 1024);
    auto rate = [mb](auto work) {
        const double start = Now();
        work();
        Drain();
        return mb / (Now() - start);
    };
    CommandRates r;
    r.replace = rate([&] { r.replaced = ReplaceAllInStore(0, "worker", "thread-pool", false, false, false).count; });
    r.upper = rate([] { WindowCommand(IDM_UPPERCASE, 0, WindowedDocumentBytes()); });
    r.indent = rate([] { WindowBlockIndent(0, WindowedDocumentBytes(), false); });
    r.align = rate([] { WindowCommand(IDM_ALIGNLEFT, 0, WindowedDocumentBytes()); });
    return r;
}

}  // namespace measure
