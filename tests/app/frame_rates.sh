source "$(dirname "$0")/lib.sh"
# The same drive at 30, 60 and 240 frames per second ends in the same pose: within 5 cm and
# 1 degree of heading (and of pitch and roll).
for dt in 0.0333333333 0.0166666667 0.0041666667; do
  "$BAYMARK" --headless --fixed-dt "$dt" --data-dir "$WORK/d$dt" --script "$HERE/drive.script" > "$WORK/$dt.txt" \
    || { cat "$WORK/$dt.txt"; fail "drive script failed at --fixed-dt $dt"; }
done
python3 - "$WORK"/0.0333333333.txt "$WORK"/0.0166666667.txt "$WORK"/0.0041666667.txt <<'PY'
import json, math, sys
def pose(path):
    out = {}
    for line in open(path):
        if line.startswith("{"):
            e = json.loads(line)
            out[e["cmd"]] = e["value"]
    return out["position"], out["rotation"]
def angle(a, b):
    return abs((a - b + 180.0) % 360.0 - 180.0)
poses = [pose(p) for p in sys.argv[1:]]
(p0, r0) = poses[0]
moved = math.dist(p0, [0.0, p0[1], 0.0])
if moved < 5.0 or angle(r0[1], 0.0) < 10.0:
    sys.exit("FAIL: the drive went nowhere: %s %s" % (p0, r0))
for (p, r), name in zip(poses[1:], ["60", "240"]):
    d = math.dist(p, p0)
    turn = max(angle(a, b) for a, b in zip(r, r0))
    print("30 vs %s fps: %.4f m, %.4f deg" % (name, d, turn))
    if d > 0.05 or turn > 1.0:
        sys.exit("FAIL: at %s fps the car ends at %s %s, at 30 fps at %s %s" % (name, p, r, p0, r0))
PY
echo "same pose at 30, 60 and 240 frames per second"
