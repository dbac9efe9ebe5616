#!/usr/bin/env bash
# Saving a 5 MB document, killed (kill -9 of the Windows process) at many points
# from the Save key to after the save: the file on disk is always the old text
# or the new one, whole. Nothing is left beside it, except that a kill in the
# moment between finishing the copy and putting it in place may leave that
# copy, whole; the saves after it work. Files of other programs that look like
# such a copy are never touched.
source "$(dirname "$0")/driver.sh"
# The control's own path with a large file (the program would open it as a
# window of the store from its size on).
export TOLVA_WINDOW_FROM=999999999999
bb_init save-kill
doc=$(bb_path doc.txt)
mkdir "$(bb_path ref)"
new=$(bb_path ref/new.txt)
old=$(bb_path ref/old.txt)
# The editor loads the new text; the old text is then put on disk behind its
# back, so that Ctrl+S replaces the old bytes by the new ones without a key
# typed into the 5 MB text. The two differ from the first byte to the last.
make_text() {
  awk -v word="$1" 'BEGIN { ORS = ""; for (i = 0; n < 5242880; i++) {
      l = sprintf("%s %07d of the saved text, more words to fill a row.\r\n", word, i); print l; n += length(l) }
    print word " ends here" }'
}
make_text line > "$new"
make_text LINE > "$old"

# Starts the editor on the new text and puts the old text on disk.
start_on_new() {
  cp "$new" "$doc"
  bb_start "$(bb_winpath doc.txt)"
  cp "$old" "$doc"
}

# Files of another program at the first names a save tries for its copy,
# looking like copies left by a kill: every save beside them works, and they
# stay exactly as they were.
printf 'not ours' > "$(bb_path tlv1.tmp)"
cp "$old" "$(bb_path tlv2.tmp)"
only_ours() { bb_expect_only doc.txt ref tolva.exe tolva.cfg tlv1.tmp tlv2.tmp $BB_COPIES; }

# Waits until the new text is on disk, noting whether a temporary file was seen.
seen_temp=no
wait_saved() {
  local t0; t0=$(bb_ms)
  until cmp -s "$doc" "$new"; do
    [ -n "$(ls "$BB_DIR" | grep -v -e '^tlv1[.]tmp$' -e '^tlv2[.]tmp$' | grep '^tlv.*[.]tmp$')" ] && seen_temp=yes
    [ $(( $(bb_ms) - t0 )) -lt 20000 ] || bb_fail "a save did not put the new text in place: $(ls -l "$BB_DIR")"
  done
}

# How long a whole save takes here, from the Save key to the new file in place
# (twice, the longer counts).
start_on_new
save_ms=0
for round in 1 2; do
  cp "$old" "$doc"
  t0=$(bb_ms)
  xdotool key ctrl+s
  wait_saved
  took=$(( $(bb_ms) - t0 ))
  [ "$took" -gt "$save_ms" ] && save_ms=$took
done
bb_expect_no_dialog "a save showed"
bb_keys Escape
bb_wait_exit
only_ours

# Killed at fifths of the save's length, then twice halfway between the
# latest kill that kept the old text and the earliest that found the new one
# (where the copy is finished and put in place), and last once a save made
# after all those kills is seen whole on disk.
old_kept=0; new_whole=0; points=""; latest_old=0; earliest_new=$((save_ms * 2))
for point in 2 4 6 8 10 half half saved; do
  start_on_new
  pids=$(bb_own_pids)
  case $point in
    saved) delay=$point; xdotool key ctrl+s; wait_saved; kill -9 $pids; copy="" ;;
    half) delay=$(( (latest_old + earliest_new) / 2 )) ;;
    *) delay=$(( save_ms * point / 10 )) ;;
  esac
  # The size of the copy being written when the kill came, if one was.
  [ $point = saved ] ||
    copy=$(bb_key_and_kill ctrl+s "$delay" $pids | grep '^tlv' | grep -v -e '^tlv1[.]tmp:' -e '^tlv2[.]tmp:')
  bb_wait_exit
  bb_judge_kill "$doc" "$old" "$new"
  if [ $BB_RESULT = old ]; then
    old_kept=$((old_kept + 1)); [ $point = saved ] || [ "$delay" -lt "$latest_old" ] || latest_old=$delay
  else
    new_whole=$((new_whole + 1)); [ $point = saved ] || [ "$delay" -gt "$earliest_new" ] || earliest_new=$delay
  fi
  echo "killed $delay${copy:+(copy ${copy#*:})} ms after Ctrl+S (a save takes $save_ms ms): $BB_RESULT"
  points+=" $delay${copy:+(copy ${copy#*:})}:$BB_RESULT"
  only_ours
done
[ $BB_RESULT = new ] || bb_fail "the save after the kills did not leave the new text"
bb_expect_bytes "$(bb_path tlv1.tmp)" "$(printf 'not ours' | od -An -v -tx1 | tr -d ' \n')"
cmp -s "$(bb_path tlv2.tmp)" "$old" || bb_fail "a file of another program was changed"
bb_finish
echo "save kill: a save takes $save_ms ms (temporary file seen: $seen_temp); killed at ms:result$points"
echo "save kill: $old_kept kills kept the old text, $new_whole left the new one;" \
  "whole copies left beside the old text: $(bb_copies_left); black-box passed"
