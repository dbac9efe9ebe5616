#!/usr/bin/env bash
# The keyboard filter with real key presses in the real program: smart Home
# twice, Tab and Shift+Tab on a block of lines, Alt+Insert and a plain Insert
# (neither types anything, and the Insert guard is armed again at exit), while
# Ctrl+Insert and Shift+Insert still copy and paste; save. Then auto-indent on
# Enter, Select All and Tab, Tab and Shift+Tab on selections of other shapes,
# and Shift+Home and Shift+End on selections over
# hundreds of lines and along a line wider than the window; Home and Enter
# after End on a wrapped paragraph; Ctrl+Backspace and Ctrl+Delete by words.
source "$(dirname "$0")/driver.sh"
bb_init keys
hex() { od -An -v -tx1 | tr -d ' \n'; }
# Block indent on selections of other shapes: from the middle of line 3 to the
# start of line 6 (lines 3 to 5 and the break after line 5 stay selected, so a
# second Tab indents them again and a typed key replaces them), each Tab one
# Ctrl+Z; a selection grown upwards; Shift+Tab until nothing is left; Shift+Tab
# without a selection types a tab; Shift+Enter makes a line break; Tab across
# the rows of a wrapped paragraph gives it one tab.
printf 'line1\r\nline2\r\nline3 abc\r\nline4\r\n\r\nline6\r\nline7' > "$(bb_path shapes.txt)"
bb_start "$(bb_winpath shapes.txt)"
# Saves and waits for the saved bytes.
shapes() {
  bb_keys ctrl+s
  bb_expect_bytes "$(bb_path shapes.txt)" "$(printf "$1" | hex)"
}
bb_keys ctrl+Home Down Down Right Right shift+Down shift+Down shift+Down shift+Home shift+Home
bb_keys Tab
shapes 'line1\r\nline2\r\n\tline3 abc\r\n\tline4\r\n\t\r\nline6\r\nline7'
bb_keys Tab
shapes 'line1\r\nline2\r\n\t\tline3 abc\r\n\t\tline4\r\n\t\t\r\nline6\r\nline7'
bb_type "X"
shapes 'line1\r\nline2\r\nXline6\r\nline7'
bb_keys ctrl+z ctrl+z   # the typed key, then the second Tab
shapes 'line1\r\nline2\r\n\tline3 abc\r\n\tline4\r\n\t\r\nline6\r\nline7'
bb_keys ctrl+z
shapes 'line1\r\nline2\r\nline3 abc\r\nline4\r\n\r\nline6\r\nline7'
bb_keys ctrl+Home Down Down Right Right shift+Up shift+Up Tab
shapes '\tline1\r\n\tline2\r\n\tline3 abc\r\nline4\r\n\r\nline6\r\nline7'
bb_keys shift+Tab shift+Tab
shapes 'line1\r\nline2\r\nline3 abc\r\nline4\r\n\r\nline6\r\nline7'
bb_keys ctrl+End shift+Tab
shapes 'line1\r\nline2\r\nline3 abc\r\nline4\r\n\r\nline6\r\nline7\t'
# Shift+Enter without auto-indent is a line break of the text, saved as one.
bb_keys shift+Return
bb_type "8"
shapes 'line1\r\nline2\r\nline3 abc\r\nline4\r\n\r\nline6\r\nline7\t\r\n8'
bb_keys Escape
bb_wait_exit
words=""; for i in $(seq 0 99); do words="${words}word$i "; done
printf 'top\r\n%s\r\nend' "$words" > "$(bb_path shapes.txt)"
bb_start "$(bb_winpath shapes.txt)"
bb_keys Down Right shift+Down Tab
shapes "top\\r\\n\\t${words}\\r\\nend"
bb_keys Escape
bb_wait_exit

: > "$(bb_path doc.txt)"
bb_start "$(bb_winpath doc.txt)"


bb_type "    word"
bb_keys Home        # before the word
bb_type "A"
bb_keys Home Home   # the first non-blank, then the line start
bb_type "B"
bb_keys End Return
bb_type "two"
bb_keys ctrl+Home shift+ctrl+End Tab ctrl+s
bb_shot indented
bb_expect_bytes "$(bb_path doc.txt)" "$(printf '\tB    Aword\r\n\ttwo' | hex)"

bb_keys shift+Tab shift+Tab ctrl+s
bb_expect_bytes "$(bb_path doc.txt)" "$(printf 'B    Aword\r\ntwo' | hex)"

bb_keys ctrl+End alt+Insert alt+Insert Insert
bb_type "!"
bb_keys shift+Home ctrl+Insert End shift+Insert ctrl+s
bb_expect_bytes "$(bb_path doc.txt)" "$(printf 'B    Aword\r\ntwo!two!' | hex)"

bb_keys Escape
bb_wait_exit
# The option word (bytes 4 to 7) is stored whole: the defaults 0x399 with the
# idle bit 0x40, and the Insert guard (0x80) armed again after the Alt+Inserts.
[ "$(head -c 8 "$(bb_path tolva.cfg)" | tail -c 4 | hex)" = "d9030000" ] ||
  bb_fail "option word $(head -c 8 "$(bb_path tolva.cfg)" | tail -c 4 | hex)"

# Auto-indent (switched on from the Options menu): at the end of an indented
# line, inside the blanks, at the very start of a line, and with the caret
# after the one blank of a line.
printf '\t\t x\r\n    y\r\n  a\r\n b\r\nlast\r\n' > "$(bb_path indent.txt)"
bb_start "$(bb_winpath indent.txt)"
bb_keys alt+o a
bb_keys End Return
bb_type "1"
bb_keys Down Home Left Left Return
bb_type "2"
bb_keys Down Home Home Return
bb_type "3"
bb_keys Down Home Home Return
bb_type "4"
bb_keys ctrl+s
bb_expect_bytes "$(bb_path indent.txt)" \
  "$(printf '\t\t x\r\n\t\t 1\r\n  \r\n    2  y\r\n\r\n3  a\r\n \r\n 4b\r\nlast\r\n' | hex)"
# Select All and Tab: every line gets its tab, the empty one too, but not the
# place after the last line break.
bb_keys ctrl+a Tab ctrl+s Escape
bb_wait_exit
bb_expect_bytes "$(bb_path indent.txt)" \
  "$(printf '\t\t\t x\r\n\t\t\t 1\r\n\t  \r\n\t    2  y\r\n\t\r\n\t3  a\r\n\t \r\n\t 4b\r\n\tlast\r\n' | hex)"

# Enter with auto-indent (on since the indent run) on a selection grown
# upwards over a line break: it takes the blanks of the line the caret is on.
printf '  one\r\n\ttwo' > "$(bb_path up.txt)"
bb_start "$(bb_winpath up.txt)"
bb_keys ctrl+End shift+Up Return
bb_type "Z"
bb_keys ctrl+s Escape
bb_wait_exit
bb_expect_bytes "$(bb_path up.txt)" "$(printf '  one\r\n  Z' | hex)"

# Selections that reach hundreds of lines away, so that the view jumps: Shift+Home
# and Shift+End move the caret's end and keep the anchor, in both directions.
: > "$(bb_path long.txt)"
for i in $(seq 1 200); do printf '  line %03d\r\n' "$i" >> "$(bb_path long.txt)"; done
printf '  last' >> "$(bb_path long.txt)"
bb_start "$(bb_winpath long.txt)"
selection() {
  bb_keys alt+h Right Return   # the position item: the statistics box
  bb_expect_dialog -F "Selection length: "
  local seen; seen=$(bb_dialogs | tr -d '\n')
  bb_keys Return
  echo "${seen##*Selection length: }"
}
bb_keys Right Right Right shift+ctrl+End shift+Home
[ "$(selection)" = 2199 ] || bb_fail "Shift+Home down the text: selection $(selection)"
bb_keys shift+Home
[ "$(selection)" = 2197 ] || bb_fail "second Shift+Home: selection $(selection)"
bb_keys shift+End
[ "$(selection)" = 2203 ] || bb_fail "Shift+End: selection $(selection)"
bb_keys ctrl+End Left Left shift+ctrl+Home shift+Home
bb_type "X"
bb_keys ctrl+s Escape
bb_wait_exit
bb_expect_bytes "$(bb_path long.txt)" "$(printf '  Xst' | hex)"

# The same on one line far wider than the window, with word wrap off.
xs=$(printf '%01000d' 0 | tr 0 x)
printf '  %s\r\nnext' "$xs" > "$(bb_path wide.txt)"
bb_start "$(bb_winpath wide.txt)"
bb_keys alt+o w
bb_keys Right Right Right shift+End shift+Home
[ "$(selection)" = 1 ] || bb_fail "Shift+Home back along the wide line: selection $(selection)"
bb_keys shift+End
[ "$(selection)" = 999 ] || bb_fail "Shift+End along the wide line: selection $(selection)"
bb_type "X"
bb_keys ctrl+s Escape
bb_wait_exit
bb_expect_bytes "$(bb_path wide.txt)" "$(printf '  xX\r\nnext' | hex)"

# A paragraph that wraps: End puts the caret at the end of the first row, and
# Home from there goes to that row's first non-blank, then to its start.
words=""; for i in $(seq 0 99); do words="${words}word$i "; done
printf '    %s' "$words" > "$(bb_path wrapped.txt)"
bb_start "$(bb_winpath wrapped.txt)"
bb_keys alt+o w   # word wrap back on
bb_keys End Home
bb_type "X"
bb_keys End Home Home
bb_type "Y"
bb_keys ctrl+s Escape
bb_wait_exit
bb_expect_bytes "$(bb_path wrapped.txt)" "$(printf 'Y    X%s' "$words" | hex)"

# Enter with auto-indent (still on from the indent run: the settings file is
# shared) at the end of the first row of the paragraph as loaded: the new line
# gets the row's blanks.
printf '    %s' "$words" > "$(bb_path wrapped.txt)"
bb_start "$(bb_winpath wrapped.txt)"
bb_keys End Return
bb_type "Z"
bb_keys ctrl+s Escape
bb_wait_exit
saved=$(cat "$(bb_path wrapped.txt)")
[[ "$saved" == *$' \r\n    Zword'* && "${saved/$'\r\n    Z'/}" == "    $words" ]] ||
  bb_fail "Enter at the end of a wrapped row: $saved"

# The control's own word keys: Ctrl+Backspace and Ctrl+Delete take a word (or
# a line break) each, as one undo step that Ctrl+Z and Ctrl+Y take back and
# bring again; Ctrl+Left, Ctrl+Right, Ctrl+Shift+Left and Ctrl+Shift+Right
# move and select by words.
printf 'one two three\r\nfour five\r\nsix' > "$(bb_path words.txt)"
bb_start "$(bb_winpath words.txt)"
words() {
  bb_keys ctrl+s
  bb_expect_bytes "$(bb_path words.txt)" "$(printf "$1" | hex)"
}
bb_keys ctrl+End ctrl+BackSpace
words 'one two three\r\nfour five\r\n'
bb_keys ctrl+BackSpace
words 'one two three\r\nfour five'
bb_keys ctrl+Home ctrl+Delete ctrl+Right ctrl+Delete
words 'two \r\nfour five'
bb_keys ctrl+z
words 'two three\r\nfour five'
bb_keys ctrl+y
words 'two \r\nfour five'
bb_keys ctrl+z ctrl+End ctrl+Left shift+ctrl+Left
bb_type "X"
words 'two three\r\nXfive'
# Ctrl+Right to the end of a line leaves the caret on that line for
# Shift+Home, and for Ctrl+Backspace.
bb_keys ctrl+Home ctrl+Right ctrl+Right shift+Home
bb_type "Y"
words 'Y\r\nXfive'
bb_keys ctrl+Home ctrl+Right ctrl+BackSpace
words '\r\nXfive'
# Ctrl+Shift+Right on the last word of a line selects that word, not the
# start of the next line: the typed key replaces just the word.
bb_type "ab x"
bb_keys ctrl+Home ctrl+Right shift+ctrl+Right
bb_type "Q"
words 'ab Q\r\nXfive'
bb_keys Escape
bb_wait_exit
bb_finish
echo "keys black-box: passed"
