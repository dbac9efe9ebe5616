/*
 * Tells marked UTF-8 names from code-page names by their first byte, and cuts paths so that folder
 * plus file name gives back the whole.
 */
#include "base/path.h"

bool IsWidePathText(std::string_view pathText) {
    return !pathText.empty() && pathText[0] == WIDE_PATH_MARK;
}

std::string WidePathText(std::string_view utf8) {
    std::string text(1, WIDE_PATH_MARK);
    text += utf8;
    return text;
}

// The view points into the caller's bytes and must not outlive them.
std::string_view FileNameOf(std::string_view path) {
    size_t slash = path.rfind('\\');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view FolderOf(std::string_view path) {
    size_t slash = path.rfind('\\');
    return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash + 1);
}
