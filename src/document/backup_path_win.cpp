// The document's name as a backup keeps it: UTF-8 of the wide path, so a
// backup holds any name a file can have.
#include "document/backup.h"
#include "base/state.h"
#include "control/textcodec.h"
#include <cstring>
#include <string>

static std::wstring WideOf(std::string_view utf8) {
    std::u16string wide = Utf8ToUtf16(utf8);
    return std::wstring(reinterpret_cast<const wchar_t*>(wide.data()), wide.size());
}

std::string BackupPathOfDocument() {
    int n = MultiByteToWideChar(CP_ACP, 0, DocumentPathShown, -1, nullptr, 0);
    if (n <= 1) return {};
    std::u16string wide(static_cast<size_t>(n), u'\0');
    MultiByteToWideChar(CP_ACP, 0, DocumentPathShown, -1, reinterpret_cast<wchar_t*>(wide.data()), n);
    wide.resize(static_cast<size_t>(n - 1));
    return Utf16ToUtf8(wide);
}

bool PutBackupPathAsDocument(std::string_view utf8) {
    CurrentFilePath[0] = '\0';
    if (utf8.empty()) return true;
    std::wstring wide = WideOf(utf8);
    BOOL lossy = FALSE;
    char path[PATH_BYTES] = {};
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), static_cast<int>(wide.size()), path,
                                PATH_BYTES - 1, nullptr, &lossy);
    if (n <= 0 || lossy) return false;
    path[n] = '\0';
    std::memcpy(CurrentFilePath, path, sizeof CurrentFilePath);
    return true;
}

uint64_t FileWriteTimeOf(std::string_view utf8) {
    if (utf8.empty()) return 0;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(WideOf(utf8).c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

bool SameDocumentPath(std::string_view a, std::string_view b) {
    return lstrcmpiW(WideOf(a).c_str(), WideOf(b).c_str()) == 0;
}
