"""The icons of the PRO grid's shipped templates (32 x 32 icon files), one per
template of data/Templates/GridPro, named as the template; each template file
carries its icon's bytes. The gold star marks the PRO edition."""
from sheets.templateicon import OUTLINE, disc, page, pro

FOLDER = "data/Templates/GridPro"
FORMAT = "ico"
SIZE = 32

GREEN = (36, 150, 56)
GREEN_EDGE = (16, 96, 32)
BOX = (206, 150, 84)
BOX_EDGE = (128, 82, 30)
PURPLE = (112, 64, 168)


def orders():
    c = pro(page(PURPLE))
    disc(c, 24, 24, 6, GREEN, GREEN_EDGE)
    c.art(20, 21, ["......X", ".....XX", "X...XX.", "XX.XX..", ".XXX...", "..X...."], (255, 255, 255))
    return c


def stock():
    c = pro(page(BOX_EDGE))
    for x0, y0 in ((17, 24), (24, 24), (20, 18)):
        c.fill(x0, y0, x0 + 6, y0 + 5, BOX)
        c.frame(x0, y0, x0 + 6, y0 + 5, BOX_EDGE)
        c.fill(x0 + 3, y0, x0 + 3, y0 + 2, OUTLINE)
    return c


PICTURES = [
    ("Orders", orders),
    ("Stock", stock),
]
