"""The story's actors: the slides of the cinematic scenes in every look, the
doctor in his four looks and the Zelkov token the ending throws."""
import math

from common import c, n, ink, shaded, flat, highlight, star_points, text
from screens_common import plain_text, panel, disc, token, zelkov_leaf, virus

# ---- the doctor's screen (scene of the prologue), 352 x 232 ------------------------------

SW, SH = 352, 232


def screen_frame(body, fill="night"):
    out = '<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (SW, SH, c(fill))
    out += body
    out += '<rect x="1" y="1" width="%d" height="%d" fill="none" %s/>' % (SW - 2, SH - 2, ink(2))
    # the screen's glare
    out += '<path d="M0,0 L120,0 L40,%d L0,%d Z" fill="%s" fill-opacity="0.06"/>' % (SH, SH, c("white"))
    return out


def town_map(ids, dots):
    out = '<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (SW, SH, c("paper-shade"))
    out += '<path d="M0,150 Q90,120 170,160 Q250,200 352,170 L352,200 Q250,230 170,190 Q90,150 0,180 Z" fill="%s" %s/>' % (
        c("glass-shade"), ink(1.5))
    for x in range(30, SW, 46):
        out += '<path d="M%d,0 L%d,%d" stroke="%s" stroke-width="3"/>' % (x, x - 20, SH, c("paper"))
    for y in range(24, 150, 34):
        out += '<path d="M0,%d L%d,%d" stroke="%s" stroke-width="3"/>' % (y, SW, y + 10, c("paper"))
    for x, y, w, h in ((40, 30, 40, 26), (120, 70, 50, 30), (220, 36, 60, 28), (270, 90, 44, 40), (60, 100, 50, 26)):
        out += flat('<rect x="%d" y="%d" width="%d" height="%d" rx="2"/>' % (x, y, w, h), "hill-day", 1.2)
    for i, (x, y) in enumerate(dots):
        r = 7 if i == 0 else 5
        out += '<circle cx="%d" cy="%d" r="%d" fill="%s" fill-opacity="0.35"/>' % (x, y, r + 6, c("state-red"))
        out += flat('<circle cx="%d" cy="%d" r="%d"/>' % (x, y, r), "state-red", 1.4)
    return screen_frame(out, "paper-shade")


DOTS = [(150, 96), (168, 110), (132, 120), (190, 84), (210, 130), (110, 70), (240, 110), (90, 130), (180, 150),
        (260, 60), (300, 120), (70, 40), (150, 40), (320, 70), (230, 170), (40, 90), (280, 150), (120, 160)]


def rising_chart(ids):
    out = '<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (SW, SH, c("paper"))
    for y in range(30, 210, 30):
        out += '<path d="M40,%d L330,%d" stroke="%s" stroke-width="1"/>' % (y, y, c("paper-shade"))
    out += '<path d="M40,20 L40,205 L335,205" fill="none" %s/>' % ink(2)
    pts = []
    for i in range(30):
        x = 42 + i * 10
        y = 200 - 2.6 * math.exp(i / 6.6)
        pts.append("%s,%s" % (n(x), n(max(24, y))))
    out += '<polyline points="%s" fill="none" stroke="%s" stroke-width="4" stroke-linejoin="round" stroke-linecap="round"/>' % (
        " ".join(pts), c("state-red"))
    for i in range(0, 30, 3):
        x = 42 + i * 10
        h = 2.2 * math.exp(i / 7.4)
        out += '<rect x="%d" y="%s" width="8" height="%s" fill="%s" fill-opacity="0.5"/>' % (x - 4, n(205 - h), n(h), c("state-yellow"))
    return screen_frame(out, "paper")


def microscope(ids):
    out = '<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (SW, SH, c("night"))
    out += '<circle cx="176" cy="116" r="104" fill="%s" %s/>' % (c("sky-sick-low"), ink(3))
    for x, y, r in ((90, 70, 10), (250, 80, 8), (110, 170, 7), (240, 170, 12), (200, 60, 6)):
        out += virus(ids, x, y, r, "virus-benign", "sad", 8)
    out += virus(ids, 176, 118, 44, "virus-normal", "grin", 12)
    out += '<circle cx="176" cy="116" r="104" fill="none" stroke="%s" stroke-width="10" stroke-opacity="0.5"/>' % c("ink")
    return screen_frame(out)


def serum(ids):
    out = '<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (SW, SH, c("night"))
    for i in range(12):
        a = math.radians(i * 30)
        out += '<path d="M176,116 L%s,%s" stroke="%s" stroke-width="10" stroke-opacity="0.25" stroke-linecap="round"/>' % (
            n(176 + math.cos(a) * 110), n(116 + math.sin(a) * 110), c("heal-glow"))
    out += '<circle cx="176" cy="116" r="70" fill="%s" fill-opacity="0.35"/>' % c("heal-glow")
    out += token(ids, 176, 116, 52)
    for x, y in ((70, 60), (290, 70), (80, 180), (280, 180)):
        out += token(ids, x, y, 14)
    return screen_frame(out)


SLIDE_335 = {"un": lambda ids: town_map(ids, DOTS[:1]),
             "deux": lambda ids: town_map(ids, DOTS),
             "trois": rising_chart,
             "quatre": microscope,
             "cinq": serum}

# ---- the doctor's lecture slides (scenes 2 and 123), 320 x 220 --------------------------------

LW, LH = 320, 220


def lecture_frame(body):
    out = '<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (LW, LH, c("paper"))
    out += body
    out += '<rect x="1.5" y="1.5" width="%d" height="%d" fill="none" %s/>' % (LW - 3, LH - 3, ink(3))
    out += '<rect x="8" y="8" width="%d" height="%d" fill="none" stroke="%s" stroke-width="1.5"/>' % (LW - 16, LH - 16, c("paper-shade"))
    return out


def lecture_title(ids):
    out = token(ids, 160, 92, 50)
    out += text(160, 186, "ZELKOV", 40, "gold", "ink", 5)
    return lecture_frame(out)


def small_card(ids, x, y, face, glow=False):
    out = ""
    if glow:
        out += '<rect x="%d" y="%d" width="56" height="72" rx="10" fill="%s" fill-opacity="0.6"/>' % (x - 6, y - 6, c("heal-glow"))
    out += shaded(ids, '<rect x="%d" y="%d" width="44" height="60" rx="5"/>' % (x, y), face, width=2)
    out += disc(ids, x + 22, y + 26, 11, "skin-2", width=1.6)
    out += '<circle cx="%d" cy="%d" r="1.6" fill="%s"/><circle cx="%d" cy="%d" r="1.6" fill="%s"/>' % (
        x + 18, y + 25, c("ink"), x + 26, y + 25, c("ink"))
    out += '<path d="M%d,%d Q%d,%d %d,%d" fill="none" %s/>' % (x + 18, y + 30, x + 22, y + 33, x + 26, y + 30, ink(1.2))
    out += flat('<path d="M%d,%d Q%d,%d %d,%d L%d,%d Z"/>' % (x + 8, y + 56, x + 22, y + 36, x + 36, y + 56, x + 36, y + 56),
                "hint-blue", 1.4)
    return out


def lecture_pairs(ids):
    out = small_card(ids, 70, 40, "card-home", True) + small_card(ids, 206, 40, "card-home", True)
    out += '<path d="M120,70 Q160,40 200,70" fill="none" stroke="%s" stroke-width="4" stroke-dasharray="6 5" stroke-linecap="round"/>' % c("state-green")
    for x, y in ((30, 150), (100, 160), (170, 150), (240, 160)):
        out += '<rect x="%d" y="%d" width="36" height="44" rx="4" fill="%s" %s/>' % (x, y, c("back-one"), ink(1.6))
        out += '<path d="M%d,%d l6,6 l12,-14" fill="none" stroke="%s" stroke-width="3.4" stroke-linecap="round" stroke-linejoin="round"/>' % (
            x + 9, y + 22, c("state-green"))
    return lecture_frame(out)


def syringe(ids, x, y, fill_ratio, scale=1.0):
    """A syringe lying flat, filled with Zelkov."""
    out = '<g transform="translate(%s %s) scale(%s)">' % (n(x), n(y), n(scale))
    out += flat('<rect x="0" y="0" width="180" height="40" rx="6"/>', "glass", 2.4)
    out += '<rect x="3" y="3" width="%s" height="34" rx="4" fill="%s"/>' % (n(174 * fill_ratio), c("gauge-orange"))
    for i in range(1, 9):
        out += '<path d="M%d,2 L%d,14" %s/>' % (i * 20, i * 20, ink(1.4))
    out += flat('<rect x="-30" y="14" width="30" height="12"/>', "metal", 2)
    out += flat('<rect x="-40" y="4" width="12" height="32" rx="2"/>', "metal", 2)
    out += flat('<path d="M180,14 L200,17 L200,23 L180,26 Z"/>', "metal", 1.8)
    out += '<path d="M200,20 L236,20" %s/>' % ink(2.2)
    out += '</g>'
    return out


def lecture_syringe(ids):
    out = syringe(ids, 70, 120, 0.62)
    for i, (x, y) in enumerate(((70, 50), (120, 40), (170, 52), (220, 42))):
        out += token(ids, x, y, 14)
        out += '<path d="M%d,%d Q%d,%d %d,%d" fill="none" stroke="%s" stroke-width="2" stroke-dasharray="4 4"/>' % (
            x, y + 16, x + 10, y + 50, 100 + i * 30, 118, c("gauge-orange-shade"))
    return lecture_frame(out)


SLIDE_97 = {"Normal": lecture_title, "un": lecture_pairs, "deux": lecture_syringe}

# ---- the doctor's notebook (scenes 79 and 126), 300 x 220 -------------------------------------

NW, NH = 300, 220


def notebook(ids, body):
    out = shaded(ids, '<rect x="2" y="2" width="296" height="216" rx="8"/>', "paper", dx=-3, dy=-3, width=2.6)
    for y in range(40, 210, 20):
        out += '<path d="M16,%d L284,%d" stroke="%s" stroke-width="1"/>' % (y, y, c("glass-shade"))
    out += '<path d="M44,8 L44,212" stroke="%s" stroke-width="1.5"/>' % c("state-red")
    for y in range(20, 210, 36):
        out += '<circle cx="14" cy="%d" r="4" fill="%s" %s/>' % (y, c("night"), ink(1))
    return out + body


def scribble(x, y, length, seed):
    pts = []
    for i in range(int(length / 6)):
        pts.append("%s,%s" % (n(x + i * 6), n(y + ((i * 7 + seed) % 5) - 2)))
    return '<polyline points="%s" fill="none" stroke="%s" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"/>' % (
        " ".join(pts), c("ink-soft"))


def notes_virus(ids):
    out = virus(ids, 110, 104, 40, "virus-normal", "sad", 10)
    out += '<path d="M156,84 L200,60" %s/>' % ink(1.5)
    out += '<path d="M156,130 L200,150" %s/>' % ink(1.5)
    for i, y in enumerate((60, 80, 150, 170)):
        out += scribble(206, y - 4, 70, i)
    return notebook(ids, out)


def notes_list(ids):
    out = ""
    for i, y in enumerate(range(40, 200, 20)):
        out += scribble(56, y - 5, 150 + (i % 3) * 20, i)
        if i < 6:
            out += '<path d="M248,%d l5,6 l10,-12" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"/>' % (
                y - 9, c("state-green"))
        else:
            out += '<path d="M248,%d l12,0" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % (y - 6, c("state-red"))
    return notebook(ids, out)


def notes_flower(ids):
    out = '<path d="M150,200 Q146,150 152,96" fill="none" stroke="%s" stroke-width="4" stroke-linecap="round"/>' % c("cloth-green")
    out += flat('<path d="M150,160 Q120,140 118,120 Q140,126 150,150 Z"/>', "hill-day", 1.5)
    out += flat('<path d="M152,140 Q182,120 186,100 Q162,106 152,130 Z"/>', "hill-day", 1.5)
    for i in range(6):
        a = math.radians(i * 60)
        out += flat('<ellipse cx="%s" cy="%s" rx="14" ry="9" transform="rotate(%d %s %s)"/>' % (
            n(152 + math.cos(a) * 16), n(84 + math.sin(a) * 16), i * 60, n(152 + math.cos(a) * 16), n(84 + math.sin(a) * 16)),
            "gold-light", 1.5)
    out += disc(ids, 152, 84, 9, "hint-orange", width=1.6)
    out += '<circle cx="244" cy="52" r="20" fill="%s" %s/>' % (c("sun"), ink(1.6))
    out += scribble(56, 196, 60, 3)
    return notebook(ids, out)


SLIDE_316 = {"un": notes_virus, "deux": notes_list, "trois": notes_flower}

# ---- the notice, the television and the shop window -------------------------------------------


def notice(ids):
    """The town hall's notice: stay at home (a house with a heart, a closed
    door and a crossed-out crowd)."""
    w, h = 260, 300
    out = shaded(ids, '<rect x="4" y="4" width="252" height="292" rx="6"/>', "paper", width=3)
    out += '<rect x="4" y="4" width="252" height="40" rx="6" fill="%s"/>' % c("hint-blue")
    out += '<rect x="4" y="4" width="252" height="292" rx="6" fill="none" %s/>' % ink(3)
    for x in (60, 130, 200):
        out += disc(ids, x, 24, 9, "paper", width=1.6)
    out += flat('<path d="M50,160 L130,84 L210,160 L190,160 L190,240 L70,240 L70,160 Z"/>', "wall-day", 3)
    out += flat('<path d="M40,166 L130,80 L220,166" />', "roof-day", 3).replace('fill="%s"' % c("roof-day"), 'fill="none"')
    out += flat('<path d="M130,206 C100,186 104,160 122,164 Q128,166 130,174 Q132,166 138,164 C156,160 160,186 130,206 Z"/>',
                "state-red", 2.4)
    out += flat('<rect x="150" y="196" width="26" height="44"/>', "cloth-brown", 2)
    out += '<circle cx="170" cy="220" r="2.5" fill="%s"/>' % c("ink")
    out += '<path d="M24,262 L236,262" %s/>' % ink(2)
    for x in (60, 100, 140, 180):
        out += '<circle cx="%d" cy="276" r="7" fill="%s" %s/>' % (x, c("ink-soft"), ink(1.2))
    out += '<path d="M44,290 L196,266" stroke="%s" stroke-width="5" stroke-linecap="round"/>' % c("state-red")
    return out


def television(ids):
    """A television with the evening news."""
    out = shaded(ids, '<rect x="4" y="4" width="292" height="200" rx="14"/>', "cloth-dark", width=3)
    out += '<rect x="20" y="18" width="220" height="160" rx="8" fill="%s" %s/>' % (c("back-two"), ink(2.4))
    out += '<rect x="20" y="140" width="220" height="24" fill="%s"/>' % c("state-red")
    out += '<rect x="20" y="140" width="220" height="24" fill="none" %s/>' % ink(1.4)
    for i, x in enumerate(range(30, 230, 26)):
        out += '<rect x="%d" y="148" width="%d" height="8" rx="2" fill="%s"/>' % (x, 18 - (i % 3) * 4, c("paper"))
    # the anchor
    out += shaded(ids, '<path d="M80,140 Q82,106 130,102 Q178,106 180,140 Z"/>', "cloth-dark", width=2)
    out += disc(ids, 130, 80, 22, "skin-3", width=2)
    out += flat('<path d="M108,74 Q110,54 130,54 Q150,54 152,74 Q140,64 130,66 Q118,64 108,74 Z"/>', "hair-black", 1.6)
    out += '<circle cx="122" cy="80" r="2" fill="%s"/><circle cx="138" cy="80" r="2" fill="%s"/>' % (c("ink"), c("ink"))
    out += '<path d="M124,90 L136,90" %s/>' % ink(1.4)
    out += '<g transform="translate(196 60)">%s</g>' % virus(ids, 0, 0, 18, "virus-normal", "grin", 9)
    out += '<rect x="20" y="18" width="220" height="160" rx="8" fill="none" %s/>' % ink(2.4)
    for y in (40, 70, 100):
        out += disc(ids, 268, y, 8, "metal", width=1.6)
    out += '<path d="M250,130 L286,130 M250,144 L286,144 M250,158 L286,158" %s/>' % ink(1.4, "ink-soft")
    out += flat('<rect x="60" y="204" width="24" height="12"/>', "cloth-dark", 2)
    out += flat('<rect x="216" y="204" width="24" height="12"/>', "cloth-dark", 2)
    return out


def shop_window(ids):
    """The pharmacy's shop window, its green cross lit."""
    out = shaded(ids, '<rect x="4" y="30" width="252" height="166" rx="4"/>', "wall-day", width=3)
    out += flat('<path d="M0,34 L260,34 L248,6 L12,6 Z"/>', "state-green", 2.4)
    for x in range(20, 250, 30):
        out += '<path d="M%d,8 L%d,32" stroke="%s" stroke-width="8" stroke-opacity="0.4"/>' % (x, x - 6, c("paper"))
    out += '<rect x="18" y="50" width="150" height="130" fill="%s" %s/>' % (c("window-day"), ink(2.4))
    for y in (90, 130):
        out += '<path d="M18,%d L168,%d" %s/>' % (y, y, ink(2))
    for i, (x, y, f) in enumerate(((28, 62, "hint-blue"), (58, 66, "cloth-white"), (88, 60, "hint-orange"), (122, 64, "state-red"),
                                   (30, 104, "cloth-white"), (70, 100, "hint-teal"), (110, 104, "gold"), (140, 100, "hint-plum"),
                                   (36, 142, "state-green"), (80, 146, "cloth-white"), (120, 140, "hint-blue"))):
        out += flat('<rect x="%d" y="%d" width="20" height="%d" rx="3"/>' % (x, y, 88 - (y - 60) % 40 - 60 + 26), f, 1.4)
    out += '<path d="M18,50 L60,50 L18,110 Z" fill="%s" fill-opacity="0.3"/>' % c("white")
    out += flat('<rect x="182" y="70" width="60" height="110"/>', "cloth-brown", 2.4)
    out += '<circle cx="232" cy="128" r="3" fill="%s"/>' % c("ink")
    # the cross
    out += flat('<path d="M212,40 L222,40 L222,30 L232,30 L232,40 L242,40 L242,50 L232,50 L232,60 L222,60 L222,50 '
                'L212,50 Z"/>', "state-green", 2)
    return out


# ---- the doctor, 96 x 160 --------------------------------------------------------------------

DW, DH = 96, 160


def doctor(ids, look, frame=0):
    """The doctor: white coat, stethoscope, round glasses. Looks: "normal",
    "masque" (a mask), "mourrant" (the fever's colour, bent), "Kill" (he
    falls asleep for good: frames of a slow fall)."""
    sick = look in ("mourrant", "Kill")
    skin = "skin-sick" if sick else "skin-2"
    lean = 0
    drop = 0
    if look == "mourrant":
        lean = 4
    if look == "Kill":
        lean = (6, 14, 0)[frame]
        drop = (6, 22, 0)[frame]
    if look == "Kill" and frame == 2:
        return doctor_at_rest(ids)
    out = '<g transform="translate(0 %d) rotate(%d 48 150)">' % (drop, lean)
    # legs and shoes
    out += flat('<path d="M34,112 L32,148 L46,148 L48,116 Z"/>', "cloth-dark", 2)
    out += flat('<path d="M62,112 L64,148 L50,148 L48,116 Z"/>', "cloth-dark", 2)
    out += flat('<path d="M28,146 L48,146 L48,154 L26,154 Q24,150 28,146 Z"/>', "ink", 1.5)
    out += flat('<path d="M68,146 L48,146 L48,154 L70,154 Q72,150 68,146 Z"/>', "ink", 1.5)
    # the coat
    out += shaded(ids, '<path d="M22,60 Q24,46 48,44 Q72,46 74,60 L80,122 Q64,128 48,124 Q32,128 16,122 Z"/>', "cloth-white",
                  dx=-4, dy=-2, width=2.4)
    out += '<path d="M48,56 L48,124" %s/>' % ink(1.4, "ink-soft")
    out += flat('<path d="M40,46 L48,60 L56,46 Z"/>', "hint-blue", 1.5)
    # arms
    out += shaded(ids, '<path d="M22,60 Q12,80 16,106 L26,106 Q26,84 30,70 Z"/>', "cloth-white", width=2)
    out += shaded(ids, '<path d="M74,60 Q84,80 80,106 L70,106 Q70,84 66,70 Z"/>', "cloth-white", width=2)
    out += flat('<circle cx="21" cy="108" r="5"/>', skin, 1.6)
    out += flat('<circle cx="75" cy="108" r="5"/>', skin, 1.6)
    # pocket and pen
    out += '<rect x="56" y="70" width="12" height="10" fill="none" %s/>' % ink(1.2)
    out += '<path d="M60,70 L60,64" stroke="%s" stroke-width="2.4" stroke-linecap="round"/>' % c("hint-blue")
    # stethoscope
    out += '<path d="M38,50 Q34,74 44,84 Q50,88 54,80" fill="none" %s/>' % ink(2.2)
    out += '<path d="M58,50 Q60,62 56,72" fill="none" %s/>' % ink(2.2)
    out += flat('<circle cx="55" cy="80" r="4"/>', "metal", 1.4)
    # head
    out += flat('<rect x="42" y="38" width="12" height="10"/>', skin, 1.6)
    out += shaded(ids, '<ellipse cx="48" cy="26" rx="16" ry="18"/>', skin, dx=-2.5, dy=-2)
    out += flat('<path d="M32,22 Q32,6 48,6 Q64,6 64,22 Q58,12 48,14 Q38,12 32,22 Z"/>',
                "hair-grey" if look != "normal" else "hair-brown", 1.6)
    # glasses
    for x in (41, 55):
        out += '<circle cx="%d" cy="25" r="5.5" fill="%s" fill-opacity="0.5" %s/>' % (x, c("glass"), ink(1.5))
    out += '<path d="M46.5,25 L49.5,25" %s/>' % ink(1.5)
    if sick:
        out += '<path d="M38,25 Q41,27 44,25 M52,25 Q55,27 58,25" fill="none" %s/>' % ink(1.3)
        out += '<path d="M36,19 L44,21 M60,19 L52,21" fill="none" %s/>' % ink(1.1, "ink-soft")
    else:
        out += '<circle cx="41" cy="25" r="1.8" fill="%s"/><circle cx="55" cy="25" r="1.8" fill="%s"/>' % (c("ink"), c("ink"))
    if look == "masque":
        out += flat('<path d="M34,28 Q48,26 62,28 L60,40 Q48,46 36,40 Z"/>', "sweat", 1.6)
        out += '<path d="M36,32 L60,32 M37,36 L59,36" fill="none" %s/>' % ink(0.9, "glass-shade")
        out += '<path d="M34,29 L31,24 M62,29 L65,24" fill="none" %s/>' % ink(1)
    elif sick:
        out += '<path d="M42,37 q3,-2 6,0 q3,2 6,0" fill="none" %s/>' % ink(1.3)
        out += '<circle cx="38" cy="32" r="2.4" fill="%s" fill-opacity="0.7"/><circle cx="58" cy="32" r="2.4" fill="%s" fill-opacity="0.7"/>' % (
            c("fever"), c("fever"))
        out += flat('<path d="M64,12 Q67,17 64,19 Q61,17 64,12 Z"/>', "sweat", 1)
    else:
        out += '<path d="M42,35 Q48,40 54,35" fill="none" %s/>' % ink(1.4)
        out += '<ellipse cx="48" cy="30" rx="2" ry="1.4" fill="%s"/>' % c("skin-2-shade")
    out += '</g>'
    return out


def doctor_at_rest(ids):
    """The last frame of his fall: lying in peace, a light over him."""
    out = '<ellipse cx="48" cy="150" rx="44" ry="6" fill="%s" fill-opacity="0.3"/>' % c("ink")
    out += '<circle cx="48" cy="100" r="40" fill="%s" fill-opacity="0.3"/>' % c("heal-glow")
    out += shaded(ids, '<path d="M6,132 Q10,120 30,120 L84,122 Q92,130 88,146 L8,146 Q4,140 6,132 Z"/>', "cloth-white", width=2.4)
    out += shaded(ids, '<ellipse cx="18" cy="128" rx="12" ry="11"/>', "skin-sick", width=2)
    out += flat('<path d="M8,124 Q10,114 20,116 Q14,118 12,126 Z"/>', "hair-grey", 1.4)
    out += '<path d="M14,129 Q17,131 20,129" fill="none" %s/>' % ink(1.2)
    out += '<path d="M42,126 Q48,122 56,128" fill="none" %s/>' % ink(1.4, "ink-soft")
    out += flat('<path d="M48,96 C40,88 42,80 48,84 C54,80 56,88 48,96 Z"/>', "state-red", 1.4)
    return out


def thrown_token(ids):
    return token(ids, 20, 20, 16)
