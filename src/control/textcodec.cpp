#include "control/textcodec.h"
#include <cstring>
#include <utility>

const char* EncodingName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Utf8Bom: return "UTF-8 with BOM";
    case TextEncoding::Utf16Le: return "UTF-16 LE";
    case TextEncoding::Utf16Be: return "UTF-16 BE";
    default: return "ANSI";
    }
}

// The UTF-8 rules: no overlong forms, no surrogates, nothing past U+10FFFF.
void CheckUtf8(Utf8Check& c, std::string_view bytes) {
    for (unsigned char b : bytes) {
        if (c.invalid) return;
        if (b >= 0x80) c.sawHigh = true;
        if (c.need > 0) {
            if (b < c.low || b > c.high) {
                c.invalid = true;
                return;
            }
            c.low = 0x80;
            c.high = 0xBF;
            --c.need;
            continue;
        }
        if (b < 0x80) continue;
        if (b >= 0xC2 && b <= 0xDF) {
            c.need = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            c.need = 2;
            if (b == 0xE0) c.low = 0xA0;
            if (b == 0xED) c.high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            c.need = 3;
            if (b == 0xF0) c.low = 0x90;
            if (b == 0xF4) c.high = 0x8F;
        } else {
            c.invalid = true;
        }
    }
}

bool IsValidUtf8(std::string_view bytes) {
    Utf8Check check;
    CheckUtf8(check, bytes);
    return Utf8Whole(check);
}

TextEncoding MarkedEncoding(std::string_view s) {
    if (s.size() >= 3 && s.substr(0, 3) == "\xEF\xBB\xBF") return TextEncoding::Utf8Bom;
    if (s.size() >= 2 && s.substr(0, 2) == "\xFF\xFE") return TextEncoding::Utf16Le;
    if (s.size() >= 2 && s.substr(0, 2) == "\xFE\xFF") return TextEncoding::Utf16Be;
    return TextEncoding::Ansi;
}

namespace {
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The code point at `i` of valid UTF-8, and `i` moved past it.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    size_t n = Utf8SequenceLength(b);
    if (i + n > s.size()) n = 1;
    uint32_t cp = n == 1 ? b : n == 2 ? (b & 0x1Fu) : n == 3 ? (b & 0x0Fu) : (b & 0x07u);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
    i += n;
    return cp;
}

// The whole units of `p` (n bytes) into `o`; stops before a unit cut by the
// end and before a high surrogate whose partner is not there yet. Returns the
// bytes used.
template <bool Big>
size_t DecodeUtf16Units(Utf16Decoder& d, const unsigned char* p, size_t n, char*& o) {
    auto unit = [p](size_t i) -> uint32_t {
        return Big ? static_cast<uint32_t>(p[i] << 8 | p[i + 1]) : static_cast<uint32_t>(p[i + 1] << 8 | p[i]);
    };
    size_t i = 0;
    while (i + 2 <= n) {
        uint32_t u = unit(i);
        if (u < 0x80) {
            *o++ = static_cast<char>(u);
            i += 2;
            continue;
        }
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 4 > n) break;   // its partner may come with the next piece
            const uint32_t next = unit(i + 2);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                const uint32_t cp = 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00);
                *o++ = static_cast<char>(0xF0 | (cp >> 18));
                *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                *o++ = static_cast<char>(0x80 | (cp & 0x3F));
                i += 4;
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF) {
            ++d.unpaired;
            if (d.replaceUnpaired) u = 0xFFFD;
        }
        if (u < 0x800) {
            *o++ = static_cast<char>(0xC0 | (u >> 6));
            *o++ = static_cast<char>(0x80 | (u & 0x3F));
        } else {
            *o++ = static_cast<char>(0xE0 | (u >> 12));
            *o++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (u & 0x3F));
        }
        i += 2;
    }
    return i;
}

// Appends the whole units of `bytes` to `out`; returns the bytes used.
size_t DecodeUtf16Whole(Utf16Decoder& d, std::string_view bytes, std::string& out) {
    const size_t at = out.size();
    // Three bytes of UTF-8 at most for each two of UTF-16.
    out.resize(at + bytes.size() / 2 * 3);
    char* o = out.data() + at;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t used = d.big ? DecodeUtf16Units<true>(d, p, bytes.size(), o) : DecodeUtf16Units<false>(d, p, bytes.size(), o);
    out.resize(static_cast<size_t>(o - out.data()));
    return used;
}

bool DecodeUtf16(std::string_view bytes, bool big, std::string& out) {
    Utf16Decoder decoder;
    decoder.big = big;
    out.clear();
    DecodeUtf16Piece(decoder, bytes, out);
    return DecodeUtf16End(decoder, out) && decoder.unpaired == 0;
}

void AppendUtf16(std::string& out, uint32_t unit, bool big) {
    char lo = static_cast<char>(unit & 0xFF), hi = static_cast<char>(unit >> 8);
    if (big) {
        out += hi;
        out += lo;
    } else {
        out += lo;
        out += hi;
    }
}
}  // namespace

TextEncoding DetectEncoding(std::string_view bytes) {
    TextEncoding marked = MarkedEncoding(bytes);
    std::string text;
    if (marked != TextEncoding::Ansi) return DecodeText(bytes, marked, text) ? marked : TextEncoding::Ansi;
    Utf8Check check;
    CheckUtf8(check, bytes);
    return Utf8Whole(check) && check.sawHigh ? TextEncoding::Utf8 : TextEncoding::Ansi;
}

bool DecodeText(std::string_view bytes, TextEncoding encoding, std::string& utf8) {
    switch (encoding) {
    case TextEncoding::Utf8Bom:
        if (MarkedEncoding(bytes) != TextEncoding::Utf8Bom) return false;
        bytes.remove_prefix(3);
        [[fallthrough]];
    case TextEncoding::Utf8:
        if (!IsValidUtf8(bytes)) return false;
        utf8.assign(bytes);
        return true;
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        if (MarkedEncoding(bytes) != encoding) return false;
        return DecodeUtf16(bytes.substr(2), encoding == TextEncoding::Utf16Be, utf8);
    default:
        return false;
    }
}

std::string EncodeText(std::string_view utf8, TextEncoding encoding) {
    std::string out;
    switch (encoding) {
    case TextEncoding::Utf8Bom:
        out = "\xEF\xBB\xBF";
        [[fallthrough]];
    case TextEncoding::Utf8:
    case TextEncoding::Ansi:
        out.append(utf8);
        return out;
    default:
        break;
    }
    const bool big = encoding == TextEncoding::Utf16Be;
    out.reserve(2 * utf8.size() + 2);
    AppendUtf16(out, 0xFEFF, big);
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = NextCodePoint(utf8, i);
        if (cp >= 0x10000) {
            AppendUtf16(out, 0xD800 + ((cp - 0x10000) >> 10), big);
            AppendUtf16(out, 0xDC00 + ((cp - 0x10000) & 0x3FF), big);
        } else {
            AppendUtf16(out, cp, big);
        }
    }
    return out;
}

size_t Utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    return 1;
}

size_t Utf16Length(std::string_view utf8) {
    size_t units = 0;
    for (unsigned char b : utf8) {
        if ((b & 0xC0) != 0x80) ++units;   // a character starts here
        if (b >= 0xF0) ++units;            // and takes a surrogate pair
    }
    return units;
}

size_t Utf8OffsetAt(std::string_view utf8, size_t units) {
    size_t i = 0;
    while (units > 0 && i < utf8.size()) {
        size_t n = Utf8SequenceLength(static_cast<unsigned char>(utf8[i]));
        units -= n == 4 && units >= 2 ? 2 : 1;
        i += n;
    }
    return i < utf8.size() ? i : utf8.size();
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = NextCodePoint(utf8, i);
        if (cp >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            u = 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        }
        // An unpaired surrogate keeps its value (three bytes, as UTF-8 would
        // write it): the control may hold one, and the text must come back
        // exactly as it was.
        AppendUtf8(out, u);
    }
    return out;
}

std::u32string Utf8ToUtf32(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) out += static_cast<char32_t>(NextCodePoint(utf8, i));
    return out;
}

std::string Utf32ToUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) AppendUtf8(out, c > 0x10FFFF ? 0xFFFD : c);
    return out;
}

namespace {
// Converts the whole sequences of `s`; returns how many bytes it used.
size_t ConvertWhole(std::string_view s, char16_t*& out) {
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            *out++ = b;
            ++i;
            continue;
        }
        size_t n = Utf8SequenceLength(b);
        if (i + n > s.size()) {
            // A sequence cut by the end of the piece waits, when it is one.
            bool open = true;
            for (size_t k = i + 1; k < s.size(); ++k)
                if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) open = false;
            if (open && n > 1) return i;
            n = 1;
        }
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) n = 1;
        if (n == 1) {
            *out++ = 0xFFFD;
            ++i;
            continue;
        }
        size_t at = i;
        uint32_t cp = NextCodePoint(s, at);
        if (cp >= 0x10000) {
            *out++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(cp);
        }
        i = at;
    }
    return i;
}

// A stream of pieces keeps what the end of the last piece cut (a sequence or
// a pair, up to 3 bytes) in `carry`. Joins it with the first bytes of `bytes`
// and converts that (`convert` returns the bytes it used) until the carry is
// gone; `bytes` is then what is left of the piece. False when the piece ended
// first: all of it is carried on. (Part of a carry may go out alone: a high
// surrogate whose next unit is no partner, half a unit still waiting after it.)
template <class Convert>
bool CompleteCarried(char (&carry)[4], size_t& carried, std::string_view& bytes, Convert convert) {
    while (carried > 0) {
        char joined[8];
        size_t n = carried;
        std::memcpy(joined, carry, n);
        size_t take = 0;
        while (n < 4 && take < bytes.size()) joined[n++] = bytes[take++];
        const size_t used = convert(std::string_view(joined, n));
        if (used >= carried) {
            bytes.remove_prefix(used - carried);
            carried = 0;
            return true;
        }
        // (Four bytes always give something, so this ends.)
        std::memcpy(carry, joined + used, n - used);
        carried = n - used;
        bytes.remove_prefix(take);
        if (bytes.empty()) return false;
    }
    return true;
}

// What the conversion of a piece left unused goes on to the next piece.
void CarryRest(char (&carry)[4], size_t& carried, std::string_view bytes, size_t used) {
    carried = bytes.size() - used;
    std::memcpy(carry, bytes.data() + used, carried);
}
}  // namespace

size_t Utf8PieceToUtf16(Utf8Stream& stream, std::string_view bytes, char16_t* out) {
    char16_t* start = out;
    auto convert = [&out](std::string_view s) { return ConvertWhole(s, out); };
    if (CompleteCarried(stream.carry, stream.carried, bytes, convert))
        CarryRest(stream.carry, stream.carried, bytes, convert(bytes));
    return static_cast<size_t>(out - start);
}

size_t Utf8StreamEnd(Utf8Stream& stream, char16_t* out) {
    if (stream.carried == 0) return 0;
    stream.carried = 0;
    *out = 0xFFFD;
    return 1;
}

void EncodeUtf16Piece(Utf16Encoder& e, std::string_view piece, std::string& out) {
    const bool big = e.encoding == TextEncoding::Utf16Be;
    const bool wide = e.encoding == TextEncoding::Utf16Le || big;
    if (!e.started) {
        e.started = true;
        if (e.encoding == TextEncoding::Utf8Bom) out += "\xEF\xBB\xBF";
        if (wide) AppendUtf16(out, 0xFEFF, big);
    }
    if (e.encoding == TextEncoding::Utf16Le) {
        // The control's own bytes are the file's: every unit as it is.
        out.append(piece);
        return;
    }
    if (big) {
        std::string joined;
        if (!e.carry.empty()) {
            joined = e.carry;
            joined.append(piece);
            piece = joined;
        }
        // The same units with the two bytes of each swapped; an odd byte waits
        // for its partner in the next piece.
        const size_t whole = piece.size() & ~size_t{1};
        const size_t at = out.size();
        out.append(piece.substr(0, whole));
        for (size_t k = at; k < out.size(); k += 2) std::swap(out[k], out[k + 1]);
        e.carry.assign(piece.substr(whole));
        return;
    }
    // Into UTF-8, which cannot hold half a pair.
    DecodeUtf16Piece(e.toUtf8, piece, out);
}

void EncodeUtf16End(Utf16Encoder& e, std::string& out) {
    if (!e.started) EncodeUtf16Piece(e, {}, out);
    // UTF-16 has passed every whole unit on; UTF-8 may still wait for the
    // partner of a high surrogate, which is then unpaired.
    if (e.encoding != TextEncoding::Utf16Le && e.encoding != TextEncoding::Utf16Be) DecodeUtf16End(e.toUtf8, out);
    e.carry.clear();
}

void DecodeUtf16Piece(Utf16Decoder& d, std::string_view bytes, std::string& out) {
    auto convert = [&d, &out](std::string_view s) { return DecodeUtf16Whole(d, s, out); };
    if (CompleteCarried(d.carry, d.carried, bytes, convert)) CarryRest(d.carry, d.carried, bytes, convert(bytes));
}

bool DecodeUtf16End(Utf16Decoder& d, std::string& out) {
    if (d.carried >= 2) {
        // A high surrogate with nothing after it: unpaired.
        char joined[4];
        std::memcpy(joined, d.carry, d.carried);
        const size_t odd = d.carried - 2;
        joined[2] = joined[3] = 0;   // a unit after it that pairs with nothing
        std::string tail;
        DecodeUtf16Whole(d, std::string_view(joined, 4), tail);
        // The unit added to close it is not the text's.
        out.append(tail, 0, tail.size() - 1);
        d.carried = odd;
    }
    const bool whole = d.carried == 0;
    d.carried = 0;
    return whole;
}

void Utf8PieceToUtf16Bytes(Utf8Stream& stream, std::string_view utf8, bool big, std::string& out) {
    std::u16string units(utf8.size() + 4, u'\0');
    const size_t n = Utf8PieceToUtf16(stream, utf8, units.data());
    const size_t at = out.size();
    out.resize(at + 2 * n);
    auto* o = reinterpret_cast<unsigned char*>(out.data() + at);
    const int hi = big ? 0 : 1, lo = big ? 1 : 0;
    for (size_t k = 0; k < n; ++k) {
        o[2 * k + lo] = static_cast<unsigned char>(units[k] & 0xFF);
        o[2 * k + hi] = static_cast<unsigned char>(units[k] >> 8);
    }
}
