#!/usr/bin/env bash
# A macro "(%c)" on Ctrl+Shift+9 from a prepared tolva.cfg: the real key press
# inserts the parentheses with the caret between them, the next letter lands
# inside, and Ctrl+S saves exactly that.
source "$(dirname "$0")/driver.sh"
bb_init macro

# 73-byte header, one ACCEL record (fVirt 0x0F, key '9', cmd 0x1000), the text,
# twenty empty recent entries and forty bytes of caret positions.
{
  printf 'Tlv1'
  printf '\x99\x03\x00\x00'            # options 0x399
  printf '\x50\x00\x00\x00'            # align width 80
  printf '\xe0\x01\x00\x00'            # tab interval 480
  printf '\x05\x00\x00\x00'            # macro text size
  printf '\x01\x00\x00\x00'            # macro count
  printf '\x00\x00\x00\x00'            # effects
  printf '\xc8\x00\x00\x00'            # height 200
  printf '\x00\x00\x00\x00'            # text colour
  printf '\x01'                        # character set
  printf 'Courier New'; head -c 21 /dev/zero
  printf '\xff\xff\xff\x00'            # background
  printf '\x0f\x00\x39\x00\x00\x10'    # Ctrl+Shift+9 -> 0x1000
  printf '(%%c)\x00'
  head -c 60 /dev/zero
} > "$(bb_path tolva.cfg)"
[ "$(stat -c %s "$(bb_path tolva.cfg)")" = 144 ] || bb_fail "prepared tolva.cfg is not 144 bytes"

printf 'x' > "$(bb_path doc.txt)"
bb_start "$(bb_winpath doc.txt)"
bb_keys ctrl+End
bb_keys ctrl+shift+9
bb_type "a"
bb_keys ctrl+s
bb_shot typed
bb_keys Escape
bb_wait_exit
bb_expect_bytes "$(bb_path doc.txt)" "$(printf 'x(a)' | od -An -v -tx1 | tr -d ' \n')"
# The macro survives the exit's rewrite of the settings file.
cfg=$(bb_hex "$(bb_path tolva.cfg)")
[ "${cfg:146:22}" = "0f00390000102825632900" ] || bb_fail "macro record and text after exit: ${cfg:146:22}"
bb_finish
echo "macro black-box: passed"
