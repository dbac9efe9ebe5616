// Placeholder until the settings file is built: defaults only, nothing written.
#include "settings/settings.h"
#include "app/state.h"
#include <cstdlib>
void ReadSettings() {
    MacroTexts = static_cast<char*>(std::calloc(1, 1));
    MacroOffsets = static_cast<int16_t*>(std::calloc(1, 2));
    AcceleratorEntries = static_cast<ACCEL*>(std::calloc(1, 138));
}
void WriteSettings() {}
