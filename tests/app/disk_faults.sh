# The save on real small and read-only file systems (tmpfs in a private mount namespace):
# a full disk keeps the run going, ends with a clear last line and status 3, and loses nothing
# saved before; a read-only save plays on with its values and says once that nothing is kept.
# Skipped (77) where mounting is not allowed.
if [ "${BAYMARK_IN_MOUNT_NS:-}" != 1 ]; then
  unshare -m true 2>/dev/null || { echo "no private mounts here: skipped"; exit 77; }
  export BAYMARK_IN_MOUNT_NS=1
  exec unshare -m bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
mount --make-rprivate / 2>/dev/null || true
DISK="$WORK/disk"
mkdir -p "$DISK"
mount -t tmpfs -o size=1m none "$DISK" 2>/dev/null || { echo "tmpfs cannot be mounted: skipped"; exit 77; }
trap 'st=$?; umount "$DISK" 2>/dev/null || true; rm -rf "$WORK"; exit $st' EXIT
LOG="$WORK/state/baymark/baymark.log"
run() {  # run NAME SCRIPT-TEXT: runs a script on the small disk; status in $code
  printf '%b' "$2" > "$WORK/$1.script"
  rm -f "$LOG"
  set +e; "$BAYMARK" --headless --data-dir "$DISK/save" --script "$WORK/$1.script" > "$WORK/$1.out" 2> "$WORK/$1.err"
  code=$?; set -e
}

run first 'set-int Coins 1400\nset-string IsLevelUnlock4 true\nquit\n'
[ "$code" = 0 ] || { cat "$WORK/first.err"; fail "first run exited $code"; }

# Fill the disk up to 160 KB, then write far more than fits.
dd if=/dev/zero of="$DISK/filler" bs=4k 2>/dev/null || true
rm -f "$DISK/filler"
dd if=/dev/zero of="$DISK/filler" bs=4k count=$(( $(df -k --output=avail "$DISK" | tail -1) / 4 - 40 )) 2>/dev/null
big=$(head -c 3000 /dev/zero | tr '\0' x)
text='get-int Coins\n'
for i in $(seq 1 60); do text+="set-string Big$i $big\nset-int Coins $((2000 + i))\nwait-frames 2\n"; done
text+='get-int Coins\nget-string IsLevelUnlock4\nquit\n'
run full "$text"
[ "$code" = 3 ] || { cat "$WORK/full.err"; fail "a run that could not save exited $code, wanted 3"; }
expect_line "$WORK/full.out" '"value":1400'
expect_line "$WORK/full.out" '"value":2060'  # every value stayed in memory
expect_line "$WORK/full.out" '"value":"true"'
tail -1 "$WORK/full.err" | grep -q "^baymark: [0-9]* changed values could not be saved to .*baymark.db" ||
  { cat "$WORK/full.err"; fail "the last line does not say what was lost"; }
[ "$(grep -c 'Store: .* failed\|Store: cannot open' "$LOG")" = 1 ] || { cat "$LOG"; fail "the fault is not reported once"; }

# Space returns: every frame committed before the fault is there whole, and saving works again.
rm -f "$DISK/filler"
run after 'get-int Coins\nget-string IsLevelUnlock4\nquit\n'
[ "$code" = 0 ] || { cat "$WORK/after.err"; fail "run after the fault exited $code"; }
expect_line "$WORK/after.out" '"value":"true"'
coins=$(grep -o '"key":"Coins","line":1,"value":[0-9]*' "$WORK/after.out" | grep -o '[0-9]*$')
[ "$coins" = 1400 ] || { [ "$coins" -gt 2000 ] && [ "$coins" -lt 2060 ]; } || fail "Coins read $coins after the fault"
if [ "$coins" -gt 2000 ]; then
  n=$((coins - 2000))
  run big "get-string Big1\nget-string Big$n\nquit\n"
  [ "$(grep -c "\"value\":\"$big\"" "$WORK/big.out")" = 2 ] || fail "a value committed with frame $n is missing"
fi
run write 'set-int Coins 3000\nquit\n'
[ "$code" = 0 ] || { cat "$WORK/write.err"; fail "a run with space again exited $code"; }
run check 'get-int Coins\nquit\n'
expect_line "$WORK/check.out" '"value":3000'

# A read-only mount: its values play, new ones stay in memory, one warning, file untouched.
sum=$(md5sum < "$DISK/save/baymark.db")
mount -o remount,ro "$DISK"
run ro 'get-int Coins\nset-int Coins 4000\nwait-frames 30\nget-int Coins\nquit\n'
[ "$code" = 0 ] || { cat "$WORK/ro.err"; fail "read-only run exited $code"; }
expect_line "$WORK/ro.out" '"value":3000'
expect_line "$WORK/ro.out" '"value":4000'
[ "$(grep -c "Store: .*this run's progress will not be kept" "$LOG")" = 1 ] || { cat "$LOG"; fail "no single warning"; }
[ "$(grep -c 'Store:' "$LOG")" = 1 ] || { cat "$LOG"; fail "more than one store message"; }
mount -o remount,rw "$DISK"
[ "$(md5sum < "$DISK/save/baymark.db")" = "$sum" ] || fail "the read-only save changed"
run check2 'get-int Coins\nquit\n'
expect_line "$WORK/check2.out" '"value":3000'
umount "$DISK"
echo "full and read-only disks survived"
