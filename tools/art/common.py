"""Shared pieces of the game's drawings: the palette, the outline and shading
manner, and the SVG file frame. Every colour goes through c(), which checks it
against game/art/palette.json and writes the var(--name) the build resolves."""
import json
import math
import os
import re

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
GAME = os.path.join(ROOT, "game")


def _load_palette():
    text = open(os.path.join(GAME, "art", "palette.json"), encoding="utf-8").read()
    text = re.sub(r"//[^\n]*", "", text)
    return json.loads(text)


PALETTE = _load_palette()


def c(name):
    if name not in PALETTE:
        raise KeyError("no colour %r in the palette" % name)
    return "var(--%s)" % name


def n(v):
    """A number as short SVG text."""
    v = round(float(v), 2)
    return ("%d" % v) if v == int(v) else ("%s" % v)


# The outline: ink, round joins and caps. 2 px on shapes of 40 px and more,
# 1.5 px on smaller ones, 1 px on inner details.
def ink(width=2, colour="ink"):
    return 'stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (c(colour), n(width))


class Ids:
    """Unique ids within one SVG file (clip paths of several frames)."""

    def __init__(self, prefix="k"):
        self.prefix, self.count = prefix, 0

    def __call__(self):
        self.count += 1
        return "%s%d" % (self.prefix, self.count)


def shaded(ids, shape, fill, shade=None, dx=-2.5, dy=-2.0, width=2, outline=True, extra=""):
    """A form in the game's one shading manner: the whole form in its shade,
    the lit part (the form moved toward the light, top left) in its colour,
    cut to the form, and the outline on top. `shape` is an SVG element
    without fill or stroke, such as '<circle cx="5" cy="5" r="4"/>'."""
    shade = shade or fill + "-shade"
    k = ids()
    body = shape.replace("/>", ' fill="%s"%s/>' % (c(shade), extra), 1)
    lit = shape.replace("/>", ' fill="%s" transform="translate(%s %s)"/>' % (c(fill), n(dx), n(dy)), 1)
    out = '<clipPath id="%s">%s</clipPath>%s<g clip-path="url(#%s)">%s</g>' % (k, shape, body, k, lit)
    if outline:
        out += shape.replace("/>", ' fill="none" %s/>' % ink(width), 1)
    return out


def flat(shape, fill, width=2, outline=True, opacity=None):
    attrs = ' fill="%s"' % c(fill)
    if opacity is not None:
        attrs += ' fill-opacity="%s"' % n(opacity)
    if outline:
        attrs += " " + ink(width)
    return shape.replace("/>", attrs + "/>", 1)


def highlight(cx, cy, rx, ry, opacity=0.55, angle=-30):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" fill-opacity="%s" transform="rotate(%s %s %s)"/>' % (
        n(cx), n(cy), n(rx), n(ry), c("white"), n(opacity), n(angle), n(cx), n(cy))


def svg(width, height, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n</svg>\n'
            % (width, height, width, height, body))


def sheet(width, height, frames):
    """Frames side by side, each cut to its own cell."""
    if len(frames) == 1:
        return svg(width, height, frames[0])
    parts = []
    for i, body in enumerate(frames):
        parts.append('<clipPath id="cell%d"><rect x="0" y="0" width="%d" height="%d"/></clipPath>'
                     '<g transform="translate(%d 0)"><g clip-path="url(#cell%d)">%s</g></g>'
                     % (i, width, height, i * width, i, body))
    return svg(width * len(frames), height, "\n".join(parts))


def star_points(cx, cy, outer, inner, points=5, turn=-90):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180.0 / points)
        pts.append("%s,%s" % (n(cx + r * math.cos(a)), n(cy + r * math.sin(a))))
    return " ".join(pts)


def polar(cx, cy, r, degrees):
    a = math.radians(degrees)
    return cx + r * math.cos(a), cy + r * math.sin(a)


def text(x, y, string, size, fill="paper", stroke="ink", stroke_width=3, anchor="middle"):
    """A word in the game's type face, DejaVu Sans Bold, as outlines (the
    build then needs no font), filled and outlined; y is the baseline."""
    from glyphs import text_path
    return ('<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round" paint-order="stroke"/>'
            % (text_path(string, x, y, size, anchor), c(fill), c(stroke), n(stroke_width)))


class Writer:
    """Writes the SVG files of one folder and remembers them."""

    def __init__(self, folder):
        self.folder = folder
        os.makedirs(folder, exist_ok=True)
        self.written = []

    def put(self, name, content):
        with open(os.path.join(self.folder, name), "w", encoding="utf-8") as f:
            f.write(content)
        self.written.append(name)
        return name
