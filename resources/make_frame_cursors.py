#!/usr/bin/env python3
"""Draws the cursors shown over the handles of an object frame: monochrome 32 x 32 .cur
files with their hot spot in the middle, written to resources/cursors/."""
import os
import struct

SIZE = 32
HOT = 15


def arrow_pixels(kind):
    """The set of (x, y) drawn black for a double arrow or the four-way move cross."""
    pts = set()

    def line(x0, y0, x1, y1):
        steps = max(abs(x1 - x0), abs(y1 - y0))
        for i in range(steps + 1):
            pts.add((x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps))

    def head(tip, back_a, back_b):
        # A filled triangle: lines from the tip to each point between the two back corners.
        (ax, ay), (bx, by) = back_a, back_b
        steps = max(abs(bx - ax), abs(by - ay))
        for i in range(steps + 1):
            line(tip[0], tip[1], ax + (bx - ax) * i // steps, ay + (by - ay) * i // steps)

    c, r = HOT, 11
    if kind in ("horz", "move"):
        line(c - r, c, c + r, c)
        head((c - r - 1, c), (c - r + 4, c - 4), (c - r + 4, c + 4))
        head((c + r + 1, c), (c + r - 4, c - 4), (c + r - 4, c + 4))
    if kind in ("vert", "move"):
        line(c, c - r, c, c + r)
        head((c, c - r - 1), (c - 4, c - r + 4), (c + 4, c - r + 4))
        head((c, c + r + 1), (c - 4, c + r - 4), (c + 4, c + r - 4))
    if kind == "nesw":
        line(c - 8, c + 8, c + 8, c - 8)
        head((c + 9, c - 9), (c + 3, c - 9), (c + 9, c - 3))
        head((c - 9, c + 9), (c - 3, c + 9), (c - 9, c + 3))
    if kind == "nwse":
        line(c - 8, c - 8, c + 8, c + 8)
        head((c - 9, c - 9), (c - 3, c - 9), (c - 9, c - 3))
        head((c + 9, c + 9), (c + 3, c + 9), (c + 9, c + 3))
    return pts


def cursor_bytes(black):
    # White outline one pixel around the black shape, so it shows on dark text too.
    white = {(x + dx, y + dy) for (x, y) in black for dx in (-1, 0, 1) for dy in (-1, 0, 1)} - black
    xor_rows, and_rows = [], []
    for y in range(SIZE - 1, -1, -1):  # bottom-up rows
        xor_row = and_row = 0
        for x in range(SIZE):
            bit = 1 << (31 - x)
            if (x, y) in white:
                xor_row |= bit  # AND 0, XOR 1: white
            elif (x, y) not in black:
                and_row |= bit  # AND 1, XOR 0: transparent
        xor_rows.append(struct.pack(">I", xor_row))
        and_rows.append(struct.pack(">I", and_row))
    palette = struct.pack("<II", 0x000000, 0xFFFFFF)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    image = header + palette + b"".join(xor_rows) + b"".join(and_rows)
    directory = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 2, 0, HOT, HOT, len(image), 22)
    return directory + image


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "cursors")
    os.makedirs(out, exist_ok=True)
    for kind in ("horz", "vert", "nesw", "nwse", "move"):
        with open(os.path.join(out, "frame_%s.cur" % kind), "wb") as f:
            f.write(cursor_bytes(arrow_pixels(kind)))


if __name__ == "__main__":
    main()
