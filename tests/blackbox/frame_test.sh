#!/usr/bin/env bash
# The main window with real keys: typing, saving and Escape; the Edit commands
# through their keys, the Edit menu and the context menu; the Options toggles;
# the save question on Escape; the Font and colour dialogs. What counts is what
# a user gets: the saved file's bytes, the dialogs shown, tolva.cfg.
source "$(dirname "$0")/driver.sh"

# Bytes LEN at OFFSET of FILE, as hex.
bb_field() { od -An -v -tx1 -j "$2" -N "$3" "$1" | tr -d ' \n'; }
question_shown() { bb_dialogs | grep -qF "Do you wish to save changes?"; }

# ---- typing, Ctrl+S, Escape ----------------------------------------------------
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
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex $'first\r\nHello\r\nworld')"
[ -f "$(bb_path tolva.cfg)" ] || bb_fail "no settings file after exit"
bb_finish

# ---- Edit commands, menus, Options toggles, the save question ---------------------
bb_init frame-edit
printf 'one' > "$(bb_path doc.txt)"
bb_start "$(bb_winpath doc.txt)"
bb_keys ctrl+j                      # bound to nothing: no line break, no change
bb_keys ctrl+p                      # shown beside Print but bound to nothing: no dialog, no character
[ -z "$(bb_dialogs)" ] || bb_fail "Ctrl+P showed $(bb_dialogs)"
bb_keys ctrl+Insert                 # nothing selected: copies the whole text
bb_keys ctrl+End shift+Insert       # oneone
bb_keys ctrl+v                      # oneoneone
bb_keys shift+F10                   # the Edit popup as context menu
bb_shot context
bb_keys u                           # Undo: oneone
bb_keys alt+e u                     # Undo from the Edit menu: one
bb_keys alt+e r                     # Redo: oneone
bb_keys ctrl+s
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex oneone)"
xdotool mousemove 600 400 click 3   # a right click anywhere in the text shows the popup too
sleep 0.5
bb_keys p                           # Paste from it: oneoneone
bb_keys ctrl+z                      # the control's own Undo key: oneone
bb_keys ctrl+s
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex oneone)"
# Alt+Up and Alt+Down (xdotool lets Alt go before the arrow): the case changes
# and the next key, F2, still saves rather than going to the menu bar.
bb_keys ctrl+Home shift+End alt+Up F2
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex ONEONE)"
bb_keys alt+Down F2
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex oneone)"
# Shift+Delete cuts (the text can be pasted back), Alt+Backspace undoes, and
# F2 after it still saves rather than going to the menu bar.
bb_keys ctrl+Home shift+Right shift+Right shift+Right shift+Delete F2
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex one)"
bb_keys ctrl+End ctrl+v F2
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex oneone)"
bb_keys alt+BackSpace F2
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex one)"
bb_keys alt+BackSpace F2
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex oneone)"
# Ctrl+X with nothing selected cuts nothing: the clipboard still holds "one".
bb_keys ctrl+End ctrl+x ctrl+v F2
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex oneoneone)"
bb_keys ctrl+z F2
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex oneone)"
bb_keys ctrl+End
bb_keys alt+o w                     # word wrap off
bb_keys alt+o a                     # autoindent on
bb_type "x"
bb_keys Escape
question_shown || bb_fail "Escape with a modified text did not ask: $(bb_dialogs)"
bb_shot question
bb_keys Escape                      # Cancel: the window stays
sleep 0.5
question_shown && bb_fail "the question stayed after Cancel"
[ -n "$(bb_running)" ] || bb_fail "Cancel closed the window"
bb_keys ctrl+s                      # the text is still there: it saves as oneonex
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex oneonex)"
bb_type "y"
bb_keys Escape
question_shown || bb_fail "second Escape did not ask"
bb_keys n                           # No: ends without saving
bb_wait_exit
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex oneonex)"
options=$(bb_field "$(bb_path tolva.cfg)" 4 4)
# Word wrap (0x100) went off and autoindent (0x20) came on; the other default bits stay.
[ $(( 0x${options:2:2}${options:0:2} & 0x3B9 )) -eq $(( 0x2B9 )) ] || bb_fail "option word $options"
bb_finish

# ---- Font and colour dialogs ---------------------------------------------------------
bb_init frame-font
printf 'a\tb\r\n' > "$(bb_path doc.txt)"
bb_start "$(bb_winpath doc.txt)"
bb_keys alt+o f
sleep 0.5
# It opens on the editor's font: Courier New, 10 points, regular.
[ "$(bb_item_text Font 1136)" = "Courier New" ] || bb_fail "Font dialog face '$(bb_item_text Font 1136)'"
[ "$(bb_item_text Font 1138)" = "10" ] || bb_fail "Font dialog size '$(bb_item_text Font 1138)'"
[ "$(bb_item_text Font 1137)" = "Regular" ] || bb_fail "Font dialog style '$(bb_item_text Font 1137)'"
bb_shot font
bb_keys alt+s
bb_type "12"
bb_keys Return
sleep 0.5
# Stored at once: 12 points are 240 twips, the face kept.
[ -f "$(bb_path tolva.cfg)" ] || bb_fail "the Font command wrote no settings file"
[ "$(bb_field "$(bb_path tolva.cfg)" 28 4)" = "f0000000" ] || bb_fail "height $(bb_field "$(bb_path tolva.cfg)" 28 4)"
[ "$(bb_field "$(bb_path tolva.cfg)" 37 12)" = "$(bb_text_hex 'Courier New')00" ] || bb_fail "face $(bb_field "$(bb_path tolva.cfg)" 37 12)"

bb_keys alt+o b
sleep 0.5
[ "$(bb_item_text Color 706)/$(bb_item_text Color 707)/$(bb_item_text Color 708)" = "255/255/255" ] ||
  bb_fail "Background color opened with $(bb_item_text Color 706)/$(bb_item_text Color 707)/$(bb_item_text Color 708)"
bb_type "10"; bb_keys alt+g; bb_type "20"; bb_keys alt+b; bb_type "30"
bb_keys Return
sleep 0.5
bb_keys alt+o c
sleep 0.5
# Font color opens with the text colour, black, not with the new background.
[ "$(bb_item_text Color 706)/$(bb_item_text Color 707)/$(bb_item_text Color 708)" = "0/0/0" ] ||
  bb_fail "Font color opened with $(bb_item_text Color 706)/$(bb_item_text Color 707)/$(bb_item_text Color 708)"
bb_type "200"
bb_keys Return
sleep 0.5
bb_keys alt+o b
sleep 0.5
[ "$(bb_item_text Color 706)/$(bb_item_text Color 707)/$(bb_item_text Color 708)" = "10/20/30" ] ||
  bb_fail "Background color opened again with $(bb_item_text Color 706)/$(bb_item_text Color 707)/$(bb_item_text Color 708)"
bb_type "99"
bb_keys Escape                      # Cancel keeps the background
sleep 0.5
bb_shot colours
bb_keys Escape                      # only formats changed: no question, the program ends
bb_wait_exit
cfg=$(bb_path tolva.cfg)
[ "$(bb_field "$cfg" 32 4)" = "c8000000" ] || bb_fail "text colour $(bb_field "$cfg" 32 4)"
[ "$(bb_field "$cfg" 69 4)" = "0a141e00" ] || bb_fail "background $(bb_field "$cfg" 69 4)"
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex $'a\tb\r\n')"
bb_finish

# ---- no document, a foreign settings file ----------------------------------------------
bb_init frame-defaults
printf 'Tlv2\x00\x00\x00\x00\x01\x00\x00\x00' > "$(bb_path tolva.cfg)"
bb_start
[ "$(bb_caption)" = "$(bb_text_hex 'Tolvane Edit')" ] || bb_fail "caption $(bb_caption)"
# F1 asks the help system for tolva.hlp, which is not there: the help system,
# not the editor, says so.
bb_keys F1
for _ in $(seq 30); do bb_dialogs | grep -qF "tolva.hlp" && break; sleep 0.3; done
bb_dialogs | grep -qF "tolva.hlp" || bb_fail "F1 showed no word of tolva.hlp: $(bb_dialogs)"
bb_dialogs | grep -q "^Tolvane Edit|" && bb_fail "the editor itself reported the help file: $(bb_dialogs)"
bb_keys n
sleep 0.5
bb_type "draft"
# The position item at the right end of the menu bar is a plain item: a click
# runs the statistics command.
xdotool mousemove 1266 29 click 1
sleep 0.7
bb_dialogs | grep -qF "Tolvane Edit|Lines: 1" || bb_fail "a click on the position item showed: $(bb_dialogs)"
bb_keys Return
xdotool keydown alt key F4 keyup alt   # the system's close key asks like Escape
sleep 0.5
question_shown || bb_fail "Alt+F4 with a modified text did not ask: $(bb_dialogs)"
bb_keys n
bb_wait_exit
# Every default, replaced by a valid file of 133 bytes: the option word (with the
# bit that is set while the editor waits for the user), align width 80, tab
# interval 480, no macros, Courier New 10 pt black on white, empty lists.
zeros() { printf '00%.0s' $(seq "$1"); }
header="$(bb_text_hex Tlv1)d9030000""50000000""e0010000""00000000""00000000"
font="00000000""c8000000""00000000""01$(bb_text_hex 'Courier New')$(zeros 21)"
bb_expect_bytes "$(bb_path tolva.cfg)" "$header$font""ffffff00$(zeros 60)"
bb_finish

# ---- a recent-file item while the text is modified ----------------------------------------
bb_init frame-recent
printf 'alpha' > "$(bb_path a.txt)"
printf 'beta' > "$(bb_path b.txt)"
bb_start "$(bb_winpath b.txt)"
bb_keys Escape
bb_wait_exit
bb_start "$(bb_winpath a.txt)"         # the File menu now lists &0 a.txt and &1 b.txt
bb_keys ctrl+End
bb_type "X"
bb_keys alt+f 1
sleep 0.5
question_shown || bb_fail "the recent item did not ask: $(bb_dialogs)"
bb_keys Escape                         # Cancel: the document stays, modified
sleep 0.5
[ "$(bb_caption)" = "$(bb_caption_hex "$(bb_winpath a.txt)")" ] || bb_fail "caption after Cancel $(bb_caption)"
bb_keys alt+f 1
sleep 0.5
question_shown || bb_fail "the recent item did not ask again"
bb_keys n                              # No: b.txt opens, a.txt keeps its bytes
sleep 0.5
[ "$(bb_caption)" = "$(bb_caption_hex "$(bb_winpath b.txt)")" ] || bb_fail "caption after No $(bb_caption)"
bb_keys Escape
bb_wait_exit
bb_expect_bytes "$(bb_path a.txt)" "$(bb_text_hex alpha)"
# b.txt is first in the list again, a.txt second.
entry() { printf '%02x%s' "${#1}" "$(bb_text_hex "$1")"; }
list="$(entry "$(bb_winpath b.txt)")$(entry "$(bb_winpath a.txt)")"
[ "$(bb_field "$(bb_path tolva.cfg)" 73 $(( ${#list} / 2 )))" = "$list" ] ||
  bb_fail "recent files $(bb_field "$(bb_path tolva.cfg)" 73 $(( ${#list} / 2 )))"
bb_finish

# ---- a settings file that cannot be written ---------------------------------------------
bb_init frame-readonly
printf 'abc' > "$(bb_path doc.txt)"
printf 'junk' > "$(bb_path tolva.cfg)"
chmod 444 "$(bb_path tolva.cfg)"    # Wine reports it read-only
bb_start "$(bb_winpath doc.txt)"
bb_keys alt+o f
sleep 0.5
bb_keys Return                      # OK in the Font dialog: the write fails at once
sleep 0.5
bb_dialogs | grep -qF "Tolvane Edit|Error while saving configuration. Most likely, you are running Tolvane Edit from CD. Please copy it to your hard disk." ||
  bb_fail "no error after the Font command: $(bb_dialogs)"
bb_keys Return
sleep 0.3
bb_keys Escape                      # exit: the error again, and the program still ends
sleep 0.5
bb_dialogs | grep -qF "Error while saving configuration." || bb_fail "no error at exit: $(bb_dialogs)"
bb_keys Return
bb_wait_exit
bb_expect_bytes "$(bb_path tolva.cfg)" "$(bb_text_hex junk)"
bb_finish

# ---- started minimised from another folder, the program in a folder with a blank ------------
bb_init "frame start"
mkdir -p "$(bb_path "doc dir")"
printf 'one\r\ntwo' > "$(bb_path "doc dir/a b.txt")"
# "start /min" asks for a minimised window; the name with a blank stands unquoted.
(cd /tmp && exec wine start /min "$(bb_winpath tolva.exe)" $(bb_winpath "doc dir")\\a b.txt >/dev/null 2>&1) &
wine "$PROBE" wait 30000 >/dev/null 2>&1 || bb_fail "the editor window did not appear"
sleep 0.5
[ "$(wine "$PROBE" window 2>/dev/null | tr -d '\r')" = "1 0" ] || bb_fail "not maximised: $(wine "$PROBE" window 2>/dev/null)"
[ "$(bb_caption)" = "$(printf '%s \x97 Tolvane Edit' "$(bb_winpath "doc dir")\\a b.txt" | od -An -v -tx1 | tr -d ' \n')" ] ||
  bb_fail "caption $(bb_caption)"
xdotool windowfocus --sync "$(bb_desktop)" 2>/dev/null
# Fresh from start-up the loaded text is clean and has nothing to undo: Ctrl+Z
# changes nothing and Escape ends without the question.
bb_keys ctrl+z
bb_keys Escape
wine "$PROBE" gone 20000 >/dev/null 2>&1 || bb_fail "the editor did not end: $(bb_dialogs)"
bb_expect_bytes "$(bb_path "doc dir/a b.txt")" "$(bb_text_hex $'one\r\ntwo')"
[ -f "$(bb_path tolva.cfg)" ] || bb_fail "no tolva.cfg beside the program"
[ -e /tmp/tolva.cfg ] && bb_fail "tolva.cfg was written into the current folder"
bb_finish

# ---- the Find dialog has the keys -------------------------------------------------------------
# While it has the focus, F2, Ctrl+S and F3 go to the dialog, not to the accelerator
# table, and Escape closes the dialog, not the program.
bb_init frame-find
printf 'abc abc' > "$(bb_path a.txt)"
bb_start "$(bb_winpath a.txt)"
bb_keys ctrl+End
bb_type "Z"
bb_keys ctrl+f
sleep 0.7
bb_dialogs | grep -q '^Find|' || bb_fail "Ctrl+F showed $(bb_dialogs)"
bb_type "abc"
bb_keys F2 ctrl+s F3
bb_expect_bytes "$(bb_path a.txt)" "$(bb_text_hex 'abc abc')"
bb_keys Escape
sleep 0.5
[ -z "$(bb_dialogs)" ] || bb_fail "Escape left $(bb_dialogs)"
[ -n "$(bb_running)" ] || bb_fail "Escape in the Find dialog ended the program"
bb_keys ctrl+s                       # back in the text the keys save again
bb_expect_bytes "$(bb_path a.txt)" "$(bb_text_hex 'abc abcZ')"
bb_keys Escape
bb_wait_exit
bb_finish

# ---- a file confirmed in the Open dialog while the settings cannot be written ----------
# The error comes up over the dialog; after OK the chosen file opens all the same.
bb_init frame-readonly-open
printf 'abc' > "$(bb_path a.txt)"
printf 'def' > "$(bb_path b.txt)"
printf 'junk' > "$(bb_path tolva.cfg)"
chmod 444 "$(bb_path tolva.cfg)"
bb_start "$(bb_winpath a.txt)"
bb_keys ctrl+o
sleep 2
bb_keys End shift+Home
bb_type "b.txt"
bb_keys Return
sleep 1
bb_dialogs | grep -qF "Tolvane Edit|Error while saving configuration." || bb_fail "no error at the confirmed file: $(bb_dialogs)"
wine "$PROBE" foreground 2>/dev/null | grep -q '^#32770|Tolvane Edit|' || bb_fail "the error is not in front"
bb_keys Return
sleep 1
[ -z "$(bb_dialogs)" ] || bb_fail "still shown: $(bb_dialogs)"
[ "$(bb_caption)" = "$(bb_caption_hex "$(bb_winpath b.txt)")" ] || bb_fail "b.txt did not open: $(bb_caption)"
bb_type "Z"
bb_keys ctrl+s
bb_expect_bytes "$(bb_path b.txt)" "$(bb_text_hex Zdef)"
bb_keys Escape
sleep 0.5
bb_dialogs | grep -qF "Error while saving configuration." || bb_fail "no error at exit: $(bb_dialogs)"
bb_keys Return
bb_wait_exit
bb_expect_bytes "$(bb_path tolva.cfg)" "$(bb_text_hex junk)"
bb_finish

# ---- a settings file with more after its caret positions --------------------------------
# (a later version may append fields): the macro, the recent file and its caret
# are taken, and the exit writes the same state back without the extra bytes.
bb_init frame-later
printf 'abc' > "$(bb_path doc.txt)"
doc=$(bb_winpath doc.txt)
zeros() { printf '%0*d' $(( $1 * 2 )) 0; }
stored() {  # the file for carets $1 and $2 in slots 0 and 1
  printf '%s' "$(bb_text_hex Tlv1)d9030000""50000000""e0010000""06000000""01000000"
  printf '%s' "00000000""c8000000""00000000""01""$(bb_text_hex 'Courier New')$(zeros 21)""ffffff00"
  printf '%s' "0d004800""0010""$(bb_text_hex hello)00"          # Ctrl+Shift+H types "hello"
  printf '%02x%s' "${#doc}" "$(bb_text_hex "$doc")"; printf '%s' "$(zeros 9)$(zeros 10)"
  printf '%02x000000%02x000000' "$1" "$2"; zeros 32
}
{ stored 3 0; printf '%s' "$(bb_text_hex Tlv2)0100000002000000ffffffff"; } | xxd -r -p > "$(bb_path tolva.cfg)"
bb_start
bb_keys alt+f 0                        # the recent item, caret back at 3
sleep 0.5
[ "$(bb_caption)" = "$(bb_caption_hex "$doc")" ] || bb_fail "the recent item did not open doc.txt: $(bb_caption)"
bb_keys ctrl+shift+h
bb_keys ctrl+s
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex abchello)"
bb_keys Escape
bb_wait_exit
# (reopening moved the caret of slot 0 into slot 1, where it stays)
bb_expect_bytes "$(bb_path tolva.cfg)" "$(stored 8 3)"
bb_finish

# ---- a program folder too deep for a temporary name beside tolva.cfg ---------------------
bb_init frame-deep
top=$(bb_winpath .); top=${top%\\}; top=${top%\\.}
sub=$(printf 'd%.0s' $(seq $(( 247 - ${#top} - 1 ))))   # the folder is 247 characters
mkdir -p "$BB_DIR/$sub"
mv "$BB_DIR/tolva.exe" "$BB_DIR/$sub/"
BB_DIR="$BB_DIR/$sub"
[ "${#top}" -lt 200 ] && [ "$(( ${#top} + 1 + ${#sub} ))" = 247 ] || bb_fail "folder length"
bb_start
bb_keys Escape
sleep 0.5
[ -z "$(bb_dialogs)" ] || bb_fail "a message at exit: $(bb_dialogs)"
bb_wait_exit
[ "$(stat -c %s "$(bb_path tolva.cfg)")" = 133 ] || bb_fail "no settings file in the deep folder"
[ "$(ls "$BB_DIR")" = "$(printf 'tolva.cfg\ntolva.exe')" ] || bb_fail "left in the folder: $(ls "$BB_DIR")"
bb_finish

# ---- every menu from the keyboard ---------------------------------------------------------
# Each menu by its access key, each item by its letter. Every item that opens a
# dialog hands the keys back to the text once the dialog is closed: the letter
# typed after each one lands in the document.
bb_init frame-menus
: > "$(bb_path doc.txt)"
bb_start "$(bb_winpath doc.txt)"
wait_dialog() {  # the caption of a dialog that is to come up
  for _ in $(seq 30); do bb_dialogs | grep -q "^$1|" && return 0; sleep 0.2; done
  bb_fail "no dialog $1 after $2: $(bb_dialogs)"
}
wait_no_dialog() {
  for _ in $(seq 30); do [ -z "$(bb_dialogs)" ] && return 0; sleep 0.2; done
  bb_fail "still shown after Escape: $(bb_dialogs)"
}
typed=""
for item in "alt+f o:Open:a" "alt+f a:Save As:b" "alt+f p:Print:c" "alt+f u:Setup Page:d" \
            "alt+s f:Find:e" "alt+s r:Replace:f" "alt+o f:Font:g" "alt+o b:Color:h" \
            "alt+o c:Color:i" "alt+o p:Preferences:j"; do
  IFS=: read -r keys caption letter <<< "$item"
  bb_keys $keys
  wait_dialog "$caption" "$keys"
  bb_keys Escape
  wait_no_dialog
  bb_type "$letter"
  typed="$typed$letter"
done
bb_keys F2
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex "$typed")"
# Help Topics asks the help system, which cannot find tolva.hlp; after its
# question the keys are the text's again.
bb_keys alt+h h
for _ in $(seq 30); do bb_dialogs | grep -qF "tolva.hlp" && break; sleep 0.3; done
bb_dialogs | grep -qF "tolva.hlp" || bb_fail "Help Topics showed $(bb_dialogs)"
bb_keys n
wait_no_dialog
bb_type "k"
bb_keys F2
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex "${typed}k")"

# The Edit items by their letters; each line: keys, then the saved text.
bb_keys ctrl+a Delete
while IFS='|' read -r keys want; do
  bb_keys $keys F2
  bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex "$want")"
done <<'EOF'
ctrl+Home|
alt+e u|abcdefghijk
alt+e r|
alt+e u|abcdefghijk
ctrl+a alt+e t|
alt+e p|abcdefghijk
alt+e p|abcdefghijkabcdefghijk
alt+e u ctrl+Home shift+Right shift+Right shift+Right alt+e c End alt+e p|abcdefghijkabc
ctrl+Home alt+e c ctrl+End alt+e p|abcdefghijkabcabcdefghijkabc
ctrl+a alt+e e|ABCDEFGHIJKABCABCDEFGHIJKABC
alt+e l|abcdefghijkabcabcdefghijkabc
alt+e s|ABCDEFGHIJKABCABCDEFGHIJKABC
EOF
bb_keys ctrl+a
bb_type "one two. three"
bb_keys ctrl+a alt+e n F2
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex "One two. Three")"
bb_keys alt+e z F2
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex "One Two. Three")"
# Find next and Find previous from the Search menu go on with the last search.
bb_keys ctrl+End
bb_type " two two"
bb_keys ctrl+Home ctrl+f
wait_dialog Find "Ctrl+F"
bb_type "two"
bb_keys Return Escape
wait_no_dialog
bb_keys alt+s n
bb_type "2"
bb_keys alt+s p
bb_type "1"
bb_keys F2
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex "One 1. Three 2 two")"
# The Align items: right (the last character in column 79 of 80), then left again.
bb_keys alt+a r F2
[ "$(cat "$(bb_path doc.txt)")" = "$(printf '%79s' "One 1. Three 2 two")" ] ||
  bb_fail "Align Right gave '$(cat "$(bb_path doc.txt)")'"
bb_keys alt+a l F2
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex "One 1. Three 2 two")"
# The position item at the end of the bar, reached with the arrows: statistics.
bb_keys alt+h Right Return
sleep 0.5
bb_dialogs | grep -qF "Tolvane Edit|Lines: 1" || bb_fail "the position item from the keyboard showed $(bb_dialogs)"
bb_keys Return
wait_no_dialog
# Exit from the File menu asks for the modified text; No ends the program.
bb_type "!"
bb_keys alt+f x
sleep 0.5
question_shown || bb_fail "Exit with a modified text did not ask: $(bb_dialogs)"
bb_keys n
bb_wait_exit
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex "One 1. Three 2 two")"
bb_finish

# ---- the Options toggles hold over a restart ------------------------------------------------
# Word wrap off and autoindent on, from the Options menu: the effects in the
# text, the option word in tolva.cfg, and both again after the next start; then
# back on the defaults the same way. With wrapping End ends the displayed row,
# without it the whole line.
bb_init frame-options
words=""; for i in $(seq 0 59); do words="${words}word$i "; done
printf '  %s' "$words" > "$(bb_path doc.txt)"
option_word() { local o; o=$(bb_field "$(bb_path tolva.cfg)" 4 4); echo $(( 0x${o:2:2}${o:0:2} & 0x120 )); }
# End, a mark, Enter and a second mark, saved and compared with the text:
# $1 the options that should be in force (wrap, indent).
check_effects() {
  printf '  %s' "$words" > "$(bb_path doc.txt)"
  bb_start "$(bb_winpath doc.txt)"
  bb_keys ctrl+Home End
  bb_type "X"
  bb_keys Return
  bb_type "Y"
  bb_keys F2
  local saved; saved=$(cat "$(bb_path doc.txt)")
  case "$1" in
    wrap) [[ "$saved" != *"X"$'\r\n'"Y" && "${saved/X$'\r\n'Y/}" == "  $words" ]] ;;
    indent) [ "$saved" = "  ${words}X"$'\r\n'"  Y" ] ;;
  esac || bb_fail "with $1 in force: '$saved'"
}
check_effects wrap
bb_keys alt+o w alt+o a
bb_keys Escape                      # saved and only options changed: no question
bb_wait_exit
[ "$(option_word)" = $(( 0x020 )) ] || bb_fail "option word after toggling: $(bb_field "$(bb_path tolva.cfg)" 4 4)"
check_effects indent
bb_keys alt+o w alt+o a
bb_keys Escape
bb_wait_exit
[ "$(option_word)" = $(( 0x100 )) ] || bb_fail "option word after toggling back: $(bb_field "$(bb_path tolva.cfg)" 4 4)"
check_effects wrap
bb_keys Escape
bb_wait_exit
bb_finish

# ---- the keyboard and the selection after each dialog ------------------------------------
# Closed by OK, by Cancel or by Escape, every dialog leaves the keys to the
# text with the selection it had: the typed key replaces the selected "cd",
# and Ctrl+S still saves.
bb_init frame-dialogs
printf 'abcdef' > "$(bb_path doc.txt)"
bb_start "$(bb_winpath doc.txt)"
select_cd() { bb_keys ctrl+a; bb_type "abcdef"; bb_keys ctrl+s Home Right Right shift+Right shift+Right; }
shown() {
  for _ in $(seq 30); do bb_dialogs | grep -q "^$1|" && return 0; sleep 0.2; done
  bb_fail "expected the dialog \"$1\", saw: $(bb_dialogs)"
}
typed_after() {
  sleep 0.5
  [ -z "$(bb_dialogs)" ] || bb_fail "after $1 still shown: $(bb_dialogs)"
  bb_type "X"
  bb_keys ctrl+s
  for _ in $(seq 15); do [ "$(cat "$(bb_path doc.txt)")" = abXef ] && break; sleep 0.2; done
  [ "$(cat "$(bb_path doc.txt)")" = abXef ] || bb_fail "typed after $1: $(cat "$(bb_path doc.txt)")"
  select_cd
}
select_cd
bb_keys ctrl+o; shown Open; bb_keys Escape; typed_after "Open, Escape"
bb_keys alt+f a; shown "Save As"; bb_click "Save As" 2; typed_after "Save As, Cancel"
bb_keys alt+o f; shown Font; bb_keys Return; typed_after "Font, OK"
bb_keys alt+o b; shown Color; bb_keys Escape; typed_after "Background color, Escape"
bb_keys alt+o c; shown Color; bb_click Color 1; typed_after "Font color, OK"
bb_keys alt+o p; shown Preferences; bb_click Preferences 1; typed_after "Preferences, OK"
bb_keys alt+h Right Return; shown "Tolvane Edit"; bb_keys Return; typed_after "statistics"
bb_keys alt+f u; shown "Setup Page"; bb_keys Escape; typed_after "Page Setup, Escape"
bb_keys alt+f p; shown Print; bb_keys Escape; typed_after "Print, Escape"
bb_keys ctrl+h; shown Replace; bb_keys Escape; typed_after "Replace, Escape"
# The save question, cancelled: the document and its selection stay.
bb_keys End
bb_type "Y"
bb_keys Home Right Right shift+Right shift+Right Escape
shown "Tolvane Edit"; bb_keys Escape; sleep 0.5
bb_type "X"
bb_keys ctrl+s
sleep 0.5
[ "$(cat "$(bb_path doc.txt)")" = abXefY ] || bb_fail "typed after the save question: $(cat "$(bb_path doc.txt)")"
bb_keys Escape
bb_wait_exit
bb_finish

echo "frame black-box: passed"
