"""The style editor's strip of group icons (16 x 16): 0 a style, then the groups of
the CSS rows 1 Box, 2 Classification, 3 Color and Background, 4 Font, 5 Positioning,
6 Printing, 7 Scrollbar, 8 Text; the inspector's rows and the legend show them.
Compiled into the program as the strip resource KS_SE_GROUP_IML. The style and the
repository list's pictures (sheets slctree and slcbar) are drawn here too."""
from canvas import WHITE, Canvas

FOLDER = "ide/res/styles"
FORMAT = "png"
STRIP = "KS_SE_GROUP_IML"

OUTLINE = (48, 48, 56)
GREY = (150, 150, 150)
LIGHT = (212, 208, 200)
FOLDER_FACE = (240, 200, 72)
FOLDER_EDGE = (200, 150, 32)
RED = (208, 40, 40)
GREEN = (36, 150, 56)
BLUE = (40, 96, 200)
SKY = (176, 204, 240)
YELLOW = (240, 192, 32)
WOOD = (224, 160, 64)
PINK = (236, 140, 160)

LETTER_A = ["...XX...", "..XXXX..", ".XX..XX.", ".XX..XX.", "XX....XX",
            "XXXXXXXX", "XX....XX", "XX....XX", "XX....XX"]
LETTER_T = ["XXXXXXX", "...X...", "...X...", "...X...", "...X..."]
CROSS = ["XX...XX", ".XX.XX.", "..XXX..", "..XXX..", ".XX.XX.", "XX...XX"]


def group():
    """A folder: the plug-in item the styles were saved from."""
    c = Canvas()
    c.fill(1, 3, 6, 5, FOLDER_EDGE)
    c.frame(1, 3, 6, 5, OUTLINE)
    c.fill(1, 5, 14, 13, FOLDER_FACE)
    c.frame(1, 5, 14, 13, OUTLINE)
    c.fill(2, 6, 13, 6, WHITE)
    return c


def style():
    """A sheet of declarations in three colours."""
    c = Canvas()
    c.fill(3, 1, 12, 14, WHITE)
    c.frame(3, 1, 12, 14, OUTLINE)
    for y, colour, end in ((4, RED, 10), (7, GREEN, 9), (10, BLUE, 10)):
        c.fill(5, y, 6, y + 1, colour)
        c.fill(8, y, end, y, GREY)
    return c


def rename():
    """A pencil over a line of text."""
    c = Canvas()
    for i in range(8):
        x, y = 4 + i, 11 - i
        c.dot(x, y, WOOD)
        c.dot(x + 1, y, WOOD)
        c.dot(x, y - 1, OUTLINE)
        c.dot(x + 2, y, OUTLINE)
    c.dot(12, 3, PINK)
    c.dot(13, 3, PINK)
    c.dot(12, 2, PINK)
    c.dot(3, 12, OUTLINE)
    c.dot(4, 12, OUTLINE)
    c.fill(1, 14, 14, 14, BLUE)
    return c


def delete():
    """A red cross."""
    c = Canvas()
    c.mark(4, 5, CROSS, RED)
    return c


def box():
    """Box: margin, border and padding around the content."""
    c = Canvas()
    for x in range(1, 15, 2):
        c.dot(x, 1, GREY)
        c.dot(x, 14, GREY)
    for y in range(1, 15, 2):
        c.dot(1, y, GREY)
        c.dot(14, y, GREY)
    c.frame(3, 3, 12, 12, OUTLINE)
    c.fill(4, 4, 11, 11, WHITE)
    c.fill(6, 6, 9, 9, BLUE)
    return c


def classification():
    """Classification: a list with bullets."""
    c = Canvas()
    for y in (3, 7, 11):
        c.fill(2, y, 3, y + 1, OUTLINE)
        c.fill(6, y, 13, y, BLUE)
        c.fill(6, y + 1, 11, y + 1, SKY)
    return c


def colour():
    """Color and Background: four colour chips."""
    c = Canvas()
    for (x, y), face in zip(((2, 2), (9, 2), (2, 9), (9, 9)), (RED, GREEN, BLUE, YELLOW)):
        c.fill(x, y, x + 4, y + 4, face)
        c.frame(x, y, x + 4, y + 4, OUTLINE)
    return c


def font():
    """Font: a letter A."""
    c = Canvas()
    c.art(4, 3, LETTER_A, OUTLINE)
    c.fill(2, 13, 13, 13, RED)
    return c


def positioning():
    """Positioning: a block placed by its two offsets."""
    c = Canvas()
    c.fill(1, 1, 1, 14, GREY)
    c.fill(1, 1, 14, 1, GREY)
    c.fill(2, 5, 6, 5, RED)
    c.fill(5, 2, 5, 6, RED)
    c.fill(7, 7, 13, 13, SKY)
    c.frame(7, 7, 13, 13, BLUE)
    return c


def printing():
    """Printing: a printer with its sheet."""
    c = Canvas()
    c.fill(4, 1, 11, 6, WHITE)
    c.frame(4, 1, 11, 6, OUTLINE)
    c.fill(1, 6, 14, 11, LIGHT)
    c.frame(1, 6, 14, 11, OUTLINE)
    c.dot(12, 8, GREEN)
    c.fill(4, 10, 11, 14, WHITE)
    c.frame(4, 10, 11, 14, OUTLINE)
    c.fill(6, 12, 9, 12, GREY)
    return c


def scrollbar():
    """Scrollbar: a track with its arrows and thumb."""
    c = Canvas()
    c.fill(4, 0, 11, 15, LIGHT)
    c.frame(4, 0, 11, 15, OUTLINE)
    c.art(6, 2, ["..XX..", ".XXXX.", "XXXXXX"], OUTLINE)
    c.art(6, 11, ["XXXXXX", ".XXXX.", "..XX.."], OUTLINE)
    c.fill(5, 6, 10, 9, BLUE)
    return c


def text():
    """Text: a heading letter over lines."""
    c = Canvas()
    c.art(1, 1, LETTER_T, OUTLINE)
    for y, end in ((3, 14), (5, 14), (8, 14), (10, 12), (13, 9)):
        c.fill(9 if y < 7 else 1, y, end, y, GREY)
    return c


PICTURES = [
    ("style", style),
    ("box", box),
    ("classification", classification),
    ("colour", colour),
    ("font", font),
    ("positioning", positioning),
    ("printing", printing),
    ("scrollbar", scrollbar),
    ("text", text),
]
