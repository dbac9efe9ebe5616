#!/usr/bin/env bash
# A 20 MB log (more than the control can hold) with real keys: it opens from
# the command line as a window of the store, named in the caption; Ctrl+End
# reaches its last line, a typed line goes in there, Page Up and Ctrl+Home
# move back across the window's edges, a letter typed at the very start goes
# in too, and Ctrl+S writes the whole file: the bytes are the log's with just
# what was typed, over the very file the editor reads in place. Rewritten in
# place by another program meanwhile, the log is asked about and reloaded.
source "$(dirname "$0")/driver.sh"
bb_init window
log=$(bb_path big.log)
# Numbered lines of about 100 bytes with CR LF, 20 MB.
awk 'BEGIN { for (i = 1; i <= 260000; i++) printf "%07d 2027-01-03 12:00:00 INFO [worker-%02d] GET /v2/items/%d served in %d ms\r\n", i, i % 16, i * 7 % 100000, i % 250 }' > "$log"
[ "$(stat -c %s "$log")" -gt $((20 * 1024 * 1024)) ] || bb_fail "the log is smaller than 20 MB"
expected=$(bb_path expected.log)
{ printf 'S'; cat "$log"; printf 'the end\r\n'; } > "$expected"

bb_start "$(bb_winpath big.log)"
[ "$(bb_caption)" = "$(bb_caption_hex "$(bb_winpath big.log)")" ] || bb_fail "caption $(bb_caption | xxd -r -p)"
bb_expect_no_dialog "a dialog came up on opening the log"
bb_shot opened
bb_keys ctrl+End
bb_type "the end"
bb_keys Return
bb_shot end
for _ in $(seq 12); do bb_keys Prior; done
bb_keys ctrl+Home
bb_type "S"
# A save writes 20 MB: waits for the log to become the expected bytes.
expect_saved() {
  for _ in $(seq 100); do
    cmp -s "$log" "$expected" && break
    sleep 0.2
  done
  cmp "$log" "$expected" >/dev/null || bb_fail "the saved log differs from the expected bytes ($(cmp "$log" "$expected" 2>&1 | head -1))"
  bb_expect_no_dialog "a dialog came up on saving the log"
}
bb_keys ctrl+s
expect_saved

# Another program rewrites the start of the log in place while the editor reads
# it: back in the editor the reload question comes, Yes reads the new bytes, and
# a letter typed at the start is saved with them.
bb_leave
printf 'CHANGED' | dd of="$log" bs=1 seek=1 conv=notrunc status=none
touch -d '+10 seconds' "$log"
{ printf 'Y'; cat "$log"; } > "$expected"
bb_come_back
bb_expect_dialogs "Tolvane Edit|File was modified with another program. Do you wish to reload it?" "expected the reload question"
bb_answer_reload_yes
bb_expect_no_dialog "a dialog is still up after the reload"
bb_done_with_other
bb_keys ctrl+Home
bb_type "Y"
bb_keys ctrl+s
expect_saved
bb_keys Escape
bb_wait_exit
rm -f "$log" "$expected"
bb_finish
echo "window: the 20 MB log opened, took the keys, saved byte for byte and reloaded an outside change"
