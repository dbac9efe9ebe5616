#!/usr/bin/env bash
# The editor at 96, 144 and 192 dpi (the prefix's LogPixels): the menu bar with
# the position item, the statistics box, Preferences (dialog 103), Save As with
# its Encoding box (template 130), Find and Replace. Every control of those
# dialogs has its own room inside its dialog, every text of the editor's own
# dialogs fits its control (the DialogLayout Wine tests), and a screenshot of each is kept
# in build/blackbox (scale-DPI-WHAT.png) to be looked at.
source "$(dirname "$0")/driver.sh"

key='HKCU\Control Panel\Desktop'
old_dpi=$(wine reg query "$key" /v LogPixels 2>/dev/null | tr -d '\r' | awk '/LogPixels/ {print $3}')
set_dpi() { wine reg add "$key" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1; }
restore_dpi() {
  if [ -n "$old_dpi" ]; then wine reg add "$key" /v LogPixels /t REG_DWORD /d "$old_dpi" /f >/dev/null 2>&1
  else wine reg delete "$key" /v LogPixels /f >/dev/null 2>&1; fi
}
# The prefix goes back to its own scale however the script ends.
trap 'restore_dpi; bb_kill; stop_xvfb' EXIT

# No control of the dialog reaches outside it or into another one.
# (In a file dialog: the panel of the editor's template, and its place; the
# rest of the dialog is the system's.)
expect_layout() {   # CAPTION WHAT [panel]
  bb_wait_dialog 10 "^$1|"
  local faults; faults=$(wine "$PROBE" layout "$1" ${3:-} 2>/dev/null | tr -d '\r')
  bb_shot "$dpi-$2"
  [ -z "$faults" ] || bb_fail "at $dpi dpi the $2 dialog is cramped: $(echo "$faults" | tr '\n' ' ')"
}

for dpi in 96 144 192; do
  bb_init scale
  set_dpi "$dpi"
  # Every text of the editor's own dialogs fits its control at this scale.
  layout=$(wine "$BB_BUILD/wine_tests.exe" --gtest_filter='DialogLayout.*' 2>&1 | tr -d '\r')
  echo "$layout" | grep -qE '^wine: [1-9][0-9]* passed, 0 failed' ||
    bb_fail "at $dpi dpi: $(echo "$layout" | grep -E 'dpi:|wine:' | tr '\n' ' ')"
  printf 'one\ttwo\tthree\r\nfour\r\n' > "$(bb_path doc.txt)"
  bb_start "$(bb_winpath doc.txt)"
  sleep 1
  BB_NAME=scale
  bb_shot "$dpi-window"
  # The position item at the right end of the menu bar shows the statistics.
  set -- $(wine "$PROBE" textarea 2>/dev/null | tr -d '\r')
  [ $# -eq 4 ] || bb_fail "no text control at $dpi dpi"
  xdotool mousemove $(( $3 - 12 )) $(( $2 - 6 )) click 1
  bb_expect_dialog '^Tolvane Edit|'
  bb_shot "$dpi-statistics"
  bb_keys Return
  bb_keys alt+o p
  expect_layout "Preferences" preferences
  bb_keys Escape
  xdotool key --delay 80 alt+f a
  expect_layout "Save As" save-as panel
  bb_keys Escape
  bb_keys ctrl+f
  expect_layout "Find" find
  bb_keys Escape
  bb_keys ctrl+h
  expect_layout "Replace" replace
  bb_keys Escape
  bb_keys Escape
  bb_wait_exit
done
echo "scale black-box: 96, 144 and 192 dpi laid out; screenshots in build/blackbox/scale-*.png"
