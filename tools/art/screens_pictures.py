"""The pictures behind the menus and the story: the town by night in layers
(sky, far town, shadows, the street, the park), the doctor's office, the
living room with its television, the story's backdrop with its column of
text, the transition pictures, the level map, and the tiles."""
import math
import random

from common import c, n, ink, shaded, flat, highlight, star_points
from screens_common import plain_text, disc, token, virus

W, H = 640, 480


def picture(body, w=W, h=H):
    return '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n</svg>\n' % (
        w, h, w, h, body)


def sky(top, low, stars=True, seed=1):
    out = ('<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
           '<stop offset="1" stop-color="%s"/></linearGradient></defs>' % (c(top), c(low)))
    out += '<rect x="0" y="0" width="%d" height="%d" fill="url(#sky)"/>' % (W, H)
    if stars:
        rnd = random.Random(seed)
        for _ in range(60):
            x, y = rnd.uniform(0, W), rnd.uniform(0, 260)
            out += '<circle cx="%s" cy="%s" r="%s" fill="%s" fill-opacity="%s"/>' % (
                n(x), n(y), n(rnd.uniform(0.6, 1.6)), c("paper"), n(rnd.uniform(0.3, 0.9)))
    return out


def bleu():
    """The sky of the title and the ending: deep blue night with a moon."""
    out = sky("night", "back-two-shade")
    out += '<circle cx="500" cy="90" r="46" fill="%s" fill-opacity="0.18"/>' % c("gold-light")
    out += '<circle cx="500" cy="90" r="30" fill="%s" %s/>' % (c("gold-light"), ink(2))
    out += '<circle cx="490" cy="82" r="6" fill="%s" fill-opacity="0.5"/><circle cx="508" cy="100" r="4" fill="%s" fill-opacity="0.5"/>' % (
        c("gold"), c("gold"))
    return picture(out)


def far_town(seed=4, base=340, colour="back-two", window="gold-light", lit=0.5):
    rnd = random.Random(seed)
    out = ""
    x = -10
    while x < W:
        w = rnd.randint(34, 70)
        top = base - rnd.randint(60, 190)
        out += '<rect x="%d" y="%d" width="%d" height="%d" fill="%s" %s/>' % (x, top, w, H - top, c(colour), ink(2))
        out += '<rect x="%d" y="%d" width="8" height="%d" fill="%s"/>' % (x + w - 8, top + 1, H - top - 2, c(colour + "-shade"))
        if rnd.random() < 0.4:
            out += '<polygon points="%d,%d %d,%d %d,%d" fill="%s" %s/>' % (
                x - 3, top + 1, x + w // 2, top - 24, x + w + 3, top + 1, c(colour + "-shade"), ink(2))
        for wy in range(top + 12, base + 40, 22):
            for wx in range(x + 7, x + w - 14, 15):
                if rnd.random() < lit:
                    out += '<rect x="%d" y="%d" width="7" height="9" fill="%s" fill-opacity="0.9"/>' % (wx, wy, c(window))
        x += w - 2
    return out


def back_city2():
    """The far town of the title: its windows light up and go out."""
    return picture(far_town())


def back_shadow():
    """Dark shapes in front of the town: the river bank, trees and lamps."""
    out = '<path d="M0,380 Q120,350 260,372 Q420,396 640,360 L640,480 L0,480 Z" fill="%s" %s/>' % (c("night"), ink(2))
    for x, r in ((40, 34), (110, 26), (560, 38), (620, 28)):
        out += '<rect x="%d" y="%d" width="8" height="60" fill="%s"/>' % (x - 4, 380 - r, c("night"))
        out += '<circle cx="%d" cy="%d" r="%d" fill="%s" %s/>' % (x, 360 - r, r, c("table-shade"), ink(2))
    for x in (200, 440):
        out += '<rect x="%d" y="300" width="6" height="90" fill="%s" %s/>' % (x, c("table-shade"), ink(1.5))
        out += '<circle cx="%d" cy="298" r="16" fill="%s" fill-opacity="0.2"/>' % (x + 3, c("gold-light"))
        out += '<circle cx="%d" cy="298" r="7" fill="%s" %s/>' % (x + 3, c("gold-light"), ink(1.5))
    out += '<path d="M0,430 Q320,410 640,432 L640,480 L0,480 Z" fill="%s" fill-opacity="0.6"/>' % c("ink")
    return picture(out)


def cityscape():
    """The street of the ending, close by: houses with lit windows."""
    rnd = random.Random(9)
    out = ""
    x = -6
    roofs = ["roof-day", "roof-sick", "back-one"]
    walls = ["wall-day", "card-home", "card-work"]
    while x < W:
        w = rnd.randint(70, 110)
        top = rnd.randint(230, 290)
        wall, roof = walls[rnd.randrange(3)], roofs[rnd.randrange(3)]
        out += shaded(_Ids(), '<rect x="%d" y="%d" width="%d" height="%d"/>' % (x, top, w, 420 - top), wall, dx=-6, dy=0, width=2.4)
        out += '<polygon points="%d,%d %d,%d %d,%d" fill="%s" %s/>' % (x - 6, top + 2, x + w // 2, top - 40, x + w + 6, top + 2,
                                                                        c(roof), ink(2.4))
        for wy in range(top + 20, 390, 48):
            for wx in range(x + 14, x + w - 24, 30):
                lit = rnd.random() < 0.7
                out += '<rect x="%d" y="%d" width="18" height="22" rx="2" fill="%s" %s/>' % (
                    wx, wy, c("gold-light" if lit else "window-sick"), ink(1.6))
                out += '<path d="M%d,%d L%d,%d" %s/>' % (wx + 9, wy, wx + 9, wy + 22, ink(1))
        out += flat('<rect x="%d" y="380" width="20" height="40"/>' % (x + w // 2 - 10), "cloth-brown", 2)
        x += w + 4
    out += '<rect x="0" y="418" width="640" height="62" fill="%s" %s/>' % (c("metal-shade"), ink(2.4))
    out += '<rect x="0" y="418" width="640" height="8" fill="%s"/>' % c("metal")
    return picture(out)


class _Ids:
    count = 0

    def __call__(self):
        _Ids.count += 1
        return "p%d" % _Ids.count


def kuvo():
    """The park below the ending's street, where the tokens fly."""
    out = '<path d="M0,440 Q160,420 320,436 Q480,452 640,430 L640,480 L0,480 Z" fill="%s" %s/>' % (c("hill-day"), ink(2.4))
    out += '<path d="M0,458 Q200,446 420,460 Q540,468 640,454 L640,480 L0,480 Z" fill="%s"/>' % c("hill-day-shade")
    rnd = random.Random(3)
    for _ in range(40):
        x = rnd.uniform(0, W)
        y = rnd.uniform(444, 476)
        out += '<path d="M%s,%s l-2,-6 M%s,%s l2,-6" stroke="%s" stroke-width="1.5" stroke-linecap="round"/>' % (
            n(x), n(y), n(x), n(y), c("hill-day-shade"))
    for x in (90, 300, 520):
        for i in range(5):
            a = math.radians(i * 72)
            out += '<circle cx="%s" cy="%s" r="3" fill="%s"/>' % (n(x + math.cos(a) * 4), n(452 + math.sin(a) * 4), c("gold-light"))
        out += '<circle cx="%d" cy="452" r="2" fill="%s"/>' % (x, c("hint-orange"))
    return picture(out)


def story_room():
    """The backdrop of the cinematic scenes: a dark room."""
    out = '<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (W, H, c("night"))
    for x in range(0, W, 40):
        out += '<rect x="%d" y="0" width="20" height="%d" fill="%s" fill-opacity="0.25"/>' % (x, H, c("table"))
    out += '<rect x="0" y="430" width="%d" height="50" fill="%s"/>' % (W, c("table-shade"))
    return out


def story_backdrop():
    return picture(story_room())


def text_column():
    """The column on the right of the cinematic scenes where the story's
    texts are written, above the OK button."""
    out = '<rect x="488" y="32" width="144" height="416" rx="12" fill="%s" fill-opacity="0.92" %s/>' % (c("table"), ink(3))
    out += '<rect x="494" y="38" width="132" height="404" rx="8" fill="none" stroke="%s" stroke-width="1.5"/>' % c("table-light")
    out += '<path d="M508,204 L612,204" stroke="%s" stroke-width="1.5" stroke-dasharray="4 4"/>' % c("table-light")
    return picture(out)


def back_ordi():
    """The doctor's desk at night: a large screen, a lamp and papers."""
    out = flat('<path d="M0,350 L640,350 L640,480 L0,480 Z"/>', "cloth-brown", 2.4)
    out += '<rect x="0" y="350" width="640" height="10" fill="%s"/>' % c("cloth-brown-shade")
    out += shaded(_Ids(), '<rect x="44" y="54" width="392" height="272" rx="14"/>', "cloth-dark", width=3)
    out += '<rect x="64" y="74" width="352" height="232" fill="%s" %s/>' % (c("night"), ink(2))
    out += flat('<path d="M210,326 L270,326 L282,356 L198,356 Z"/>', "metal", 2.4)
    out += shaded(_Ids(), '<rect x="150" y="380" width="220" height="30" rx="4"/>', "metal", width=2.2)
    for x in range(158, 364, 14):
        out += '<rect x="%d" y="386" width="10" height="7" rx="1" fill="%s"/>' % (x, c("metal-shade"))
    out += flat('<path d="M440,300 L476,250 L490,258 L456,308 Z"/>', "cloth-dark", 2)
    out += flat('<path d="M466,230 L520,220 L510,268 Z"/>', "gold", 2.2)
    out += '<path d="M500,250 L420,350 L600,350 Z" fill="%s" fill-opacity="0.12"/>' % c("gold-light")
    out += flat('<rect x="448" y="346" width="40" height="8" rx="2"/>', "cloth-dark", 2)
    for i, (x, y, a) in enumerate(((20, 400, -8), (60, 420, 6), (400, 410, -4))):
        out += '<g transform="rotate(%d %d %d)">' % (a, x + 40, y + 20)
        out += flat('<rect x="%d" y="%d" width="80" height="56" rx="2"/>' % (x, y), "paper", 1.8)
        for ly in range(y + 12, y + 50, 9):
            out += '<path d="M%d,%d L%d,%d" stroke="%s" stroke-width="1.5"/>' % (x + 8, ly, x + 70, ly, c("ink-soft"))
        out += '</g>'
    return picture(out)


def back_doc():
    """The doctor at his desk, seen from behind, and his cup of coffee."""
    out = shaded(_Ids(), '<path d="M470,480 Q468,400 520,380 Q560,368 600,380 Q650,400 648,480 Z"/>', "cloth-white",
                 dx=-5, dy=-2, width=3)
    out += '<path d="M560,384 L560,480" %s/>' % ink(1.6, "ink-soft")
    out += flat('<rect x="548" y="350" width="24" height="30"/>', "skin-2", 2)
    out += shaded(_Ids(), '<ellipse cx="560" cy="330" rx="34" ry="38"/>', "hair-brown", width=2.6)
    out += '<path d="M530,320 Q560,300 590,320" fill="none" %s/>' % ink(1.4, "hair-brown-shade")
    out += flat('<ellipse cx="526" cy="338" rx="6" ry="10"/>', "skin-2", 1.8)
    out += flat('<ellipse cx="594" cy="338" rx="6" ry="10"/>', "skin-2", 1.8)
    out += '<path d="M528,314 L592,314" stroke="%s" stroke-width="2.4"/>' % c("ink")
    # the cup
    out += shaded(_Ids(), '<path d="M96,330 L134,330 L130,366 Q115,372 100,366 Z"/>', "cloth-red", width=2.2)
    out += '<path d="M134,338 Q148,340 144,352 Q140,360 131,358" fill="none" %s/>' % ink(2.2)
    for x in (106, 118):
        out += '<path d="M%d,322 Q%d,310 %d,300" fill="none" stroke="%s" stroke-width="2" stroke-linecap="round" stroke-opacity="0.6"/>' % (
            x, x + 6, x, c("paper"))
    return picture(out)


def back_tele():
    """The glow of the television on the wall of a living room."""
    out = '<rect x="0" y="0" width="%d" height="%d" fill="%s" fill-opacity="0.0"/>' % (W, H, c("night"))
    out += '<ellipse cx="230" cy="220" rx="260" ry="200" fill="%s" fill-opacity="0.28"/>' % c("back-two-light")
    out += '<ellipse cx="230" cy="220" rx="170" ry="130" fill="%s" fill-opacity="0.3"/>' % c("glass")
    out += '<ellipse cx="230" cy="440" rx="220" ry="30" fill="%s" fill-opacity="0.25"/>' % c("glass")
    return picture(out)


def living_room():
    """The living room of the fifth chapter, the lamps out."""
    out = '<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (W, H, c("back-two-shade"))
    for x in range(0, 488, 48):
        out += '<rect x="%d" y="0" width="24" height="400" fill="%s" fill-opacity="0.35"/>' % (x, c("night"))
    out += '<rect x="0" y="400" width="%d" height="80" fill="%s"/>' % (W, c("cloth-brown-shade"))
    out += shaded(_Ids(), '<path d="M40,470 L40,390 Q40,370 60,370 L420,370 Q440,370 440,390 L440,470 Z"/>', "hint-plum",
                  dx=-6, dy=-4, width=3)
    out += '<path d="M60,400 L420,400" %s/>' % ink(2, "hint-plum-shade")
    return picture(out)


def town_hall():
    """The town hall's room, its screen ready for the doctor's slides."""
    out = '<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (W, H, c("cloth-red-shade"))
    for x in range(0, 488, 60):
        out += '<rect x="%d" y="0" width="8" height="400" fill="%s" fill-opacity="0.4"/>' % (x + 26, c("cloth-red"))
    out += '<rect x="0" y="400" width="%d" height="80" fill="%s"/>' % (W, c("cloth-brown"))
    out += '<rect x="40" y="46" width="400" height="290" fill="%s" %s/>' % (c("paper-shade"), ink(3))
    out += '<rect x="30" y="36" width="420" height="14" rx="4" fill="%s" %s/>' % (c("metal"), ink(2))
    # heads of the audience
    rnd = random.Random(5)
    skins = ["skin-1", "skin-2", "skin-3", "skin-4", "skin-5"]
    hairs = ["hair-black", "hair-brown", "hair-blond", "hair-grey", "hair-red"]
    for i in range(9):
        x = 20 + i * 52 + rnd.randint(-6, 6)
        y = 430 + (i % 2) * 14
        out += flat('<path d="M%d,480 Q%d,%d %d,480 Z"/>' % (x - 26, x, y - 10, x + 26), "cloth-dark", 2)
        out += flat('<circle cx="%d" cy="%d" r="18"/>' % (x, y - 22), hairs[rnd.randrange(5)], 2)
    return picture(out)


def doctor_office():
    """The doctor's office for the epilogue: his notebook lies on the desk."""
    out = '<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (W, H, c("table-shade"))
    out += '<rect x="60" y="40" width="180" height="150" fill="%s" %s/>' % (c("sky-day"), ink(3))
    out += '<path d="M150,40 L150,190 M60,115 L240,115" %s/>' % ink(3)
    out += '<circle cx="200" cy="80" r="18" fill="%s"/>' % c("sun")
    out += '<rect x="0" y="360" width="488" height="120" fill="%s" %s/>' % (c("cloth-brown"), ink(2.4))
    return picture(out)


# ---- transitions: one picture per chapter, a dark band across the middle ---------------------------


def transition(chapter):
    rnd = random.Random(chapter)
    # sky, low sky, houses: a winter morning that darkens to the fifth
    # chapter's night and opens on the sixth's dawn
    palettes = {1: ("sky-day", "sky-day-low", "wall-day"), 2: ("back-one", "back-one-light", "back-one"),
                3: ("hint-plum-shade", "hint-plum", "back-two"), 4: ("sky-sick", "sky-sick-low", "wall-sick"),
                5: ("night", "back-two", "back-two"), 6: ("hint-orange-shade", "gold-light", "roof-day")}
    top, low, houses = palettes[chapter]
    out = ('<defs><linearGradient id="t" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
           '<stop offset="1" stop-color="%s"/></linearGradient></defs>' % (c(top), c(low)))
    out += '<rect x="0" y="0" width="%d" height="%d" fill="url(#t)"/>' % (W, H)
    out += far_town(seed=chapter + 10, base=430, colour=houses, window="gold-light", lit=0.2 + chapter * 0.08)
    # the chapter's sign: virus bubbles that grow in number with the story, tokens in the last
    for i in range(chapter * 2):
        x, y = rnd.uniform(30, 610), rnd.uniform(40, 150)
        out += virus(_Ids(), x, y, rnd.uniform(6, 12), "virus-normal" if chapter < 6 else "virus-benign", "sad", 8)
    if chapter == 6:
        for i in range(8):
            out += token(_Ids(), 60 + i * 74, 120 + (i % 2) * 20, 14)
    out += '<rect x="0" y="178" width="640" height="96" fill="%s" fill-opacity="0.82"/>' % c("night")
    out += '<path d="M0,178 L640,178 M0,274 L640,274" %s/>' % ink(3)
    out += '<path d="M0,183 L640,183 M0,269 L640,269" stroke="%s" stroke-width="1.5"/>' % c("gold")
    for i in range(chapter):
        out += '<circle cx="%d" cy="292" r="6" fill="%s" %s/>' % (320 - (chapter - 1) * 10 + i * 20, c("gold"), ink(1.5))
    return picture(out)


# ---- simple screens -----------------------------------------------------------------------------------


def loader_screen():
    out = sky("night", "table-shade", True, 7)
    out += far_town(seed=21, base=470, colour="table", window="gold-light", lit=0.25)
    return picture(out)


def new_game_screen():
    out = sky("night", "back-two-shade", True, 8)
    out += far_town(seed=22, base=480, colour="back-two", window="gold-light", lit=0.3)
    out += '<rect x="0" y="0" width="%d" height="%d" fill="%s" fill-opacity="0.45"/>' % (W, H, c("night"))
    return picture(out)


def end_screen():
    """The end of the story: dawn over the town."""
    out = sky("back-two", "hint-orange", True, 9)
    out += '<circle cx="320" cy="330" r="80" fill="%s" fill-opacity="0.5"/>' % c("gold-light")
    out += far_town(seed=23, base=480, colour="back-two", window="gold-light", lit=0.2)
    return picture(out)


def about_screen():
    out = sky("back-one-shade", "back-one", True, 10)
    out += '<path d="M0,420 Q320,380 640,420 L640,480 L0,480 Z" fill="%s" %s/>' % (c("hill-day-shade"), ink(2.4))
    return picture(out)


# ---- the level map ------------------------------------------------------------------------------------

# The stops of the 37 levels, chapter by chapter: one row a chapter, the
# path turning at the end of each row.
ROWS = [(50, 5), (106, 6), (162, 6), (218, 6), (274, 7), (330, 7)]


def map_stops():
    stops = []
    for r, (y, count) in enumerate(ROWS):
        xs = [110 + i * (420.0 / (count - 1)) for i in range(count)]
        if r % 2:
            xs.reverse()
        for x in xs:
            stops.append((int(round(x)), y))
    return stops


def map_label(level, x, y):
    """The label beside a stop: the level's number as its board's panel and
    its achievement give it; the introduction, which has none, a pennant.
    The group says what it shows, for the lint of the map."""
    label = str(level) if level > 0 else ""
    if label:
        mark = plain_text(x, y, label, 10, "ink", anchor="start")
    else:
        mark = '<path d="M%d,%d L%d,%d" fill="none" %s/>' % (x + 1, y + 2, x + 1, y - 10, ink(1.4))
        mark += flat('<path d="M%s,%d L%d,%d L%s,%d Z"/>' % (n(x + 1.5), y - 10, x + 10, y - 7, n(x + 1.5), y - 4),
                     "state-green", 1)
    return '<g class="map-label" data-label="%s" data-x="%d" data-y="%d">%s</g>' % (label, x, y, mark)


def level_map():
    out = '<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (W, H, c("paper-shade"))
    # the river and the districts
    out += '<path d="M0,392 Q160,360 320,396 Q480,430 640,384 L640,430 Q480,470 320,436 Q160,400 0,432 Z" fill="%s" %s/>' % (
        c("glass-shade"), ink(2))
    district = ["hill-day", "card-home", "card-work", "hill-sick", "back-two-light", "gold-light"]
    for r, (y, count) in enumerate(ROWS):
        out += '<rect x="60" y="%d" width="520" height="50" rx="20" fill="%s" fill-opacity="0.55"/>' % (y - 10, c(district[r]))
        out += '<circle cx="38" cy="%d" r="13" fill="%s" %s/>' % (y + 15, c("cloth-dark"), ink(2))
        out += plain_text(38, y + 21, ["I", "II", "III", "IV", "V", "VI"][r], 13, "paper")
    stops = map_stops()
    d = "M%d,%d" % (stops[0][0] + 15, stops[0][1] + 15)
    for x, y in stops[1:]:
        d += " L%d,%d" % (x + 15, y + 15)
    out += '<path d="%s" fill="none" stroke="%s" stroke-width="5" stroke-linejoin="round" stroke-linecap="round"/>' % (d, c("ink-soft"))
    out += '<path d="%s" fill="none" stroke="%s" stroke-width="2" stroke-dasharray="5 6" stroke-linecap="round"/>' % (d, c("paper"))
    for level, (x, y) in enumerate(stops):
        out += '<circle cx="%d" cy="%d" r="18" fill="%s" %s/>' % (x + 15, y + 15, c("paper"), ink(1.6))
        out += map_label(level, x + 34, y + 4)
    # the town's hospital where the path ends
    out += flat('<rect x="590" y="300" width="40" height="34"/>', "cloth-white", 2)
    out += '<path d="M610,306 L610,326 M600,316 L620,316" stroke="%s" stroke-width="5"/>' % c("state-red")
    return picture(out)


# ---- tiles ----------------------------------------------------------------------------------------------


def tiles():
    """32 x 32 tiles, four across: 0 black, 1 dimmed (half), 2 night, 3 table."""
    out = ""
    names = ["night", "night", "night", "table"]
    for i, name in enumerate(names):
        op = 1 if i != 1 else 0.5
        out += '<rect x="%d" y="0" width="32" height="32" fill="%s" fill-opacity="%s"/>' % (i * 32, c(name), n(op))
    out += '<rect x="64" y="0" width="32" height="32" fill="none"/>'
    for x, y in ((70, 6), (86, 18), (78, 26)):
        out += '<circle cx="%d" cy="%d" r="1" fill="%s" fill-opacity="0.7"/>' % (x, y, c("paper"))
    out += '<path d="M96,16 L128,16 M112,0 L112,32" stroke="%s" stroke-width="1"/>' % c("table-light")
    return picture(out, 128, 32)
