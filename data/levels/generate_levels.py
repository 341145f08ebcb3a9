#!/usr/bin/env python3
"""Writes levels.json: the 51 car-park layouts of GameScene (levels 0 to 50).

The game reads only the JSON; this script is how the layouts were made, so that a change
of the whole progression stays one edit. Run it from anywhere:
    python3 data/levels/generate_levels.py

Frame: metres, y up, the ground is y = 0. A heading is degrees about the vertical axis;
heading 0 faces +z, 90 faces +x. A parked car or the player's car is 1.8 m by 4.3 m.
"""
import json
import math
import os

CAR_W, CAR_L = 1.8, 4.3
CONE = [0.45, 0.75, 0.45]
BARRIER_H, BARRIER_T = 1.0, 0.35
WALL_H, WALL_T = 2.2, 0.5

PALETTE = [
    [0.15, 0.35, 0.75], [0.85, 0.85, 0.88], [0.1, 0.1, 0.12], [0.2, 0.55, 0.3],
    [0.9, 0.75, 0.15], [0.55, 0.1, 0.45], [0.6, 0.62, 0.66], [0.85, 0.4, 0.1],
]


def r2(v):
    return round(v, 2)


def rot(dx, dz, heading):
    """Local (dx, dz) of something facing `heading` to world offsets."""
    a = math.radians(heading)
    return dx * math.cos(a) + dz * math.sin(a), -dx * math.sin(a) + dz * math.cos(a)


class Level:
    def __init__(self, n):
        self.n = n
        self.obstacles = []
        self.cars = []

    def spawn_at(self, x, z, heading=0):
        self.spawn = {"position": [r2(x), 0.0, r2(z)], "heading": heading}

    def bay_at(self, x, z, heading, w, l):
        self.bay = {"position": [r2(x), 0.0, r2(z)], "heading": heading, "size": [r2(w), r2(l)]}
        self.bay_w, self.bay_l = w, l

    def bay_point(self, dx, dz):
        """A point given in the bay's frame (x across it, z along it towards its front)."""
        bx, _, bz = self.bay["position"]
        ox, oz = rot(dx, dz, self.bay["heading"])
        return bx + ox, bz + oz

    def cone(self, x, z):
        self.obstacles.append({"type": "cone", "position": [r2(x), 0.0, r2(z)], "heading": 0, "size": CONE})

    def barrier(self, x, z, heading, length):
        self.obstacles.append({"type": "barrier", "position": [r2(x), 0.0, r2(z)], "heading": heading,
                               "size": [r2(length), BARRIER_H, BARRIER_T]})

    def wall(self, x, z, heading, length):
        self.obstacles.append({"type": "wall", "position": [r2(x), 0.0, r2(z)], "heading": heading,
                               "size": [r2(length), WALL_H, WALL_T]})

    def car(self, x, z, heading):
        colour = PALETTE[(self.n * 3 + len(self.cars)) % len(PALETTE)]
        self.cars.append({"position": [r2(x), 0.0, r2(z)], "heading": heading, "colour": colour})

    # Furniture around the bay, all placed outside it.
    def corner_cones(self, gap=0.6):
        hw, hl = self.bay_w / 2 + gap, self.bay_l / 2 + gap
        for sx in (-1, 1):
            for sz in (-1, 1):
                self.cone(*self.bay_point(sx * hw, sz * hl))

    def neighbours(self, left=True, right=True, gap=0.45):
        off = self.bay_w / 2 + gap + CAR_W / 2
        h = self.bay["heading"]
        if left:
            self.car(*self.bay_point(-off, 0), h)
        if right:
            self.car(*self.bay_point(off, 0), h)

    def row(self, count, side, gap=0.45, start=1):
        """More parked cars in the bay's row, beyond the next-door neighbours."""
        step = CAR_W + 2 * gap + 0.8
        first = self.bay_w / 2 + gap + CAR_W / 2
        h = self.bay["heading"]
        for i in range(start, start + count):
            self.car(*self.bay_point(side * (first + i * step), 0), h)

    def end_wall(self, gap=0.8, length=None):
        """A wall across the front of the bay."""
        length = length or self.bay_w + 6
        x, z = self.bay_point(0, self.bay_l / 2 + gap + WALL_T / 2)
        self.wall(x, z, self.bay["heading"], length)

    def side_barrier(self, side, gap=0.35):
        x, z = self.bay_point(side * (self.bay_w / 2 + gap + BARRIER_T / 2), 0)
        self.barrier(x, z, self.bay["heading"] + 90, self.bay_l)

    def to_json(self, time_limit, minutes, reward, hide):
        return {
            "level": self.n,
            "spawn": self.spawn,
            "bay": self.bay,
            "timeLimit": time_limit,
            "minutes": minutes,
            "levelReward": reward,
            "DistanceToHide": hide,
            "obstacles": self.obstacles,
            "parkedCars": self.cars,
        }


def bay_size(n):
    """Bays shrink from a generous 3.6 m x 7 m to 2.5 m x 5.3 m."""
    t = n / 50.0
    return 3.6 - 1.1 * t, 7.0 - 1.7 * t


def open_lot(lv, n):
    """Levels 0-5: an open car park, one bay ahead, marked by cones."""
    w, l = bay_size(n)
    lateral = [0, 0, 3, -4, 6, -7][n]
    heading = [0, 0, 0, 0, 20, -25][n]
    lv.spawn_at(0, 0, 0)
    lv.bay_at(lateral, 16 + n, heading, w, l)
    lv.corner_cones()
    if n >= 2:
        lv.cone(-6, 8)
        lv.cone(6, 9)


def between_cars(lv, n):
    """Levels 6-10: the bay sits in a row of parked cars, facing a wall."""
    w, l = bay_size(n)
    i = n - 6
    lateral = [0, 3, -3, 5, -6][i]
    lv.spawn_at(0, 0, 0)
    lv.bay_at(lateral, 18, 0, w, l)
    lv.neighbours()
    lv.row(i // 2, 1)
    lv.row((i + 1) // 2, -1)
    lv.end_wall(length=w + 2 * (CAR_W + 1) + 8)


def behind_barriers(lv, n):
    """Levels 11-15: a barrier line across the car park with one gap, cones on the way."""
    w, l = bay_size(n)
    i = n - 11
    gap_x = [0, 4, -4, 6, -6][i]
    lv.spawn_at(0, 0, 0)
    bay_x = -gap_x / 2
    lv.bay_at(bay_x, 22, 0, w, l)
    lv.neighbours(left=i % 2 == 0, right=True)
    # The barrier line at z = 10 with a 5.5 m gap at gap_x.
    half_gap = 2.75 - 0.1 * i
    left_end, right_end = gap_x - half_gap, gap_x + half_gap
    lv.barrier((left_end - 14) / 2, 10, 0, left_end + 14)
    lv.barrier((right_end + 14) / 2, 10, 0, 14 - right_end)
    for k in range(2 + i):
        lv.cone(gap_x + (-1.5 if k % 2 else 1.5), 4 + k * 1.2 if k < 3 else 13 + k)
    lv.end_wall(length=w + 8)


def angled(lv, n):
    """Levels 16-20: angled bays in a slanted row."""
    w, l = bay_size(n)
    i = n - 16
    heading = [45, -45, 60, -60, 35][i]
    side = 1 if heading > 0 else -1
    lv.spawn_at(-side * 2, 0, 0)
    lv.bay_at(side * 6, 20, heading, w, l)
    lv.neighbours()
    lv.row(1 + i // 2, 1)
    lv.row(i // 2, -1)
    lv.cone(-side * 3, 12)


def against_walls(lv, n):
    """Levels 21-25: the bay at the end of a walled corridor."""
    w, l = bay_size(n)
    i = n - 21
    lv.spawn_at(0, 0, 0)
    bay_x = [0, 2, -2, 3, -3][i]
    lv.bay_at(bay_x, 24, 0, w, l)
    lv.end_wall(gap=0.5, length=w + 6)
    lv.side_barrier(-1)
    lv.side_barrier(1)
    # Corridor walls leading to the bay, narrowing level by level.
    half = 5.5 - 0.3 * i
    for sx in (-1, 1):
        lv.wall(bay_x / 2 + sx * half, 12, 90, 12)
    lv.cone(bay_x / 2 + 1.5, 9)


def reverse_in(lv, n):
    """Levels 26-30: the bay opens onto the aisle the wrong way round: reverse into it."""
    w, l = bay_size(n)
    i = n - 26
    side = 1 if i % 2 == 0 else -1
    # The bay faces back across the aisle, so the car ends with its nose to the aisle.
    lv.spawn_at(0, 0, 0)
    lv.bay_at(side * 7.5, 16 + i, -90 * side, w, l)
    lv.neighbours()
    lv.row(1 + i // 2, 1)
    lv.row(1 + i // 2, -1)
    wx, wz = lv.bay_point(0, -lv.bay_l / 2 - 0.8 - WALL_T / 2)
    lv.wall(wx, wz, lv.bay["heading"], 18)
    lv.cone(-side * 4.5, 10)


def three_point(lv, n):
    """Levels 31-35: start facing away from the bay in a walled lane; turn round."""
    w, l = bay_size(n)
    i = n - 31
    lane = 9.5 - 0.3 * i
    lv.spawn_at(0, 0, 180)
    lv.bay_at(0, 12 + i, 0, w, l)
    lv.neighbours(left=i >= 2, right=i >= 1)
    for sx in (-1, 1):
        lv.wall(sx * lane / 2, 0, 90, 34)
    lv.wall(0, -10, 0, lane + 1)
    lv.end_wall(length=lane)


def parallel(lv, n):
    """Levels 36-40: parallel parking between cars along a wall."""
    w, l = bay_size(n)
    i = n - 36
    side = 1 if i % 2 == 0 else -1
    w = max(w, 2.5)
    l = l + 1.2 - 0.1 * i
    x = side * 4.0
    lv.spawn_at(0, 0, 0)
    lv.bay_at(x, 18, 0, w, l)
    gap = 0.6
    ahead = 18 + l / 2 + gap + CAR_L / 2
    behind = 18 - l / 2 - gap - CAR_L / 2
    lv.car(x, ahead, 0)
    lv.car(x, behind, 0)
    if i >= 2:
        lv.car(x, ahead + CAR_L + 1.2, 0)
    if i >= 3:
        lv.car(x, behind - CAR_L - 1.2, 0)
    lv.wall(x + side * (w / 2 + 0.6 + WALL_T / 2), 18, 90, 30)


def combo(lv, n):
    """Levels 41-45: a chicane of barriers, then reverse into a bay between cars."""
    w, l = bay_size(n)
    i = n - 41
    side = 1 if i % 2 == 0 else -1
    lv.spawn_at(0, 0, 0)
    lv.barrier(-3.5, 8, 0, 7)
    lv.barrier(3.5, 14, 0, 7)
    lv.bay_at(side * 8, 24, -90 * side, w, l)
    lv.neighbours()
    lv.row(1, 1)
    lv.row(1, -1)
    wx, wz = lv.bay_point(0, -lv.bay_l / 2 - 0.8 - WALL_T / 2)
    lv.wall(wx, wz, lv.bay["heading"], 16)
    for k in range(i + 1):
        lv.cone(-side * (2 + k), 19 + k)


def finale(lv, n):
    """Levels 46-50: tight bays deep in a full car park, parked cars all round."""
    w, l = bay_size(n)
    i = n - 46
    side = -1 if i % 2 == 0 else 1
    heading = [0, 180, 90, -90, 0][i]
    lv.spawn_at(side * 2, 0, 0)
    if heading in (90, -90):
        # Nose to the aisle: reverse in, a wall behind.
        lv.bay_at(-heading / 90 * 7.5, 22, heading, w, l)
        wx, wz = lv.bay_point(0, -lv.bay_l / 2 - 0.8 - WALL_T / 2)
        lv.wall(wx, wz, lv.bay["heading"], 24)
    else:
        # Heading 180 faces the way back: come round the row and in from the far side.
        lv.bay_at(side * 4, 24, heading, w, l)
        lv.end_wall(length=24)
    lv.neighbours()
    lv.row(2, 1)
    lv.row(2, -1)
    for k in range(3):
        lv.cone(-side * 3.5, 8 + 3 * k)
    lv.barrier(side * 5, 12, 90, 6)



def footprint(position, heading, w, l, margin=0.0):
    """Corners (x, z) of a w by l rectangle (l along the heading) grown by margin."""
    x, _, z = position
    hw, hl = w / 2 + margin, l / 2 + margin
    return [(x + ox, z + oz) for ox, oz in (rot(sx * hw, sz * hl, heading) for sx, sz in
                                            ((-1, -1), (-1, 1), (1, 1), (1, -1)))]


def overlap(a, b):
    """Separating-axis test of two convex quads."""
    for poly in (a, b):
        for k in range(4):
            (x1, z1), (x2, z2) = poly[k], poly[(k + 1) % 4]
            nx, nz = z2 - z1, x1 - x2
            pa = [nx * x + nz * z for x, z in a]
            pb = [nx * x + nz * z for x, z in b]
            if max(pa) <= min(pb) or max(pb) <= min(pa):
                return False
    return True


def things(level):
    for o in level["obstacles"]:
        yield o["type"], footprint(o["position"], o["heading"], o["size"][0], o["size"][2])
    for c in level["parkedCars"]:
        yield "car", footprint(c["position"], c["heading"], CAR_W, CAR_L)


def problems(level):
    """What the game's loader would reject, plus overlaps that only look wrong."""
    out = []
    b = level["bay"]
    bay = footprint(b["position"], b["heading"], b["size"][0], b["size"][1], 0.1)
    s = level["spawn"]
    spawn = footprint(s["position"], s["heading"], CAR_W, CAR_L, 0.5)
    if overlap(spawn, bay):
        out.append("spawn overlaps the bay")
    items = list(things(level))
    for k, (kind, fp) in enumerate(items):
        if overlap(fp, bay):
            out.append("%s %d overlaps the bay" % (kind, k))
        if overlap(fp, spawn):
            out.append("%s %d overlaps the spawn" % (kind, k))
        for j in range(k):
            joined = kind in ("wall", "barrier") and items[j][0] in ("wall", "barrier")
            if not joined and overlap(fp, items[j][1]):
                out.append("%s %d overlaps %s %d" % (kind, k, items[j][0], j))
    return out


BUILDERS = [(0, 5, open_lot), (6, 10, between_cars), (11, 15, behind_barriers), (16, 20, angled),
            (21, 25, against_walls), (26, 30, reverse_in), (31, 35, three_point), (36, 40, parallel),
            (41, 45, combo), (46, 50, finale)]


def countdown(n):
    """No clock for the first three levels; then from 3 minutes down to under one."""
    if n < 3:
        return False, 2
    return True, max(0, 3 - (n - 3) // 12)


def make(n):
    lv = Level(n)
    for lo, hi, build in BUILDERS:
        if lo <= n <= hi:
            build(lv, n)
            break
    time_limit, minutes = countdown(n)
    reward = 50 + 10 * n
    hide = 6.0 if n < 21 else 5.0
    return lv.to_json(time_limit, minutes, reward, hide)


def main():
    levels = [make(n) for n in range(51)]
    bad = [(lv["level"], p) for lv in levels for p in problems(lv)]
    for n, p in bad:
        print("level %d: %s" % (n, p))
    if bad:
        raise SystemExit(1)
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "levels.json")
    with open(out, "w") as f:
        f.write(dump(levels))


def dump(levels):
    """One level per block, one obstacle or car per line: short enough to read and diff."""
    one = lambda v: json.dumps(v, separators=(", ", ": "))
    blocks = []
    for lv in levels:
        lines = ['  {"level": %d, "timeLimit": %s, "minutes": %d, "levelReward": %d, "DistanceToHide": %s,'
                 % (lv["level"], one(lv["timeLimit"]), lv["minutes"], lv["levelReward"], one(lv["DistanceToHide"])),
                 '   "spawn": %s,' % one(lv["spawn"]),
                 '   "bay": %s,' % one(lv["bay"])]
        for key in ("obstacles", "parkedCars"):
            items = lv[key]
            if not items:
                lines.append('   "%s": []%s' % (key, "," if key == "obstacles" else ""))
                continue
            lines.append('   "%s": [' % key)
            lines += ["    %s%s" % (one(o), "," if k + 1 < len(items) else "") for k, o in enumerate(items)]
            lines.append("   ]%s" % ("," if key == "obstacles" else ""))
        blocks.append("\n".join(lines) + "}")
    return '{"levels": [\n' + ",\n".join(blocks) + "\n]}\n"


if __name__ == "__main__":
    main()
