#!/usr/bin/env python3
"""Writes bus.json and truck.json: the yards of the bus and truck levels (levels 0 to 20).

Like generate_levels.py for the car park, this is how the layouts were made; the game reads
only the JSON. Run it from anywhere:
    python3 data/levels/generate_heavy_levels.py

Same frame as the car levels: metres, y up, heading 0 faces +z and 90 faces +x. Everything
stays inside the yard the scenery leaves clear (x from -22 to 22, z from -14 to 40). The
spawn is where the vehicle's body centre starts; a truck's trailer trails 11 m behind it.
Buses may back up; trucks are driven in forwards, their trailers following, so every truck
bay opens towards the way the truck comes.
"""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("car_levels", os.path.join(HERE, "generate_levels.py"))
car_levels = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(car_levels)

Level = car_levels.Level
CAR_W, CAR_L = car_levels.CAR_W, car_levels.CAR_L
WALL_T = car_levels.WALL_T
COUNT = 21

# The outline the loader checks the spawn with (width, length, centre ahead of the spawn).
OUTLINE = {"bus": (2.7, 12.5, 0.0), "truck": (2.7, 14.8, -4.0)}


def bay_size(kind, n):
    """Bays shrink level by level towards the loader's smallest."""
    t = n / (COUNT - 1)
    if kind == "bus":
        return 4.6 - 1.2 * t, 15.5 - 2.5 * t
    return 4.8 - 1.2 * t, 18.5 - 3.0 * t


def parked_pair(lv, x, z, heading):
    """Two parked cars nose to tail: a vehicle about as long as a bus."""
    dx, dz = car_levels.rot(0, CAR_L / 2 + 0.3, heading)
    lv.car(x + dx, z + dz, heading)
    lv.car(x - dx, z - dz, heading)


def flank(lv, gap=0.7, rows=1):
    """Parked vehicles along both long sides of the bay."""
    h = lv.bay["heading"]
    for side in (-1, 1):
        for r in range(rows):
            off = lv.bay_w / 2 + gap + CAR_W / 2 + r * (CAR_W + 1.0)
            parked_pair(lv, *lv.bay_point(side * off, 0), h)


# --- the kinds of yard both classes share, with each class's numbers --------------------------

SPAWN_Z = {"bus": -8, "truck": -2}  # a truck's trailer needs the room behind it


def ahead(kind, first, far, laterals, headings, furnish):
    """The bay ahead of the spawn, further to one side level by level, then furnished."""
    def build(lv, n):
        i = n - first
        w, l = bay_size(kind, n)
        lv.spawn_at(0, SPAWN_Z[kind], 0)
        lv.bay_at(laterals[i], far[kind], headings[i], w, l)
        furnish(lv, i)
    return build


def open_yard(kind, first):
    """An open yard, cones at the bay's corners."""
    return ahead(kind, first, {"bus": 20, "truck": 25}, [0, 3, -4, 6, -7], [0, 0, 0, 12, -15],
                 lambda lv, i: lv.corner_cones(0.7))


def between(kind, first):
    """The bay between parked vehicles, a wall at its end."""
    def furnish(lv, i):
        flank(lv, rows=1 + i // 3)
        lv.end_wall(gap=0.8, length=lv.bay_w + 12)
    return ahead(kind, first, {"bus": 22, "truck": 27}, [0, 3, -4, 5, -6], [0] * 5, furnish)


def gate(kind, first):
    """A fence across the yard with one gate, the bay beyond it."""
    far, fence_z, width = {"bus": (26, 10, 3.4), "truck": (28, 14, 4.2)}[kind]

    def build(lv, n):
        i = n - first
        w, l = bay_size(kind, n)
        gate_x = [0, 4, -4, 6][i]
        half_gate = width - 0.15 * i
        lv.spawn_at(0, SPAWN_Z[kind], 0)
        lv.bay_at(gate_x * 0.6, far, 0, w, l)
        left, right = gate_x - half_gate, gate_x + half_gate
        lv.barrier((left - 22) / 2, fence_z, 0, left + 22)
        lv.barrier((right + 22) / 2, fence_z, 0, 22 - right)
        lv.corner_cones(0.7)
        if i >= 2 and kind == "bus":
            flank(lv)
    return build


# --- buses -----------------------------------------------------------------------------------

def bus_turn(lv, n):
    """Levels 14-17: round a corner: the bay lies across the yard behind a wall."""
    w, l = bay_size("bus", n)
    i = n - 14
    side = 1 if i % 2 == 0 else -1
    lv.spawn_at(-side * 14, -8, 0)
    lv.bay_at(side * 10, 31, 90 * side, w, l)
    # A wall from the near side that the bus has to drive round.
    lv.wall(-side * 3 + side * 0.25, 12, 90, 22 - 2 * i)
    lv.end_wall(gap=0.8, length=w + 4)
    if i >= 1:
        lv.cone(-side * 14, 14)
    if i >= 2:
        flank(lv)


def bus_stop(lv, n):
    """Levels 18-20: a bus stop: pull in along the kerb ahead of parked cars."""
    w, l = bay_size("bus", n)
    i = n - 18
    side = 1 if i % 2 == 0 else -1
    l = l + 4.0 - 1.0 * i
    w = max(w, 3.2)
    x = side * 8
    lv.spawn_at(-side * 2, -8, 0)
    lv.bay_at(x, 22, 0, w, l)
    gap = 0.8
    # Cars parked along the kerb ahead of the stop; the bus pulls in from behind.
    lv.car(x, 22 + l / 2 + gap + CAR_L / 2, 0)
    if i >= 1:
        lv.car(x, 22 + l / 2 + gap + CAR_L * 1.5 + 1.0, 0)
    if i >= 2:
        lv.cone(x - side * (w / 2 + 1.2), 22 - l / 2 - 2)
    lv.wall(x + side * (w / 2 + 0.7 + WALL_T / 2), 20, 90, 40)


# --- trucks ----------------------------------------------------------------------------------

def truck_dock(lv, n):
    """Levels 14-17: a loading dock: a slot between dock walls with the dock face at its end."""
    w, l = bay_size("truck", n)
    i = n - 14
    x = [0, 4, -4, 6][i]
    lv.spawn_at(0, -2, 0)
    lv.bay_at(x, 28, 0, w, l)
    lv.end_wall(gap=0.6, length=w + 10)
    for side in (-1, 1):
        wx, wz = lv.bay_point(side * (w / 2 + 0.6 + WALL_T / 2), l / 2 - 5)
        lv.wall(wx, wz, 90, 10)
    # The next docks along, taken by parked vehicles.
    if i >= 1:
        for side in (-1, 1):
            parked_pair(lv, *lv.bay_point(side * (w / 2 + 2.6), l / 2 - 5), 0)


def truck_turn(lv, n):
    """Levels 18-20: across the yard and round into a slanted bay."""
    w, l = bay_size("truck", n)
    i = n - 18
    side = 1 if i % 2 == 0 else -1
    lv.spawn_at(-side * 12, -2, 0)
    lv.bay_at(side * 8, 29, [40, 45, 50][i] * side, w, l)
    lv.end_wall(gap=0.8, length=w + 4)
    lv.cone(-side * 16, 12)
    if i >= 1:
        lv.cone(side * 6, 8)


BUILDERS = {
    "bus": [(0, 4, open_yard("bus", 0)), (5, 9, between("bus", 5)), (10, 13, gate("bus", 10)), (14, 17, bus_turn),
            (18, 20, bus_stop)],
    "truck": [(0, 4, open_yard("truck", 0)), (5, 9, between("truck", 5)), (10, 13, gate("truck", 10)),
              (14, 17, truck_dock), (18, 20, truck_turn)],
}


def countdown(kind, n):
    """No clock for the first two levels; then from 4 minutes down to 2."""
    if n < 2:
        return False, 3
    return True, max(2, 4 - (n - 2) // 7)


def make(kind, n):
    lv = Level(n)
    for lo, hi, build in BUILDERS[kind]:
        if lo <= n <= hi:
            build(lv, n)
            break
    time_limit, minutes = countdown(kind, n)
    reward = (80 if kind == "bus" else 100) + 15 * n
    return lv.to_json(time_limit, minutes, reward, 9.0)


def problems(kind, level):
    """What the loader refuses for this class, plus overlaps that only look wrong."""
    w, length, ahead = OUTLINE[kind]
    s = level["spawn"]
    dx, dz = car_levels.rot(0, ahead, s["heading"])
    centre = [s["position"][0] + dx, 0, s["position"][2] + dz]
    shifted = dict(level, spawn={"position": centre, "heading": s["heading"]})
    saved = car_levels.CAR_W, car_levels.CAR_L
    out = []
    b = level["bay"]
    bay = car_levels.footprint(b["position"], b["heading"], b["size"][0], b["size"][1], 0.1)
    spawn = car_levels.footprint(centre, s["heading"], w, length, 0.5)
    if car_levels.overlap(spawn, bay):
        out.append("spawn overlaps the bay")
    for k, (kind_, fp) in enumerate(car_levels.things(shifted)):
        if car_levels.overlap(fp, spawn):
            out.append("%s %d overlaps the spawn" % (kind_, k))
    out += [p for p in car_levels.problems(shifted) if "spawn" not in p]
    for o in level["obstacles"] + level["parkedCars"]:
        x, _, z = o["position"]
        if not (-22 <= x <= 22 and -14 <= z <= 40):
            out.append("something at (%s, %s) outside the yard" % (x, z))
    assert (car_levels.CAR_W, car_levels.CAR_L) == saved
    return out


def main():
    for kind in ("bus", "truck"):
        levels = [make(kind, n) for n in range(COUNT)]
        bad = [(lv["level"], p) for lv in levels for p in problems(kind, lv)]
        for n, p in bad:
            print("%s level %d: %s" % (kind, n, p))
        if bad:
            raise SystemExit(1)
        with open(os.path.join(HERE, kind + ".json"), "w") as f:
            f.write(car_levels.dump(levels))


if __name__ == "__main__":
    main()
