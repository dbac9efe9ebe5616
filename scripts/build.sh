#!/usr/bin/env bash
# Builds the host text logic with its unit tests (host), the Windows program
# with its Wine tests (win), the fuzz targets (fuzz), or all three (all, the
# default). Folders: build/host, build/win, build/fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=$(nproc)
mode=${1:-all}

build_host() {
  cmake -S . -B build/host -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build build/host -j"$JOBS" >/dev/null
}
build_win() {
  cmake --no-warn-unused-cli -S . -B build/win -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake >/dev/null
  cmake --build build/win -j"$JOBS" >/dev/null
}
build_fuzz() {
  CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Debug -DTOLVA_FUZZ=ON >/dev/null
  cmake --build build/fuzz -j"$JOBS" >/dev/null
}
case "$mode" in
  host) build_host ;;
  win) build_win ;;
  fuzz) build_fuzz ;;
  all) build_host; build_win; build_fuzz ;;
  *) echo "usage: scripts/build.sh [host|win|fuzz|all]" >&2; exit 2 ;;
esac
