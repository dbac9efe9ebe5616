#!/usr/bin/env bash
# The edit history with real keys in the real program: Enter with auto-indent
# keeps the typing before it undoable; Replace All over thousands of lines,
# block indent, Align and Select All + Delete on a log of thousands of lines
# are each one Undo and one Redo, saved byte for byte; overwrite mode with
# Alt+Insert types over characters and one Ctrl+Z takes the run back.
source "$(dirname "$0")/driver.sh"
bb_init history
log="$(bb_path log.txt)"

# Saves and waits (at most 20 s) until the file holds the expected bytes.
saved_as() {
  bb_keys ctrl+s
  for _ in $(seq 100); do cmp -s "$log" "$1" && return 0; sleep 0.2; done
  cmp "$log" "$1" | head -n 1 >&2
  bb_fail "$2: the saved file is not as expected"
}

# A log of 2,500 lines of about 60 characters, some indented.
original="$(bb_path original.txt)"
for i in $(seq 0 2499); do
  [ $((i % 7)) -eq 0 ] && printf '    '
  printf '2026-12-26 10:%02d INFO worker %d done path=/srv/%d\r\n' $((i % 60)) "$i" $((i * 7))
done > "$original"
cp "$original" "$log"

# 1. Auto-indent: type a line, Enter, type; Ctrl+Z takes back the typing after
#    the break, then the break with its blanks, then the typed line.
bb_start "$(bb_winpath log.txt)"
bb_keys alt+o a   # autoindent on
bb_keys ctrl+Home End
bb_type " first"
bb_keys Return
bb_type "second"
bb_keys ctrl+z ctrl+z
expected="$(bb_path expected.txt)"
{ printf '    2026-12-26 10:00 INFO worker 0 done path=/srv/0 first\r\n'; tail -n +2 "$original"; } > "$expected"
saved_as "$expected" "Enter and two Undo"
bb_keys ctrl+z
saved_as "$original" "three Undo"
bb_keys ctrl+y ctrl+y ctrl+y
{ printf '    2026-12-26 10:00 INFO worker 0 done path=/srv/0 first\r\n    second\r\n'; tail -n +2 "$original"; } > "$expected"
saved_as "$expected" "three Redo"
bb_keys ctrl+z ctrl+z ctrl+z
saved_as "$original" "back to the file"

# 2. Replace All of a word on every line through the Replace dialog, then Undo
#    and Redo.
bb_keys ctrl+Home ctrl+h
bb_expect_dialog '^Replace|'
bb_type "worker"
bb_keys Tab
bb_type "thread"
bb_keys alt+a
BB_EXPECT_MS=30000 bb_expect_dialog -F "Replace complete."
bb_keys Return   # the report of the count
bb_expect_no_dialog "the report stayed"
sed 's/worker/thread/' "$original" > "$expected"
saved_as "$expected" "Replace All"
bb_keys ctrl+z
saved_as "$original" "Undo of Replace All"
bb_keys ctrl+y
saved_as "$expected" "Redo of Replace All"
bb_keys ctrl+z

# 3. Block indent of every line, Align Left of everything, Select All + Delete:
#    one Undo each gives the file back.
bb_keys ctrl+a Tab
sed 's/^/\t/' "$original" > "$expected"
saved_as "$expected" "block indent"
bb_keys ctrl+z
saved_as "$original" "Undo of block indent"
bb_keys ctrl+a ctrl+l
sleep 1
bb_keys ctrl+z
saved_as "$original" "Undo of Align Left"
bb_keys ctrl+a Delete
: > "$expected"
saved_as "$expected" "Select All + Delete"
bb_keys ctrl+z
saved_as "$original" "Undo of Select All + Delete"
bb_keys Escape
bb_wait_exit

# 4. Overwrite mode: Alt+Insert, then typed characters take the place of those
#    after the caret but never of a line break; Alt+Insert again inserts.
printf 'abcd\r\nefgh' > "$log"
bb_start "$(bb_winpath log.txt)"
bb_keys ctrl+Home Right alt+Insert
bb_type "XYZW"
printf 'aXYZW\r\nefgh' > "$expected"
saved_as "$expected" "overwrite"
bb_keys ctrl+z
printf 'abcd\r\nefgh' > "$expected"
saved_as "$expected" "Undo of overwrite"
bb_keys Down Home alt+Insert
bb_type "Q"
printf 'abcd\r\nQefgh' > "$expected"
saved_as "$expected" "insert again"
bb_keys Escape
bb_wait_exit
bb_finish
echo "history: passed"
