#!/usr/bin/env bash
# Two files opened in turn with the real program (the command line, then the
# Open dialog), then Escape: tolva.cfg holds both files newest first, the folder
# the dialog confirmed in, and the caret of the file that was saved. A second
# run reopens files through the File menu's numbered items and through the
# Folder box of the Open dialog, with the caret where it was.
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
bb_expect_dialog '^Open|'
bb_shot open-dialog
bb_keys End shift+Home
bb_type "$b"
bb_keys Return
bb_expect_caption "$(bb_caption_hex "$b")" "caption after Open"
bb_keys Escape
bb_wait_exit

entry() { printf '%02x%s' "${#1}" "$(bb_text_hex "$1")"; }
zeros() { printf '%0*d' $(( $1 * 2 )) 0; }
expected="$(bb_text_hex Tlv1)d9030000""50000000""e0010000""00000000""00000000"
expected+="00000000""c8000000""00000000""01""$(bb_text_hex 'Courier New')$(zeros 21)""ffffff00"
expected+="$(entry "$b")$(entry "$a")$(zeros 8)"
expected+="$(entry "$folder")$(zeros 9)"
expected+="0a000000""0a000000""$(zeros 32)"
bb_expect_bytes "$(bb_path tolva.cfg)" "$expected"
bb_finish
echo "recent black-box: first run stored both files and the folder"

# Second run, no file named: "&1 a.txt" from the File menu, the caret at 10.
mkdir -p "$(bb_path sub)"
printf 'gamma' > "$(bb_path sub/c.txt)"
c=$(bb_winpath sub/c.txt)
bb_start
bb_keys alt+f 1
bb_expect_caption "$(bb_caption_hex "$a")" "File > 1 did not open a.txt"
bb_type "Z"
bb_keys ctrl+s
bb_expect_bytes "$(bb_path a.txt)" "$(bb_text_hex 'alpha textZ')"

# c.txt in the folder sub, which the dialog is taken into first: the folder the
# dialog shows joins the Folder box.
bb_keys ctrl+o
bb_expect_dialog '^Open|'
bb_keys End shift+Home
bb_type "sub"
bb_keys Return
sleep 1
bb_type "c.txt"
bb_keys Return
bb_expect_caption "$(bb_caption_hex "$c")" "sub\\c.txt did not open"

# The Open dialog now shows sub; a.txt is typed, the program's folder picked in
# the Folder box (it sorts before sub), and the typed name stays for Return.
bb_keys ctrl+o
bb_expect_dialog '^Open|'
bb_keys End shift+Home
bb_type "a.txt"
bb_expect_item Open 1152 "a.txt" "the typed name"
bb_keys alt+f shift+Tab   # "&Folder:" leads to the check box; the box stands before it
bb_keys alt+Down Down Return
sleep 1
bb_shot folder-picked
bb_dialogs | grep -q '^Open|' || bb_fail "picking a folder closed the Open dialog"
bb_keys Return
bb_expect_caption "$(bb_caption_hex "$a")" "the picked folder and the typed name did not open a.txt"
# The caret of its last save (behind the Z) came back.
bb_type "!"
bb_keys ctrl+s
bb_expect_bytes "$(bb_path a.txt)" "$(bb_text_hex 'alpha textZ!')"
bb_keys Escape
bb_wait_exit

int32() { printf '%02x000000' "$1"; }
expected="$(bb_text_hex Tlv1)d9030000""50000000""e0010000""00000000""00000000"
expected+="00000000""c8000000""00000000""01""$(bb_text_hex 'Courier New')$(zeros 21)""ffffff00"
expected+="$(entry "$a")$(entry "$c")$(entry "$b")$(zeros 7)"
expected+="$(entry "$folder")$(entry "$folder\sub")$(zeros 8)"
# (caret slots keep their values when the file slots above them empty)
expected+="$(int32 12)$(int32 11)$(int32 10)$(int32 10)$(zeros 24)"
bb_expect_bytes "$(bb_path tolva.cfg)" "$expected"
bb_finish
echo "recent black-box: the menu items and the Folder box reopen with the caret"

# "Open in a new window" ticked (the "&Folder:" key leads to it) with a full path
# typed into the Open dialog: a second instance opens that very file, and this
# one keeps its own document.
bb_init recent-newwindow
printf 'first' > "$(bb_path first.txt)"
mkdir -p "$(bb_path elsewhere)"
printf 'second' > "$(bb_path elsewhere/second.txt)"
second=$(bb_winpath elsewhere/second.txt)
bb_start "$(bb_winpath first.txt)"
bb_keys ctrl+o
bb_expect_dialog '^Open|'
bb_keys End shift+Home
bb_type "$second"
bb_keys alt+f space
bb_shot newwindow-ticked
bb_keys Return
other_pid=""
for _ in $(seq 100); do
  for p in $(grep -laF "tolva.exe" /proc/[0-9]*/cmdline 2>/dev/null | cut -d/ -f3); do
    # (the first instance, and the wine command that started it, name first.txt)
    grep -qaF "$BB_NAME" "/proc/$p/cmdline" 2>/dev/null && ! grep -qaF first.txt "/proc/$p/cmdline" && other_pid=$p
  done
  [ -n "$other_pid" ] && break
  sleep 0.2
done
[ -n "$other_pid" ] || bb_fail "no second instance started"
args=$(tr '\0' '\n' < "/proc/$other_pid/cmdline" | sed -n 2p)
[ "$args" = "$second" ] || bb_fail "the second instance was given \"$args\", not \"$second\""
# Its window first; a message would come up with it, or soon after.
wine "$PROBE" wait 30000 2 >/dev/null 2>&1 || bb_fail "the second instance shows no window"
sleep 1
bb_shot newwindow-second
bb_expect_no_dialog "a message came up"
kill "$other_pid"
for _ in $(seq 50); do [ -e "/proc/$other_pid" ] || break; sleep 0.1; done
# This instance still edits first.txt: a click at the end of its text, a key, Save.
xdotool mousemove 300 400 click 1
sleep 1
bb_type "X"
bb_keys ctrl+s
bb_expect_bytes "$(bb_path first.txt)" "$(bb_text_hex 'firstX')"
bb_expect_bytes "$(bb_path elsewhere/second.txt)" "$(bb_text_hex 'second')"
bb_keys Escape
bb_wait_exit
bb_finish

# Names with blanks: a folder picked from the Folder box keeps a typed name with
# two blanks in it, and a listed file deleted meanwhile is opened as a new
# empty file of that name.
bb_init recent-blanks
mkdir -p "$(bb_path "my folder")" "$(bb_path "other dir")"
printf 'one' > "$(bb_path "my folder/a  b.txt")"
printf 'two' > "$(bb_path "other dir/c d.txt")"
ab=$(bb_winpath "my folder/a  b.txt")
cd_=$(bb_winpath "other dir/c d.txt")
bb_start "$ab"
bb_keys ctrl+o
bb_expect_dialog '^Open|'
bb_keys End shift+Home
bb_type "$cd_"
bb_keys Return
bb_expect_caption "$(bb_caption_hex "$cd_")" "c d.txt did not open"
# The Open dialog shows "my folder" first (where a  b.txt lay), so that one is listed.
bb_keys ctrl+o
bb_expect_dialog '^Open|'
bb_keys End shift+Home
bb_type "a  b.txt"
bb_expect_item Open 1152 "a  b.txt" "the typed name"
bb_keys alt+f shift+Tab
bb_keys alt+Down Down Return
sleep 1
[ "$(bb_item_text Open 1152)" = "a  b.txt" ] || bb_fail "the typed name became \"$(bb_item_text Open 1152)\""
bb_keys Return
bb_expect_caption "$(bb_caption_hex "$ab")" "a  b.txt did not open"
rm "$(bb_path "other dir/c d.txt")"
bb_keys alt+f 1
bb_expect_caption "$(bb_caption_hex "$cd_")" "the deleted c d.txt did not open"
made_anew() { [ -f "$(bb_path "other dir/c d.txt")" ] && [ ! -s "$(bb_path "other dir/c d.txt")" ]; }
bb_wait_for made_anew ||
  bb_fail "c d.txt was not made anew, empty"
bb_keys Escape
bb_wait_exit
myfolder=$(bb_winpath "my folder"); myfolder=${myfolder%\\}
expected="$(entry "$cd_")$(entry "$ab")$(zeros 8)$(entry "$myfolder")$(zeros 9)"
got=$(od -An -v -tx1 -j 73 -N $(( ${#expected} / 2 )) "$(bb_path tolva.cfg)" | tr -d ' \n')
[ "$got" = "$expected" ] || bb_fail "lists in tolva.cfg: $got"
bb_finish
echo "recent black-box: passed"
