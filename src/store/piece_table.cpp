/*
 * Turns edits into changes of a list of pieces, and answers position queries by walking that list
 * from the front. An edit finds its place with Find, cuts there with SplitAt, then inserts or
 * erases whole pieces. Two rules hold between calls: no piece is empty, and the lengths add up to
 * `size_`. Counts are filled in lazily by Measure and dropped when a piece is cut. CountsAt and
 * Locate join them one after another, correcting for a CR LF pair that is split between two
 * pieces.
 */
#include "store/piece_table.h"
#include <algorithm>

namespace {

// What the first byte of a run adds after `prev` beyond what it adds after
// nothing: an LF right after a CR adds no break and no unit.
bool JoinsPair(char prev, char first) { return prev == '\r' && first == '\n'; }

// Leaves `c.prev` alone, so the caller must set it to the run's last byte afterwards. After a CR,
// the run "\nab" (1 break, 3 units by itself) adds 0 breaks and 2 units.
void AddJoined(Counter& c, const Counts& standalone, char first) {
    c.counts.breaks += standalone.breaks;
    c.counts.units += standalone.units;
    if (JoinsPair(c.prev, first)) {
        --c.counts.breaks;
        --c.counts.units;
    }
}

}  // namespace

// The table holds only a pointer to `original`, so the caller must keep it alive as long as the
// table.
PieceTable::PieceTable(ByteSource& original, Units kind, uint64_t indexBlock) : kind_(kind), indexBlock_(indexBlock) {
    originals_.push_back(Original{&original, nullptr, LineIndex(kind, indexBlock)});
    size_ = original.Size();
    // An empty file gets no piece: Measure reads the byte at `length - 1`, which would wrap for a
    // length of 0.
    if (size_) pieces_.push_back(Piece{0, 0, size_, false, {}, 0, 0});
}

void PieceTable::ReplaceWith(uint64_t pos, uint64_t count, std::unique_ptr<ByteSource> text) {
    pos = std::min(pos, size_);
    count = std::min(count, size_ - pos);
    const uint64_t length = text->Size();
    ByteSource* bytes = text.get();
    // The new entry may move the vector's storage, so no `Original*` may be held across this call.
    originals_.push_back(Original{bytes, std::move(text), LineIndex(kind_, indexBlock_)});
    // The front cut comes first: the second one can only add a piece behind `from`, which keeps
    // that index right. Replacing 4 bytes at 3 in one piece of 10 gives lengths 3, 7, then 3, 4,
    // 3, and the pieces [1, 2) go.
    const size_t from = SplitAt(pos);
    const size_t to = SplitAt(pos + count);
    pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(from), pieces_.begin() + static_cast<std::ptrdiff_t>(to));
    if (length)
        pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(from),
                       Piece{static_cast<uint32_t>(originals_.size() - 1), 0, length, false, {}, 0, 0});
    size_ = size_ - count + length;
}

PieceTable::Kept PieceTable::Keep() const {
    Kept kept;
    kept.pieces = pieces_;
    kept.size = size_;
    return kept;
}

// Pieces name their bytes by source number and offset, so a Kept fits only the table it came from.
// Counts already taken come back with the pieces.
void PieceTable::Restore(const Kept& kept) {
    pieces_ = kept.pieces;
    size_ = kept.size;
}

bool PieceTable::IndexStep(uint64_t budget) {
    for (Original& o : originals_)
        if (!o.index.Done(*o.bytes)) return o.index.Step(*o.bytes, budget);
    return true;
}

bool PieceTable::Indexed() const {
    for (const Original& o : originals_)
        if (!o.index.Done(*o.bytes)) return false;
    return true;
}

// `at` must lie inside the piece, or the subtraction wraps. The view may be shorter than asked, so
// callers loop; they take an empty one as a failed read.
std::string_view PieceTable::PieceBytes(const Piece& p, uint64_t at, size_t most) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(most, p.length - at));
    return SourceOf(p).Bytes(p.start + at, n);
}

// Tries the cheapest way first: the piece's own counts, then the difference of two index counters,
// then the bytes themselves. `k` must not exceed the piece's length. A failed read can leave `c`
// part of the way, so callers pass a local counter and drop it.
bool PieceTable::Advance(Counter& c, Piece& p, uint64_t k) {
    if (k == 0) return true;
    if (k == p.length && p.counted) {
        AddJoined(c, p.counts, p.first);
        c.prev = p.last;
        return true;
    }
    const uint64_t a = p.start, b = p.start + k;
    Original* o = OriginalOf(p);
    if (o && o->index.Scanned() >= b) {
        Counter ca, cb;
        if (!o->index.CounterAt(*o->bytes, a, ca) || !o->index.CounterAt(*o->bytes, b, cb)) return false;
        std::string_view first = PieceBytes(p, 0, 1);
        if (first.empty()) return false;
        // The run's own counts: the index's, with its first byte counted as if nothing came before.
        Counts standalone{cb.counts.breaks - ca.counts.breaks, cb.counts.units - ca.counts.units};
        // In a file "a\r\nb", a piece from offset 2 is "\nb". The index adds 0 breaks and 1 unit
        // over it, as its CR came before; by itself the piece has 1 break and 2 units.
        if (JoinsPair(ca.prev, first[0])) {
            ++standalone.breaks;
            ++standalone.units;
        }
        AddJoined(c, standalone, first[0]);
        c.prev = cb.prev;
        return true;
    }
    for (uint64_t at = 0; at < k;) {
        std::string_view got = PieceBytes(p, at, static_cast<size_t>(std::min<uint64_t>(k - at, SIZE_MAX)));
        if (got.empty()) return false;
        Count(c, got);
        at += got.size();
    }
    return true;
}

// The counter starts with no byte before it, which makes the counts those of a text of its own.
// The fields are written only after every read has worked, so a failure leaves the piece
// uncounted.
bool PieceTable::Measure(Piece& p) {
    if (p.counted) return true;
    Counter c{kind_, {}, 0};
    std::string_view first = PieceBytes(p, 0, 1);
    if (first.empty()) return false;
    const char f = first[0];
    std::string_view last = PieceBytes(p, p.length - 1, 1);
    if (last.empty()) return false;
    // Taken now: the counting may map another view of a file, and this one goes.
    const char l = last[0];
    if (!Advance(c, p, p.length)) return false;
    p.first = f;
    p.last = l;
    p.counts = c.counts;
    p.counted = true;
    return true;
}

// A position on a border belongs to the piece that starts there: with lengths 5 and 3, position 5
// gives index 1 and offset 0, and 8 gives the end.
size_t PieceTable::Find(uint64_t pos, uint64_t& offset) const {
    for (size_t i = 0; i < pieces_.size(); ++i) {
        if (pos < pieces_[i].length) {
            offset = pos;
            return i;
        }
        pos -= pieces_[i].length;
    }
    offset = 0;
    return pieces_.size();
}

size_t PieceTable::SplitAt(uint64_t pos) {
    uint64_t offset = 0;
    const size_t i = Find(pos, offset);
    if (i == pieces_.size() || offset == 0) return i;
    Piece& p = pieces_[i];
    // Built before the head is shortened, since it needs the old length. Cutting a piece at 100 of
    // length 10 at offset 4 leaves 100 with 4 and 104 with 6. The insert below ends the life of
    // `p`.
    Piece tail{p.source, p.start + offset, p.length - offset, false, {}, 0, 0};
    p.length = offset;
    p.counted = false;
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
    return i + 1;
}

bool PieceTable::Insert(uint64_t pos, std::string_view text) {
    if (text.empty()) return true;
    pos = std::min(pos, size_);
    const uint64_t start = added_.Size();
    added_.Append(text);
    uint64_t offset = 0;
    const size_t at = Find(pos, offset);
    // Typing on at the end of the last insert grows that piece.
    if (offset == 0 && at > 0) {
        Piece& before = pieces_[at - 1];
        // The piece must also end where the buffer ended before this append. After a Restore,
        // undone text may lie in between, and a piece of its own is made.
        if (before.source == kAdded && before.start + before.length == start) {
            before.length += text.size();
            // Its counts grow with it: a key typed after a large paste counts only the key.
            if (before.counted) {
                // Going on from the last byte lets an LF typed after a CR add nothing.
                Counter c{kind_, before.counts, before.last};
                Count(c, text);
                before.counts = c.counts;
                before.last = text.back();
            }
            size_ += text.size();
            return true;
        }
    }
    const size_t i = SplitAt(pos);
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(i), Piece{kAdded, start, text.size(), false, {}, 0, 0});
    size_ += text.size();
    return true;
}

bool PieceTable::InsertRun(uint64_t pos, uint64_t start, uint64_t length) {
    const uint64_t fileSize = originals_[0].bytes->Size();
    // Written as a subtraction because `start + length` could overflow.
    if (start > fileSize || length > fileSize - start) return false;
    if (length == 0) return true;
    pos = std::min(pos, size_);
    const size_t i = SplitAt(pos);
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(i), Piece{0, start, length, false, {}, 0, 0});
    size_ += length;
    return true;
}

bool PieceTable::Erase(uint64_t pos, uint64_t count) {
    pos = std::min(pos, size_);
    count = std::min(count, size_ - pos);
    if (count == 0) return true;
    const size_t from = SplitAt(pos);
    const size_t to = SplitAt(pos + count);
    // Only table entries go; the bytes stay in their sources, where a Kept may still refer to
    // them.
    pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(from), pieces_.begin() + static_cast<std::ptrdiff_t>(to));
    size_ -= count;
    return true;
}

bool PieceTable::Read(uint64_t pos, uint64_t count, std::string& out) {
    const size_t before = out.size();
    uint64_t offset = 0;
    // The inner minimum keeps the subtraction from wrapping when `pos` is past the end.
    count = std::min(count, size_ - std::min(pos, size_));
    for (size_t i = Find(pos, offset); count > 0 && i < pieces_.size(); ++i, offset = 0) {
        const Piece& p = pieces_[i];
        const uint64_t n = std::min(count, p.length - offset);
        if (!ReadBytes(SourceOf(p), p.start + offset, n, out)) {
            out.resize(before);
            return false;
        }
        count -= n;
    }
    return true;
}

bool PieceTable::CountsAt(uint64_t pos, Counts& counts) {
    Counter c{kind_, {}, 0};
    pos = std::min(pos, size_);
    for (size_t i = 0; pos > 0; ++i) {
        Piece& p = pieces_[i];
        const uint64_t k = std::min(pos, p.length);
        // Whole pieces are measured first so that later queries reuse their counts; the piece
        // `pos` cuts is counted only up to there.
        if (k == p.length && !Measure(p)) return false;
        if (!Advance(c, p, k)) return false;
        pos -= k;
    }
    counts = c.counts;
    return true;
}

// Works in three stages: whole pieces, then index blocks inside one piece, then single bytes.
// After a false return `pos` may hold a sum from part of the way.
bool PieceTable::Locate(CountField field, uint64_t target, uint64_t& pos) {
    pos = 0;
    if (target == 0) return true;
    Counter c{kind_, {}, 0};
    size_t i = 0;
    // The whole pieces before the one where the count reaches the target.
    for (; i < pieces_.size(); ++i) {
        Piece& p = pieces_[i];
        if (!Measure(p)) return false;
        Counter after = c;
        AddJoined(after, p.counts, p.first);
        if (after.counts.*field >= target) break;
        after.prev = p.last;
        c = after;
        pos += p.length;
    }
    if (i == pieces_.size()) return true;   // past the end
    // In that piece, the last block of the index below the target first.
    Piece& p = pieces_[i];
    uint64_t at = 0;
    Original* o = OriginalOf(p);
    if (o && o->index.Scanned() >= p.start + p.length) {
        Counter ca;
        if (!o->index.CounterAt(*o->bytes, p.start, ca)) return false;
        const bool joinsHere = JoinsPair(c.prev, p.first), joinsThere = JoinsPair(ca.prev, p.first);
        // The index's count where the document's reaches the target.
        uint64_t wanted = ca.counts.*field + (target - c.counts.*field);
        if (joinsHere && !joinsThere) ++wanted;
        if (joinsThere && !joinsHere) --wanted;
        Counter block;
        const uint64_t x = o->index.LastBlockBelow(p.start, p.start + p.length, field, wanted, block);
        if (x > p.start) {
            // The document's counter at x.
            c.counts.breaks += block.counts.breaks - ca.counts.breaks;
            c.counts.units += block.counts.units - ca.counts.units;
            // The stretch up to `x` includes the piece's first byte, so its pairing must be turned
            // from the file's into the document's.
            if (joinsThere && !joinsHere) {
                ++c.counts.breaks;
                ++c.counts.units;
            }
            if (joinsHere && !joinsThere) {
                --c.counts.breaks;
                --c.counts.units;
            }
            c.prev = block.prev;
            at = x - p.start;
        }
    }
    // Then byte by byte, on into the pieces after it for the bytes that add no units.
    for (; i < pieces_.size(); ++i, at = 0) {
        const Piece& q = pieces_[i];
        while (at < q.length) {
            std::string_view got = PieceBytes(q, at, 64 * 1024);
            if (got.empty()) return false;
            bool reached = false;
            const size_t took = CountUntil(c, got, field, target, &reached);
            at += took;
            if (reached) {
                pos += at;
                return true;
            }
        }
        pos += q.length;
    }
    return true;
}
