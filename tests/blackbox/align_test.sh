#!/usr/bin/env bash
# Aligning typed text in the real program: type a paragraph, select it, Ctrl+L,
# save and compare the bytes; then the same text right-aligned with Ctrl+R.
# The width is the default, 80.
source "$(dirname "$0")/driver.sh"
bb_init align
: > "$(bb_path doc.txt)"
bb_start "$(bb_winpath doc.txt)"

hex() { od -An -v -tx1 | tr -d ' \n'; }
first="The quick brown fox jumps over the lazy dog and keeps running far away from"
second="the old farm. It stops at the river."

bb_type "The quick brown fox jumps over the lazy dog and keeps running far away from   the old farm."
bb_keys Return
bb_type "It stops at the river."
bb_keys ctrl+End shift+ctrl+Home ctrl+l ctrl+s
bb_shot left
# Blanks collapsed, the two lines joined and broken again before column 80.
bb_expect_bytes "$(bb_path doc.txt)" "$(printf '%s\r\n%s' "$first" "$second" | hex)"

bb_keys ctrl+End shift+ctrl+Home ctrl+r ctrl+s
bb_shot right
# Right alignment lets a line run to column 79 (left stops one short), so "the"
# moves up; the last line gets a margin of 47 spaces and ends in column 79 too.
bb_expect_bytes "$(bb_path doc.txt)" "$(printf '%s the\r\n%47s%s' "$first" '' "old farm. It stops at the river." | hex)"

bb_keys Escape
bb_wait_exit
bb_finish
echo "align black-box: passed"
