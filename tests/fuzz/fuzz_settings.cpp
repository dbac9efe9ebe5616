// Any bytes in tolva.cfg: the reader stays inside them, and whatever it accepts
// comes back byte for byte from the writer and reads the same again.
#include "settings/settings_codec.h"
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::optional<SettingsData> d = DecodeSettings(bytes);
    if (!d) return 0;
    std::string again = EncodeSettings(*d);
    if (again != bytes) std::abort();
    std::optional<SettingsData> twice = DecodeSettings(again);
    if (!twice || EncodeSettings(*twice) != again) std::abort();
    std::vector<int16_t> offsets = MacroTextOffsets(d->macroTexts);
    if (static_cast<int32_t>(offsets.size()) != d->macroCount) std::abort();
    return 0;
}
