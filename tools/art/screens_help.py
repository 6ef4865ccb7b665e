"""The help panels, their arrows and close button, and the sketches that show
each rule, drawn with the board's own cards, faces, viruses and tokens."""
import characters as ch
import board_props as pc
from common import c, n, ink, shaded, flat, highlight, star_points
from screens_common import panel, disc, plain_text

PW, PH = 540, 380  # a panel; its texts and sketches are laid over it by the game
SW, SH = 200, 150  # a sketch, shown at 0.65 and at full size under the pointer

# ---- the panel, the arrows, the close button ------------------------------------------


def help_panel(ids, virus_kind=None):
    """A panel: paper with a band of the virus kind's colour, or of the
    rules' blue."""
    band = pc.KINDS[virus_kind][2] if virus_kind is not None else "back-one"
    out = panel(ids, 3, 3, PW - 6, PH - 6, "panel", r=18, width=3)
    out += '<path d="M3,21 Q3,3 21,3 L%d,3 Q%d,3 %d,21 L%d,40 L3,40 Z" fill="%s"/>' % (PW - 21, PW - 3, PW - 3, PW - 3, c(band))
    out += '<path d="M3,40 L%d,40" %s/>' % (PW - 3, ink(2))
    out += '<rect x="3" y="3" width="%d" height="%d" rx="18" fill="none" %s/>' % (PW - 6, PH - 6, ink(3))
    out += '<path d="M30,76 L%d,76" stroke="%s" stroke-width="1.5" stroke-dasharray="3 5"/>' % (PW - 30, c("panel-shade"))
    if virus_kind is not None:
        out += '<g transform="translate(20 6) scale(1.2)">%s</g>' % pc.mini_virus(ids, virus_kind, 12, 12, 8)
    return out


def arrow(ids, forward):
    """An arrow of the carousel, drawn twice its size: the game shows it at half."""
    out = disc(ids, 30, 30, 26, "button-help", width=3)
    out += highlight(20, 16, 8, 4)
    d = "M22,14 L42,30 L22,46 Z" if forward else "M38,14 L18,30 L38,46 Z"
    out += flat('<path d="%s"/>' % d, "paper", 3)
    return out


def close_button(ids):
    """The close button, drawn twice its size."""
    out = disc(ids, 24, 24, 20, "button-stop", width=3)
    out += highlight(16, 14, 6, 3)
    out += '<path d="M16,16 L32,32 M32,16 L16,32" stroke="%s" stroke-width="8" stroke-linecap="round"/>' % c("ink")
    out += '<path d="M16,16 L32,32 M32,16 L16,32" stroke="%s" stroke-width="4" stroke-linecap="round"/>' % c("paper")
    return out


# ---- what the sketches are made of -------------------------------------------------------


def frame():
    return ('<rect x="1.5" y="1.5" width="%d" height="%d" rx="10" fill="%s" %s/>' % (SW - 3, SH - 3, c("table"), ink(2)) +
            '<rect x="6" y="6" width="%d" height="%d" rx="7" fill="none" stroke="%s" stroke-width="1"/>' % (
                SW - 12, SH - 12, c("table-light")))


def at(x, y, s, body):
    return '<g transform="translate(%s %s) scale(%s)">%s</g>' % (n(x), n(y), n(s), body)


def back(ids, x, y, state=None, s=0.6, kind=2):
    return at(x, y, s, pc.card_back(ids, kind, state))


def face(ids, x, y, who=0, look="Normal", s=0.6):
    return at(x, y, s, pc.card_face(ids, 2) + ch.draw(ids, ch.CHARACTERS[who], look, 0))


def bug(ids, x, y, kind=1, r=7):
    return pc.mini_virus(ids, kind, x, y, r)


def zelkov(ids, x, y, r=7, colour="gauge-orange"):
    return pc.token(ids, colour, x, y, r)


def arrow_line(x1, y1, x2, y2, colour="gold", dashed=False):
    dash = ' stroke-dasharray="5 4"' if dashed else ""
    import math
    a = math.atan2(y2 - y1, x2 - x1)
    hx1, hy1 = x2 - 8 * math.cos(a - 0.5), y2 - 8 * math.sin(a - 0.5)
    hx2, hy2 = x2 - 8 * math.cos(a + 0.5), y2 - 8 * math.sin(a + 0.5)
    return ('<path d="M%s,%s L%s,%s" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"%s/>'
            '<path d="M%s,%s L%s,%s L%s,%s" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"/>'
            % (n(x1), n(y1), n(x2), n(y2), c(colour), dash, n(hx1), n(hy1), n(x2), n(y2), n(hx2), n(hy2), c(colour)))


def tick(x, y, s=1.0):
    return '<path d="M%s,%s l%s,%s l%s,%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"/>' % (
        n(x), n(y), n(6 * s), n(7 * s), n(12 * s), n(-15 * s), c("state-green"), n(4.5 * s))


def cross(x, y, s=1.0):
    return ('<path d="M%s,%s l%s,%s M%s,%s l%s,%s" stroke="%s" stroke-width="%s" stroke-linecap="round"/>'
            % (n(x), n(y), n(14 * s), n(14 * s), n(x + 14 * s), n(y), n(-14 * s), n(14 * s), c("state-red"), n(4.5 * s)))


def glow(x, y, r):
    return '<circle cx="%s" cy="%s" r="%s" fill="%s" fill-opacity="0.45"/>' % (n(x), n(y), n(r), c("heal-glow"))


def grid(ids, states, x0=22, y0=14, step=40, s=0.62, viruses=(), kind=1):
    """Card backs in rows; states: a list of rows of None, "Vert", "Jaune" or "Rouge"."""
    out = ""
    for r, row in enumerate(states):
        for q, st in enumerate(row):
            out += back(ids, x0 + q * step, y0 + r * step, st, s)
    for (q, r) in viruses:
        out += bug(ids, x0 + q * step + 28 * s, y0 + r * step + 28 * s, kind, 8)
    return out


# ---- the sketches ---------------------------------------------------------------------------


def next_door(ids):
    out = frame()
    out += grid(ids, [[None, None, None], [None, "Rouge", "Jaune"], [None, None, None]], 34, 14, 44, viruses=[(1, 1)])
    out += arrow_line(108, 80, 130, 80, "state-yellow")
    return out


def heal_it(ids):
    out = frame()
    out += back(ids, 20, 46, "Rouge", 0.62) + bug(ids, 37, 63, 1, 8)
    out += glow(110, 62, 40)
    out += face(ids, 70, 40, 1) + face(ids, 118, 40, 1)
    out += tick(84, 112) + arrow_line(72, 64, 58, 64, "state-green")
    return out


def comes_back(ids):
    out = frame()
    out += grid(ids, [[None, None, None], [None, None, None]], 34, 40, 44)
    out += '<path d="M160,60 Q186,30 160,20 Q130,10 120,36" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % c("state-red")
    out += bug(ids, 160, 60, 1, 10)
    return out


def anywhere(ids):
    out = frame()
    out += grid(ids, [[None, None, None, None], [None, None, None, None], [None, None, None, "Jaune"]], 18, 12, 44, 0.6,
                viruses=[(0, 0)], kind=2)
    out += arrow_line(44, 40, 140, 100, "state-yellow", dashed=True)
    return out


def red_shields(ids):
    out = frame()
    out += grid(ids, [[None, None, None], [None, None, None]], 30, 58, 44)
    for i in range(3):
        out += zelkov(ids, 60 + i * 40, 32, 12, "token-red")
    out += '<path d="M36,50 Q100,20 164,50" fill="none" stroke="%s" stroke-width="3" stroke-dasharray="4 4"/>' % c("token-red")
    return out


def every_neighbour(ids):
    out = frame()
    out += grid(ids, [[None, "Jaune", None], ["Jaune", "Rouge", "Jaune"], [None, "Jaune", None]], 34, 8, 46, 0.6,
                viruses=[(1, 1)], kind=3)
    out += plain_text(176, 142, "1/3", 16, "paper")
    return out


def stubborn(ids):
    out = frame()
    out += back(ids, 70, 30, "Rouge", 1.0) + bug(ids, 98, 58, 3, 14)
    out += '<path d="M132,86 L132,78 Q132,68 142,68 Q152,68 152,78 L152,86" fill="none" %s/>' % ink(3)
    out += flat('<rect x="126" y="84" width="32" height="26" rx="3"/>', "gold", 2)
    return out


def the_twin(ids):
    out = frame()
    out += face(ids, 24, 40, 4, "Sick") + bug(ids, 60, 46, 4, 8)
    out += face(ids, 134, 40, 4, "Sick")
    out += '<path d="M66,70 Q100,110 134,70" fill="none" stroke="%s" stroke-width="3" stroke-dasharray="5 4"/>' % c("virus-insidious")
    return out


def two_cards(ids):
    out = frame()
    out += face(ids, 40, 24, 10, s=0.9) + face(ids, 110, 24, 10, s=0.9)
    out += tick(88, 118)
    return out


def wrong_pair(ids):
    out = frame()
    out += face(ids, 24, 30, 2, s=0.75) + face(ids, 126, 30, 7, s=0.75)
    out += cross(93, 50)
    out += '<path d="M50,120 Q100,140 150,120" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % c("paper")
    return out


def all_open(ids):
    out = frame()
    for i, who in enumerate((0, 5, 12, 0, 12, 5)):
        out += face(ids, 24 + (i % 3) * 54, 14 + (i // 3) * 64, who, s=0.75)
    return out


def then_hidden(ids):
    out = frame()
    for i in range(6):
        out += back(ids, 24 + (i % 3) * 54, 14 + (i // 3) * 64, None, 0.75)
    out += flat('<rect x="30" y="136" width="140" height="6" rx="3"/>', "state-yellow", 1)
    return out


def falling_sick(ids):
    out = frame()
    out += back(ids, 40, 30, None, 1.0)
    out += arrow_line(104, 58, 120, 58, "state-red")
    out += back(ids, 128, 30, "Rouge", 1.0) + bug(ids, 156, 58, 1, 14)
    return out


def healing(ids):
    out = frame()
    out += glow(100, 74, 52)
    out += face(ids, 52, 40, 14) + face(ids, 114, 40, 14)
    for x, y in ((24, 30), (170, 100), (24, 108), (170, 24)):
        out += back(ids, x - 8, y - 8, "Vert", 0.42)
    out += tick(90, 120)
    return out


def tokens_chain(ids):
    out = frame()
    out += at(160, 14, 0.72, pc.syringe(ids))
    for i, (x, y) in enumerate(((30, 110), (62, 84), (94, 60), (126, 40))):
        out += zelkov(ids, x, y, 10)
    out += plain_text(54, 40, "x2", 20, "gold")
    return out


def medals(ids):
    out = frame()
    out += at(88, 14, 0.72, pc.syringe(ids))
    for i, metal in enumerate(("gold", "silver", "bronze")):
        out += at(124, 26 + i * 34, 1.0, pc.medal_star(ids, metal))
        out += '<path d="M102,%d L122,%d" stroke="%s" stroke-width="2"/>' % (38 + i * 34, 38 + i * 34, c("paper"))
    return out


def earn_red(ids):
    out = frame()
    out += face(ids, 20, 40, 9) + face(ids, 64, 40, 9)
    out += arrow_line(112, 74, 140, 74, "token-red")
    out += zelkov(ids, 166, 74, 14, "token-red")
    return out


def spend_red(ids):
    out = frame()
    out += face(ids, 20, 40, 3) + face(ids, 64, 40, 11)
    out += cross(54, 110, 0.8)
    out += zelkov(ids, 160, 74, 14, "token-red") + cross(150, 64, 1.4)
    return out


def pill_on_card(ids):
    out = frame()
    out += back(ids, 60, 30, "Rouge", 1.4) + bug(ids, 100, 70, 1, 16)
    out += at(118, 88, 1.1, pc.pill(ids))
    return out


def pill_heals(ids):
    out = frame()
    out += glow(100, 74, 48)
    out += face(ids, 40, 40, 6) + face(ids, 124, 40, 6)
    out += at(84, 96, 1.0, pc.pill(ids)) + tick(130, 112)
    return out


def rims(ids):
    out = frame()
    for i, st in enumerate(("Vert", "Jaune", "Rouge")):
        out += back(ids, 18 + i * 60, 46, st, 0.95)
    return out


def shapes(ids):
    out = frame()
    out += face(ids, 30, 30, 1, "SickHint", 1.1) + face(ids, 110, 30, 1, "Normal", 1.1)
    out += '<path d="M90,100 L110,100" stroke="%s" stroke-width="3" stroke-dasharray="4 3"/>' % c("state-yellow")
    return out


def pick_level(ids):
    out = frame()
    for i in range(5):
        x = 30 + i * 36
        out += disc(ids, x, 70, 12, "state-green" if i < 4 else "state-red", width=2)
        if i < 4:
            out += flat('<polygon points="%s"/>' % star_points(x, 96, 8, 3.6), "gold", 1.4)
    out += '<path d="M174,52 L186,84 L178,82 L182,96 L176,98 L172,84 L166,90 Z" fill="%s" %s/>' % (c("paper"), ink(1.6))
    return out


def all_help(ids):
    out = frame()
    for i in range(3):
        out += at(20 + i * 58, 36, 0.2, help_panel(ids, None if i else 1))
    out += '<path d="M150,110 L150,100 Q150,88 162,88 Q174,88 174,100" fill="none" %s/>' % ink(3)
    out += flat('<rect x="138" y="108" width="36" height="28" rx="3"/>', "gold", 2)
    return out


# The sketch types: (id, name, drawing). Their ids are the game's own.
SKETCHES = [
    (2110, "SketchNextDoor", next_door), (2111, "SketchHealIt", heal_it), (2112, "SketchComesBack", comes_back),
    (2113, "SketchAnywhere", anywhere), (2114, "SketchRedShields", red_shields),
    (2115, "SketchEveryNeighbour", every_neighbour), (2116, "SketchStubborn", stubborn),
    (2117, "SketchTheTwin", the_twin), (2118, "SketchTwoCards", two_cards), (2119, "SketchWrongPair", wrong_pair),
    (2120, "SketchAllOpen", all_open), (2121, "SketchThenHidden", then_hidden),
    (2122, "SketchFallingSick", falling_sick), (2123, "SketchHealing", healing),
    (2124, "SketchTokensChain", tokens_chain), (2125, "SketchMedals", medals), (2126, "SketchEarnRed", earn_red),
    (2127, "SketchSpendRed", spend_red), (2128, "SketchPillOnCard", pill_on_card),
    (2129, "SketchPillHeals", pill_heals), (2130, "SketchRims", rims), (2131, "SketchShapes", shapes),
    (2132, "SketchPickLevel", pick_level), (2133, "SketchAllHelp", all_help),
]

# The panels: (type id, name, virus kind or none, first sketch, second sketch).
PANELS = [
    (566, "HelpWorrying", 0, 2110, 2111), (550, "HelpResistant", 1, 2110, 2112),
    (552, "HelpWidespread", 2, 2113, 2114), (556, "HelpSerious", 3, 2115, 2116),
    (554, "HelpInsidious", 4, 2117, 2110),
    (558, "HelpPairs", None, 2118, 2119), (653, "HelpMemory", None, 2120, 2121),
    (560, "HelpInfection", None, 2122, 2123), (562, "HelpZelkov", None, 2124, 2125),
    (655, "HelpRedTokens", None, 2126, 2127), (568, "HelpPill", None, 2128, 2129),
    (564, "HelpHints", None, 2130, 2131), (657, "HelpLostProgress", None, 2132, 2133),
]
