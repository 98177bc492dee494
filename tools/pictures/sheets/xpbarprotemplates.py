"""The icons of the PRO side bar's shipped templates (32 x 32 icon files), one per
template of data/Templates/XPBarPro, named as the template; each template file
carries its icon's bytes. The gold star marks the PRO edition."""
from sheets.templateicon import BLUE, pro, side_bar

FOLDER = "data/Templates/XPBarPro"
FORMAT = "ico"
SIZE = 32

GREEN = (36, 150, 56)

PICTURES = [
    ("Documentation", lambda: pro(side_bar(BLUE))),
    ("Dashboard", lambda: pro(side_bar(GREEN, columns=3))),
]
