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


def window(title):
    """A window of 28 x 26 dots with a title bar of the colour Title; answers the
    canvas and the inside (x0, y0, x1, y1) the components are drawn into."""
    c = Canvas(SIZE)
    x0, y0, x1, y1 = 2, 3, 29, 28
    c.fill(x0 + 1, y1 + 1, x1 + 1, y1 + 1, SHADE)
    c.fill(x1 + 1, y0 + 1, x1 + 1, y1 + 1, SHADE)
    c.fill(x0, y0, x1, y1, WHITE)
    c.fill(x0, y0, x1, y0 + 3, title)
    c.frame(x0, y0, x1, y1, OUTLINE)
    return c, (x0 + 2, y0 + 6, x1 - 2, y1 - 2)


def menu_bar(accent, popup=False):
    """A menu bar with an open submenu, or (Popup) a menu standing by the pointer."""
    c, (x0, y0, x1, y1) = window(accent)
    if popup:
        c.fill(x0 + 4, y0 + 5, x0 + 18, y1 - 1, WHITE)
        for k, y in enumerate(range(y0 + 7, y1 - 2, 4)):
            c.fill(x0 + 6, y, x0 + 16, y, LINE if k != 1 else accent)
        c.fill(x0 + 5, y0 + 10, x0 + 17, y0 + 12, PALE)
        c.fill(x0 + 6, y0 + 11, x0 + 16, y0 + 11, accent)
        c.frame(x0 + 4, y0 + 5, x0 + 18, y1 - 1, OUTLINE)
        c.art(x0 + 1, y0 + 1, ["X....", "XX...", "XXX..", "XXXX.", "XX...", "..X.."], OUTLINE)
        return c
    c.fill(x0, y0, x1, y0 + 3, PALE)
    for x in (x0 + 1, x0 + 8, x0 + 15):
        c.fill(x, y0 + 1, x + 4, y0 + 2, OUTLINE if x != x0 + 8 else accent)
    c.fill(x0 + 7, y0 + 4, x0 + 19, y1 - 2, WHITE)
    for y in range(y0 + 6, y1 - 3, 3):
        c.fill(x0 + 9, y, x0 + 16, y, LINE)
    c.art(x0 + 17, y0 + 8, ["X.", "XX", "X."], OUTLINE)
    c.frame(x0 + 7, y0 + 4, x0 + 19, y1 - 2, OUTLINE)
    return c


def side_bar(accent, columns=1):
    """A side bar: group headers of the colour Accent, the first one open; or
    Columns groups side by side."""
    c, (x0, y0, x1, y1) = window(accent)
    width = (x1 - x0 + 1) // columns
    for n in range(columns):
        left, right = x0 + n * width, x0 + (n + 1) * width - 2
        if columns == 1:
            right = x0 + 12
        y = y0
        for group in range(3 if columns == 1 else 1):
            c.fill(left, y, right, y + 3, accent)
            c.fill(left + 1, y + 1, right - 3, y + 2, WHITE)
            y += 5
            if group == 0:
                for _ in range(3 if columns == 1 else 4):
                    c.fill(left + 1, y, left + 2, y + 1, GOLD)
                    c.fill(left + 4, y, right - 1, y, LINE)
                    y += 3
    return c


def tree(accent):
    """A tree of folders (of the colour Accent) and pages joined by lines."""
    c, (x0, y0, x1, y1) = window(accent)
    rows = [(0, True), (1, True), (2, False), (2, False), (1, False), (0, True)]
    for n, (depth, folder) in enumerate(rows):
        x, y = x0 + 1 + depth * 5, y0 + n * 3 + 1
        if depth:
            c.fill(x - 3, y + 1, x - 1, y + 1, LINE)
            c.fill(x - 3, y - 2, x - 3, y + 1, LINE)
        if folder:
            c.fill(x, y, x + 3, y + 2, accent)
            c.fill(x, y - 1, x + 1, y - 1, accent)
        else:
            c.frame(x, y - 1, x + 2, y + 2, OUTLINE)
        c.fill(x + 5, y + 1, min(x + 14, x1), y + 1, OUTLINE if folder else LINE)
    return c


def tabs(accent, below=False):
    """A tab strip whose current tab has the colour Accent, above the panel or
    (Below) under it."""
    c, (x0, y0, x1, y1) = window(accent)
    strip = y1 - 4 if below else y0
    panel = (x0, y0, x1, y1 - 5) if below else (x0, y0 + 4, x1, y1)
    c.fill(panel[0], panel[1], panel[2], panel[3], WHITE)
    c.frame(panel[0], panel[1], panel[2], panel[3], OUTLINE)
    for n, x in enumerate(range(x0, x1 - 6, 8)):
        c.fill(x, strip, x + 7, strip + 4, accent if n == 0 else SHADE)
        c.frame(x, strip, x + 7, strip + 4, OUTLINE)
        c.fill(x + 2, strip + 2, x + 5, strip + 2, WHITE if n == 0 else OUTLINE)
    if below:
        c.fill(x0 + 1, y1 - 5, x0 + 6, y1 - 5, accent)
    else:
        c.fill(x0 + 1, y0 + 4, x0 + 6, y0 + 4, accent)
    for y in range(panel[1] + 3, panel[3] - 1, 3):
        c.fill(panel[0] + 3, y, panel[2] - 5, y, LINE)
    return c


def calendar(accent, field=False):
    """A month sheet with its heading of the colour Accent; with Field, the date
    field it drops from."""
    c, (x0, y0, x1, y1) = window(accent)
    top = y0
    if field:
        c.frame(x0, y0, x1 - 6, y0 + 4, OUTLINE)
        c.fill(x0 + 2, y0 + 2, x0 + 12, y0 + 2, LINE)
        c.fill(x1 - 5, y0, x1, y0 + 4, SHADE)
        c.frame(x1 - 5, y0, x1, y0 + 4, OUTLINE)
        top = y0 + 6
    c.fill(x0, top, x1, top + 2, accent)
    for row in range(3 if field else 4):
        for col in range(7):
            x, y = x0 + 1 + col * 3 + (col > 3), top + 4 + row * 3
            c.fill(x, y, x + 1, y + 1, accent if (row, col) == (1, 3) else LINE)
    c.frame(x0, top, x1, y1, OUTLINE)
    return c


def pro(c):
    """The PRO edition's mark: a gold star in the top-left corner."""
    c.mark(0, 0, STAR, GOLD)
    c.dot(4, 0, GOLD_EDGE)
    return c


PICTURES = [
    ("KS_TEMPLATE_ICON", page),
]
