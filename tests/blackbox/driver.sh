# The black-box driver, sourced by tests/blackbox/*_test.sh: runs the real
# tolva.exe under Wine in a virtual desktop on Xvfb, in a program folder of its
# own, presses real keys with xdotool, closes it and keeps a screenshot.
#
#   bb_init NAME          fresh program folder build/blackbox/NAME with tolva.exe
#   bb_path FILE          the Unix path of FILE in that folder
#   bb_winpath FILE       its Windows path (for the command line)
#   bb_start [ARGS...]    start the editor (Windows paths as separate arguments), wait for its window
#   bb_start_another [ARGS...]   start a second editor in the same folder beside the running one
#                         (BB_WAIT_MS milliseconds at most, 30000 by default)
#   bb_keys KEY...        xdotool key names (ctrl+s, Return, shift+Home ...)
#   bb_type TEXT          type text with real key presses
#   bb_caption            the caption, as hex bytes
#   bb_wcaption           the caption, as the hex of its UTF-8
#   bb_dialogs            "caption|text" of each visible dialog and message box
#   bb_expect_no_dialog TEXT   no dialog is shown, or none is any longer within 10 s; else fails with TEXT
#   bb_click CAPTION ID   a real mouse click on control ID of the visible dialog CAPTION
#   bb_item_text CAPTION ID   the text of that control
#   bb_shot [NAME]        screenshot into build/blackbox/NAME.png
#   bb_wait_exit          wait until the program has ended (fails after 20 s)
#   bb_expect_bytes FILE HEX   the file's bytes become the expected hex string (10 s at most)
#   bb_wait_for CMD...    run CMD until it succeeds (BB_EXPECT_MS, 10 s by default); false after that
#   bb_expect_dialog GREP-ARGS...   a dialog whose line matches is shown and in front within that time, else fails
#   bb_expect_dialogs TEXT [WHAT]   the dialogs become exactly TEXT ("" none), the top one in front, else fails
#   bb_expect_front CAPTION         the dialog CAPTION becomes the active window, else fails
#   bb_expect_caption HEX [WHAT]    the caption becomes HEX, else fails
#   bb_expect_item CAPTION ID TEXT [WHAT]   control ID of dialog CAPTION comes to hold TEXT, else fails
#   bb_expect_only NAME...     the program folder holds nothing but (some of) these names
#   bb_ms, bb_sleep_ms MS      the time in milliseconds; a pause of MS milliseconds
#   bb_judge_kill FILE OLD NEW   after a kill: FILE is OLD or NEW whole (BB_RESULT old or new);
#                         an empty copy or a whole one of NEW that a kill left join BB_COPIES
#                         (bb_copies_left: how many of them are still there)
#   bb_key_and_kill KEY MS PID...   press KEY; MS ms after the press began, kill -9 the processes;
#                         prints "name:size" of each file in the program folder (or in the folder
#                         BB_KILL_LOOK) just before the kill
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

bb_start() { bb_start_nth 1 "$@"; }
bb_start_another() { bb_start_nth 2 "$@"; }
# Starts an editor and waits until N editor windows are shown.
bb_start_nth() {
  local n=$1; shift
  (cd "$BB_DIR" && exec wine "$BB_DIR/tolva.exe" "$@" >/dev/null 2>&1) &
  BB_PID=$!
  wine "$PROBE" wait "${BB_WAIT_MS:-30000}" "$n" >/dev/null 2>&1 || bb_fail "the editor window did not appear"
  local desk; desk=$(bb_desktop)
  [ -n "$desk" ] && xdotool windowfocus --sync "$desk" 2>/dev/null
  sleep 0.5
}

bb_keys() { xdotool key --delay 80 "$@"; sleep 0.3; }
bb_type() { xdotool type --delay 40 -- "$1"; sleep 0.3; }
bb_caption() { wine "$PROBE" caption 2>/dev/null | tr -d '\r\n'; }
bb_wcaption() { wine "$PROBE" wcaption 2>/dev/null | tr -d '\r\n'; }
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
bb_ended() { [ -z "$(bb_running)" ]; }
bb_wait_exit() { BB_EXPECT_MS=20000 bb_wait_for bb_ended || bb_fail "the editor did not end"; }
bb_kill() {
  local p
  for p in $(bb_own_pids); do
    kill "$p" 2>/dev/null
  done
  return 0
}

bb_hex() { od -An -v -tx1 "$1" | tr -d ' \n'; }
# The same for a text given as $1.
bb_text_hex() { printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n'; }
# The bytes of the caption the editor shows for the document named $1.
bb_caption_hex() { printf '%s \x97 Tolvane Edit' "$1" | od -An -v -tx1 | tr -d ' \n'; }
# No dialog or message box is shown, or none is any longer within 10 s (one
# that a key closes goes when the program has the key); else fails with TEXT.
bb_expect_no_dialog() { bb_expect_dialogs "" "$1"; }
# Waits up to $1 seconds for a dialog whose line matches $2.
bb_wait_dialog() { BB_EXPECT_MS=$(( $1 * 1000 )) bb_expect_dialog -- "$2"; }
# The program writes the file after the keys that ask for it have reached it,
# which on a busy machine is later than the keys' own pause: wait for it.
bb_expect_bytes() {
  local got deadline=$(( $(bb_ms) + ${BB_EXPECT_MS:-10000} ))
  while got=$(bb_hex "$1"); [ "$got" != "$2" ] && [ "$(bb_ms)" -lt "$deadline" ]; do sleep 0.1; done
  [ "$got" = "$2" ] || bb_fail "bytes of $1: got $got, expected $2"
}
# Runs the command given until it succeeds or BB_EXPECT_MS pass; a save or a
# re-flow under load can land well after the key that asked for it.
bb_wait_for() {
  local deadline=$(( $(bb_ms) + ${BB_EXPECT_MS:-10000} ))
  until "$@"; do [ "$(bb_ms)" -lt "$deadline" ] || return 1; sleep 0.1; done
}
# FILE's text is TEXT.
bb_file_is() { [ "$(cat "$1" 2>/dev/null)" = "$2" ]; }
# States the program reaches some time after the keys that lead to them (a dialog
# shown or gone, a caption, a control's text): conditions for bb_wait_for, and
# waits for them that fail with what is there instead.
bb_dialog_shown() { bb_dialogs | grep -q "$@"; }      # GREP-ARGS... : a dialog's line matches
bb_dialog_gone() { ! bb_dialog_shown "$@"; }
bb_dialogs_are() { [ "$(bb_dialogs)" = "$1" ]; }      # TEXT: the dialogs' lines are TEXT ("" none)
bb_caption_is() { [ "$(bb_caption)" = "$1" ]; }       # HEX
bb_item_is() { [ "$(bb_item_text "$1" "$2")" = "$3" ]; }   # CAPTION ID TEXT
# A dialog is shown a moment before it is the active window with the focus in
# one of its controls; a key pressed in between is lost (a message box that a
# click's activation brought up under load let its Return go that way). So a
# dialog that keys are for is waited for until it is in front.
bb_front() { wine "$PROBE" foreground 2>/dev/null | head -n1 | tr -d '\r'; }
# CAPTION: the dialog is active and one of its controls has the focus.
bb_dialog_in_front() {
  local front; front=$(wine "$PROBE" foreground 2>/dev/null | tr -d '\r')
  [[ "${front%%$'\n'*}" == "#32770|$1|"* && "$front" == *" active=#32770 focus="[A-Za-z#]* &&
     "$front" != *" focus=RichEdit20A "* ]]
}
bb_expect_front() {
  bb_wait_for bb_dialog_in_front "$1" ||
    bb_fail "the dialog '$1' is not in front: $(wine "$PROBE" foreground 2>/dev/null | tr -d '\r' | tr '\n' ' ')"
}
# The shown dialog with a line that matches GREP-ARGS comes in front (a message
# box's text may go on over several lines; its first one holds the caption).
bb_front_of() {
  local shown n head
  shown=$(bb_dialogs)
  n=$(printf '%s\n' "$shown" | grep -n "$@" | head -n1 | cut -d: -f1)
  head=$(printf '%s\n' "$shown" | head -n "${n:-1}" | grep -F '|' | tail -n1)
  bb_expect_front "${head%%|*}"
}
# The dialog whose line matches GREP-ARGS is shown and in front.
bb_expect_dialog() {
  bb_wait_for bb_dialog_shown "$@" || bb_fail "no dialog like '${*: -1}' (dialogs: $(bb_dialogs))"
  bb_front_of "$@"
}
# The dialogs are TEXT (the top one in front), or none is left ("").
bb_expect_dialogs() {
  bb_wait_for bb_dialogs_are "$1" || bb_fail "${2:-dialogs}: got '$(bb_dialogs)', expected '$1'"
  [ -z "$1" ] || bb_expect_front "${1%%|*}"
}
bb_expect_caption() { bb_wait_for bb_caption_is "$1" || bb_fail "${2:-caption}: $(bb_caption), expected $1 (dialogs: $(bb_dialogs))"; }
bb_expect_item() { bb_wait_for bb_item_is "$1" "$2" "$3" || bb_fail "${4:-control $2 of $1}: '$(bb_item_text "$1" "$2")', expected '$3'"; }
bb_finish() { bb_shot; bb_kill; }

bb_ms() { date +%s%3N; }
bb_sleep_ms() { sleep "$(printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)))"; }
# The kill is timed from before the press, so that it can come even before
# the program has the key; kill -9 ends them as a crash or a power cut would.
bb_key_and_kill() {
  local key=$1 ms=$2 killer
  shift 2
  ( bb_sleep_ms "$ms"; find "${BB_KILL_LOOK:-$BB_DIR}" -maxdepth 1 -type f -printf '%f:%s\n' 2>/dev/null
    kill -9 "$@" 2>/dev/null ) &
  killer=$!
  xdotool key "$key"
  wait "$killer"
}
# A kill in the moment between creating the copy (tlv*.tmp) and marking it
# for removal leaves it empty; one between keeping the finished copy and
# putting it in place leaves the whole new text. Either may stay, beside the
# old file only; BB_COPIES names them for bb_expect_only.
BB_COPIES=""
bb_judge_kill() {
  local f
  if cmp -s "$1" "$2"; then BB_RESULT=old
  elif cmp -s "$1" "$3"; then BB_RESULT=new
  else bb_fail "$(basename "$1") is neither the old nor the new file whole ($(stat -c %s "$1") bytes)"
  fi
  [ "$BB_RESULT" = old ] || return 0
  for f in "$BB_DIR"/tlv*.tmp; do
    [ -f "$f" ] && [[ " $BB_COPIES " != *" ${f##*/} "* ]] || continue
    if [ ! -s "$f" ] || cmp -s "$f" "$3"; then BB_COPIES+=" ${f##*/}"; fi
  done
  return 0
}
# How many of those copies are still there, with their sizes.
bb_copies_left() {
  local f n=0 sizes=""
  for f in $BB_COPIES; do
    [ -e "$BB_DIR/$f" ] && n=$((n + 1)) && sizes+=" $(stat -c %s "$BB_DIR/$f")"
  done
  echo "$n${sizes:+ (bytes:$sizes)}"
}
# Waits a moment for files the system removes after a killed program
# (Wine's server notices the end only shortly after it).
bb_expect_only() {
  local name extra
  for _ in $(seq 30); do
    extra=""
    for name in $(ls -A "$BB_DIR"); do
      [[ " $* " == *" $name "* ]] || extra+=" $name"
    done
    [ -z "$extra" ] && return 0
    sleep 0.1
  done
  bb_fail "left in the folder:$extra ($(cd "$BB_DIR" && ls -l $extra | tr '\n' ';'))"
}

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

# A click into the editor's text brings it back (its window, or the question it
# asks) while the other program is still there: when that one ends by itself the
# editor would be in front without the click.
bb_editor_back() {
  local front; front=$(bb_front)
  [[ "$front" == "TL_EDIT|"* || "$front" == "#32770|Tolvane Edit|"* ]] && kill -0 "$BB_OTHER" 2>/dev/null
}
bb_come_back() {
  xdotool mousemove 300 400 click 1
  bb_wait_for bb_editor_back || bb_fail "the editor did not come back"
}
# Yes to the reload question that a click back into the editor brought up,
# with a click on the button, then the question gone. Under load, Wine now and
# then gives the first key pressed at that question to something else (seen
# from the keyboard only, not yet understood); activation_test.sh answers it
# from the keyboard on purpose, the scripts about other things click.
bb_answer_reload_yes() {
  bb_click "Tolvane Edit" 6
  bb_wait_for bb_dialog_gone -F "File was modified with another program." || bb_fail "the reload question is still up"
}
# The other program of bb_leave gone.
bb_done_with_other() { wait "$BB_OTHER" 2>/dev/null; }
