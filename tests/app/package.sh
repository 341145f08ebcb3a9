source "$(dirname "$0")/lib.sh"
# The Debian package, unpacked into a scratch root, plays a level with no source tree to fall
# back on: the unpacked program lives outside the build folder, so it never looks there.
SRC=$(cd "$HERE/../.." && pwd)
BUILD=$(dirname "$BAYMARK")
BAYMARK_BUILD_DIR=$BUILD BAYMARK_PACKAGE_DIR="$WORK/pkg" bash "$SRC/tools/package.sh" --no-build \
  > "$WORK/deb.txt" 2> "$WORK/pack.txt" || { cat "$WORK/pack.txt"; fail "tools/package.sh failed"; }
DEB=$(tail -n 1 "$WORK/deb.txt")
[ -f "$DEB" ] || fail "no package: $DEB"

# The libraries' packages come from dpkg-shlibdeps; the font is listed by hand.
depends=$(dpkg-deb -f "$DEB" Depends)
for p in libsdl2 libopenal1 libsqlite3 libepoxy0 libbullet fonts-dejavu-core libc6; do
  [[ "$depends" == *"$p"* ]] || fail "Depends lacks $p: $depends"
done
[ "$(dpkg-deb -f "$DEB" Section)" = games ] || fail "section is not games"

ROOT="$WORK/root"
dpkg -x "$DEB" "$ROOT"
ROOT=$(realpath "$ROOT")
for f in usr/bin/baymark usr/share/baymark/levels/levels.json usr/share/baymark/vehicles \
         usr/share/applications/baymark.desktop usr/share/icons/hicolor/scalable/apps/baymark.svg; do
  [ -e "$ROOT/$f" ] || fail "the package lacks $f"
done
desktop-file-validate "$ROOT/usr/share/applications/baymark.desktop" || fail "desktop entry does not validate"
# Each PNG is the size of the folder it sits in (width and height from its IHDR).
for s in 16 22 24 32 48 64 128 256 512; do
  png="$ROOT/usr/share/icons/hicolor/${s}x${s}/apps/baymark.png"
  [ -f "$png" ] || fail "no ${s}px icon"
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dims" = "${s}x${s}" ] || fail "${s}px icon is $dims"
done

# Level 1 won by the unpacked program, its script copied out of the tree.
cp "$SRC/tests/e2e/win_level1.script" "$WORK/win.script"
XDG_DATA_DIRS="$WORK/none" python3 "$SRC/tests/e2e/run.py" "$ROOT/usr/bin/baymark" "$WORK/win.script" \
  > "$WORK/run.txt" 2>&1 || { cat "$WORK/run.txt"; fail "the installed game did not win level 1"; }

# The log says which copy of the content was used.
content_line() {  # content_line PROGRAM: the program's "Content:" log line
  env -u BAYMARK_QUIET_LOG -u BAYMARK_DATA_DIR "$1" --headless --frames 1 --scene GameScene \
    --data-dir "$WORK/save" 2>&1 | grep "Content:" || true
}
line=$(XDG_DATA_DIRS="$WORK/none" content_line "$ROOT/usr/bin/baymark")
[[ "$line" == *"Content: $ROOT/usr/share/baymark (installed beside the program)"* ]] || fail "beside: $line"
# A program with no share/ beside it reads the desktop's data folders.
mkdir -p "$WORK/loose"
cp "$ROOT/usr/bin/baymark" "$WORK/loose/baymark"
line=$(XDG_DATA_DIRS="$WORK/none:$ROOT/usr/share" content_line "$WORK/loose/baymark")
[[ "$line" == *"Content: $ROOT/usr/share/baymark (found in XDG_DATA_DIRS)"* ]] || fail "data dirs: $line"
# Nowhere: one clear line naming where it looked, exit 1, no save made.
set +e
XDG_DATA_DIRS="$WORK/none" "$WORK/loose/baymark" --headless --frames 1 --data-dir "$WORK/nosave" 2> "$WORK/e.txt"
rc=$?
set -e
[ "$rc" = 1 ] || fail "missing content exited $rc"
expect_line "$WORK/e.txt" "$WORK/none/baymark"
[ ! -e "$WORK/nosave" ] || fail "a save was made without content"
echo "package installs and plays"
