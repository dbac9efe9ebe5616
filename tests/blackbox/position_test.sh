#!/usr/bin/env bash
# Opening a long document and pressing the first keys with real keys: the text
# stays where it was first shown. The text control keeps its place on the
# screen, and the rows of text below the edited line show the same pixels
# before and after (the menu bar must not change its height on the first key).
source "$(dirname "$0")/driver.sh"

# Pixels that differ between the same part of two screenshots.
differing_pixels() {   # A.png B.png WxH+X+Y
  convert "$1" -crop "$3" +repage "$BB_DIR/a.png"
  convert "$2" -crop "$3" +repage "$BB_DIR/b.png"
  compare -metric AE "$BB_DIR/a.png" "$BB_DIR/b.png" null: 2>&1 | awk '{print int($1)}'
}

bb_init position
for i in $(seq 1 3000); do printf 'line %d of a long document, with words to show where the text is\r\n' "$i"; done \
  > "$(bb_path long.txt)"
bb_start "$(bb_winpath long.txt)"
textarea() { wine "$PROBE" textarea 2>/dev/null | tr -d '\r'; }
shots="$BB_SHOTS/position"
# From the fourth row down of the text control at $before, away from the caret
# on the left and the scroll bar on the right: the same pixels, or the text jumped.
compared_region() {
  set -- $before
  region="$(( $3 - $1 - 64 ))x$(( $4 - $2 - 84 ))+$(( $1 + 24 ))+$(( $2 + 64 ))"
}
dark_pixels() { convert "$1" -crop "$region" +repage -threshold 50% -format '%[fx:int(w*h*(1-mean))]' info:; }
# The first picture, once the window is laid out and its text drawn: letters in
# the region, and the same place and pixels in the next look.
drawn() {
  before=$(textarea)
  [ -n "$before" ] || return 1
  compared_region
  bb_shot before; sleep 0.2; bb_shot again
  [ "$(textarea)" = "$before" ] && [ "$(dark_pixels "$shots-before.png")" -gt 1000 ] &&
    [ "$(differing_pixels "$shots-before.png" "$shots-again.png" "$region")" = 0 ]
}
bb_wait_for drawn
[ -n "$before" ] || bb_fail "no text control"

bb_keys Down         # the first caret move
bb_type "x"          # and the first typed key, on line 2
sleep 0.5
after=$(textarea)
bb_shot after
[ "$after" = "$before" ] || bb_fail "the text control moved from ($before) to ($after) on the first key"

n=$(differing_pixels "$shots-before.png" "$shots-after.png" "$region")
[ "$n" = "0" ] || bb_fail "$n pixels of the text below the edited line changed on the first key"

# The text really is there: the region holds dark pixels of the letters.
dark=$(dark_pixels "$shots-before.png")
[ "$dark" -gt 1000 ] || bb_fail "no text in the compared region ($dark dark pixels)"

bb_finish
