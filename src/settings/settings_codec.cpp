#include "settings/settings_codec.h"
#include <cstring>

namespace {

void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutEntry(std::string& out, const std::string& text) {
    if (text.size() > SETTINGS_ENTRY_MAX) {
        out.push_back('\0');
        return;
    }
    out.push_back(static_cast<char>(text.size()));
    out += text;
}

// Reads forward through the file and never past its end: every take checks
// what is left first.
struct Reader {
    std::string_view bytes;
    size_t at = 0;

    size_t Left() const { return bytes.size() - at; }
    bool Take(size_t n, std::string_view& out) {
        if (n > Left()) return false;
        out = bytes.substr(at, n);
        at += n;
        return true;
    }
    bool U32(uint32_t& v) {
        std::string_view b;
        if (!Take(4, b)) return false;
        v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[i]);
        return true;
    }
    bool I32(int32_t& v) {
        uint32_t u = 0;
        if (!U32(u)) return false;
        v = static_cast<int32_t>(u);
        return true;
    }
    bool Entry(std::string& out) {
        std::string_view b;
        if (!Take(1, b)) return false;
        size_t n = static_cast<unsigned char>(b[0]);
        if (!Take(n, b)) return false;
        // A NUL inside would end the path early in its slot and change what
        // the next write stores.
        if (b.find('\0') != std::string_view::npos) return false;
        out.assign(b);
        return true;
    }
};

// The text block must hold exactly `count` texts, each with its NUL, and each
// starting where a signed 16-bit offset can reach.
bool TextsAgreeWithCount(std::string_view texts, int32_t count) {
    if (texts.empty()) return count == 0;
    if (texts.back() != '\0') return false;
    int32_t found = 0;
    size_t start = 0;
    while (start < texts.size()) {
        if (start > static_cast<size_t>(MACRO_MAX_TEXT_OFFSET)) return false;
        size_t nul = texts.find('\0', start);
        ++found;
        start = nul + 1;
    }
    return found == count;
}

}  // namespace

std::string EncodeSettings(const SettingsData& d) {
    std::string out;
    out.reserve(SETTINGS_EMPTY_FILE_BYTES + d.accelRecords.size() + d.macroTexts.size() + 20 * 64);
    out += "Tlv1";
    PutU32(out, d.options);
    PutU32(out, static_cast<uint32_t>(d.alignWidth));
    PutU32(out, static_cast<uint32_t>(d.tabInterval));
    PutU32(out, static_cast<uint32_t>(d.macroTexts.size()));
    PutU32(out, static_cast<uint32_t>(d.macroCount));
    PutU32(out, d.effects);
    PutU32(out, static_cast<uint32_t>(d.height));
    PutU32(out, d.textColor);
    out.push_back(static_cast<char>(d.charSet));
    out.append(d.faceName.data(), d.faceName.size());
    PutU32(out, d.background);
    out += d.accelRecords;
    out += d.macroTexts;
    for (const std::string& s : d.recentFiles) PutEntry(out, s);
    for (const std::string& s : d.recentFolders) PutEntry(out, s);
    for (int32_t c : d.carets) PutU32(out, static_cast<uint32_t>(c));
    return out;
}

std::optional<SettingsData> DecodeSettings(std::string_view bytes) {
    Reader r{bytes};
    std::string_view magic;
    if (!r.Take(4, magic) || magic != "Tlv1") return std::nullopt;

    SettingsData d;
    int32_t textSize = 0;
    if (!r.U32(d.options) || !r.I32(d.alignWidth) || !r.I32(d.tabInterval) || !r.I32(textSize) ||
        !r.I32(d.macroCount) || !r.U32(d.effects) || !r.I32(d.height) || !r.U32(d.textColor))
        return std::nullopt;
    std::string_view b;
    if (!r.Take(1, b)) return std::nullopt;
    d.charSet = static_cast<uint8_t>(b[0]);
    if (!r.Take(SETTINGS_FACE_BYTES, b)) return std::nullopt;
    std::memcpy(d.faceName.data(), b.data(), SETTINGS_FACE_BYTES);
    // The control reads the face name up to its NUL: a field without one would
    // make it read on past the 32 bytes, so the name ends in the last byte.
    if (std::memchr(d.faceName.data(), '\0', SETTINGS_FACE_BYTES) == nullptr)
        d.faceName[SETTINGS_FACE_BYTES - 1] = '\0';
    if (!r.U32(d.background)) return std::nullopt;

    // Counts are checked against what is left before anything is taken, so a
    // huge or negative count cannot make the reader allocate or read blindly.
    if (d.macroCount < 0 || d.macroCount > MACRO_MAX_COUNT || textSize < 0) return std::nullopt;
    if (!r.Take(SETTINGS_ACCEL_BYTES * static_cast<size_t>(d.macroCount), b)) return std::nullopt;
    d.accelRecords.assign(b);
    if (!r.Take(static_cast<size_t>(textSize), b)) return std::nullopt;
    if (!TextsAgreeWithCount(b, d.macroCount)) return std::nullopt;
    d.macroTexts.assign(b);

    for (std::string& s : d.recentFiles)
        if (!r.Entry(s)) return std::nullopt;
    for (std::string& s : d.recentFolders)
        if (!r.Entry(s)) return std::nullopt;
    for (int32_t& c : d.carets)
        if (!r.I32(c)) return std::nullopt;
    // Whatever follows the caret positions is not ours to read (a later version
    // may add fields there): the state is complete, and the next write leaves
    // those bytes out.
    return d;
}

std::vector<int16_t> MacroTextOffsets(std::string_view texts) {
    std::vector<int16_t> offsets;
    size_t start = 0;
    while (start < texts.size()) {
        offsets.push_back(static_cast<int16_t>(start));
        size_t nul = texts.find('\0', start);
        if (nul == std::string_view::npos) break;
        start = nul + 1;
    }
    return offsets;
}
