# The black-box driver, sourced by tests/blackbox/*_test.sh: runs the real
# tolva.exe under Wine in a virtual desktop on Xvfb, in a program folder of its
# own, presses real keys with xdotool, closes it and keeps a screenshot.
#
#   bb_init NAME          fresh program folder build/blackbox/NAME with tolva.exe
#   bb_path FILE          the Unix path of FILE in that folder
#   bb_winpath FILE       its Windows path (for the command line)
#   bb_start [ARGS...]    start the editor (Windows paths as separate arguments), wait for its window
#                         (BB_WAIT_MS milliseconds at most, 30000 by default)
#   bb_keys KEY...        xdotool key names (ctrl+s, Return, shift+Home ...)
#   bb_type TEXT          type text with real key presses
#   bb_caption            the caption, as hex bytes
#   bb_dialogs            "caption|text" of each visible dialog and message box
#   bb_click CAPTION ID   a real mouse click on control ID of the visible dialog CAPTION
#   bb_item_text CAPTION ID   the text of that control
#   bb_shot [NAME]        screenshot into build/blackbox/NAME.png
#   bb_wait_exit          wait until the program has ended (fails after 20 s)
#   bb_expect_bytes FILE HEX   compare a file's bytes with the expected hex string
#   bb_finish             screenshot, then end anything still running

set -uo pipefail
BB_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$BB_ROOT/build/wineprefix}" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
source "$BB_ROOT/scripts/xserver.sh"
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  start_xvfb
  # An X server started here ends with the script, or every run would leave one behind.
  trap 'bb_kill; stop_xvfb' EXIT
fi
"$BB_ROOT/scripts/wineprefix.sh"
# BB_BUILD: the folder with tolva.exe and probe.exe (default build/win).
BB_BUILD="${BB_BUILD:-$BB_ROOT/build/win}"
PROBE="$BB_BUILD/probe.exe"

bb_fail() { echo "FAIL: $*" >&2; bb_shot "failure" || true; bb_kill; exit 1; }

bb_init() {
  BB_NAME=$1
  BB_DIR="$BB_ROOT/build/blackbox/$BB_NAME"
  rm -rf "$BB_DIR"; mkdir -p "$BB_DIR"
  cp "$BB_BUILD/tolva.exe" "$BB_DIR/"
  BB_SHOTS="$BB_ROOT/build/blackbox"
}
bb_path() { echo "$BB_DIR/$1"; }
bb_winpath() { winepath -w "$BB_DIR/$1" 2>/dev/null; }

bb_desktop() { xdotool search --name "Wine desktop" 2>/dev/null | head -n1; }

bb_start() {
  (cd "$BB_DIR" && exec wine "$BB_DIR/tolva.exe" "$@" >/dev/null 2>&1) &
  BB_PID=$!
  wine "$PROBE" wait "${BB_WAIT_MS:-30000}" >/dev/null 2>&1 || bb_fail "the editor window did not appear"
  local desk; desk=$(bb_desktop)
  [ -n "$desk" ] && xdotool windowfocus --sync "$desk" 2>/dev/null
  sleep 0.5
}

bb_keys() { xdotool key --delay 80 "$@"; sleep 0.3; }
bb_type() { xdotool type --delay 40 -- "$1"; sleep 0.3; }
bb_caption() { wine "$PROBE" caption 2>/dev/null | tr -d '\r\n'; }
bb_dialogs() { wine "$PROBE" dialogs 2>/dev/null | tr -d '\r'; }
bb_shot() { import -window root "$BB_SHOTS/${BB_NAME}${1:+-$1}.png" 2>/dev/null; }
# A real mouse click on control ID of the visible dialog CAPTION, and that control's text.
bb_click() {
  local r; r=$(wine "$PROBE" rect "$1" "$2" 2>/dev/null | tr -d '\r') || bb_fail "no control $2 in dialog $1"
  set -- $r
  xdotool mousemove $(( ($1 + $3) / 2 )) $(( ($2 + $4) / 2 )) click 1; sleep 0.7
}
bb_item_text() { wine "$PROBE" text "$1" "$2" 2>/dev/null | tr -d '\r'; }

# Only this run's own program: its path names its folder (other checkouts may run
# tests of the same name at the same time). The pattern is written so that it
# does not match the command line of the grep that searches with it.
bb_own_pids() {
  [ -n "${BB_DIR:-}" ] || return 0
  local pattern
  pattern="$(printf '%s' "$BB_DIR" | sed 's/[][\.*^$]/\\&/g')/tolva[.]exe"
  grep -la -- "$pattern" /proc/[0-9]*/cmdline 2>/dev/null | cut -d/ -f3
}
bb_running() { bb_own_pids | head -n1; }
bb_wait_exit() {
  for _ in $(seq 200); do
    [ -z "$(bb_running)" ] && return 0
    sleep 0.1
  done
  bb_fail "the editor did not end"
}
bb_kill() {
  local p
  for p in $(bb_own_pids); do
    kill "$p" 2>/dev/null
  done
  return 0
}

bb_hex() { od -An -v -tx1 "$1" | tr -d ' \n'; }
bb_expect_bytes() {
  local got; got=$(bb_hex "$1")
  [ "$got" = "$2" ] || bb_fail "bytes of $1: got $got, expected $2"
}
bb_finish() { bb_shot; bb_kill; }

# Another program's window takes the activation for $1 ms (6000 by default)
# and then goes away by itself; its process is $BB_OTHER.
bb_leave() {
  wine "$PROBE" other "${1:-6000}" >/dev/null 2>&1 &
  BB_OTHER=$!
  for _ in $(seq 30); do
    wine "$PROBE" foreground 2>/dev/null | grep -q '^ProbeOther|' && { sleep 0.5; return 0; }
    sleep 0.2
  done
  bb_fail "the other program did not become active"
}
