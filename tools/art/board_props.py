"""The board's props: cards, viruses, tokens, the syringe and its marks, the
medal markers, the pill, bubbles, buttons, the panel's icons and the
decorations."""
import math

from common import c, n, ink, shaded, flat, highlight, star_points, polar, text

# ---- cards (56 x 56) ----------------------------------------------------------

CARD = '<rect x="1" y="1" width="54" height="54" rx="6"/>'


def house(cx, cy, s, fill, width=1.2):
    h = s / 2.0
    return flat('<path d="M%s,%s L%s,%s L%s,%s L%s,%s L%s,%s Z"/>'
                % (n(cx - h), n(cy), n(cx), n(cy - h), n(cx + h), n(cy), n(cx + h * 0.72), n(cy), n(cx + h * 0.72), n(cy + h)),
                fill, width) + flat('<path d="M%s,%s L%s,%s L%s,%s L%s,%s Z"/>'
                                    % (n(cx - h * 0.72), n(cy), n(cx + h * 0.72), n(cy), n(cx + h * 0.72), n(cy + h), n(cx - h * 0.72), n(cy + h)),
                                    fill, width) + \
        '<rect x="%s" y="%s" width="%s" height="%s" fill="%s"/>' % (n(cx - h * 0.18), n(cy + h * 0.3), n(h * 0.36), n(h * 0.7), c("ink"))


def briefcase(cx, cy, s, fill, width=1.2):
    h = s / 2.0
    return ('<path d="M%s,%s L%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s L%s,%s" fill="none" %s/>'
            % (n(cx - h * 0.35), n(cy - h * 0.45), n(cx - h * 0.35), n(cy - h * 0.75), n(cx - h * 0.35), n(cy - h * 0.95),
               n(cx - h * 0.15), n(cy - h * 0.95), n(cx + h * 0.15), n(cy - h * 0.95), n(cx + h * 0.35), n(cy - h * 0.95),
               n(cx + h * 0.35), n(cy - h * 0.75), n(cx + h * 0.35), n(cy - h * 0.45), ink(width)) +
            flat('<rect x="%s" y="%s" width="%s" height="%s" rx="%s"/>' % (n(cx - h), n(cy - h * 0.5), n(s), n(h * 1.4), n(h * 0.2)), fill, width) +
            '<path d="M%s,%s L%s,%s" fill="none" %s/>' % (n(cx - h), n(cy), n(cx + h), n(cy), ink(width * 0.8)))


CARD_KINDS = {  # type: (home?, set)
    2: (True, 1), 6: (False, 1), 214: (True, 2), 216: (False, 2)}
CARD_NAMES = {2: "CardHome", 6: "CardWork", 214: "CardHomeBlue", 216: "CardWorkBlue"}


def card_face(ids, kind):
    home, which = CARD_KINDS[kind]
    face = "card-home" if home else "card-work"
    rim = "back-one" if which == 1 else "back-two"
    k = ids()
    out = '<clipPath id="%s">%s</clipPath>' % (k, CARD)
    out += CARD.replace("/>", ' fill="%s"/>' % c(face))
    inner = ('<rect x="0" y="41" width="56" height="15" fill="%s"/>' % c(face + "-shade"))
    if home:
        inner += (flat('<rect x="6.5" y="7" width="11" height="11" rx="1"/>', "glass", 1.2) +
                  '<path d="M12,7 L12,18 M6.5,12.5 L17.5,12.5" fill="none" %s/>' % ink(1, "ink-soft") +
                  '<path d="M5,41 L51,41" fill="none" %s/>' % ink(1, "ink-soft"))
    else:
        inner += (flat('<rect x="6.5" y="7" width="11" height="11" rx="1"/>', "glass", 1.2) +
                  '<path d="M7,9.6 L17,9.6 M7,12.4 L17,12.4 M7,15.2 L17,15.2" fill="none" %s/>' % ink(0.9, "ink-soft") +
                  '<path d="M5,41 L51,41 M14,41 L14,55 M42,41 L42,55" fill="none" %s/>' % ink(1, "ink-soft"))
    out += '<g clip-path="url(#%s)">%s</g>' % (k, inner)
    out += '<rect x="4" y="4" width="48" height="48" rx="4" fill="none" stroke="%s" stroke-width="1.5"/>' % c(rim + "-light")
    out += (house(46.5, 9.5, 8, rim + "-light", 1) if home else briefcase(46.5, 10, 8, rim + "-light", 1))
    out += CARD.replace("/>", ' fill="none" %s/>' % ink(2))
    return out


def card_back(ids, kind, state=None):
    home, which = CARD_KINDS[kind]
    base = "back-one" if which == 1 else "back-two"
    out = shaded(ids, CARD, base, dx=-5, dy=-5, outline=False)
    dots = "".join('<circle cx="%d" cy="%d" r="1.1" fill="%s" fill-opacity="0.45"/>' % (x, y, c(base + "-light"))
                   for x in range(8, 50, 8) for y in range(8 + (x // 8 % 2) * 4, 50, 8))
    out += dots
    out += '<rect x="4.5" y="4.5" width="47" height="47" rx="4" fill="none" stroke="%s" stroke-width="1.5"/>' % c(base + "-light")
    out += shaded(ids, '<circle cx="28" cy="28" r="13"/>', base, dx=-2, dy=-2, width=1.5)
    out += '<circle cx="28" cy="28" r="11" fill="%s"/>' % c(base + "-light")
    out += (house(28, 27, 14, "paper", 1.3) if home else briefcase(28, 28.5, 14, "paper", 1.3))
    if state:
        col = {"Vert": "state-green", "Jaune": "state-yellow", "Rouge": "state-red"}[state]
        out += '<rect x="3.5" y="3.5" width="49" height="49" rx="4.5" fill="none" stroke="%s" stroke-width="4"/>' % c(col)
        out += '<rect x="3.5" y="3.5" width="49" height="49" rx="4.5" fill="none" stroke="%s" stroke-width="1" stroke-opacity="0.5"/>' % c(col + "-shade")
        out += '<circle cx="28" cy="28" r="13" fill="none" stroke="%s" stroke-width="2.4"/>' % c(col)
        for x, y in ((9, 9), (47, 9), (9, 47), (47, 47)):
            out += '<circle cx="%d" cy="%d" r="2.6" fill="%s" %s/>' % (x, y, c(col), ink(1))
    out += CARD.replace("/>", ' fill="none" %s/>' % ink(2))
    return out


# ---- viruses --------------------------------------------------------------------

KINDS = [  # living animation, death animation, colour, marker look, icon look
    ("Benin", "BeninHeal", "virus-benign", "Worrying"),
    ("Normal", "Heal", "virus-normal", "Resistant"),
    ("Omnipresent", "OmnipresentHeal", "virus-omni", "Widespread"),
    ("Serious", "SeriousHeal", "virus-serious", "Serious"),
    ("Insidious", "InsidiousHeal", "virus-insidious", "Insidious"),
]


def spikes(cx, cy, r, count, length, turn, colour, width=1.5, ball=2.0, style="ball"):
    out = ""
    for i in range(count):
        a = turn + i * 360.0 / count
        x0, y0 = polar(cx, cy, r - 1, a)
        x1, y1 = polar(cx, cy, r + length, a)
        if style == "stub":
            out += flat('<circle cx="%s" cy="%s" r="%s"/>' % (n(x1), n(y1), n(ball)), colour, width)
        elif style == "thorn":
            xa, ya = polar(cx, cy, r - 1, a - 14)
            xb, yb = polar(cx, cy, r - 1, a + 14)
            out += flat('<polygon points="%s,%s %s,%s %s,%s"/>' % (n(xa), n(ya), n(x1), n(y1), n(xb), n(yb)), colour, width)
        elif style == "wave":
            xm, ym = polar(cx, cy, r + length * 0.55, a + 12)
            out += ('<path d="M%s,%s Q%s,%s %s,%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>'
                    % (n(x0), n(y0), n(xm), n(ym), n(x1), n(y1), c("ink"), n(width + 2.2)) +
                    '<path d="M%s,%s Q%s,%s %s,%s" fill="none" stroke="%s" stroke-width="2.2" stroke-linecap="round"/>'
                    % (n(x0), n(y0), n(xm), n(ym), n(x1), n(y1), c(colour)))
        else:
            out += '<path d="M%s,%s L%s,%s" fill="none" %s/>' % (n(x0), n(y0), n(x1), n(y1), ink(width))
            out += flat('<circle cx="%s" cy="%s" r="%s"/>' % (n(x1), n(y1), n(ball)), colour, width * 0.8)
    return out


def virus_face(kind, cx, cy, s=1.0, dead=False, glance=0.0):
    e = 3.4 * s
    if dead:
        out = ""
        for ex in (cx - e, cx + e):
            out += '<path d="M%s,%s L%s,%s M%s,%s L%s,%s" fill="none" %s/>' % (
                n(ex - 1.4 * s), n(cy - 2.4 * s), n(ex + 1.4 * s), n(cy + 0.4 * s), n(ex + 1.4 * s), n(cy - 2.4 * s), n(ex - 1.4 * s), n(cy + 0.4 * s), ink(1.2))
        out += '<circle cx="%s" cy="%s" r="%s" fill="none" %s/>' % (n(cx), n(cy + 3.2 * s), n(1.3 * s), ink(1.1))
        return out
    if kind == 0:  # benign: sleepy and content
        return ('<path d="M%s,%s q%s,%s %s,0 M%s,%s q%s,%s %s,0" fill="none" %s/>'
                % (n(cx - e - 1.5 * s), n(cy - 1 * s), n(1.5 * s), n(1.4 * s), n(3 * s), n(cx + e - 1.5 * s), n(cy - 1 * s), n(1.5 * s), n(1.4 * s), n(3 * s), ink(1.2)) +
                '<path d="M%s,%s Q%s,%s %s,%s" fill="none" %s/>' % (n(cx - 2 * s), n(cy + 2.4 * s), n(cx), n(cy + 4 * s), n(cx + 2 * s), n(cy + 2.4 * s), ink(1.2)))
    if kind == 1:  # normal: grumpy
        return ('<circle cx="%s" cy="%s" r="%s" fill="%s"/><circle cx="%s" cy="%s" r="%s" fill="%s"/>'
                % (n(cx - e), n(cy - 0.8 * s), n(1.6 * s), c("ink"), n(cx + e), n(cy - 0.8 * s), n(1.6 * s), c("ink")) +
                '<path d="M%s,%s Q%s,%s %s,%s" fill="none" %s/>' % (n(cx - 2.4 * s), n(cy + 3.6 * s), n(cx), n(cy + 2 * s), n(cx + 2.4 * s), n(cy + 3.6 * s), ink(1.2)))
    if kind == 2:  # omnipresent: wide awake, grinning
        return ('<circle cx="%s" cy="%s" r="%s" fill="%s" %s/><circle cx="%s" cy="%s" r="%s" fill="%s" %s/>'
                % (n(cx - e), n(cy - 1 * s), n(2.2 * s), c("paper"), ink(1), n(cx + e), n(cy - 1 * s), n(2.2 * s), c("paper"), ink(1)) +
                '<circle cx="%s" cy="%s" r="%s" fill="%s"/><circle cx="%s" cy="%s" r="%s" fill="%s"/>'
                % (n(cx - e), n(cy - 0.8 * s), n(1 * s), c("ink"), n(cx + e), n(cy - 0.8 * s), n(1 * s), c("ink")) +
                '<path d="M%s,%s Q%s,%s %s,%s Z" fill="%s" %s/>' % (n(cx - 3 * s), n(cy + 2.2 * s), n(cx), n(cy + 6 * s), n(cx + 3 * s), n(cy + 2.2 * s), c("paper"), ink(1.1)))
    if kind == 3:  # serious: angry
        return ('<path d="M%s,%s L%s,%s M%s,%s L%s,%s" fill="none" %s/>'
                % (n(cx - e - 2 * s), n(cy - 3.6 * s), n(cx - e + 1.8 * s), n(cy - 2 * s), n(cx + e + 2 * s), n(cy - 3.6 * s), n(cx + e - 1.8 * s), n(cy - 2 * s), ink(1.6)) +
                '<circle cx="%s" cy="%s" r="%s" fill="%s"/><circle cx="%s" cy="%s" r="%s" fill="%s"/>'
                % (n(cx - e), n(cy), n(1.5 * s), c("ink"), n(cx + e), n(cy), n(1.5 * s), c("ink")) +
                '<path d="M%s,%s L%s,%s" fill="none" %s/>' % (n(cx - 2.6 * s), n(cy + 3.8 * s), n(cx + 2.6 * s), n(cy + 3.8 * s), ink(1.4)))
    # insidious: half-lidded, glancing aside, a sly smile
    g = glance * s
    return ('<path d="M%s,%s L%s,%s M%s,%s L%s,%s" fill="none" %s/>'
            % (n(cx - e - 2 * s), n(cy - 1.4 * s), n(cx - e + 2 * s), n(cy - 1.4 * s), n(cx + e - 2 * s), n(cy - 1.4 * s), n(cx + e + 2 * s), n(cy - 1.4 * s), ink(1.2)) +
            '<circle cx="%s" cy="%s" r="%s" fill="%s"/><circle cx="%s" cy="%s" r="%s" fill="%s"/>'
            % (n(cx - e + g), n(cy - 0.4 * s), n(1.2 * s), c("ink"), n(cx + e + g), n(cy - 0.4 * s), n(1.2 * s), c("ink")) +
            '<path d="M%s,%s Q%s,%s %s,%s" fill="none" %s/>' % (n(cx - 2.6 * s), n(cy + 2.6 * s), n(cx + 0.6 * s), n(cy + 4.4 * s), n(cx + 3 * s), n(cy + 1.8 * s), ink(1.2)))


def virus_body(ids, kind, cx, cy, r, frame, scale=1.0, dead=False, small=False):
    """A virus of a kind, frame 0 to 3 of its living loop."""
    _, _, col, _ = KINDS[kind]
    w = 1.2 if small else 1.5
    out = ""
    if kind == 0:
        sq = [(1, 1), (1.05, 0.95), (1, 1), (0.95, 1.05)][frame % 4]
        out += '<g transform="translate(%s %s) scale(%s %s) translate(%s %s)">' % (n(cx), n(cy), n(sq[0]), n(sq[1]), n(-cx), n(-cy))
        out += spikes(cx, cy, r, 6, 1.2 * scale, 15 + frame * 4, col, w, 2.6 * scale, "stub")
        out += shaded(ids, '<circle cx="%s" cy="%s" r="%s"/>' % (n(cx), n(cy), n(r)), col, dx=-2 * scale, dy=-2 * scale, width=w + 0.3)
        out += virus_face(0, cx, cy + 0.5, scale, dead)
        out += highlight(cx - r * 0.45, cy - r * 0.5, r * 0.28, r * 0.16, 0.6)
        out += "</g>"
    elif kind == 1:
        out += spikes(cx, cy, r, 8, 4.2 * scale, frame * 11.25, col, w, 2.1 * scale)
        out += shaded(ids, '<circle cx="%s" cy="%s" r="%s"/>' % (n(cx), n(cy), n(r)), col, dx=-2 * scale, dy=-2 * scale, width=w + 0.3)
        out += virus_face(1, cx, cy, scale, dead)
        out += highlight(cx - r * 0.45, cy - r * 0.5, r * 0.28, r * 0.16, 0.6)
    elif kind == 2:
        out += spikes(cx, cy, r, 10, 3.6 * scale, frame * 9, col, w * 0.85, 1.6 * scale)
        out += shaded(ids, '<circle cx="%s" cy="%s" r="%s"/>' % (n(cx), n(cy), n(r)), col, dx=-2 * scale, dy=-2 * scale, width=w + 0.3)
        out += virus_face(2, cx, cy, scale, dead)
        out += highlight(cx - r * 0.45, cy - r * 0.5, r * 0.28, r * 0.16, 0.6)
        if not small:
            for i in range(3):
                sx, sy = polar(cx, cy, r + 6.6 * scale, 30 * frame + 120 * i - 60)
                out += flat('<circle cx="%s" cy="%s" r="%s"/>' % (n(sx), n(sy), n(2.6 * scale)), col, 1.1)
                out += '<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (n(sx - 0.6), n(sy - 0.6), n(0.7 * scale), c("white"))
    elif kind == 3:
        rr = r * [1.0, 1.04, 1.07, 1.04][frame % 4]
        out += spikes(cx, cy, rr, 8, 4.0 * scale, 22.5, col, w, 0, "thorn")
        out += shaded(ids, '<circle cx="%s" cy="%s" r="%s"/>' % (n(cx), n(cy), n(rr)), col, dx=-2 * scale, dy=-2 * scale, width=w + 0.5)
        out += '<circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="%s" stroke-dasharray="2.4 1.6"/>' % (
            n(cx), n(cy), n(rr - 2.2 * scale), c(col + "-shade"), n(1.4 * scale))
        out += virus_face(3, cx, cy, scale, dead)
        out += highlight(cx - rr * 0.45, cy - rr * 0.5, rr * 0.26, rr * 0.14, 0.5)
    else:
        fade = [0.62, 0.78, 0.62, 0.5][frame % 4]
        glance = [-1.0, 0, 1.0, 0][frame % 4]
        out += spikes(cx, cy, r, 7, 4.4 * scale, 10 + frame * 6, col, w, 0, "wave")
        circle = '<circle cx="%s" cy="%s" r="%s"/>' % (n(cx), n(cy), n(r))
        out += circle.replace("/>", ' fill="%s" fill-opacity="%s"/>' % (c(col), n(fade)))
        out += circle.replace("/>", ' fill="none" stroke="%s" stroke-width="%s" stroke-dasharray="3 1.4"/>' % (c("ink"), n(w + 0.3)))
        out += virus_face(4, cx, cy, scale, dead, glance)
        out += highlight(cx - r * 0.45, cy - r * 0.5, r * 0.28, r * 0.16, 0.5)
    return out


def sparkle(cx, cy, r, opacity=1.0, colour="heal-glow"):
    return ('<polygon points="%s" fill="%s" fill-opacity="%s"/>' % (star_points(cx, cy, r, r * 0.3, 4, -90), c(colour), n(opacity)) +
            '<circle cx="%s" cy="%s" r="%s" fill="%s" fill-opacity="%s"/>' % (n(cx), n(cy), n(r * 0.22), c("white"), n(opacity)))


def virus_death(ids, kind, frame):
    _, _, col, _ = KINDS[kind]
    cx = cy = 20
    if frame == 0:
        return (virus_body(ids, kind, cx, cy, 11, 0, dead=True) +
                '<circle cx="20" cy="20" r="11.5" fill="%s" fill-opacity="0.3"/>' % c("heal-glow") +
                '<circle cx="20" cy="20" r="15.5" fill="none" stroke="%s" stroke-width="2.4" stroke-opacity="0.9"/>' % c("heal-glow"))
    if frame == 1:
        body = virus_body(ids, kind, cx, cy, 11.5, 0, dead=True)
        cracks = '<path d="M20,9 L18,15 L22,19 L19,25 M12,17 L17,19 M28,22 L23,21" fill="none" stroke="%s" stroke-width="1.6" stroke-linecap="round"/>' % c("white")
        return body + cracks + '<circle cx="20" cy="20" r="14" fill="none" stroke="%s" stroke-width="2" stroke-opacity="0.8"/>' % c("heal-glow")
    bits = ""
    spread = {2: 10, 3: 14, 4: 17, 5: 18}[frame]
    size = {2: 3.2, 3: 2.5, 4: 1.6, 5: 1.0}[frame]
    if frame <= 4:
        for i in range(8):
            x, y = polar(cx, cy, spread, i * 45 + 20)
            bits += flat('<circle cx="%s" cy="%s" r="%s"/>' % (n(x), n(y), n(size)), col, 1 if frame < 4 else 0.8)
    ring = {2: (9, 3.4, 0.9), 3: (14, 2.2, 0.7), 4: (17.5, 1.2, 0.45), 5: (18.5, 0.8, 0.2)}[frame]
    out = '<circle cx="20" cy="20" r="%s" fill="none" stroke="%s" stroke-width="%s" stroke-opacity="%s"/>' % (
        n(ring[0]), c("heal-glow"), n(ring[1]), n(ring[2]))
    if frame == 2:
        out = '<circle cx="20" cy="20" r="7" fill="%s" fill-opacity="0.9"/>' % c("heal-glow") + out
    out += bits
    stars = {2: [(20, 20, 6, 1)], 3: [(12, 12, 3.6, 0.9), (29, 27, 3.2, 0.9), (27, 11, 2.6, 0.8)],
             4: [(9, 20, 3, 0.7), (31, 15, 2.6, 0.7), (20, 32, 2.8, 0.7), (22, 8, 2.2, 0.6)],
             5: [(8, 14, 2, 0.35), (32, 26, 1.8, 0.35), (19, 34, 1.6, 0.3)]}[frame]
    for x, y, r, o in stars:
        out += sparkle(x, y, r, o)
    return out


# ---- small icons: medal markers and virus icons ---------------------------------

def medal_star(ids, metal):
    pts = star_points(14, 14.8, 12.6, 5.6)
    out = shaded(ids, '<polygon points="%s"/>' % pts, metal, dx=-2.5, dy=-2.5, width=1.6)
    out += '<polygon points="%s" fill="%s" fill-opacity="0.9"/>' % (star_points(14, 14.8, 5.2, 2.4), c(metal + "-light"))
    out += highlight(10.2, 9.6, 2.2, 1.1, 0.7)
    return out


def mini_virus(ids, kind, cx, cy, r, colour=None):
    if colour is None:
        return virus_body(ids, kind, cx, cy, r, 0, scale=r / 11.0, small=True)
    out = spikes(cx, cy, r, 8, 3.0 * r / 9, 0, colour, 1.1, 1.6 * r / 9)
    out += shaded(ids, '<circle cx="%s" cy="%s" r="%s"/>' % (n(cx), n(cy), n(r)), colour, dx=-1.5, dy=-1.5, width=1.4)
    out += virus_face(1, cx, cy, r / 11.0)
    return out


# ---- tokens, sparkles, fireworks, the pill ------------------------------------

def token(ids, colour, cx=12, cy=12, r=10.2):
    out = shaded(ids, '<circle cx="%s" cy="%s" r="%s"/>' % (n(cx), n(cy), n(r)), colour, dx=-1.6, dy=-1.6, width=1.5)
    out += '<circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="1.2"/>' % (n(cx), n(cy), n(r - 2.6), c(colour + "-shade"))
    s = r / 10.2
    out += flat('<path d="M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z"/>' % (
        n(cx - 4.2 * s), n(cy + 4.2 * s), n(cx - 4.6 * s), n(cy - 3.8 * s), n(cx + 4.4 * s), n(cy - 4.4 * s),
        n(cx + 3.8 * s), n(cy + 4.6 * s), n(cx - 4.2 * s), n(cy + 4.2 * s)), "leaf", 1.1)
    out += '<path d="M%s,%s L%s,%s" fill="none" %s/>' % (n(cx - 3.4 * s), n(cy + 3.4 * s), n(cx + 2.6 * s), n(cy - 2.6 * s), ink(0.9, "ink-soft"))
    out += highlight(cx - r * 0.45, cy - r * 0.5, r * 0.3, r * 0.16, 0.7)
    return out


def firework(colour):
    return ('<circle cx="6" cy="6" r="5.6" fill="%s" fill-opacity="0.35"/>'
            '<circle cx="6" cy="6" r="3.3" fill="%s"/>'
            '<circle cx="5.2" cy="5.2" r="1.3" fill="%s"/>' % (c(colour), c(colour), c("white")))


def pill(ids):
    out = '<g transform="rotate(-38 14 14)">'
    out += shaded(ids, '<path d="M14,8.6 L7.6,8.6 A5.4,5.4 0 0 0 7.6,19.4 L14,19.4 Z"/>', "paper", dx=-1.5, dy=-1.5, width=1.5)
    out += shaded(ids, '<path d="M14,8.6 L20.4,8.6 A5.4,5.4 0 0 1 20.4,19.4 L14,19.4 Z"/>', "button-help", dx=-1.5, dy=-1.5, width=1.5)
    out += highlight(8.4, 11.2, 3, 1, 0.8, 0)
    out += highlight(19, 11.2, 2.6, 0.9, 0.6, 0)
    out += "</g>"
    return out


# ---- the syringe and its marks ----------------------------------------------------
# The game draws the liquid over the barrel: columns 8 to 24 of the picture,
# from row 45 (full) down to row 165 (the bottom).

SYRINGE_W, SYRINGE_H = 33, 196


def syringe(ids):
    out = ""
    out += shaded(ids, '<rect x="14" y="5" width="5" height="33"/>', "metal", dx=-1.5, dy=0, width=1.5)
    out += shaded(ids, '<rect x="6" y="1" width="21" height="5" rx="2"/>', "metal", dx=-1.5, dy=-1, width=1.5)
    # the barrel: glass walls at columns 6-7 and 25-26
    out += '<rect x="7" y="41" width="19" height="126" rx="1.5" fill="%s" fill-opacity="0.85"/>' % c("glass")
    out += '<rect x="21" y="45" width="4" height="121" fill="%s" fill-opacity="0.7"/>' % c("glass-shade")
    out += '<rect x="9.5" y="48" width="2" height="112" rx="1" fill="%s" fill-opacity="0.8"/>' % c("white")
    for y in range(55, 166, 10):
        out += '<path d="M8,%d L12,%d" fill="none" stroke="%s" stroke-width="1" stroke-opacity="0.6"/>' % (y, y, c("ink-soft"))
    out += '<rect x="7" y="41" width="19" height="126" rx="1.5" fill="none" %s/>' % ink(2)
    out += flat('<rect x="8" y="41.5" width="17" height="3" rx="1"/>', "cloth-dark", 0.8)
    # the flange
    out += shaded(ids, '<rect x="1" y="36" width="31" height="5" rx="2.5"/>', "cloth-white", dx=-1.5, dy=-1, width=1.6)
    # hub and needle
    out += shaded(ids, '<path d="M10,168 L23,168 L20,178 L13,178 Z"/>', "cloth-white", dx=-1, dy=-1, width=1.5)
    out += '<path d="M16.5,178 L16.5,194.5" fill="none" stroke="%s" stroke-width="2.6" stroke-linecap="round"/>' % c("ink")
    out += '<path d="M16.5,178 L16.5,194" fill="none" stroke="%s" stroke-width="1.1" stroke-linecap="round"/>' % c("metal")
    return out


def graduation():
    return ('<rect x="0.5" y="1.5" width="11" height="2" fill="%s" stroke="%s" stroke-width="1"/>'
            '<polygon points="10.5,2.5 15.5,0.2 15.5,4.8" fill="%s" %s/>' % (c("paper"), c("ink"), c("gold"), ink(1)))


# ---- bubbles, buttons, panel pieces -------------------------------------------

def card_bubble(ids):
    shape = '<path d="M12,2 L216,2 Q226,2 226,12 L226,40 Q226,50 216,50 L54,50 L42,62 L40,50 L12,50 Q2,50 2,40 L2,12 Q2,2 12,2 Z"/>'
    return shaded(ids, shape, "panel", dx=-2, dy=-3, width=2)


def character_bubble(ids, alone):
    if alone:
        shape = '<path d="M16,2 L128,2 Q142,2 142,16 L142,98 Q142,112 128,112 L16,112 Q2,112 2,98 L2,16 Q2,2 16,2 Z"/>'
        dots = ""
    else:
        shape = '<path d="M16,2 L128,2 Q142,2 142,16 L142,98 Q142,112 128,112 L122,112 L132,133 L104,112 L16,112 Q2,112 2,98 L2,16 Q2,2 16,2 Z"/>'
        dots = ""
    # Dark, so that the light intro and story texts read on it.
    return shaded(ids, shape, "cloth-dark", dx=-3, dy=-4, width=2) + dots


def intro_text_area():
    return ('<rect x="1" y="1" width="118" height="94" rx="6" fill="%s" fill-opacity="0.25" stroke="%s" stroke-width="1" '
            'stroke-dasharray="4 3" stroke-opacity="0.6"/>' % (c("paper"), c("ink-soft")))


def round_button(ids, colour, r=29, cx=32, cy=32):
    return (shaded(ids, '<circle cx="%s" cy="%s" r="%s"/>' % (n(cx), n(cy), n(r)), colour, dx=-3, dy=-3, width=2.4) +
            '<circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="1.5" stroke-opacity="0.7"/>' % (n(cx), n(cy), n(r - 4), c("white")) +
            highlight(cx - r * 0.42, cy - r * 0.5, r * 0.3, r * 0.14, 0.6))


def ok_button(ids):
    return (shaded(ids, '<rect x="2" y="2" width="76" height="40" rx="20"/>', "button-go", dx=-3, dy=-4, width=2.4) +
            highlight(20, 11, 10, 3, 0.55, 0) + text(40, 30.5, "OK", 22, stroke_width=3.4))


def retry_button(ids):
    out = round_button(ids, "button-retry")
    arc = '<path d="M44.5,26 A14,14 0 1 0 45.4,38" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>'
    out += arc % (c("ink"), "8.6") + arc % (c("paper"), "4.6")
    out += flat('<polygon points="39,17.6 50.6,21.4 44,31.2"/>', "paper", 1.8)
    return out


def next_button(ids, colour):
    out = round_button(ids, colour)
    for x in (19, 32):
        out += flat('<polygon points="%d,20 %d,32 %d,44"/>' % (x, x + 13, x), "paper", 2)
    return out


def help_button(ids):
    return round_button(ids, "button-help", r=21.5, cx=24, cy=24) + text(24.5, 33, "?", 26, stroke_width=3.4)


def time_bar(ids):
    return (shaded(ids, '<rect x="1.5" y="1.5" width="357" height="9" rx="4.5"/>', "gold", dx=0, dy=-2.5, width=1.6) +
            '<rect x="6" y="3.4" width="346" height="1.6" rx="0.8" fill="%s" fill-opacity="0.6"/>' % c("white"))


def red_counter(ids):
    out = ""
    for i, (x, y) in enumerate(((17, 26), (19, 19), (17, 12))):
        out += shaded(ids, '<ellipse cx="%s" cy="%s" rx="12" ry="5.2"/>' % (n(x), n(y + 2.4)), "token-red", dx=0, dy=-1, width=1.5)
        out += shaded(ids, '<ellipse cx="%s" cy="%s" rx="12" ry="5.2"/>' % (n(x), n(y)), "token-red", dx=-1.5, dy=-1, width=1.5)
        out += '<ellipse cx="%s" cy="%s" rx="8" ry="3" fill="none" stroke="%s" stroke-width="1"/>' % (n(x), n(y), c("token-red-shade"))
    out += flat('<path d="M12.6,14.6 Q13,9.2 21.6,9.8 Q21,14.6 12.6,14.6 Z"/>', "leaf", 1)
    out += highlight(11, 10.4, 3, 1.2, 0.6, -10)
    return out


def lamp(ids):
    return ('<circle cx="16" cy="18" r="15" fill="%s" fill-opacity="0.25"/>'
            '<circle cx="16" cy="18" r="10.5" fill="%s" fill-opacity="0.35"/>' % (c("sun"), c("sun")) +
            shaded(ids, '<path d="M9,6 L23,6 L25,11 L7,11 Z"/>', "cloth-dark", dx=-1, dy=-1, width=1.5) +
            flat('<circle cx="16" cy="17" r="6.5"/>', "sun", 1.5) +
            highlight(13.6, 14.6, 2, 1, 0.8) +
            '<path d="M16,1 L16,6" fill="none" %s/>' % ink(1.5))


def glow():
    out = ""
    for r, o in ((31, 0.10), (25, 0.14), (19, 0.18), (13, 0.24), (7, 0.32)):
        out += '<circle cx="32" cy="32" r="%d" fill="%s" fill-opacity="%s"/>' % (r, c("heal-glow"), n(o))
    return out


def flask(ids):
    shape = '<path d="M19,5 L29,5 L29,17 L41,38 Q43.5,44 37,44 L11,44 Q4.5,44 7,38 L19,17 Z"/>'
    k = ids()
    out = '<clipPath id="%s">%s</clipPath>' % (k, shape)
    out += shape.replace("/>", ' fill="%s" fill-opacity="0.9"/>' % c("glass"))
    out += '<g clip-path="url(#%s)"><path d="M0,31 Q12,27.5 24,31 Q36,34.5 48,31 L48,48 L0,48 Z" fill="%s"/>' % (k, c("state-green"))
    out += '<path d="M30,31 L48,31 L48,48 L36,48 Z" fill="%s"/></g>' % c("state-green-shade")
    for x, y, r in ((18, 37, 2), (27, 34.5, 1.4), (23, 40, 1.2), (31, 24, 1.6), (25, 14, 1.2)):
        out += '<circle cx="%d" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="1"/>' % (x, n(y), n(r), c("white"))
    out += shape.replace("/>", ' fill="none" %s/>' % ink(2))
    out += flat('<rect x="16.5" y="2" width="15" height="4.5" rx="2"/>', "cloth-brown", 1.5)
    out += highlight(14.6, 36, 1.4, 4, 0.6, 30)
    return out


def victory(ids, word):
    ribbon = '<path d="M14,30 L246,30 L234,50 L246,70 L14,70 L26,50 Z"/>'
    out = shaded(ids, ribbon, "state-red", dx=0, dy=-4, width=2.4)
    out += shaded(ids, '<rect x="34" y="14" width="192" height="62" rx="14"/>', "gold", dx=-3, dy=-4, width=2.6)
    out += '<rect x="40" y="20" width="180" height="50" rx="10" fill="none" stroke="%s" stroke-width="2"/>' % c("gold-light")
    for x, y, r in ((14, 14, 8), (246, 16, 7), (22, 80, 5), (240, 80, 6)):
        out += flat('<polygon points="%s"/>' % star_points(x, y, r, r * 0.45), "gold-light", 1.4)
    out += text(130, 58, word, 34 if len(word) < 9 else 30, stroke_width=4.4)
    return out
