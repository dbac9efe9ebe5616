#!/usr/bin/env bash
# Files in UTF-8 and UTF-16, written byte by byte here, opened with the real
# program, edited with real keys and saved: the saved bytes are the file's own
# encoding, and nothing that was not edited changes. The clipboard carries
# Unicode text both ways, and an ANSI document asks before it would lose a
# character its code page lacks.
source "$(dirname "$0")/driver.sh"
# UTF-16 LE or BE bytes (with the mark) of UTF-8 text.
utf16() { printf '%s' "$2" | iconv -f UTF-8 -t "UTF-16$1" | od -An -v -tx1 | tr -d ' \n'; }
mark_le=fffe
mark_be=feff
save() { bb_keys ctrl+s; }

bb_init encoding
# Typed letters of the code page go into a UTF-8 file as UTF-8.
printf '日本語のテキスト\r\ncafé' > "$(bb_path utf8.txt)"
bb_start "$(bb_winpath utf8.txt)"
bb_keys ctrl+End
bb_type "éü"
save
bb_expect_bytes "$(bb_path utf8.txt)" "$(bb_text_hex '日本語のテキスト')0d0a$(bb_text_hex 'cafééü')"
# Text pasted from another program comes in whole; copied out, it leaves whole.
wine "$PROBE" setclip "$(bb_text_hex ' → 日本')" || bb_fail "the probe could not fill the clipboard"
bb_keys ctrl+v
save
bb_expect_bytes "$(bb_path utf8.txt)" "$(bb_text_hex '日本語のテキスト')0d0a$(bb_text_hex 'cafééü → 日本')"
bb_keys ctrl+Home shift+End ctrl+c
clip_is() { [ "$(wine "$PROBE" getclip 2>/dev/null | tr -d '\r\n')" = "$1" ]; }
bb_wait_for clip_is "$(bb_text_hex '日本語のテキスト')" ||
  bb_fail "copied $(wine "$PROBE" getclip 2>/dev/null)"
bb_shot utf8
bb_keys Escape
bb_wait_exit

# A UTF-16 LE file with its mark: one typed letter and a line break are two
# bytes each, and every line break stays CR LF.
printf '\xff\xfe' > "$(bb_path utf16.txt)"
printf 'Привет\r\nΑΒΓ 😀' | iconv -f UTF-8 -t UTF-16LE >> "$(bb_path utf16.txt)"
bb_start "$(bb_winpath utf16.txt)"
bb_keys ctrl+End
bb_type "x"
bb_keys Return
bb_type "y"
save
bb_expect_bytes "$(bb_path utf16.txt)" "$mark_le$(utf16 LE $'Привет\r\nΑΒΓ 😀x\r\ny')"
bb_shot utf16
bb_keys Escape
bb_wait_exit

# UTF-16 BE and UTF-8 with a mark, opened and saved untouched: byte for byte.
printf '\xfe\xff' > "$(bb_path be.txt)"
printf 'naïve 日本語\r\n' | iconv -f UTF-8 -t UTF-16BE >> "$(bb_path be.txt)"
before=$(bb_hex "$(bb_path be.txt)")
bb_start "$(bb_winpath be.txt)"
save
bb_keys Escape
bb_wait_exit
bb_expect_bytes "$(bb_path be.txt)" "$before"
[ "$before" = "$mark_be$(utf16 BE $'naïve 日本語\r\n')" ] || bb_fail "the BE fixture is not what it should be"

# An ANSI file that takes characters its code page lacks: the save asks, No
# writes nothing, Yes writes UTF-8.
printf 'caf\xe9\r\n' > "$(bb_path ansi.txt)"
bb_start "$(bb_winpath ansi.txt)"
bb_keys ctrl+End
wine "$PROBE" setclip "$(bb_text_hex '日本')"
bb_keys ctrl+v
bb_keys ctrl+s
bb_expect_dialog 'ANSI cannot store'
bb_keys n
bb_expect_no_dialog "No left the question"
bb_expect_bytes "$(bb_path ansi.txt)" "636166e90d0a"
bb_keys ctrl+s
bb_expect_dialog 'ANSI cannot store'
bb_keys y
bb_expect_bytes "$(bb_path ansi.txt)" "$(bb_text_hex 'café')0d0a$(bb_text_hex '日本')"
bb_keys Escape
bb_wait_exit
bb_finish
