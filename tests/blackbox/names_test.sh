#!/usr/bin/env bash
# File names outside the code page with the real program and real keys, under a
# UTF-8 locale (without one Wine passes no such name): 日本語.txt from the
# command line is opened, shown and saved; Save As to Ωmega.txt (pasted, as
# xdotool cannot type Ω) writes that file and leaves Omega.txt beside it as it
# was; the next run reopens it from the File menu's recent item; an outside
# change of it brings the reload question; tolva.cfg keeps it as '|' and UTF-8.
export LC_ALL=C.UTF-8
source "$(dirname "$0")/driver.sh"
bb_init names

# The caption's UTF-8 for the document at Windows path $1 (the em dash is U+2014).
wide_caption_hex() { bb_text_hex "$1 — Tolvane Edit"; }
wcaption_is() { [ "$(bb_wcaption)" = "$(wide_caption_hex "$1")" ]; }

# 1. The command line, a name in a folder outside the code page too.
mkdir -p "$(bb_path Ελληνικά)"
printf 'text\r\n' > "$(bb_path Ελληνικά/日本語.txt)"
doc=$(bb_winpath Ελληνικά/日本語.txt)
[ -n "$doc" ] || bb_fail "winpath gave no name"
bb_start "$doc"
bb_wait_for wcaption_is "$doc" || bb_fail "caption after the command line: $(bb_wcaption)"
bb_dialogs | grep -q . && bb_fail "the command-line name was refused: $(bb_dialogs)"
bb_shot command-line
bb_keys ctrl+End
bb_type "more"
bb_keys ctrl+s
bb_expect_bytes "$(bb_path Ελληνικά/日本語.txt)" "$(bb_text_hex $'text\r\nmore')"

# 2. Save As to Ωmega.txt beside Omega.txt, the name pasted into the name box.
printf 'the other file' > "$(bb_path Omega.txt)"
omega=$(bb_winpath Ωmega.txt)
wine "$PROBE" setclip "$(bb_text_hex "$omega")" || bb_fail "the probe could not fill the clipboard"
bb_keys alt+f a
bb_wait_dialog 10 '^Save As|'
bb_keys ctrl+a ctrl+v
bb_shot save-as
bb_keys Return
bb_expect_bytes "$(bb_path Ωmega.txt)" "$(bb_text_hex $'text\r\nmore')"
bb_expect_no_dialog "Save As left a dialog"
bb_expect_bytes "$(bb_path Omega.txt)" "$(bb_text_hex 'the other file')"
bb_wait_for wcaption_is "$omega" || bb_fail "caption after Save As: $(bb_wcaption)"
bb_keys Escape
bb_wait_exit

# tolva.cfg: the two recent files as the mark and UTF-8, newest first.
entry() { local t="|$1"; printf '%02x%s' "$(printf '%s' "$t" | wc -c)" "$(bb_text_hex "$t")"; }
cfg=$(bb_hex "$(bb_path tolva.cfg)")
[[ "$cfg" == *"$(entry "$omega")$(entry "$doc")"* ]] || bb_fail "tolva.cfg lacks the recent files: $cfg"
echo "names black-box: command line, Save As and tolva.cfg with names outside the code page"

# 3. The recent item opens Ωmega.txt; 4. an outside change of it asks.
bb_start
bb_keys alt+f 0
bb_wait_for wcaption_is "$omega" || bb_fail "File > 0 did not open Ωmega.txt: $(bb_wcaption)"
bb_leave
printf 'changed outside\r\n' > "$(bb_path Ωmega.txt)"
touch -d '+10 seconds' "$(bb_path Ωmega.txt)"
xdotool mousemove 300 400 click 1
bb_wait_dialog 10 'File was modified with another program'
bb_shot reload-question
bb_answer_reload_yes
wait "$BB_OTHER" 2>/dev/null
bb_keys ctrl+End
bb_type "after"
bb_keys ctrl+s
bb_expect_bytes "$(bb_path Ωmega.txt)" "$(bb_text_hex $'changed outside\r\nafter')"
bb_expect_bytes "$(bb_path Omega.txt)" "$(bb_text_hex 'the other file')"
bb_keys Escape
bb_wait_exit
bb_finish
echo "names black-box: recent item and reload of a name outside the code page"
