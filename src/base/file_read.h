// Reading a whole file's bytes through an open handle.
#pragma once
#include <windows.h>
#include <string>

// Fills `bytes` (sized by the caller) from the file's current position, in
// pieces a read can take; false when the file gave fewer bytes.
bool ReadAllBytes(HANDLE file, std::string& bytes);
