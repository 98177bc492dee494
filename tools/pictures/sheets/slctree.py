"""The strip of the style repository list (16 x 16): 0 a group (the plug-in item
the styles were saved from), 1 a style. Compiled into the program as the strip
resource KS_SLC_TREE_IML."""
from sheets.stylegroups import group, style

FOLDER = "ide/res/panels"
FORMAT = "png"
STRIP = "KS_SLC_TREE_IML"

PICTURES = [
    ("group", group),
    ("style", style),
]
