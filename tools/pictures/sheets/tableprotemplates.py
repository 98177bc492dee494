"""The icons of the PRO table's shipped templates (32 x 32 icon files), one per
template of data/Templates/TablePro, named as the template; each template file
carries its icon's bytes. The gold star marks the PRO edition."""
from sheets.templateicon import BLUE, GOLD_EDGE, page, pro

FOLDER = "data/Templates/TablePro"
FORMAT = "ico"
SIZE = 32

PICTURES = [
    ("Products", lambda: pro(page(BLUE))),
    ("PriceList", lambda: pro(page(GOLD_EDGE))),
]
