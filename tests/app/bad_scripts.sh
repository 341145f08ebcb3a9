# Scripts that cannot run as written: each is refused with its line and what is wrong, the
# program stops cleanly (status 2 for a script it will not start, 1 for one that fails on a
# line), its last word on stderr; and a leading byte-order mark is no command.
source "$(dirname "$0")/lib.sh"
case_() {  # case_ NAME STATUS EXPECTED-TEXT: runs $WORK/NAME.script
  local name=$1 want=$2 text=$3
  set +e; timeout 60 "$BAYMARK" --headless --data-dir "$WORK/d" --script "$WORK/$name.script" > "$WORK/$name.out" 2> "$WORK/$name.err"
  local got=$?; set -e
  [ "$got" = "$want" ] || { cat "$WORK/$name.out" "$WORK/$name.err"; fail "$name: exit status $got, wanted $want"; }
  tail -1 "$WORK/$name.err" | grep -qF -- "$text" || { cat "$WORK/$name.err"; fail "$name: last line does not say: $text"; }
}
printf 'wait-frames 1\nset-int Coins \x00\x01\x02\nquit\n' > "$WORK/binary.script"
case_ binary 2 'script line 2: holds binary data (byte 0x00 at column 15)'
head -c 2000000 /dev/zero | tr '\0' '#' > "$WORK/huge.script"
case_ huge 2 'huge.script: is 2000000 bytes, more than the 1048576 allowed'
{ printf 'wait-frames 1\n'; head -c 5000 /dev/zero | tr '\0' x; printf '\n'; } > "$WORK/long.script"
case_ long 2 'script line 2: is 5000 characters long, more than the 4096 allowed'
printf 'wait-frames 1\nset-string Name "two words\nquit\n' > "$WORK/quote.script"
case_ quote 2 'script line 2: set-string: unterminated quote'
mkdir "$WORK/folder.script"
case_ folder 2 "folder.script' is a folder"
printf 'wait-frames 1\nactive NoSuchObject\nquit\n' > "$WORK/missing.script"
case_ missing 1 "script line 2: no object named 'NoSuchObject'"
printf 'wait-frames 1\nwait-seconds inf\n' > "$WORK/inf.script"
case_ inf 1 'script line 2: wait-seconds: inf is not a finite number'
printf 'wait-seconds 1e308\n' > "$WORK/huge_wait.script"
case_ huge_wait 1 'script line 1: wait-seconds: 1e308 is out of range (0 to 86400)'
printf 'wait-seconds nan\n' > "$WORK/nan_wait.script"
case_ nan_wait 1 'script line 1: wait-seconds: nan is not a finite number'
printf '\n\nset-float K nan\nget-float K\n' > "$WORK/nan_float.script"
case_ nan_float 1 'script line 3: set-float: nan is not a finite number'
printf 'set-float K 1e39\n' > "$WORK/big_float.script"
case_ big_float 1 'set-float: 1e39 is out of range'
printf 'set-int K 99999999999\n' > "$WORK/big_int.script"
case_ big_int 1 'set-int: 99999999999 is out of range (-2147483648 to 2147483647)'
printf 'wait-frames 1e9\n' > "$WORK/frames.script"
case_ frames 1 "wait-frames: '1e9' is not a whole number"
# A wait for a button that never comes runs out in wall-clock time and says why.
printf 'scene Menu\nwait-frames 2\nwait-clickable PlateUseButton 0.3\n' > "$WORK/unclickable.script"
case_ unclickable 1 'script line 3: wait-clickable PlateUseButton: still not clickable'
printf 'wait-pictures -1\n' > "$WORK/pictures.script"
case_ pictures 1 'usage: wait-pictures S (0 to 600 seconds of wall-clock time)'
grep -q '"line":2' "$WORK/missing.out" || fail "the failing line is not in the output"
# A leading byte-order mark is skipped: the first command runs.
printf '\xef\xbb\xbfset-int Coins 5\nget-int Coins\nquit\n' > "$WORK/bom.script"
"$BAYMARK" --headless --data-dir "$WORK/d" --script "$WORK/bom.script" > "$WORK/bom.out" || fail "a script with a byte-order mark failed"
expect_line "$WORK/bom.out" '"value":5'
echo "bad scripts refused on their line"
