"""The icons of the tab strip's shipped templates (32 x 32 icon files), one per
template of data/Templates/Tab, named as the template; each template file
carries its icon's bytes."""
from sheets.templateicon import BLUE, tabs

FOLDER = "data/Templates/Tab"
FORMAT = "ico"
SIZE = 32

GREEN = (36, 150, 56)

PICTURES = [
    ("Settings", lambda: tabs(BLUE)),
    ("ProductPage", lambda: tabs(GREEN)),
]
