"""The icons of the PRO tree's shipped templates (32 x 32 icon files), one per
template of data/Templates/TreePro, named as the template; each template file
carries its icon's bytes. The gold star marks the PRO edition."""
from sheets.templateicon import BLUE, GOLD_EDGE, pro, tree

FOLDER = "data/Templates/TreePro"
FORMAT = "ico"
SIZE = 32

PICTURES = [
    ("FileExplorer", lambda: pro(tree(GOLD_EDGE))),
    ("SiteMap", lambda: pro(tree(BLUE))),
]
