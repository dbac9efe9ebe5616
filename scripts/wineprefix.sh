#!/usr/bin/env bash
# Makes sure $WINEPREFIX exists and runs every program in a virtual desktop
# (without a window manager, plain X windows make Wine wait ~2 s on each close),
# and gives it the editor's default face "Courier New", which every Windows has:
# Wine maps the name to the metric-compatible Liberation Mono, so the Font
# dialog finds the face the editor starts with instead of falling back to the
# first face in its list.
# Usage: WINEPREFIX=/path DISPLAY=:N scripts/wineprefix.sh
set -euo pipefail
: "${WINEPREFIX:?set WINEPREFIX}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/.tolva-ready" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x800 /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.tolva-ready"
fi
if [ ! -f "$WINEPREFIX/.tolva-fonts" ]; then
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Courier New' /d 'Liberation Mono' /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.tolva-fonts"
fi
