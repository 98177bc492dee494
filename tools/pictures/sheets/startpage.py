"""The studio's start page: the strip of its row images (16 x 16), in the order
the page uses them: 0 a recent project, 1 a standard template, 2 a group of
standard templates, 3 not used, 4 a PRO template, 5 a group of PRO templates.
Compiled into the program as the strip resource DPR_TREE_IML."""
from canvas import WHITE, Canvas

FOLDER = "ide/res/startpage"
FORMAT = "png"
STRIP = "DPR_TREE_IML"

OUTLINE = (48, 48, 56)
LINE = (150, 150, 158)
BLUE = (40, 96, 200)
PALE = (176, 204, 240)
FOLDER_FACE = (236, 200, 104)
FOLDER_EDGE = (168, 120, 36)
GOLD = (244, 184, 20)
GOLD_EDGE = (176, 104, 0)
CLOCK = (36, 150, 56)

STAR = ["..X..", ".XXX.", "XXXXX", ".XXX.", "XX.XX"]


def sheet(c, x0, y0, x1, y1):
    """A sheet of paper with its top-right corner folded."""
    c.fill(x0, y0, x1, y1, WHITE)
    for x in range(x0, x1 + 1):
        c.dot(x, y1, OUTLINE)
    for y in range(y0, y1 + 1):
        c.dot(x0, y, OUTLINE)
        c.dot(x1, y, OUTLINE)
    for x in range(x0, x1 - 2):
        c.dot(x, y0, OUTLINE)
    for k in range(4):  # the fold
        c.dot(x1 - 3 + k, y0 + k, OUTLINE)
        c.dot(x1 - 3, y0 + k, OUTLINE)
        c.dot(x1 - 3 + k, y0 + 3, OUTLINE)
        for x in range(x1 - 3 + k + 1, x1 + 1):
            c.dot(x, y0 + k, None)


def table(c, x0, y0, x1, y1):
    """A small table: a blue title row over pale rows."""
    c.fill(x0, y0, x1, y0 + 1, BLUE)
    for y in range(y0 + 2, y1 + 1):
        for x in range(x0, x1 + 1):
            c.dot(x, y, PALE if (y - y0) % 2 == 0 else WHITE)
    for y in range(y0 + 3, y1 + 1, 2):
        c.fill(x0, y, x1, y, LINE)


def folder(c):
    c.fill(2, 3, 5, 3, FOLDER_EDGE)
    c.fill(1, 4, 14, 13, FOLDER_FACE)
    c.frame(1, 4, 14, 13, FOLDER_EDGE)
    c.fill(1, 4, 6, 4, FOLDER_EDGE)
    c.fill(6, 5, 14, 5, FOLDER_EDGE)


def star(c, x, y):
    c.mark(x, y, STAR, GOLD)
    c.dot(x + 2, y, GOLD_EDGE)


def recent():
    c = Canvas()
    sheet(c, 1, 1, 10, 14)
    for y in (4, 6, 8):
        c.fill(3, y, 8, y, LINE)
    # a clock over the sheet's lower right
    c.fill(8, 8, 14, 14, WHITE)
    c.frame(8, 8, 14, 14, CLOCK)
    for p in ((8, 8), (14, 8), (8, 14), (14, 14)):
        c.dot(p[0], p[1], None)
    c.fill(11, 9, 11, 11, OUTLINE)
    c.fill(11, 11, 13, 11, OUTLINE)
    return c


def template():
    c = Canvas()
    sheet(c, 2, 1, 13, 14)
    table(c, 4, 5, 11, 12)
    return c


def template_group():
    c = Canvas()
    folder(c)
    table(c, 4, 7, 10, 11)
    return c


def pro_template():
    c = template()
    star(c, 10, 10)
    return c


def pro_template_group():
    c = template_group()
    star(c, 10, 10)
    return c


PICTURES = [
    ("recent", recent),
    ("template", template),
    ("templategroup", template_group),
    ("unused", Canvas),
    ("protemplate", pro_template),
    ("protemplategroup", pro_template_group),
]
