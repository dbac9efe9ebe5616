#!/usr/bin/env bash
# "/p FILE" on the command line of the real program: the Print dialog comes up
# without the main window, OK prints the file through the real PDF queue, the
# program ends and writes no settings file; a missing file prints one blank
# page; Cancel prints nothing.
source "$(dirname "$0")/driver.sh"
PDF_DIR=$("$BB_ROOT/scripts/printer.sh" | tail -n 1)
bb_init print

pdfs_now() { ls "$PDF_DIR" 2>/dev/null | grep 'blackbox_print_.*\.pdf$' | sort; }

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
echo "print black-box: passed"
