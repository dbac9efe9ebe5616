#include "store/piece_list.h"

bool ListPieces(PieceTable& table, uint64_t mostLiteral, StoredPieces& list, bool& tooLarge) {
    tooLarge = false;
    uint64_t literal = 0;
    table.ForEachPiece([&](const PieceTable::PieceSpan& span) {
        if (span.from != PieceTable::From::File) literal += span.length;
        return true;
    });
    if (literal > mostLiteral) {
        tooLarge = true;
        return false;
    }
    list.pieces.clear();
    list.literals.clear();
    list.literals.reserve(static_cast<size_t>(literal));
    return table.ForEachPiece([&](const PieceTable::PieceSpan& span) {
        if (span.from == PieceTable::From::File) {
            list.pieces.push_back(StoredPiece{false, span.start, span.length});
            return true;
        }
        const uint64_t at = list.literals.size();
        if (!ReadBytes(span.bytes, span.start, span.length, list.literals)) return false;
        if (!list.pieces.empty() && list.pieces.back().literal) list.pieces.back().length += span.length;
        else list.pieces.push_back(StoredPiece{true, at, span.length});
        return true;
    });
}

bool ListedSize(const StoredPieces& list, uint64_t fileSize, uint64_t& size) {
    size = 0;
    for (const StoredPiece& p : list.pieces) {
        const uint64_t room = p.literal ? list.literals.size() : fileSize;
        if (p.start > room || p.length > room - p.start) return false;
        size += p.length;
    }
    return true;
}

bool LayPieces(PieceTable& table, uint64_t fileSize, const StoredPieces& list) {
    uint64_t size = 0;
    if (!ListedSize(list, fileSize, size)) return false;
    table.Erase(0, table.Size());
    for (const StoredPiece& p : list.pieces) {
        if (p.literal) table.Insert(table.Size(), std::string_view(list.literals).substr(p.start, p.length));
        else if (!table.InsertRun(table.Size(), p.start, p.length)) return false;
    }
    return true;
}
