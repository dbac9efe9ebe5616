#!/usr/bin/env bash
# Files with LF and CR line breaks, written byte by byte here, edited with real
# keys: a save untouched gives the same bytes, and every typed, pasted,
# indented or undone break is written as the file's own; a UTF-16 file keeps
# LF too; Save As turns the breaks into the kind chosen in its Line breaks box,
# and a reload of a file changed outside takes the new file's breaks.
source "$(dirname "$0")/driver.sh"
hex() { printf "$1" | od -An -v -tx1 | tr -d ' \n'; }
bb_init linebreaks_kept

# 1. LF, from the command line.
printf 'one\ntwo\nthree\n' > "$(bb_path lf.txt)"
bb_start "$(bb_winpath lf.txt)"
bb_keys F2
bb_expect_bytes "$(bb_path lf.txt)" "$(hex 'one\ntwo\nthree\n')"
bb_keys ctrl+Home End
bb_type "X"
bb_keys Return
bb_type "new"
wine "$PROBE" setclip "$(hex 'p1\r\np2')" || bb_fail "the probe could not fill the clipboard"
bb_keys ctrl+End ctrl+v
bb_keys ctrl+s
bb_expect_bytes "$(bb_path lf.txt)" "$(hex 'oneX\nnew\ntwo\nthree\np1\np2')"
# A break typed and undone, then two lines indented as a block.
bb_keys Return ctrl+z
bb_keys ctrl+Home shift+Down shift+Down Tab
bb_shot lf
bb_keys ctrl+s
bb_expect_bytes "$(bb_path lf.txt)" "$(hex '\toneX\n\tnew\ntwo\nthree\np1\np2')"
bb_keys Escape
bb_wait_exit

# 2. CR: a line added at the end.
printf 'one\rtwo\rthree' > "$(bb_path cr.txt)"
bb_start "$(bb_winpath cr.txt)"
bb_keys ctrl+End Return
bb_type "four"
bb_keys ctrl+s
bb_expect_bytes "$(bb_path cr.txt)" "$(hex 'one\rtwo\rthree\rfour')"
bb_keys Escape
bb_wait_exit

# 3. UTF-16 LE with its mark and LF breaks.
{ printf '\xff\xfe'; printf 'café\nline\n' | iconv -f UTF-8 -t UTF-16LE; } > "$(bb_path u16.txt)"
bb_start "$(bb_winpath u16.txt)"
bb_keys ctrl+End
bb_type "x"
bb_keys Return
bb_keys ctrl+s
bb_expect_bytes "$(bb_path u16.txt)" "fffe$(printf 'café\nline\nx\n' | iconv -f UTF-8 -t UTF-16LE | od -An -v -tx1 | tr -d ' \n')"
bb_keys Escape
bb_wait_exit

# 4. Save As: the Line breaks box starts on the file's LF; one down is CR.
printf 'a\nb\n' > "$(bb_path from.txt)"
bb_start "$(bb_winpath from.txt)"
bb_keys alt+f a
bb_wait_dialog 10 '^Save As|'
bb_keys ctrl+a
bb_type "to.txt"
bb_keys alt+l Down
bb_shot saveas
bb_keys Return
bb_expect_bytes "$(bb_path to.txt)" "$(hex 'a\rb\r')"
# The document keeps CR.
bb_keys ctrl+End
bb_type "c"
bb_keys Return ctrl+s
bb_expect_bytes "$(bb_path to.txt)" "$(hex 'a\rb\rc\r')"

# 5. The file is rewritten with LF by another program; Yes reloads it.
bb_leave
printf 'new\nlines\n' > "$(bb_path to.txt)"
touch -d '+10 seconds' "$(bb_path to.txt)"
xdotool mousemove 300 400 click 1
bb_wait_dialog 10 "File was modified with another program."
bb_answer_reload_yes
wait "$BB_OTHER" 2>/dev/null
bb_keys ctrl+Home End Return
bb_type "z"
bb_keys ctrl+s
bb_expect_bytes "$(bb_path to.txt)" "$(hex 'new\nz\nlines\n')"
bb_keys Escape
bb_wait_exit
bb_finish
echo "linebreaks_kept black-box: passed"
