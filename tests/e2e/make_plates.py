#!/usr/bin/env python3
"""Fills a plate folder as a player might: two plates, a file that is no picture and one of 10 MB.

    make_plates.py FOLDER

a-plate.png has a blue band on the left (a picture the wrong way round shows), b-plate.png a
pattern of bars on yellow; c-broken.png is not a picture past its signature and d-big.jpg is
too big to be read.
"""
import struct
import sys
import zlib


def png(path, w, h, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


folder = sys.argv[1]
bars = lambda x: (x // 16) % 2 == 1 and 60 < x < 240
png(folder + "/a-plate.png", 256, 56, lambda x, y: (26, 61, 158) if x < 30 else (242, 242, 238))
png(folder + "/b-plate.png", 256, 56,
    lambda x, y: (26, 61, 158) if x < 30 else ((20, 20, 20) if bars(x) and 10 < y < 46 else (255, 210, 31)))
open(folder + "/c-broken.png", "wb").write(b"\x89PNG\r\n\x1a\nthis is not the rest of a picture")
with open(folder + "/d-big.jpg", "wb") as f:
    f.write(b"\xff\xd8\xff" + b"\0" * (10 * 1024 * 1024))
