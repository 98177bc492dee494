"""The tree's default icons for the web page: the connector lines of an
explorer-like tree with a page (plain node) or a folder (node with a subtree,
with a plus box while closed and a minus box while open). They fit the default
item of 100 x 20 with the offset [20, 0]: one icon a level.

    ""   the first node      a corner opening down and right
    "t-" a node with others below it   a line down with a branch
    "l-" the last node       a corner from above
    line.gif                 the line down beside nodes of a deeper level
"""
from canvas import WHITE, Canvas

FOLDER = "data/Images/Tree"
FORMAT = "gif"
SIZE = 20

LINE = (128, 128, 128)
OUTLINE = (64, 64, 64)
PAGE = WHITE
TEXT = (160, 160, 160)
FOLDER_FACE = (240, 200, 80)
FOLDER_DARK = (200, 152, 40)
BOX = (96, 96, 96)

STEM = 4    # the column of the vertical line
MIDDLE = 10 # the row of the branch


def dotted(c, x0, y0, x1, y1):
    """A dotted line, every other dot, from (x0, y0) to (x1, y1) across or down."""
    for x in range(x0, x1 + 1):
        for y in range(y0, y1 + 1):
            if (x + y) % 2 == 0:
                c.dot(x, y, LINE)


def connector(c, kind):
    """The lines of a node: first (""), middle ("t-") or last ("l-")."""
    top = MIDDLE if kind == "" else 0
    bottom = MIDDLE if kind == "l-" else SIZE - 1
    dotted(c, STEM, top, STEM, bottom)
    dotted(c, STEM, MIDDLE, 9, MIDDLE)


def page(c):
    c.fill(11, 5, 17, 15, PAGE)
    c.frame(11, 5, 17, 15, OUTLINE)
    for y in (8, 10, 12):
        c.fill(13, y, 15, y, TEXT)


def folder(c, open_):
    c.fill(10, 5, 13, 6, FOLDER_DARK)
    c.frame(10, 5, 13, 6, OUTLINE)
    if not open_:
        c.fill(10, 7, 19, 15, FOLDER_FACE)
        c.frame(10, 7, 19, 15, OUTLINE)
        return
    # open: the dark back, and the front flap tipped towards the viewer
    c.fill(10, 7, 17, 15, FOLDER_DARK)
    c.frame(10, 7, 17, 15, OUTLINE)
    for y in range(10, 16):
        left = 12 - (y - 10) // 2
        c.fill(left, y, left + 7, y, FOLDER_FACE)
        c.dot(left, y, OUTLINE)
        c.dot(left + 7, y, OUTLINE)
    c.fill(12, 10, 19, 10, OUTLINE)
    c.fill(10, 15, 17, 15, OUTLINE)


def box(c, plus):
    """The open/close box on the branch: a plus while closed, a minus while open."""
    c.fill(STEM - 3, MIDDLE - 3, STEM + 3, MIDDLE + 3, WHITE)
    c.frame(STEM - 3, MIDDLE - 3, STEM + 3, MIDDLE + 3, BOX)
    c.fill(STEM - 1, MIDDLE, STEM + 1, MIDDLE, OUTLINE)
    if plus:
        c.fill(STEM, MIDDLE - 1, STEM, MIDDLE + 1, OUTLINE)


def node(kind, what):
    def draw():
        c = Canvas(SIZE)
        connector(c, kind)
        if what == "item":
            page(c)
        else:
            box(c, what == "folder")
            folder(c, what == "folder-open")
        return c
    return draw


def line():
    c = Canvas(SIZE)
    dotted(c, STEM, 0, STEM, SIZE - 1)
    return c


PICTURES = [(kind + what, node(kind, what))
            for what in ("item", "folder", "folder-open")
            for kind in ("t-", "", "l-")] + [("line", line)]
