"""The icons of the tree's shipped templates (32 x 32 icon files), one per
template of data/Templates/Tree, named as the template; each template file
carries its icon's bytes."""
from sheets.templateicon import BLUE, GOLD_EDGE, tree

FOLDER = "data/Templates/Tree"
FORMAT = "ico"
SIZE = 32

PICTURES = [
    ("FileExplorer", lambda: tree(GOLD_EDGE)),
    ("SiteMap", lambda: tree(BLUE)),
]
