#include "store/byte_source.h"
#include <algorithm>

std::string_view StringSource::Bytes(uint64_t offset, size_t most) {
    if (offset >= text_.size()) return {};
    const size_t at = static_cast<size_t>(offset);
    const size_t viewEnd = view_ == SIZE_MAX ? text_.size() : std::min(text_.size(), (at / view_ + 1) * view_);
    return std::string_view(text_).substr(at, std::min(most, viewEnd - at));
}

bool ReadBytes(ByteSource& source, uint64_t offset, uint64_t count, std::string& out) {
    const size_t before = out.size();
    while (count > 0) {
        std::string_view got = source.Bytes(offset, static_cast<size_t>(std::min<uint64_t>(count, SIZE_MAX)));
        if (got.empty()) {
            out.resize(before);
            return false;
        }
        out.append(got);
        offset += got.size();
        count -= got.size();
    }
    return true;
}
