// The line index of the original text: the counts (breaks, decoded units) at
// the start of every block of kIndexBlock bytes, built a budget of bytes at a
// time so that it can run beside the window (in the background, on a reader
// of its own). Small at any size: 24 bytes for each 64 KB, 384 KB for 1 GB.
// Any count at a byte offset is a block's count and a scan of less than a
// block.
#pragma once
#include "store/byte_source.h"
#include "store/text_counts.h"
#include <vector>

inline constexpr uint64_t kIndexBlock = 64 * 1024;

class LineIndex {
public:
    // `block` is a size other than kIndexBlock only in tests (blocks of a few bytes).
    explicit LineIndex(Units kind = Units::Bytes, uint64_t block = kIndexBlock) : block_(block ? block : 1) {
        counter_.kind = kind;
    }

    // Reads on for about `budget` bytes; false when the source could not be
    // read (the index stays as it was and may be stepped again).
    bool Step(ByteSource& source, uint64_t budget);
    bool Done(const ByteSource& source) const { return scanned_ == source.Size(); }
    uint64_t Scanned() const { return scanned_; }
    Units Kind() const { return counter_.kind; }

    // The counter as it stands after the first `offset` bytes (counts and the
    // byte before), read from the nearest block start; needs `offset` within
    // what is scanned. False when the source could not be read.
    bool CounterAt(ByteSource& source, uint64_t offset, Counter& counter) const;
    // The last block start at or before `offset`, and the counts there.
    uint64_t BlockBefore(uint64_t offset, Counter& counter) const;
    // The last block start in [from, to] whose `field` count is below `target`,
    // or `from` when there is none; its counter in `counter`.
    uint64_t LastBlockBelow(uint64_t from, uint64_t to, CountField field, uint64_t target, Counter& counter) const;

private:
    struct Mark {
        Counts counts;
        char prev;
    };
    uint64_t block_;
    std::vector<Mark> marks_;   // the counter at each block start, 0 first
    Counter counter_;           // at scanned_
    uint64_t scanned_ = 0;
};
