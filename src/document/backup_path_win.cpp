// The document's name as a backup keeps it: UTF-8 of the wide path, so a
// backup holds any name a file can have.
#include "document/backup.h"
#include "base/path.h"
#include "base/state.h"
#include <cstring>
#include <string>

std::string BackupPathOfDocument() { return PathUtf8(DocumentPathShown); }

bool PutBackupPathAsDocument(std::string_view utf8) {
    CurrentFilePath[0] = '\0';
    if (utf8.empty()) return true;
    return PutPathText(CurrentFilePath, sizeof CurrentFilePath, WideFromUtf8(utf8));
}

uint64_t FileWriteTimeOf(std::string_view utf8) {
    if (utf8.empty()) return 0;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(WideFromUtf8(utf8).c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

bool SameDocumentPath(std::string_view a, std::string_view b) {
    return lstrcmpiW(WideFromUtf8(a).c_str(), WideFromUtf8(b).c_str()) == 0;
}
