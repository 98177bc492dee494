#!/usr/bin/env python3
"""Draws the pictures of the studio, its libraries and their data folders.

    python3 tools/pictures/draw.py grid            one sheet
    python3 tools/pictures/draw.py grid gridimages several
    python3 tools/pictures/draw.py --all           every sheet
    python3 tools/pictures/draw.py --list          the sheets and where they write

The pictures are committed beside their users, so neither the build nor the tests
run this tool; run it after changing a sheet and commit what it wrote. It needs
Pillow (Debian: python3-pil).

A sheet is a module in sheets/ named after what it draws for: one per library
(its resource folder) or data folder. It sets

    FOLDER    where the files go, relative to the top of the source tree
    FORMAT    "png" (a library's resources: RGB, magenta background, which the host
              keys out by the bottom-left pixel), "rgba" (the studio's own pictures:
              PNG with an alpha channel), "gif" (web pages: index 0 transparent) or
              "ico" (icon files: one picture of SIZE, transparent background)
    SIZE      the side of a picture in pixels (16 when not given)
    OFF       True to write a greyed copy of each picture as <name>_off too
    PALETTE   for character art: one character per colour ("." is the background)
    STRIP     ("png" only) a file name without extension: the pictures go side by
              side, in their order, into that one file (an image strip) instead
              of a file each; their names only say what they are
    PICTURES  a list of (file name without extension, picture), where a picture is
              character art (a string of SIZE rows of SIZE characters of PALETTE)
              or a function answering a Canvas, or, for "rgba" pictures of any
              size (the program picture), a Pillow RGBA image

To add a sheet, copy sheets/grid.py (character art) or sheets/gridimages.py
(drawn with the Canvas of canvas.py), set FOLDER and FORMAT, draw, and run the
tool with the sheet's name. Pictures of one sheet share its size and format.
"""
import importlib
import os
import pkgutil
import sys

sys.dont_write_bytecode = True  # the sheets are imported; keep the source tree clean

try:
    from PIL import Image
except ImportError:
    sys.exit("draw.py needs Pillow: apt-get install python3-pil, and run it with that Python "
             "(/usr/bin/python3 when another python3 comes first on the PATH)")

from canvas import WHITE, from_art, greyed

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, "..", ".."))

BACKGROUND = (255, 0, 255)  # PNG resources: keyed out by the host, never in a picture


def png_image(c):
    """RGB on the magenta background."""
    image = Image.new("RGB", (c.size, c.size), BACKGROUND)
    image.putdata([BACKGROUND if p is None else p for row in c.px for p in row])
    return image


def write_png(c, path):
    png_image(c).save(path, "PNG", optimize=True)


def rgba_image(c):
    """With an alpha channel; the background is transparent."""
    if isinstance(c, Image.Image):
        return c.convert("RGBA")
    image = Image.new("RGBA", (c.size, c.size), (0, 0, 0, 0))
    image.putdata([(0, 0, 0, 0) if p is None else p + (255,) for row in c.px for p in row])
    return image


def write_rgba(c, path):
    """PNG with an alpha channel; the background is transparent."""
    rgba_image(c).save(path, "PNG", optimize=True)


def write_gif(c, path):
    """A palette picture whose index 0 is transparent."""
    colours = []
    for row in c.px:
        for p in row:
            if p is not None and p not in colours:
                colours.append(p)
    if len(colours) > 255:
        raise ValueError("a GIF picture holds at most 255 colours")
    palette = [WHITE] + colours
    slot = {colour: i + 1 for i, colour in enumerate(colours)}
    image = Image.new("P", (c.size, c.size), 0)
    image.putpalette([v for colour in palette for v in colour])
    image.putdata([0 if p is None else slot[p] for row in c.px for p in row])
    image.save(path, "GIF", transparency=0, optimize=False)


def write_ico(c, path):
    """An icon file of the one size; the background is transparent."""
    rgba_image(c).save(path, "ICO", sizes=[(c.size, c.size)])


def write_png_strip(canvases, path):
    """The pictures side by side on the magenta background."""
    size = canvases[0].size
    strip = Image.new("RGB", (size * len(canvases), size), BACKGROUND)
    for i, c in enumerate(canvases):
        strip.paste(png_image(c), (i * size, 0))
    strip.save(path, "PNG", optimize=True)


WRITERS = {"png": write_png, "rgba": write_rgba, "gif": write_gif, "ico": write_ico}
EXTENSIONS = {"png": "png", "rgba": "png", "gif": "gif", "ico": "ico"}


def sheet_names():
    return sorted(m.name for m in pkgutil.iter_modules([os.path.join(HERE, "sheets")]))


def load_sheet(name):
    return importlib.import_module("sheets." + name)


def pictures_of(sheet):
    """(file name, canvas) for every picture of the sheet, off copies included."""
    size = getattr(sheet, "SIZE", 16)
    palette = getattr(sheet, "PALETTE", {})
    for name, picture in sheet.PICTURES:
        c = from_art(picture, palette, size) if isinstance(picture, str) else picture()
        if isinstance(c, Image.Image):
            if sheet.FORMAT != "rgba" or getattr(sheet, "OFF", False):
                raise ValueError("%s: only rgba sheets without off copies take images" % name)
            yield name, c
            continue
        if c.size != size:
            raise ValueError("%s: %d pixels, the sheet's pictures have %d" % (name, c.size, size))
        yield name, c
        if getattr(sheet, "OFF", False):
            yield name + "_off", greyed(c)


def draw(name):
    sheet = load_sheet(name)
    folder = os.path.join(TOP, sheet.FOLDER)
    write = WRITERS[sheet.FORMAT]
    os.makedirs(folder, exist_ok=True)
    strip = getattr(sheet, "STRIP", None)
    if strip:
        if sheet.FORMAT != "png":
            raise ValueError("%s: a strip is a PNG resource" % name)
        canvases = [c for _, c in pictures_of(sheet)]
        path = os.path.join(folder, strip + ".png")
        write_png_strip(canvases, path + ".tmp")
        os.replace(path + ".tmp", path)
        print("%s: %d pictures written to %s as one strip" % (name, len(canvases), sheet.FOLDER))
        return
    count = 0
    for stem, c in pictures_of(sheet):
        path = os.path.join(folder, stem + "." + EXTENSIONS[sheet.FORMAT])
        temp = path + ".tmp"
        write(c, temp)
        os.replace(temp, path)
        count += 1
    print("%s: %d pictures written to %s" % (name, count, sheet.FOLDER))


def main(args):
    known = sheet_names()
    if not args or args == ["--help"] or args == ["-h"]:
        print(__doc__.strip())
        return 0 if args else 2
    if args == ["--list"]:
        for name in known:
            sheet = load_sheet(name)
            print("%-12s %s (%s)" % (name, sheet.FOLDER, sheet.FORMAT))
        return 0
    names = known if args == ["--all"] else args
    unknown = [n for n in names if n not in known]
    if unknown:
        print("unknown sheet: %s (sheets: %s)" % (", ".join(unknown), ", ".join(known)), file=sys.stderr)
        return 2
    for name in names:
        draw(name)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
