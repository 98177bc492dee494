"""The program picture: the window icon, the about box and the desktop entry's
icon, one PNG per size. Drawn four times larger and scaled down, so that its
edges are smooth."""
from PIL import Image, ImageDraw

FOLDER = "ide/res/program"
FORMAT = "rgba"
SIZES = [16, 32, 48, 128, 256]

TOP = (0x1F, 0x3A, 0x68)
BOTTOM = (0x4A, 0x7D, 0xC0)
LETTER = (255, 255, 255)
WING = (0xF0, 0x9A, 0x28)


def program(size):
    big = size * 4
    unit = big / 64.0  # drawn on a 64 x 64 plan

    def p(x, y):
        return (x * unit, y * unit)

    # A rounded square with a top-to-bottom gradient.
    shade = Image.new("RGBA", (big, big))
    for y in range(big):
        t = y / (big - 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(TOP, BOTTOM)) + (255,)
        ImageDraw.Draw(shade).line([(0, y), (big, y)], fill=colour)
    mask = Image.new("L", (big, big), 0)
    ImageDraw.Draw(mask).rounded_rectangle([p(2, 2), p(62, 62)], radius=12 * unit, fill=255)
    image = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    image.paste(shade, (0, 0), mask)

    draw = ImageDraw.Draw(image)
    # The letter K: a stem and two arms.
    draw.polygon([p(15, 13), p(24, 13), p(24, 51), p(15, 51)], fill=LETTER)
    draw.polygon([p(24, 31), p(40, 13), p(51, 13), p(31, 35), p(24, 42)], fill=LETTER)
    draw.polygon([p(29, 33), p(36, 28), p(52, 51), p(41, 51)], fill=LETTER)
    # A wing over the upper arm.
    draw.polygon([p(42, 9), p(57, 9), p(50, 20)], fill=WING)
    return image.resize((size, size), Image.LANCZOS)


PICTURES = [("kestrova-studio-%d" % s, (lambda s=s: program(s))) for s in SIZES]
