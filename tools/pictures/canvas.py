"""What the sheets draw with: a square Canvas of dots, character art and the
greyed copy of a picture. See draw.py for the sheets themselves."""

WHITE = (255, 255, 255)


class Canvas:
    """A square of dots; a dot is an (r, g, b) colour or None (background)."""

    def __init__(self, size=16):
        self.size = size
        self.px = [[None] * size for _ in range(size)]

    def dot(self, x, y, colour):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.px[y][x] = colour

    def fill(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour):
        for x in range(x0, x1 + 1):
            self.dot(x, y0, colour)
            self.dot(x, y1, colour)
        for y in range(y0, y1 + 1):
            self.dot(x0, y, colour)
            self.dot(x1, y, colour)

    def art(self, x0, y0, rows, colour):
        """Stamps a pattern: every 'X' of the rows is a dot of the colour."""
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch == 'X':
                    self.dot(x0 + dx, y0 + dy, colour)

    def mark(self, x, y, pattern, colour, rim=WHITE):
        """A sign with a one-dot rim, so that it stands out on any background."""
        for dy, row in enumerate(pattern):
            for dx, ch in enumerate(row):
                if ch != 'X':
                    continue
                for ox in (-1, 0, 1):
                    for oy in (-1, 0, 1):
                        px, py = x + dx + ox, y + dy + oy
                        inside = 0 <= py - y < len(pattern) and 0 <= px - x < len(pattern[py - y])
                        if not inside or pattern[py - y][px - x] != 'X':
                            self.dot(px, py, rim)
        self.art(x, y, pattern, colour)

    def line(self, x0, y0, x1, y1, colour):
        """A one-dot line from (x0, y0) to (x1, y1), ends included."""
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.dot(x0, y0, colour)
            if (x0, y0) == (x1, y1):
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def disc(self, cx, cy, r, colour):
        """A filled circle around the centre of dot (cx, cy), or of the four dots
        around (cx, cy) when they are halves (7.5)."""
        for y in range(self.size):
            for x in range(self.size):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r + r * 0.8:
                    self.dot(x, y, colour)

    def ring(self, cx, cy, r, colour):
        """The outline of disc(cx, cy, r)."""
        inside = lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r + r * 0.8
        for y in range(self.size):
            for x in range(self.size):
                if inside(x, y) and not all(inside(x + ox, y + oy) for ox, oy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                    self.dot(x, y, colour)

    def stamp(self, x0, y0, other):
        """Draws another canvas's coloured dots at (x0, y0)."""
        for y, row in enumerate(other.px):
            for x, p in enumerate(row):
                if p is not None:
                    self.dot(x0 + x, y0 + y, p)


def from_art(text, palette, size):
    """A canvas from character art: SIZE rows of SIZE characters of the palette."""
    rows = text.strip('\n').split('\n')
    if len(rows) != size or any(len(r) != size for r in rows):
        raise ValueError("character art must be %d rows of %d characters" % (size, size))
    c = Canvas(size)
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch not in palette:
                raise ValueError("character %r is not in the palette" % ch)
            c.px[y][x] = palette[ch]
    return c


def greyed(c):
    """The off state: every colour turned grey and pulled toward a light grey."""
    out = Canvas(c.size)
    for y in range(c.size):
        for x in range(c.size):
            p = c.px[y][x]
            if p is not None:
                lum = 0.30 * p[0] + 0.59 * p[1] + 0.11 * p[2]
                g = int(round(168 + lum * 72 / 255))
                out.px[y][x] = (g, g, g)
    return out
