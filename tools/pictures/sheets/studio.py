"""The studio's own 16 x 16 pictures: its commands (named after their actions)
and the property-path sign of the status bar. Compiled into the studio as
resources; the menus and the Tools bar show them."""
from canvas import WHITE, Canvas
from sheets.gridimages import (BLUE, BOARD, GLASS, GREEN, INK, LINE, METAL, OUTLINE, PLUS, RED, draw_copy,
                               draw_paste, page)

FOLDER = "ide/res/studio"
FORMAT = "rgba"

FOLDER_FACE = (240, 200, 80)
FOLDER_DARK = (176, 128, 32)
DISK = (40, 96, 200)
SKY = (150, 200, 245)
SUN = (250, 210, 40)
HILL = (60, 160, 60)
GOLD = (240, 192, 32)
ROOF = (200, 60, 40)

MINUS = ["XXXXXX", "XXXXXX"]
CROSS = ["X...X", ".X.X.", "..X..", ".X.X.", "X...X"]
ARROW_RIGHT = ["...X..", "...XX.", "XXXXXX", "XXXXXX", "...XX.", "...X.."]
ARROW_DOWN = ["..XX..", "..XX..", "..XX..", "XXXXXX", ".XXXX.", "..XX.."]
PENCIL = ["......XX", ".....XXX", "....XXX.", "...XXX..", "..XXX...", ".XXX....", "XXX.....", "XX......"]
QUESTION = [".XXX.", "XX.XX", "...XX", "..XX.", "..X..", ".....", "..X.."]
INFO = ["X", ".", "X", "X", "X", "X"]
STAR = ["......X......", ".....XXX.....", ".....XXX.....", "XXXXXXXXXXXXX", ".XXXXXXXXXXX.",
        "..XXXXXXXXX..", "...XXXXXXX...", "...XXXXXXX...", "..XXXX.XXXX..", "..XXX...XXX..",
        ".XX.......XX."]


def sheet_page(c, x0=2, y0=0, x1=12, y1=15):
    page(c, x0, y0, x1, y1)


def draw_new():
    c = Canvas()
    sheet_page(c)
    c.mark(9, 9, PLUS, GREEN)
    return c


def draw_open():
    c = Canvas()
    c.fill(0, 3, 6, 5, FOLDER_DARK)
    c.fill(0, 5, 14, 14, FOLDER_FACE)
    c.frame(0, 5, 14, 14, FOLDER_DARK)
    c.frame(0, 3, 6, 5, FOLDER_DARK)
    c.line(3, 14, 6, 8, FOLDER_DARK)
    c.line(6, 8, 15, 8, FOLDER_DARK)
    c.line(15, 8, 13, 14, FOLDER_DARK)
    return c


def draw_disk():
    c = Canvas()
    c.fill(1, 1, 14, 14, DISK)
    c.frame(1, 1, 14, 14, OUTLINE)
    c.fill(4, 1, 11, 6, WHITE)
    c.frame(4, 1, 11, 6, OUTLINE)
    c.fill(4, 3, 9, 3, LINE)
    c.fill(4, 9, 11, 14, METAL)
    c.frame(4, 9, 11, 14, OUTLINE)
    c.fill(6, 10, 7, 13, OUTLINE)
    return c


def draw_save_as():
    c = draw_disk()
    c.mark(8, 8, PENCIL, BOARD)
    return c


def draw_template():
    c = Canvas()
    sheet_page(c)
    c.fill(4, 2, 10, 4, BLUE)
    c.mark(9, 9, PLUS, GREEN)
    return c


def draw_close():
    c = Canvas()
    sheet_page(c)
    c.mark(9, 10, CROSS, RED)
    return c


def draw_exit():
    c = Canvas()
    c.fill(1, 1, 8, 14, METAL)
    c.frame(1, 1, 8, 14, OUTLINE)
    c.fill(6, 7, 6, 8, INK)
    c.mark(9, 5, ARROW_RIGHT, RED)
    return c


def draw_clear():
    c = draw_paste()
    c.mark(1, 9, CROSS, RED)
    return c


def draw_refresh():
    c = Canvas()
    c.ring(7.5, 7.5, 6, GREEN)
    c.ring(7.5, 7.5, 5, GREEN)
    c.fill(6, 0, 10, 4, None)
    c.art(3, 0, ["XXX.", ".XXX", "..XX", ".XXX", "XXX."], GREEN)
    c.fill(5, 11, 9, 15, None)
    c.art(9, 11, [".XXX", "XXX.", "XX..", "XXX.", ".XXX"], GREEN)
    return c


def draw_values():
    c = Canvas()
    for i, y in enumerate((1, 6, 11)):
        c.fill(0, y, 15, y + 3, WHITE)
        c.frame(0, y, 15, y + 3, LINE)
        c.fill(2, y + 1, 6, y + 2, LINE)
        if i != 1:
            c.fill(9, y + 1, 13, y + 2, BLUE)
    return c


def draw_images():
    c = Canvas()
    c.fill(0, 2, 15, 13, SKY)
    c.disc(11, 5, 1.5, SUN)
    for x in range(1, 15):
        top = 13 - max(0, 6 - abs(x - 5))
        c.fill(x, top, x, 12, HILL)
    c.frame(0, 2, 15, 13, OUTLINE)
    return c


def draw_options():
    c = Canvas()
    for y, knob in ((3, 4), (8, 10), (13, 6)):
        c.fill(1, y, 14, y, OUTLINE)
        c.fill(knob - 1, y - 2, knob + 1, y + 2, METAL)
        c.frame(knob - 1, y - 2, knob + 1, y + 2, OUTLINE)
    return c


def globe(c):
    c.disc(7.5, 7.5, 7, GLASS)
    c.ring(7.5, 7.5, 7, BLUE)
    c.fill(1, 7, 14, 8, BLUE)
    c.fill(7, 1, 8, 14, BLUE)


def draw_new_version():
    c = Canvas()
    globe(c)
    c.mark(9, 9, ARROW_DOWN, GREEN)
    return c


def draw_export(base):
    def draw():
        c = base()
        c.mark(9, 9, ARROW_RIGHT, GREEN)
        return c
    return draw


def draw_script_page():
    c = Canvas()
    sheet_page(c)
    c.fill(4, 2, 6, 3, GOLD)
    return c


def draw_html_page():
    c = Canvas()
    sheet_page(c)
    c.disc(4, 3, 1.5, BLUE)
    return c


def draw_help():
    c = Canvas()
    c.disc(7.5, 7.5, 7, BLUE)
    c.art(6, 4, QUESTION, WHITE)
    return c


def draw_about():
    c = Canvas()
    c.disc(7.5, 7.5, 7, BLUE)
    c.art(7, 4, INFO, WHITE)
    c.art(8, 4, INFO, WHITE)
    return c


def draw_home():
    c = Canvas()
    for i in range(8):
        c.fill(7 - i, i, 8 + i, i, ROOF)
    c.fill(2, 8, 13, 15, WHITE)
    c.frame(2, 8, 13, 15, OUTLINE)
    c.fill(6, 11, 9, 15, BOARD)
    return c


def draw_std_vs_pro():
    c = Canvas()
    c.fill(1, 8, 6, 15, METAL)
    c.frame(1, 8, 6, 15, OUTLINE)
    c.fill(9, 3, 14, 15, GOLD)
    c.frame(9, 3, 14, 15, OUTLINE)
    return c


def draw_order():
    c = Canvas()
    c.mark(1, 2, STAR, GOLD, rim=BOARD)
    return c


def draw_zoom(sign):
    def draw():
        c = Canvas()
        c.disc(6, 6, 5, GLASS)
        c.ring(6, 6, 5, OUTLINE)
        for i in range(5):
            c.fill(10 + i, 10 + i, 11 + i, 11 + i, BOARD)
        c.art(3, 5, ["XXXXXXX", "XXXXXXX"] if sign == "-" else [], INK)
        if sign == "+":
            c.fill(3, 5, 9, 6, INK)
            c.fill(5, 3, 6, 8, INK)
        return c
    return draw


def draw_time():
    c = Canvas()
    c.disc(7.5, 7.5, 7, WHITE)
    c.ring(7.5, 7.5, 7, OUTLINE)
    c.fill(7, 3, 8, 8, INK)
    c.fill(8, 7, 11, 8, INK)
    return c


def draw_property_path():
    c = Canvas()
    for y, x in ((1, 1), (6, 4), (11, 7)):
        c.fill(x, y, x + 3, y + 3, BLUE)
        c.frame(x, y, x + 3, y + 3, OUTLINE)
    c.fill(2, 5, 2, 7, LINE)
    c.fill(3, 7, 3, 7, LINE)
    c.fill(5, 10, 5, 12, LINE)
    c.fill(6, 12, 6, 12, LINE)
    c.mark(11, 10, ARROW_RIGHT[1:5], GREEN)
    return c


PICTURES = [
    ("actNew", draw_new),
    ("actOpen", draw_open),
    ("actSave", draw_disk),
    ("actSaveAs", draw_save_as),
    ("actNewFromTemplate", draw_template),
    ("actCloseProject", draw_close),
    ("actExit", draw_exit),
    ("actCopy", draw_copy),
    ("actPaste", draw_paste),
    ("actClearClipboard", draw_clear),
    ("actRefresh", draw_refresh),
    ("actShowValuedProps", draw_values),
    ("actShowProjectImages", draw_images),
    ("actOptions", draw_options),
    ("actCheckNewVersion", draw_new_version),
    ("actExportToJS", draw_export(draw_script_page)),
    ("actExportToClipboard", draw_export(draw_paste)),
    ("actExportToHTML", draw_export(draw_html_page)),
    ("actHelpTopics", draw_help),
    ("actHomePage", draw_home),
    ("actStdVsPro", draw_std_vs_pro),
    ("actOrderPro", draw_order),
    ("actAbout", draw_about),
    ("actZoomIn", draw_zoom("+")),
    ("actZoomOut", draw_zoom("-")),
    ("actShowTime", draw_time),
    ("PropertyPath", draw_property_path),
]
