// The document's name as a backup keeps it: UTF-8 of the wide path, so a
// backup holds any name a file can have.
#include "document/backup.h"
#include "document/backup_record.h"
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

bool FileIdentityOf(std::string_view utf8, FileIdentity& identity) {
    if (utf8.empty()) return false;
    // No access asked and every sharing allowed: the store's own handle and a
    // server appending to its log are no hindrance.
    HANDLE file = CreateFileW(WideFromUtf8(utf8).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    if (!known || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    identity.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    identity.writeTime = (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    identity.volume = info.dwVolumeSerialNumber;
    identity.index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}
