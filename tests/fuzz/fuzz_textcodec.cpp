// Detection and conversion of any bytes: a file taken as Unicode and written
// back in its own encoding gives the same bytes, and so does any UTF-16 taken
// through UTF-8 in pieces as a large file is; UTF-8 streamed to the control
// in pieces of any size and streamed back gives the same text; nothing reads
// or writes outside its buffers.
#include "control/textcodec.h"
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t piece = 1 + data[0] % 16;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    // A large UTF-16 file's way through the store: any bytes, in pieces, to
    // UTF-8 and back give the same bytes, half pairs included, and its units
    // are the control's positions; only an odd last byte is told and left out.
    for (bool big : {false, true}) {
        Utf16Decoder decoder;
        decoder.big = big;
        std::string utf8, back;
        for (size_t at = 0; at < bytes.size(); at += piece)
            DecodeUtf16Piece(decoder, std::string_view(bytes).substr(at, piece), utf8);
        if (DecodeUtf16End(decoder, utf8) != (bytes.size() % 2 == 0)) std::abort();
        Utf8Stream stream;
        for (size_t at = 0; at < utf8.size(); at += piece)
            Utf8PieceToUtf16Bytes(stream, std::string_view(utf8).substr(at, piece), big, back);
        char16_t end[1];
        if (Utf8StreamEnd(stream, end) != 0) std::abort();
        if (back != bytes.substr(0, bytes.size() / 2 * 2) || Utf16Length(utf8) != back.size() / 2) std::abort();
    }

    TextEncoding encoding = DetectEncoding(bytes);
    if (encoding == TextEncoding::Ansi) return 0;
    std::string text;
    if (!DecodeText(bytes, encoding, text) || !IsValidUtf8(text)) std::abort();
    if (EncodeText(text, encoding) != bytes) std::abort();
    if (Utf8ToUtf16(text).size() != Utf16Length(text)) std::abort();
    if (Utf16ToUtf8(Utf8ToUtf16(text)) != text || Utf32ToUtf8(Utf8ToUtf32(text)) != text) std::abort();

    // To the control in pieces, and back out in pieces of the same size.
    Utf8Stream in;
    std::u16string wide;
    for (size_t at = 0; at < text.size(); at += piece) {
        std::string_view part = std::string_view(text).substr(at, piece);
        std::vector<char16_t> out(part.size() + 4);
        wide.append(out.data(), Utf8PieceToUtf16(in, part, out.data()));
    }
    char16_t last[1];
    if (Utf8StreamEnd(in, last) != 0) std::abort();
    if (wide != Utf8ToUtf16(text)) std::abort();
    std::string le;
    for (char16_t u : wide) {
        le += static_cast<char>(u & 0xFF);
        le += static_cast<char>(u >> 8);
    }
    Utf16Encoder encoder;
    encoder.encoding = encoding;
    std::string file;
    for (size_t at = 0; at < le.size(); at += piece) EncodeUtf16Piece(encoder, std::string_view(le).substr(at, piece), file);
    EncodeUtf16End(encoder, file);
    if (file != bytes) std::abort();
    return 0;
}
