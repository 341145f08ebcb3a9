#!/usr/bin/env python3
"""Writes the garages' level pages, one per vehicle class: garage-levels-car.json,
garage-levels-bus.json and garage-levels-truck.json, with a button for every level of the
class (its lock and best time inside), the night switch and the way back. The level counts are
read from the class's level file in data/levels, so a page always has a button per level.

Run from anywhere: python3 data/ui/generate_garage_pages.py
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
LEVELS = os.path.join(HERE, "..", "levels")
CLASSES = [("car", "levels.json", "CAR LEVELS"), ("bus", "bus.json", "BUS LEVELS"), ("truck", "truck.json", "TRUCK LEVELS")]


def level_count(file):
    with open(os.path.join(LEVELS, file)) as f:
        return len(json.load(f)["levels"])


def grid(count):
    """Columns and cell size that fit `count` buttons in the panel's grid area."""
    columns = 7 if count <= 21 else 10 if count <= 50 else 11
    rows = (count + columns - 1) // columns
    width = min(128, 1060 // columns)
    height = min(100, 430 // rows)
    return columns, rows, width, height


def level_button(i, columns, rows, width, height):
    n = i + 1
    col, row = i % columns, i // columns
    x = (col - (columns - 1) / 2) * width
    y = ((rows - 1) / 2 - row) * height
    bw, bh = width - 12, height - 10
    return {
        "name": f"GarageLevel{n}Button",
        "anchor": "center",
        "size": [bw, bh],
        "position": [round(x), round(y)],
        "button": {"style": "primary", "caption": str(n), "onClick": {"action": "PickLevel", "arg": str(i)}},
        "children": [
            {"name": f"GarageLevel{n}Time", "anchor": "bottom", "size": [bw, 26], "position": [0, 14],
             "text": {"value": "--:--", "style": "body"}},
            {"name": f"GarageLevel{n}Lock", "stretch": True, "image": {"colour": "#0b1420cc"}, "raycast": False,
             "children": [{"name": f"GarageLevel{n}LockIcon", "anchor": "center", "size": [30, 30],
                           "image": {"icon": "lock"}, "raycast": False}]},
        ],
    }


def page(title, count):
    columns, rows, width, height = grid(count)
    return {
        "page": "LevelSelectPage",
        "order": 20,
        "active": False,
        "elements": [
            {"name": "LevelSelectPanel", "anchor": "right", "pivot": "right", "size": [1120, 620], "position": [-40, 0],
             "image": {"style": "page"},
             "portrait": {"anchor": "center", "pivot": "center", "size": [700, 1100], "position": [0, 0]},
             "children": [
                 {"name": "LevelSelectTitle", "anchor": "top", "size": [700, 60], "position": [0, -50],
                  "text": {"value": title, "style": "title"}},
                 {"name": "GarageLevelGrid", "anchor": "center", "size": [1080, 440], "position": [0, 10],
                  "children": [level_button(i, columns, rows, width, height) for i in range(count)]},
                 {"name": "LevelsBackButton", "anchor": "bottom-left", "size": [170, 60], "position": [110, 50],
                  "button": {"style": "primary", "caption": "BACK", "onClick": "ClosePage"}},
                 {"name": "NightModeToggle", "anchor": "bottom-right", "size": [260, 56], "position": [-160, 50],
                  "toggle": {"style": "row", "on": False, "graphic": "NightModeCheck", "onValueChanged": "NightMode"},
                  "children": [
                      {"name": "NightModeBox", "anchor": "left", "size": [32, 32], "position": [26, 0],
                       "image": {"style": "box"}, "raycast": False,
                       "children": [{"name": "NightModeCheck", "stretch": [6, 6, 6, 6], "image": {"style": "check"},
                                     "raycast": False}]},
                      {"name": "NightModeLabel", "anchor": "left", "pivot": "left", "size": [190, 40], "position": [56, 0],
                       "text": {"value": "NIGHT", "style": "body", "align": "left"}},
                  ]},
             ]},
        ],
    }


def main():
    for name, file, title in CLASSES:
        out = os.path.join(HERE, f"garage-levels-{name}.json")
        with open(out, "w") as f:
            json.dump(page(title, level_count(file)), f, indent=2)
            f.write("\n")
        print(out)


if __name__ == "__main__":
    main()
