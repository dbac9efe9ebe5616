// Inside the control room: the text in UTF-16 and the streams that carry it,
// and the edit history's texts turned into another form when the text takes
// Unicode (ConvertHistoryText, kept with the history in control_edits_win.cpp).
#pragma once
#include <windows.h>
#include <richedit.h>
#include <functional>
#include <string>
#include <string_view>

// The most bytes a character takes in the system code page.
size_t AnsiBytesPerCharacter();
std::wstring WideFromAnsi(std::string_view ansi);
// `lossy` (when given) says whether some character had no byte in the code page.
std::string AnsiFromWide(std::wstring_view wide, bool* lossy);
// The whole text (GT_DEFAULT) or the selection (GT_SELECTION) in UTF-16, line
// breaks as single CR, NUL characters included (in pieces where ReadsInPieces).
std::wstring WideWholeText(DWORD flags);
// The text from..to in UTF-16, through the control's text object model (the
// ANSI range message gives "?" for every character the code page lacks).
std::wstring WideTextBetween(long from, long to);
// The same read in pieces, with the window answered between them during long
// work (one call for a few MB is a silence of a fifth of a second).
std::wstring WideTextInPieces(long from, long to);
// Whether a read of what `flags` names goes in those pieces: during long work,
// when it is more than a small document's characters; the range then read
// (the whole text, or the selection without the closing paragraph mark that
// Select All takes in and no copy holds). Not for CR LF line breaks.
bool ReadsInPieces(DWORD flags, long& from, long& to);
std::string TextFromUtf16(const wchar_t* wide, size_t units);
// Streams what `source` gives (the commands' text form) into the control, as
// EM_STREAMIN does with SF_TEXT | flags: a Unicode text goes in as UTF-16.
void StreamTextIn(EDITSTREAM& source, DWORD flags);
// The history's texts in another form (an ANSI document that took Unicode).
void ConvertHistoryText(const std::function<std::string(std::string_view)>& convert);
