"""The commands of the style repository list (16 x 16): 0 Rename, 1 Delete.
Compiled into the program as the strip resource KS_SLC_BAR_IML."""
from sheets.stylegroups import delete, rename

FOLDER = "ide/res/panels"
FORMAT = "png"
STRIP = "KS_SLC_BAR_IML"

PICTURES = [
    ("rename", rename),
    ("delete", delete),
]
