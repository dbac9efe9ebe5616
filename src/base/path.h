// Paths as the program keeps them, and where they meet the system.
//
// A path is held in the program's own 260-byte buffers (the document's path,
// the recent lists, the settings file's path) as "path text": the bytes of the
// ANSI code page when the code page holds every character of the name, so that
// such a path is stored and compared exactly as it always was; otherwise the
// mark '|' followed by the name in UTF-8. No full path begins with '|' (a
// character no file name may hold), so an older copy of the program that finds
// such an entry in tolva.cfg can open or create no file with it.
//
// The system always gets the wide form (WidePath), and every name the system
// hands back is taken with PathTextOf.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

constexpr char WIDE_PATH_MARK = '|';

// Whether the path text holds a name that the code page cannot (UTF-8 behind the mark).
bool IsWidePathText(std::string_view pathText);
// The path text of a name given in UTF-8 whose characters the code page lacks.
std::string WidePathText(std::string_view utf8);

// The part of a path after its last backslash (the whole path when it has none).
std::string_view FileNameOf(std::string_view path);
// The folder part of a path, up to and including its last backslash; empty
// when the path holds no backslash.
std::string_view FolderOf(std::string_view path);

// ---- at the system (path_win.cpp) ----------------------------------------------
// The name the system is given for a path text.
std::wstring WidePath(std::string_view pathText);
// The path text of a name the system gave: ANSI bytes when they give back the
// very same name, the mark and UTF-8 otherwise.
std::string PathTextOf(std::wstring_view wide);
// Puts the path text of `wide` into a buffer of `size` bytes with its NUL;
// false (the buffer untouched) when it does not fit.
bool PutPathText(char* buffer, size_t size, std::wstring_view wide);
// The name in UTF-8, for what shows it (the caption, menu items, the wildcards).
std::string PathUtf8(std::string_view pathText);
// UTF-8 and UTF-16 at the system's edge (an unpaired surrogate stays as it is).
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);
// Whether two path texts name the same file (letter case ignored, as the system does).
bool SamePathText(std::string_view a, std::string_view b);
