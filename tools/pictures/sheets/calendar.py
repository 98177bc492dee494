"""The calendar library's 16 x 16 pictures: the calendar node of the object tree,
its one command and the item icons of the two editions, compiled into
ksCalendarPlugin.so as resources. Saving as a template looks as it does in the
grid."""

from sheets import grid

FOLDER = "plugins/calendar/res"
FORMAT = "png"

PALETTE = grid.PALETTE
SHARED = dict(grid.PICTURES)

PICTURES = [
    # the calendar node: a month sheet with its title bar and the days in rows
    ("KS_CALENDAR_OT_LEVEL", """
................
.kkkkkkkkkkkkkk.
.krrrrrrrrrrrrk.
.krwwrrrrrrwwrk.
.kkkkkkkkkkkkkk.
.kwwwwwwwwwwwwk.
.kwmwmwmwmwmwwk.
.kwwwwwwwwwwwwk.
.kwmwmwmwmwmwwk.
.kwwwwwwwwwwwwk.
.kwmwmwbbwmwmwk.
.kwwwwwbbwwwwwk.
.kwmwmwmwmwwwwk.
.kwwwwwwwwwwwwk.
.kkkkkkkkkkkkkk.
................
"""),
    ("KS_CALENDAR_TB_SAVEASTEMPL", SHARED["KS_GRID_TB_SAVEASTEMPL"]),
    # the standard item: a date field with the calendar opened below it
    ("KS_CALENDAR_PII_IML", """
kkkkkkkkkkkkkkkk
kwwwwwwwwwkkkkkk
kwmmwmmwwwkbbbbk
kkkkkkkkkkkkkkkk
.kkkkkkkkkkkk...
.krrrrrrrrrrk...
.kkkkkkkkkkkk...
.kwmwmwmwmwmk...
.kwwwwwwwwwwk...
.kwmwmwbbwmwk...
.kwwwwwbbwwwk...
.kwmwmwmwmwwk...
.kkkkkkkkkkkk...
................
................
................
"""),
    # the PRO item: the calendar with a gold star
    ("KS_CALENDARPRO_PII_IML", """
kkkkkkkkkkkkkkkk
kwwwwwwwwwkkkkkk
kwmmwmmwwwkbbbbk
kkkkkkkkkkkkkkkk
.kkkkkkkkkkkk...
.krrrrrrrrrrk...
.kkkkkkkkkkkk...
.kwmwmwmwmwmk...
.kwwwwwwwwwwky..
.kwmwmwbbwmwky..
.kwwwwwbbwwyyyyy
.kwmwmwmwmwwyyy.
.kkkkkkkkkkkyyy.
...........y...y
................
................
"""),
]
