#!/usr/bin/env bash
# The save question and Save As with real keys: an untitled text saved through
# the Save As dialog, a modified document closed with Escape (Cancel keeps it,
# Yes saves it), and a read-only file replaced and still read-only.
source "$(dirname "$0")/driver.sh"
bb_init document
hex() { printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n'; }

# Untitled: Ctrl+S opens Save As; the typed name is created with the text.
bb_start
bb_type "untitled text"
bb_keys ctrl+s
sleep 2
bb_shot save-as
bb_type "$(bb_winpath saved.txt)"
bb_keys Return
sleep 1
bb_expect_bytes "$(bb_path saved.txt)" "$(hex 'untitled text')"
[ "$(bb_caption)" = "$(printf '%s \x97 Tolvane Edit' "$(bb_winpath saved.txt)" | od -An -v -tx1 | tr -d ' \n')" ] ||
  bb_fail "caption after Save As: $(bb_caption)"

# Modified, then Escape: the question; Escape on it is Cancel and the window stays.
bb_keys ctrl+End
bb_type "!"
bb_keys Escape
sleep 1
bb_dialogs | grep -q "The text was modified." || bb_fail "no save question: $(bb_dialogs)"
bb_shot question
bb_keys Escape
sleep 1
[ -n "$(bb_running)" ] || bb_fail "Cancel closed the program"
bb_expect_bytes "$(bb_path saved.txt)" "$(hex 'untitled text')"
# Escape again and Yes (Alt+Y): saved, and the program ends.
bb_keys Escape
sleep 1
bb_keys alt+y
bb_wait_exit
bb_expect_bytes "$(bb_path saved.txt)" "$(hex 'untitled text!')"

# A read-only file is replaced without a question and stays read-only.
printf 'old\r\n' > "$(bb_path ro.txt)"
WINEDEBUG=-all wine cmd /c attrib +r "$(bb_winpath ro.txt)" >/dev/null 2>&1
bb_start "$(bb_winpath ro.txt)"
bb_keys ctrl+a
bb_type "new"
bb_keys ctrl+s
sleep 1
[ -z "$(bb_dialogs)" ] || bb_fail "a dialog came up: $(bb_dialogs)"
bb_keys Escape
bb_wait_exit
bb_expect_bytes "$(bb_path ro.txt)" "$(hex new)"
WINEDEBUG=-all wine cmd /c attrib "$(bb_winpath ro.txt)" 2>/dev/null | tr -d '\r' | grep -q "R " ||
  bb_fail "read-only attribute lost: $(WINEDEBUG=-all wine cmd /c attrib "$(bb_winpath ro.txt)" 2>/dev/null)"
bb_finish
echo "document black-box: passed"
