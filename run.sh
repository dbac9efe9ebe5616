#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor under Wine:  ./run.sh [FILE]
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
scripts/setup.sh
scripts/build.sh win

export WINEPREFIX="${WINEPREFIX:-$ROOT/build/wineprefix}" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
source scripts/xserver.sh
start_xvfb
scripts/wineprefix.sh

args=()
if [ $# -gt 0 ]; then
  # Windows programs take Windows paths; a name that does not exist yet is created by the editor.
  file=$(realpath -m -- "$1")
  args=("$(winepath -w "$file")")
fi

wine "$ROOT/build/win/tolva.exe" "${args[@]}" &
pid=$!
if [ -n "${OWN_XVFB:-}" ]; then
  sleep 4
  shot="$ROOT/build/run-screenshot.png"
  import -window root "$shot" 2>/dev/null || true
  echo "No display was set: the editor runs on the virtual display $DISPLAY."
  echo "Its screenshot is $shot. Press Ctrl+C to stop it."
  trap 'kill $pid 2>/dev/null; stop_xvfb' INT TERM
fi
wait $pid || true
[ -n "${OWN_XVFB:-}" ] && stop_xvfb
exit 0
