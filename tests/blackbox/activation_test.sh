#!/usr/bin/env bash
# Switching to another program and back with the real mouse: a file changed
# meanwhile brings the reload question once, Yes shows the new text and the
# keyboard works at once; with save on switch every switch away writes the file.
source "$(dirname "$0")/driver.sh"
bb_init activation

# Back without an outside change: the editor looks at the file as it becomes
# active; a question would be there within this pause.
expect_no_question() { sleep 1.5; bb_expect_no_dialog "$1"; }
question='Tolvane Edit|File was modified with another program. Do you wish to reload it?'

# 1. Reload after an outside change, answered from the keyboard; then typing works.
printf 'first\r\n' > "$(bb_path doc.txt)"
bb_start "$(bb_winpath doc.txt)"
bb_type "typed "
bb_leave
printf 'changed outside\r\n' > "$(bb_path doc.txt)"
touch -d '+10 seconds' "$(bb_path doc.txt)"
bb_come_back
bb_expect_dialogs "$question" "expected the reload question"
bb_shot question
bb_keys Return
bb_expect_no_dialog "a dialog is still up"
# The click that brought the editor back put the caret below the text, at its end.
bb_type "after"
bb_shot reloaded
bb_keys ctrl+s
bb_expect_bytes "$(bb_path doc.txt)" "$(printf 'changed outside\r\nafter' | od -An -v -tx1 | tr -d ' \n')"
bb_done_with_other

# Away and back without a change (the own save included): no question.
bb_leave
bb_come_back
expect_no_question "asked without an outside change"
bb_done_with_other
bb_keys Escape
bb_wait_exit
echo "activation black-box: reload question once, keys work after Yes"

# A document in a folder with blanks in both names: deleted while the user is
# away, nothing is asked and the text stays; made anew by another program, the
# question comes; changed and made read-only meanwhile, Yes shows the new text
# and a save replaces it and leaves it read-only.
mkdir -p "$(bb_path "a folder")"
odd="a folder/my  doc.txt"
printf 'one\r\n' > "$(bb_path "$odd")"
bb_start "$(bb_winpath "$odd")"
bb_keys ctrl+End
bb_type "kept"
bb_leave
rm "$(bb_path "$odd")"
bb_come_back
expect_no_question "asked about a file that is gone"
bb_done_with_other
bb_leave
printf 'made anew\r\n' > "$(bb_path "$odd")"
touch -d '+10 seconds' "$(bb_path "$odd")"
bb_come_back
bb_expect_dialogs "$question" "no question for the file made anew"
bb_keys Return
bb_done_with_other
bb_leave
printf 'read-only now\r\n' > "$(bb_path "$odd")"
touch -d '+20 seconds' "$(bb_path "$odd")"
chmod 444 "$(bb_path "$odd")"    # Wine reports it read-only
bb_come_back
bb_expect_dialogs "$question" "no question for the read-only file"
bb_keys Return
bb_type "+"
bb_keys ctrl+s
bb_expect_no_dialog "saving the read-only file"
bb_expect_bytes "$(bb_path "$odd")" "$(printf 'read-only now\r\n+' | od -An -v -tx1 | tr -d ' \n')"
[ "$(stat -c %a "$(bb_path "$odd")")" = 444 ] || bb_fail "the file is no longer read-only"
bb_done_with_other
bb_keys Escape
bb_wait_exit
echo "activation black-box: a file deleted, made anew and made read-only while away"

# 2. Save on switch (with the reload question on): each switch away writes the
#    file, modified or not, and the own save is never taken for an outside change.
bb_init activation-save
zeros() { printf '%0*d' $(( $1 * 2 )) 0; }
cfg="$(bb_text_hex Tlv1)db030000""50000000""e0010000""00000000""00000000"
cfg+="00000000""c8000000""00000000""01""$(bb_text_hex 'Courier New')$(zeros 21)""ffffff00"
cfg+="$(zeros 20)$(zeros 40)"
printf '%s' "$cfg" | xxd -r -p > "$(bb_path tolva.cfg)"
printf 'kept\r\n' > "$(bb_path doc.txt)"
touch -d '2001-01-01' "$(bb_path doc.txt)"
bb_start "$(bb_winpath doc.txt)"
bb_leave
written_on_switch() { [ "$(stat -c %Y "$(bb_path doc.txt)")" -gt "$(date -d '2020-01-01' +%s)" ]; }
bb_wait_for written_on_switch || bb_fail "a clean document was not written on the switch"
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex $'kept\r\n')"
bb_come_back
expect_no_question "the own save brought a question"
bb_done_with_other
bb_keys ctrl+End
bb_type "more"
bb_leave
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex $'kept\r\nmore')"
bb_come_back
expect_no_question "the own save brought a question"
bb_done_with_other
bb_keys Escape
bb_wait_exit
bb_finish

# 3. Closing with save on switch: the activation that leaves with the closing
#    window is no switch, so No to the save question keeps the file as it was.
bb_init activation-close
printf '%s' "$cfg" | xxd -r -p > "$(bb_path tolva.cfg)"
printf 'kept' > "$(bb_path doc.txt)"
bb_start "$(bb_winpath doc.txt)"
bb_keys ctrl+End
bb_type "X"
bb_keys Escape
bb_expect_dialog -F "Do you wish to save changes?"
bb_keys n
bb_wait_exit
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex kept)"
# Yes saves it, once.
bb_start "$(bb_winpath doc.txt)"
bb_keys ctrl+End
bb_type "Y"
bb_keys alt+f x
bb_expect_dialog -F "Do you wish to save changes?"
bb_keys y
bb_wait_exit
bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex keptY)"
bb_finish
echo "activation black-box: passed"
