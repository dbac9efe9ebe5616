// Any bytes in tolva.cfg: the reader stays inside them, and whatever it accepts
// comes back byte for byte from the writer (without any bytes after the caret
// positions, which are not read) and reads the same again.
#include "settings/settings_codec.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::optional<SettingsData> d = DecodeSettings(bytes);
    if (!d) return 0;
    // The face name always ends inside its field; a field without a NUL gets
    // one in its last byte, and that is the only byte the writer changes.
    if (!std::memchr(d->faceName.data(), '\0', SETTINGS_FACE_BYTES)) std::abort();
    std::string expected(bytes);
    if (!std::memchr(bytes.data() + 37, '\0', SETTINGS_FACE_BYTES)) expected[37 + SETTINGS_FACE_BYTES - 1] = '\0';
    std::string again = EncodeSettings(*d);
    // The writer gives back the file up to its last caret position.
    if (again.size() > expected.size() || expected.compare(0, again.size(), again) != 0) std::abort();
    std::optional<SettingsData> twice = DecodeSettings(again);
    if (!twice || EncodeSettings(*twice) != again) std::abort();
    std::vector<int16_t> offsets = MacroTextOffsets(d->macroTexts);
    if (static_cast<int32_t>(offsets.size()) != d->macroCount) std::abort();
    return 0;
}
