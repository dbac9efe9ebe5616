#!/usr/bin/env bash
# Macros with real key presses:
# 1. "(%c)" on Ctrl+Shift+9 from a prepared tolva.cfg inserts the parentheses
#    with the caret between them, the next letter lands inside, and Ctrl+S saves.
# 2. Hot keys of several macros: the selection, a line break with the caret,
#    Alt keys released before the letter (the next keys still reach the text),
#    a macro on Ctrl+S instead of Save, document names and plain "%", and "%n"
#    whose Open dialog comes back after Cancel.
# 3. The Preferences dialog driven only by keys: the wildcards menu, a busy key,
#    Enter in the key box pressing New, the Delete key in the list, options, tab
#    and align widths; OK writes the settings file and puts the keys in force,
#    while Escape after more edits changes nothing.
# 4. Undo with Ctrl+Z after macros, and "%s" after Ctrl+A.
source "$(dirname "$0")/driver.sh"
hex() { od -An -v -tx1 | tr -d ' \n'; }

# macro_cfg FILE OPTIONS [FVIRT KEY TEXT]...: a settings file with the default
# font and colours, widths 80 and 480, empty recent lists and the given macros
# (fVirt and key as two hex digits, the text as a printf format).
le32() {
  local v=$1
  printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((v & 255)) $(((v >> 8) & 255)) $(((v >> 16) & 255)) $(((v >> 24) & 255))
}
macro_cfg() {
  local out=$1 options=$2 records="" texts="" size=0 count=0 t
  shift 2
  while [ $# -ge 3 ]; do
    records+="\\x$1\\x00\\x$2\\x00\\x$(printf %02x $((count & 255)))\\x$(printf %02x $((0x10 + (count >> 8))))"
    t=$(printf -- "$3"; printf x); t=${t%x}
    texts+="$3\\x00"; size=$((size + ${#t} + 1)); count=$((count + 1))
    shift 3
  done
  {
    printf "Tlv1$(le32 "$options")$(le32 80)$(le32 480)$(le32 $size)$(le32 $count)$(le32 0)$(le32 200)$(le32 0)"
    printf '\x01Courier New'; head -c 21 /dev/zero; printf '\xff\xff\xff\x00'
    printf -- "$records$texts"
    head -c 60 /dev/zero
  } > "$out"
}

# Alt held for a key, and let go before it, as a quick hand does.
alt_key() {
  xdotool keydown alt; sleep 0.1; xdotool keydown "$1"; sleep 0.1
  xdotool keyup alt; sleep 0.1; xdotool keyup "$1"; sleep 0.3
}
# One control of the Preferences dialog: "id|class|text|state".
control() { wine "$PROBE" controls Preferences 2>/dev/null | tr -d '\r' | grep "^$1|"; }
control_is() { [ "$(control "$1")" = "$2" ]; }
expect_control() {
  bb_wait_for control_is "$1" "$2" || bb_fail "control $1: got '$(control "$1")', expected '$2'"
}

# ---- 1 ----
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

# ---- 2 ----
bb_init macro-keys
macro_cfg "$(bb_path tolva.cfg)" 0x399 \
  0f 31 '<%%s>' 13 51 'a\r\nb%%c' 0b 53 'S' 0f 32 '%%f|%%%%d|%%x|%%' 0f 33 '[%%n]' 13 45 'E'
printf 'abc' > "$(bb_path doc.txt)"
printf 'z' > "$(bb_path pick.txt)"
bb_start "$(bb_winpath doc.txt)"
bb_keys ctrl+Home shift+End ctrl+shift+1 End
alt_key q
bb_type "X"
alt_key e           # the macro, not the Edit menu
bb_type "Y"
bb_keys ctrl+s
bb_expect_bytes "$(bb_path doc.txt)" "$(printf 'abc' | hex)"   # Ctrl+S ran the macro, not Save
bb_keys Return ctrl+shift+2 ctrl+shift+3
bb_expect_dialogs "Open|" "no Open dialog for %n"
bb_keys Escape
sleep 1
bb_expect_dialogs "Open|" "Cancel did not bring the Open dialog back"
bb_type "$(bb_winpath pick.txt)"
bb_keys Return
bb_expect_no_dialog "a dialog is still open"
bb_keys F2
bb_shot typed
bb_expect_bytes "$(bb_path doc.txt)" "$(printf '<abc>a\r\nbXEYS\r\ndoc.txt|%%d|%%x|%%[pick.txt]' | hex)"
bb_keys Escape
bb_wait_exit
bb_finish

# ---- 3 ----
bb_init macro-prefs
# Stored out of list order: "zeta" on Ctrl+1, then "beta" without a key.
macro_cfg "$(bb_path tolva.cfg)" 0x399 0b 31 'zeta' 03 00 'beta'
printf 'abc' > "$(bb_path doc.txt)"
bb_start "$(bb_winpath doc.txt)"
bb_keys alt+o p
bb_expect_dialog '^Preferences|'
expect_control 1019 "1019|ListBox||1,0:beta,231:zeta"
expect_control 1020 "1020|Edit|zeta|"
expect_control 1012 "1012|msctls_hotkey32||0231"
expect_control 1031 "1031|Edit|80|"
bb_keys alt+w p     # Wildcards, "&Percent sign"
bb_keys End
bb_type "!"
expect_control 1019 "1019|ListBox||0,231:%%zeta!,0:beta"
bb_keys shift+Tab shift+Tab shift+Tab shift+Tab Down alt+k ctrl+1
expect_control 1016 "1016|Static|Busy key: %%zeta!|"
expect_control 1019 "1019|ListBox||1,231:%%zeta!,231:beta"
bb_keys Return      # New, the default button while the key box has the focus
expect_control 1019 "1019|ListBox||0,0:,231:%%zeta!,231:beta"
bb_type "a"
bb_keys Return
bb_type "b%c"
bb_keys alt+k shift+Return
expect_control 1019 '1019|ListBox||1,231:%%zeta!,10d:a\r\nb%c,231:beta'
# Out of the key box first: there Alt+N would be taken as the key as well.
bb_keys Tab alt+n
bb_type "gone"
bb_keys shift+Tab shift+Tab shift+Tab shift+Tab Delete
expect_control 1019 '1019|ListBox||-1,231:%%zeta!,10d:a\r\nb%c,231:beta'
bb_keys alt+b alt+c alt+t Right alt+d Up Up
expect_control 1031 "1031|Edit|82|"
bb_shot dialog
bb_keys Return      # OK
bb_expect_no_dialog "OK did not close the dialog"
bb_expect_caption "$(printf 'doc.txt \x97 Tolvane Edit' | hex)"
# Options 0x399 with the selection bar and 8-symbol tabs, without the path in
# the caption (the idle bit 0x40 is stored too), width 82, tab interval 960.
cfg_header_is() { [ "$(bb_hex "$(bb_path tolva.cfg)" | cut -c1-48)" = "$1" ]; }
bb_wait_for cfg_header_is "546c7631dd05000052000000c00300001400000003000000"
cfg=$(bb_hex "$(bb_path tolva.cfg)")
[ "${cfg:0:48}" = "546c7631dd05000052000000c00300001400000003000000" ] || bb_fail "header ${cfg:0:48}"
expected=$(printf '\x0b\x00\x31\x00\x00\x10\x07\x00\x0d\x00\x01\x10\x0b\x00\x31\x00\x02\x10%%%%zeta!\x00a\r\nb%%c\x00beta\x00' | hex)
[ "${cfg:146:${#expected}}" = "$expected" ] || bb_fail "macros ${cfg:146:${#expected}}"
cp "$(bb_path tolva.cfg)" "$(bb_path saved.cfg)"
# The new keys are in force: Ctrl+1 runs the first of its two macros.
bb_keys ctrl+End ctrl+1 shift+Return
bb_type "!"
bb_keys F2
bb_expect_bytes "$(bb_path doc.txt)" "$(printf 'abc%%zeta!a\r\nb!' | hex)"

# Escape after edits applies nothing and writes nothing.
bb_keys alt+o p
bb_expect_dialog '^Preferences|'
bb_keys alt+n
bb_type "qq"
bb_keys alt+a alt+h alt+t Left alt+d Down
bb_keys Escape
sleep 0.5
bb_expect_no_dialog "Escape did not close the dialog"
cmp -s "$(bb_path tolva.cfg)" "$(bb_path saved.cfg)" || bb_fail "Cancel wrote the settings file"
bb_keys ctrl+End ctrl+1 F2
bb_expect_bytes "$(bb_path doc.txt)" "$(printf 'abc%%zeta!a\r\nb!%%zeta!' | hex)"
bb_keys Escape
bb_wait_exit
cfg=$(bb_hex "$(bb_path tolva.cfg)")
[ "${cfg:0:48}" = "546c7631dd05000052000000c00300001400000003000000" ] || bb_fail "header after exit ${cfg:0:48}"
bb_finish
# ---- 4 ----
# Ctrl+Z right after a macro takes back the whole insertion, also when letters
# were typed just before it, and brings back the selection it replaced; letters
# typed after a macro are undone on their own. "%s" after Ctrl+A takes the whole
# text and nothing more, and a "%c" behind a line break puts the caret there.
bb_init macro-undo
macro_cfg "$(bb_path tolva.cfg)" 0x399 0f 31 '<%%s>%%c' 0f 32 'A\r\nB%%c\r\nC'
printf '' > "$(bb_path doc.txt)"
bb_start "$(bb_winpath doc.txt)"
bb_type "xy"
bb_keys ctrl+shift+1 ctrl+z F2
bb_expect_bytes "$(bb_path doc.txt)" "$(printf 'xy' | hex)"
bb_keys ctrl+shift+1
bb_type "q"
bb_keys ctrl+z F2
bb_expect_bytes "$(bb_path doc.txt)" "$(printf 'xy<>' | hex)"
bb_keys ctrl+z shift+Left ctrl+shift+1
bb_type "!"
bb_keys F2
bb_expect_bytes "$(bb_path doc.txt)" "$(printf 'x<y>!' | hex)"
bb_keys ctrl+z ctrl+z F2
bb_expect_bytes "$(bb_path doc.txt)" "$(printf 'xy' | hex)"
bb_keys ctrl+End ctrl+shift+2
bb_type "m"
bb_keys ctrl+a ctrl+shift+1
bb_type "n"
bb_keys F2
bb_expect_bytes "$(bb_path doc.txt)" "$(printf '<xyA\r\nBm\r\nC>n' | hex)"
bb_keys Escape
bb_wait_exit
bb_finish

# ---- 5 ----
# Keys that the hot-key control refuses on its own, pressed for real in the key
# box; the close box and the system menu's Close end the dialog as Cancel does;
# the Macros menu opened with the mouse runs the item chosen with the keys.
# A modifier let go after the focus left the key box is not kept for its next key.
bb_init macro-keybox
macro_cfg "$(bb_path tolva.cfg)" 0x399 0b 31 'one' 03 00 'two'
printf 'abc' > "$(bb_path doc.txt)"
bb_start "$(bb_winpath doc.txt)"
bb_keys alt+o p
bb_expect_dialog '^Preferences|'
bb_keys alt+k
for case in shift+Return:010d ctrl+space:0220 ctrl+shift+BackSpace:0308 alt+Delete:042e alt+Return:040d ctrl+1:0231; do
  bb_keys "${case%%:*}"
  expect_control 1012 "1012|msctls_hotkey32||${case#*:}"
done
# Still one entry each: none of the Enter keys pressed New.
expect_control 1019 "1019|ListBox||0,231:one,0:two"
# A plain Enter presses New; the new entry's key is given, then Shift+Tab leaves
# the box and Shift comes up in the Macro box. Back in the box, Ctrl+2 is Ctrl+2,
# not Ctrl+Shift+2.
bb_keys Return
bb_type "three"
bb_keys alt+k ctrl+2 shift+Tab alt+k ctrl+2
expect_control 1012 "1012|msctls_hotkey32||0232"
expect_control 1019 "1019|ListBox||1,231:one,232:three,0:two"
cp "$(bb_path tolva.cfg)" "$(bb_path before.cfg)"
# The close box: the right end of the dialog's caption.
r=$(wine "$PROBE" rect Preferences 0 2>/dev/null | tr -d '\r')
set -- $r
xdotool mousemove $(( $3 - 12 )) $(( $2 + 11 )) click 1
sleep 0.7
bb_expect_no_dialog "the close box did not end the dialog"
cmp -s "$(bb_path tolva.cfg)" "$(bb_path before.cfg)" || bb_fail "the close box wrote the settings file"
bb_keys alt+o p
bb_expect_dialog '^Preferences|'
expect_control 1019 "1019|ListBox||0,231:one,0:two"
bb_keys alt+n
bb_type "four"
bb_keys alt+space c
sleep 0.5
bb_expect_no_dialog "the system menu's Close did not end the dialog"
cmp -s "$(bb_path tolva.cfg)" "$(bb_path before.cfg)" || bb_fail "Close wrote the settings file"
# Macros is the fifth item of the menu bar; its second item is "two".
bb_keys ctrl+End
xdotool mousemove 164 29 click 1
sleep 0.5
bb_shot macros-menu
bb_keys Down Down Return
bb_keys F2
bb_expect_bytes "$(bb_path doc.txt)" "$(printf 'abctwo' | hex)"
bb_keys Escape
bb_wait_exit
bb_finish

# ---- 6 ----
# A macro text of a thousand characters: selected in the list, then OK; the
# program goes on and stores it whole.
bb_init macro-long
long=$(printf 'x%.0s' $(seq 1 1000))
macro_cfg "$(bb_path tolva.cfg)" 0x399 0b 31 'a' 0b 32 "$long"
printf 'abc' > "$(bb_path doc.txt)"
bb_start "$(bb_winpath doc.txt)"
bb_keys alt+o p
bb_expect_dialog '^Preferences|'
bb_keys Tab Tab Down
bb_click Preferences 1
sleep 0.5
[ -n "$(bb_running)" ] || bb_fail "the editor ended at OK with a long macro"
bb_expect_no_dialog "OK did not close the dialog"
expected=$(printf "a\\x00${long}\\x00" | hex)
long_stored() { [ "$(bb_hex "$(bb_path tolva.cfg)" | cut -c171-$((170 + ${#expected})))" = "$expected" ]; }
bb_wait_for long_stored
cfg=$(bb_hex "$(bb_path tolva.cfg)")
[ "${cfg:170:${#expected}}" = "$expected" ] || bb_fail "the long macro was not stored whole"
bb_keys ctrl+End ctrl+2 F2
doc_size_is() { [ "$(stat -c %s "$(bb_path doc.txt)")" = "$1" ]; }
bb_wait_for doc_size_is 1003 || bb_fail "the long macro did not run whole"
bb_keys Escape
bb_wait_exit
bb_finish

# ---- 7 ----
# A document that holds a NUL byte: "%s" takes the selection with it and the
# text behind it, and one Ctrl+Z gives the line back.
bb_init macro-nul
macro_cfg "$(bb_path tolva.cfg)" 0x399 0f 31 '<%%s|%%s>'
printf 'ab\0cd\r\nx' > "$(bb_path zero.txt)"
bb_start "$(bb_winpath zero.txt)"
bb_keys ctrl+Home shift+End ctrl+shift+1 F2
bb_expect_bytes "$(bb_path zero.txt)" "$(printf '<ab\0cd|ab\0cd>\r\nx' | hex)"
bb_keys ctrl+z F2
bb_expect_bytes "$(bb_path zero.txt)" "$(printf 'ab\0cd\r\nx' | hex)"
bb_keys Escape
bb_wait_exit
bb_finish
echo "macro black-box: passed"
