#!/usr/bin/env python3
"""Draws the host control's hyperlink pointer, in the frame cursors' format, written to
resources/cursors/. The split cursor is the splitter's (make_split_cursor.py)."""
import os

from make_frame_cursors import HOT, cursor_bytes


def hand_pixels():
    """A pointing hand whose finger tip is the hot spot."""
    pts = set()
    c = HOT
    for y in range(c, c + 8):  # the finger
        pts.add((c, y))
        pts.add((c + 2, y))
    pts.add((c + 1, c))
    for y in range(c + 5, c + 15):  # the palm, with three knuckles
        for x in range(c - 3, c + 9):
            if y == c + 5 and x in (c + 3, c + 6):
                continue
            pts.add((x, y))
    return pts


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "cursors")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "hyperlink.cur"), "wb") as f:
        f.write(cursor_bytes(hand_pixels()))


if __name__ == "__main__":
    main()
