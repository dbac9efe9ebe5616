#!/usr/bin/env bash
# Runs the benchmarks (never part of ./test.sh). Each prints its own figures and ratios.
#   scripts/bench.sh [NAME...]   e.g. scripts/bench.sh document_win align_host
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
scripts/setup.sh
cmake -S . -B build/bench-host -DCMAKE_BUILD_TYPE=Release -DTOLVA_SANITIZE=OFF >/dev/null && cmake --build build/bench-host -j"$(nproc)" >/dev/null
scripts/build.sh win
export WINEPREFIX="$ROOT/build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
source scripts/xserver.sh
start_xvfb
scripts/wineprefix.sh
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in bench/*.cpp; do names+=("$(basename "$f" .cpp)"); done
fi
for n in "${names[@]}"; do
  echo "== $n"
  if [[ $n == *_win ]]; then
    wine "build/win/$n.exe" 2>&1 | tr -d '\r'
  else
    "build/bench-host/$n"
  fi
done
stop_xvfb
