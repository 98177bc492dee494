"""The strip of the Plugins panel (16 x 16): 0 a plug-in, 1 information (the
"Info" command). Compiled into the program as the strip resource KS_PILCTRL_IML."""
from canvas import Canvas
from sheets.gridimages import OUTLINE
from sheets.studio import draw_about

FOLDER = "ide/res/panels"
FORMAT = "png"
STRIP = "KS_PILCTRL_IML"

BODY = (64, 128, 208)
BODY_EDGE = (32, 72, 144)
PIN = (200, 200, 208)


def draw_plugin():
    """A plug: two pins above a body, its cable leaving below."""
    c = Canvas()
    for x in (5, 10):
        c.fill(x, 1, x, 4, PIN)
        c.dot(x, 0, OUTLINE)
    c.fill(3, 5, 12, 10, BODY)
    c.frame(3, 5, 12, 10, BODY_EDGE)
    c.fill(5, 11, 10, 12, BODY)
    c.frame(5, 11, 10, 12, BODY_EDGE)
    c.fill(7, 13, 8, 15, OUTLINE)
    return c


PICTURES = [
    ("plugin", draw_plugin),
    ("info", draw_about),
]
