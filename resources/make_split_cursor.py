#!/usr/bin/env python3
"""Draws the cursor shown over the split line between the header and footer panes: two
bars with arrows up and down, in the frame cursors' format, written to
resources/cursors/split_vert.cur."""
import os

from make_frame_cursors import HOT, cursor_bytes


def split_pixels():
    pts = set()
    c = HOT
    for x in range(c - 10, c + 11):
        pts.add((x, c - 1))
        pts.add((x, c + 1))
    for y in range(c - 10, c - 2):
        pts.add((c, y))
    for y in range(c + 3, c + 11):
        pts.add((c, y))
    for i in range(5):  # arrow heads, tips outward
        for x in range(c - i, c + i + 1):
            pts.add((x, c - 11 + i))
            pts.add((x, c + 11 - i))
    return pts


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "cursors")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "split_vert.cur"), "wb") as f:
        f.write(cursor_bytes(split_pixels()))


if __name__ == "__main__":
    main()
