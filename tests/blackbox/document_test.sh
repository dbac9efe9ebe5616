#!/usr/bin/env bash
# The save question and Save As with real keys: an untitled text saved through
# the Save As dialog, a modified document closed with Escape (Cancel keeps it,
# Yes saves it), a read-only file replaced and still read-only, a document
# reached through a link saved into the linked file, and the Open, New and
# Save As dialogs: cancel, creation prompt, overwrite prompt, default extension.
source "$(dirname "$0")/driver.sh"
bb_init document

# Untitled: Ctrl+S opens Save As; the typed name is created with the text.
bb_start
bb_type "untitled text"
bb_keys ctrl+s
bb_expect_dialog '^Save As|'
bb_shot save-as
bb_type "$(bb_winpath saved.txt)"
bb_keys Return
bb_expect_bytes "$(bb_path saved.txt)" "$(bb_text_hex 'untitled text')"
bb_expect_caption "$(bb_caption_hex "$(bb_winpath saved.txt)")" "caption after Save As"

# Modified, then Escape: the question; Escape on it is Cancel and the window stays.
bb_keys ctrl+End
bb_type "!"
bb_keys Escape
bb_expect_dialog "The text was modified."
bb_shot question
bb_keys Escape
bb_expect_no_dialog "the question stayed after Escape"
sleep 1
[ -n "$(bb_running)" ] || bb_fail "Cancel closed the program"
bb_expect_bytes "$(bb_path saved.txt)" "$(bb_text_hex 'untitled text')"
# Escape again and Yes (Alt+Y): saved, and the program ends.
bb_keys Escape
bb_expect_dialog "The text was modified."
bb_keys alt+y
bb_wait_exit
bb_expect_bytes "$(bb_path saved.txt)" "$(bb_text_hex 'untitled text!')"

# A read-only file is replaced without a question and stays read-only.
printf 'old\r\n' > "$(bb_path ro.txt)"
WINEDEBUG=-all wine cmd /c attrib +r "$(bb_winpath ro.txt)" >/dev/null 2>&1
bb_start "$(bb_winpath ro.txt)"
bb_keys ctrl+a
bb_type "new"
bb_keys ctrl+s
bb_expect_bytes "$(bb_path ro.txt)" "$(bb_text_hex new)"
bb_expect_no_dialog "a dialog came up"
bb_keys Escape
bb_wait_exit
bb_expect_bytes "$(bb_path ro.txt)" "$(bb_text_hex new)"
WINEDEBUG=-all wine cmd /c attrib "$(bb_winpath ro.txt)" 2>/dev/null | tr -d '\r' | grep -q "R " ||
  bb_fail "read-only attribute lost: $(WINEDEBUG=-all wine cmd /c attrib "$(bb_winpath ro.txt)" 2>/dev/null)"
bb_finish

# A document reached through a symbolic link, one with a second name, and a
# private one: the save goes into the file itself, the link, both names and
# the file's access rules stay.
bb_init document-links
mkdir "$(bb_path store)"
printf 'real' > "$(bb_path store/real.txt)"
ln -s store/real.txt "$(bb_path link.txt)"
printf 'hard' > "$(bb_path one.txt)"
ln "$(bb_path one.txt)" "$(bb_path two.txt)"
bb_start "$(bb_winpath link.txt)"
bb_keys ctrl+End
bb_type "X"
bb_keys ctrl+s
bb_keys Escape
bb_wait_exit
[ -L "$(bb_path link.txt)" ] || bb_fail "the link was replaced by a file"
bb_expect_bytes "$(bb_path store/real.txt)" "$(bb_text_hex realX)"
# A link to a file whose name the ANSI code page cannot spell.
printf 'far' > "$(bb_path store)/$(printf '\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb').txt"
ln -s "store/$(printf '\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb').txt" "$(bb_path far.txt)"
bb_start "$(bb_winpath far.txt)"
bb_keys ctrl+End
bb_type "W"
bb_keys ctrl+s
bb_expect_no_dialog "saving far.txt showed"
bb_keys Escape
bb_wait_exit
[ -L "$(bb_path far.txt)" ] || bb_fail "the link far.txt was replaced by a file"
bb_expect_bytes "$(bb_path far.txt)" "$(bb_text_hex farW)"
bb_start "$(bb_winpath two.txt)"
bb_keys ctrl+End
bb_type "Y"
bb_keys ctrl+s
bb_keys Escape
bb_wait_exit
bb_expect_bytes "$(bb_path one.txt)" "$(bb_text_hex hardY)"
[ "$(stat -c %h "$(bb_path two.txt)")" = 2 ] || bb_fail "two.txt lost its second name"
ls "$(bb_path store)" | grep -q '\.tmp$' && bb_fail "a temporary file was left: $(ls "$(bb_path store)")"
# A file only its owner may read stays so after a save.
printf 'private' > "$(bb_path private.txt)"
chmod 600 "$(bb_path private.txt)"
bb_start "$(bb_winpath private.txt)"
bb_keys ctrl+End
bb_type "Z"
bb_keys ctrl+s
bb_keys Escape
bb_wait_exit
bb_expect_bytes "$(bb_path private.txt)" "$(bb_text_hex privateZ)"
[ "$(stat -c %a "$(bb_path private.txt)")" = 600 ] || bb_fail "private.txt became $(stat -c %a "$(bb_path private.txt)")"
ls "$BB_DIR" | grep -q '\.tmp$' && bb_fail "a temporary file was left: $(ls "$BB_DIR")"
bb_finish

# The file dialogs with real keys.
bb_init document-dialogs
caption_of() { printf '%s \x97 Tolvane Edit' "$(bb_winpath "$1")" | od -An -v -tx1 | tr -d ' \n'; }
printf 'alpha' > "$(bb_path a.txt)"
printf 'beta' > "$(bb_path b.txt)"
bb_start "$(bb_winpath a.txt)"
# Open, another name typed, Cancel: the document keeps its name, Ctrl+S writes a.txt.
bb_keys ctrl+o
bb_expect_dialog '^Open|'
bb_keys ctrl+a
bb_type "other.name.txt"
bb_keys Escape
bb_expect_no_dialog "the Open dialog stayed after Escape"
[ "$(bb_caption)" = "$(caption_of a.txt)" ] || bb_fail "caption after Cancel $(bb_caption)"
bb_keys ctrl+End
bb_type "1"
bb_keys ctrl+s
bb_expect_bytes "$(bb_path a.txt)" "$(bb_text_hex alpha1)"
[ -e "$(bb_path other.name.txt)" ] && bb_fail "a cancelled Open created a file"
# Open a name that does not exist: the creation prompt; Yes makes an empty, clean document.
bb_keys ctrl+o
bb_expect_dialog '^Open|'
bb_keys ctrl+a
bb_type "fresh.txt"
bb_keys Return
bb_expect_dialog -F "Do you want to create file?"
bb_keys alt+y
fresh_empty() { [ -f "$(bb_path fresh.txt)" ] && [ ! -s "$(bb_path fresh.txt)" ]; }
bb_wait_for fresh_empty || bb_fail "fresh.txt was not created empty"
bb_expect_caption "$(caption_of fresh.txt)" "caption after creating"
# Save As over b.txt: the overwrite prompt; No keeps b.txt and the dialog, Escape cancels.
bb_type "F"
bb_keys alt+f a
bb_expect_dialog '^Save As|'
bb_keys ctrl+a
bb_type "b.txt"
bb_keys Return
bb_expect_dialog -F "Do you want to replace it?"
bb_keys alt+n
bb_wait_for bb_dialog_gone -F "Do you want to replace it?" || bb_fail "No left the overwrite prompt: $(bb_dialogs)"
bb_dialogs | grep -q '^Save As|' || bb_fail "No on the overwrite prompt closed Save As"
bb_expect_front "Save As"
bb_keys Escape
bb_expect_no_dialog "Escape left Save As"
bb_expect_bytes "$(bb_path b.txt)" "$(bb_text_hex beta)"
[ "$(bb_caption)" = "$(caption_of fresh.txt)" ] || bb_fail "caption after a cancelled Save As $(bb_caption)"
# A typed name without extension gets .txt; the caption follows.
bb_keys alt+f a
bb_expect_dialog '^Save As|'
bb_keys ctrl+a
bb_type "noext"
bb_keys Return
bb_expect_bytes "$(bb_path noext.txt)" "$(bb_text_hex F)"
bb_expect_caption "$(caption_of noext.txt)" "caption after Save As"
bb_expect_bytes "$(bb_path fresh.txt)" ""
# New on a modified text asks; No gives an untitled, empty document.
bb_type "G"
bb_keys ctrl+n
bb_expect_dialog -F "Do you wish to save changes?"
bb_keys alt+n
bb_expect_caption "$(bb_text_hex 'Tolvane Edit')" "caption after New"
bb_keys Escape                       # untitled and clean: ends without a question
bb_wait_exit
bb_expect_bytes "$(bb_path noext.txt)" "$(bb_text_hex F)"
bb_finish

# Untitled and modified: Yes to the question opens Save As, and cancelling it
# abandons the close or the Open that asked; the text stays for a later save.
bb_init document-untitled
bb_start
bb_type "draft"
bb_keys Escape
bb_expect_dialog -F "Do you wish to save changes?"
bb_keys alt+y
bb_expect_dialog '^Save As|'
bb_keys Escape
sleep 0.7
bb_expect_no_dialog "after a cancelled Save As"
[ -n "$(bb_running)" ] || bb_fail "a cancelled Save As let the window close"
bb_keys ctrl+o
bb_expect_dialog -F "Do you wish to save changes?"
bb_keys alt+y
bb_expect_dialog '^Save As|'
bb_keys Escape
sleep 1
bb_expect_no_dialog "the Open went on after a cancelled Save As"
bb_type "!"
bb_keys ctrl+s
bb_expect_dialog '^Save As|'
bb_type "$(bb_winpath d.txt)"
bb_keys Return
bb_expect_bytes "$(bb_path d.txt)" "$(bb_text_hex 'draft!')"
bb_keys Escape
bb_wait_exit
bb_finish
# Folders that take no new files (chattr +i) or let no name go (chattr +a),
# where the file system and the rights allow making them: Save rewrites the
# document itself, a read-only one too, without a complaint, and leaves no
# copy of the text beside it (a name the folder keeps stays, emptied).
for flag in i a; do
  # A run cut short between chattr +/- would leave the folder impossible to remove.
  chattr -i -a "$BB_ROOT/build/blackbox/document-fixed-folder-$flag/fixed" 2>/dev/null
  bb_init document-fixed-folder-$flag
  mkdir "$(bb_path fixed)"
  printf 'old' > "$(bb_path fixed/doc.txt)"
  bb_start "$(bb_winpath fixed/doc.txt)"
  if ! chattr +$flag "$(bb_path fixed)" 2>/dev/null; then
    echo "document black-box: chattr +$flag is not available here; that folder case was not run"
    bb_keys Escape
    bb_wait_exit
    bb_finish
    continue
  fi
  bb_keys ctrl+End
  bb_type "X"
  bb_keys ctrl+s
  # The save lands, or a complaint comes up.
  saved_or_told() { [ "$(bb_hex "$(bb_path fixed/doc.txt)")" = "$(bb_text_hex "$1")" ] || [ -n "$(bb_dialogs)" ]; }
  bb_wait_for saved_or_told oldX
  first_dialogs=$(bb_dialogs)
  first_bytes=$(bb_hex "$(bb_path fixed/doc.txt)")
  [ -z "$first_dialogs" ] || bb_keys Return
  WINEDEBUG=-all wine cmd /c attrib +r "$(bb_winpath fixed/doc.txt)" >/dev/null 2>&1
  bb_type "Y"
  bb_keys ctrl+s
  bb_wait_for saved_or_told oldXY
  second_dialogs=$(bb_dialogs)
  second_bytes=$(bb_hex "$(bb_path fixed/doc.txt)")
  [ -z "$second_dialogs" ] || bb_keys Return
  attributes=$(WINEDEBUG=-all wine cmd /c attrib "$(bb_winpath fixed/doc.txt)" 2>/dev/null | tr -d '\r')
  chattr -$flag "$(bb_path fixed)"
  [ -z "$first_dialogs" ] || bb_fail "saving into the +$flag folder showed $first_dialogs"
  [ "$first_bytes" = "$(bb_text_hex oldX)" ] || bb_fail "doc.txt in the +$flag folder after the first save: $first_bytes"
  [ -z "$second_dialogs" ] || bb_fail "saving the read-only file in the +$flag folder showed $second_dialogs"
  [ "$second_bytes" = "$(bb_text_hex oldXY)" ] || bb_fail "doc.txt in the +$flag folder after the second save: $second_bytes"
  printf '%s' "$attributes" | grep -q "R " || bb_fail "read-only attribute lost in the +$flag folder: $attributes"
  for other in "$(bb_path fixed)"/*; do
    [ "$other" = "$(bb_path fixed/doc.txt)" ] || [ ! -s "$other" ] || bb_fail "the +$flag folder keeps a copy: $other"
  done
  WINEDEBUG=-all wine cmd /c attrib -r "$(bb_winpath fixed/doc.txt)" >/dev/null 2>&1
  bb_keys Escape
  bb_wait_exit
  bb_finish
done
echo "document black-box: passed"
