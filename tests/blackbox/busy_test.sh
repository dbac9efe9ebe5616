#!/usr/bin/env bash
# Long work with real keys: Escape at once during the load of a 5 MB log keeps
# the document shown (its text saves byte for byte, the recent list never
# names the log); a load let through shows its progress in the position item
# and then the caret's place, pixel for pixel as before; keys typed during a
# load are carried out after it, in order, on the loaded text; during a
# whole-text change of a few MB the window answers another program.
source "$(dirname "$0")/driver.sh"
# The control's own path with a large file (the program would open it as a
# window of the store from its size on).
export TOLVA_WINDOW_FROM=999999999999
bb_init busy
# Waits up to $1 seconds until file $2 has exactly the bytes of file $3.
wait_file() {
  for _ in $(seq $(( $1 * 2 ))); do
    cmp -s "$2" "$3" && return 0
    sleep 0.5
  done
  bb_fail "$(basename "$2") is not as expected ($(stat -c %s "$2") bytes, $(stat -c %s "$3") expected)"
}
# The position item: the right end of the menu bar, just above the text.
item_region() {
  local area; area=$(wine "$PROBE" textarea 2>/dev/null | tr -d '\r')
  [ -n "$area" ] || bb_fail "no text control"
  set -- $area
  echo "160x16+$(( $3 - 164 ))+$(( $2 - 18 ))"
}
crop_item() {   # NAME: screenshot the item into $BB_DIR/NAME.png
  import -window root "$BB_DIR/screen.png" 2>/dev/null
  convert "$BB_DIR/screen.png" -crop "$ITEM" +repage "$BB_DIR/$1.png"
}
differing() { compare -metric AE "$BB_DIR/$1.png" "$BB_DIR/$2.png" null: 2>&1 | awk '{print int($1)}'; }
dark_pixels() { convert "$BB_DIR/$1.png" -threshold 50% -format '%[fx:int(w*h*(1-mean))]' info:; }
open_file() {   # PATH: through the Open dialog, after No to the save question when asked
  bb_keys ctrl+o
  if [ "${2:-}" = modified ]; then bb_wait_dialog 10 "The text was modified."; bb_keys alt+n; fi
  bb_wait_dialog 10 "^Open|"
  bb_keys ctrl+a
  bb_type "$1"
  xdotool key Return
}

wine "$PROBE" log 5242880 "$(bb_winpath big.log)" >/dev/null 2>&1 || bb_fail "no log written"
printf 'first text\r\n' > "$(bb_path first.txt)"

# ---- Escape at once ----------------------------------------------------------
bb_start "$(bb_winpath first.txt)"
bb_type "kept "
open_file "$(bb_winpath big.log)" modified
bb_sleep_ms 300
bb_expect_no_dialog "the Open dialog is still there"
xdotool key Escape
# The load is over at once: what is typed next goes into the first text, and
# Save writes it (a load carried on would take seconds and take the keys).
bb_type "and "
bb_keys ctrl+s
printf 'kept and first text\r\n' > "$(bb_path first.expected)"
wait_file 5 "$(bb_path first.txt)" "$(bb_path first.expected)"
[ "$(bb_caption)" = "$(bb_caption_hex "$(bb_winpath first.txt)")" ] || bb_fail "caption after Escape: $(bb_caption)"
bb_expect_no_dialog "a dialog after Escape"
bb_shot cancelled
bb_keys Escape
bb_wait_exit
grep -q "big.log" "$(bb_path tolva.cfg)" && bb_fail "the cancelled log is in the recent list"
grep -q "first.txt" "$(bb_path tolva.cfg)" || bb_fail "the first text left the recent list"

# ---- progress during a load, the caret's place after it --------------------------
rm -f "$(bb_path tolva.cfg)"
bb_start "$(bb_winpath first.txt)"
ITEM=$(item_region)
crop_item before                 # "1,1"
open_file "$(bb_winpath big.log)"
bb_sleep_ms 2000
crop_item during
[ "$(differing before during)" -gt 20 ] || bb_fail "the position item shows no progress two seconds into the load"
[ "$(dark_pixels during)" -gt 20 ] || bb_fail "no text in the position item during the load"
cp "$(bb_path big.log)" "$(bb_path big.expected)"
for _ in $(seq 120); do
  [ "$(bb_caption)" = "$(bb_caption_hex "$(bb_winpath big.log)")" ] && break
  sleep 0.5
done
[ "$(bb_caption)" = "$(bb_caption_hex "$(bb_winpath big.log)")" ] || bb_fail "the log did not open: $(bb_caption)"
# "1,1" again, at the start of the log, once the item is drawn anew
item_back() { crop_item after; [ "$(differing before after)" = 0 ]; }
bb_wait_for item_back ||
  bb_fail "the position item after the load differs from the caret's place ($(differing before after) pixels)"
bb_shot loaded

# ---- a whole-text change answers another program ---------------------------------
bb_keys ctrl+a
xdotool key alt+Up               # UPPERCASE, all of the 5 MB log
bb_sleep_ms 700
read -r answered missed longest <<< "$(wine "$PROBE" answers 2500 2>/dev/null | tr -d '\r')"
crop_item working
[ "${answered:-0}" -gt 0 ] || bb_fail "no answer during UPPERCASE"
# Five seconds without an answer is what the system takes for a hung window.
[ "${missed:-1}" = 0 ] || bb_fail "$missed messages went unanswered for 5 s during UPPERCASE"
[ "$(differing after working)" -gt 20 ] || bb_fail "the position item shows no progress during UPPERCASE"
echo "during UPPERCASE: $answered answers, longest $longest ms"
bb_keys ctrl+s
tr 'a-z' 'A-Z' < "$(bb_path big.expected)" > "$(bb_path upper.expected)"
wait_file 120 "$(bb_path big.log)" "$(bb_path upper.expected)"
bb_keys Escape
bb_wait_exit

# ---- keys typed during a load --------------------------------------------------------
cp "$(bb_path big.expected)" "$(bb_path big.log)"
bb_start "$(bb_winpath first.txt)"
open_file "$(bb_winpath big.log)"
bb_sleep_ms 1000
# To the end of the loaded text, a line there, and Save: in that order, once it is in.
xdotool key ctrl+End
xdotool type --delay 40 "end"
xdotool key Return
xdotool key ctrl+s
{ cat "$(bb_path big.expected)"; printf 'end\r\n'; } > "$(bb_path typed.expected)"
wait_file 120 "$(bb_path big.log)" "$(bb_path typed.expected)"
bb_shot typed
[ "$(bb_caption)" = "$(bb_caption_hex "$(bb_winpath big.log)")" ] || bb_fail "caption after the typed save: $(bb_caption)"
bb_keys Escape
bb_wait_exit
rm -f "$(bb_path big.log)" "$(bb_path big.expected)" "$(bb_path upper.expected)" "$(bb_path typed.expected)"
bb_finish
