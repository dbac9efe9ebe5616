#!/usr/bin/env bash
# Sessions that use several features in a row with real keys, as a writer or a
# programmer does, checking that one feature leaves the next one working:
# 1. A programmer's session: a macro with a caret mark on its hot key,
#    auto-indent, smart Home, block indent, F3 with the remembered search text,
#    and Ctrl+Z after each, which takes back exactly the last step.
# 2. Settings made in one run and used in the next: a first macro made in the
#    Preferences dialog, options, tab width and align width, Autoindent, Word
#    wrap and the Font dialog; the settings file holds them, and the second run
#    works by them.
# 3. Recent files with their carets across two runs, with the save question on
#    a recent item, Shift+Delete and Shift+Insert, Alt+Backspace, and closing
#    with unsaved changes.
# 4. The Find dialog left open while the file changes outside and the user is
#    away: the reload, then F3 and typing on the new text.
source "$(dirname "$0")/driver.sh"
le32() {
  local v=$1
  printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((v & 255)) $(((v >> 8) & 255)) $(((v >> 16) & 255)) $(((v >> 24) & 255))
}
# A settings file with the default font and colours, widths 80 and 480, empty
# recent lists, the given options and one macro (fVirt and key as hex digits).
one_macro_cfg() {
  local out=$1 options=$2 fvirt=$3 key=$4 text=$5 t
  t=$(printf -- "$text"; printf x); t=${t%x}
  {
    printf "Tlv1$(le32 "$options")$(le32 80)$(le32 480)$(le32 $((${#t} + 1)))$(le32 1)$(le32 0)$(le32 200)$(le32 0)"
    printf '\x01Courier New'; head -c 21 /dev/zero; printf '\xff\xff\xff\x00'
    printf "\\x$fvirt\\x00\\x$key\\x00\\x00\\x10"
    printf -- "$text\\x00"
    head -c 60 /dev/zero
  } > "$out"
}
# Saves with F2 and waits for the file's bytes.
saved_as() {
  bb_keys F2
  bb_expect_bytes "$1" "$(bb_text_hex "$2")"
}
expect_dialogs() {
  local got; got=$(bb_dialogs)
  [ "$got" = "$1" ] || bb_fail "dialogs: got '$got', expected '$1'"
}
SAVE_QUESTION=$'Tolvane Edit|The text was modified.\n\nDo you wish to save changes?'

# ---- 1 ----
bb_init journey-code
# Options 0x3b9: the defaults with Autoindent; "{", a line break, a tab, the
# caret, a line break and "}" on Ctrl+Shift+B.
one_macro_cfg "$(bb_path tolva.cfg)" 0x3b9 0f 42 '{\r\n\t%%c\r\n}'
printf 'int f()\r\n' > "$(bb_path code.c)"
code=$(bb_path code.c)
bb_start "$(bb_winpath code.c)"
bb_keys ctrl+End
bb_type "  if (x) "
bb_keys ctrl+shift+b
bb_type "go();"
bb_keys Return                 # the new line gets the tab of the macro's line
bb_type "stop();"
saved_as "$code" $'int f()\r\n  if (x) {\r\n\tgo();\r\n\tstop();\r\n}'
# Smart Home goes before "stop"; the letter typed there is one Undo, which
# leaves "stop();" typed before it.
bb_keys Home
bb_type "X"
saved_as "$code" $'int f()\r\n  if (x) {\r\n\tgo();\r\n\tXstop();\r\n}'
bb_keys ctrl+z
saved_as "$code" $'int f()\r\n  if (x) {\r\n\tgo();\r\n\tstop();\r\n}'
# The macro's two inner lines and the brace: one Tab indents them, one Ctrl+Z
# takes that back, and Shift+Tab takes one tab off each line that has one.
bb_keys ctrl+Home Down Down shift+Down shift+Down shift+End Tab
saved_as "$code" $'int f()\r\n  if (x) {\r\n\t\tgo();\r\n\t\tstop();\r\n\t}'
bb_keys ctrl+z
saved_as "$code" $'int f()\r\n  if (x) {\r\n\tgo();\r\n\tstop();\r\n}'
bb_keys ctrl+Home Down Down shift+Down shift+Down shift+End shift+Tab
saved_as "$code" $'int f()\r\n  if (x) {\r\ngo();\r\nstop();\r\n}'
bb_keys ctrl+z
saved_as "$code" $'int f()\r\n  if (x) {\r\n\tgo();\r\n\tstop();\r\n}'
# A search from the dialog, then typing and Ctrl+F3: the occurrence it selects
# is typed over, and one Ctrl+Z gives it back without the typing before it.
bb_keys ctrl+Home ctrl+f
bb_expect_dialog '^Find|'
bb_type "f"
bb_keys Return
sleep 0.5
bb_keys Escape
bb_expect_dialogs ""
bb_keys ctrl+End Return
bb_type "int g() { f(); }"
bb_keys ctrl+F3              # upward from the typing's end: the "f" of "f();"
bb_type "h"
saved_as "$code" $'int f()\r\n  if (x) {\r\n\tgo();\r\n\tstop();\r\n}\r\nint g() { h(); }'
bb_keys ctrl+z
saved_as "$code" $'int f()\r\n  if (x) {\r\n\tgo();\r\n\tstop();\r\n}\r\nint g() { f(); }'
bb_keys Escape
bb_wait_exit
bb_finish
echo "journey black-box: a programmer's session"

# ---- 2 ----
bb_init journey-settings
doc=$(bb_path doc.txt)
printf 'x' > "$doc"
bb_start "$(bb_winpath doc.txt)"
bb_keys alt+o p
bb_expect_dialogs "Preferences|Saving"
# The first macro: typed into the Macro box of an empty store, Ctrl+Shift+8 in
# the key box; out of the key box before the Alt keys of the other controls.
bb_keys alt+m
bb_type "<%s>"
bb_keys alt+k ctrl+shift+8 Tab
bb_keys alt+h alt+t Right alt+d
xdotool key End BackSpace BackSpace
bb_type "30"
bb_keys Return
bb_expect_dialogs ""
bb_keys alt+o a          # Autoindent on
bb_keys alt+o w          # Word wrap off
bb_keys alt+o f
bb_expect_dialogs "Font|"
bb_keys alt+s
bb_type "14"
bb_keys Return
bb_expect_dialogs ""
bb_keys ctrl+End
bb_type " y"
bb_keys Escape
bb_expect_dialogs "$SAVE_QUESTION"
bb_keys n
bb_wait_exit
bb_expect_bytes "$doc" "$(bb_text_hex x)"
# Options 0x6e9: the defaults without Smart Home and Word wrap, with Autoindent,
# 8-symbol tabs and the idle bit; width 30; the tab interval the Font dialog
# measured for 14 points (twice four widths, more than the 960 of the dialog);
# height 280; the macro on Ctrl+Shift+8.
cfg=$(bb_hex "$(bb_path tolva.cfg)")
[ "${cfg:0:24}" = "546c7631e90600001e000000" ] || bb_fail "options and width: ${cfg:0:24}"
[ "${cfg:56:8}" = "18010000" ] || bb_fail "font height: ${cfg:56:8}"
tabs=$(( 0x${cfg:30:2}${cfg:28:2}${cfg:26:2}${cfg:24:2} ))
[ "$tabs" -gt 960 ] && [ $((tabs % 2)) = 0 ] || bb_fail "tab interval after the Font dialog: $tabs"
expected=$(printf '\x0f\x00\x38\x00\x00\x10<%%s>\x00' | od -An -v -tx1 | tr -d ' \n')
[ "${cfg:146:${#expected}}" = "$expected" ] || bb_fail "macro: ${cfg:146:${#expected}}"

# The second run works by them: Enter indents, Home goes to the line start,
# the macro runs on its key, and Ctrl+L collapses the blanks and breaks the
# line before column 29.
printf '  one two three four five six seven\r\n' > "$doc"
bb_start "$(bb_winpath doc.txt)"
bb_keys ctrl+Home End Return
bb_type "a"
bb_keys Home
bb_type "H"
saved_as "$doc" $'  one two three four five six seven\r\nH  a\r\n'
bb_keys ctrl+Home shift+End ctrl+shift+8
saved_as "$doc" $'<  one two three four five six seven>\r\nH  a\r\n'
bb_keys ctrl+Home ctrl+l
saved_as "$doc" $'< one two three four five\r\nsix seven>\r\nH  a\r\n'
bb_keys Escape
bb_wait_exit
bb_finish
echo "journey black-box: settings kept for the next run"

# ---- 3 ----
bb_init journey-recent
a=$(bb_path a.txt); b=$(bb_path b.txt)
printf 'alpha beta gamma' > "$a"
printf 'one\r\ntwo' > "$b"
bb_start "$(bb_winpath a.txt)"
bb_keys ctrl+Home ctrl+Right
bb_type "A "
bb_keys ctrl+s                  # the caret, 8, is kept with the save
bb_keys ctrl+o
bb_expect_dialogs "Open|"
bb_keys End shift+Home
bb_type "$(bb_winpath b.txt)"
bb_keys Return
bb_expect_dialogs ""
bb_keys ctrl+End
bb_type "!"
# The File menu's second recent item is a.txt: b.txt is modified, so the
# question comes first; Yes saves it, and a.txt opens with the caret at 8.
bb_keys alt+f
sleep 0.3
bb_keys 1
bb_expect_dialogs "$SAVE_QUESTION"
bb_keys y
bb_expect_bytes "$b" "$(bb_text_hex $'one\r\ntwo!')"
bb_expect_caption "$(bb_caption_hex "$(bb_winpath a.txt)")" "caption after the recent item"
bb_type "Z"
saved_as "$a" 'alpha A Zbeta gamma'
# Shift+Delete cuts "beta ", Shift+Insert pastes it at the end; Alt+Backspace
# takes back the paste, then the cut.
bb_keys shift+ctrl+Right shift+Delete
saved_as "$a" 'alpha A Zgamma'
bb_keys End shift+Insert
saved_as "$a" 'alpha A Zgammabeta '
bb_keys alt+BackSpace
saved_as "$a" 'alpha A Zgamma'
bb_keys alt+BackSpace
saved_as "$a" 'alpha A Zbeta gamma'
bb_type "?"
bb_keys Escape
bb_expect_dialogs "$SAVE_QUESTION"
bb_keys y
bb_wait_exit
[ "$(cat "$a")" != 'alpha A Zbeta gamma' ] || bb_fail "Yes at the exit did not save"

# The next run reopens b.txt with the caret where its save left it, then a.txt
# with the caret of the exit's save; Alt+F4 with No keeps the file.
bb_start
bb_keys alt+f
sleep 0.3
bb_keys 1
bb_expect_caption "$(bb_caption_hex "$(bb_winpath b.txt)")" "caption after the first recent item"
expect_dialogs ""
bb_type "?"
saved_as "$b" $'one\r\ntwo!?'
bb_keys alt+f
sleep 0.3
bb_keys 1
bb_expect_caption "$(bb_caption_hex "$(bb_winpath a.txt)")" "caption after the second recent item"
before=$(cat "$a")
bb_type "+"
bb_keys alt+F4
bb_expect_dialogs "$SAVE_QUESTION"
bb_keys n
bb_wait_exit
[ "$(cat "$a")" = "$before" ] || bb_fail "No at Alt+F4 changed a.txt"
bb_finish
echo "journey black-box: recent files with their carets over two runs"

# ---- 4 ----
bb_init journey-away
doc=$(bb_path doc.txt)
printf 'first dog\r\n' > "$doc"
bb_start "$(bb_winpath doc.txt)"
bb_keys ctrl+End
bb_type "typed"
bb_keys ctrl+Home ctrl+f
bb_expect_dialog '^Find|'
bb_type "dog"
bb_keys Return
sleep 0.5
expect_dialogs "Find|Fi&nd What:"
bb_leave
printf 'changed: dog, cat, dog\r\n' > "$doc"
touch -d '+10 seconds' "$doc"
# A click into the editor's text brings it back, with the question.
xdotool mousemove 600 400 click 1
bb_expect_dialogs $'Tolvane Edit|File was modified with another program. Do you wish to reload it?\nFind|Fi&nd What:'
bb_answer_reload_yes
wait "$BB_OTHER" 2>/dev/null
# The keys are the editor's again: F3 finds "dog" in the new text from the
# start, F3 again the next one, and typing replaces it.
bb_keys ctrl+Home F3 F3
bb_type "cow"
saved_as "$doc" $'changed: dog, cat, cow\r\n'
bb_keys ctrl+z
saved_as "$doc" $'changed: dog, cat, dog\r\n'
bb_keys Escape
bb_wait_exit
bb_finish
echo "journey black-box: passed"
