#!/usr/bin/env bash
# The Explorer menu with real keys: the shell's commands for the current file
# (Properties names it, also after Save As under a new name; Delete removes it),
# and an untitled document's menu offers nothing to run.
source "$(dirname "$0")/driver.sh"
bb_init explorer
printf 'doc' > "$(bb_path doc.txt)"
bb_start "$(bb_winpath doc.txt)"

# Opens the Explorer menu from the keyboard (File, then five to the right) and
# presses the access key of one of its items.
explorer_item() {
  bb_keys alt+f Right Right Right Right Right
  sleep 0.5
  bb_shot "menu-$1"
  bb_keys "$1"
}
wait_dialog() { bb_wait_for bb_dialog_shown "^$1|" || bb_fail "expected the dialog \"$1\", saw: $(bb_dialogs)"; bb_expect_front "$1"; }

explorer_item p
wait_dialog "Properties for doc.txt"
bb_keys Escape
bb_expect_no_dialog "the Properties dialog stayed"

# Save As under a new name: the next opening belongs to the new file.
bb_keys alt+f a
wait_dialog "Save As"
bb_keys End shift+Home
bb_type "$(bb_winpath other.txt)"
bb_keys Return
bb_wait_for [ -f "$(bb_path other.txt)" ] || bb_fail "Save As wrote no other.txt"
explorer_item p
wait_dialog "Properties for other.txt"
bb_keys Escape
bb_expect_no_dialog "the Properties dialog stayed"

explorer_item d
wait_dialog "Confirm file deletion"
bb_keys Return
bb_wait_for [ ! -e "$(bb_path other.txt)" ] || bb_fail "the shell's Delete left other.txt"
[ -f "$(bb_path doc.txt)" ] || bb_fail "the shell's Delete took doc.txt"

# Untitled: the one item is grayed, so its access key and Return run nothing.
bb_keys ctrl+n
explorer_item p
bb_keys Return
sleep 1
bb_expect_no_dialog "an untitled document's Explorer menu ran something"
bb_keys Escape Escape
sleep 0.3
bb_keys Escape
bb_wait_exit
bb_finish
echo "explorer black-box: passed"
