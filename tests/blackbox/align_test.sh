#!/usr/bin/env bash
# Aligning typed text in the real program: type a paragraph, select it, Ctrl+L,
# save and compare the bytes; then the same text right-aligned with Ctrl+R;
# then Ctrl+E on the caret's line alone, and Ctrl+L on the wrapped row End
# left the caret on, at the default width 80; then the examples at width 20.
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

# Nothing selected: only the line that holds the caret is re-flowed, and the
# lines around it keep their breaks; each centred line gets half its margin;
# Ctrl+J changes nothing; one Ctrl+Z gives the line back.
long="one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen"
printf 'top line\r\n%s\r\nlast line\r\n' "$long" > "$(bb_path caret.txt)"
bb_start "$(bb_winpath caret.txt)"
bb_keys ctrl+Home Down Right Right ctrl+e ctrl+s
# Centred lines end before column 80: "one ... thirteen" (71 characters) gets
# (80 - 1 - 71) / 2 = 4 spaces, the last line (24 characters) 27.
centred=$(printf '%4s%s\r\n%27s%s' '' "one two three four five six seven eight nine ten eleven twelve thirteen" '' "fourteen fifteen sixteen")
bb_expect_bytes "$(bb_path caret.txt)" "$(printf 'top line\r\n%s\r\nlast line\r\n' "$centred" | hex)"
bb_keys ctrl+j ctrl+s
sleep 0.5
bb_expect_bytes "$(bb_path caret.txt)" "$(printf 'top line\r\n%s\r\nlast line\r\n' "$centred" | hex)"
bb_keys ctrl+z ctrl+s
bb_expect_bytes "$(bb_path caret.txt)" "$(printf 'top line\r\n%s\r\nlast line\r\n' "$long" | hex)"
bb_shot caret
bb_keys Escape
bb_wait_exit

# A paragraph that wraps: End puts the caret at the end of the first row, and
# Ctrl+L re-flows that row, the one the caret is shown on, not the next. The
# re-flow only turns spaces into line breaks here, and the first line stays
# within the width.
words=""; for i in $(seq 0 99); do words="${words}word$i "; done
printf '%s' "$words" > "$(bb_path wrapped.txt)"
bb_start "$(bb_winpath wrapped.txt)"
bb_keys End ctrl+l ctrl+s
reflowed() { [[ "$(cat "$(bb_path wrapped.txt)")" == *$'\r\n'* ]]; }
bb_wait_for reflowed
saved=$(cat "$(bb_path wrapped.txt)")
first=${saved%%$'\r\n'*}
[[ "$saved" == *$'\r\n'* && ${#first} -lt 80 && "${saved//$'\r\n'/ }" == "$words" ]] ||
  bb_fail "Ctrl+L after End on a wrapped row: $saved"
bb_keys ctrl+z ctrl+s
bb_wait_for bb_file_is "$(bb_path wrapped.txt)" "$words" || bb_fail "Ctrl+Z after the wrapped row's re-flow"
bb_keys Escape
bb_wait_exit

# Width 20 from the settings file (the default 133 bytes but for the width):
# the fox line in all three alignments of a Select All, each taken back with
# one Ctrl+Z; short lines that end a sentence closing their paragraphs; a word
# longer than the width and one that cannot be broken, on the caret's line.
{
  printf 'Tlv1\x99\x03\x00\x00'
  printf '\x14\x00\x00\x00'            # align width 20
  printf '\xe0\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xc8\x00\x00\x00\x00\x00\x00\x00\x01'
  printf 'Courier New'; head -c 21 /dev/zero
  printf '\xff\xff\xff\x00'; head -c 60 /dev/zero
} > "$(bb_path tolva.cfg)"
[ "$(stat -c %s "$(bb_path tolva.cfg)")" = 133 ] || bb_fail "prepared tolva.cfg is not 133 bytes"
expect_saved() {
  bb_keys ctrl+s
  bb_expect_bytes "$(bb_path "$1")" "$(printf '%s' "$2" | hex)"
}
fox="The quick brown fox jumps over the lazy dog and keeps running far away."
printf '%s' "$fox" > "$(bb_path fox.txt)"
bb_start "$(bb_winpath fox.txt)"
bb_keys ctrl+a ctrl+l
expect_saved fox.txt $'The quick brown\r\nfox jumps over the\r\nlazy dog and keeps\r\nrunning far away.'
bb_keys ctrl+z ctrl+a ctrl+r
expect_saved fox.txt $'The quick brown fox\r\njumps over the lazy\r\n      dog and keeps\r\n  running far away.'
bb_keys ctrl+z ctrl+a ctrl+e
expect_saved fox.txt $'The quick brown fox\r\njumps over the lazy\r\n   dog and keeps\r\n running far away.'
bb_keys ctrl+z
expect_saved fox.txt "$fox"
bb_keys Escape
bb_wait_exit

printf 'First line of text.\r\nsecond line that is longer than the first\r\nshort end.\r\nAnother paragraph starts here and goes on.' \
  > "$(bb_path four.txt)"
bb_start "$(bb_winpath four.txt)"
bb_keys ctrl+a ctrl+l
expect_saved four.txt $'First line of text.\r\n\r\nsecond line that\r\nis longer than the\r\nfirst short end.\r\n\r\nAnother paragraph\r\nstarts here and\r\ngoes on.'
bb_keys Escape
bb_wait_exit

xs=$(printf '%030d' 0 | tr 0 x); as=$(printf '%019d' 0 | tr 0 a); bs=$(printf '%020d' 0 | tr 0 b)
printf '%s yy\r\n%s %s' "$xs" "$as" "$bs" > "$(bb_path words.txt)"
bb_start "$(bb_winpath words.txt)"
bb_keys Right ctrl+r
expect_saved words.txt "$(printf '%s\r\n%17syy\r\n%s %s' "$xs" '' "$as" "$bs")"
bb_keys ctrl+End ctrl+l
expect_saved words.txt "$(printf '%s\r\n%17syy\r\n%s\r\n%s' "$xs" '' "$as" "$bs")"
bb_shot width20
bb_keys Escape
bb_wait_exit
bb_finish
echo "align black-box: passed"
