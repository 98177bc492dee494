"""The icons of the PRO tab strip's shipped templates (32 x 32 icon files), one per
template of data/Templates/TabPro, named as the template; each template file
carries its icon's bytes. The gold star marks the PRO edition."""
from sheets.templateicon import BLUE, pro, tabs

FOLDER = "data/Templates/TabPro"
FORMAT = "ico"
SIZE = 32

GREEN = (36, 150, 56)

PICTURES = [
    ("Settings", lambda: pro(tabs(BLUE))),
    ("TabsBelow", lambda: pro(tabs(GREEN, below=True))),
]
