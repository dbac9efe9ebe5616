#!/usr/bin/env bash
# Find and replace through the real modeless dialogs with real keys and clicks
# (each part a file of its own: a reopened file gets its old caret position):
# Find and F3, Match case kept for F3 after the dialog is closed, the Wildcard
# menu, Replace All with its report, F3 at the last occurrence, Replace, and
# Ctrl+F3 upward across line breaks with the messages at the end, a line break
# before a NUL byte; the Search menu by its letters.
source "$(dirname "$0")/driver.sh"
bb_init search
# An immediate look, where the point is that no message came up after the pause.
expect_dialogs() {
  local got; got=$(bb_dialogs)
  [ "$got" = "$1" ] || bb_fail "dialogs: got '$got', expected '$1'"
}
NOTHING_FOUND="Tolvane Edit|Search complete. There is no other occurences of the search string."

# Ctrl+F, type the text, Enter finds it, Escape closes the dialog, and typing
# replaces the found text; then F3 finds the next occurrence from the remembered text.
printf 'hello world\r\nsecond world\r\n' > "$(bb_path doc.txt)"
bb_start "$(bb_winpath doc.txt)"
# With no search text yet, Ctrl+F3 and F3 open the Find dialog.
bb_keys ctrl+F3
bb_expect_dialogs "Find|Fi&nd What:"
bb_keys Escape
bb_expect_dialogs ""
bb_keys F3
bb_expect_dialogs "Find|Fi&nd What:"
bb_keys Escape
bb_expect_dialogs ""
bb_keys ctrl+f
bb_expect_dialog '^Find|'
bb_shot find-dialog
bb_type "world"
bb_keys Return
sleep 0.5
bb_keys Escape
bb_expect_dialogs ""
bb_type "X"
bb_keys F3
sleep 0.5
bb_type "Y"
bb_keys ctrl+s
bb_keys Escape
bb_wait_exit
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex $'hello X\r\nsecond Y\r\n')"

# Match case checked in the dialog holds for F3 after the dialog is closed with
# the focus in its box.
printf 'Word word WORD word\r\n' > "$(bb_path case.txt)"
bb_start "$(bb_winpath case.txt)"
bb_keys ctrl+f
bb_expect_dialog '^Find|'
bb_type "word"
bb_keys alt+c alt+n Return
sleep 0.5
bb_keys Escape
sleep 0.5
bb_keys F3
sleep 0.5
bb_type "X"
bb_keys ctrl+s
bb_keys Escape
bb_wait_exit
bb_expect_bytes "$(bb_path case.txt)" "$(bb_text_hex $'Word word WORD X\r\n')"

# The Wildcard button's menu puts "^p" into the search box and "^t" into the
# replacement box; Replace All joins each "1" line with the next by a tab and
# reports the count; the dialog is hidden when nothing more is found, and F3
# from the top then says that there is nothing more.
printf 'x1\r\nx2\r\ny1\r\nz\r\n' > "$(bb_path wild.txt)"
bb_start "$(bb_winpath wild.txt)"
bb_keys ctrl+h
bb_expect_dialog '^Replace|'
bb_type "1"
bb_click Replace 1038
bb_shot wildcard-menu
bb_keys l
bb_expect_item Replace 1152 "1^p" "search box"
bb_keys Tab
bb_type "-"
bb_click Replace 1038
bb_keys t
bb_expect_item Replace 1153 "-^t" "replacement box"
bb_keys alt+a
bb_expect_dialogs "Tolvane Edit|Replace complete. Number of replaced occurences: 2."
bb_keys Return
bb_expect_dialogs ""
bb_keys ctrl+s
bb_expect_bytes "$(bb_path wild.txt)" "$(bb_text_hex $'x-\tx2\r\ny-\tz\r\n')"
bb_keys ctrl+Home F3
bb_expect_dialogs "$NOTHING_FOUND"
bb_keys Return
bb_expect_dialogs ""
# The next Ctrl+H opens a new dialog with the last texts.
bb_keys ctrl+h
bb_expect_item Replace 1152 "1^p" "new dialog's search box"
bb_expect_front Replace
bb_keys Escape
sleep 0.5
bb_keys Escape
bb_wait_exit

# Replace with nothing selected replaces the next occurrence at once and
# selects the replacement; the next Replace goes on to the following one.
printf 'cat cat cat\r\n' > "$(bb_path rep.txt)"
bb_start "$(bb_winpath rep.txt)"
bb_keys ctrl+h
bb_expect_dialog '^Replace|'
bb_type "cat"
bb_keys Tab
bb_type "dog"
bb_keys alt+r
sleep 0.5
bb_keys alt+r
sleep 0.5
expect_dialogs "Replace|Fi&nd What:"
bb_keys Escape
sleep 0.5
bb_type "Z"
bb_keys ctrl+s
bb_expect_bytes "$(bb_path rep.txt)" "$(bb_text_hex $'dog Z cat\r\n')"
bb_keys Escape
bb_wait_exit
# Replacing a word by itself in capitals: the second Replace goes on to the
# next occurrence instead of taking the first replacement again.
printf 'the the\r\n' > "$(bb_path caps.txt)"
bb_start "$(bb_winpath caps.txt)"
bb_keys ctrl+h
bb_expect_dialog '^Replace|'
bb_type "the"
bb_keys Tab
bb_type "The"
bb_keys alt+r alt+r
sleep 0.5
expect_dialogs "Replace|Fi&nd What:"
bb_keys Escape
sleep 0.5
bb_keys ctrl+s
bb_expect_bytes "$(bb_path caps.txt)" "$(bb_text_hex $'The The\r\n')"
bb_keys Escape
bb_wait_exit

# Across line breaks and upward: "^p" typed with real keys finds a text across
# a line break; Ctrl+F3 searches up from the caret and says when nothing is left
# above. A search text longer than the document, and a Replace after the last
# occurrence, say that nothing is left and hide the dialog; the keys then reach
# the text again, where the last replacement is still selected.
printf 'one end\r\nbegin two end\r\nbegin\r\n' > "$(bb_path up.txt)"
bb_start "$(bb_winpath up.txt)"
bb_keys ctrl+f
bb_expect_dialog '^Find|'
bb_type "end^pbegin"
bb_keys Return
sleep 0.5
bb_keys Escape
bb_expect_dialogs ""
bb_type "X"
bb_keys ctrl+End ctrl+F3
sleep 0.5
expect_dialogs ""
bb_type "Y"
bb_keys ctrl+F3
bb_expect_dialogs "$NOTHING_FOUND"
bb_keys Return
bb_expect_dialogs ""
bb_keys ctrl+h
bb_expect_item Replace 1152 "end^pbegin" "Replace box"
bb_expect_front Replace
bb_type "one X two Y and more"
bb_keys alt+r
bb_expect_dialogs "$NOTHING_FOUND"
bb_keys Return
bb_expect_dialogs ""
bb_keys ctrl+Home ctrl+h
bb_expect_dialog '^Replace|'
bb_type "o"
bb_keys Tab
bb_type "0"
bb_keys alt+r alt+r
sleep 0.5
expect_dialogs "Replace|Fi&nd What:"
bb_keys alt+r
bb_expect_dialogs "$NOTHING_FOUND"
bb_keys Return
bb_expect_dialogs ""
bb_type "Z"
bb_keys ctrl+s
bb_expect_bytes "$(bb_path up.txt)" "$(bb_text_hex $'0ne X twZ Y\r\n')"
bb_keys Escape
bb_wait_exit

# A line break followed by a NUL byte is replaced, the NUL carried along.
printf 'one\r\n\0two\r\n' > "$(bb_path zero.txt)"
bb_start "$(bb_winpath zero.txt)"
bb_keys ctrl+h
bb_expect_dialog '^Replace|'
bb_type "^p"
bb_keys Tab
bb_type "-"
bb_keys alt+r
sleep 0.5
expect_dialogs "Replace|Fi&nd What:"
bb_keys Escape
bb_expect_dialogs ""
bb_keys ctrl+s
bb_expect_bytes "$(bb_path zero.txt)" "$(printf 'one-\0two\r\n' | od -An -v -tx1 | tr -d ' \n')"
bb_keys Escape
bb_wait_exit

# The Search menu by its underlined letters: Find, Find next, Find previous, Replace.
printf 'hello world. bye\r\n' > "$(bb_path menu.txt)"
bb_start "$(bb_winpath menu.txt)"
bb_keys alt+s f
bb_expect_dialogs "Find|Fi&nd What:"
bb_type "o"
bb_keys Return Escape
sleep 0.5
bb_keys alt+s n
sleep 0.5
bb_type "1"
bb_keys alt+s p
sleep 0.5
bb_type "2"
bb_keys alt+s r
bb_expect_dialogs "Replace|Fi&nd What:"
bb_keys Escape
bb_expect_dialogs ""
bb_keys ctrl+s
bb_expect_bytes "$(bb_path menu.txt)" "$(bb_text_hex $'hell2 w1rld. bye\r\n')"
bb_keys Escape
bb_wait_exit

bb_finish
echo "search black-box: passed"
