#include "store/line_index.h"
#include <algorithm>

bool LineIndex::Step(ByteSource& source, uint64_t budget) {
    const uint64_t end = std::min(source.Size(), scanned_ + budget);
    if (marks_.empty()) marks_.push_back({counter_.counts, counter_.prev});
    while (scanned_ < end) {
        const uint64_t blockEnd = (scanned_ / block_ + 1) * block_;
        std::string_view got = source.Bytes(scanned_, static_cast<size_t>(std::min(end, blockEnd) - scanned_));
        if (got.empty()) return false;
        Count(counter_, got);
        scanned_ += got.size();
        if (scanned_ % block_ == 0) marks_.push_back({counter_.counts, counter_.prev});
    }
    return true;
}

uint64_t LineIndex::BlockBefore(uint64_t offset, Counter& counter) const {
    const size_t block = std::min<size_t>(static_cast<size_t>(offset / block_), marks_.size() - 1);
    counter.kind = counter_.kind;
    counter.counts = marks_[block].counts;
    counter.prev = marks_[block].prev;
    return block * block_;
}

bool LineIndex::CounterAt(ByteSource& source, uint64_t offset, Counter& counter) const {
    if (marks_.empty()) {
        counter = Counter{counter_.kind, {}, 0};
        if (offset == 0) return true;
        return false;
    }
    uint64_t at = BlockBefore(offset, counter);
    while (at < offset) {
        std::string_view got = source.Bytes(at, static_cast<size_t>(offset - at));
        if (got.empty()) return false;
        Count(counter, got);
        at += got.size();
    }
    return true;
}

uint64_t LineIndex::LastBlockBelow(uint64_t from, uint64_t to, CountField field, uint64_t target,
                                   Counter& counter) const {
    // Blocks whose start lies in (from, to] and is scanned.
    size_t lo = static_cast<size_t>(from / block_) + 1;
    size_t hi = std::min<size_t>(static_cast<size_t>(to / block_) + 1, marks_.size());
    if (lo >= hi || marks_[lo].counts.*field >= target) return from;
    // marks_[lo] is below the target; find the last one that is.
    while (hi - lo > 1) {
        const size_t mid = lo + (hi - lo) / 2;
        (marks_[mid].counts.*field < target ? lo : hi) = mid;
    }
    counter.kind = counter_.kind;
    counter.counts = marks_[lo].counts;
    counter.prev = marks_[lo].prev;
    return lo * block_;
}
