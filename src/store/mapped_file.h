// A file read in place: mapped one view at a time, a view of a bounded size
// (never the whole file: this 32-bit program has 2-4 GB of address space for
// everything), the view moved as the reads move.
#pragma once
#include "store/byte_source.h"
#include <cstdint>

inline constexpr uint32_t kDefaultViewSize = 4 * 1024 * 1024;

class MappedFile : public ByteSource {
public:
    // `viewSize` is rounded up to the system's allocation granularity (64 KB).
    explicit MappedFile(uint32_t viewSize = kDefaultViewSize);
    ~MappedFile() override;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Opens the file for reading. Other programs may go on reading, writing
    // and appending to it (a server's log): the store reads the bytes it had
    // when opened (Size() stays), and the system refuses to cut the file
    // shorter while it is mapped, so no read falls off its end. False when it
    // cannot be opened or mapped (GetLastError tells why).
    bool Open(const wchar_t* path);
    // Reads the file of an open handle (which has read access) in place, the
    // same way: the handle is the store's from now on and closed with it, also
    // when this fails. A temporary file that goes when its handle closes
    // cannot be opened by name.
    bool Adopt(void* file);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }
    // Whether `path` names the file that is open (by its volume and number,
    // whatever the name or link that leads to it).
    bool SameFileAs(const wchar_t* path) const;
    uint32_t ViewSize() const { return viewSize_; }
    // How often a view was mapped (a measure of how well the views are reused).
    uint64_t ViewsMapped() const { return mapped_; }

    // Whether a read of a view failed since Open (the drive went away, the
    // file was cut underneath): what that read gave was zeros, not the file,
    // and every read after it gives nothing. Whoever writes what it read (a
    // save) asks this after the last read.
    bool ReadFailed() const { return failed_ != 0; }

    uint64_t Size() const override { return size_; }
    std::string_view Bytes(uint64_t offset, size_t most) override;

private:
    void* file_ = nullptr;      // HANDLE
    void* mapping_ = nullptr;   // HANDLE of the file mapping
    const char* view_ = nullptr;
    uint64_t viewStart_ = 0;
    size_t viewLength_ = 0;
    uint32_t viewSize_;
    uint64_t size_ = 0;
    uint64_t mapped_ = 0;
    volatile long failed_ = 0;   // set by the view guard, on the reading thread
};
