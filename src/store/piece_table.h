// The document's text as the store holds it: the original text read in place
// (a ByteSource) and the text added since in one buffer, joined by a table of
// pieces. Edits change only the table; the original is never written.
// Positions are byte offsets; counts (lines, positions in the decoded text)
// come from the line index of the original and the pieces' own counts, so a
// query costs the walk of the table and at most a block's scan at its ends.
#pragma once
#include "store/byte_source.h"
#include "store/line_index.h"
#include "store/text_counts.h"
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class PieceTable {
public:
    // `indexBlock`: see LineIndex.
    PieceTable(ByteSource& original, Units kind, uint64_t indexBlock = kIndexBlock);

    uint64_t Size() const { return size_; }
    Units Kind() const { return kind_; }
    size_t PieceCount() const { return pieces_.size(); }

    // Positions past the end count as the end. False when the original could
    // not be read where the edit cuts it (nothing changes then).
    bool Insert(uint64_t pos, std::string_view text);
    bool Erase(uint64_t pos, uint64_t count);
    // Appends the bytes [pos, pos + count) (cut at the end) to `out`; false,
    // with `out` as it was, when the original could not be read.
    bool Read(uint64_t pos, uint64_t count, std::string& out);

    // A text a command made (the whole text, or a selection, through a
    // transform into a file of its own) takes the place of [pos, pos + count):
    // `text` becomes one more original, read in place and indexed as the
    // first is; the table keeps it as long as it lives.
    void ReplaceWith(uint64_t pos, uint64_t count, std::unique_ptr<ByteSource> text);
    size_t OriginalCount() const { return originals_.size(); }

    // The pieces in the order of the text: where each one's bytes are (the
    // first original, the add buffer, or a command's text), from where in it
    // and how many. `visit(const PieceSpan&)` returns false to stop the walk;
    // ForEachPiece then returns false. The span's source is valid during the call.
    enum class From { File, Added, Command };
    struct PieceSpan {
        From from;
        ByteSource& bytes;
        uint64_t start;
        uint64_t length;
    };
    template <class Visit>
    bool ForEachPiece(Visit&& visit);
    // Puts the bytes [start, start + length) of the first original (the file)
    // at `pos`, as a piece of their own (a table laid out again from a list of
    // its pieces). False, with nothing changed, when they are not all in it.
    bool InsertRun(uint64_t pos, uint64_t start, uint64_t length);

    // The table as it stands, and back to it (an undo step): pieces are small,
    // and the add buffer and the originals only grow.
    class Kept;
    Kept Keep() const;
    void Restore(const Kept& kept);

    // The line index of the originals, a step at a time (see LineIndex::Step);
    // every count below is right before it is done too, only slower.
    bool IndexStep(uint64_t budget);
    bool Indexed() const;

    // The breaks and decoded units before `pos`. A position between the CR and
    // the LF of a pair counts the break as before it.
    bool CountsAt(uint64_t pos, Counts& counts);
    // Where line `line` (from 0) starts: after its break, the LF of a pair
    // included; Size() past the last line.
    bool LineStart(uint64_t line, uint64_t& pos) { return Locate(&Counts::breaks, line, pos); }
    // The byte where the decoded position `units` is: after the character that
    // ends there (a position inside a surrogate pair counts as the pair's
    // end); Size() past the end.
    bool OffsetOfUnits(uint64_t units, uint64_t& pos) { return Locate(&Counts::units, units, pos); }

private:
    // Where a piece's bytes are: the add buffer, or one of the originals.
    static constexpr uint32_t kAdded = UINT32_MAX;
    struct Piece {
        uint32_t source;
        uint64_t start;
        uint64_t length;
        // Its counts as a text of its own, and its first and last bytes (for
        // a CR LF pair that two pieces share), once asked for.
        bool counted = false;
        Counts counts;
        char first = 0, last = 0;
    };
    struct Original {
        ByteSource* bytes;
        std::unique_ptr<ByteSource> owned;   // a command's text; the file's is the caller's
        LineIndex index;
    };
    ByteSource& SourceOf(const Piece& p) {
        return p.source == kAdded ? static_cast<ByteSource&>(added_) : *originals_[p.source].bytes;
    }
    // The original's index for a piece of it, null for one of the add buffer.
    Original* OriginalOf(const Piece& p) { return p.source == kAdded ? nullptr : &originals_[p.source]; }
    // The bytes of a piece from `at` on, as many as are at hand (at most `most`).
    std::string_view PieceBytes(const Piece& p, uint64_t at, size_t most);
    // Takes the counter over the first `k` bytes of the piece.
    bool Advance(Counter& c, Piece& p, uint64_t k);
    bool Measure(Piece& p);
    // The piece that holds `pos` and the offset in it (pieces_.size() at the end).
    size_t Find(uint64_t pos, uint64_t& offset) const;
    // Makes a piece start at `pos`; its index, or pieces_.size() at the end.
    size_t SplitAt(uint64_t pos);
    bool Locate(CountField field, uint64_t target, uint64_t& pos);

    Units kind_;
    uint64_t indexBlock_;
    std::vector<Original> originals_;
    StringSource added_{std::string()};
    std::vector<Piece> pieces_;
    uint64_t size_ = 0;

public:
    class Kept {
        friend class PieceTable;
        std::vector<Piece> pieces;
        uint64_t size = 0;
    };
};

template <class Visit>
bool PieceTable::ForEachPiece(Visit&& visit) {
    for (const Piece& p : pieces_) {
        const From from = p.source == kAdded ? From::Added : p.source == 0 ? From::File : From::Command;
        if (!visit(PieceSpan{from, SourceOf(p), p.start, p.length})) return false;
    }
    return true;
}
