#!/usr/bin/env bash
# The case commands with real keys: each converts the selected text and keeps it
# selected (the next typed key replaces it), one Ctrl+Z undoes one conversion,
# and an Alt key leaves the menu bar alone (the typed text lands in the document);
# a NUL byte in the text loses nothing behind it.
source "$(dirname "$0")/driver.sh"
bb_init case
save_and_expect() {
  bb_keys ctrl+s
  bb_expect_bytes "$(bb_path doc.txt)" "$(bb_text_hex "$1")"
}
printf 'keep hello world. this is it!  yes? no\r\nwell-known mcDONALD\r\n' > "$(bb_path doc.txt)"
bb_start "$(bb_winpath doc.txt)"

# The first line without "keep ": shift+End from column 5.
select_first() { bb_keys ctrl+Home Right Right Right Right Right shift+End; }

select_first
bb_keys ctrl+alt+Down
save_and_expect $'keep Hello world. This is it!  Yes? No\r\nwell-known mcDONALD\r\n'
bb_keys alt+Up
save_and_expect $'keep HELLO WORLD. THIS IS IT!  YES? NO\r\nwell-known mcDONALD\r\n'
bb_keys alt+Down
save_and_expect $'keep hello world. this is it!  yes? no\r\nwell-known mcDONALD\r\n'
# Switch case: lower -> UPPER -> Capitalized -> lower.
bb_keys shift+F3
save_and_expect $'keep HELLO WORLD. THIS IS IT!  YES? NO\r\nwell-known mcDONALD\r\n'
bb_keys shift+F3
save_and_expect $'keep Hello World. This Is It!  Yes? No\r\nwell-known mcDONALD\r\n'
bb_keys shift+F3
save_and_expect $'keep hello world. this is it!  yes? no\r\nwell-known mcDONALD\r\n'
# One undo gives back the text before the last conversion.
bb_keys ctrl+z
save_and_expect $'keep Hello World. This Is It!  Yes? No\r\nwell-known mcDONALD\r\n'

# Capitalize on the second line; the same characters stay selected, so typing
# replaces them.
bb_keys Down Home shift+End ctrl+alt+Up
save_and_expect $'keep Hello World. This Is It!  Yes? No\r\nWell-known Mcdonald\r\n'
bb_keys alt+Up
bb_type "x"
save_and_expect $'keep Hello World. This Is It!  Yes? No\r\nx\r\n'

# The same commands from the Edit menu by their underlined letters.
bb_keys ctrl+a alt+e e
save_and_expect $'KEEP HELLO WORLD. THIS IS IT!  YES? NO\r\nX\r\n'
bb_keys alt+e n
save_and_expect $'Keep hello world. This is it!  Yes? No\r\nx\r\n'
bb_keys alt+e z
save_and_expect $'Keep Hello World. This Is It!  Yes? No\r\nX\r\n'
bb_keys alt+e l
save_and_expect $'keep hello world. this is it!  yes? no\r\nx\r\n'
bb_keys alt+e s
save_and_expect $'KEEP HELLO WORLD. THIS IS IT!  YES? NO\r\nX\r\n'

bb_shot end
bb_keys Escape
bb_wait_exit

# A document that holds a NUL byte: the conversion goes on behind it, and
# nothing after it is lost; so for Align and Tab on the same lines.
printf 'ab\0cd ef\r\nnext' > "$(bb_path zero.txt)"
bb_start "$(bb_winpath zero.txt)"
bb_keys ctrl+Home shift+End alt+Up ctrl+s
bb_expect_bytes "$(bb_path zero.txt)" "$(printf 'AB\0CD EF\r\nnext' | od -An -v -tx1 | tr -d ' \n')"
bb_keys ctrl+a ctrl+r ctrl+s
bb_expect_bytes "$(bb_path zero.txt)" "$(printf '%66sAB\0CD EF next' '' | od -An -v -tx1 | tr -d ' \n')"
bb_keys ctrl+a Tab ctrl+s
bb_expect_bytes "$(bb_path zero.txt)" "$(printf '\t%66sAB\0CD EF next' '' | od -An -v -tx1 | tr -d ' \n')"
bb_keys Escape
bb_wait_exit
bb_finish
echo "case black-box: passed"
