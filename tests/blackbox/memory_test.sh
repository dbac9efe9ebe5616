#!/usr/bin/env bash
# Large server logs with real keys: a 20 MB log in UTF-16, more than the
# control can hold, opens as a window of a UTF-8 copy of its text (the modified
# document before asked about first) and saves back in UTF-16 with what was
# typed; an 8 MB log (the first Ctrl+End once ended the program at that size)
# takes Ctrl+End, typing and Ctrl+Home, and Save writes every byte typed.
source "$(dirname "$0")/driver.sh"
bb_init memory

wine "$PROBE" log 20971520 "$(bb_winpath big8.log)" >/dev/null 2>&1 || bb_fail "no log written"
{ printf '\xff\xfe'; iconv -f ASCII -t UTF-16LE < "$(bb_path big8.log)"; } > "$(bb_path big.log)" || bb_fail "no UTF-16 log"
rm -f "$(bb_path big8.log)"
printf 'small text\r\n' > "$(bb_path small.txt)"

bb_start "$(bb_winpath small.txt)"
bb_type "more "
bb_keys ctrl+o
bb_wait_dialog 10 "The text was modified."
bb_keys alt+n
bb_wait_dialog 10 "^Open|"
bb_keys ctrl+a
bb_type "$(bb_winpath big.log)"
bb_keys Return
BB_EXPECT_MS=60000 bb_expect_caption "$(bb_caption_hex "$(bb_winpath big.log)")" "caption of the UTF-16 log"
bb_shot windowed
bb_expect_no_dialog "a dialog came with the UTF-16 log"
[ "$(cat "$(bb_path small.txt)")" = $'small text\r' ] || bb_fail "small.txt was written"
# Typed at its start, Save writes it back in UTF-16, every other byte as it was.
{ printf '\xff\xfe'; printf 'typed ' | iconv -f ASCII -t UTF-16LE; tail -c +3 "$(bb_path big.log)"; } > "$(bb_path big.expected)"
bb_type "typed "
bb_keys ctrl+s
BB_EXPECT_MS=60000 bb_wait_for cmp -s "$(bb_path big.log)" "$(bb_path big.expected)" ||
  bb_fail "the saved UTF-16 log is not what was typed ($(stat -c %s "$(bb_path big.log)") bytes)"
bb_keys Escape
bb_wait_exit

wine "$PROBE" log 8388608 "$(bb_winpath eight.log)" >/dev/null 2>&1 || bb_fail "no log written"
cp "$(bb_path eight.log)" "$(bb_path eight.orig)"
BB_WAIT_MS=120000 bb_start "$(bb_winpath eight.log)"
BB_EXPECT_MS=120000 bb_expect_caption "$(bb_caption_hex "$(bb_winpath eight.log)")" "caption of the log"
bb_keys ctrl+End
bb_type "typed at the end"
bb_keys Return
bb_type "and a line"
bb_keys ctrl+Home
bb_type "first "
bb_shot typed
bb_keys ctrl+s
{ printf 'first '; cat "$(bb_path eight.orig)"; printf 'typed at the end\r\nand a line'; } > "$(bb_path eight.expected)"
BB_EXPECT_MS=60000 bb_wait_for cmp -s "$(bb_path eight.log)" "$(bb_path eight.expected)" ||
  bb_fail "the saved log is not what was typed ($(stat -c %s "$(bb_path eight.log)") bytes, $(stat -c %s "$(bb_path eight.expected)") expected)"
sleep 1
[ -n "$(bb_running)" ] || bb_fail "the program ended"
bb_keys Escape
bb_wait_exit
rm -f "$(bb_path big.log)" "$(bb_path big.expected)" "$(bb_path eight.log)" "$(bb_path eight.orig)" "$(bb_path eight.expected)"
bb_finish
