"""The 24 characters of the board. Each one: a silhouette (hair or hat), a
skin and hair colour, one feature, and the Shape and Color of its hint: the
shirt is in the hint colour and the chest carries the hint shape."""
from common import c, n, ink, shaded, flat, highlight, star_points

SHAPES = {1: "circle", 2: "square", 3: "triangle", 4: "diamond", 5: "star", 6: "heart"}
COLORS = {1: "hint-blue", 2: "hint-orange", 3: "hint-teal", 4: "hint-plum"}


def emblem(shape, cx, cy, s=11, fill="paper", width=1.3):
    h = s / 2.0
    if shape == 1:
        el = '<circle cx="%s" cy="%s" r="%s"/>' % (n(cx), n(cy), n(h - 0.3))
    elif shape == 2:
        el = '<rect x="%s" y="%s" width="%s" height="%s" rx="1.2"/>' % (n(cx - h + 0.8), n(cy - h + 0.8), n(s - 1.6), n(s - 1.6))
    elif shape == 3:
        el = '<polygon points="%s,%s %s,%s %s,%s"/>' % (n(cx), n(cy - h - 0.5), n(cx + h + 0.6), n(cy + h - 0.2), n(cx - h - 0.6), n(cy + h - 0.2))
    elif shape == 4:
        el = '<polygon points="%s,%s %s,%s %s,%s %s,%s"/>' % (n(cx), n(cy - h - 0.6), n(cx + h - 0.3), n(cy), n(cx), n(cy + h + 0.6), n(cx - h + 0.3), n(cy))
    elif shape == 5:
        el = '<polygon points="%s"/>' % star_points(cx, cy + 0.4, h + 1.0, (h + 1.0) * 0.45)
    else:
        el = ('<path d="M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z"/>'
              % (n(cx), n(cy + h), n(cx - h - 2.2), n(cy - 0.5), n(cx - h * 0.7), n(cy - h - 1.8), n(cx), n(cy - h * 0.35),
                 n(cx + h * 0.7), n(cy - h - 1.8), n(cx + h + 2.2), n(cy - 0.5), n(cx), n(cy + h)))
    return flat(el, fill, width)


# ---- the parts every character has ------------------------------------------

HEAD = '<ellipse cx="28" cy="24" rx="11" ry="12"/>'
BUST = '<path d="M8.5,53 L9.5,47 Q11.5,40.5 21,38.8 L35,38.8 Q44.5,40.5 46.5,47 L47.5,53 Z"/>'


def body(ids, shirt):
    return (shaded(ids, BUST, shirt, dx=-4, dy=-1) +
            shaded(ids, '<path d="M23,33 L33,33 L33.5,39.5 Q28,42 22.5,39.5 Z"/>', SKIN, width=1.5))


def head(ids):
    return (shaded(ids, '<circle cx="17" cy="25.5" r="2.6"/>', SKIN, width=1.5) +
            shaded(ids, '<circle cx="39" cy="25.5" r="2.6"/>', SKIN, width=1.5) +
            shaded(ids, HEAD, SKIN, dx=-2.5, dy=-2))


SKIN = "skin-1"  # set per drawing


def eyes(look, frame, big=False):
    r = 2.1 if big else 1.7
    if look == "Normal" and frame == 1:
        return ('<path d="M22.3,25 Q24,26.6 25.7,25" fill="none" %s/>'
                '<path d="M30.3,25 Q32,26.6 33.7,25" fill="none" %s/>' % (ink(1.2), ink(1.2)))
    if look == "Normal":
        return ('<circle cx="24" cy="25" r="%s" fill="%s"/><circle cx="32" cy="25" r="%s" fill="%s"/>'
                '<circle cx="24.6" cy="24.4" r="0.55" fill="%s"/><circle cx="32.6" cy="24.4" r="0.55" fill="%s"/>'
                % (n(r), c("ink"), n(r), c("ink"), c("white"), c("white")))
    # sick: heavy lids, worried brows
    return ('<circle cx="24" cy="25.7" r="1.35" fill="%s"/><circle cx="32" cy="25.7" r="1.35" fill="%s"/>'
            '<path d="M22,24.4 L26,24.6 M30,24.6 L34,24.4" fill="none" %s/>'
            '<path d="M21.8,20.9 L25.6,22.1 M34.2,20.9 L30.4,22.1" fill="none" %s/>'
            % (c("ink"), c("ink"), ink(1.2), ink(1, "ink-soft")))


def mouth(look, kind="smile"):
    if look != "Normal":
        return '<path d="M24.2,31.6 q1,-1.1 1.9,0 q1,1.1 1.9,0 q1,-1.1 1.9,0 q1,1.1 1.9,0" fill="none" %s/>' % ink(1.1)
    if kind == "none":
        return ""
    if kind == "grin":
        return '<path d="M24,30.2 Q28,35 32,30.2 Z" fill="%s" %s/>' % (c("paper"), ink(1.1))
    if kind == "small":
        return '<path d="M26,31 Q28,32.4 30,31" fill="none" %s/>' % ink(1.1)
    return '<path d="M24.8,30.6 Q28,33.4 31.2,30.6" fill="none" %s/>' % ink(1.2)


def nose():
    return '<ellipse cx="28" cy="28.2" rx="1.5" ry="1.1" fill="%s"/>' % c(SKIN + "-shade")


def cheeks(look):
    o = 0.35 if look == "Normal" else 0.7
    return ('<circle cx="21" cy="29.6" r="1.9" fill="%s" fill-opacity="%s"/>'
            '<circle cx="35" cy="29.6" r="1.9" fill="%s" fill-opacity="%s"/>' % (c("fever"), n(o), c("fever"), n(o)))


def sick_marks(frame):
    y = 15.5 + 2.0 * frame
    drop = ('<path d="M38,%s Q40.6,%s 40.6,%s A2.6,2.6 0 0 1 35.4,%s Q35.4,%s 38,%s Z" fill="%s" %s/>'
            % (n(y), n(y + 3), n(y + 4.6), n(y + 4.6), n(y + 3), n(y), c("sweat"), ink(1)))
    thermo = ('<path d="M30.5,31.8 L37.2,34.4" fill="none" stroke="%s" stroke-width="2.2" stroke-linecap="round"/>'
              '<path d="M30.5,31.8 L37.2,34.4" fill="none" stroke="%s" stroke-width="1" stroke-linecap="round"/>'
              '<circle cx="37.6" cy="34.6" r="1.4" fill="%s" %s/>'
              % (c("ink"), c("paper"), c("fever"), ink(0.8)))
    return thermo + drop


def hint_badge(frame):
    r = 6.2 if frame == 0 else 7.4
    return ('<circle cx="47" cy="9" r="%s" fill="%s" %s/>'
            '<rect x="46" y="%s" width="2" height="%s" rx="1" fill="%s"/>'
            '<circle cx="47" cy="%s" r="1.1" fill="%s"/>'
            % (n(r), c("state-yellow"), ink(1.5), n(9 - r * 0.55), n(r * 0.75), c("ink"), n(9 + r * 0.5), c("ink")))


# ---- the characters -----------------------------------------------------------
# Each entry: id, name, shape, colour, skin, hair colour, and what is drawn
# behind the head, over the head and as the feature.

def hair_cap(hair, fringe=17):
    return flat('<path d="M16.5,25 Q15.6,11 28,10.8 Q40.4,11 39.5,25 Q38.5,%s 28,%s Q17.5,%s 16.5,25 Z"/>'
                % (n(fringe), n(fringe - 0.5), n(fringe)), hair, 1.5)


def baker(ids, hair, look):
    back = ""
    front = (flat('<path d="M17,24 Q16.8,18 19,16.8 L19.6,24 Z"/>', hair, 1.2) +
             flat('<path d="M39,24 Q39.2,18 37,16.8 L36.4,24 Z"/>', hair, 1.2) +
             shaded(ids, '<path d="M19,13.5 Q12.5,10.5 15.6,5.4 Q18.4,1.2 23.6,3 Q28,-0.6 32.4,3 Q37.6,1.2 40.4,5.4 Q43.5,10.5 37,13.5 Z"/>', "cloth-white") +
             shaded(ids, '<rect x="18.5" y="11.5" width="19" height="5.5" rx="1.5"/>', "cloth-white", width=1.8) +
             '<path d="M24,5.5 L24.6,11.4 M32,5.5 L31.4,11.4" fill="none" %s/>' % ink(1, "ink-soft"))
    feature = (flat('<path d="M23,38.4 L33,38.4 L28,41.6 Z"/>', "cloth-red", 1.2) +
               flat('<circle cx="28" cy="39.4" r="1.7"/>', "cloth-red", 1.1))
    return back, front, feature


def postwoman(ids, hair, look):
    back = shaded(ids, '<path d="M19,17 Q8,16.5 5.5,30 Q9,27.5 11.8,29.6 Q10.6,23.4 19.4,23.6 Z"/>', hair, width=1.6)
    front = (flat('<path d="M16.8,20 Q16,26 18,29.5 L19.8,20.5 Z"/>', hair, 1.2) +
             shaded(ids, '<path d="M16.8,20.5 Q16.5,9.6 28,9.6 Q39.5,9.6 39.2,20.5 Z"/>', "cloth-dark", width=1.8) +
             flat('<path d="M26,19.4 Q36,17.6 45,20.6 Q37,24.4 26,21.8 Z"/>', "cloth-dark", 1.6) +
             '<path d="M17,19.8 L39,19.8" fill="none" %s/>' % ink(1.2, "ink-soft"))
    feature = flat('<path d="M36.5,38.6 L40.8,38.8 L47.2,50.6 L44.2,52.4 Z"/>', "cloth-brown", 1.3)
    return back, front, feature


def gardener(ids, hair, look):
    back = ""
    front = (flat('<path d="M17,22 Q16.5,17.5 18.5,16.5 L19.6,23 Z M39,22 Q39.5,17.5 37.5,16.5 L36.4,23 Z"/>', hair, 1.2) +
             shaded(ids, '<ellipse cx="28" cy="15.6" rx="19.5" ry="4.6"/>', "cloth-yellow", width=1.8) +
             shaded(ids, '<path d="M19.2,15.6 Q19,4.8 28,4.6 Q37,4.8 36.8,15.6 Z"/>', "cloth-yellow", width=1.8) +
             flat('<path d="M19.3,12.2 Q28,13.6 36.7,12.2 L36.8,15.2 Q28,16.6 19.2,15.2 Z"/>', "cloth-green", 1.2))
    feature = (flat('<path d="M35.5,12.5 Q38,4.6 45,3.8 Q43.6,10.8 35.5,12.5 Z"/>', "cloth-green", 1.2) +
               '<path d="M36.2,12 Q39.6,8 43.6,5" fill="none" %s/>' % ink(0.8, "ink-soft"))
    return back, front, feature


def pharmacist(ids, hair, look):
    back = flat('<path d="M15.2,32 Q13,10.6 28,10.2 Q43,10.6 40.8,32 Q38,33.4 36.6,31 L19.4,31 Q18,33.4 15.2,32 Z"/>', hair, 1.6)
    front = flat('<path d="M16.8,22.4 Q17.4,11.8 28,11.6 Q38.6,11.8 39.2,22.4 Q34,18 28,19.4 Q22,18 16.8,22.4 Z"/>', hair, 1.4)
    feature = ('<circle cx="24" cy="25" r="3.8" fill="%s" fill-opacity="0.35" %s/>'
               '<circle cx="32" cy="25" r="3.8" fill="%s" fill-opacity="0.35" %s/>'
               '<path d="M27.8,24.6 Q28,23.8 28.2,24.6" fill="none" %s/>'
               % (c("glass"), ink(1.3), c("glass"), ink(1.3), ink(1.3)))
    return back, front, feature


def grandma(ids, hair, look):
    curls = [(18.5, 18.5, 4.2), (21.5, 13.2, 4.6), (28, 11, 5.2), (34.5, 13.2, 4.6), (37.5, 18.5, 4.2),
             (16.8, 23.6, 3.2), (39.2, 23.6, 3.2)]
    outline = "".join('<circle cx="%s" cy="%s" r="%s" fill="none" %s/>' % (n(x), n(y), n(r), ink(2.6)) for x, y, r in curls)
    fill = "".join('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (n(x), n(y), n(r), c(hair)) for x, y, r in curls)
    shade = "".join('<path d="M%s,%s a%s,%s 0 0 0 %s,-%s" fill="none" %s/>'
                    % (n(x - r * 0.5), n(y + r * 0.55), n(r * 0.8), n(r * 0.8), n(r * 0.9), n(r * 0.5), ink(0.9, "hair-grey"))
                    for x, y, r in curls)
    back = ""
    front = outline + fill + shade
    feature = "".join('<circle cx="%s" cy="%s" r="1.25" fill="%s" %s/>'
                      % (n(x), n(39.2 + 0.045 * (x - 28) ** 2), c("paper"), ink(0.7)) for x in (20.5, 23, 25.5, 28, 30.5, 33, 35.5))
    return back, front, feature


def student(ids, hair, look):
    back = ""
    front = (shaded(ids, '<path d="M16.6,21.5 Q16,9.4 28,9.2 Q40,9.4 39.4,21.5 Z"/>', "cloth-red", width=1.8) +
             shaded(ids, '<rect x="15.8" y="18.6" width="24.4" height="4.6" rx="2"/>', "cloth-red", width=1.6) +
             '<path d="M20,19 L20,22.8 M24,19 L24,22.8 M28,19 L28,22.8 M32,19 L32,22.8 M36,19 L36,22.8" fill="none" %s/>' % ink(0.8, "cloth-red-shade"))
    feature = ('<path d="M15.4,25 Q14.2,5.4 28,5 Q41.8,5.4 40.6,25" fill="none" stroke="%s" stroke-width="2.6" stroke-linecap="round"/>'
               '<path d="M15.4,25 Q14.2,5.4 28,5 Q41.8,5.4 40.6,25" fill="none" stroke="%s" stroke-width="1.2" stroke-linecap="round"/>'
               % (c("ink"), c("cloth-dark")) +
               shaded(ids, '<rect x="12.2" y="21" width="6" height="9" rx="2.6"/>', "cloth-dark", width=1.4) +
               shaded(ids, '<rect x="37.8" y="21" width="6" height="9" rx="2.6"/>', "cloth-dark", width=1.4))
    return back, front, feature


def busdriver(ids, hair, look):
    back = ""
    front = (flat('<path d="M17,25 Q16.4,19 18.6,18 L19.8,25 Z M39,25 Q39.6,19 37.4,18 L36.2,25 Z"/>', hair, 1.2) +
             shaded(ids, '<path d="M15.6,19.6 Q14.6,10.6 27,10.2 Q39.6,10.2 41.2,16.2 L41.4,18.6 Q30,16.4 15.6,19.6 Z"/>', "cloth-brown", width=1.8) +
             flat('<path d="M30,17.4 Q40.5,15.6 46,19.2 Q38.5,21.8 30,20.2 Z"/>', "cloth-brown-shade", 1.5) +
             '<path d="M21.5,21.2 L25.6,20.6 M30.4,20.6 L34.5,21.2" fill="none" stroke="%s" stroke-width="2" stroke-linecap="round"/>' % c(hair))
    feature = flat('<path d="M21.4,30.4 Q24.6,27.2 28,29 Q31.4,27.2 34.6,30.4 Q31.6,32.6 28,30.8 Q24.4,32.6 21.4,30.4 Z"/>', hair, 1.2)
    return back, front, feature


def kid(ids, hair, look):
    back = ""
    front = (flat('<path d="M17,25 L15.6,21.4 L18.2,21.6 L17.6,18.4 L20.4,20.4 Z M39,25 L40.4,21.4 L37.8,21.6 L38.4,18.4 L35.6,20.4 Z"/>', hair, 1.1) +
             shaded(ids, '<path d="M17,20.6 Q17,10 28,10 Q39,10 39,20.6 Z"/>', "cloth-yellow", width=1.8) +
             flat('<path d="M25.4,10.3 L30.6,10.3 L32.2,20.5 L23.8,20.5 Z"/>', "cloth-red", 1.2) +
             flat('<path d="M17,19.6 Q28,22.6 39,19.6 L39.4,21.4 Q28,24.6 16.6,21.4 Z"/>', "cloth-red", 1.3))
    feature = ('<path d="M28,10 L28,5.6" fill="none" %s/>' % ink(1.4) +
               flat('<ellipse cx="23.4" cy="5.2" rx="4.6" ry="1.6" transform="rotate(-8 23.4 5.2)"/>', "hint-blue", 1.2) +
               flat('<ellipse cx="32.6" cy="5.2" rx="4.6" ry="1.6" transform="rotate(-8 32.6 5.2)"/>', "cloth-red", 1.2) +
               '<circle cx="28" cy="5.4" r="1.3" fill="%s" %s/>' % (c("cloth-yellow"), ink(0.9)) +
               "".join('<circle cx="%s" cy="%s" r="0.55" fill="%s"/>' % (n(x), n(y), c("skin-3-shade"))
                       for x, y in ((20.6, 28.2), (22, 29.4), (19.8, 30), (35.4, 28.2), (34, 29.4), (36.2, 30))))
    return back, front, feature


def firefighter(ids, hair, look):
    back = ""
    front = (shaded(ids, '<path d="M16.4,21.6 Q16,7.8 28,7.6 Q40,7.8 39.6,21.6 Z"/>', "cloth-red", width=1.8) +
             '<path d="M28,7.8 L28,21" fill="none" %s/>' % ink(1.2, "cloth-red-shade") +
             shaded(ids, '<path d="M12.6,21 Q28,24.4 43.4,21 Q45,23.8 40.4,24.6 Q28,26.6 15.6,24.6 Q11,23.8 12.6,21 Z"/>', "cloth-red", width=1.6) +
             shaded(ids, '<path d="M24.6,11 L31.4,11 L31.4,16.4 Q28,19.2 24.6,16.4 Z"/>', "gold", width=1.2))
    feature = ('<ellipse cx="34.4" cy="30.6" rx="2.6" ry="1.6" fill="%s" fill-opacity="0.55"/>'
               '<ellipse cx="21" cy="27.6" rx="1.8" ry="1.2" fill="%s" fill-opacity="0.45"/>'
               '<ellipse cx="31" cy="21" rx="1.6" ry="1" fill="%s" fill-opacity="0.45"/>' % (c("ink"), c("ink"), c("ink")))
    return back, front, feature


def musician(ids, hair, look):
    bumps = [(28, 6.5, 6), (19.6, 9, 6), (36.4, 9, 6), (13.8, 15.6, 5.8), (42.2, 15.6, 5.8), (12.4, 23.4, 5),
             (43.6, 23.4, 5), (14.6, 29.6, 4.2), (41.4, 29.6, 4.2), (28, 16, 10)]
    outline = "".join('<circle cx="%s" cy="%s" r="%s" fill="none" %s/>' % (n(x), n(y), n(r), ink(3)) for x, y, r in bumps)
    fill = "".join('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (n(x), n(y), n(r), c(hair)) for x, y, r in bumps)
    back = outline + fill
    front = flat('<path d="M17.4,21.6 Q18,13.6 28,13.4 Q38,13.6 38.6,21.6 Q33,17.6 28,18.6 Q23,17.6 17.4,21.6 Z"/>', hair, 1.2)
    feature = '<circle cx="16.6" cy="30.4" r="2.2" fill="none" stroke="%s" stroke-width="1.4"/>' % c("gold")
    return back, front, feature


def painter(ids, hair, look):
    back = ""
    front = (hair_cap(hair, 18) +
             shaded(ids, '<path d="M14.6,17.8 Q13.4,9.6 27,8.8 Q41.4,8.2 42.4,13.8 Q42.6,18 36,18.6 Q26,19.8 14.6,17.8 Z"/>', "cloth-dark", width=1.8) +
             '<path d="M30,9 L31.4,5.8" fill="none" %s/>' % ink(2))
    feature = ('<path d="M37.6,30 L44.2,13.4" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>'
               '<path d="M37.6,30 L44.2,13.4" fill="none" stroke="%s" stroke-width="1.6" stroke-linecap="round"/>'
               % (c("ink"), c("cloth-brown")) +
               flat('<path d="M43.2,15.6 L45.4,10.2 Q47.6,10.6 46.6,13 L45.2,16.4 Z"/>', "fever", 1.1))
    return back, front, feature


def guard(ids, hair, look):
    back = ""
    front = (flat('<path d="M17,24 Q16.4,19 18.4,18.4 L19.6,24 Z M39,24 Q39.6,19 37.6,18.4 L36.4,24 Z"/>', hair, 1.2) +
             shaded(ids, '<path d="M16.4,17 Q15.6,8.4 28,7.8 Q40.4,8.4 39.6,17 Z"/>', "cloth-dark", width=1.8) +
             shaded(ids, '<rect x="16.8" y="14.6" width="22.4" height="4" rx="1"/>', "cloth-yellow", width=1.4) +
             flat('<path d="M17.4,18.4 Q28,23 38.6,18.4 L38.8,20 Q28,24.8 17.2,20 Z"/>', "ink", 1))
    feature = ('<rect x="19.8" y="22.8" width="7" height="4.6" rx="1.8" fill="%s" %s/>'
               '<rect x="29.2" y="22.8" width="7" height="4.6" rx="1.8" fill="%s" %s/>'
               '<path d="M26.8,24 L29.2,24" fill="none" %s/>'
               '<path d="M21,24.2 L23.2,23.6 M30.4,24.2 L32.6,23.6" fill="none" stroke="%s" stroke-width="0.8" stroke-linecap="round"/>'
               % (c("cloth-dark"), ink(1.2), c("cloth-dark"), ink(1.2), ink(1.2), c("white")))
    return back, front, feature


def shopkeeper(ids, hair, look):
    back = ""
    front = (flat('<path d="M16.8,26 Q16,19.6 18.8,18.2 L20.4,25 Z M39.2,26 Q40,19.6 37.2,18.2 L35.6,25 Z"/>', hair, 1.2) +
             highlight(23.4, 15.6, 3.6, 1.6, 0.6))
    feature = (flat('<path d="M17.4,25.6 Q17,38.6 28,40 Q39,38.6 38.6,25.6 Q37.2,31.6 33,32 Q28,29.2 23,32 Q18.8,31.6 17.4,25.6 Z"/>', hair, 1.4))
    return back, front, feature


def fisherman(ids, hair, look):
    back = ""
    front = (shaded(ids, '<path d="M18,18 Q17.6,7.6 28,7.4 Q38.4,7.6 38,18 Z"/>', "cloth-yellow", width=1.8) +
             shaded(ids, '<path d="M10.4,21.8 Q12.4,15.6 18,16.2 L38,16.2 Q44.6,15.8 46.8,23 Q42,21.2 38,20.4 L18,20.4 Q13.6,20.8 10.4,21.8 Z"/>', "cloth-yellow", width=1.6))
    feature = flat('<path d="M18.4,28.4 Q19.4,39 28,39.6 Q36.6,39 37.6,28.4 Q33.4,32.8 28,32.2 Q22.6,32.8 18.4,28.4 Z"/>', hair, 1.4)
    return back, front, feature


def builder(ids, hair, look):
    back = ""
    front = (flat('<path d="M17,25 Q16.6,20.4 18.6,19.6 L19.8,25 Z M39,25 Q39.4,20.4 37.4,19.6 L36.2,25 Z"/>', hair, 1.2) +
             shaded(ids, '<path d="M16.6,20.4 Q16.6,8.2 28,8.2 Q39.4,8.2 39.4,20.4 Z"/>', "cloth-yellow", width=1.8) +
             flat('<path d="M26,8.6 L30,8.6 L30.6,20 L25.4,20 Z"/>', "cloth-yellow-shade", 1.1) +
             shaded(ids, '<rect x="13.2" y="19" width="29.6" height="3.6" rx="1.8"/>', "cloth-yellow", width=1.5))
    feature = ('<g transform="rotate(-30 34.4 30)">%s%s</g>'
               % (flat('<rect x="30.6" y="28.6" width="7.6" height="2.8" rx="1"/>', "cloth-white", 1),
                  flat('<rect x="33" y="26.2" width="2.8" height="7.6" rx="1"/>', "cloth-white", 1)))
    return back, front, feature


def librarian(ids, hair, look):
    back = ""
    front = (shaded(ids, '<circle cx="28" cy="8" r="5.2"/>', hair, width=1.6) + hair_cap(hair, 17) +
             '<path d="M19.6,4.4 L36.4,10.6" fill="none" stroke="%s" stroke-width="2.8" stroke-linecap="round"/>'
             '<path d="M20.4,4.7 L35.6,10.3" fill="none" stroke="%s" stroke-width="1.4" stroke-linecap="round"/>'
             % (c("ink"), c("cloth-yellow")))
    feature = ('<path d="M19.2,22.4 L26.8,24.2 Q26.4,28.2 23.6,28.2 Q20.2,28 19.2,22.4 Z" fill="%s" fill-opacity="0.35" %s/>'
               '<path d="M36.8,22.4 L29.2,24.2 Q29.6,28.2 32.4,28.2 Q35.8,28 36.8,22.4 Z" fill="%s" fill-opacity="0.35" %s/>'
               '<path d="M26.8,24.4 L29.2,24.4" fill="none" %s/>'
               % (c("glass"), ink(1.3), c("glass"), ink(1.3), ink(1.2)))
    return back, front, feature


def athlete(ids, hair, look):
    back = ""
    front = (flat('<path d="M16.8,21.6 Q16.4,11.8 28,11.4 Q39.6,11.8 39.2,21.6 Q36,15.6 28,16 Q20,15.6 16.8,21.6 Z"/>', hair, 1.4) +
             shaded(ids, '<path d="M16.4,18.2 Q28,14.2 39.6,18.2 L39.8,22 Q28,18 16.2,22 Z"/>', "cloth-red", width=1.4) +
             '<path d="M17,20.4 Q28,16.4 39,20.4" fill="none" stroke="%s" stroke-width="0.9"/>' % c("paper"))
    feature = (flat('<path d="M39.4,19.4 L45.4,16.6 L44.6,20.2 Z"/>', "cloth-red", 1.1) +
               flat('<path d="M39.4,20.6 L45,23.8 L41.6,24.4 Z"/>', "cloth-red", 1.1))
    return back, front, feature


def singer(ids, hair, look):
    back = shaded(ids, '<path d="M14.6,39 Q9.4,31 13.6,22 Q12.6,9.6 28,9.2 Q43.4,9.6 42.4,22 Q46.6,31 41.4,39 Q36.6,36.2 36.4,29 L19.6,29 Q19.4,36.2 14.6,39 Z"/>', hair, width=1.6)
    front = flat('<path d="M17,22.4 Q18.6,10.6 30,10.6 Q39.6,11.6 39.6,21.4 Q34.4,14.6 27,16.8 Q21.6,18.6 17,22.4 Z"/>', hair, 1.4)
    petals = "".join('<circle cx="%s" cy="%s" r="2" fill="%s" %s/>' % (n(x), n(y), c("fever"), ink(0.9))
                     for x, y in ((15.4, 14.6), (18.6, 15.4), (18.4, 18.8), (15, 19.4), (13.4, 16.8)))
    feature = petals + '<circle cx="16.2" cy="17" r="1.4" fill="%s"/>' % c("gold")
    return back, front, feature


def scientist(ids, hair, look):
    back = (flat('<path d="M19,22 L11.4,19.8 L14.6,17.4 L9.4,13.4 L15.4,13.2 L13.4,7.8 L19.6,11.6 L22,13 Z"/>', hair, 1.4) +
            flat('<path d="M37,22 L44.6,19.8 L41.4,17.4 L46.6,13.4 L40.6,13.2 L42.6,7.8 L36.4,11.6 L34,13 Z"/>', hair, 1.4))
    front = (flat('<path d="M22,13.4 L24,9.4 L26,12.6 L28.4,8.8 L30,12.4 L32.4,9.6 L34,13.4 Z"/>', hair, 1.2) +
             '<path d="M16.6,16.6 Q28,13.4 39.4,16.6" fill="none" stroke="%s" stroke-width="2.6"/>' % c("cloth-dark"))
    feature = (shaded(ids, '<circle cx="23.4" cy="15.8" r="3.7"/>', "metal", width=1.3) +
               shaded(ids, '<circle cx="32.6" cy="15.8" r="3.7"/>', "metal", width=1.3) +
               '<circle cx="23.4" cy="15.8" r="2.3" fill="%s"/><circle cx="32.6" cy="15.8" r="2.3" fill="%s"/>' % (c("glass"), c("glass")) +
               highlight(22.6, 15, 1, 0.6, 0.9) + highlight(31.8, 15, 1, 0.6, 0.9))
    return back, front, feature


def clerk(ids, hair, look):
    back = ""
    front = (flat('<path d="M16.6,24 Q15.4,10.8 28,10.6 Q40.6,10.8 39.6,24 Q38.8,17.4 33.4,15.8 Q26.6,19.6 18.6,18.2 Q17.2,20.4 16.6,24 Z"/>', hair, 1.4) +
             '<path d="M33.6,11.2 Q32.4,13.6 33.4,15.8" fill="none" %s/>' % ink(0.9, "ink-soft"))
    feature = (flat('<path d="M21.6,38 L27.4,40.6 L21.6,43.4 Z"/>', "cloth-dark", 1.2) +
               flat('<path d="M34.4,38 L28.6,40.6 L34.4,43.4 Z"/>', "cloth-dark", 1.2) +
               flat('<rect x="26.6" y="39.2" width="2.8" height="2.8" rx="0.8"/>', "cloth-dark", 1))
    return back, front, feature


def magician(ids, hair, look):
    back = ""
    front = (flat('<path d="M17,25 Q16.4,19.6 18.6,18.6 L19.8,25 Z M39,25 Q39.6,19.6 37.4,18.6 L36.2,25 Z"/>', hair, 1.2) +
             shaded(ids, '<ellipse cx="28" cy="15.4" rx="14" ry="3"/>', "cloth-dark", width=1.7) +
             shaded(ids, '<path d="M19.8,15.4 L20.6,1.2 L35.4,1.2 L36.2,15.4 Q28,17.2 19.8,15.4 Z"/>', "cloth-dark", width=1.8) +
             flat('<path d="M20.2,10.4 Q28,11.8 35.8,10.4 L36,13.4 Q28,14.8 20,13.4 Z"/>', "cloth-red", 1.1))
    feature = ('<circle cx="32" cy="25" r="3.7" fill="%s" fill-opacity="0.3" stroke="%s" stroke-width="1.4"/>'
               '<path d="M35.6,26.2 Q38.6,30 37.6,35" fill="none" stroke="%s" stroke-width="0.8"/>'
               % (c("glass"), c("gold"), c("gold")))
    return back, front, feature


def punk(ids, hair, look):
    back = ""
    front = (flat('<path d="M22.6,17 L19.6,3.4 L24.8,9.2 L28,0.8 L31.2,9.2 L36.4,3.4 L33.4,17 Q28,14.6 22.6,17 Z"/>', "cloth-green", 1.6) +
             '<path d="M18,19 Q17.4,23 18,26 M38,19 Q38.6,23 38,26" fill="none" stroke="%s" stroke-width="1.6" stroke-dasharray="0.6 1.4" stroke-linecap="round"/>' % c(hair))
    feature = ('<circle cx="39.4" cy="28.6" r="1.9" fill="none" stroke="%s" stroke-width="1.2"/>' % c("metal") +
               flat('<path d="M21.6,38.6 L34.4,38.6 L34.4,41 L21.6,41 Z"/>', "cloth-dark", 1.1) +
               "".join('<polygon points="%s,41 %s,43.2 %s,41" fill="%s"/>' % (n(x - 1), n(x), n(x + 1), c("metal")) for x in (23.6, 28, 32.4)))
    return back, front, feature


def toddler(ids, hair, look):
    back = ""
    front = ('<path d="M28.4,12.6 Q23.6,7 27.6,4.6 Q32,3.6 31.4,7.8 Q30.6,10.2 28.2,9.2" fill="none" stroke="%s" stroke-width="3.4" stroke-linecap="round"/>'
             '<path d="M28.4,12.6 Q23.6,7 27.6,4.6 Q32,3.6 31.4,7.8 Q30.6,10.2 28.2,9.2" fill="none" stroke="%s" stroke-width="1.8" stroke-linecap="round"/>'
             % (c("ink"), c(hair)))
    feature = ('' if look != "Normal" else
               flat('<ellipse cx="28" cy="31.6" rx="4.4" ry="2.6"/>', "cloth-yellow", 1.2) +
               '<circle cx="28" cy="31.6" r="1.4" fill="%s" %s/>' % (c("fever"), ink(0.8)))
    return back, front, feature


def sailor(ids, hair, look):
    back = ""
    front = (flat('<path d="M17,24 Q16.4,19.4 18.6,18.6 L19.6,24 Z M39,24 Q39.6,19.4 37.4,18.6 L36.4,24 Z"/>', hair, 1.2) +
             shaded(ids, '<path d="M18.6,16 Q18.4,8.6 28,8.4 Q37.6,8.6 37.4,16 Z"/>', "cloth-white", width=1.8) +
             shaded(ids, '<rect x="16.4" y="14.4" width="23.2" height="5" rx="2.4"/>', "cloth-white", width=1.6) +
             '<path d="M18,17 L38,17" fill="none" stroke="%s" stroke-width="1.2"/>' % c("cloth-dark"))
    feature = (flat('<path d="M9.6,46.4 Q11.4,40.6 20.6,38.8 L24.4,43.6 Q17,44.6 9.6,46.4 Z"/>', "cloth-dark", 1.2) +
               flat('<path d="M46.4,46.4 Q44.6,40.6 35.4,38.8 L31.6,43.6 Q39,44.6 46.4,46.4 Z"/>', "cloth-dark", 1.2) +
               '<path d="M11.6,44.4 Q16,42.6 21.6,41.6 M44.4,44.4 Q40,42.6 34.4,41.6" fill="none" stroke="%s" stroke-width="0.9"/>' % c("paper"))
    return back, front, feature


# id, name, shape, colour, skin, hair, drawing, mouth, big eyes
CHARACTERS = [
    (8, "Baker", 5, 4, "skin-2", "hair-brown", baker, "grin", False),
    (32, "Postwoman", 1, 1, "skin-1", "hair-blond", postwoman, "smile", False),
    (34, "Gardener", 3, 3, "skin-3", "hair-brown", gardener, "smile", False),
    (38, "Pharmacist", 5, 3, "skin-4", "hair-black", pharmacist, "small", False),
    (40, "Grandma", 6, 2, "skin-1", "hair-white", grandma, "smile", False),
    (42, "Student", 3, 1, "skin-5", "hair-black", student, "grin", False),
    (44, "BusDriver", 2, 4, "skin-2", "hair-grey", busdriver, "none", False),
    (46, "Kid", 2, 2, "skin-1", "hair-red", kid, "grin", True),
    (48, "Firefighter", 1, 2, "skin-3", "hair-brown", firefighter, "smile", False),
    (50, "Musician", 2, 3, "skin-5", "hair-black", musician, "grin", False),
    (52, "Painter", 4, 3, "skin-2", "hair-black", painter, "small", False),
    (54, "CrossingGuard", 5, 1, "skin-3", "hair-brown", guard, "small", False),
    (56, "Grocer", 4, 4, "skin-4", "hair-black", shopkeeper, "smile", False),
    (58, "Fisherman", 6, 1, "skin-2", "hair-white", fisherman, "smile", False),
    (60, "Builder", 3, 2, "skin-4", "hair-red", builder, "grin", False),
    (62, "Librarian", 3, 4, "skin-1", "hair-red", librarian, "small", False),
    (64, "Athlete", 6, 3, "skin-5", "hair-black", athlete, "grin", False),
    (66, "Singer", 5, 2, "skin-3", "hair-brown", singer, "smile", False),
    (68, "Scientist", 4, 1, "skin-1", "hair-white", scientist, "small", False),
    (70, "Clerk", 2, 1, "skin-2", "hair-black", clerk, "small", False),
    (72, "Magician", 6, 4, "skin-1", "hair-grey", magician, "smile", False),
    (74, "Punk", 1, 4, "skin-2", "hair-black", punk, "small", False),
    (76, "Toddler", 1, 3, "skin-1", "hair-blond", toddler, "none", True),
    (78, "Sailor", 4, 2, "skin-4", "hair-brown", sailor, "smile", False),
]

LOOKS = {"Normal": 2, "Sick": 2, "SickHint": 2}
DURATIONS = {"Normal": [2600, 140], "Sick": [500, 500], "SickHint": [320, 320]}


def draw(ids, spec, look, frame):
    global SKIN
    cid, name, shape, colour, skin, hair, fn, mouth_kind, big = spec
    SKIN = "skin-sick" if look != "Normal" else skin
    back, front, feature = fn(ids, hair, look)
    parts = [back, body(ids, COLORS[colour]), head(ids), front,
             eyes(look, frame, big), nose(), cheeks(look), mouth(look, mouth_kind), feature,
             emblem(shape, 28, 46.6)]
    if look != "Normal":
        parts.append(sick_marks(frame))
    if look == "SickHint":
        parts.append(hint_badge(frame))
    return "".join(parts)
