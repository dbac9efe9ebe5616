#!/usr/bin/env bash
# Makes sure $WINEPREFIX exists and runs every program in a virtual desktop
# (without a window manager, plain X windows make Wine wait ~2 s on each close).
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
