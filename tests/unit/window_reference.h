// What the control holds of a store text: every line break one CR (a CR LF
// pair one, a lone CR or LF one), for the window's tests and its fuzz target.
#pragma once
#include <string>

namespace window_reference {

inline std::string ControlForm(const std::string& stored) {
    std::string out;
    for (size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '\r' && i + 1 < stored.size() && stored[i + 1] == '\n') ++i;
        out += stored[i] == '\n' ? '\r' : stored[i];
    }
    return out;
}

}  // namespace window_reference
