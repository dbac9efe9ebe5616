#!/usr/bin/env bash
# Makes sure $WINEPREFIX exists and runs every program in a virtual desktop
# (without a window manager, plain X windows make Wine wait ~2 s on each close),
# and gives it the faces that the editor, its dialogs and its menus ask for
# (scripts/setup.sh installs the packages):
# - Wine's own faces from fonts-wine: Tahoma (what "MS Shell Dlg" and the menu
#   and message fonts become), "MS Sans Serif" (the editor's own dialogs),
#   Marlett (window buttons, check marks, scroll arrows), System and Courier.
#   Debian's Wine 8 looks for them in a folder that does not resolve, so they are
#   linked into the prefix's Fonts folder, where Wine finds them;
# - faces that every Windows has and Linux has not, each mapped to an installed
#   face with the same character widths: the editor's default "Courier New", and
#   Arial and Times New Roman, which a settings file brought from Windows may
#   name. So the editor and its Font dialog find the stored face instead of
#   falling back to another one, and OK stores it back.
# Usage: WINEPREFIX=/path DISPLAY=:N scripts/wineprefix.sh
set -euo pipefail
: "${WINEPREFIX:?set WINEPREFIX}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

REPLACEMENTS=(
  "Courier New=Liberation Mono"
  "Arial=Liberation Sans"
  "Times New Roman=Liberation Serif"
)

if [ ! -f "$WINEPREFIX/.tolva-ready" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x800 /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.tolva-ready"
fi
# Every run: a prefix made before fonts-wine came gets its faces too.
WINE_FONTS=/usr/share/wine/fonts
if [ -d "$WINE_FONTS" ]; then
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  for font in "$WINE_FONTS"/*; do
    link="$WINEPREFIX/drive_c/windows/Fonts/${font##*/}"
    [ -e "$link" ] || ln -sf "$font" "$link"
  done
fi
# The marker holds the mappings this prefix has: a prefix made with fewer gets the rest.
marker="$WINEPREFIX/.tolva-fonts"
if ! printf '%s\n' "${REPLACEMENTS[@]}" | cmp -s - "$marker"; then
  for entry in "${REPLACEMENTS[@]}"; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${entry%%=*}" /d "${entry#*=}" /f >/dev/null 2>&1
  done
  wineserver -w
  printf '%s\n' "${REPLACEMENTS[@]}" > "$marker"
fi
