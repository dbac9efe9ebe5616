#!/usr/bin/env bash
# Unsaved typing survives a kill, continued: killed at many moments around the
# writing of a backup of a 5 MB text, the next start offers the previous text or
# the new one, whole.
source "$(dirname "$0")/driver.sh"
# The control's own path with a large file (the program would open it as a
# window of the store from its size on).
export TOLVA_WINDOW_FROM=999999999999
bb_init backup-kill
doc=$(bb_path doc.txt)
kept=$(bb_path backup)

source "$(dirname "$0")/backup_lib.sh"

# ---- kills around the writing of a backup of 5 MB ---------------------------
mkdir "$(bb_path ref)"
base=$(bb_path ref/base.txt)
awk 'BEGIN { ORS = ""; for (i = 0; n < 5242880; i++) {
    l = sprintf("line %07d of a long text, more words to fill a row.\r\n", i); print l; n += length(l) }
  print "the end" }' > "$base"
{ cat "$base"; printf 'A'; } > "$(bb_path ref/old.txt)"
{ cat "$base"; printf 'AB'; } > "$(bb_path ref/new.txt)"
old_kept=0; new_kept=0; points=""; latest_old=0; earliest_new=6000
# The backup after B is due 3 s after it (within a tick of 0.25 s) and takes
# about a tenth of a second to write here; the last kills close in on the
# moment between the latest kill that kept the previous text and the earliest
# that found the new one.
# Then, killed as soon as the new copy is seen being written (at its start,
# and once it holds 2 MB).
export BB_KILL_LOOK=$kept
# Types B and kills the editor once a copy of at least $1 bytes is seen in
# the backup folder (or after 10 s); prints what it saw.
kill_while_writing() {
  local pids t0 seen=""
  pids=$(bb_own_pids)
  xdotool key B
  t0=$(bb_ms)
  while [ -z "$seen" ] && [ $(( $(bb_ms) - t0 )) -lt 10000 ]; do
    seen=$(find "$kept" -maxdepth 1 -name 'tlv*.tmp' -size +$(( $1 - 1 ))c -printf '%f:%s ' 2>/dev/null)
  done
  kill -9 $pids 2>/dev/null
  echo "${seen:-nothing}"
}
for point in 2000 3100 3300 half half writing 2097152; do
  delay=$point
  [ $point = half ] && delay=$(( (latest_old + earliest_new) / 2 ))
  cp "$base" "$doc"
  bb_start "$(bb_winpath doc.txt)"
  bb_keys ctrl+End
  bb_type A
  wait_backups 1 60
  sleep 0.5
  case $point in
    writing) copy=$(kill_while_writing 1); delay="copy-started" ;;
    2097152) copy=$(kill_while_writing 2097152); delay="copy-2MB" ;;
    *) copy=$(bb_key_and_kill B "$delay" $(bb_own_pids) | grep '^tlv' | tr '\n' ' ') ;;
  esac
  bb_wait_exit
  wait_backups 1
  bb_start
  take_back doc.txt
  bb_keys ctrl+s
  if wait_same "$doc" "$(bb_path ref/old.txt)" 60; then
    result=old; old_kept=$((old_kept + 1))
    [[ $delay != *[!0-9]* ]] && [ "$delay" -gt "$latest_old" ] && latest_old=$delay
  elif cmp -s "$doc" "$(bb_path ref/new.txt)"; then
    result=new; new_kept=$((new_kept + 1))
    [[ $delay != *[!0-9]* ]] && [ "$delay" -lt "$earliest_new" ] && earliest_new=$delay
  else bb_fail "killed $delay ms after B: the text given back is neither whole ($(stat -c %s "$doc") bytes)"
  fi
  points+=" $delay${copy:+(${copy% })}:$result"
  echo "killed at $delay (ms after B, or when the copy was seen)${copy:+, copy seen: ${copy% }}: $result"
  bb_keys Escape
  bb_wait_exit
  bb_expect_only doc.txt tolva.exe tolva.cfg ref
done
[ "$old_kept" -gt 0 ] && [ "$new_kept" -gt 0 ] || bb_fail "the kills did not find both texts:$points"
rm -r "$(bb_path ref)"
unset BB_KILL_LOOK
bb_finish
echo "backup kills: killed at ms:result$points; $old_kept kills kept the previous text, $new_kept the new one; black-box passed"
