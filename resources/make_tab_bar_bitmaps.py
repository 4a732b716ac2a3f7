#!/usr/bin/env python3
"""Draws the tab bar's marker bitmaps as 16-colour BMP files in resources/bitmaps/.

The bar draws them with SRCAND, so white is transparent: '.' white, '+' grey, '#' black.
Every marker is 9 x 14 pixels (the bar is 16 high). The hot spot, the pixel column that
stands for a marker's position, is column 4 for the tab stops, the left edge for the
left indent, first-line indent and right bound, and the right edge for the right indent
and left bound. The left indent sits in the lower half and the first-line indent in the
upper half, so that both can share a position.

Run it from anywhere: python3 resources/make_tab_bar_bitmaps.py
"""
import os
import struct

# Standard 16-colour palette order; only black, grey, silver and white are used.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
INDEX = {'#': 0, '-': 7, '+': 8, '.': 15}

MARKERS = {
    'tab_bar_left.bmp': [  # left-aligned stop: stem at the hot spot, foot to the right
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        "....##...",
        "....##...",
        "....##...",
        "....##...",
        "....##...",
        "....##...",
        "....#####",
        "....#####",
        ".........",
    ],
    'tab_bar_right.bmp': [  # right-aligned stop: foot to the left
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        "...##....",
        "...##....",
        "...##....",
        "...##....",
        "...##....",
        "...##....",
        "#####....",
        "#####....",
        ".........",
    ],
    'tab_bar_decimal.bmp': [  # decimal stop: centred foot and the point beside the stem
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        "....#....",
        "....#....",
        "....#....",
        "....#.##.",
        "....#.##.",
        "....#....",
        "#########",
        "#########",
        ".........",
    ],
    'tab_bar_center.bmp': [  # centred stop: foot on both sides
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        "....#....",
        "....#....",
        "....#....",
        "....#....",
        "....#....",
        "....#....",
        "#########",
        "#########",
        ".........",
    ],
    'tab_bar_column.bmp': [  # column stop: a bar with a cap at both ends
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        "..#####..",
        "....#....",
        "....#....",
        "....#....",
        "....#....",
        "....#....",
        "....#....",
        "..#####..",
        ".........",
    ],
    'tab_bar_bound_left.bmp': [  # left bound: a bracket closing at the right edge
        "......###",
        ".......##",
        ".......##",
        ".......##",
        ".......##",
        ".......##",
        ".......##",
        ".......##",
        ".......##",
        ".......##",
        ".......##",
        ".......##",
        ".......##",
        "......###",
    ],
    'tab_bar_bound_right.bmp': [  # right bound: a bracket opening at the left edge
        "###......",
        "##.......",
        "##.......",
        "##.......",
        "##.......",
        "##.......",
        "##.......",
        "##.......",
        "##.......",
        "##.......",
        "##.......",
        "##.......",
        "##.......",
        "###......",
    ],
    'tab_bar_indent_left.bmp': [  # left indent, lower half: a wedge rising from its left edge
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        "#........",
        "##.......",
        "#+#......",
        "#++#.....",
        "#+++#....",
        "######...",
    ],
    'tab_bar_indent_right.bmp': [  # right indent, lower half: the mirror image at the right edge
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        "........#",
        ".......##",
        "......#+#",
        ".....#++#",
        "....#+++#",
        "...######",
    ],
    'tab_bar_indent_first.bmp': [  # first-line indent, upper half: a wedge hanging from the top
        "######...",
        "#+++#....",
        "#++#.....",
        "#+#......",
        "##.......",
        "#........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
    ],
    'tab_bar_default.bmp': [  # default tab mark: a small tick at the bottom edge
        "...",
        "...",
        "...",
        "...",
        "...",
        "...",
        "...",
        "...",
        "...",
        "...",
        "...",
        ".+.",
        ".+.",
        "+++",
    ],
}


def bmp4(rows):
    height = len(rows)
    width = len(rows[0])
    assert all(len(row) == width for row in rows), rows
    stride = ((width + 7) // 8) * 4  # 4 bits a pixel, rows padded to 4 bytes
    pixels = bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray(stride)
        for x, c in enumerate(row):
            nibble = INDEX[c]
            line[x // 2] |= nibble << 4 if x % 2 == 0 else nibble
        pixels += line
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in PALETTE)
    offset = 14 + 40 + len(palette)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 4, 0, len(pixels), 2835, 2835, 16, 0)
    header = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
    return header + info + palette + bytes(pixels)


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'bitmaps')
    os.makedirs(folder, exist_ok=True)
    for name, rows in MARKERS.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(bmp4(rows))


if __name__ == '__main__':
    main()
