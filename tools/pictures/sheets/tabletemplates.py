"""The icons of the table's shipped templates (32 x 32 icon files), one per
template of data/Templates/Table, named as the template; each template file
carries its icon's bytes."""
from sheets.templateicon import BLUE, page

FOLDER = "data/Templates/Table"
FORMAT = "ico"
SIZE = 32

GREEN = (36, 150, 56)

PICTURES = [
    ("Products", lambda: page(BLUE)),
    ("Staff", lambda: page(GREEN)),
]
