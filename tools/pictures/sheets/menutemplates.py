"""The icons of the menu bar's shipped templates (32 x 32 icon files), one per
template of data/Templates/Menu, named as the template; each template file
carries its icon's bytes."""
from sheets.templateicon import BLUE, menu_bar

FOLDER = "data/Templates/Menu"
FORMAT = "ico"
SIZE = 32

GREEN = (36, 150, 56)

PICTURES = [
    ("SiteNavigation", lambda: menu_bar(BLUE)),
    ("ContextMenu", lambda: menu_bar(GREEN, popup=True)),
]
