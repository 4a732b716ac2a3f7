#!/usr/bin/env python3
"""Draws the preview panel's page buttons as 16-colour BMP files in resources/bitmaps/.

Each button has an image for its enabled state and a grey one for its disabled state, on
the panel's light grey: '-' silver, '#' black, '+' grey, '.' white.

Run it from anywhere: python3 resources/make_preview_bitmaps.py
"""
import os

from make_tab_bar_bitmaps import bmp4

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


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'bitmaps')
    os.makedirs(folder, exist_ok=True)
    for name, rows in BITMAPS.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(bmp4(rows))


if __name__ == '__main__':
    main()
