"""The grid's default toolbar pictures for the web page, in their on and off
(greyed) states, in the grid's default button order."""
from canvas import WHITE, Canvas

FOLDER = "data/Images/Grid"
FORMAT = "gif"
OFF = True

OUTLINE = (64, 64, 64)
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
        c.mark(10, 1 if where == "before" else 9, PLUS, GREEN)
    else:
        c.mark(9, 4, CROSS, RED)
    return c


def draw_col(where, sign):
    c = Canvas()
    hi = {"before": 0, "after": 2, "delete": 1}[where]
    table(c, 0, 5, 15, 15, 2, 3, hi_col=hi, hi=DELMARK if sign == "cross" else HILITE)
    if sign == "plus":
        c.mark(0 if where == "before" else 10, 0, PLUS, GREEN)
    else:
        c.mark(5, 0, CROSS, RED)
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
        c.mark(1, 10, ["X...X", ".X.X.", "..X..", ".X.X.", "X...X"], RED)
    return c


def draw_amount():
    c = Canvas()
    table(c, 0, 1, 9, 14, 4, 1)
    c.art(11, 2, ["..X..", ".XXX.", "XXXXX"], BLUE)
    c.art(11, 11, ["XXXXX", ".XXX.", "..X.."], BLUE)
    c.fill(11, 7, 15, 8, OUTLINE)
    return c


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
