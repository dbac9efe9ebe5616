#include "store/mapped_file.h"
#include "store/view_guard.h"
#include <windows.h>
#include <algorithm>

MappedFile::MappedFile(uint32_t viewSize) {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    const uint32_t grain = info.dwAllocationGranularity ? info.dwAllocationGranularity : 65536;
    viewSize_ = std::max<uint32_t>(grain, (viewSize + grain - 1) / grain * grain);
}

MappedFile::~MappedFile() { Close(); }

bool MappedFile::Open(const wchar_t* path) {
    Close();
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    return Adopt(file);
}

bool MappedFile::Adopt(void* handle) {
    Close();
    HANDLE file = static_cast<HANDLE>(handle);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        SetLastError(error);
        return false;
    }
    // An empty file cannot be mapped, and needs no mapping.
    HANDLE mapping = nullptr;
    if (size.QuadPart > 0) {
        mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (!mapping) {
            const DWORD error = GetLastError();
            CloseHandle(file);
            SetLastError(error);
            return false;
        }
    }
    file_ = file;
    mapping_ = mapping;
    failed_ = 0;
    size_ = static_cast<uint64_t>(size.QuadPart);
    return true;
}

void MappedFile::Close() {
    if (view_) ReleaseView(view_);
    if (mapping_) CloseHandle(static_cast<HANDLE>(mapping_));
    if (file_) CloseHandle(static_cast<HANDLE>(file_));
    view_ = nullptr;
    mapping_ = file_ = nullptr;
    viewStart_ = 0;
    viewLength_ = 0;
    size_ = 0;
}

bool MappedFile::SameFileAs(const wchar_t* path) const {
    if (!file_) return false;
    HANDLE other = CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                               nullptr);
    if (other == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    const bool same = GetFileInformationByHandle(static_cast<HANDLE>(file_), &a) && GetFileInformationByHandle(other, &b) &&
                      a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                      a.nFileIndexLow == b.nFileIndexLow;
    CloseHandle(other);
    return same;
}

std::string_view MappedFile::Bytes(uint64_t offset, size_t most) {
    if (offset >= size_ || most == 0 || !mapping_ || failed_) return {};
    if (!view_ || offset < viewStart_ || offset >= viewStart_ + viewLength_) {
        if (view_) ReleaseView(view_);
        view_ = nullptr;
        const uint64_t start = offset / viewSize_ * viewSize_;
        const size_t length = static_cast<size_t>(std::min<uint64_t>(viewSize_, size_ - start));
        void* view = MapViewOfFile(static_cast<HANDLE>(mapping_), FILE_MAP_READ, static_cast<DWORD>(start >> 32),
                                   static_cast<DWORD>(start & 0xFFFFFFFFu), length);
        if (!view) return {};
        GuardView(view, length, &failed_);
        view_ = static_cast<const char*>(view);
        viewStart_ = start;
        viewLength_ = length;
        ++mapped_;
    }
    const size_t at = static_cast<size_t>(offset - viewStart_);
    return std::string_view(view_ + at, std::min(most, viewLength_ - at));
}
