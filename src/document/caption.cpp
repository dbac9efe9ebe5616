/*
 * Builds the title text from a path, without touching the window.
 */
#include "document/caption.h"
#include "base/path.h"

std::string DocumentCaption(std::string_view path, bool fullPath) {
    if (path.empty()) return "Tolvane Edit";
    std::string caption(fullPath ? path : FileNameOf(path));
    // E2 80 94 is U+2014 in UTF-8.
    caption += " \xE2\x80\x94 Tolvane Edit";
    return caption;
}
