"""The board's two pictures: the town under the infection ("background") and
the healthy town over it ("healthy"), which fades out as the infection grows.
Both hold the same card table and panel, so that only the town changes."""
from common import c, n, ink

W, H = 640, 480

# Buildings: x, width, top, roof kind (0 flat, 1 pitched)
BUILDINGS = [(0, 46, 92, 1), (40, 58, 40, 0), (92, 44, 70, 1), (132, 70, 26, 0), (196, 50, 60, 1),
             (240, 64, 18, 0), (298, 48, 54, 1), (340, 72, 30, 0), (406, 52, 66, 1), (452, 40, 44, 0),
             (486, 60, 84, 1), (540, 56, 36, 0), (590, 50, 72, 1)]
TREES = [(24, 300, 22), (118, 330, 26), (212, 296, 20), (318, 326, 24), (420, 300, 22), (520, 318, 28), (612, 290, 22)]


def town(sick):
    sky, low = ("sky-sick", "sky-sick-low") if sick else ("sky-day", "sky-day-low")
    wall, roof, win = (("wall-sick", "roof-sick", "window-sick") if sick else ("wall-day", "roof-day", "window-day"))
    hill = "hill-sick" if sick else "hill-day"
    out = '<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (W, H, c(sky))
    out += '<rect x="0" y="210" width="%d" height="%d" fill="%s"/>' % (W, H - 210, c(low))
    if sick:
        out += '<circle cx="300" cy="24" r="22" fill="%s" fill-opacity="0.55"/>' % c("fog")
    else:
        out += '<circle cx="300" cy="24" r="30" fill="%s" fill-opacity="0.35"/>' % c("sun")
        out += '<circle cx="300" cy="24" r="20" fill="%s" %s/>' % (c("sun"), ink(2))
    for x, w, top, kind in BUILDINGS:
        body = '<rect x="%d" y="%d" width="%d" height="%d"/>' % (x, top, w, 300 - top)
        out += body.replace("/>", ' fill="%s" %s/>' % (c(wall), ink(2)))
        out += '<rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>' % (x + w - 10, top + 1, 9, 298 - top, c(wall + "-shade"))
        if kind == 1:
            out += '<polygon points="%d,%d %d,%d %d,%d" fill="%s" %s/>' % (x - 4, top + 2, x + w // 2, top - 22, x + w + 4, top + 2, c(roof), ink(2))
        else:
            out += '<rect x="%d" y="%d" width="%d" height="6" fill="%s" %s/>' % (x - 2, top - 4, w + 4, c(roof), ink(2))
        for wy in range(top + 12, 280, 26):
            for wx in range(x + 8, x + w - 12, 18):
                if ((wx * 7 + wy * 3) % 3) == 0:
                    continue
                out += '<rect x="%d" y="%d" width="8" height="10" rx="1" fill="%s" %s/>' % (wx, wy, c(win), ink(1))
    out += '<path d="M0,300 Q80,272 170,292 Q260,312 340,286 Q430,262 520,290 Q590,310 640,288 L640,480 L0,480 Z" fill="%s" %s/>' % (c(hill), ink(2))
    out += '<path d="M0,360 Q120,338 240,356 Q380,378 500,350 Q580,334 640,348 L640,480 L0,480 Z" fill="%s"/>' % c(hill + "-shade")
    for x, y, r in TREES:
        out += '<rect x="%d" y="%d" width="6" height="%d" fill="%s" %s/>' % (x - 3, y, 26, c("cloth-brown"), ink(1.5))
        if sick:
            out += ('<path d="M%d,%d L%d,%d M%d,%d L%d,%d" fill="none" stroke="%s" stroke-width="2.4" stroke-linecap="round"/>'
                    % (x, y + 4, x - r // 2, y - r // 2, x, y + 8, x + r // 2, y - r // 3, c("cloth-brown-shade")))
            out += '<circle cx="%d" cy="%d" r="%d" fill="%s" fill-opacity="0.55" %s/>' % (x, y - 4, r // 2, c("hill-sick-shade"), ink(1.5))
        else:
            out += '<circle cx="%d" cy="%d" r="%d" fill="%s" %s/>' % (x, y - 6, r, c("hill-day"), ink(2))
            out += '<circle cx="%d" cy="%d" r="%d" fill="%s"/>' % (x + r // 3, y - 2, r // 2, c("hill-day-shade"))
    if sick:
        for y, o in ((120, 0.28), (240, 0.34), (380, 0.4)):
            out += '<path d="M0,%d Q160,%d 320,%d Q480,%d 640,%d L640,%d Q480,%d 320,%d Q160,%d 0,%d Z" fill="%s" fill-opacity="%s"/>' % (
                y, y - 26, y, y + 26, y, y + 34, y + 60, y + 34, y + 8, y + 34, c("fog"), n(o))
    return out


def furniture(sick):
    table = "table-sick" if sick else "table"
    out = ('<rect x="34" y="48" width="428" height="428" rx="18" fill="%s" fill-opacity="0.9" %s/>' % (c(table), ink(3)) +
           '<rect x="41" y="55" width="414" height="414" rx="13" fill="none" stroke="%s" stroke-width="2"/>' % c(table + "-light") +
           '<rect x="480" y="20" width="154" height="454" rx="18" fill="%s" fill-opacity="0.9" %s/>' % (c(table + "-shade"), ink(3)) +
           '<rect x="487" y="27" width="140" height="440" rx="13" fill="none" stroke="%s" stroke-width="2"/>' % c(table + "-light"))
    return out


def picture(sick):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n%s\n</svg>\n'
            % (W, H, W, H, town(sick), furniture(sick)))


# Cloud shadows that drift over the town while the infection shows it: flat
# bands of night at partial opacity (the game fades the layer at random).
CLOUDS = [(60, 40, 150, 34), (250, 110, 190, 40), (470, 30, 170, 30), (120, 200, 210, 44), (420, 240, 230, 38),
          (30, 330, 180, 36), (300, 380, 240, 42), (540, 410, 140, 30)]


def shadow():
    out = ""
    for x, y, w, h in CLOUDS:
        out += ('<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="%s" fill-opacity="0.22"/>'
                % (x + w // 2, y + h // 2, w // 2, h // 2, c("night")))
        out += ('<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="%s" fill-opacity="0.16"/>'
                % (x + w // 3, y + h // 3, w // 3, h // 2, c("night")))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n</svg>\n'
            % (W, H, W, H, out))


def black_tile():
    """The tile of the layer that darkens the board at a victory."""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">\n'
            '<rect x="0" y="0" width="32" height="32" fill="%s"/>\n</svg>\n' % c("night"))
