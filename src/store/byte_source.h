// Where the store's original text comes from: bytes read at an offset, a view
// at a time. A file mapped in bounded views and a string in memory both serve.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t Size() const = 0;
    // The bytes from `offset` on that are at hand at once (the rest of the
    // view that holds it), at most `most` of them; valid until the next call.
    // Empty only at or past Size(), or when the bytes cannot be read.
    virtual std::string_view Bytes(uint64_t offset, size_t most) = 0;
};

// A text in memory, handed out in views of `viewSize` bytes that start at the
// multiples of that size (as a mapped file's views do), so that reads across
// view edges can be had with any text.
class StringSource : public ByteSource {
public:
    explicit StringSource(std::string text, size_t viewSize = SIZE_MAX)
        : text_(std::move(text)), view_(viewSize ? viewSize : 1) {}
    uint64_t Size() const override { return text_.size(); }
    std::string_view Bytes(uint64_t offset, size_t most) override;
    // Text added at the end (the piece table's add buffer grows so).
    void Append(std::string_view text) { text_.append(text); }

private:
    std::string text_;
    size_t view_;
};

// Appends `count` bytes from `offset` on to `out`, across as many views as it
// takes; false (with `out` as it was) when they are not all there.
bool ReadBytes(ByteSource& source, uint64_t offset, uint64_t count, std::string& out);
