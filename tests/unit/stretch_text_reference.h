// The whole-text commands streamed in pieces beside the same commands on the
// whole text (the host tests and the fuzz target share it): equal results
// whatever the cuts.
#pragma once
#include "editing/keyfilter_text.h"
#include "editing/stretch_text.h"
#include <string>
#include <vector>

// `text` cut at `cuts` (ascending offsets), as pieces.
template <class Ch>
std::vector<std::basic_string<Ch>> CutInto(const std::basic_string<Ch>& text, const std::vector<size_t>& cuts) {
    std::vector<std::basic_string<Ch>> pieces;
    size_t at = 0;
    for (size_t cut : cuts) {
        if (cut <= at || cut >= text.size()) continue;
        pieces.push_back(text.substr(at, cut - at));
        at = cut;
    }
    pieces.push_back(text.substr(at));
    return pieces;
}

inline std::string StreamedCase(CaseKind kind, const std::vector<std::string>& pieces, const CaseOps& ops) {
    if (kind == CaseKind::Switch) {
        std::string all;
        for (const auto& p : pieces) all += p;
        // Only the start decides: the first two characters after the blanks.
        size_t p = 0;
        while (p < all.size() && IsCaseBlank(all[p])) ++p;
        kind = SwitchedKind<char>(std::string_view(all).substr(0, p + 2), ops);
    }
    StreamCase<char> stream(kind, ops);
    std::string out;
    for (std::string piece : pieces) {
        stream.Convert(piece.data(), piece.size());
        out += piece;
    }
    return out;
}

inline std::string StreamedIndent(bool unindent, const std::vector<std::string>& pieces, uint64_t* removed = nullptr) {
    StreamIndent stream(unindent);
    std::string out;
    for (const auto& piece : pieces) stream.Feed(piece, out);
    if (removed) *removed = stream.Removed();
    return out;
}

template <class Ch>
std::basic_string<Ch> StreamedAlign(const std::vector<std::basic_string<Ch>>& pieces, int32_t width, AlignKind kind) {
    size_t next = 0;
    std::basic_string<Ch> out;
    AlignStream<Ch>([&](std::basic_string<Ch>& piece) {
        if (next == pieces.size()) return false;
        piece = pieces[next++];
        return true;
    }, [&] { next = 0; }, width, kind, [&](std::basic_string_view<Ch> run) {
        out += run;
        return true;
    });
    return out;
}
