// The encodings a document's file may be in, and the conversions at the edge
// of the editor: a Unicode file's text is UTF-8 for the commands and UTF-16
// for the control. Plain functions over bytes; no platform calls.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class TextEncoding : uint8_t { Ansi, Utf8, Utf8Bom, Utf16Le, Utf16Be };

// "ANSI", "UTF-8", "UTF-8 with BOM", "UTF-16 LE", "UTF-16 BE".
const char* EncodingName(TextEncoding encoding);
inline bool IsUnicodeEncoding(TextEncoding encoding) { return encoding != TextEncoding::Ansi; }

// Checks UTF-8 that arrives in pieces (a file as it is read).
struct Utf8Check {
    int need = 0;           // continuation bytes still to come
    uint32_t low = 0x80;    // the smallest value the second byte allows
    uint32_t high = 0xBF;   // and the largest
    bool invalid = false;
    bool sawHigh = false;   // some byte from 0x80 up
};
void CheckUtf8(Utf8Check& check, std::string_view bytes);
// Valid UTF-8 up to here, with no sequence left open.
inline bool Utf8Whole(const Utf8Check& check) { return !check.invalid && check.need == 0; }
bool IsValidUtf8(std::string_view bytes);

// The byte-order mark a file opens with (Ansi when none).
TextEncoding MarkedEncoding(std::string_view start);
// What a file's bytes are: a mark names the encoding when the rest is a clean
// text of it (whole UTF-8 sequences; for UTF-16 an even count and paired
// surrogates); without a mark, valid UTF-8 holding some byte from 0x80 up is
// UTF-8. Everything else is ANSI: its bytes go to the control as they are.
TextEncoding DetectEncoding(std::string_view bytes);

// The text of a file in `encoding`, without its mark, as UTF-8; false when the
// bytes are not a clean text of that encoding (`utf8` is then unspecified).
bool DecodeText(std::string_view bytes, TextEncoding encoding, std::string& utf8);
// The bytes of a file in a Unicode `encoding`, its mark first where it has one.
std::string EncodeText(std::string_view utf8, TextEncoding encoding);

// Control positions (UTF-16 units) in valid UTF-8.
size_t Utf16Length(std::string_view utf8);
// The byte at which the character holding position `units` starts; a
// position inside a surrogate pair counts as the pair's end.
size_t Utf8OffsetAt(std::string_view utf8, size_t units);
// Length of the sequence that begins with this lead byte (1 for a stray byte).
size_t Utf8SequenceLength(unsigned char lead);

// The commands' text is UTF-8 that may also hold an unpaired surrogate (as
// the three bytes ED A0..BF xx), which the control can hold after a key took
// half of a pair: text goes from UTF-16 to it and back unchanged, whatever it
// holds. A file's text never has one.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view text);
std::u32string Utf8ToUtf32(std::string_view utf8);
std::string Utf32ToUtf8(std::u32string_view text);

// UTF-8 that arrives in pieces turned into UTF-16 units; a sequence cut at the
// end of a piece waits for the next one. Returns the units written to `out`,
// which has room for bytes.size() + 4 units.
struct Utf8Stream {
    char carry[4] = {};
    size_t carried = 0;
};
size_t Utf8PieceToUtf16(Utf8Stream& stream, std::string_view bytes, char16_t* out);
// What is left at the end of the text (a cut sequence) as U+FFFD; 0 or 1 unit.
size_t Utf8StreamEnd(Utf8Stream& stream, char16_t* out);

// UTF-16 bytes (LE or BE) that arrive in pieces turned into UTF-8: a unit cut
// by the end of a piece, or a high surrogate there, waits for the next one.
// An unpaired surrogate goes out in its three-byte form (ED A0..BF xx, as the
// commands' text holds one), so that the units come back unchanged, or as
// U+FFFD with `replaceUnpaired`; `unpaired` counts them either way.
struct Utf16Decoder {
    bool big = false;
    bool replaceUnpaired = false;
    uint64_t unpaired = 0;
    char carry[4] = {};
    size_t carried = 0;
};
void DecodeUtf16Piece(Utf16Decoder& decoder, std::string_view bytes, std::string& out);
// At the end of the text: a high surrogate still waiting goes out unpaired.
// False when a byte is left over (an odd length: half a unit, which no text
// holds); that byte is not written.
bool DecodeUtf16End(Utf16Decoder& decoder, std::string& out);

// The commands' UTF-8 (which may hold an unpaired surrogate) that arrives in
// pieces turned into the bytes of UTF-16, LE or BE (no mark): a sequence cut
// at the end of a piece waits for the next one (Utf8StreamEnd ends it).
void Utf8PieceToUtf16Bytes(Utf8Stream& stream, std::string_view utf8, bool big, std::string& out);

// UTF-16 LE bytes (what the control streams out) turned into the bytes of a
// file in `encoding`, piece by piece: an odd byte or a high surrogate at the
// end of a piece waits for the next one.
struct Utf16Encoder {
    TextEncoding encoding = TextEncoding::Utf8;
    bool started = false;
    std::string carry;                          // UTF-16 BE: an odd byte
    Utf16Decoder toUtf8{false, true, 0, {}, 0};  // UTF-8: half a pair is U+FFFD there
};
void EncodeUtf16Piece(Utf16Encoder& encoder, std::string_view utf16le, std::string& out);
void EncodeUtf16End(Utf16Encoder& encoder, std::string& out);
