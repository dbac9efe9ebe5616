#!/usr/bin/env bash
# Installs what is missing, builds both targets and runs every test layer:
# host unit tests, fuzzing (short, bounded), in-process tests under Wine and
# black-box tests of the real program. Ends with the runners' summary lines.
set -uo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)

scripts/setup.sh || { echo "setup failed"; exit 1; }
scripts/build.sh all || { echo "build failed"; exit 1; }

failed=0
passed_total=0
failed_total=0
count() { passed_total=$((passed_total + $1)); failed_total=$((failed_total + $2)); }

echo "== host unit tests"
if (cd build/host && ctest --output-on-failure -j"$(nproc)" > ctest.log 2>&1); then :; else failed=1; fi
tail -n 3 build/host/ctest.log
hp=$(grep -oE '[0-9]+ tests failed out of [0-9]+' build/host/ctest.log | awk '{print $6-$1, $1}')
[ -n "$hp" ] && count $hp
grep -E '^\s+[0-9]+ - ' build/host/ctest.log | head -n 20

echo "== fuzzing"
FUZZ_SECONDS=${FUZZ_SECONDS:-20}
for f in build/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus="build/fuzz/corpus-$name"; mkdir -p "$corpus"
  seeds=(); [ -d "tests/fuzz/seeds/$name" ] && seeds=("tests/fuzz/seeds/$name")
  if "$f" -max_total_time="$FUZZ_SECONDS" -rss_limit_mb=2048 "$corpus" "${seeds[@]}" > "build/fuzz/$name.log" 2>&1; then
    echo "fuzz $name: no fault in ${FUZZ_SECONDS}s ($(grep -oE '^Done [0-9]+ runs' "build/fuzz/$name.log" | tail -n1 | awk '{print $2}') runs)"
    count 1 0
  else
    echo "fuzz $name: FAILED"; tail -n 30 "build/fuzz/$name.log"; failed=1; count 0 1
  fi
done

echo "== Wine tests"
export WINEPREFIX="$ROOT/build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
source scripts/xserver.sh
start_xvfb
scripts/wineprefix.sh
[ -x scripts/printer.sh ] && scripts/printer.sh
WT="build/win/wine_tests.exe"
suites=$(wine "$WT" --gtest_list_tests 2>/dev/null | tr -d '\r' | grep -E '^[A-Za-z]' | sed 's/\.$//')
mkdir -p build/wine-logs
for s in $suites; do
  log="build/wine-logs/$s.log"
  # The Dbcs suites need a double-byte code page: Wine takes 932 from this locale.
  locale_env=""
  # The suites of names outside the code page need a UTF-8 locale, which every
  # Debian system has, or Wine gives no such name to the file system.
  case $s in
    Dbcs*) locale_env="LC_ALL=ja_JP.UTF-8" ;;
    WideNames|DroppedFiles) locale_env="LC_ALL=C.UTF-8" ;;
  esac
  timeout 600 env $locale_env wine "$WT" --gtest_filter="$s.*" > "$log" 2>&1
  rc=$?
  line=$(tr -d '\r' < "$log" | grep -E '^wine: [0-9]+ passed, [0-9]+ failed' | tail -n1)
  if [ -z "$line" ]; then
    echo "wine suite $s: crashed or hung (exit $rc)"; tail -n 30 "$log"; failed=1; count 0 1; continue
  fi
  p=$(echo "$line" | awk '{print $2}'); fl=$(echo "$line" | awk '{print $4}')
  count "$p" "$fl"
  if [ "$rc" -ne 0 ] || [ "$fl" -ne 0 ]; then
    echo "wine suite $s: $line"; tr -d '\r' < "$log" | grep -E -A12 'Failure|FAILED' | head -n 80; failed=1
  else
    echo "wine suite $s: $p passed"
  fi
done

echo "== black-box tests"
for t in tests/blackbox/*_test.sh; do
  [ -f "$t" ] || continue
  if bash "$t" > "build/$(basename "$t" .sh).log" 2>&1; then
    echo "black-box $(basename "$t"): passed"; count 1 0
  else
    echo "black-box $(basename "$t"): FAILED"; tail -n 30 "build/$(basename "$t" .sh).log"; failed=1; count 0 1
  fi
done
echo "screenshots: $ROOT/build/blackbox/*.png"

stop_xvfb
echo "total: $passed_total passed, $failed_total failed"
exit $failed
