#!/usr/bin/env bash
# Installs what is missing, builds both targets and runs every test layer:
# host unit tests, fuzzing (short, bounded), in-process tests under Wine and
# black-box tests of the real program. Ends with the runners' summary lines.
#
#   ./test.sh                      everything
#   ./test.sh host                 the host unit tests
#   ./test.sh fuzz                 the fuzzers (FUZZ_SECONDS each, 20 by default)
#   ./test.sh wine [SUITE...]      the Wine suites, or only these (e.g. ./test.sh wine Busy)
#   ./test.sh blackbox [NAME...]   the black-box scripts, or only these (e.g. ./test.sh blackbox busy)
#
# Independent work runs side by side: the host tests and the fuzzers beside the
# Windows build, the Wine suites and black-box scripts in a pool of TEST_JOBS
# workers (each with its own X display and Wine prefix; by default from the
# number of cores). TEST_JOBS=1 runs everything one after another, in one prefix.
set -uo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)

layer=${1:-all}
[ $# -gt 0 ] && shift
only=("$@")
case $layer in
  all|host|fuzz|wine|blackbox) ;;
  *) echo "usage: ./test.sh [host | fuzz | wine [SUITE...] | blackbox [NAME...]]" >&2; exit 2 ;;
esac
want() { [ "$layer" = all ] || [ "$layer" = "$1" ]; }

cores=$(nproc)
# The Wine items mostly wait (Wine starting, a window appearing), so more
# workers than cores pay on a small machine; memory bounds it on a large one.
default_jobs=$(( cores < 4 ? 4 : (cores > 12 ? 12 : cores) ))
JOBS=${TEST_JOBS:-$default_jobs}
FUZZ_SECONDS=${FUZZ_SECONDS:-20}
FUZZ_JOBS=$(( JOBS == 1 ? 1 : (cores / 3 > 1 ? cores / 3 : 1) ))

scripts/setup.sh || { echo "setup failed"; exit 1; }
mkdir -p build
now_ms() { date +%s%3N; }
seconds() { printf '%d.%01d s' $(($1 / 1000)) $(($1 % 1000 / 100)); }
T0=$(now_ms)

# ---- host unit tests and fuzzers: each a background job beside the Windows build
run_host() {
  local start; start=$(now_ms)
  { scripts/build.sh host && (cd build/host && ctest --output-on-failure -j"$cores" > ctest.log 2>&1); } \
    > build/host-layer.log 2>&1
  echo $? > build/host-layer.rc
  echo $(( $(now_ms) - start )) > build/host-layer.ms
}
run_one_fuzzer() {
  local f=$1 name corpus seeds=()
  name=$(basename "$f")
  corpus="build/fuzz/corpus-$name"; mkdir -p "$corpus"
  [ -d "tests/fuzz/seeds/$name" ] && seeds=("tests/fuzz/seeds/$name")
  "$f" -max_total_time="$FUZZ_SECONDS" -rss_limit_mb=2048 "$corpus" "${seeds[@]}" > "build/fuzz/$name.log" 2>&1
  echo $? > "build/fuzz/$name.rc"
}
run_fuzz() {
  local start f running=0; start=$(now_ms)
  if scripts/build.sh fuzz > build/fuzz-layer.log 2>&1; then
    echo 0 > build/fuzz-layer.rc
    rm -f build/fuzz/*.rc
    for f in build/fuzz/fuzz_*; do
      [ -x "$f" ] || continue
      run_one_fuzzer "$f" &
      running=$((running + 1))
      if [ "$running" -ge "$FUZZ_JOBS" ]; then wait -n; running=$((running - 1)); fi
    done
    wait
  else
    echo 1 > build/fuzz-layer.rc
  fi
  echo $(( $(now_ms) - start )) > build/fuzz-layer.ms
}

bg=()
if want host; then
  if [ "$JOBS" -eq 1 ]; then run_host; else run_host & bg+=($!); fi
fi
if want fuzz; then
  if [ "$JOBS" -eq 1 ]; then run_fuzz; else run_fuzz & bg+=($!); fi
fi

# ---- the Windows build, then the Wine suites and black-box scripts in the pool
items=()
win_ok=1
if want wine || want blackbox; then
  win_start=$(now_ms)
  if ! scripts/build.sh win > build/win-build.log 2>&1; then
    win_ok=0
  else
    export WINEPREFIX="$ROOT/build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    source scripts/xserver.sh
    start_xvfb
    scripts/wineprefix.sh
    [ -x scripts/printer.sh ] && scripts/printer.sh >/dev/null
    wineserver -w
    if want wine; then
      if [ "$layer" = wine ] && [ ${#only[@]} -gt 0 ]; then
        suites=("${only[@]}")
      else
        mapfile -t suites < <(wine build/win/wine_tests.exe --gtest_list_tests 2>/dev/null | tr -d '\r' | grep -E '^[A-Za-z]' | sed 's/\.$//')
      fi
      wineserver -w
      [ ${#suites[@]} -gt 0 ] || wine_unlisted=1
      for s in "${suites[@]}"; do items+=("wine:$s"); done
    fi
    if want blackbox; then
      if [ "$layer" = blackbox ] && [ ${#only[@]} -gt 0 ]; then
        names=("${only[@]}")
      else
        names=()
        for t in tests/blackbox/*_test.sh; do t=${t##*/}; names+=("${t%_test.sh}"); done
      fi
      for n in "${names[@]}"; do items+=("blackbox:$n"); done
    fi
    # The longest items first, so that the pool does not end waiting on one of them:
    # the times of the last run where there is one, else the black-box scripts
    # (most take longer than a suite) before the suites.
    times="build/test-times"
    if [ "$JOBS" -eq 1 ]; then
      ordered=("${items[@]}")
    elif [ -f "$times" ]; then
      mapfile -t ordered < <(for i in "${items[@]}"; do
        ms=$(awk -v i="$i" '$1 == i {print $2}' "$times"); echo "${ms:-999999999} $i"; done | sort -k1,1nr | cut -d' ' -f2)
    else
      ordered=()
      for i in "${items[@]}"; do [[ $i == blackbox:* ]] && ordered+=("$i"); done
      for i in "${items[@]}"; do [[ $i == wine:* ]] && ordered+=("$i"); done
    fi
    source scripts/testpool.sh
    pool_start=$(now_ms)
    pool_run "$JOBS" "${ordered[@]}"
    pool_end=$(now_ms)
    stop_xvfb
    # This run's times, and those of the last runs for the items it did not run.
    { for i in "${items[@]}"; do
        f=$(pool_item_file "$i")
        [ -f "$f.ms" ] && echo "$i $(cat "$f.ms")"
      done
      [ -f "$times" ] && cat "$times"
    } | awk '!seen[$1]++' > "$times.new" && mv "$times.new" "$times"
  fi
fi
for p in "${bg[@]}"; do wait "$p"; done

# ---- the summary, in a fixed order whatever finished first
failed=0
passed_total=0
failed_total=0
count() { passed_total=$((passed_total + $1)); failed_total=$((failed_total + $2)); }
failing_logs=()

if want host; then
  echo "== host unit tests ($(seconds "$(cat build/host-layer.ms)") with their build)"
  if [ "$(cat build/host-layer.rc)" -ne 0 ]; then failed=1; fi
  if [ -f build/host/ctest.log ]; then
    tail -n 3 build/host/ctest.log
    hp=$(grep -oE '[0-9]+ tests failed out of [0-9]+' build/host/ctest.log | awk '{print $6-$1, $1}')
    [ -n "$hp" ] && count $hp
    grep -E '^\s+[0-9]+ - ' build/host/ctest.log | head -n 20
  fi
  if [ "$(cat build/host-layer.rc)" -ne 0 ] && ! grep -q 'tests failed out of' build/host/ctest.log 2>/dev/null; then
    echo "host build failed"; failing_logs+=(build/host-layer.log); count 0 1
  fi
fi

if want fuzz; then
  echo "== fuzzing ($(seconds "$(cat build/fuzz-layer.ms)") with their build, $FUZZ_JOBS at a time)"
  if [ "$(cat build/fuzz-layer.rc)" -ne 0 ]; then
    echo "fuzz build failed"; failing_logs+=(build/fuzz-layer.log); failed=1; count 0 1
  else
    for f in build/fuzz/fuzz_*; do
      [ -x "$f" ] || continue
      name=$(basename "$f")
      if [ "$(cat "build/fuzz/$name.rc" 2>/dev/null || echo 1)" -eq 0 ]; then
        echo "fuzz $name: no fault in ${FUZZ_SECONDS}s ($(grep -oE '^Done [0-9]+ runs' "build/fuzz/$name.log" | tail -n1 | awk '{print $2}') runs)"
        count 1 0
      else
        echo "fuzz $name: FAILED"; failing_logs+=("build/fuzz/$name.log"); failed=1; count 0 1
      fi
    done
  fi
fi

span() {   # wall time from the first start to the last end of the items of a layer
  local prefix=$1 first="" last="" i f s e
  for i in "${items[@]}"; do
    [[ $i == "$prefix":* ]] || continue
    f=$(pool_item_file "$i")
    [ -f "$f.start" ] || continue
    s=$(cat "$f.start"); e=$(( s + $(cat "$f.ms") ))
    [ -z "$first" ] || [ "$s" -lt "$first" ] && first=$s
    [ -z "$last" ] || [ "$e" -gt "$last" ] && last=$e
  done
  [ -n "$first" ] && seconds $(( last - first )) || echo "0 s"
}

if (want wine || want blackbox) && [ "$win_ok" -eq 0 ]; then
  echo "== Windows build failed"; failing_logs+=(build/win-build.log); failed=1; count 0 1
fi
if want wine && [ "$win_ok" -eq 1 ]; then
  echo "== Wine tests ($(span wine), in a pool of $JOBS with the black-box tests)"
  if [ "${wine_unlisted:-0}" -eq 1 ]; then
    echo "wine suites: the test program listed none"; failed=1; count 0 1
  fi
  for i in "${items[@]}"; do
    [[ $i == wine:* ]] || continue
    s=${i#wine:}; f=$(pool_item_file "$i")
    rc=$(cat "$f.rc" 2>/dev/null || echo 1)
    line=$(tr -d '\r' < "$f.log" 2>/dev/null | grep -E '^wine: [0-9]+ passed, [0-9]+ failed' | tail -n1)
    if [ -z "$line" ]; then
      echo "wine suite $s: crashed or hung (exit $rc)"; failing_logs+=("$f.log"); failed=1; count 0 1; continue
    fi
    p=$(echo "$line" | awk '{print $2}'); fl=$(echo "$line" | awk '{print $4}')
    count "$p" "$fl"
    if [ "$rc" -ne 0 ] || [ "$fl" -ne 0 ]; then
      echo "wine suite $s: $line"; failing_logs+=("$f.log"); failed=1
    else
      echo "wine suite $s: $p passed"
    fi
  done
fi
if want blackbox && [ "$win_ok" -eq 1 ]; then
  echo "== black-box tests ($(span blackbox))"
  for i in "${items[@]}"; do
    [[ $i == blackbox:* ]] || continue
    n=${i#blackbox:}; f=$(pool_item_file "$i")
    if [ "$(cat "$f.rc" 2>/dev/null || echo 1)" -eq 0 ]; then
      echo "black-box ${n}_test.sh: passed"; count 1 0
    else
      echo "black-box ${n}_test.sh: FAILED"; failing_logs+=("$f.log"); failed=1; count 0 1
    fi
  done
  echo "screenshots: $ROOT/build/blackbox/*.png"
fi
[ -n "${pool_start:-}" ] && echo "pool: $(seconds $(( pool_end - pool_start ))) for ${#items[@]} items with $JOBS workers"

for log in "${failing_logs[@]}"; do
  echo "==== $log"
  tr -d '\r' < "$log"
done
echo "whole run: $(seconds $(( $(now_ms) - T0 )))"
echo "total: $passed_total passed, $failed_total failed"
exit $failed
