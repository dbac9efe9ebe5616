// Settings files with macros, written byte by byte for the macro tests.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct CfgMacro {
    uint8_t fVirt;
    uint16_t key;
    std::string text;
    uint16_t cmd = 0;   // 0: 0x1000 + its index
};

inline void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline void PutU16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

// The 73-byte header, the records, the texts, twenty empty recent entries and
// forty bytes of caret positions.
inline std::string MacroCfg(const std::vector<CfgMacro>& macros, uint32_t options = 0x399,
                            int32_t alignWidth = 80, int32_t tabInterval = 480) {
    std::string texts;
    for (const CfgMacro& m : macros) texts += m.text + '\0';
    std::string out = "Tlv1";
    PutU32(out, options);
    PutU32(out, static_cast<uint32_t>(alignWidth));
    PutU32(out, static_cast<uint32_t>(tabInterval));
    PutU32(out, static_cast<uint32_t>(texts.size()));
    PutU32(out, static_cast<uint32_t>(macros.size()));
    PutU32(out, 0);          // effects
    PutU32(out, 200);        // height
    PutU32(out, 0);          // text colour
    out += '\x01';           // character set
    char face[32] = {};
    std::strcpy(face, "Courier New");
    out.append(face, sizeof face);
    PutU32(out, 0xFFFFFF);   // background
    for (size_t i = 0; i < macros.size(); ++i) {
        out += static_cast<char>(macros[i].fVirt);
        out += '\0';
        PutU16(out, macros[i].key);
        PutU16(out, macros[i].cmd ? macros[i].cmd : static_cast<uint16_t>(0x1000 + i));
    }
    out += texts;
    out += std::string(20, '\0');
    out += std::string(40, '\0');
    return out;
}
