#!/usr/bin/env python3
"""Writes the 37 board scenes, game/scenes/board/level-NN.json, from the level
table below and the texts of game/texts/boards.json. Each scene extends
game/scenes/board/board.json and gives its cards, its level's values and its
next scene. Run it from anywhere after changing the table or the texts; it
needs only Python 3 and checks every board it writes.
"""
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
GAME = os.path.join(os.path.dirname(os.path.dirname(HERE)), "game")
OUT = os.path.join(GAME, "scenes", "board")

# One row per level: level, scene, pairs, character set, infection kind (-1: kind
# 0 and no infection at the start), infections at the start, target score, the
# help panel shown after the intro (None: none). Boards of sets 4 and 5 deal
# `main` pairs from the set's first list and the rest from its blue list.
LEVELS = [
    # L  scene pairs set kind start target help
    (0, 80, 3, 0, -1, 0, 3, 558),
    (1, 81, 4, 0, 0, 1, 4, 566),
    (2, 82, 6, 1, 0, 1, 6, 653),
    (3, 83, 6, 1, 0, 2, 6, 560),
    (4, 84, 8, 2, 0, 2, 8, 562),
    (5, 86, 8, 2, 1, 1, 10, 550),
    (6, 87, 8, 2, 1, 2, 10, None),
    (7, 88, 10, 4, 1, 2, 12, 655),
    (8, 89, 10, 4, 0, 3, 12, None),
    (9, 90, 10, 4, 1, 2, 12, 568),
    (10, 91, 10, 4, 1, 3, 12, None),
    (11, 92, 10, 4, 4, 2, 15, 554),
    (12, 93, 12, 4, 4, 2, 18, None),
    (13, 94, 12, 3, 1, 3, 18, 564),
    (14, 95, 9, 7, 4, 3, 13, None),
    (15, 96, 15, 3, 4, 3, 22, None),
    (16, 97, 15, 3, 2, 2, 22, 552),
    (17, 100, 15, 5, 2, 2, 26, None),
    (18, 101, 15, 5, 1, 3, 26, None),
    (19, 105, 16, 3, 2, 3, 28, None),
    (20, 106, 16, 6, 4, 3, 28, None),
    (21, 107, 17, 6, 2, 3, 29, None),
    (22, 108, 17, 6, 3, 2, 29, 556),
    (23, 109, 18, 6, 3, 2, 36, None),
    (24, 110, 15, 5, 4, 4, 30, None),
    (25, 111, 16, 5, 2, 4, 32, None),
    (26, 112, 18, 6, 3, 3, 36, None),
    (27, 113, 17, 6, 1, 4, 34, None),
    (28, 114, 18, 5, 3, 3, 36, None),
    (29, 115, 18, 6, 2, 4, 36, None),
    (30, 116, 18, 6, 4, 4, 36, None),
    (31, 117, 18, 5, 3, 4, 36, None),
    (32, 118, 18, 6, 2, 5, 36, None),
    (33, 119, 18, 5, 1, 5, 36, None),
    (34, 120, 18, 6, 4, 5, 36, None),
    (35, 121, 18, 5, 2, 5, 36, None),
    (36, 122, 18, 6, 3, 5, 36, None),
]

# The story's chapters: their boards, the story scene after the last one, and
# the doctor's look beside them.
CHAPTERS = [((80, 81, 82, 83, 84), 79, 0), ((86, 87, 88, 89, 90, 91), 102, 0),
            ((92, 93, 94, 95, 96, 97), 103, 1), ((100, 101, 105, 106, 107, 108), 104, 1),
            ((109, 110, 111, 112, 113, 114, 115), 123, 1), ((116, 117, 118, 119, 120, 121, 122), 124, 2)]

# Characters each set offers (its first list, its blue list).
STOCK = {0: (4, 0), 1: (6, 0), 2: (8, 0), 3: (16, 0), 4: (6, 6), 5: (12, 12), 6: (24, 0), 7: (9, 0)}
TWO_SETS = (4, 5)

# The grid of each pair count: rows, columns and the cells (column, row) left empty.
GRIDS = {3: (2, 3, ()), 4: (2, 4, ()), 6: (3, 4, ()), 8: (4, 4, ()), 9: (3, 6, ()), 10: (4, 5, ()),
         12: (4, 6, ()), 15: (5, 6, ()), 16: (6, 6, ((0, 0), (5, 0), (0, 5), (5, 5))),
         17: (6, 6, ((0, 0), (5, 0))), 18: (6, 6, ())}
CARD, STEP, CENTRE = 56, 68, (248, 262)
HOME, WORK, HOME_BLUE, WORK_BLUE = 2, 6, 214, 216


def cards(pairs, two_sets):
    """The cards of a board, row by row: (type, x, y) with x, y the top-left
    corner. Home cards lie on cells whose column + row is even; on a board of
    two sets the first rows hold the main pairs, the rest the blue ones."""
    rows, cols, empty = GRIDS[pairs]
    cells = [(i, j) for j in range(rows) for i in range(cols) if (i, j) not in empty]
    assert len(cells) == 2 * pairs, pairs
    main = cells[:2 * MAIN[pairs]] if two_sets else cells
    out = []
    for i, j in cells:
        home = (i + j) % 2 == 0
        blue = two_sets and (i, j) not in main
        kind = (HOME_BLUE if home else WORK_BLUE) if blue else (HOME if home else WORK)
        x = CENTRE[0] + (2 * i - (cols - 1)) * STEP // 2 - CARD // 2
        y = CENTRE[1] + (2 * j - (rows - 1)) * STEP // 2 - CARD // 2
        out.append((kind, x, y))
    return out


# Pairs of a board of two sets dealt from the main list: whole rows of it.
MAIN = {10: 5, 12: 6, 15: 9, 16: 8, 18: 9}


def duration(pairs):
    """Seconds the cards stay face up while the player memorises them."""
    return 3 if pairs <= 6 else 4 if pairs <= 10 else 5 if pairs <= 15 else 6


def read_json(path):
    with open(path, encoding="utf-8") as f:
        return json.loads("".join(line for line in f if not line.lstrip().startswith("//")))


def actor_types():
    """The actor type ids of the game's resources."""
    ids = set()
    for root, _, files in os.walk(os.path.join(GAME, "resources")):
        for name in files:
            if name.endswith(".json"):
                ids.update(t["id"] for t in read_json(os.path.join(root, name)).get("actorTypes", []))
    return ids


def scene_ids():
    """The ids of the game's scenes, the boards' own included."""
    ids = {level[1] for level in LEVELS}
    for root, _, files in os.walk(os.path.join(GAME, "scenes")):
        for name in files:
            if name.endswith(".json"):
                scene = read_json(os.path.join(root, name))
                if "id" in scene:
                    ids.add(scene["id"])
    return ids


def next_scenes():
    out = {}
    for boards, story, _ in CHAPTERS:
        for k, scene in enumerate(boards):
            out[scene] = boards[k + 1] if k + 1 < len(boards) else story
    return out


def doctor_looks():
    return {scene: look for boards, _, look in CHAPTERS for scene in boards}


def check(level, board):
    """What every board must be: within the set's stock, as many home as work
    cards per set, a home card of the first set, one size, inside the table."""
    L, scene, pairs, cset, *_ = level
    assert pairs <= 18
    counts = {t: sum(1 for c in board if c[0] == t) for t in (HOME, WORK, HOME_BLUE, WORK_BLUE)}
    assert counts[HOME] == counts[WORK] and counts[HOME_BLUE] == counts[WORK_BLUE], (L, counts)
    main, blue = STOCK[cset]
    if cset in TWO_SETS:
        assert counts[HOME] <= main and counts[HOME_BLUE] <= blue, (L, counts)
    else:
        assert counts[HOME] + counts[HOME_BLUE] <= main, (L, counts)
    assert counts[HOME] > 0, L
    for _, x, y in board:
        assert 50 <= x and x + CARD <= 446 and 64 <= y and y + CARD <= 460, (L, x, y)


def scene_file(level, texts, types, scenes, nexts, looks):
    L, scene, pairs, cset, kind, start, target, help_panel = level
    board = cards(pairs, cset in TWO_SETS)
    check(level, board)
    t = texts[str(L)]
    manager = {
        "CardsSet": cset, "InfectionType": max(kind, 0), "InitialInfectionNumber": start,
        "TargetScore": target, "ShowStyle": 2 if L <= 12 else 1,
        "CardsSuccession": 0.15, "CardsDuration": duration(pairs),
        "NoPillBonus": L < 9, "NoRedZelkovBonus": L < 7,
        "Titre_EN": t["title"]["en"], "Titre_FR": t["title"]["fr"],
        "IntroText_En": t["intro"]["en"], "IntroText_FR": t["intro"]["fr"],
        "Bubble1_EN": t["bubble1"]["en"], "Bubble1_FR": t["bubble1"]["fr"],
        "Bubble2_EN": t["bubble2"]["en"], "Bubble2_FR": t["bubble2"]["fr"],
    }
    skipped = []
    number = {"Level to unlock": L}
    if nexts[scene] in scenes:
        number["NEXTscene"] = nexts[scene]
    else:
        skipped.append("scene %d" % nexts[scene])
    if help_panel is not None:
        # A help panel the game does not have yet would hold the board
        # forever: it waits for the panel to close.
        if help_panel in types:
            manager.update({"ShowHelp": True, "HelpDisplay": help_panel})
        else:
            skipped.append("help panel %d" % help_panel)
    actors = []
    if DOCTOR in types:
        actors.append('    {"name": "doctor", "type": %d, "layer": "Layer 0", "x": 520, "y": 276,\n'
                      '     "values": {"Doctor_Code": {"AnimationType": %d}}}' % (DOCTOR, looks[scene]))
    else:
        skipped.append("doctor %d" % DOCTOR)
    for kind_id, x, y in board:
        actors.append('    {"type": %d, "layer": "TILES", "x": %d, "y": %d,\n'
                      '     "values": {"Card_Infection": {"InfectedAtStart": false, "CanBeInfectedAtRandom": true}}}'
                      % (kind_id, x, y))
    lines = ['// Level %d: %d pairs of set %d; written by tools/data/boards.py.' % (L, pairs, cset), '{',
             '  "extends": "board.json", "id": %d, "name": "Level %d",' % (scene, L),
             '  "behaviors": [',
             '    {"behavior": "Board_LevelManager", "values": {',
             ",\n".join("      %s: %s" % (json.dumps(k), json.dumps(v, ensure_ascii=False)) for k, v in manager.items()) + "}},",
             '    {"behavior": "Level_Number", "values": %s}' % json.dumps(number),
             '  ],',
             '  "eventBehavior": "SceneEvents_%d",' % scene,
             '  "actors": [',
             ",\n".join(actors),
             '  ]', '}', '']
    return "\n".join(lines), skipped


DOCTOR = 99


def main():
    texts = read_json(os.path.join(GAME, "texts", "boards.json"))
    for L in range(37):
        for part in ("title", "intro", "bubble1", "bubble2"):
            for lang in ("en", "fr"):
                text = texts[str(L)][part][lang]
                if not text or re.search(r"[\x00-\x1f\x7f]|~x[0-9a-fA-F]{4}", text):
                    sys.exit("game/texts/boards.json: level %d %s %s: empty, a control character, or a "
                             "\"~x\" escape (write the character itself)" % (L, part, lang))
    types, scenes, nexts, looks = actor_types(), scene_ids(), next_scenes(), doctor_looks()
    missing = set()
    for level in LEVELS:
        text, skipped = scene_file(level, texts, types, scenes, nexts, looks)
        missing.update(skipped)
        with open(os.path.join(OUT, "level-%02d.json" % level[0]), "w", encoding="utf-8") as f:
            f.write(text)
    print("%d boards" % len(LEVELS) +
          ("; not in the game yet, left out: " + ", ".join(sorted(missing, key=lambda m: (m.split()[0], int(m.split()[-1]))))
           if missing else ""))


if __name__ == "__main__":
    main()
