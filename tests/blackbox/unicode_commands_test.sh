#!/usr/bin/env bash
# The commands on Unicode files written byte by byte, with real keys: lower
# case of accented capitals in a UTF-8 file, and of Cyrillic and Greek in a
# UTF-16 LE file, saved in the file's own encoding; Tab and Shift+Tab over
# lines of CJK text; a Replace All through the real dialog of a letter typed
# into its box.
source "$(dirname "$0")/driver.sh"
bb_init unicode_commands
save_and_expect() {
  bb_keys ctrl+s
  bb_expect_bytes "$(bb_path "$1")" "$(printf "$2" | od -An -v -tx1 | tr -d ' \n')"
}

# UTF-8 without a mark: "CAFÉ ÑANDÚ" / "日本語 テキスト".
printf 'CAF\xc3\x89 \xc3\x91AND\xc3\x9a\r\n\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88\r\n' > "$(bb_path utf8.txt)"
bb_start "$(bb_winpath utf8.txt)"
bb_keys ctrl+Home shift+End alt+Down
save_and_expect utf8.txt 'caf\xc3\xa9 \xc3\xb1and\xc3\xba\r\n\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88\r\n'
bb_shot utf8
# Block indent of both lines, then out again.
bb_keys ctrl+Home shift+Down shift+End Tab
save_and_expect utf8.txt '\tcaf\xc3\xa9 \xc3\xb1and\xc3\xba\r\n\t\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88\r\n'
bb_keys shift+Tab
save_and_expect utf8.txt 'caf\xc3\xa9 \xc3\xb1and\xc3\xba\r\n\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88\r\n'
# Replace All of "é" typed into the Replace dialog's box by "e".
bb_keys ctrl+Home ctrl+h
bb_expect_dialog '^Replace|'
bb_keys eacute Tab e alt+a
bb_expect_dialogs "Tolvane Edit|Replace complete. Number of replaced occurences: 1."
bb_keys Return
bb_expect_no_dialog "the report stayed"
save_and_expect utf8.txt 'cafe \xc3\xb1and\xc3\xba\r\n\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88\r\n'
bb_keys Escape
bb_wait_exit

# UTF-16 LE with its mark: "ПРИВЕТ ΑΒΓ".
printf '\xff\xfe\x1f\x04\x20\x04\x18\x04\x12\x04\x15\x04\x22\x04\x20\x00\x91\x03\x92\x03\x93\x03\r\x00\n\x00' > "$(bb_path utf16.txt)"
bb_start "$(bb_winpath utf16.txt)"
bb_keys ctrl+a alt+Down
save_and_expect utf16.txt '\xff\xfe\x3f\x04\x40\x04\x38\x04\x32\x04\x35\x04\x42\x04\x20\x00\xb1\x03\xb2\x03\xb3\x03\r\x00\n\x00'
bb_keys Escape
bb_wait_exit
bb_finish
echo "unicode_commands black-box: passed"
