// The file's removal rides on its handle, which the system closes however the
// program ends. The call that sets it exists from Windows Vista on.
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0600
#include "base/tempfile.h"
#include "base/path.h"

static void MarkForRemoval(HANDLE file, bool remove) {
    using SetInfoFn = BOOL(WINAPI*)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);
    static auto setInfo = reinterpret_cast<SetInfoFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetFileInformationByHandle")));
    if (!setInfo) return;
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = remove ? TRUE : FALSE;
    setInfo(file, FileDispositionInfo, &disposition, sizeof disposition);
}

// True when the last failure was a name already taken, so that the next name
// may do. A file still being removed (another editor's copy) refuses access
// rather than saying it exists, yet it is listed in its folder.
static bool NameTaken(const wchar_t* temp) {
    DWORD error = GetLastError();
    bool taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    if (!taken && error == ERROR_ACCESS_DENIED) {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW(temp, &found);
        taken = search != INVALID_HANDLE_VALUE;
        if (taken) FindClose(search);
    }
    SetLastError(error);
    return taken;
}

HANDLE CreateTempFile(const char* folder, std::string& temp, bool readBack) {
    const std::wstring wideFolder = WidePath(folder);
    wchar_t name[MAX_PATH] = {};
    // The file is created here and marked at once, not named by the system
    // first: a name the system creates is a file until it is opened again.
    // Names are tried from the first on; only a file left by a kill, another
    // editor's copy or another program's file is passed over.
    for (UINT unique = 1; unique <= 0xFFFF; ++unique) {
        if (!GetTempFileNameW(wideFolder.c_str(), L"tlv", unique, name)) return INVALID_HANDLE_VALUE;
        temp = PathTextOf(name);
        // DELETE access lets the handle carry the removal (the later replace
        // needs that right too); READ_CONTROL lets the writer read the rules;
        // GENERIC_READ (`readBack`) lets the store read a copy in place through it.
        HANDLE file = CreateFileW(name, GENERIC_WRITE | DELETE | READ_CONTROL | (readBack ? GENERIC_READ : 0), 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            MarkForRemoval(file, true);
            return file;
        }
        if (!NameTaken(name)) return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

void KeepTempFile(HANDLE file) { MarkForRemoval(file, false); }

void RemoveWhenClosed(HANDLE file) { MarkForRemoval(file, true); }
