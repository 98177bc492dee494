"""The icons of the grid's shipped templates (32 x 32 icon files), one per
template of data/Templates/Grid, named as the template; each template file
carries its icon's bytes."""
from canvas import WHITE
from sheets.templateicon import OUTLINE, disc, page

FOLDER = "data/Templates/Grid"
FORMAT = "ico"
SIZE = 32

GOLD = (244, 184, 20)
GOLD_EDGE = (176, 104, 0)
SKIN = (240, 200, 160)
SHIRT = (40, 150, 90)
GREEN = (36, 150, 56)
TEAL = (0, 140, 140)


def price_list():
    c = page(GOLD_EDGE)
    disc(c, 24, 24, 6, GOLD, GOLD_EDGE)
    c.art(22, 20, [".XXX.", "X....", ".XXX.", "....X", "XXXX."], GOLD_EDGE)
    c.fill(24, 19, 24, 25, GOLD_EDGE)
    return c


def contacts():
    c = page(SHIRT)
    disc(c, 24, 27, 6, SHIRT, OUTLINE)
    c.fill(17, 30, 31, 31, None)
    disc(c, 24, 21, 3, SKIN, OUTLINE)
    return c


def timetable():
    c = page(TEAL)
    disc(c, 24, 24, 6, WHITE, OUTLINE)
    c.fill(24, 20, 24, 24, OUTLINE)
    c.fill(24, 24, 27, 24, OUTLINE)
    return c


PICTURES = [
    ("PriceList", price_list),
    ("Contacts", contacts),
    ("Timetable", timetable),
]
