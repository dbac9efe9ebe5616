# Sourced by test.sh: runs test items side by side in a pool of workers.
#
# An item is "wine:SUITE" (one suite of build/win/wine_tests.exe) or
# "blackbox:NAME" (tests/blackbox/NAME_test.sh). Each worker has an X display
# of its own (Xvfb chooses a free number) and a Wine prefix of its own (a copy of
# the prepared build/wineprefix, with its own wineserver), so that keyboard
# focus, clipboard, windows and Wine's state of one item never meet another's.
# A worker takes the next item of the queue until it is empty. Every item leaves
# build/test-pool/ITEM.log, ITEM.rc (exit code) and ITEM.ms (wall time).
#
#   pool_run JOBS ITEM...

POOL_DIR="$ROOT/build/test-pool"

# Takes the next line of the queue, under a lock shared by the workers.
pool_next() {
  local n
  {
    flock 9
    n=$(cat "$POOL_DIR/next")
    echo $((n + 1)) > "$POOL_DIR/next"
  } 9>"$POOL_DIR/lock"
  sed -n "$((n + 1))p" "$POOL_DIR/queue"
}

pool_item_file() { echo "$POOL_DIR/${1//:/-}"; }

pool_run_item() {
  local item=$1 file start rc
  file=$(pool_item_file "$item")
  start=$(date +%s%3N)
  echo "$start" > "$file.start"
  case $item in
    wine:*)
      local suite=${item#wine:} locale_env=""
      # The Dbcs suites need a double-byte code page: Wine takes 932 from this locale.
      # The suites of names outside the code page need a UTF-8 locale, which every
      # Debian system has, or Wine gives no such name to the file system.
      case $suite in
        Dbcs*) locale_env="LC_ALL=ja_JP.UTF-8" ;;
        WideNames|DroppedFiles|PrintWideNames) locale_env="LC_ALL=C.UTF-8" ;;
      esac
      timeout 600 env $locale_env wine "$ROOT/build/win/wine_tests.exe" --gtest_filter="$suite.*" > "$file.log" 2>&1
      rc=$? ;;
    blackbox:*)
      timeout 900 bash "$ROOT/tests/blackbox/${item#blackbox:}_test.sh" > "$file.log" 2>&1
      rc=$? ;;
  esac
  echo "$rc" > "$file.rc"
  echo $(( $(date +%s%3N) - start )) > "$file.ms"
}

pool_worker() {
  local slot=$1 xvfb="" display item
  export WINEPREFIX="$POOL_DIR/prefix-$slot"
  if [ "$POOL_JOBS" -eq 1 ]; then
    # One job: the prepared prefix and the display of the whole run, as before.
    export WINEPREFIX="$ROOT/build/wineprefix"
  else
    rm -rf "$WINEPREFIX"
    cp -a "$ROOT/build/wineprefix" "$WINEPREFIX"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$POOL_DIR/display-$slot" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do
      display=$(cat "$POOL_DIR/display-$slot" 2>/dev/null)
      [ -n "$display" ] && DISPLAY=":$display" xdpyinfo >/dev/null 2>&1 && break
      sleep 0.1
    done
    export DISPLAY=":$display"
  fi
  while item=$(pool_next) && [ -n "$item" ]; do
    pool_run_item "$item"
  done
  wineserver -k 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  [ "$POOL_JOBS" -eq 1 ] || rm -rf "$WINEPREFIX"
  return 0
}

pool_run() {
  POOL_JOBS=$1; shift
  [ "$POOL_JOBS" -gt $# ] && POOL_JOBS=$#
  rm -rf "$POOL_DIR"; mkdir -p "$POOL_DIR"
  [ $# -gt 0 ] || return 0
  printf '%s\n' "$@" > "$POOL_DIR/queue"
  echo 0 > "$POOL_DIR/next"
  local slot pids=()
  for slot in $(seq "$POOL_JOBS"); do
    pool_worker "$slot" &
    pids+=($!)
  done
  wait "${pids[@]}"
}
