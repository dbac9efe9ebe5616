#!/usr/bin/env bash
# Typing, Ctrl+S and Escape in the real program: the file gets exactly the typed
# text with CR LF line breaks, the caption names the file with the em dash.
source "$(dirname "$0")/driver.sh"
bb_init frame
printf 'first\r\n' > "$(bb_path doc.txt)"
bb_start "$(bb_winpath doc.txt)"

expected_caption=$(printf '%s \x97 Tolvane Edit' "$(bb_winpath doc.txt)" | od -An -v -tx1 | tr -d ' \n')
[ "$(bb_caption)" = "$expected_caption" ] || bb_fail "caption $(bb_caption)"

bb_keys ctrl+End
bb_type "Hello"
bb_keys Return
bb_type "world"
bb_keys ctrl+s
bb_shot typed
bb_keys Escape
bb_wait_exit
# first CR LF Hello CR LF world
bb_expect_bytes "$(bb_path doc.txt)" "$(printf 'first\r\nHello\r\nworld' | od -An -v -tx1 | tr -d ' \n')"
[ -f "$(bb_path tolva.cfg)" ] || bb_fail "no settings file after exit"
bb_finish
echo "frame black-box: passed"
