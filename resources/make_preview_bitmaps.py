#!/ usr / bin / env python3
"""Draws the preview panel's page buttons as 16-colour BMP files in resources/bitmaps/.

Each button has an image for its enabled state and a grey one for its disabled state, on
the panel's light grey: '-' silver, '#' black, '+' grey, '.' white.

Run it from anywhere: python3 resources/make_preview_bitmaps.py
"""
import os
import struct

PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
INDEX = {'#': 0, '-': 7, '+': 8, '.': 15}

PREVIOUS = [
    "------------",
    "-------#----",
    "------##----",
    "-----###----",
    "----####----",
    "---#####----",
    "---#####----",
    "----####----",
    "-----###----",
    "------##----",
    "-------#----",
    "------------",
]
#The grey arrow keeps a white edge below and right, as engraved text does.
PREVIOUS_DISABLED = [
    "------------",
    "-------+----",
    "------++.---",
    "-----+++.---",
    "----++++.---",
    "---+++++.---",
    "---+++++.---",
    "----++++.---",
    "-----+++.---",
    "------++.---",
    "-------+.---",
    "--------.---",
]


def mirrored(rows):
    return [row[::-1] for row in rows]


BITMAPS = {
    'preview_previous.bmp': PREVIOUS,
    'preview_previous_disabled.bmp': PREVIOUS_DISABLED,
    'preview_next.bmp': mirrored(PREVIOUS),
    'preview_next_disabled.bmp': [row[::-1].replace('.', '-') for row in PREVIOUS_DISABLED],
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
    for name, rows in BITMAPS.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(bmp4(rows))


if __name__ == '__main__':
    main()
