"""The actors of the menus and meta screens: the logo, the title, the Play
and scene buttons, the flags, the level map's buttons and medals, the
trophy, the achievement card and banner, the link and share buttons, the
pictures with words, and the credits."""
import math

from common import c, n, ink, shaded, flat, highlight, star_points, text
from screens_common import (SOFTWARE, words, wrap, width, fitted, paragraph, plain_text, pill, panel, disc, token,
                            zelkov_leaf, virus)

# ---- the game's name ------------------------------------------------------------

def card_letter(ids, x, y, w, h, letter, angle, face="card-home"):
    shape = '<rect x="%s" y="%s" width="%s" height="%s" rx="6"/>' % (n(x), n(y), n(w), n(h))
    out = '<g transform="rotate(%s %s %s)">' % (n(angle), n(x + w / 2.0), n(y + h / 2.0))
    out += shaded(ids, shape, face, dx=-3, dy=-3, width=2.4)
    out += '<rect x="%s" y="%s" width="%s" height="%s" rx="4" fill="none" stroke="%s" stroke-width="1.5"/>' % (
        n(x + 4), n(y + 4), n(w - 8), n(h - 8), c("back-one-light"))
    out += text(x + w / 2.0, y + h * 0.74, letter, h * 0.62, "back-one", "ink", 3)
    out += '</g>'
    return out


def title_text(ids):
    """The title: the game's name, one letter on each of seven cards."""
    out = ""
    faces = ["card-home", "card-work"]
    for i, letter in enumerate("TRELVOX"):
        angle = (-6, 4, -3, 5, -5, 3, -4)[i]
        out += card_letter(ids, 8 + i * 60, 12 + (i % 2) * 6, 54, 86, letter, angle, faces[i % 2])
    # a small virus peeking behind the last card, and a token on the first
    out += token(ids, 30, 106, 10)
    return out


def logo(ids):
    """The logo: a Zelkov token in a ring of cards, and the name."""
    out = ""
    cx, cy = 72, 75
    for i in range(8):
        a = i * 45
        out += '<g transform="rotate(%d %d %d)">' % (a, cx, cy)
        out += shaded(ids, '<rect x="%d" y="%d" width="18" height="24" rx="3"/>' % (cx - 9, cy - 62), "back-one", width=1.8)
        out += '</g>'
    out += token(ids, cx, cy, 36)
    out += text(266, 92, "Trelvox", 58, "paper", "ink", 6)
    out += plain_text(266, 124, "MEMORY  \u00b7  EPIDEMIC", 13, "gold-light")
    return out


# ---- buttons ------------------------------------------------------------------------

def play_icon(cx, cy, s):
    return flat('<path d="M%s,%s L%s,%s L%s,%s Z"/>' % (n(cx - s * 0.4), n(cy - s * 0.5), n(cx + s * 0.55), n(cy),
                                                     n(cx - s * 0.4), n(cy + s * 0.5)), "paper", 2)


def play_button(ids, language):
    w, h = 190, 64
    out = pill(ids, w, h, "button-go")
    label = words("play", language)
    size = fitted(label, 30, 112)
    out += text(112, h / 2.0 + size * 0.36, label, size, "paper", "ink", 4)
    out += play_icon(38, h / 2.0, 24)
    return out


def word_button(ids, key, language, fill, w=160, h=44, icon=None):
    out = pill(ids, w, h, fill)
    label = words(key, language)
    left = 38 if icon else 12
    size = fitted(label, 19, w - left - 16)
    out += text((left + w - 12) / 2.0, h / 2.0 + size * 0.36, label, size, "paper", "ink", 3)
    if icon:
        out += icon(22, h / 2.0)
    return out


def map_icon(cx, cy):
    return (flat('<path d="M%s,%s L%s,%s L%s,%s L%s,%s L%s,%s L%s,%s Z"/>' % (
        n(cx - 11), n(cy - 8), n(cx - 4), n(cy - 11), n(cx + 4), n(cy - 8), n(cx + 11), n(cy - 11), n(cx + 11), n(cy + 9),
        n(cx - 11), n(cy + 11)), "paper", 1.6) +
        '<path d="M%s,%s L%s,%s M%s,%s L%s,%s" fill="none" %s/>' % (n(cx - 4), n(cy - 11), n(cx - 4), n(cy + 9), n(cx + 4),
                                                                     n(cy - 8), n(cx + 4), n(cy + 11), ink(1.2)) +
        '<circle cx="%s" cy="%s" r="2" fill="%s"/>' % (n(cx + 7), n(cy - 2), c("state-red")))


def star_icon(cx, cy):
    return flat('<polygon points="%s"/>' % star_points(cx, cy + 1, 10, 4.5), "gold", 1.6)


def book_icon(cx, cy):
    return (flat('<path d="M%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z"/>' % (
        n(cx), n(cy - 7), n(cx - 6), n(cy - 11), n(cx - 12), n(cy - 9), n(cx - 12), n(cy + 9), n(cx - 6), n(cy + 7),
        n(cx), n(cy + 11)), "paper", 1.5) +
        flat('<path d="M%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z"/>' % (
            n(cx), n(cy - 7), n(cx + 6), n(cy - 11), n(cx + 12), n(cy - 9), n(cx + 12), n(cy + 9), n(cx + 6), n(cy + 7),
            n(cx), n(cy + 11)), "paper-shade", 1.5))


def globe_icon(cx, cy):
    return (flat('<circle cx="%s" cy="%s" r="10"/>' % (n(cx), n(cy)), "hint-teal", 1.5) +
            '<path d="M%s,%s L%s,%s M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s" fill="none" %s/>' % (
                n(cx - 10), n(cy), n(cx + 10), n(cy), n(cx), n(cy - 10), n(cx - 7), n(cy), n(cx), n(cy + 10),
                n(cx + 7), n(cy), n(cx), n(cy - 10), ink(1.1)))


def pen_icon(cx, cy):
    return (flat('<path d="M%s,%s L%s,%s L%s,%s L%s,%s Z"/>' % (
        n(cx - 9), n(cy + 9), n(cx - 7), n(cy + 2), n(cx + 6), n(cy - 11), n(cx + 11), n(cy - 6)), "gold", 1.5) +
        flat('<path d="M%s,%s L%s,%s L%s,%s Z"/>' % (n(cx - 9), n(cy + 9), n(cx - 7), n(cy + 2), n(cx - 2), n(cy + 7)),
             "paper", 1.2))


def home_button(ids):
    """Back to the title: a round button with a house."""
    out = disc(ids, 24, 24, 21, "button-help")
    out += highlight(16, 14, 7, 3)
    out += flat('<path d="M12,24 L24,12 L36,24 L32,24 L32,35 L16,35 L16,24 Z"/>', "paper", 1.8)
    out += '<rect x="21" y="27" width="6" height="8" fill="%s"/>' % c("ink")
    return out


def back_button(ids):
    """The Back button, in the OK button's manner, with an arrow."""
    out = pill(ids, 80, 44, "button-stop")
    out += flat('<path d="M22,22 L36,11 L36,17 L58,17 L58,27 L36,27 L36,33 Z"/>', "paper", 2.4)
    return out


def social_link(ids):
    """The game's social page: a large round badge (shown at about half size)."""
    out = disc(ids, 60, 60, 54, "hint-plum", width=4)
    out += highlight(40, 30, 16, 7)
    # three people linked together
    for x, y in ((60, 36), (34, 76), (86, 76)):
        out += '<path d="M60,60 L%d,%d" fill="none" stroke="%s" stroke-width="5" stroke-linecap="round"/>' % (x, y, c("ink"))
    for x, y in ((60, 36), (34, 76), (86, 76)):
        out += flat('<circle cx="%d" cy="%d" r="13"/>' % (x, y), "paper", 3)
        out += '<circle cx="%d" cy="%d" r="5" fill="%s"/>' % (x, y - 3, c("hint-plum-shade"))
        out += '<path d="M%d,%d Q%d,%d %d,%d" fill="%s"/>' % (x - 7, y + 9, x, y - 1, x + 7, y + 9, c("hint-plum-shade"))
    out += disc(ids, 60, 60, 7, "gold", width=2)
    return out


# ---- flags -----------------------------------------------------------------------------

FLAG = '<rect x="2" y="2" width="40" height="26" rx="3"/>'


def flag_french(ids):
    k = ids()
    out = '<clipPath id="%s">%s</clipPath><g clip-path="url(#%s)">' % (k, FLAG, k)
    out += '<rect x="0" y="0" width="16" height="30" fill="%s"/>' % c("hint-blue")
    out += '<rect x="16" y="0" width="13" height="30" fill="%s"/>' % c("paper")
    out += '<rect x="29" y="0" width="15" height="30" fill="%s"/>' % c("state-red")
    out += '<rect x="0" y="20" width="44" height="10" fill="%s" fill-opacity="0.18"/>' % c("ink")
    out += '</g>' + FLAG.replace("/>", ' fill="none" %s/>' % ink(2))
    return out


def flag_english(ids):
    k = ids()
    out = '<clipPath id="%s">%s</clipPath><g clip-path="url(#%s)">' % (k, FLAG, k)
    out += '<rect x="0" y="0" width="44" height="30" fill="%s"/>' % c("hint-blue-shade")
    out += '<path d="M0,0 L44,30 M44,0 L0,30" stroke="%s" stroke-width="6"/>' % c("paper")
    out += '<path d="M0,0 L44,30 M44,0 L0,30" stroke="%s" stroke-width="2"/>' % c("state-red")
    out += '<path d="M22,0 L22,30 M0,15 L44,15" stroke="%s" stroke-width="9"/>' % c("paper")
    out += '<path d="M22,0 L22,30 M0,15 L44,15" stroke="%s" stroke-width="5"/>' % c("state-red")
    out += '<rect x="0" y="20" width="44" height="10" fill="%s" fill-opacity="0.18"/>' % c("ink")
    out += '</g>' + FLAG.replace("/>", ' fill="none" %s/>' % ink(2))
    return out


# ---- the level map ----------------------------------------------------------------------

def map_button(ids, open_):
    """A stop of the level map: green and open, or red with a padlock."""
    fill = "state-green" if open_ else "state-red"
    out = disc(ids, 16, 16, 13, fill, width=2.2)
    out += highlight(11, 10, 4, 2)
    if open_:
        out += play_icon(17, 16, 12)
    else:
        out += '<path d="M12,15 L12,12 Q12,8 16,8 Q20,8 20,12 L20,15" fill="none" %s/>' % ink(2.2)
        out += flat('<rect x="10.5" y="14.5" width="11" height="9" rx="1.5"/>', "gold", 1.6)
    return out


def medal(ids, count, red=False):
    """The medals of a level under its map button: three slots, filled with
    bronze, silver and gold as they are won; the red-star form for the
    levels whose achievement counts the dead."""
    out = ""
    fills = ["bronze", "silver", "gold"]
    for i in range(3):
        cx = 9 + i * 13
        if i < count:
            fill = "state-red" if red else fills[i]
            out += flat('<polygon points="%s"/>' % star_points(cx, 8.5, 6.5, 3), fill, 1.3)
        else:
            out += '<polygon points="%s" fill="%s" fill-opacity="0.45" %s/>' % (
                star_points(cx, 8.5, 5.5, 2.5), c("ink"), ink(1, "ink-soft"))
    return out


def trophy(ids):
    out = shaded(ids, '<path d="M14,8 L50,8 L48,30 Q46,44 32,46 Q18,44 16,30 Z"/>', "gold", dx=-3, dy=-2, width=2.4)
    out += '<path d="M14,12 Q2,12 4,22 Q6,32 17,33" fill="none" %s/>' % ink(3.5)
    out += '<path d="M14,12 Q2,12 4,22 Q6,32 17,33" fill="none" stroke="%s" stroke-width="1.6"/>' % c("gold")
    out += '<path d="M50,12 Q62,12 60,22 Q58,32 47,33" fill="none" %s/>' % ink(3.5)
    out += '<path d="M50,12 Q62,12 60,22 Q58,32 47,33" fill="none" stroke="%s" stroke-width="1.6"/>' % c("gold")
    out += shaded(ids, '<rect x="27" y="46" width="10" height="10"/>', "gold", width=2)
    out += shaded(ids, '<rect x="16" y="56" width="32" height="12" rx="2"/>', "cloth-brown", width=2.2)
    out += pangolin(ids, 32, 27, 0.36, "paper")
    out += highlight(22, 15, 5, 2)
    return out


def pangolin(ids, cx, cy, s, fill="hair-brown", legs=((-20, -20), (16, 16))):
    """A pangolin curled on its side: the game's mascot of the first and last
    achievements. Each leg goes from its x at the body to its x at the foot."""
    out = '<g transform="translate(%s %s) scale(%s)">' % (n(cx), n(cy), n(s))
    out += shaded(ids, '<path d="M-40,14 Q-46,-20 -6,-30 Q34,-34 44,0 Q48,22 24,26 L-30,26 Q-40,24 -40,14 Z"/>',
                  fill if fill != "paper" else "paper", dx=-3, dy=-3, width=3 / max(s, 0.3))
    shade = (fill if fill != "paper" else "paper") + "-shade"
    for row, (y, x0, x1) in enumerate(((-18, -26, 26), (-4, -34, 36), (10, -36, 38))):
        for x in range(x0, x1, 14):
            out += '<path d="M%d,%d Q%d,%d %d,%d" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>' % (
                x, y + 8, x + 7, y - 2, x + 14, y + 8, c("ink"), n(2.2 / max(s, 0.3)))
    # head and snout
    out += shaded(ids, '<path d="M34,2 Q56,2 62,16 Q52,22 38,20 Z"/>', fill if fill != "paper" else "paper", width=3 / max(s, 0.3))
    out += '<circle cx="46" cy="10" r="%s" fill="%s"/>' % (n(2.6), c("ink"))
    # tail curled under
    out += '<path d="M-38,18 Q-52,30 -36,34 Q-20,34 -24,26" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>' % (
        c("ink"), n(3 / max(s, 0.3)))
    (a0, a1), (b0, b1) = legs
    out += '<path d="M%d,26 L%d,34 M%d,26 L%d,34" stroke="%s" stroke-width="%s" stroke-linecap="round"/>' % (
        a0, a1, b0, b1, c("ink"), n(4 / max(s, 0.3)))
    out += '<circle cx="-14" cy="-10" r="5" fill="%s" fill-opacity="0.25"/>' % c("white")
    out += '</g>'
    return out


# ---- the achievement card, its banner and its buttons ----------------------------------------

CARD_W, CARD_H = 420, 140


def achievement_card(ids, look):
    """The card of one achievement: paper with a ribbon by look. "normal" a
    dated quote; "death" a quote with the count of the dead (a dark rim and a
    candle); "pangolin" the first and last achievements."""
    rims = {"normal": "back-one", "death": "cloth-dark", "pangolin": "gold"}
    rim = rims[look]
    out = panel(ids, 2, 2, CARD_W - 4, CARD_H - 4, "panel", r=10, width=2.6)
    out += '<rect x="2" y="2" width="%d" height="8" rx="4" fill="%s"/>' % (CARD_W - 4, c(rim))
    out += '<rect x="2" y="2" width="%d" height="%d" rx="10" fill="none" %s/>' % (CARD_W - 4, CARD_H - 4, ink(2.6))
    out += '<path d="M8,46 L%d,46" fill="none" %s/>' % (CARD_W - 60, ink(1, "ink-soft"))
    if look == "death":
        # a candle in the top right corner
        out += shaded(ids, '<rect x="360" y="18" width="10" height="20" rx="2"/>', "cloth-white", width=1.6)
        out += flat('<path d="M365,8 Q370,14 365,18 Q360,14 365,8 Z"/>', "gold", 1.2)
    elif look == "pangolin":
        out += pangolin(ids, 362, 28, 0.3, "hair-brown")
    else:
        out += '<g transform="translate(352 16) scale(0.6)">%s</g>' % virus(ids, 20, 20, 13, "virus-normal", "sad", 8)
    return out


def banner(ids):
    """The achievement-unlocked banner: a dark ribbon with golden ends."""
    w, h = 248, 64
    out = flat('<path d="M2,14 L20,14 L20,58 L2,58 L10,36 Z"/>', "gold-shade", 2)
    out += flat('<path d="M%d,14 L%d,14 L%d,58 L%d,58 L%d,36 Z"/>' % (w - 2, w - 20, w - 20, w - 2, w - 10), "gold-shade", 2)
    out += panel(ids, 12, 4, w - 24, h - 10, "cloth-dark", r=8, width=2.4)
    out += '<rect x="18" y="9" width="%d" height="%d" rx="5" fill="none" stroke="%s" stroke-width="1.5"/>' % (
        w - 36, h - 20, c("gold"))
    out += flat('<polygon points="%s"/>' % star_points(24, 12, 7, 3), "gold", 1.2)
    out += flat('<polygon points="%s"/>' % star_points(w - 24, 12, 7, 3), "gold", 1.2)
    return out


def link_button(ids):
    """The link of an achievement: a small round play button."""
    out = disc(ids, 12, 12, 10, "button-help", width=1.8)
    out += play_icon(13, 12, 9)
    return out


def share_button(ids, which):
    """The two share buttons: a speech bubble and a paper plane, each in its colour."""
    fill = "hint-blue" if which == 0 else "hint-teal"
    out = disc(ids, 12, 12, 10, fill, width=1.8)
    if which == 0:
        out += flat('<path d="M6,7 L18,7 Q19,7 19,8 L19,14 Q19,15 18,15 L11,15 L8,18 L8,15 L6,15 Q5,15 5,14 L5,8 Q5,7 6,7 Z"/>',
                    "paper", 1.2)
    else:
        out += flat('<path d="M5,12 L19,6 L15,19 L12,14 Z"/>', "paper", 1.2)
        out += '<path d="M12,14 L19,6" fill="none" %s/>' % ink(0.9)
    return out


def text_holder(ids, w, h):
    """An actor that only carries a text label: nothing of it is drawn."""
    return '<rect x="0" y="0" width="%d" height="%d" fill="%s" fill-opacity="0"/>' % (w, h, c("white"))


# ---- pictures with words -----------------------------------------------------------------------

def tagline(ids, language):
    s = words("tagline", language)
    size = fitted(s, 20, 440)
    return text(230, 24, s, size, "gold-light", "ink", 3.5)


def question(ids, language):
    out = panel(ids, 4, 4, 432, 152, "panel", r=16)
    out += token(ids, 50, 52, 26)
    title = words("question_title", language)
    size = fitted(title, 24, 330)
    out += plain_text(96, 58, title, size, "ink", anchor="start")
    body, _ = paragraph(36, 104, words("question_body", language), 15, 370, fill="ink-soft")
    out += body
    return out


def credits_roles(ids, language):
    """Who made the game: its roles, all of them the Trelvox team's."""
    w, h = 300, 250
    out = panel(ids, 4, 4, w - 8, h - 8, "cloth-dark", r=16)
    out += text(w / 2.0, 42, words("credits_title", language), 26, "gold", "ink", 4)
    y = 68
    for role in words("credits_roles", language):
        out += plain_text(w / 2.0, y, role, fitted(role, 13, w - 40), "paper")
        y += 17
    team = words("credits_team", language)
    out += text(w / 2.0, y + 12, team, fitted(team, 18, w - 40), "gold", "ink", 3)
    thanks, _ = paragraph(w / 2.0, y + 34, words("credits_thanks", language), 11, w - 40, fill="gold-light",
                          anchor="middle")
    return out + thanks


CREDITS_SOFTWARE_W, CREDITS_SOFTWARE_H = 560, 128


def credits_software(ids, language):
    """The free software and fonts the game is made with, each with its
    licence, in three columns; where their licences are."""
    w, h = CREDITS_SOFTWARE_W, CREDITS_SOFTWARE_H
    out = panel(ids, 3, 3, w - 6, h - 6, "cloth-dark", r=12, width=2.4)
    heading = words("credits_software", language)
    out += plain_text(w / 2.0, 24, heading, fitted(heading, 14, w - 30), "gold")
    columns, rows = 3, (len(SOFTWARE) + 2) // 3
    column_w = (w - 24) / float(columns)
    for k, item in enumerate(SOFTWARE):
        col, row = k // rows, k % rows
        x, y = 12 + col * column_w + column_w / 2.0, 44 + row * 14
        name, licence = item["name"], " (%s)" % item["licence"]
        size = fitted(name + licence, 10.5, column_w - 8)
        # the name in full light, its licence softer, as one centred line
        left = x - width(name + licence, size) / 2.0
        out += plain_text(left, y, name, size, "paper", anchor="start")
        out += plain_text(left + width(name, size), y, licence, size, "gold-light", anchor="start")
    note = words("credits_licences", language)
    out += plain_text(w / 2.0, h - 12, note, fitted(note, 10, w - 30), "paper", opacity=0.85)
    return out


def credit(ids, key, language, look):
    """A credits actor: a round portrait of a maker's tools, and the role."""
    w, h = 150, 150
    out = disc(ids, 75, 62, 52, "hint-teal" if look == 0 else "hint-orange", width=3)
    out += highlight(52, 30, 14, 6)
    if look == 0:
        # a laptop with a card on its screen
        out += shaded(ids, '<rect x="42" y="36" width="66" height="44" rx="4"/>', "cloth-dark", width=2.4)
        out += '<rect x="47" y="41" width="56" height="34" rx="2" fill="%s"/>' % c("back-one")
        out += flat('<rect x="64" y="45" width="20" height="26" rx="3"/>', "card-home", 1.5)
        out += plain_text(74, 64, "?", 16, "back-one")
        out += shaded(ids, '<path d="M32,82 L118,82 L110,92 L40,92 Z"/>', "metal", width=2.4)
    else:
        # a brush and a note
        out += shaded(ids, '<rect x="40" y="40" width="50" height="40" rx="4"/>', "paper", width=2.4)
        out += '<path d="M46,72 Q58,50 66,62 Q74,72 84,48" fill="none" stroke="%s" stroke-width="4" stroke-linecap="round"/>' % c("hint-blue")
        out += '<path d="M96,88 L96,48 L112,44" fill="none" %s/>' % ink(3)
        out += flat('<ellipse cx="91" cy="89" rx="7" ry="5"/>', "ink", 1)
        out += flat('<path d="M56,90 L82,64 L88,70 L62,96 Z"/>', "cloth-brown", 2)
    label = words(key, language)
    size = fitted(label, 15, w - 8)
    out += text(75, 136, label, size, "paper", "ink", 3)
    return out


def about_text(ids, language):
    w = 440
    out = panel(ids, 4, 4, w - 8, 242, "panel", r=16)
    title = words("about_title", language)
    out += plain_text(w / 2.0, 38, title, fitted(title, 22, w - 40), "back-one")
    return out + _about_body(language, w)


def _about_body(language, w):
    out, y = "", 66
    for para in words("about_text", language):
        body, y = paragraph(24, y, para, 12.5, w - 48, leading=1.32, fill="ink")
        out += body
        y += 6
    return out


WALKER_W, WALKER_H = 64, 40


def pangolin_walker(ids, facing, step):
    """The pangolin of the About screen, which walks on its hill by the arrow
    keys: side on, facing right (1) or left (-1); step 0 and 1 swing its legs
    apart and together, None stands it still."""
    legs = {None: ((-20, -20), (16, 16)), 0: ((-25, -15), (11, 21)), 1: ((-15, -25), (21, 11))}[step]
    body = pangolin(ids, 0, 0, 0.48, "hair-brown", legs)
    flip = "" if facing > 0 else "translate(%d 0) scale(-1 1) " % WALKER_W
    return '<g transform="%stranslate(31 %d)">%s</g>' % (flip, 19 if step == 1 else 20, body)


def pangolin_badge(ids):
    """A decoration of the About screen that grows under the pointer."""
    out = disc(ids, 50, 50, 44, "hill-day", width=3)
    out += highlight(32, 26, 12, 5)
    out += pangolin(ids, 48, 52, 0.62, "hair-brown")
    return out
