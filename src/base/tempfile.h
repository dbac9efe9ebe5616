// The temporary file a new copy of a file is written to before it takes the
// old file's place (the document's save and the settings file share it).
#pragma once
#include <windows.h>
#include <string>

// Creates a new temporary file "tlvX.tmp" in `folder` (a path ending in a
// backslash; X the first free number, in hex), puts its path text (base/path.h)
// in `temp` and returns it open for writing, with
// its access rules readable through the handle; INVALID_HANDLE_VALUE when the
// folder takes no new file (GetLastError tells why). Until KeepTempFile, the
// system removes the file when its handle is closed or the program ends in any
// way, so a write cut short by a kill or a crash leaves no copy behind. Where
// the system cannot do that, it is an ordinary file.
// `readBack`: the handle reads too (a command's text that the store then
// reads in place through it).
HANDLE CreateTempFile(const char* folder, std::string& temp, bool readBack = false);

// The file stays when its handle is closed: called once it is written whole,
// just before it is put in place.
void KeepTempFile(HANDLE file);

// The file goes when its handle is closed or the program ends in any way
// (where the system can do that): a file that only this program needs.
void RemoveWhenClosed(HANDLE file);
