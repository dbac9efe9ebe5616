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

bool DecodeUtf16(std::string_view bytes, bool big, std::string& out) {
    if (bytes.size() % 2 != 0) return false;
    out.assign(bytes.size() / 2 * 3, '\0');
    char* o = out.data();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    auto unit = [&](size_t i) -> uint32_t {
        return big ? static_cast<uint32_t>(p[i] << 8 | p[i + 1]) : static_cast<uint32_t>(p[i + 1] << 8 | p[i]);
    };
    for (size_t i = 0; i < bytes.size(); i += 2) {
        uint32_t u = unit(i);
        if (u < 0x80) {
            *o++ = static_cast<char>(u);
            continue;
        }
        if (u >= 0xDC00 && u <= 0xDFFF) return false;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 2 >= bytes.size()) return false;
            uint32_t next = unit(i + 2);
            if (next < 0xDC00 || next > 0xDFFF) return false;
            u = 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00);
            i += 2;
            *o++ = static_cast<char>(0xF0 | (u >> 18));
            *o++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
            *o++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (u & 0x3F));
        } else if (u < 0x800) {
            *o++ = static_cast<char>(0xC0 | (u >> 6));
            *o++ = static_cast<char>(0x80 | (u & 0x3F));
        } else {
            *o++ = static_cast<char>(0xE0 | (u >> 12));
            *o++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    out.resize(static_cast<size_t>(o - out.data()));
    return true;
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
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {   // most of a text is ASCII
            out += static_cast<char16_t>(b);
            ++i;
            continue;
        }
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
        if (u < 0x80) {
            out += static_cast<char>(u);
            continue;
        }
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
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out += static_cast<char32_t>(b);
            ++i;
        } else {
            out += static_cast<char32_t>(NextCodePoint(utf8, i));
        }
    }
    return out;
}

std::string Utf32ToUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) out += static_cast<char>(c);
        else AppendUtf8(out, c > 0x10FFFF ? 0xFFFD : c);
    }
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
}  // namespace

size_t Utf8PieceToUtf16(Utf8Stream& stream, std::string_view bytes, char16_t* out) {
    char16_t* start = out;
    if (stream.carried > 0) {
        // Complete the cut sequence with the first bytes of this piece.
        char joined[8];
        size_t n = stream.carried;
        std::memcpy(joined, stream.carry, n);
        size_t take = 0;
        while (n < 4 && take < bytes.size()) joined[n++] = bytes[take++];
        size_t used = ConvertWhole(std::string_view(joined, n), out);
        if (used < stream.carried) {
            // Still open: the piece was shorter than the sequence.
            std::memcpy(stream.carry, joined, n);
            stream.carried = n;
            return static_cast<size_t>(out - start);
        }
        bytes.remove_prefix(used - stream.carried);
        stream.carried = 0;
    }
    size_t used = ConvertWhole(bytes, out);
    stream.carried = bytes.size() - used;
    std::memcpy(stream.carry, bytes.data() + used, stream.carried);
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
    std::string joined;
    if (!e.carry.empty()) {
        joined = e.carry;
        joined.append(piece);
        piece = joined;
    }
    if (big) {
        // The same units with the two bytes of each swapped; an odd byte waits
        // for its partner in the next piece.
        const size_t whole = piece.size() & ~size_t{1};
        const size_t at = out.size();
        out.append(piece.substr(0, whole));
        for (size_t k = at; k < out.size(); k += 2) std::swap(out[k], out[k + 1]);
        e.carry.assign(piece.substr(whole));
        return;
    }
    // Three bytes of UTF-8 at most for each two of UTF-16.
    size_t at = out.size();
    out.resize(at + piece.size() / 2 * 3 + 4);
    char* o = out.data() + at;
    const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
    const size_t n = piece.size();
    size_t i = 0;
    while (i + 2 <= n) {
        uint32_t u = static_cast<uint32_t>(p[i] | p[i + 1] << 8);
        if (u < 0x80) {
            *o++ = static_cast<char>(u);
            i += 2;
            continue;
        }
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 4 > n) break;   // its partner comes with the next piece
            uint32_t next = static_cast<uint32_t>(p[i + 2] | p[i + 3] << 8);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                uint32_t cp = 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00);
                *o++ = static_cast<char>(0xF0 | (cp >> 18));
                *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                *o++ = static_cast<char>(0x80 | (cp & 0x3F));
                i += 4;
                continue;
            }
        }
        // A file in UTF-8 cannot hold half a pair.
        if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;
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
    out.resize(static_cast<size_t>(o - out.data()));
    e.carry.assign(piece.substr(i));
}

void EncodeUtf16End(Utf16Encoder& e, std::string& out) {
    if (!e.started) EncodeUtf16Piece(e, {}, out);
    if (e.carry.size() >= 2) {
        // A high surrogate left alone at the very end.
        uint32_t u = static_cast<uint32_t>(static_cast<unsigned char>(e.carry[0]) |
                                           static_cast<unsigned char>(e.carry[1]) << 8);
        if (e.encoding == TextEncoding::Utf16Le || e.encoding == TextEncoding::Utf16Be)
            AppendUtf16(out, u, e.encoding == TextEncoding::Utf16Be);
        else AppendUtf8(out, 0xFFFD);
    }
    e.carry.clear();
}
