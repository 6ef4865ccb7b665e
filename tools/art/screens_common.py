"""What the drawings of the menus and story screens share with each other:
their texts (read from game/texts/pictures.json, in both languages), words
measured and wrapped in the game's type face, and the buttons and panels
drawn in the board's manner."""
import json
import os
import re

import glyphs
from common import GAME, c, n, ink, shaded, flat, highlight, text

_FONT = None


def font():
    global _FONT
    if _FONT is None:
        _FONT = glyphs.Font()
    return _FONT


def decode(escaped):
    """A stored text ("~x" and four hex digits for a character outside ASCII) as it reads."""
    return re.sub(r"~x([0-9a-f]{4})", lambda m: chr(int(m.group(1), 16)), escaped)


def _load_texts(name="pictures.json"):
    raw = open(os.path.join(GAME, "texts", name), encoding="utf-8").read()
    raw = re.sub(r"^\s*//[^\n]*", "", raw, flags=re.M)
    return json.loads(raw)


TEXTS = _load_texts()
# The free software and fonts the credits name, with their licences.
SOFTWARE = _load_texts("software.json")["software"]


def words(key, language):
    """The picture text of a key in "en" or "fr", as it reads."""
    entry = TEXTS[key]
    value = entry[language]
    return [decode(v) for v in value] if isinstance(value, list) else decode(value)


def width(string, size):
    f = font()
    total = 0
    for ch in string:
        g = f.cmap.get(ord(ch))
        if not g:
            raise ValueError("the type face has no glyph for %r in %r" % (ch, string))
        total += f.advance(g)
    return total * size / float(f.units)


def wrap(string, size, limit):
    """The string cut into lines no wider than `limit` at `size`."""
    lines, line = [], ""
    for word in string.split(" "):
        trial = word if not line else line + " " + word
        if line and width(trial, size) > limit:
            lines.append(line)
            line = word
        else:
            line = trial
    if line:
        lines.append(line)
    return lines


def fitted(string, size, limit):
    """The size at which a one-line string fits `limit`, no more than `size`."""
    while size > 6 and width(string, size) > limit:
        size -= 0.5
    return size


def paragraph(x, y, string, size, limit, leading=1.3, fill="paper", stroke="ink", stroke_width=0, anchor="start"):
    """Lines of text from the baseline y down; returns (svg, y after the last line)."""
    out = ""
    for line in wrap(string, size, limit):
        if stroke_width:
            out += text(x, y, line, size, fill, stroke, stroke_width, anchor)
        else:
            out += '<path d="%s" fill="%s"/>' % (glyphs.text_path(line, x, y, size, anchor), c(fill))
        y += size * leading
    return out, y


def plain_text(x, y, string, size, fill="ink", anchor="middle", opacity=None):
    op = '' if opacity is None else ' fill-opacity="%s"' % n(opacity)
    return '<path d="%s" fill="%s"%s/>' % (glyphs.text_path(string, x, y, size, anchor), c(fill), op)


def pill(ids, w, h, fill, label=None, size=None, inset=2):
    """A rounded button in the manner of the board's OK button, with an
    optional word on it."""
    r = (h - 2 * inset) / 2.0
    shape = '<rect x="%s" y="%s" width="%s" height="%s" rx="%s"/>' % (n(inset), n(inset), n(w - 2 * inset), n(h - 2 * inset), n(r))
    out = shaded(ids, shape, fill, dx=-3, dy=-4, width=2.4)
    out += highlight(inset + r + 4, inset + h * 0.22, min(w * 0.2, 26), 3, angle=0)
    if label:
        size = size or (h - 2 * inset) * 0.5
        size = fitted(label, size, w - 2 * inset - 2 * r * 0.6)
        out += text(w / 2.0, h / 2.0 + size * 0.36, label, size, "paper", "ink", max(2.0, size * 0.2))
    return out


def panel(ids, x, y, w, h, fill="panel", r=14, width=3):
    shape = '<rect x="%s" y="%s" width="%s" height="%s" rx="%s"/>' % (n(x), n(y), n(w), n(h), n(r))
    return shaded(ids, shape, fill, dx=-4, dy=-5, width=width)


def disc(ids, cx, cy, r, fill, width=2.4):
    return shaded(ids, '<circle cx="%s" cy="%s" r="%s"/>' % (n(cx), n(cy), n(r)), fill, dx=-r * 0.12, dy=-r * 0.15, width=width)


def zelkov_leaf(cx, cy, s, fill="leaf", width=1.2):
    """The leaf stamped on every Zelkov token."""
    h = s / 2.0
    leaf = ('<path d="M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z"/>'
            % (n(cx - h * 0.8), n(cy + h * 0.8), n(cx - h * 0.9), n(cy - h), n(cx + h * 0.85), n(cy - h * 0.85),
               n(cx + h), n(cy + h * 0.9), n(cx - h * 0.8), n(cy + h * 0.8)))
    vein = '<path d="M%s,%s Q%s,%s %s,%s" fill="none" %s/>' % (
        n(cx - h * 0.6), n(cy + h * 0.6), n(cx), n(cy), n(cx + h * 0.6), n(cy - h * 0.6), ink(width * 0.7, "ink-soft"))
    return flat(leaf, fill, width) + vein


def token(ids, cx, cy, r, fill="gauge-orange"):
    """A Zelkov token seen from the front."""
    return disc(ids, cx, cy, r, fill, width=max(1.5, r * 0.12)) + \
        '<circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="%s" stroke-opacity="0.7"/>' % (
            n(cx), n(cy), n(r * 0.74), c(fill + "-shade"), n(max(1, r * 0.08))) + zelkov_leaf(cx, cy, r * 1.0, width=max(1, r * 0.08))


def virus(ids, cx, cy, r, fill="virus-normal", face="sad", spikes=10):
    """A virus bubble in the board's manner: a round body with knobbed spikes."""
    out = ""
    import math
    for i in range(spikes):
        a = math.radians(i * 360.0 / spikes)
        x1, y1 = cx + math.cos(a) * r * 0.9, cy + math.sin(a) * r * 0.9
        x2, y2 = cx + math.cos(a) * r * 1.32, cy + math.sin(a) * r * 1.32
        out += '<path d="M%s,%s L%s,%s" fill="none" %s/>' % (n(x1), n(y1), n(x2), n(y2), ink(max(1, r * 0.1)))
        out += '<circle cx="%s" cy="%s" r="%s" fill="%s" %s/>' % (n(x2), n(y2), n(r * 0.16), c(fill), ink(max(0.8, r * 0.07)))
    out += disc(ids, cx, cy, r, fill, width=max(1.2, r * 0.1))
    e = r * 0.28
    if face == "sad":
        out += '<circle cx="%s" cy="%s" r="%s" fill="%s"/><circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (
            n(cx - e), n(cy - r * 0.1), n(r * 0.11), c("ink"), n(cx + e), n(cy - r * 0.1), n(r * 0.11), c("ink"))
        out += '<path d="M%s,%s Q%s,%s %s,%s" fill="none" %s/>' % (
            n(cx - e), n(cy + r * 0.38), n(cx), n(cy + r * 0.18), n(cx + e), n(cy + r * 0.38), ink(max(0.8, r * 0.08)))
    elif face == "grin":
        out += '<path d="M%s,%s L%s,%s M%s,%s L%s,%s" fill="none" %s/>' % (
            n(cx - e - r * 0.12), n(cy - r * 0.3), n(cx - e + r * 0.1), n(cy - r * 0.14),
            n(cx + e + r * 0.12), n(cy - r * 0.3), n(cx + e - r * 0.1), n(cy - r * 0.14), ink(max(0.8, r * 0.08)))
        out += '<circle cx="%s" cy="%s" r="%s" fill="%s"/><circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (
            n(cx - e), n(cy - r * 0.05), n(r * 0.1), c("ink"), n(cx + e), n(cy - r * 0.05), n(r * 0.1), c("ink"))
        out += '<path d="M%s,%s Q%s,%s %s,%s Z" fill="%s" %s/>' % (
            n(cx - e * 1.2), n(cy + r * 0.22), n(cx), n(cy + r * 0.7), n(cx + e * 1.2), n(cy + r * 0.22), c("paper"), ink(max(0.8, r * 0.07)))
    out += highlight(cx - r * 0.42, cy - r * 0.45, r * 0.22, r * 0.12)
    return out
