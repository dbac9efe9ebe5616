#!/usr/bin/env bash
# Files whose line breaks are CR CR LF (as a text-mode stream writes "\r\n"),
# runs of CRs before an LF and lone CRs, with real keys: every line break of
# the file is a line the arrow keys reach, after opening from the command line,
# from a recent-file item and after a reload, and a save writes each as the
# kind the file has most of (CR LF on a tie).
source "$(dirname "$0")/driver.sh"
bb_init linebreaks
hex() { printf "$1" | od -An -v -tx1 | tr -d ' \n'; }

# 1. From the command line: "one", "", "two", "", "", "three", "four"; more lone CRs than pairs.
printf 'one\r\r\ntwo\r\r\r\nthree\rfour' > "$(bb_path a.txt)"
bb_start "$(bb_winpath a.txt)"
bb_keys ctrl+Home Down
bb_type "A"
bb_keys Down End
bb_type "B"
bb_keys Down Down
bb_type "C"
bb_keys ctrl+End
bb_type "D"
bb_shot opened
bb_keys ctrl+s
bb_expect_bytes "$(bb_path a.txt)" "$(hex 'one\rA\rtwoB\r\rC\rthree\rfourD')"
bb_keys Escape
bb_wait_exit

# 2. Through the File menu's recent item "&1 b.txt"; as many pairs as lone CRs.
printf 'first\r\r\nsecond\r\r\n' > "$(bb_path b.txt)"
printf 'other' > "$(bb_path c.txt)"
bb_start "$(bb_winpath b.txt)"
bb_keys Escape
bb_wait_exit
bb_start "$(bb_winpath c.txt)"
bb_keys alt+f 1
bb_expect_caption "$(bb_caption_hex "$(bb_winpath b.txt)")" "File > 1 did not open b.txt"
bb_keys ctrl+Home Down
bb_type "x"
bb_keys Down Down Down
bb_type "y"
bb_shot recent
bb_keys ctrl+s
bb_expect_bytes "$(bb_path b.txt)" "$(hex 'first\r\nx\r\nsecond\r\n\r\ny')"

# 3. Changed by another program while the editor is away; Yes reloads it, and
#    its breaks are counted again (more lone CRs than pairs now).
bb_leave
printf 'new\r\r\r\nlines\r\r\n' > "$(bb_path b.txt)"
touch -d '+10 seconds' "$(bb_path b.txt)"
xdotool mousemove 300 400 click 1
bb_expect_dialog -F "File was modified with another program."
bb_answer_reload_yes
wait "$BB_OTHER" 2>/dev/null
bb_keys ctrl+Home Down Down
bb_type "z"
bb_keys ctrl+End
bb_type "w"
bb_shot reloaded
bb_keys ctrl+s
bb_expect_bytes "$(bb_path b.txt)" "$(hex 'new\r\rz\rlines\r\rw')"
bb_keys Escape
bb_wait_exit
bb_finish
echo "linebreaks black-box: passed"
