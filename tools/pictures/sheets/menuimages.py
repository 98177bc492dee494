"""Pictures for menu items on a web page (16 x 16), used by the menu's shipped
templates: "home" is a house for the first item of a site's dark menu bar, light on
the dark face, its door and window showing the bar through them."""

FOLDER = "data/Images/Menu"
FORMAT = "gif"

PALETTE = {
    '.': None,             # background: the bar shows through
    'w': (255, 255, 255),  # walls and roof
    'l': (196, 214, 236),  # the roof's light edge
}

PICTURES = [
    ("home", """
................
.......ll.......
......lwwl.ww...
.....lwwwwlww...
....lwwwwwwww...
...lwwwwwwwwwl..
..lwwwwwwwwwwwl.
.lwwwwwwwwwwwwwl
...wwwwwwwwwww..
...ww..wwwwwww..
...ww..www...w..
...wwwwwww...w..
...wwwwwww...w..
...wwwwwww...w..
...wwwwwww...w..
................
"""),
]
