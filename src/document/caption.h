// The main window's caption for a document.
#pragma once
#include <string>
#include <string_view>

// "Tolvane Edit" for an untitled document; otherwise the full path (or only the
// file name) followed by a space, the Windows-1252 em dash 0x97, a space and the name.
std::string DocumentCaption(std::string_view path, bool fullPath);

// The part of a path after its last backslash (the whole path when it has none).
std::string_view FileNameOf(std::string_view path);
