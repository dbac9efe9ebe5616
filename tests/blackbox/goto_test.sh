#!/usr/bin/env bash
# Go To with real keys: Ctrl+G offers the caret's line, a number and Return
# take the caret to the start of that line, where a typed letter lands; a
# number past the last line is told, the dialog stays open for another; the
# Search menu's item opens it too, and Escape there closes only the dialog.
source "$(dirname "$0")/driver.sh"
bb_init goto
hex() { od -An -v -tx1 | tr -d ' \n'; }
for i in $(seq 1 500); do printf 'line %d\r\n' "$i"; done > "$(bb_path doc.txt)"
bb_start "$(bb_winpath doc.txt)"

# The Go To dialog alone (no message box over it), and the text of its number box.
goto_open() { bb_expect_dialogs "Tolvane Edit|&Line number:" "no Go To dialog"; }
goto_closed() { bb_expect_no_dialog "a dialog stayed open"; }
# The saved file, once it holds the expected lines.
expect_saved() {
  bb_keys ctrl+s
  bb_expect_bytes "$(bb_path doc.txt)" "$(printf "$1" | hex)"
}
lines_with() {   # LINE TEXT: the document with TEXT in front of line LINE (and of those in $MARKED)
  local i out=""
  for i in $(seq 1 500); do
    local mark=""
    for m in $MARKED; do [ "${m%%:*}" = "$i" ] && mark="${m#*:}"; done
    out+="${mark}line $i\\r\\n"
  done
  printf '%s' "$out"
}

bb_keys Down Down Right Right   # line 3
bb_keys ctrl+g
goto_open
offered=$(bb_item_text "Tolvane Edit" 1024)
[ "$offered" = "3" ] || bb_fail "Go To offered '$offered', not the caret's line 3"
bb_shot dialog
bb_type "250"                   # the offered number is selected: typing replaces it
bb_keys Return
goto_closed
bb_type "X"
MARKED="250:X"
expect_saved "$(lines_with)"
bb_shot line250

# A number past the last line: the message, then the dialog again, then a right one.
bb_keys ctrl+g
goto_open
bb_type "900"
bb_keys Return
bb_expect_dialog "There is no line 900."
bb_dialogs | grep -q "The document has 501 lines" || bb_fail "the message does not tell the lines: $(bb_dialogs)"
bb_shot toldpast
bb_keys Return                  # OK on the message
goto_open
bb_type "17"
bb_keys Return
goto_closed
bb_type "Y"
MARKED="250:X 17:Y"
expect_saved "$(lines_with)"

# The Search menu's item with its access keys, then Escape: nothing moves and
# the editor stays; the next letter goes where the caret was.
bb_keys alt+s g
goto_open
offered=$(bb_item_text "Tolvane Edit" 1024)
[ "$offered" = "17" ] || bb_fail "Go To from the menu offered '$offered', not 17"
bb_type "400"
bb_keys Escape
goto_closed
bb_type "Z"
MARKED="250:X 17:YZ"
expect_saved "$(lines_with)"
[ -n "$(bb_running)" ] || bb_fail "the editor ended"

bb_keys Escape
bb_wait_exit
bb_finish
