// The find and replace dialogs of a Unicode document hold wide text, so a
// character outside the code page can be pasted into them and searched for.
// The ANSI boxes (FindWhat, ReplaceWith) keep their code-page form, which F3
// and an ANSI document use.
#pragma once
#include <windows.h>
#include <commdlg.h>
#include <optional>
#include <string>

// Opens the wide Find or Replace dialog from the ANSI record's settings.
HWND OpenWideDialog(bool replace);
// Whether a request came from a wide dialog; if so its options and texts are
// taken into the ANSI record and boxes, as an ANSI dialog would have left them.
bool TakeWideRequest(const void* request);
// The wide box's text in UTF-8, while the ANSI box still holds its code-page
// form (nobody typed into an ANSI dialog or set the box since).
std::optional<std::string> WideBoxText(bool replaceBox);
