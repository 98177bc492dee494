"""The icons of the side bar's shipped templates (32 x 32 icon files), one per
template of data/Templates/XPBar, named as the template; each template file
carries its icon's bytes."""
from sheets.templateicon import BLUE, side_bar

FOLDER = "data/Templates/XPBar"
FORMAT = "ico"
SIZE = 32

GREEN = (36, 150, 56)

PICTURES = [
    ("Documentation", lambda: side_bar(BLUE)),
    ("Tasks", lambda: side_bar(GREEN)),
]
