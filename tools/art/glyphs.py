"""Text as outlines: the glyphs of DejaVu Sans Bold read from its TrueType
file and written as SVG paths, so that the art's words need no font when the
game is built."""
import struct

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


class Font:
    def __init__(self, path=FONT):
        self.data = open(path, "rb").read()
        count = struct.unpack(">H", self.data[4:6])[0]
        self.tables = {}
        for i in range(count):
            tag, _, offset, length = struct.unpack(">4sIII", self.data[12 + 16 * i:28 + 16 * i])
            self.tables[tag.decode()] = (offset, length)
        head = self.table("head")
        self.units = struct.unpack(">H", head[18:20])[0]
        self.long_loca = struct.unpack(">h", head[50:52])[0] == 1
        self.metrics = struct.unpack(">H", self.table("hhea")[34:36])[0]
        self.cmap = self._cmap()

    def table(self, tag):
        offset, length = self.tables[tag]
        return self.data[offset:offset + length]

    def _cmap(self):
        t = self.table("cmap")
        count = struct.unpack(">H", t[2:4])[0]
        for i in range(count):
            platform, encoding, offset = struct.unpack(">HHI", t[4 + 8 * i:12 + 8 * i])
            if platform == 3 and encoding == 1 and struct.unpack(">H", t[offset:offset + 2])[0] == 4:
                return self._format4(t[offset:])
        raise ValueError("no Unicode character map")

    @staticmethod
    def _format4(t):
        segs = struct.unpack(">H", t[6:8])[0] // 2
        ends = struct.unpack(">%dH" % segs, t[14:14 + 2 * segs])
        base = 16 + 2 * segs
        starts = struct.unpack(">%dH" % segs, t[base:base + 2 * segs])
        deltas = struct.unpack(">%dh" % segs, t[base + 2 * segs:base + 4 * segs])
        ro_at = base + 4 * segs
        offsets = struct.unpack(">%dH" % segs, t[ro_at:ro_at + 2 * segs])
        out = {}
        for s in range(segs):
            for code in range(starts[s], ends[s] + 1):
                if code == 0xFFFF:
                    continue
                if offsets[s] == 0:
                    g = (code + deltas[s]) & 0xFFFF
                else:
                    at = ro_at + 2 * s + offsets[s] + 2 * (code - starts[s])
                    g = struct.unpack(">H", t[at:at + 2])[0]
                    g = (g + deltas[s]) & 0xFFFF if g else 0
                out[code] = g
        return out

    def advance(self, glyph):
        hmtx = self.table("hmtx")
        i = min(glyph, self.metrics - 1)
        return struct.unpack(">H", hmtx[4 * i:4 * i + 2])[0]

    def _glyph_data(self, glyph):
        loca = self.table("loca")
        if self.long_loca:
            a, b = struct.unpack(">II", loca[4 * glyph:4 * glyph + 8])
        else:
            a, b = (2 * v for v in struct.unpack(">HH", loca[2 * glyph:2 * glyph + 4]))
        return self.table("glyf")[a:b]

    def contours(self, glyph, dx=0, dy=0):
        """The glyph's contours: lists of (x, y, on curve)."""
        g = self._glyph_data(glyph)
        if not g:
            return []
        n = struct.unpack(">h", g[0:2])[0]
        if n < 0:
            return self._composite(g[10:], dx, dy)
        ends = struct.unpack(">%dH" % n, g[10:10 + 2 * n])
        points = ends[-1] + 1 if n else 0
        at = 10 + 2 * n
        at += 2 + struct.unpack(">H", g[at:at + 2])[0]
        flags = []
        while len(flags) < points:
            f = g[at]
            at += 1
            flags.append(f)
            if f & 8:
                flags.extend([f] * g[at])
                at += 1
        coords = []
        for short, same in ((2, 16), (4, 32)):
            v, vals = 0, []
            for f in flags:
                if f & short:
                    d = g[at]
                    at += 1
                    v += d if f & same else -d
                elif not f & same:
                    v += struct.unpack(">h", g[at:at + 2])[0]
                    at += 2
                vals.append(v)
            coords.append(vals)
        out, start = [], 0
        for end in ends:
            out.append([(coords[0][i] + dx, coords[1][i] + dy, bool(flags[i] & 1)) for i in range(start, end + 1)])
            start = end + 1
        return out

    def _composite(self, g, dx, dy):
        out, at = [], 0
        while True:
            flags, glyph = struct.unpack(">HH", g[at:at + 4])
            at += 4
            if flags & 1:
                ox, oy = struct.unpack(">hh", g[at:at + 4])
                at += 4
            else:
                ox, oy = struct.unpack(">bb", g[at:at + 2])
                at += 2
            if flags & 8:
                at += 2
            elif flags & 0x40:
                at += 4
            elif flags & 0x80:
                at += 8
            out += self.contours(glyph, dx + ox, dy + oy)
            if not flags & 0x20:
                return out

    def path(self, string, x, y, size, anchor="middle"):
        """SVG path data of the string with its baseline at y."""
        scale = size / float(self.units)
        glyphs = [self.cmap.get(ord(ch), 0) for ch in string]
        width = sum(self.advance(g) for g in glyphs) * scale
        pen = x - (width / 2 if anchor == "middle" else width if anchor == "end" else 0)
        parts = []
        for g in glyphs:
            for contour in self.contours(g):
                parts.append(_contour(contour, lambda px, py: (pen + px * scale, y - py * scale)))
            pen += self.advance(g) * scale
        return " ".join(parts)


def _num(v):
    v = round(v, 2)
    return ("%d" % v) if v == int(v) else ("%s" % v)


def _contour(points, place):
    pts = [(place(px, py), on) for px, py, on in points]
    if not pts:
        return ""
    # Start on a point on the curve (or between two off-curve points).
    first = next((i for i, (_, on) in enumerate(pts) if on), None)
    if first is None:
        (ax, ay), (bx, by) = pts[0][0], pts[1][0]
        pts = [(((ax + bx) / 2, (ay + by) / 2), True)] + pts[1:] + pts[:1]
    else:
        pts = pts[first:] + pts[:first]
    (sx, sy), _ = pts[0]
    d = ["M%s,%s" % (_num(sx), _num(sy))]
    control = None
    for (px, py), on in pts[1:] + pts[:1]:
        if on:
            if control:
                d.append("Q%s,%s %s,%s" % (_num(control[0]), _num(control[1]), _num(px), _num(py)))
                control = None
            else:
                d.append("L%s,%s" % (_num(px), _num(py)))
        else:
            if control:
                mx, my = (control[0] + px) / 2, (control[1] + py) / 2
                d.append("Q%s,%s %s,%s" % (_num(control[0]), _num(control[1]), _num(mx), _num(my)))
            control = (px, py)
    if control:
        d.append("Q%s,%s %s,%s" % (_num(control[0]), _num(control[1]), _num(sx), _num(sy)))
    return " ".join(d) + " Z"


_font = None


def text_path(string, x, y, size, anchor="middle"):
    global _font
    if _font is None:
        _font = Font()
    return _font.path(string, x, y, size, anchor)
