"""The 32 x 32 icon of a template that brings none of its own (image 0 of the
"New project" dialog), compiled into the program. The template icons of the
components' sheets are drawn on the same page."""
from canvas import WHITE, Canvas

FOLDER = "ide/res/templates"
FORMAT = "rgba"
SIZE = 32

OUTLINE = (48, 48, 56)
LINE = (150, 150, 158)
BLUE = (40, 96, 200)
PALE = (200, 220, 246)
SHADE = (220, 220, 226)
GOLD = (244, 184, 20)
GOLD_EDGE = (176, 104, 0)

STAR = ["....X....", "...XXX...", "...XXX...", "XXXXXXXXX", ".XXXXXXX.",
        "..XXXXX..", "..XXXXX..", ".XXX.XXX.", ".XX...XX."]


def disc(c, cx, cy, r, colour, edge=None):
    for y in range(cy - r - 1, cy + r + 2):
        for x in range(cx - r - 1, cx + r + 2):
            d = (x - cx) ** 2 + (y - cy) ** 2
            if d <= r * r:
                c.dot(x, y, edge if edge and d > (r - 1.2) ** 2 else colour)


def page(title=BLUE):
    """A sheet with a folded corner and a table whose title row has the colour Title."""
    c = Canvas(SIZE)
    x0, y0, x1, y1, fold = 4, 2, 27, 29, 7
    c.fill(x0, y0, x1, y1, WHITE)
    c.fill(x0 + 1, y1 + 1, x1 + 1, y1 + 1, SHADE)
    c.fill(x1 + 1, y0 + fold + 1, x1 + 1, y1 + 1, SHADE)
    for x in range(x0, x1 - fold + 1):
        c.dot(x, y0, OUTLINE)
    for y in range(y0, y1 + 1):
        c.dot(x0, y, OUTLINE)
    for y in range(y0 + fold, y1 + 1):
        c.dot(x1, y, OUTLINE)
    for x in range(x0, x1 + 1):
        c.dot(x, y1, OUTLINE)
    for k in range(fold + 1):  # the fold: cut away, then its triangle
        for x in range(x1 - fold + k + 1, x1 + 1):
            c.dot(x, y0 + k, None)
        c.dot(x1 - fold + k, y0 + k, OUTLINE)
    for k in range(fold):
        c.dot(x1 - fold, y0 + k, OUTLINE)
        c.dot(x1 - fold + k, y0 + fold, OUTLINE)
        for y in range(y0 + k + 1, y0 + fold):
            c.dot(x1 - fold + k, y, SHADE)
    # the table
    tx0, ty0, tx1, ty1 = x0 + 3, y0 + 10, x1 - 3, y1 - 3
    c.fill(tx0, ty0, tx1, ty0 + 2, title)
    for y in range(ty0 + 3, ty1 + 1):
        c.fill(tx0, y, tx1, y, PALE if ((y - ty0 - 3) // 3) % 2 == 0 else WHITE)
    for y in range(ty0 + 5, ty1 + 1, 3):
        c.fill(tx0, y, tx1, y, LINE)
    for x in (tx0 + 6, tx0 + 12):
        c.fill(x, ty0 + 3, x, ty1, LINE)
    c.frame(tx0, ty0, tx1, ty1, OUTLINE)
    for y in range(y0 + 3, y0 + 8, 2):
        c.fill(x0 + 3, y, x1 - fold - 2, y, LINE)
    return c


def pro(c):
    """The PRO edition's mark: a gold star in the top-left corner."""
    c.mark(0, 0, STAR, GOLD)
    c.dot(4, 0, GOLD_EDGE)
    return c


PICTURES = [
    ("KS_TEMPLATE_ICON", page),
]
