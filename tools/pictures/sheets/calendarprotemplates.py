"""The icons of the PRO calendar's shipped templates (32 x 32 icon files), one per
template of data/Templates/CalendarPro, named as the template; each template file
carries its icon's bytes. The gold star marks the PRO edition."""
from sheets.templateicon import BLUE, calendar, pro

FOLDER = "data/Templates/CalendarPro"
FORMAT = "ico"
SIZE = 32

RED = (200, 48, 40)

PICTURES = [
    ("DateField", lambda: pro(calendar(BLUE, field=True))),
    ("GermanCalendar", lambda: pro(calendar(RED))),
]
