"""The table library's 16 x 16 pictures: the item icons of the two editions, the
object-tree items and the designer's commands, compiled into ksTablePlugin.so as
resources. The table is drawn as a striped sheet (dark and light rows under a
title row), which sets it apart from the grid's pictures."""
from canvas import WHITE, Canvas

FOLDER = "plugins/table/res"
FORMAT = "png"

OUTLINE = (40, 56, 72)
TITLE = (32, 128, 120)    # the title row: teal
DARK = (196, 224, 220)    # dark rows
LIGHT = WHITE
RULE = (150, 170, 170)
GOLD = (232, 176, 24)
GREEN = (28, 150, 60)
RED = (204, 36, 36)
INK = (24, 24, 24)
PAPER = (250, 248, 232)
BLUE = (40, 96, 200)

PLUS = ["..X..", "..X..", "XXXXX", "..X..", "..X.."]
MINUS = ["XXXXX"]
STAR = ["..X..", "XXXXX", ".XXX.", ".X.X."]


def striped(c, x0, y0, x1, y1, cols, title=TITLE, mark_col=None):
    """A table: a title row, then dark and light rows two dots high, columns ruled."""
    c.fill(x0, y0, x1, y1, LIGHT)
    c.fill(x0, y0, x1, y0 + 2, title)
    y = y0 + 3
    dark = True
    while y < y1:
        if dark:
            c.fill(x0, y, x1, min(y + 1, y1), DARK)
        dark = not dark
        y += 2
    w = (x1 - x0) / cols
    if mark_col is not None:
        c.fill(round(x0 + mark_col * w), y0 + 3, round(x0 + (mark_col + 1) * w), y1, GOLD)
    for k in range(1, cols):
        x = round(x0 + k * w)
        for yy in range(y0 + 3, y1 + 1):
            c.dot(x, yy, RULE)
    c.frame(x0, y0, x1, y1, OUTLINE)


def table_level():
    c = Canvas()
    striped(c, 1, 2, 14, 13, 3)
    return c


def item_icon(pro):
    def draw():
        c = Canvas()
        striped(c, 0, 1, 13, 14, 3)
        if pro:
            c.mark(10, 10, STAR, GOLD, rim=OUTLINE)
        return c
    return draw


def variables():
    """A note with "x=" on it."""
    c = Canvas()
    c.fill(3, 1, 12, 14, PAPER)
    c.frame(3, 1, 12, 14, OUTLINE)
    c.art(5, 4, ["X.X", ".X.", "X.X"], BLUE)
    c.art(9, 4, ["XX", "..", "XX"], TITLE)
    for y in (9, 11):
        c.fill(5, y, 10, y, RULE)
    return c


def columns():
    """The column list: three title cells over their columns."""
    c = Canvas()
    for k, x in enumerate((1, 6, 11)):
        c.fill(x, 2, x + 3, 4, TITLE)
        for y in range(5, 14):
            c.fill(x, y, x + 3, y, DARK if (y - 5) % 4 < 2 else LIGHT)
        c.frame(x, 2, x + 3, 13, OUTLINE)
    return c


def column():
    """One column picked out of the table."""
    c = Canvas()
    striped(c, 1, 2, 14, 13, 3, mark_col=1)
    return c


def edit_data():
    """The table with a pencil across it (the bottom-left dot stays background: the
    host keys the background colour out by it)."""
    c = Canvas()
    striped(c, 1, 3, 11, 14, 2)
    for i in range(6):
        c.dot(9 + i - 1, 9 - i, INK)
        c.dot(9 + i, 9 - i, GOLD)
        c.dot(9 + i + 1, 9 - i, GOLD)
        c.dot(9 + i + 2, 9 - i, INK)
    c.dot(8, 10, INK)
    c.dot(9, 10, INK)
    return c


def add_column():
    c = column()
    c.mark(10, 9, PLUS, GREEN)
    return c


def delete_column():
    c = column()
    c.mark(10, 11, MINUS, RED)
    return c


def save_template():
    """A floppy with the striped table on its label."""
    c = Canvas()
    c.fill(1, 1, 14, 14, BLUE)
    c.frame(1, 1, 14, 14, OUTLINE)
    c.fill(4, 1, 11, 5, (220, 220, 220))
    c.fill(9, 2, 10, 4, OUTLINE)
    striped(c, 3, 8, 12, 14, 2)
    return c


PICTURES = [
    ("KS_TABLE_PII_IML", item_icon(False)),
    ("KS_TABLEPRO_PII_IML", item_icon(True)),
    ("KS_TABLE_OT_VARIABLES", variables),
    ("KS_TABLE_OT_LEVEL", table_level),
    ("KS_TABLE_OT_COLUMNS", columns),
    ("KS_TABLE_OT_COLUMN", column),
    ("KS_TABLE_TB_EDITDATA", edit_data),
    ("KS_TABLE_TB_ADD", add_column),
    ("KS_TABLE_TB_DELETE", delete_column),
    ("KS_TABLE_TB_SAVEASTEMPL", save_template),
]
