#!/usr/bin/env python3
"""Draws the board's art and writes its actor types.

Writes game/art/board/*.svg (one file per animation: a sheet of its frames
side by side), game/art/backgrounds/board.svg, healthy.svg and shadow.svg,
the tile game/art/tiles/black.svg, and
game/resources/actors-board.json. Run it from anywhere; it needs only Python 3.
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # no cache files beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import characters as ch  # noqa: E402
import board_props as pc  # noqa: E402
import backgrounds as bg  # noqa: E402
from common import GAME, Ids, Writer, sheet, svg  # noqa: E402

ART = Writer(os.path.join(GAME, "art", "board"))
BACKGROUNDS = Writer(os.path.join(GAME, "art", "backgrounds"))
TILES = Writer(os.path.join(GAME, "art", "tiles"))


def file_name(type_id, animation):
    return "%d-%s.svg" % (type_id, animation.lower().replace(" ", ""))


class Type:
    def __init__(self, type_id, name, size, description, default=None):
        self.id, self.name, self.size, self.description, self.default = type_id, name, size, description, default
        self.animations = []

    def add(self, animation, frames, durations=None, loop=True):
        """frames: a list of functions of an Ids, one per frame."""
        w, h = self.size
        ids = Ids("a")
        bodies = [f(ids) for f in frames]
        name = ART.put(file_name(self.id, animation), sheet(w, h, bodies))
        self.animations.append((animation, name, len(frames), durations, loop))
        return self


TYPES = []


def new(type_id, name, size, description, default=None):
    t = Type(type_id, name, size, description, default)
    TYPES.append(t)
    return t


def still(fn):
    return [fn]


# ---- cards ----------------------------------------------------------------------

for kind in (2, 6, 214, 216):
    home, which = pc.CARD_KINDS[kind]
    t = new(kind, pc.CARD_NAMES[kind], (56, 56),
            "%s card of the %s set: face, back, and the back with the hint rims (healthy, sick, infected)"
            % ("Home" if home else "Work", "first" if which == 1 else "second (blue)"), "Verso")
    t.add("Recto", still(lambda ids, k=kind: pc.card_face(ids, k)))
    t.add("Verso", still(lambda ids, k=kind: pc.card_back(ids, k)))
    for state in ("Vert", "Jaune", "Rouge"):
        t.add("Verso " + state, still(lambda ids, k=kind, s=state: pc.card_back(ids, k, s)))

# ---- characters -------------------------------------------------------------------

for spec in ch.CHARACTERS:
    cid, name, shape, colour = spec[:4]
    t = new(cid, name, (56, 56), "Character: Shape %d (%s), Color %d (%s)"
            % (shape, ch.SHAPES[shape], colour, ch.COLORS[colour].split("-")[1]), "Normal")
    for look, count in ch.LOOKS.items():
        t.add(look, [lambda ids, s=spec, l=look, f=f: ch.draw(ids, s, l, f) for f in range(count)], ch.DURATIONS[look])

# ---- the virus ----------------------------------------------------------------------

t = new(88, "Virus", (40, 40), "Virus bubble over an infected card: a living loop and a healing death per kind", "Normal")
for k, (living, death, colour, _) in enumerate(pc.KINDS):
    t.add(living, [lambda ids, k=k, f=f: pc.virus_body(ids, k, 20, 20, 11, f) for f in range(4)], 200 if k == 0 else 150)
    t.add(death, [lambda ids, k=k, f=f: pc.virus_death(ids, k, f) for f in range(6)], 70, loop=False)

# ---- level pieces ---------------------------------------------------------------------

new(711, "Pill", (28, 28), "The pill over the infected card the pill bonus heals").add("Normal", still(pc.pill))
new(201, "ZelkovToken", (24, 24), "Zelkov token: plain (the gauge's orange), yellow, red", "Plain") \
    .add("Plain", still(lambda ids: pc.token(ids, "gauge-orange"))) \
    .add("Yellow", still(lambda ids: pc.token(ids, "gauge-yellow"))) \
    .add("Red", still(lambda ids: pc.token(ids, "token-red")))
new(263, "Sparkle", (16, 16), "Sparkle particle").add(
    "Normal", [lambda ids: pc.sparkle(8, 8, 7.5), lambda ids: pc.sparkle(8, 8, 6.2, 0.9, "white")], 100)
new(447, "Firework", (12, 12), "Firework particle of the victory").add(
    "Normal", [lambda ids, col=col: pc.firework(col) for col in ("gold-light", "fever", "sweat")], 90)
new(453, "Syringe", (pc.SYRINGE_W, pc.SYRINGE_H),
    "Syringe gauge: the game fills columns 8 to 24 from row 165 up to row 45").add("Normal", still(pc.syringe))
new(459, "Graduation", (16, 5), "Graduation mark of a medal target on the syringe").add(
    "Normal", still(lambda ids: pc.graduation()))
t = new(486, "StarMarker", (28, 28), "Medal marker beside the syringe: bronze, silver, gold, and the virus looks", "bronze")
for metal in ("bronze", "silver", "gold"):
    t.add(metal, still(lambda ids, m=metal: pc.medal_star(ids, m)))
for k, (_, _, _, look) in enumerate(pc.KINDS):
    t.add(look, still(lambda ids, k=k: pc.mini_virus(ids, k, 14, 14, 8.5)))
t = new(586, "VirusKindIcon", (24, 24), "Icon of the level's virus kind", "Worrying")
for k, (_, _, _, look) in enumerate(pc.KINDS):
    t.add(look, still(lambda ids, k=k: pc.mini_virus(ids, k, 12, 12, 7.2)))
t.add("Normal", still(lambda ids: pc.mini_virus(ids, 1, 12, 12, 7.2, "metal")))
new(450, "VictoryPicture", (260, 90), "Victory picture: \"un\" in French, \"deux\" in English", "deux") \
    .add("un", still(lambda ids: pc.victory(ids, "Victoire\u00a0!"))) \
    .add("deux", still(lambda ids: pc.victory(ids, "Victory!")))
new(662, "CardBubble", (228, 64), "Speech bubble over a turned card; its text goes at (10, 5), 208 wide").add(
    "Normal", still(pc.card_bubble))
new(103, "CharacterBubble", (144, 136), "Speech bubble of the level's character (\"deux\": alone, without its tail)", "un") \
    .add("un", still(lambda ids: pc.character_bubble(ids, False))) \
    .add("deux", still(lambda ids: pc.character_bubble(ids, True)))
new(219, "IntroText", (120, 96), "Text box of the intro and cinematic texts (its label hides the picture)").add(
    "Normal", still(lambda ids: pc.intro_text_area()))
new(101, "OkButton", (80, 44), "OK button").add("Normal", still(pc.ok_button))
new(161, "RetryButton", (64, 64), "Retry button of the level panel").add("Normal", still(pc.retry_button))
new(163, "NextLevelButton", (64, 64), "Next-level button: red while the board is played, green once won", "rouge") \
    .add("rouge", still(lambda ids: pc.next_button(ids, "button-stop"))) \
    .add("vert", still(lambda ids: pc.next_button(ids, "button-go")))
new(582, "HelpButton", (48, 48), "Help button of the level panel").add("Normal", still(pc.help_button))
new(379, "TimeBar", (360, 12), "Time bar of the memorising phase").add("Normal", still(pc.time_bar))
new(688, "RedZelkovCounter", (36, 36), "Red Zelkov counter: a stack of red tokens").add("Normal", still(pc.red_counter))
new(360, "Lamp", (32, 32), "Decoration: a hanging lamp that flickers").add("Normal", still(pc.lamp))
new(362, "Glow", (64, 64), "Decoration: a soft pool of light").add("Normal", still(lambda ids: pc.glow()))
new(155, "Flask", (48, 48), "Decoration: a lab flask that pops in").add("Normal", still(pc.flask))

# ---- backgrounds -----------------------------------------------------------------------

BACKGROUNDS.put("board.svg", bg.picture(True))
BACKGROUNDS.put("healthy.svg", bg.picture(False))
BACKGROUNDS.put("shadow.svg", bg.shadow())
TILES.put("black.svg", bg.black_tile())

# ---- the actor types' file --------------------------------------------------------------


DATA_FILE = os.path.join(GAME, "resources", "actors-board.json")


def game_data():
    """What the game's data has added to each type (behaviours, physics, group
    ...): kept as it is, since this script only owns the sprites."""
    if not os.path.exists(DATA_FILE):
        return {}
    with open(DATA_FILE, encoding="utf-8") as f:
        text = "".join(line for line in f if not line.lstrip().startswith("//"))
    return {t["id"]: {k: v for k, v in t.items() if k not in ("id", "name", "description", "sprite")}
            for t in json.loads(text)["actorTypes"]}


DATA = game_data()


def actor_json(t):
    lines = ['    {"id": %d, "name": %s, "description": %s,' % (t.id, json.dumps(t.name), json.dumps(t.description)),
             '     "sprite": {"id": %d,%s "animations": [' % (1000 + t.id, (' "defaultAnimation": %s,' % json.dumps(t.default)) if t.default else "")]
    anims = []
    for name, file, count, durations, loop in t.animations:
        a = '{"name": %s, "image": "../art/board/%s"' % (json.dumps(name), file)
        if count > 1:
            a += ', "across": %d' % count
            a += ', "durations": %s' % (json.dumps(durations) if isinstance(durations, list) else str(durations))
        if not loop:
            a += ', "loop": false'
        anims.append("       " + a + "}")
    lines.append(",\n".join(anims))
    lines.append("     ]}" + "".join(",\n     %s: %s" % (json.dumps(k), json.dumps(v))
                                         for k, v in DATA.get(t.id, {}).items()) + "}")
    return "\n".join(lines)


HEADER = """// The board's actor types: their sprites (frame size, animations, frame
// durations in ms, loops). Written by tools/art/draw_board.py with the art,
// which keeps what follows each sprite: the physics, group, behaviours and
// event script the game's data gives the type.
// A sprite's id is 1000 + its actor type's id. Characters: the description
// gives the Shape and Color their "Character_Code" takes.
"""

with open(DATA_FILE, "w", encoding="utf-8") as f:
    f.write(HEADER)
    f.write('{\n  "actorTypes": [\n')
    f.write(",\n".join(actor_json(t) for t in TYPES))
    f.write('\n  ],\n  "backgrounds": [\n'
            '    {"id": 900, "name": "Board", "image": "../art/backgrounds/board.svg"},\n'
            '    {"id": 901, "name": "Healthy", "image": "../art/backgrounds/healthy.svg"},\n'
            '    {"id": 902, "name": "Shadow", "image": "../art/backgrounds/shadow.svg"}\n'
            '  ],\n  "tilesets": [\n'
            '    {"id": 903, "name": "Black", "tileSize": [32, 32], "image": "../art/tiles/black.svg"}\n'
            '  ]\n}\n')

print("%d actor types, %d art files" % (len(TYPES), len(ART.written) + len(BACKGROUNDS.written) + len(TILES.written)))
