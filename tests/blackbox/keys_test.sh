#!/usr/bin/env bash
# The keyboard filter with real key presses in the real program: smart Home
# twice, Tab and Shift+Tab on a block of lines, Alt+Insert and a plain Insert
# (neither types anything, and the Insert guard is armed again at exit), save.
source "$(dirname "$0")/driver.sh"
bb_init keys
: > "$(bb_path doc.txt)"
bb_start "$(bb_winpath doc.txt)"

hex() { od -An -v -tx1 | tr -d ' \n'; }

bb_type "    word"
bb_keys Home        # before the word
bb_type "A"
bb_keys Home Home   # the first non-blank, then the line start
bb_type "B"
bb_keys End Return
bb_type "two"
bb_keys ctrl+Home shift+ctrl+End Tab ctrl+s
bb_shot indented
bb_expect_bytes "$(bb_path doc.txt)" "$(printf '\tB    Aword\r\n\ttwo' | hex)"

bb_keys shift+Tab shift+Tab ctrl+s
bb_expect_bytes "$(bb_path doc.txt)" "$(printf 'B    Aword\r\ntwo' | hex)"

bb_keys ctrl+End alt+Insert alt+Insert Insert
bb_type "!"
bb_keys ctrl+s
bb_expect_bytes "$(bb_path doc.txt)" "$(printf 'B    Aword\r\ntwo!' | hex)"

bb_keys Escape
bb_wait_exit
# The option word (bytes 4 to 7) is stored whole: the defaults 0x399 with the
# idle bit 0x40, and the Insert guard (0x80) armed again after the Alt+Inserts.
[ "$(head -c 8 "$(bb_path tolva.cfg)" | tail -c 4 | hex)" = "d9030000" ] ||
  bb_fail "option word $(head -c 8 "$(bb_path tolva.cfg)" | tail -c 4 | hex)"
bb_finish
echo "keys black-box: passed"
