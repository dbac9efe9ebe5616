// The macro store, expansion and the Preferences dialog (Win32 glue entry points).
#pragma once
#include <windows.h>
#include <string_view>

struct MacroStore;

void BuildAcceleratorTable();
void BuildMacrosPopup();
void RunMacro(int index);

// The text of macro i as the store holds it (never read past MacroTextSize).
std::string_view MacroTextOf(int index);
// Puts freshly built blocks in place of the store's; false (store unchanged)
// when the memory cannot be had.
bool ReplaceMacroStore(const MacroStore& store);
// Gives the three heap blocks of the store back (at exit).
void FreeMacroStore();
