#!/usr/bin/env python3
"""Draws the default toolbar pictures of the grid (16 x 16 GIF, on and off states).

Usage: tools/gridpictures.py [output folder]   (default: data/Images/Grid beside this tool)

Standard library only. The pictures are drawn here from a few shapes; the off state of
each picture is its greyed, low-contrast copy. The GIF writer emits literal codes only and
restarts the code table before it could grow, so every decoder reads the files the same way.
"""
import os
import struct
import sys

SIZE = 16

OUTLINE = (64, 64, 64)
WHITE = (255, 255, 255)
LINE = (150, 150, 150)
HILITE = (255, 224, 96)
DELMARK = (244, 176, 176)
GREEN = (32, 150, 32)
RED = (208, 32, 32)
BLUE = (32, 80, 192)
TEAL = (0, 140, 140)
INK = (0, 0, 0)
GLASS = (200, 224, 248)
BOARD = (176, 120, 48)
METAL = (160, 160, 160)


class Canvas:
    def __init__(self):
        self.px = [[None] * SIZE for _ in range(SIZE)]

    def dot(self, x, y, colour):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = colour

    def fill(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour):
        for x in range(x0, x1 + 1):
            self.dot(x, y0, colour)
            self.dot(x, y1, colour)
        for y in range(y0, y1 + 1):
            self.dot(x0, y, colour)
            self.dot(x1, y, colour)

    def art(self, x0, y0, rows, colour):
        """Stamps a pattern: every 'X' of the rows is a dot of the colour."""
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch == 'X':
                    self.dot(x0 + dx, y0 + dy, colour)


PLUS = ["..XX..", "..XX..", "XXXXXX", "XXXXXX", "..XX..", "..XX.."]
CROSS = ["XX...XX", ".XX.XX.", "..XXX..", "...X...", "..XXX..", ".XX.XX.", "XX...XX"]
LETTER_A = [".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X"]
LETTER_Z = ["XXXXX", "....X", "...X.", "..X..", ".X...", "XXXXX"]
BOLD_B = ["XXXXXXX.", ".XX...XX", ".XX...XX", ".XX...XX", ".XXXXXX.",
          ".XX...XX", ".XX...XX", ".XX...XX", ".XX...XX", "XXXXXXX."]
ITALIC_I = ["...XXXX.", "....XX..", "....XX..", "...XX...", "...XX...",
            "..XX....", "..XX....", ".XX.....", ".XX.....", "XXXX...."]
UNDER_U = ["XXX..XXX", ".X....X.", ".X....X.", ".X....X.", ".X....X.",
           ".X....X.", ".X....X.", "..XXXX.."]
ARROW_DOWN = ["X", "X", "X", "X", "X", "X", "X", "X", "XXXXX", ".XXX.", "..X.."]


def mark(c, x, y, pattern, colour):
    """A sign with a one-dot dark rim, so it stands out on any background."""
    for dy, row in enumerate(pattern):
        for dx, ch in enumerate(row):
            if ch == 'X':
                for ox in (-1, 0, 1):
                    for oy in (-1, 0, 1):
                        px, py = x + dx + ox, y + dy + oy
                        inside = 0 <= py - y < len(pattern) and 0 <= px - x < len(row)
                        if not inside or pattern[py - y][px - x] != 'X':
                            c.dot(px, py, WHITE)
    c.art(x, y, pattern, colour)


def table(c, x0, y0, x1, y1, rows, cols, hi_row=None, hi_col=None, hi=HILITE):
    """A small sheet: white cells, grey lines, one row or column picked out."""
    c.fill(x0, y0, x1, y1, WHITE)
    h = (y1 - y0) / rows
    w = (x1 - x0) / cols
    if hi_row is not None:
        c.fill(x0, round(y0 + hi_row * h), x1, round(y0 + (hi_row + 1) * h), hi)
    if hi_col is not None:
        c.fill(round(x0 + hi_col * w), y0, round(x0 + (hi_col + 1) * w), y1, hi)
    for r in range(1, rows):
        y = round(y0 + r * h)
        for x in range(x0, x1 + 1):
            c.dot(x, y, LINE)
    for k in range(1, cols):
        x = round(x0 + k * w)
        for y in range(y0, y1 + 1):
            c.dot(x, y, LINE)
    c.frame(x0, y0, x1, y1, OUTLINE)


def page(c, x0, y0, x1, y1):
    c.fill(x0, y0, x1, y1, WHITE)
    c.frame(x0, y0, x1, y1, OUTLINE)
    for y in range(y0 + 2, y1 - 1, 2):
        c.fill(x0 + 2, y, x1 - 2, y, LINE)


def draw_row(where, sign):
    c = Canvas()
    hi = {"before": 0, "after": 2, "delete": 1}[where]
    table(c, 0, 1, 10, 14, 3, 2, hi_row=hi, hi=DELMARK if sign == "cross" else HILITE)
    if sign == "plus":
        mark(c, 10, 1 if where == "before" else 9, PLUS, GREEN)
    else:
        mark(c, 9, 4, CROSS, RED)
    return c


def draw_col(where, sign):
    c = Canvas()
    hi = {"before": 0, "after": 2, "delete": 1}[where]
    table(c, 0, 5, 15, 15, 2, 3, hi_col=hi, hi=DELMARK if sign == "cross" else HILITE)
    if sign == "plus":
        mark(c, 0 if where == "before" else 10, 0, PLUS, GREEN)
    else:
        mark(c, 5, 0, CROSS, RED)
    return c


def draw_copy():
    c = Canvas()
    page(c, 1, 1, 9, 11)
    page(c, 6, 4, 14, 15)
    return c


def draw_paste():
    c = Canvas()
    c.fill(1, 2, 11, 15, BOARD)
    c.frame(1, 2, 11, 15, OUTLINE)
    c.fill(4, 0, 8, 3, METAL)
    c.frame(4, 0, 8, 3, OUTLINE)
    page(c, 6, 6, 14, 15)
    return c


def draw_sort(descending, multi):
    c = Canvas()
    first, last = (LETTER_Z, LETTER_A) if descending else (LETTER_A, LETTER_Z)
    c.art(0, 1, first, BLUE)
    c.art(0, 9, last, BLUE)
    if multi:
        c.art(6, 2, ARROW_DOWN, INK)
        c.art(11, 4, ARROW_DOWN, TEAL)
    else:
        c.fill(10, 1, 11, 8, INK)
        c.art(7, 9, ["XXXXXXXX", ".XXXXXX.", "..XXXX..", "...XX..."], INK)
    return c


def draw_bold():
    c = Canvas()
    c.art(4, 3, BOLD_B, INK)
    return c


def draw_italic():
    c = Canvas()
    c.art(4, 3, ITALIC_I, INK)
    return c


def draw_underline():
    c = Canvas()
    c.art(4, 2, UNDER_U, INK)
    c.fill(3, 13, 12, 13, INK)
    return c


def draw_align(side):
    c = Canvas()
    for i, y in enumerate(range(2, 15, 3)):
        length = 14 if i % 2 == 0 else 8
        if side == "left":
            x0 = 1
        elif side == "right":
            x0 = 15 - length
        else:
            x0 = 8 - length // 2
        c.fill(x0, y, x0 + length - 1, y, INK)
    return c


def draw_search(reset):
    c = Canvas()
    ring = ["..XXXX..", ".X....X.", "X......X", "X......X",
            "X......X", "X......X", ".X....X.", "..XXXX.."]
    c.art(1, 0, ["........", "..XXXX..", ".XXXXXX.", ".XXXXXX.",
                 ".XXXXXX.", ".XXXXXX.", "..XXXX.."], GLASS)
    c.art(1, 0, ring, OUTLINE)
    for i in range(6):
        c.fill(8 + i, 8 + i, 9 + i, 9 + i, BOARD)
    if reset:
        mark(c, 1, 10, ["X...X", ".X.X.", "..X..", ".X.X.", "X...X"], RED)
    return c


def draw_amount():
    c = Canvas()
    table(c, 0, 1, 9, 14, 4, 1)
    c.art(11, 2, ["..X..", ".XXX.", "XXXXX"], BLUE)
    c.art(11, 11, ["XXXXX", ".XXX.", "..X.."], BLUE)
    c.fill(11, 7, 15, 8, OUTLINE)
    return c


# File stem (the off picture adds "_off") and drawing, in the grid's default button order.
PICTURES = [
    ("addRowto", lambda: draw_row("before", "plus")),
    ("addRowafter", lambda: draw_row("after", "plus")),
    ("DelRow", lambda: draw_row("delete", "cross")),
    ("addColto", lambda: draw_col("before", "plus")),
    ("addColafter", lambda: draw_col("after", "plus")),
    ("DelCol", lambda: draw_col("delete", "cross")),
    ("copy", draw_copy),
    ("paste", draw_paste),
    ("sortAsc", lambda: draw_sort(False, False)),
    ("sortDesc", lambda: draw_sort(True, False)),
    ("MultisortAsc", lambda: draw_sort(False, True)),
    ("MultisortDesc", lambda: draw_sort(True, True)),
    ("formatBold", draw_bold),
    ("formatItalic", draw_italic),
    ("formatUnderline", draw_underline),
    ("alignLeft", lambda: draw_align("left")),
    ("alignCenter", lambda: draw_align("center")),
    ("alignRight", lambda: draw_align("right")),
    ("setsearch", lambda: draw_search(False)),
    ("resetsearch", lambda: draw_search(True)),
    ("setamount", draw_amount),
]


def greyed(c):
    """The off state: every colour turned grey and pulled toward a light grey."""
    out = Canvas()
    for y in range(SIZE):
        for x in range(SIZE):
            p = c.px[y][x]
            if p is not None:
                lum = 0.30 * p[0] + 0.59 * p[1] + 0.11 * p[2]
                g = int(round(168 + lum * 72 / 255))
                out.px[y][x] = (g, g, g)
    return out


def encode_gif(c):
    """A GIF89a image with index 0 transparent."""
    colours = []
    for row in c.px:
        for p in row:
            if p is not None and p not in colours:
                colours.append(p)
    palette = [(255, 255, 255)] + colours
    bits = 1
    while (1 << bits) < len(palette):
        bits += 1
    palette += [(0, 0, 0)] * ((1 << bits) - len(palette))
    slot = {colour: i + 1 for i, colour in enumerate(colours)}
    indices = [0 if p is None else slot[p] for row in c.px for p in row]

    min_code = max(2, bits)
    clear, eoi = 1 << min_code, (1 << min_code) + 1
    width = min_code + 1
    # The decoder grows its table by one entry per code after a clear; restarting the
    # table every (clear - 2) literals keeps it below the next code width.
    codes = []
    for i, index in enumerate(indices):
        if i % (clear - 2) == 0:
            codes.append(clear)
        codes.append(index)
    codes.append(eoi)
    acc = nbits = 0
    stream = bytearray()
    for code in codes:
        acc |= code << nbits
        nbits += width
        while nbits >= 8:
            stream.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8
    if nbits:
        stream.append(acc & 0xFF)

    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", SIZE, SIZE, 0x80 | (bits - 1), 0, 0)
    for r, g, b in palette:
        out += bytes((r, g, b))
    out += bytes((0x21, 0xF9, 4, 0x01, 0, 0, 0, 0))  # transparency: index 0
    out += bytes((0x2C,)) + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0)
    out.append(min_code)
    for k in range(0, len(stream), 255):
        chunk = stream[k:k + 255]
        out.append(len(chunk))
        out += chunk
    out += bytes((0, 0x3B))
    return bytes(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "Images", "Grid")
    os.makedirs(folder, exist_ok=True)
    for stem, draw in PICTURES:
        picture = draw()
        for name, image in ((stem + ".gif", picture), (stem + "_off.gif", greyed(picture))):
            with open(os.path.join(folder, name), "wb") as f:
                f.write(encode_gif(image))
    print("%d pictures written to %s" % (2 * len(PICTURES), os.path.normpath(folder)))


if __name__ == "__main__":
    main()
