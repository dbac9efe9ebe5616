#!/usr/bin/env bash
# tolva.cfg, written as the editor ends: killed (kill -9 of the Windows process)
# at many points around that write, it is the old file or the new one, whole;
# nothing is left beside it but, from a kill in the moment between finishing
# the copy and putting it in place, that copy whole, and later writes work
# beside it. Two editors with different settings that end at the same moment
# leave the file one of them wrote, byte for byte.
source "$(dirname "$0")/driver.sh"
bb_init settings-kill
cfg=$(bb_path tolva.cfg)
mkdir "$(bb_path ref)"
printf 'alpha' > "$(bb_path a.txt)"
printf 'beta' > "$(bb_path b.txt)"
printf 'gamma' > "$(bb_path c.txt)"
only_ours() { bb_expect_only a.txt b.txt c.txt ref tolva.exe tolva.cfg $BB_COPIES; }

# The file every round starts from: one editor on c.txt ended normally.
bb_start "$(bb_winpath c.txt)"
bb_keys Escape
bb_wait_exit
[ -s "$cfg" ] || bb_fail "no tolva.cfg after a normal end"
cp "$cfg" "$(bb_path ref/start.cfg)"

# What an editor on a.txt, and one on b.txt, write when each ends alone (their
# recent lists differ), and how long the end takes from the Escape key until
# the new file is in place.
end_ms=0
for name in a b; do
  cp "$(bb_path ref/start.cfg)" "$cfg"
  bb_start "$(bb_winpath $name.txt)"
  t0=$(bb_ms)
  xdotool key Escape
  until ! cmp -s "$cfg" "$(bb_path ref/start.cfg)"; do
    [ $(( $(bb_ms) - t0 )) -lt 20000 ] || bb_fail "the editor on $name.txt did not write tolva.cfg"
  done
  took=$(( $(bb_ms) - t0 ))
  [ "$took" -gt "$end_ms" ] && end_ms=$took
  bb_wait_exit
  cp "$cfg" "$(bb_path ref/$name.cfg)"
  only_ours
done
cmp -s "$(bb_path ref/a.cfg)" "$(bb_path ref/b.cfg)" && bb_fail "the two editors wrote the same settings"

# Killed around the write: the first kill comes when the write was seen to be
# done; each kill that finds the old file comes later, each that finds the new
# one earlier, the step halved at each turn, so the kills close in on the write.
delay=$end_ms
step=$(( end_ms / 4 > 1 ? end_ms / 4 : 1 ))
old_kept=0; new_whole=0; points=""; last=""
for kill_round in $(seq 16); do
  cp "$(bb_path ref/start.cfg)" "$cfg"
  bb_start "$(bb_winpath a.txt)"
  # The size of the copy being written when the kill came, if one was.
  copy=$(bb_key_and_kill Escape "$delay" $(bb_own_pids) | grep '^tlv')
  bb_wait_exit
  point=$delay${copy:+(copy ${copy#*:})}
  echo "killed $point ms after Escape (ending takes $end_ms ms)"
  bb_judge_kill "$cfg" "$(bb_path ref/start.cfg)" "$(bb_path ref/a.cfg)"
  result=$BB_RESULT
  if [ $result = old ]; then old_kept=$((old_kept + 1)); else new_whole=$((new_whole + 1)); fi
  only_ours
  points+=" $point:$result"
  [ -n "$last" ] && [ "$result" != "$last" ] && step=$(( step / 2 > 1 ? step / 2 : 1 ))
  last=$result
  if [ $result = old ]; then delay=$((delay + step)); else delay=$((delay > step ? delay - step : 0)); fi
done
echo "settings kill: ending takes $end_ms ms; killed at ms:result$points"

# Two editors with different recent lists end at the same moment; each
# starts first in turn.
a_won=0; b_won=0
for race in a b a b; do
  cp "$(bb_path ref/start.cfg)" "$cfg"
  if [ $race = a ]; then first=a; second=b; else first=b; second=a; fi
  bb_start "$(bb_winpath $first.txt)"
  bb_start_another "$(bb_winpath $second.txt)"
  [ "$(wine "$PROBE" close 2>/dev/null | tr -d '\r')" = 2 ] || bb_fail "round $race: not two editor windows to close"
  bb_wait_exit
  if cmp -s "$cfg" "$(bb_path ref/a.cfg)"; then a_won=$((a_won + 1))
  elif cmp -s "$cfg" "$(bb_path ref/b.cfg)"; then b_won=$((b_won + 1))
  else bb_fail "round $race: tolva.cfg is neither editor's: $(bb_hex "$cfg")"
  fi
  only_ours
done
bb_finish
echo "settings kill: $old_kept kills kept the old file, $new_whole left the new one;" \
  "whole copies left beside the old file: $(bb_copies_left);" \
  "two editors ending together: a.txt's settings $a_won times, b.txt's $b_won times; black-box passed"
