#!/usr/bin/env bash
# "/p FILE" on the command line of the real program: the Print dialog comes up
# without the main window, OK prints the file through the real PDF queue, the
# program ends and writes no settings file; a missing file prints one blank
# page; Cancel prints nothing; a name outside the code page prints as well.
source "$(dirname "$0")/driver.sh"
PDF_DIR=$("$BB_ROOT/scripts/printer.sh" | tail -n 1)
bb_init print

pdfs_now() { ls "$PDF_DIR" 2>/dev/null | grep "blackbox_${BB_NAME}_.*\\.pdf\$" | sort; }

# Starts "/p NAME" and waits for its Print dialog; the main window must stay hidden.
start_print() {
  BEFORE=$(pdfs_now)
  (cd "$BB_DIR" && exec wine "$BB_DIR/tolva.exe" /p "$1" >/dev/null 2>&1) &
  for _ in $(seq 60); do
    bb_dialogs | grep -q '^Print|' && break
    sleep 0.3
  done
  bb_dialogs | grep -q '^Print|' || bb_fail "no Print dialog for /p $1"
  wine "$PROBE" wait 300 >/dev/null 2>&1 && bb_fail "the main window was shown while printing"
}

# Clicks a button of the Print dialog with the real mouse. (Under Wine's virtual
# desktop a dialog whose owner was never shown does not get the keyboard.)
click_print_button() {
  local r; r=$(wine "$PROBE" rect Print "$1" 2>/dev/null | tr -d '\r')
  [ -n "$r" ] || bb_fail "no button $1 in the Print dialog"
  set -- $r
  xdotool mousemove $(( ($1 + $3) / 2 )) $(( ($2 + $4) / 2 )) click 1
  sleep 0.3
}

# Waits for the job that was not there before; prints its path.
new_pdf() {
  local name size
  for _ in $(seq 100); do
    name=$(comm -13 <(echo "$BEFORE") <(pdfs_now) | head -n 1)
    if [ -n "$name" ]; then
      size=$(stat -c %s "$PDF_DIR/$name")
      sleep 0.5
      if [ "$size" -gt 0 ] && [ "$size" = "$(stat -c %s "$PDF_DIR/$name")" ]; then
        echo "$PDF_DIR/$name"; return 0
      fi
    fi
    sleep 0.2
  done
  return 1
}

# 1. A real file: every line printed, in order, on one page.
{ for i in $(seq 1 20); do printf 'Row%02d printed from the command line\r\n' "$i"; done; } > "$(bb_path doc.txt)"
doc_hex=$(bb_hex "$(bb_path doc.txt)")
start_print "$(bb_winpath doc.txt)"
bb_shot dialog
click_print_button 1   # OK
bb_wait_exit
pdf=$(new_pdf) || bb_fail "no PDF came out of the queue in $PDF_DIR"
[ "$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')" = 1 ] || bb_fail "expected one page in $pdf"
got=$(pdftotext -layout "$pdf" - | grep -oE 'Row[0-9]+' | tr '\n' ' ')
want=$(for i in $(seq 1 20); do printf 'Row%02d ' "$i"; done)
[ "$got" = "$want" ] || bb_fail "printed rows: $got"
[ -e "$(bb_path tolva.cfg)" ] && bb_fail "a print run wrote the settings file"
bb_expect_bytes "$(bb_path doc.txt)" "$doc_hex"
echo "print black-box: /p FILE printed $(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}') page(s), rows in order"

# 1b. The page layout: a tab goes to the next stop (every 480 twips, 24 points),
#     empty lines keep their height, a word wider than the line is cut at the
#     right edge and goes on in the next line, the text behind a NUL byte is
#     printed, and a long document goes on over the next pages in order.
long=$(printf 'W%.0s' $(seq 1 150))
{
  printf 'a\tb\tc\r\n\r\n\r\nxx\tyy\r\n%s\r\nnul\000after\r\n' "$long"
  for i in $(seq 1 120); do printf 'Row%03d\r\n' "$i"; done
} > "$(bb_path layout.txt)"
start_print "$(bb_winpath layout.txt)"
click_print_button 1
bb_wait_exit
pdf=$(new_pdf) || bb_fail "no PDF for the layout document"
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
[ "$pages" = 3 ] || bb_fail "expected three pages, got $pages"
words=$(pdftotext -bbox "$pdf" - | sed -nE 's/.*xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)".*>(.*)<\/word>.*/\4 \1 \2 \3/p')
at() { echo "$words" | awk -v w="$1" '$1 == w { print $2, $3; exit }'; }
near() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; exit !(d * d < 0.25) }'; }
set -- $(at a) $(at b) $(at c) $(at xx) $(at yy)
near "$3" 24 && near "$5" 48 && near "$9" 24 || bb_fail "tab stops: a b c at $1 $3 $5, yy at $9"
line=$(awk -v a="$2" -v b="$8" 'BEGIN { print (b - a) / 3 }')
awk -v l="$line" 'BEGIN { exit !(l > 8 && l < 16) }' || bb_fail "the empty lines did not keep their height ($line)"
# The long word: two pieces, the first ending inside the paper.
cut=$(echo "$words" | awk '$1 ~ /^W+$/ { n += length($1); if ($4 > m) m = $4; c++ } END { print c, n, m }')
set -- $cut
[ "$1" = 2 ] && [ "$2" = 150 ] || bb_fail "the long word came out as $1 pieces of $2 letters"
awk -v m="$3" 'BEGIN { exit !(m <= 595.5) }' || bb_fail "the long word reaches $3 points"
set -- $(at nul) $(at after)
[ $# = 4 ] && [ "$2" = "$4" ] || bb_fail "the text behind the NUL byte is not on its line: nul at $1 $2, after at ${3:-} ${4:-}"
got=$(pdftotext "$pdf" - | grep -oE 'Row[0-9]+' | tr '\n' ' ')
want=$(for i in $(seq 1 120); do printf 'Row%03d ' "$i"; done)
[ "$got" = "$want" ] || bb_fail "rows over the pages: $got"
echo "print black-box: tabs, empty lines, a long word, a NUL byte and $pages pages"

# 1c. A document named outside the code page, in a folder outside it too: Wine
#     passes such a name only under a UTF-8 locale, so this run has one. The
#     page holds the text; the file stays as it was.
mkdir -p "$(bb_path Ελληνικά)"
printf 'Wide name printed\r\nsecond line\r\n' > "$(bb_path Ελληνικά/日本語.txt)"
wide_hex=$(bb_hex "$(bb_path Ελληνικά/日本語.txt)")
wide_doc=$(LC_ALL=C.UTF-8 bb_winpath Ελληνικά/日本語.txt)
[[ "$wide_doc" == *'\Ελληνικά\日本語.txt' ]] || bb_fail "winpath gave $wide_doc"
LC_ALL=C.UTF-8 start_print "$wide_doc"
click_print_button 1
bb_wait_exit
pdf=$(new_pdf) || bb_fail "no PDF for /p with a name outside the code page"
[ "$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')" = 1 ] || bb_fail "expected one page for the wide name"
got=$(pdftotext "$pdf" - | tr -s ' \n\f' ' ' | sed 's/ $//')
[ "$got" = "Wide name printed second line" ] || bb_fail "/p with a wide name printed: $got"
bb_expect_bytes "$(bb_path Ελληνικά/日本語.txt)" "$wide_hex"
[ -e "$(bb_path tolva.cfg)" ] && bb_fail "a print run of a wide name wrote the settings file"
echo "print black-box: /p with a name outside the code page printed its text"

# 2. A missing file is created empty and prints one blank page.
start_print "$(bb_winpath missing.txt)"
click_print_button 1
bb_wait_exit
[ -f "$(bb_path missing.txt)" ] && [ ! -s "$(bb_path missing.txt)" ] || bb_fail "missing.txt was not created empty"
pdf=$(new_pdf) || bb_fail "no PDF for the empty document"
[ "$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')" = 1 ] || bb_fail "expected one blank page"
[ -z "$(pdftotext "$pdf" - | tr -d ' \n\f')" ] || bb_fail "the empty document printed text"
echo "print black-box: /p with a missing file printed one blank page"

# 3. Cancel: the program ends, nothing is printed, no settings file.
start_print "$(bb_winpath doc.txt)"
click_print_button 2   # Cancel
bb_wait_exit
sleep 4
[ -z "$(comm -13 <(echo "$BEFORE") <(pdfs_now))" ] || bb_fail "a cancelled print produced a PDF"
[ -e "$(bb_path tolva.cfg)" ] && bb_fail "a cancelled print run wrote the settings file"

bb_finish

# 4. From the menu of the running editor. Without Page Setup the text starts at
#    the corner of the printable area (this queue has none unprintable); margins
#    confirmed in Page Setup (left 2 inches, top 0) move it; a Page Setup that is
#    cancelled afterwards changes nothing; Cancel in the Print dialog prints nothing.
bb_init print-menu
{ for i in $(seq 1 5); do printf 'Line%02d from the menu\r\n' "$i"; done; } > "$(bb_path doc.txt)"
bb_start "$(bb_winpath doc.txt)"

# Prints through File > Print and OK; prints "xMin yMin" of the first word in points.
print_from_menu() {
  BEFORE=$(pdfs_now)
  bb_keys alt+f p
  bb_wait_for bb_dialog_shown '^Print|' || bb_fail "File > Print showed no Print dialog"
  bb_expect_front Print
  bb_keys Return
  local pdf; pdf=$(new_pdf) || bb_fail "no PDF from File > Print"
  [ "$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')" = 1 ] || bb_fail "expected one page in $pdf"
  got=$(pdftotext -layout "$pdf" - | grep -oE 'Line[0-9]+' | tr '\n' ' ')
  [ "$got" = "Line01 Line02 Line03 Line04 Line05 " ] || bb_fail "printed lines: $got"
  pdftotext -bbox "$pdf" - | grep -m1 '<word' | sed -E 's/.*xMin="([0-9.]+)" yMin="([0-9.]+)".*/\1 \2/'
}
# Types TEXT into the Page Setup field ID (margins in inches), with the real mouse and keys.
page_setup_field() {
  local r; r=$(wine "$PROBE" rect "Setup Page" "$1" 2>/dev/null | tr -d '\r')
  [ -n "$r" ] || bb_fail "no field $1 in the Page Setup dialog"
  set -- $r "$2"
  xdotool mousemove $(( ($1 + $3) / 2 )) $(( ($2 + $4) / 2 )) click 1
  sleep 0.3
  bb_keys End shift+Home
  bb_type "$5"
}
open_page_setup() {
  bb_keys alt+f u
  bb_wait_for bb_dialog_shown '^Setup Page|' || bb_fail "File > Page Setup showed no dialog"
  bb_expect_front "Setup Page"
}
# Within half a point of x and y.
at_point() { awk -v g="$1" -v x="$2" -v y="$3" 'BEGIN { split(g, a, " "); exit !((a[1] - x) ^ 2 < 0.25 && (a[2] - y) ^ 2 < 0.25) }'; }

corner=$(print_from_menu)
set -- $corner
cx=$1 cy=$2
awk -v x="$cx" -v y="$cy" 'BEGIN { exit !(x < 0.5 && y < 3) }' || bb_fail "without Page Setup the text starts at $corner"

open_page_setup
page_setup_field 1155 2    # left
page_setup_field 1156 0    # top
bb_shot page-setup
bb_keys Return
moved=$(print_from_menu)
at_point "$moved" "$(awk -v x="$cx" 'BEGIN { print x + 144 }')" "$cy" ||
  bb_fail "with a left margin of 2 inches and a top one of 0 the text starts at $moved, not 144 pt right of $corner"

open_page_setup
page_setup_field 1155 3
bb_keys Escape
bb_expect_no_dialog "Page Setup did not close"
kept=$(print_from_menu)
[ "$kept" = "$moved" ] || bb_fail "a cancelled Page Setup moved the text to $kept"

BEFORE=$(pdfs_now)
bb_keys alt+f p
bb_wait_for bb_dialog_shown '^Print|' || bb_fail "File > Print showed no Print dialog"
bb_expect_front Print
bb_keys Escape
sleep 4
bb_expect_no_dialog "a dialog after cancelling Print"
[ -z "$(comm -13 <(echo "$BEFORE") <(pdfs_now))" ] || bb_fail "a cancelled Print produced a PDF"
bb_keys Escape
bb_wait_exit
bb_finish
echo "print black-box: passed"
