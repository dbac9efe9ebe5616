#!/usr/bin/env bash
# The main window with real keys, continued: a settings file that cannot be written,
# a start from another folder, the Find dialog's keys, a settings file from a later
# version, a program folder too deep for a temporary name.
source "$(dirname "$0")/driver.sh"

# Bytes LEN at OFFSET of FILE, as hex.
bb_field() { od -An -v -tx1 -j "$2" -N "$3" "$1" | tr -d ' \n'; }
question_shown() { bb_dialog_shown -F "Do you wish to save changes?"; }

# Escape ends the program: the settings error comes at exit, the program
# still ends, and tolva.cfg keeps its bytes.
exit_past_settings_error() {
  bb_keys Escape
  bb_wait_dialog 10 "Error while saving configuration."
  bb_keys Return
  bb_wait_exit
  bb_expect_bytes "$(bb_path tolva.cfg)" "$(bb_text_hex junk)"
  bb_finish
}

# ---- a settings file that cannot be written ---------------------------------------------
bb_init frame-readonly
printf 'abc' > "$(bb_path doc.txt)"
printf 'junk' > "$(bb_path tolva.cfg)"
chmod 444 "$(bb_path tolva.cfg)"    # Wine reports it read-only
bb_start "$(bb_winpath doc.txt)"
bb_keys alt+o f
bb_expect_dialog '^Font|'
bb_keys Return                      # OK in the Font dialog: the write fails at once
bb_expect_dialog -F "Tolvane Edit|Error while saving configuration. Most likely, you are running Tolvane Edit from CD. Please copy it to your hard disk."
bb_keys Return
bb_expect_no_dialog "the error stayed after Return"
exit_past_settings_error           # the error again, and the program still ends

# ---- started minimised from another folder, the program in a folder with a blank ------------
bb_init "frame start"
mkdir -p "$(bb_path "doc dir")"
printf 'one\r\ntwo' > "$(bb_path "doc dir/a b.txt")"
# "start /min" asks for a minimised window; the name with a blank stands unquoted.
(cd /tmp && exec wine start /min "$(bb_winpath tolva.exe)" $(bb_winpath "doc dir")\\a b.txt >/dev/null 2>&1) &
wine "$PROBE" wait 30000 >/dev/null 2>&1 || bb_fail "the editor window did not appear"
window_is() { [ "$(wine "$PROBE" window 2>/dev/null | tr -d '\r')" = "$1" ]; }
bb_wait_for window_is "1 0" || bb_fail "not maximised: $(wine "$PROBE" window 2>/dev/null)"
bb_expect_caption "$(bb_caption_hex "$(bb_winpath "doc dir")\\a b.txt")"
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
bb_expect_dialog '^Find|'
bb_type "abc"
bb_keys F2 ctrl+s F3
bb_keys Escape
bb_expect_no_dialog "Escape left"
# F2 and Ctrl+S reached the program before the Escape: a save they made would be there now.
bb_expect_bytes "$(bb_path a.txt)" "$(bb_text_hex 'abc abc')"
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
bb_expect_dialog '^Open|'
bb_keys End shift+Home
bb_type "b.txt"
bb_keys Return
bb_expect_dialog -F "Tolvane Edit|Error while saving configuration."
error_in_front() { wine "$PROBE" foreground 2>/dev/null | grep -q '^#32770|Tolvane Edit|'; }
bb_wait_for error_in_front || bb_fail "the error is not in front"
bb_keys Return
bb_expect_no_dialog "still shown"
bb_expect_caption "$(bb_caption_hex "$(bb_winpath b.txt)")" "b.txt did not open"
bb_type "Z"
bb_keys ctrl+s
bb_expect_bytes "$(bb_path b.txt)" "$(bb_text_hex Zdef)"
exit_past_settings_error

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
bb_expect_caption "$(bb_caption_hex "$doc")" "the recent item did not open doc.txt"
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
bb_expect_no_dialog "a message at exit"
bb_wait_exit
[ "$(stat -c %s "$(bb_path tolva.cfg)")" = 133 ] || bb_fail "no settings file in the deep folder"
[ "$(ls "$BB_DIR")" = "$(printf 'tolva.cfg\ntolva.exe')" ] || bb_fail "left in the folder: $(ls "$BB_DIR")"
bb_finish

echo "frame settings black-box: passed"
