#!/usr/bin/env bash
# Two files opened in turn with the real program (the command line, then the
# Open dialog), then Escape: tolva.cfg holds both files newest first, the folder
# the dialog confirmed in, and the caret of the file that was saved.
source "$(dirname "$0")/driver.sh"
bb_init recent
printf 'alpha text' > "$(bb_path a.txt)"
printf 'beta\r\n' > "$(bb_path b.txt)"
a=$(bb_winpath a.txt)
b=$(bb_winpath b.txt)
folder=$(bb_winpath .); folder=${folder%\\}; folder=${folder%\\.}
bb_start "$a"

bb_keys ctrl+End ctrl+s       # caret 10 stored with the save
bb_keys ctrl+o
sleep 2
bb_shot open-dialog
bb_keys End shift+Home
bb_type "$b"
bb_keys Return
sleep 1
expected_caption=$(printf '%s \x97 Tolvane Edit' "$b" | od -An -v -tx1 | tr -d ' \n')
[ "$(bb_caption)" = "$expected_caption" ] || bb_fail "caption after Open: $(bb_caption)"
bb_keys Escape
bb_wait_exit

hex() { printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n'; }
entry() { printf '%02x%s' "${#1}" "$(hex "$1")"; }
zeros() { printf '%0*d' $(( $1 * 2 )) 0; }
expected="$(hex Tlv1)d9030000""50000000""e0010000""00000000""00000000"
expected+="00000000""c8000000""00000000""01""$(hex 'Courier New')$(zeros 21)""ffffff00"
expected+="$(entry "$b")$(entry "$a")$(zeros 8)"
expected+="$(entry "$folder")$(zeros 9)"
expected+="0a000000""0a000000""$(zeros 32)"
bb_expect_bytes "$(bb_path tolva.cfg)" "$expected"
bb_finish
echo "recent black-box: passed"
