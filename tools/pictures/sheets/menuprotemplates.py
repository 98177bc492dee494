"""The icons of the PRO menu bar's shipped templates (32 x 32 icon files), one per
template of data/Templates/MenuPro, named as the template; each template file
carries its icon's bytes. The gold star marks the PRO edition."""
from sheets.templateicon import BLUE, menu_bar, pro

FOLDER = "data/Templates/MenuPro"
FORMAT = "ico"
SIZE = 32

GREEN = (36, 150, 56)

PICTURES = [
    ("SiteNavigation", lambda: pro(menu_bar(BLUE))),
    ("ContextMenu", lambda: pro(menu_bar(GREEN, popup=True))),
]
