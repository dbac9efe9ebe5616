// The table of a document as a list that stands on its own (what a backup of
// unsaved edits keeps): runs of the file, which is still there after a crash,
// and the bytes of every other piece (typed text, a command's text in a
// temporary file that dies with the program) written out literally.
#pragma once
#include "store/piece_table.h"
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct StoredPiece {
    bool literal = false;   // bytes of `StoredPieces::literals`, else a run of the file
    uint64_t start = 0;     // in the file, or in the literal bytes
    uint64_t length = 0;
    bool operator==(const StoredPiece&) const = default;
};

struct StoredPieces {
    std::vector<StoredPiece> pieces;
    std::string literals;   // the literal pieces' bytes, one after another
};

// The table's pieces as such a list; neighbouring literal pieces become one.
// False when the literal bytes would be more than `mostLiteral` (`tooLarge`
// set, and nothing copied: only the table is walked) or could not be read.
bool ListPieces(PieceTable& table, uint64_t mostLiteral, StoredPieces& list, bool& tooLarge);

// The text a list stands for over a file of `fileSize` bytes: its size, or
// false when a piece lies outside the file or the literal bytes.
bool ListedSize(const StoredPieces& list, uint64_t fileSize, uint64_t& size);

// Lays `list` out as `table`'s text, in place of what it held; `table` reads
// the same file the list was made over. False, with the table unchanged, when
// a piece lies outside the file or the literal bytes.
bool LayPieces(PieceTable& table, uint64_t fileSize, const StoredPieces& list);
