#!/usr/bin/env bash
# A 100 MB log with real keys, twice: ANSI with CR LF breaks, and UTF-8 with LF
# breaks and accented words. Given on the command line it is named in the
# caption soon, while the control holds only a window of it; Ctrl+End and a
# line typed at the very end, Ctrl+Home, Find (the Ctrl+F dialog, then F3) of a
# word that only two lines near the end hold, a line typed at the second one,
# and Ctrl+S over the very file the editor reads in place. The saved bytes are
# the log's with the two typed lines at their places (in the log's own breaks
# and encoding), every other byte as it was.
source "$(dirname "$0")/driver.sh"
bb_init bigfile
# The logs are removed also when a check fails.
# (The driver may have set its own trap for the end: it still runs.)
driver_exit=$(trap -p EXIT | sed -e "s/^trap -- '//" -e "s/' EXIT\$//")
trap 'rm -f "$BB_DIR"/*.log; '"$driver_exit" EXIT

# "start end line lines length" of the editor's text control (probe caret).
caret() { wine "$PROBE" caret 2>/dev/null | tr -d '\r'; }
# Conditions for bb_wait_for on the caret's state.
selected_length() { set -- $(caret); [ $# -eq 5 ] && [ $(( $2 - $1 )) -eq "$want" ]; }
on_last_line() { set -- $(caret); [ $# -eq 5 ] && [ $1 -eq $2 ] && [ $(( $3 + 1 )) -eq $4 ]; }
found_beyond() { set -- $(caret); [ $# -eq 5 ] && [ $(( $2 - $1 )) -eq "$want" ] && [ "$1" != "$first" ]; }
saved_size() { [ "$(stat -c %s "$log" 2>/dev/null)" = "$1" ]; }

# run NAME BREAK WORD TYPED: writes NAME.log (about 100 MB of numbered lines
# ending in BREAK; in a UTF-8 log each line carries accented words), with WORD
# only on two lines near its end, and goes through the journey above; TYPED is
# the line typed at WORD's second place.
run() {
  local name=$1 brk=$2 word=$3 typed=$4 utf8=0
  [ "$name" = utf8 ] && utf8=1
  log=$(bb_path "$name.log")
  local kept; kept=$(bb_path "$name.orig.log")
  # Lines of about 85 bytes (100 in UTF-8); LC_ALL=C: lengths in bytes. The byte offset of
  # the second line with WORD is where TYPED goes.
  local at
  at=$(LC_ALL=C awk -v brk="$brk" -v word="$word" -v utf8=$utf8 -v out="$log" 'BEGIN {
    n = utf8 ? 1150000 : 1300000; offset = 0
    for (i = 1; i <= n; i++) {
      line = sprintf("%07d 2027-01-03 12:00:00 INFO [worker-%02d] GET /v2/items/%d served in %d ms", i, i % 16, i * 7 % 100000, i % 250)
      if (utf8) line = line (i % 3 ? " caf\303\251 na\303\257ve" : " r\303\251sum\303\251 \303\274ber")
      if (i == n - 300 || i == n - 100) { line = line " " word; if (i == n - 100) print offset }
      line = line brk
      printf "%s", line > out
      offset += length(line)
    }
  }')
  [ "$(stat -c %s "$log")" -gt $((100 * 1024 * 1024)) ] || bb_fail "the $name log is smaller than 100 MB"
  [ "$(grep -c -F -- "$word" "$log")" = 2 ] || bb_fail "the $name log holds '$word' other than twice"
  cp "$log" "$kept"
  local size; size=$(stat -c %s "$log")

  local t0; t0=$(bb_ms)
  bb_start "$(bb_winpath "$name.log")"
  BB_EXPECT_MS=30000 bb_expect_caption "$(bb_caption_hex "$(bb_winpath "$name.log")")" "the caption naming the $name log"
  echo "$name: the caption named the log $(( $(bb_ms) - t0 )) ms after the start"
  bb_expect_no_dialog "a dialog came up on opening the $name log"
  # The control holds a window of the log, not the log.
  set -- $(caret)
  [ $# -eq 5 ] && [ "$5" -gt 1000 ] && [ "$5" -lt 200000 ] || bb_fail "the control holds '$*' (start end line lines length)"
  bb_shot "$name-opened"

  bb_keys ctrl+End
  bb_wait_for on_last_line || bb_fail "Ctrl+End: the caret is not on the last line ($(caret))"
  bb_type "the end"
  bb_keys Return
  bb_keys ctrl+Home
  bb_wait_for eval '[ "$(caret | cut -d" " -f1-3)" = "0 0 0" ]' || bb_fail "Ctrl+Home: $(caret)"

  bb_keys ctrl+f
  bb_expect_dialog '^Find|'
  bb_type "$word"
  # The box's text as the dialog holds it (ANSI, code page 1252).
  bb_expect_item Find 1152 "$(printf '%s' "$word" | iconv -f UTF-8 -t CP1252)" "the Find box"
  bb_keys Return
  want=$(printf '%s' "$word" | iconv -f UTF-8 -t UTF-16LE | wc -c); want=$((want / 2))
  BB_EXPECT_MS=30000 bb_wait_for selected_length || bb_fail "Find did not select '$word' ($(caret))"
  first=$(caret | cut -d' ' -f1)
  bb_keys Escape
  bb_expect_no_dialog "the Find dialog did not close"
  bb_keys F3
  BB_EXPECT_MS=30000 bb_wait_for found_beyond || bb_fail "F3 did not find the second '$word' ($(caret))"
  bb_shot "$name-found"
  bb_keys Home
  bb_type "$typed"
  bb_keys Return

  bb_keys ctrl+s
  # Save puts a whole copy in the log's place: its size comes at once.
  local added=$(( ${#typed} + ${#brk} + 7 + ${#brk} ))
  [ "$utf8" = 1 ] && added=$(( $(printf '%s' "$typed" | wc -c) + 2 * ${#brk} + 7 ))
  BB_EXPECT_MS=60000 bb_wait_for saved_size $((size + added)) ||
    bb_fail "the saved $name log has $(stat -c %s "$log") bytes, expected $((size + added))"
  bb_expect_no_dialog "a dialog came up on saving the $name log"
  local differs
  differs=$({ head -c "$at" "$kept"; printf '%s%s' "$typed" "$brk"; tail -c +$((at + 1)) "$kept"
              printf 'the end%s' "$brk"; } | cmp - "$log" 2>&1) ||
    bb_fail "the saved $name log is not the log with the typed lines: $differs"
  bb_keys Escape
  bb_wait_exit
  ls "$BB_DIR"/tlv*.tmp >/dev/null 2>&1 && bb_fail "a temporary copy is left: $(ls "$BB_DIR")"
  rm -f "$log" "$kept"
  echo "$name: $size bytes opened, took the keys, found '$word' near the end and saved byte for byte"
}

run ansi $'\r\n' needle "found here"
run utf8 $'\n' "fiancée" "trouvé ici"
bb_finish
echo "bigfile: 100 MB logs in ANSI (CR LF) and UTF-8 (LF) edited at the end and near it, saved byte for byte"
