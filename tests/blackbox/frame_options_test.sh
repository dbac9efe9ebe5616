#!/usr/bin/env bash
# The main window with real keys, continued: the Options toggles over a restart,
# the keyboard and the selection after each dialog.
source "$(dirname "$0")/driver.sh"

# Bytes LEN at OFFSET of FILE, as hex.
bb_field() { od -An -v -tx1 -j "$2" -N "$3" "$1" | tr -d ' \n'; }
question_shown() { bb_dialog_shown -F "Do you wish to save changes?"; }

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
  saved_has_y() { [[ "$(cat "$(bb_path doc.txt)")" == *Y* ]]; }
  bb_wait_for saved_has_y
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
shown() { bb_wait_for bb_dialog_shown "^$1|" || bb_fail "expected the dialog \"$1\", saw: $(bb_dialogs)"; bb_expect_front "$1"; }
typed_after() {
  bb_expect_no_dialog "after $1 still shown"
  bb_type "X"
  bb_keys ctrl+s
  bb_wait_for bb_file_is "$(bb_path doc.txt)" abXef || bb_fail "typed after $1: $(cat "$(bb_path doc.txt)")"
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
shown "Tolvane Edit"; bb_keys Escape; bb_expect_no_dialog "the save question stayed"
bb_type "X"
bb_keys ctrl+s
bb_wait_for bb_file_is "$(bb_path doc.txt)" abXefY || bb_fail "typed after the save question: $(cat "$(bb_path doc.txt)")"
bb_keys Escape
bb_wait_exit
bb_finish

echo "frame options black-box: passed"
