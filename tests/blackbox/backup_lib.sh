# Sourced by the backup scripts: waits on the backup folder and answers the
# start-up question. Needs $kept, the backup folder.
# Waits (up to $2 s) until the backup folder holds $1 backups, none of them
# in the middle of being replaced.
wait_backups() {
  for _ in $(seq $(( ${2:-20} * 10 ))); do
    [ "$(ls "$kept" 2>/dev/null | grep -c '^tolva-.*[.]bak$')" -eq "$1" ] && return 0
    sleep 0.1
  done
  bb_fail "not $1 backups: $(ls -l "$kept" 2>&1 | tr '\n' ';')"
}
# Waits until FILE holds the bytes of REF (up to $3 s).
wait_same() {
  for _ in $(seq $(( ${3:-20} * 10 ))); do
    cmp -s "$1" "$2" && return 0
    sleep 0.1
  done
  return 1
}
# Answers the start-up question (it must name $1) with Yes; $2: a screenshot's name.
take_back() {
  bb_wait_dialog 20 "^Tolvane Edit|.*$1"
  bb_dialogs | tr '\n' ' ' | grep -q "^Tolvane Edit|.*$1.*open the unsaved text" || bb_fail "the question: $(bb_dialogs)"
  [ -z "${2:-}" ] || bb_shot "$2"
  bb_keys Return
}
