// The promise of line breaks kept: any text whose breaks are all of one kind,
// in bytes or in UTF-16 units, loaded (its breaks counted in pieces, each break
// one CR in the control) and saved untouched (the control's CR LF written in
// the document's style, in other pieces) gives the same bytes back.
#include "control/line_breaks.h"
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
using Units = std::vector<uint16_t>;

Units UnitsOf(const std::string& bytes, CodeUnits units) {
    Units out;
    if (units == CodeUnits::Bytes) {
        for (char c : bytes) out.push_back(static_cast<unsigned char>(c));
        return out;
    }
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        out.push_back(static_cast<uint16_t>(units == CodeUnits::Utf16Le ? a | (b << 8) : (a << 8) | b));
    }
    return out;
}

std::string BytesOf(const Units& text, CodeUnits units) {
    std::string out;
    for (uint16_t u : text) {
        if (units == CodeUnits::Bytes) out += static_cast<char>(u);
        else if (units == CodeUnits::Utf16Le) (out += static_cast<char>(u & 0xFF)) += static_cast<char>(u >> 8);
        else (out += static_cast<char>(u >> 8)) += static_cast<char>(u & 0xFF);
    }
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const auto style = static_cast<LineBreakStyle>(data[0] % 3);
    const auto units = static_cast<CodeUnits>(data[1] % 3);
    const size_t readPiece = 1 + data[2] % 64, writePiece = 1 + data[3] % 64;
    LineBreaksInBlocks = (data[2] & 0x80) == 0;   // also the way of processors without SSE2
    // Every CR and LF of the input becomes one break of the chosen kind.
    const Units mine = style == LineBreakStyle::CrLf ? Units{0x0D, 0x0A}
                       : style == LineBreakStyle::Lf ? Units{0x0A}
                                                     : Units{0x0D};
    Units file;
    bool anyBreak = false;
    for (uint16_t u : UnitsOf(std::string(reinterpret_cast<const char*>(data) + 4, size - 4), units)) {
        if (u == 0x0D || u == 0x0A) {
            file.insert(file.end(), mine.begin(), mine.end());
            anyBreak = true;
        } else {
            file.push_back(u);
        }
    }
    const std::string bytes = BytesOf(file, units);

    LineBreakCounter counter;
    counter.units = units;
    for (size_t at = 0; at < bytes.size(); at += readPiece)
        CountLineBreaks(counter, std::string_view(bytes).substr(at, readPiece));
    const LineBreaks judged = JudgeLineBreaks(LineBreaksSoFar(counter));
    if (judged.mixed) std::abort();
    if (judged.style != (anyBreak ? style : LineBreakStyle::CrLf)) std::abort();

    // The control holds each break as one CR and streams it out as CR LF.
    Units streamed;
    for (size_t i = 0; i < file.size(); ++i) {
        if (file[i] != 0x0D && file[i] != 0x0A) {
            streamed.push_back(file[i]);
            continue;
        }
        if (file[i] == 0x0D && i + 1 < file.size() && file[i + 1] == 0x0A) ++i;
        streamed.push_back(0x0D);
        streamed.push_back(0x0A);
    }
    const std::string out = BytesOf(streamed, units);
    LineBreakWriter writer{judged.style, units};
    std::string saved;
    for (size_t at = 0; at < out.size(); at += writePiece) {
        std::string_view piece = std::string_view(out).substr(at, writePiece);
        if (!WriteLineBreaks(writer, piece, saved)) saved.append(piece);
    }
    EndLineBreaks(writer, saved);
    if (saved != bytes) std::abort();
    return 0;
}
