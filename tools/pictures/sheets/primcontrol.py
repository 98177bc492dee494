"""The strip of the project images panel (16 x 16): 0 add an image, 1 remove it,
2 save it to a file. Compiled into the program as the strip resource
KS_PRIMCTRL_IML."""
from canvas import Canvas
from sheets.gridimages import CROSS, GREEN, PLUS, RED
from sheets.studio import draw_disk, draw_images

FOLDER = "ide/res/panels"
FORMAT = "png"
STRIP = "KS_PRIMCTRL_IML"


def with_mark(pattern, colour):
    def draw():
        c = draw_images()
        c.mark(9, 8, pattern, colour)
        return c
    return draw


def draw_save():
    """The picture with a small disk in its corner."""
    c = draw_images()
    disk = draw_disk()
    small = Canvas()
    for y in range(0, 16, 2):
        for x in range(0, 16, 2):
            p = disk.px[y][x]
            if p is not None:
                small.dot(x // 2, y // 2, p)
    c.fill(7, 7, 15, 15, (255, 255, 255))
    c.stamp(8, 8, small)
    return c


PICTURES = [
    ("add", with_mark(PLUS, GREEN)),
    ("remove", with_mark(CROSS, RED)),
    ("save", draw_save),
]
