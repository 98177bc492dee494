"""Pictures for side-bar items on a web page (16 x 16), used by the side bar's
shipped templates: "page" is a page of text with its corner folded, for an item
that opens a page of documentation; "folder" a closed folder, for an item that
opens a place of files."""

FOLDER = "data/Images/XPBar"
FORMAT = "gif"

PALETTE = {
    '.': None,             # background
    'k': (72, 88, 112),    # outline
    'w': (255, 255, 255),  # paper
    'f': (208, 220, 236),  # the folded corner
    'b': (64, 120, 200),   # the heading
    'm': (150, 160, 176),  # lines of text
    'y': (240, 200, 80),   # the folder's face
    'd': (200, 152, 40),   # its back and tab
    'o': (120, 88, 24),    # its outline
}

PICTURES = [
    ("page", """
................
..kkkkkkkkk.....
..kwwwwwwwkk....
..kwwwwwwwkfk...
..kwbbbbbwkffk..
..kwwwwwwwkkkkk.
..kwwwwwwwwwwwk.
..kwmmmmmmmmmwk.
..kwwwwwwwwwwwk.
..kwmmmmmmmmmwk.
..kwwwwwwwwwwwk.
..kwmmmmmmmmmwk.
..kwwwwwwwwwwwk.
..kwmmmmmmwwwwk.
..kwwwwwwwwwwwk.
..kkkkkkkkkkkkk.
"""),
    ("folder", """
................
................
..ooooo.........
.oddddo.........
.oddddoooooooo..
.oddddddddddddo.
.oooooooooooooo.
.oyyyyyyyyyyyyo.
.oyyyyyyyyyyyyo.
.oyyyyyyyyyyyyo.
.oyyyyyyyyyyyyo.
.oyyyyyyyyyyyyo.
.oyyyyyyyyyyyyo.
.oooooooooooooo.
................
................
"""),
]
