#!/usr/bin/env bash
# The main window with real keys: typing, saving and Escape; the Edit commands
# through their keys, the Edit menu and the context menu; the Options toggles;
# the save question on Escape; the Font and colour dialogs. What counts is what
# a user gets: the saved file's bytes, the dialogs shown, tolva.cfg.
source "$(dirname "$0")/driver.sh"

# Bytes LEN at OFFSET of FILE, as hex.
bb_field() { od -An -v -tx1 -j "$2" -N "$3" "$1" | tr -d ' \n'; }
question_shown() { bb_dialog_shown -F "Do you wish to save changes?"; }
# The R/G/B boxes of the visible Color dialog.
colour() { echo "$(bb_item_text Color 706)/$(bb_item_text Color 707)/$(bb_item_text Color 708)"; }
colour_is() { [ "$(colour)" = "$1" ]; }

# ---- typing, Ctrl+S, Escape ----------------------------------------------------
bb_init frame
printf 'first\r\n' > "$(bb_path doc.txt)"
bb_start "$(bb_winpath doc.txt)"

bb_expect_caption "$(bb_caption_hex "$(bb_winpath doc.txt)")"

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
bb_expect_no_dialog "Ctrl+P showed"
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
bb_wait_for question_shown || bb_fail "Escape with a modified text did not ask: $(bb_dialogs)"
bb_expect_front "Tolvane Edit"
bb_shot question
bb_keys Escape                      # Cancel: the window stays
bb_wait_for bb_dialog_gone -F "Do you wish to save changes?" || bb_fail "the question stayed after Cancel"
[ -n "$(bb_running)" ] || bb_fail "Cancel closed the window"
bb_keys ctrl+s                      # the text is still there: it saves as oneonex
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex oneonex)"
bb_type "y"
bb_keys Escape
bb_wait_for question_shown || bb_fail "second Escape did not ask"
bb_expect_front "Tolvane Edit"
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
# It opens on the editor's font: Courier New, 10 points, regular.
bb_expect_item Font 1136 "Courier New" "Font dialog face"
bb_expect_item Font 1138 "10" "Font dialog size"
bb_expect_item Font 1137 "Regular" "Font dialog style"
bb_expect_front Font
bb_shot font
bb_keys alt+s
bb_type "12"
bb_keys Return
# Stored at once: 12 points are 240 twips, the face kept.
font_stored() { [ "$(bb_field "$(bb_path tolva.cfg)" 28 4)" = "f0000000" ] && [ "$(bb_field "$(bb_path tolva.cfg)" 37 12)" = "$(bb_text_hex 'Courier New')00" ]; }
bb_wait_for font_stored || bb_fail "the Font command stored height $(bb_field "$(bb_path tolva.cfg)" 28 4), face $(bb_field "$(bb_path tolva.cfg)" 37 12)"

bb_keys alt+o b
bb_wait_for colour_is 255/255/255 ||
  bb_fail "Background color opened with $(colour)"
bb_expect_front Color
bb_type "10"; bb_keys alt+g; bb_type "20"; bb_keys alt+b; bb_type "30"
bb_keys Return
sleep 0.5
bb_keys alt+o c
# Font color opens with the text colour, black, not with the new background.
bb_wait_for colour_is 0/0/0 ||
  bb_fail "Font color opened with $(colour)"
bb_expect_front Color
bb_type "200"
bb_keys Return
sleep 0.5
bb_keys alt+o b
bb_wait_for colour_is 10/20/30 ||
  bb_fail "Background color opened again with $(colour)"
bb_expect_front Color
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
bb_expect_caption "$(bb_text_hex 'Tolvane Edit')"
# F1 asks the help system for tolva.hlp, which is not there: the help system,
# not the editor, says so.
bb_keys F1
bb_wait_for bb_dialog_shown -F "tolva.hlp" || bb_fail "F1 showed no word of tolva.hlp: $(bb_dialogs)"
bb_front_of -F "tolva.hlp"
bb_dialogs | grep -q "^Tolvane Edit|" && bb_fail "the editor itself reported the help file: $(bb_dialogs)"
bb_keys n
bb_wait_for bb_dialog_gone -F "tolva.hlp" || bb_fail "the help system's message stayed: $(bb_dialogs)"
bb_type "draft"
# The position item at the right end of the menu bar is a plain item: a click
# runs the statistics command.
xdotool mousemove 1266 29 click 1
bb_expect_dialog -F "Tolvane Edit|Lines: 1"
bb_keys Return
xdotool keydown alt key F4 keyup alt   # the system's close key asks like Escape
bb_wait_for question_shown || bb_fail "Alt+F4 with a modified text did not ask: $(bb_dialogs)"
bb_expect_front "Tolvane Edit"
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
bb_wait_for question_shown || bb_fail "the recent item did not ask: $(bb_dialogs)"
bb_expect_front "Tolvane Edit"
bb_keys Escape                         # Cancel: the document stays, modified
bb_wait_for bb_dialog_gone -F "Do you wish to save changes?" || bb_fail "the question stayed after Cancel"
[ "$(bb_caption)" = "$(bb_caption_hex "$(bb_winpath a.txt)")" ] || bb_fail "caption after Cancel $(bb_caption)"
bb_keys alt+f 1
bb_wait_for question_shown || bb_fail "the recent item did not ask again"
bb_expect_front "Tolvane Edit"
bb_keys n                              # No: b.txt opens, a.txt keeps its bytes
bb_expect_caption "$(bb_caption_hex "$(bb_winpath b.txt)")" "caption after No"
bb_keys Escape
bb_wait_exit
bb_expect_bytes "$(bb_path a.txt)" "$(bb_text_hex alpha)"
# b.txt is first in the list again, a.txt second.
entry() { printf '%02x%s' "${#1}" "$(bb_text_hex "$1")"; }
list="$(entry "$(bb_winpath b.txt)")$(entry "$(bb_winpath a.txt)")"
[ "$(bb_field "$(bb_path tolva.cfg)" 73 $(( ${#list} / 2 )))" = "$list" ] ||
  bb_fail "recent files $(bb_field "$(bb_path tolva.cfg)" 73 $(( ${#list} / 2 )))"
bb_finish

echo "frame black-box: passed"
