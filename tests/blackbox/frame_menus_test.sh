#!/usr/bin/env bash
# The main window with real keys, continued: every menu from the keyboard.
source "$(dirname "$0")/driver.sh"

# Bytes LEN at OFFSET of FILE, as hex.
bb_field() { od -An -v -tx1 -j "$2" -N "$3" "$1" | tr -d ' \n'; }
question_shown() { bb_dialog_shown -F "Do you wish to save changes?"; }

# ---- every menu from the keyboard ---------------------------------------------------------
# Each menu by its access key, each item by its letter. Every item that opens a
# dialog hands the keys back to the text once the dialog is closed: the letter
# typed after each one lands in the document.
bb_init frame-menus
: > "$(bb_path doc.txt)"
bb_start "$(bb_winpath doc.txt)"
wait_dialog() {  # the caption of a dialog that is to come up
  bb_wait_for bb_dialog_shown "^$1|" || bb_fail "no dialog $1 after $2: $(bb_dialogs)"
  bb_expect_front "$1"
}
wait_no_dialog() { bb_expect_no_dialog "still shown after Escape"; }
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
bb_wait_for bb_dialog_shown -F "tolva.hlp" || bb_fail "Help Topics showed $(bb_dialogs)"
bb_front_of -F "tolva.hlp"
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
bb_wait_for bb_file_is "$(bb_path doc.txt)" "$(printf '%79s' "One 1. Three 2 two")" ||
  bb_fail "Align Right gave '$(cat "$(bb_path doc.txt)")'"
bb_keys alt+a l F2
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex "One 1. Three 2 two")"
# The position item at the end of the bar, reached with the arrows: statistics.
bb_keys alt+h Right Return
bb_wait_for bb_dialog_shown -F "Tolvane Edit|Lines: 1" || bb_fail "the position item from the keyboard showed $(bb_dialogs)"
bb_expect_front "Tolvane Edit"
bb_keys Return
wait_no_dialog
# Exit from the File menu asks for the modified text; No ends the program.
bb_type "!"
bb_keys alt+f x
bb_wait_for question_shown || bb_fail "Exit with a modified text did not ask: $(bb_dialogs)"
bb_expect_front "Tolvane Edit"
bb_keys n
bb_wait_exit
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex "One 1. Three 2 two")"
bb_finish

echo "frame menus black-box: passed"
