#!/usr/bin/env bash
# Unsaved typing survives a kill: typed, killed (kill -9) before Save, started
# again, Yes to the question, Save: the file holds the typing, and a normal
# exit leaves nothing behind. Two editors side by side keep a backup each; a
# start after one of them is killed offers that one's, and the other's stays as it was.
source "$(dirname "$0")/driver.sh"
bb_init backup
doc=$(bb_path doc.txt)
kept=$(bb_path backup)

source "$(dirname "$0")/backup_lib.sh"

# ---- type, kill, start again, Yes, Save -------------------------------------
printf 'first line\r\n' > "$doc"
bb_start "$(bb_winpath doc.txt)"
bb_keys ctrl+End
bb_type "The sentence typed before the kill."
wait_backups 1
kill -9 $(bb_own_pids)
bb_wait_exit
bb_start
take_back doc.txt question
bb_keys ctrl+s
printf 'first line\r\nThe sentence typed before the kill.' > "$(bb_path want.txt)"
wait_same "$doc" "$(bb_path want.txt)" || bb_fail "the saved file: $(od -c "$doc" | head)"
# The backup goes right after the file is written, a moment after the bytes show.
backup_gone() { [ ! -e "$kept" ]; }
bb_wait_for backup_gone || bb_fail "the backup stayed after Save: $(ls "$kept")"
bb_keys Escape
bb_wait_exit
rm "$(bb_path want.txt)"
bb_expect_only doc.txt tolva.exe tolva.cfg

# A normal exit after No to the save question leaves no backup either.
bb_start "$(bb_winpath doc.txt)"
bb_type "given up"
wait_backups 1
bb_keys Escape
bb_wait_dialog 10 "modified"
bb_keys n
bb_wait_exit
bb_expect_only doc.txt tolva.exe tolva.cfg

# ---- a log read in place: its edits kept, not the file -------------------------
# A 20 MB log opens as a window of it; typed at its start and at its end, the
# backup is a few hundred bytes; killed, started again, Yes, Save: the file
# holds the log with both edits.
log=$(bb_path server.log)
awk 'BEGIN { for (n = 1; n <= 400000; n++) printf "%08d 2027-01-03T12:00:00Z api-%02d GET /orders/%d 200 %d ms\r\n", n, n % 32, n * 13 % 99991, n % 300 }' > "$log"
{ printf 'FIRST '; cat "$log"; printf 'typed at the end'; } > "$(bb_path want.log)"
bb_start "$(bb_winpath server.log)"
bb_type "FIRST "
bb_keys ctrl+End
bb_type "typed at the end"
wait_backups 1
size=$(stat -c %s "$kept"/tolva-*.bak)
[ "$size" -lt 1024 ] || bb_fail "the backup of a log's edits is $size bytes"
kill -9 $(bb_own_pids)
bb_wait_exit
bb_start
take_back server.log
bb_keys ctrl+s
wait_same "$log" "$(bb_path want.log)" 30 || bb_fail "the saved log: $(stat -c %s "$log") bytes, $(head -c 40 "$log" | od -c | head -3)"
bb_wait_for backup_gone || bb_fail "the backup stayed after Save: $(ls "$kept")"
bb_keys Escape
bb_wait_exit
rm "$log" "$(bb_path want.log)"
bb_expect_only doc.txt tolva.exe tolva.cfg

# ---- two editors side by side --------------------------------------------------
printf 'a\r\n' > "$(bb_path a.txt)"
printf 'b\r\n' > "$(bb_path b.txt)"
bb_start "$(bb_winpath a.txt)"
first=$(bb_own_pids)
bb_keys ctrl+End
bb_type "typed into a"
wait_backups 1
bb_start_another "$(bb_winpath b.txt)"
bb_keys ctrl+End
bb_type "typed into b"
wait_backups 2
kill -9 $first
first_gone() { local p; for p in $first; do [ ! -e "/proc/$p" ] || return 1; done; }
bb_wait_for first_gone || bb_fail "the killed editor is still there"
second=$(bb_own_pids)
mkdir "$(bb_path ref-keep)"
cp "$kept"/tolva-*.bak "$(bb_path ref-keep)/"
# A third start offers a.txt's text, never b.txt's, whose editor still runs.
(cd "$BB_DIR" && exec wine "$BB_DIR/tolva.exe" >/dev/null 2>&1) &
bb_wait_dialog 30 "^Tolvane Edit|.*a[.]txt"
bb_dialogs | grep -q 'b[.]txt' && bb_fail "the other editor's backup was offered: $(bb_dialogs)"
bb_keys Return
sleep 1
bb_keys ctrl+s
printf 'a\r\ntyped into a' > "$(bb_path want.txt)"
wait_same "$(bb_path a.txt)" "$(bb_path want.txt)" || bb_fail "a.txt: $(od -c "$(bb_path a.txt)" | head)"
# b.txt's backup is still there, as its editor wrote it, and that editor runs.
for f in $(ls "$(bb_path ref-keep)"); do
  [ -e "$kept/$f" ] || continue
  grep -q 'typed into b' "$kept/$f" && { cmp -s "$kept/$f" "$(bb_path ref-keep)/$f" || bb_fail "b's backup changed"; b_kept=yes; }
done
[ "${b_kept:-}" = yes ] || bb_fail "b's backup is gone: $(ls "$kept")"
for p in $second; do kill -0 "$p" 2>/dev/null || bb_fail "the second editor ended"; done
bb_finish
echo "backup: black-box passed"
