// The main window's caption for a document.
#pragma once
#include <string>
#include <string_view>

// "Tolvane Edit" for an untitled document; otherwise the full path (or only the
// file name) followed by a space, the em dash (byte 0x97 of Windows-1252), a
// space and the name. The path and the caption are UTF-8, so that every name
// shows as it is.
std::string DocumentCaption(std::string_view path, bool fullPath);
