"""The icons of the calendar's shipped templates (32 x 32 icon files), one per
template of data/Templates/Calendar, named as the template; each template file
carries its icon's bytes."""
from sheets.templateicon import BLUE, calendar

FOLDER = "data/Templates/Calendar"
FORMAT = "ico"
SIZE = 32

RED = (200, 48, 40)

PICTURES = [
    ("DateField", lambda: calendar(BLUE, field=True)),
    ("GermanCalendar", lambda: calendar(RED)),
]
