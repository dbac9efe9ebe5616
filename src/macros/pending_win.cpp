// Placeholders for the macro pieces until they are built.
#include "macros/macros.h"
#include "app/state.h"
#include <cstring>
void BuildAcceleratorTable() {
    // The built-in entries go right behind the macros' own, so MacroCount must be current before
    // this runs.
    std::memcpy(AcceleratorEntries + MacroCount, BuiltInAccelerators, sizeof BuiltInAccelerators);
    AcceleratorTable = CreateAcceleratorTableA(AcceleratorEntries, MacroCount + BUILTIN_ACCEL_COUNT);
}
void BuildMacrosPopup() {
    // Accept deletes the menu at this same position first, so a rebuild does not add a second
    // popup.
    InsertMenuA(GetMenu(MainWindow), 4, MF_BYPOSITION | MF_POPUP,
                reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "Macros");
}
void RunMacro(int) {}
INT_PTR CALLBACK PreferencesDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
