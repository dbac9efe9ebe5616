/*
 * Turns a path into caption text, reading no shared state.
 */
#include "document/caption.h"

std::string_view FileNameOf(std::string_view path) {
    size_t slash = path.rfind('\\');
    // The view points into the caller's path; a trailing backslash gives an empty one.
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string DocumentCaption(std::string_view path, bool fullPath) {
    if (path.empty()) return "Tolvane Edit";
    std::string caption(fullPath ? path : FileNameOf(path));
    caption += " \x97 Tolvane Edit";
    return caption;
}
