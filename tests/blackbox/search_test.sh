#!/usr/bin/env bash
# Find through the real modeless dialog with real keys: Ctrl+F, type the text,
# Enter finds it, Escape closes the dialog, and typing replaces the found text;
# then F3 finds the next occurrence from the remembered text.
source "$(dirname "$0")/driver.sh"
bb_init search
hex() { printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n'; }
printf 'hello world\r\nsecond world\r\n' > "$(bb_path doc.txt)"
bb_start "$(bb_winpath doc.txt)"
bb_keys ctrl+f
sleep 1
bb_shot find-dialog
bb_type "world"
bb_keys Return
sleep 0.5
bb_keys Escape
sleep 0.5
bb_type "X"
bb_keys F3
sleep 0.5
bb_type "Y"
bb_keys ctrl+s
sleep 0.5
bb_keys Escape
bb_wait_exit
bb_expect_bytes "$(bb_path doc.txt)" "$(hex $'hello X\r\nsecond Y\r\n')"
bb_finish
echo "search black-box: passed"
