#!/usr/bin/env python3
"""Draws the menus', story's and help's art and writes their data.

Writes game/art/screens/*.svg (one file per animation, its frames side by
side), game/art/backgrounds/ (the screens' pictures), the actor types
(game/resources/actors-screens.json), the pictures (game/resources/
pictures-screens.json), and the scenes of the menus, the story and the meta
screens (game/scenes/screens/, on the templates of game/templates/). The
texts come from game/texts/. Run it from anywhere; it needs only Python 3.

A behaviour is attached only when game/behaviors defines it, an actor type
of another file is placed only when game/resources has it, and a board is
named only when its scene exists: what is left out is listed at the end.
"""
import glob
import json
import os
import re
import sys

sys.dont_write_bytecode = True  # no cache files beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import screens_help as hp  # noqa: E402
import screens_pictures as pi  # noqa: E402
import screens_props as sp  # noqa: E402
import screens_story as st  # noqa: E402
from common import GAME, Ids, Writer, sheet  # noqa: E402

ART = Writer(os.path.join(GAME, "art", "screens"))
BACKGROUNDS = Writer(os.path.join(GAME, "art", "backgrounds"))
LEFT_OUT = []


def read_json(path):
    text = open(path, encoding="utf-8").read()
    text = re.sub(r'^\s*//[^\n]*', "", text, flags=re.M)
    text = re.sub(r'(?<=[,\[{\s])//[^\n"]*$', "", text, flags=re.M)
    return json.loads(text)


def texts(name):
    return read_json(os.path.join(GAME, "texts", name))


STORY = texts("story.json")
HELP = texts("help.json")

# ---- what the game's other sources define ----------------------------------------------------

BEHAVIORS = set()
for f in glob.glob(os.path.join(GAME, "behaviors", "*.json")):
    for b in read_json(f)["behaviors"]:
        BEHAVIORS.add(b["name"])

OTHER_TYPES, SOUNDS = set(), set()
for f in glob.glob(os.path.join(GAME, "resources", "*.json")):
    if f.endswith(("actors-screens.json", "pictures-screens.json")):
        continue
    d = read_json(f)
    OTHER_TYPES |= {a["id"] for a in d.get("actorTypes", [])}
    SOUNDS |= {s["id"] for s in d.get("sounds", []) + d.get("music", [])}

BOARD_SCENES = set()
for f in glob.glob(os.path.join(GAME, "scenes", "**", "*.json"), recursive=True):
    if os.path.relpath(f, os.path.join(GAME, "scenes")).split(os.path.sep)[0] == "screens":
        continue
    d = read_json(f)
    if "id" in d:
        BOARD_SCENES.add(d["id"])


def behavior(name, values=None, where=""):
    if name not in BEHAVIORS:
        LEFT_OUT.append("behaviour %s (%s)" % (name, where))
        return None
    out = {"behavior": name}
    if values:
        out["values"] = values
    return out


def sound(sid, where):
    if sid in SOUNDS:
        return sid
    LEFT_OUT.append("sound %d (%s)" % (sid, where))
    return None


# ---- actor types ------------------------------------------------------------------------------


def file_name(type_id, animation):
    return "%d-%s.svg" % (type_id, animation.lower().replace(" ", ""))


class Type:
    def __init__(self, type_id, name, size, description, default=None, group=None, events=True):
        self.id, self.name, self.size, self.description, self.default = type_id, name, size, description, default
        self.group = group
        self.animations = []
        self.behaviors = []
        self.physics = "simple"
        self.body = None
        self.shapes = None
        self.events = ("ActorEvents_%d" % type_id) if events is True else events

    def add(self, animation, frames, durations=None, loop=True):
        """frames: functions of an Ids, one per frame."""
        w, h = self.size
        ids = Ids("a")
        bodies = [f(ids) for f in frames]
        name = ART.put(file_name(self.id, animation), sheet(w, h, bodies))
        self.animations.append((animation, name, len(frames), durations, loop))
        return self

    def behave(self, name, values=None):
        b = behavior(name, values, "type %d" % self.id)
        if b:
            self.behaviors.append(b)
        return self

    def json(self):
        out = {"id": self.id, "name": self.name, "description": self.description}
        anims = []
        for name, file, count, durations, loop in self.animations:
            a = {"name": name, "image": "../art/screens/" + file}
            if count > 1:
                a["across"] = count
                a["durations"] = durations
            if not loop:
                a["loop"] = False
            if self.shapes:
                a["shapes"] = self.shapes
            anims.append(a)
        sprite = {"id": 1000 + self.id}
        if self.default:
            sprite["defaultAnimation"] = self.default
        sprite["animations"] = anims
        out["sprite"] = sprite
        out["physics"] = self.physics
        if self.body:
            out["body"] = self.body
        if self.group:
            out["group"] = self.group
        if self.behaviors:
            out["behaviors"] = self.behaviors
        if self.events:
            if self.events in BEHAVIORS:
                out["eventBehavior"] = self.events
            else:
                LEFT_OUT.append("event script %s (type %d)" % (self.events, self.id))
        return out


TYPES = []


def new(type_id, name, size, description, default=None, group=None, events=True):
    t = Type(type_id, name, size, description, default, group, events)
    TYPES.append(t)
    return t


def still(fn):
    return [fn]


def both_languages(t, fn):
    """The "english" and "french" looks of a picture with words."""
    t.add("english", still(lambda ids: fn(ids, "en")))
    t.add("french", still(lambda ids: fn(ids, "fr")))
    return t.behave("Switch_LangageAnimation")


LANGUAGE = "LanguagePictures"
OK = "OkReceivers"

# ---- the menus -----------------------------------------------------------------------------------

# The logo floats, a few pixels up and down.
new(112, "Logo", (400, 150), "The game's logo: a Zelkov token in a ring of cards, and its name").add(
    "Normal", still(sp.logo)).behave("Back and Forth Vertically", {
        "Speed": 0.5, "Distance Up": 3, "Distance Down": 3, "Initial Direction": 1,
        "Change Direction on Collision": False})
new(110, "TitleText", (440, 120), "The title: the game's name, a letter on each card").add(
    "Normal", still(sp.title_text))
both_languages(new(108, "PlayButton", (190, 64), "Play: the story, or the new-game question", "english", LANGUAGE),
               sp.play_button)
new(437, "FlagFrench", (44, 30), "The French flag of the title").add("Normal", still(sp.flag_french)) \
    .behave("Flag_Code")
new(440, "FlagEnglish", (44, 30), "The English flag of the title").add("Normal", still(sp.flag_english)) \
    .behave("Flag_Code")
both_languages(new(2100, "Tagline", (460, 32), "The title's line under the name", "english", LANGUAGE, events=None),
               sp.tagline)
both_languages(new(120, "LevelsButton", (160, 44), "To the level select", "english", LANGUAGE),
               lambda ids, lang: sp.word_button(ids, "levels", lang, "button-help", icon=sp.map_icon))
both_languages(new(114, "CreditsButton", (160, 44), "To the end of the story and its credits", "english", LANGUAGE),
               lambda ids, lang: sp.word_button(ids, "credits_button", lang, "hint-plum", icon=sp.star_icon))
both_languages(new(617, "EpilogueButton", (160, 44), "To the epilogue", "english", LANGUAGE),
               lambda ids, lang: sp.word_button(ids, "epilogue_button", lang, "hint-teal", icon=sp.book_icon))
both_languages(new(611, "GamePageLink", (160, 44), "Opens the game's page", "english", LANGUAGE),
               lambda ids, lang: sp.word_button(ids, "game_page", lang, "back-one", icon=sp.globe_icon))
both_languages(new(619, "DevDiaryLink", (160, 44), "Opens the development diary's article", "english", LANGUAGE),
               lambda ids, lang: sp.word_button(ids, "devlog", lang, "back-two", icon=sp.pen_icon))
new(123, "HomeButton", (48, 48), "Back to the title").add("Normal", still(sp.home_button))
new(267, "BackButton", (80, 44), "The Back button").add("Normal", still(sp.back_button))
new(435, "SocialLink", (120, 120), "The game's social page (shown at about half its size)").add(
    "Normal", still(sp.social_link))
new(332, "PangolinBadge", (100, 100), "A decoration that grows under the pointer").add(
    "Normal", still(sp.pangolin_badge))
# The pangolin of About walks on its hill by the arrow keys. Walked off the
# screen, it is still updated, so the other key brings it back.
t = new(2107, "Walker", (sp.WALKER_W, sp.WALKER_H), "The pangolin of About: it walks by the arrow keys",
        "idleRight", events=None)
for name, facing in (("Right", 1), ("Left", -1)):
    t.add("idle" + name, still(lambda ids, f=facing: sp.pangolin_walker(ids, f, None)))
    t.add("walk" + name, [lambda ids, f=facing, k=k: sp.pangolin_walker(ids, f, k) for k in (0, 1)], [180, 180])
t.behave("2 Way Horizontal Movement", {
    "Left Control": "left", "Right Control": "right", "Speed": 6, "Prevent Vertical Movement": True,
    "Left Animation": "walkLeft", "Right Animation": "walkRight",
    "Left Animation (Idle)": "idleLeft", "Right Animation (Idle)": "idleRight"}).behave("Always Simulate")
# The two languages the game speaks, each flag showing its own look whatever
# the language chosen.
new(2108, "LanguageFlag", (44, 30), "A flag of one of the game's languages", events=None) \
    .add("english", still(sp.flag_english)).add("french", still(sp.flag_french)).behave("Drapeau_Code")
both_languages(new(2101, "NewGameQuestion", (440, 160), "The new-game question", "english", LANGUAGE, events=None),
               sp.question)
new(660, "ProgressPrompt", (140, 18), "The prompt of lost progress: a text that brightens under the pointer") \
    .add("Normal", still(lambda ids: sp.text_holder(ids, 140, 18))).behave("TextHelp_Code")

# ---- the level select ---------------------------------------------------------------------------

new(2106, "MapButton", (32, 32), "A level of the map: green when open, red when locked", "rouge", events=None) \
    .add("vert", still(lambda ids: sp.map_button(ids, True))) \
    .add("rouge", still(lambda ids: sp.map_button(ids, False))).behave("Selection_Level")
t = new(478, "Medals", (44, 17), "The medals of a level on the map", "aucune")
t.add("aucune", still(lambda ids: sp.medal(ids, 0)))
for name, count in (("un", 1), ("deux", 2), ("trois", 3)):
    t.add(name, still(lambda ids, k=count: sp.medal(ids, k)))
t.add("troisDeath", still(lambda ids: sp.medal(ids, 3, True)))
new(771, "Trophy", (64, 72), "The trophy of the last achievement").add("Normal", still(sp.trophy))
t = new(720, "AchievementCard", (sp.CARD_W, sp.CARD_H), "The card of one achievement", "normal")
for look in ("normal", "death", "pangolin"):
    t.add(look, still(lambda ids, k=look: sp.achievement_card(ids, k)))
t.behave("Achievment_Text")
new(722, "AchievementBanner", (248, 64), "The achievement-unlocked banner").add("Normal", still(sp.banner)) \
    .behave("Achievment_Text")
new(760, "LinkButton", (24, 24), "The link of an achievement").add("Normal", still(sp.link_button))
new(837, "ShareButtonOne", (24, 24), "Shares an achievement on the first network").add(
    "Normal", still(lambda ids: sp.share_button(ids, 0))).behave("ShareAchievement_Code", {"Media": 0}) \
    .behave("Achievment_Text")
new(839, "ShareButtonTwo", (24, 24), "Shares an achievement on the second network").add(
    "Normal", still(lambda ids: sp.share_button(ids, 1))).behave("ShareAchievement_Code", {"Media": 1}) \
    .behave("Achievment_Text")

# ---- the story ------------------------------------------------------------------------------------

t = new(335, "ScreenSlide", (st.SW, st.SH), "The doctor's screen in the prologue", "un", OK)
for look in ("un", "deux", "trois", "quatre", "cinq"):
    t.add(look, still(st.SLIDE_335[look]))
t = new(97, "LectureSlide", (st.LW, st.LH), "The doctor's lecture slides", "Normal", OK)
for look in ("Normal", "un", "deux"):
    t.add(look, still(st.SLIDE_97[look]))
t = new(316, "NotebookSlide", (st.NW, st.NH), "The doctor's notebook", "un", OK)
for look in ("un", "deux", "trois"):
    t.add(look, still(st.SLIDE_316[look]))
new(330, "NoticeSlide", (260, 300), "The town hall's notice, which comes close", None, OK).add(
    "Normal", still(st.notice))
new(338, "TelevisionSlide", (300, 220), "A television with the news", None, OK).add("Normal", still(st.television))
new(340, "ShopWindow", (260, 200), "The pharmacy's shop window").add("Normal", still(st.shop_window))
t = new(99, "Doctor", (st.DW, st.DH), "The doctor: normal, masked, dying, and his last fall", "normal", OK)
t.add("normal", still(lambda ids: st.doctor(ids, "normal")))
t.add("masque", still(lambda ids: st.doctor(ids, "masque")))
t.add("mourrant", still(lambda ids: st.doctor(ids, "mourrant")))
t.add("Kill", [lambda ids, k=k: st.doctor(ids, "Kill", k) for k in range(3)], [400, 500, 1000], loop=False)
t.behave("Doctor_Code")
# He moves by his velocity alone, up and down, whatever the scene's gravity.
t.physics = "normal"
t.body = {"type": "kinematic", "fixedRotation": True, "ignoreGravity": True}
t.shapes = [{"box": [20, 10, 56, 146], "sensor": True}]
t = new(428, "ThrownToken", (40, 40), "A Zelkov token thrown up at the end of the story").add(
    "Normal", still(st.thrown_token))
t.physics = "normal"
t.body = {"type": "dynamic", "fixedRotation": False}
t.shapes = [{"circle": [4, 4, 16], "density": 0.05}]

both_languages(new(2102, "CreditsRoles", (300, 250), "Who made the game, by role", "english", LANGUAGE, events=None),
               sp.credits_roles)
both_languages(new(2109, "CreditsSoftware", (sp.CREDITS_SOFTWARE_W, sp.CREDITS_SOFTWARE_H),
                   "The free software and fonts the game is made with, and their licences", "english", LANGUAGE,
                   events=None), sp.credits_software)
both_languages(new(2103, "AboutText", (440, 250), "The About text", "english", LANGUAGE, events=None),
               sp.about_text)
for tid, key, look, channel, music in ((2104, "credit_design", 0, 2, 854), (2105, "credit_art", 1, 3, 855)):
    t = new(tid, "Credit" + ("Design" if look == 0 else "Art"), (150, 150),
            "A credits actor: its loop comes up under the pointer", "english", LANGUAGE, events=None)
    both_languages(t, lambda ids, lang, k=key, l=look: sp.credit(ids, k, lang, l))
    values = {"SpecialChannel": channel}
    if sound(music, "credits"):
        values["Music"] = music
    t.behave("Developper_Code", values)

# ---- help ---------------------------------------------------------------------------------------------

new(543, "HelpForward", (60, 60), "The help's forward arrow (shown at half size)").add(
    "Normal", still(lambda ids: hp.arrow(ids, True))).behave("HelpControl_Code").behave("HelpControlMove_Code")
new(545, "HelpBack", (60, 60), "The help's back arrow (shown at half size)").add(
    "Normal", still(lambda ids: hp.arrow(ids, False))).behave("HelpControl_Code").behave("HelpControlMove_Code")
new(547, "HelpClose", (48, 48), "The help's close button (shown at half size)").add(
    "Normal", still(hp.close_button)).behave("HelpControl_Code")
for sid, name, fn in hp.SKETCHES:
    new(sid, name, (hp.SW, hp.SH), "A help sketch", events=None).add("Normal", still(fn)).behave("Sketch_Code")
for pid, name, kind, s1, s2 in hp.PANELS:
    t = new(pid, name, (hp.PW, hp.PH), "A help panel" + (" of a virus kind" if kind is not None else ""))
    t.add("Normal", still(lambda ids, k=kind: hp.help_panel(ids, k)))
    en, fr = HELP[str(pid)]["en"], HELP[str(pid)]["fr"]
    values = {"InfoType": 2, "Sketch_1": s1, "Sketch_2": s2,
              "EN_Title": en["title"], "FR_Title": fr["title"], "EN_Flavor": en["flavour"], "FR_Flavor": fr["flavour"]}
    for k in (1, 2):
        values["EN_Sketch_%d_Title" % k] = en["sketches"][k - 1]["title"]
        values["EN_Sketch_%d_Text" % k] = en["sketches"][k - 1]["text"]
        values["FR_Sketch_%d_Title" % k] = fr["sketches"][k - 1]["title"]
        values["FR_Sketch_%d_Text" % k] = fr["sketches"][k - 1]["text"]
    t.behave("HelpDisplay_Code", values).behave("HelpDisplay_Tools")

# ---- pictures -----------------------------------------------------------------------------------------

PICTURES = []


def picture(bid, name, file, svg):
    BACKGROUNDS.put(file, svg)
    PICTURES.append({"id": bid, "name": name, "image": "../art/backgrounds/" + file})


picture(2000, "Bleu", "bleu.svg", pi.bleu())
picture(2001, "backCity2", "backcity2.svg", pi.back_city2())
picture(2002, "backShadow", "backshadow.svg", pi.back_shadow())
picture(2003, "cityscape", "cityscape.svg", pi.cityscape())
picture(2004, "kuvo", "kuvo.svg", pi.kuvo())
picture(2005, "backOrdi", "backordi.svg", pi.back_ordi())
picture(2006, "backDOC", "backdoc.svg", pi.back_doc())
picture(2007, "backTele", "backtele.svg", pi.back_tele())
picture(2008, "StoryRoom", "storyroom.svg", pi.story_backdrop())
picture(2009, "TownHall", "townhall.svg", pi.town_hall())
picture(2010, "DoctorOffice", "doctoroffice.svg", pi.doctor_office())
picture(2011, "LivingRoom", "livingroom.svg", pi.living_room())
picture(2012, "LoaderScreen", "loaderscreen.svg", pi.loader_screen())
picture(2013, "NewGameScreen", "newgamescreen.svg", pi.new_game_screen())
picture(2014, "EndScreen", "endscreen.svg", pi.end_screen())
picture(2015, "AboutScreen", "aboutscreen.svg", pi.about_screen())
picture(2016, "LevelMap", "levelmap.svg", pi.level_map())
picture(2017, "TextColumn", "textcolumn.svg", pi.text_column())
for chapter in range(1, 7):
    picture(2020 + chapter, "Transition%d" % chapter, "transition-%d.svg" % chapter, pi.transition(chapter))

# ---- scenes ---------------------------------------------------------------------------------------------

SCENES = {}


def place(type_id, x, y, layer="Main", values=None, **more):
    if type_id not in OTHER_TYPES and type_id not in {t.id for t in TYPES}:
        LEFT_OUT.append("actor type %d (placed at %d, %d)" % (type_id, x, y))
        return None
    a = {"type": type_id, "layer": layer, "x": x, "y": y}
    a.update(more)
    if values:
        a["values"] = values
    return a


def scene(sid, name, layers, actors, behaviors, events, file, **more):
    s = {"id": sid, "name": name, "size": [640, 480], "tileSize": [32, 32], "background": "#151A2E"}
    s.update(more)
    s["layers"] = layers
    s["actors"] = [a for a in actors if a]
    bs = [b for b in behaviors if b]
    if bs:
        s["behaviors"] = bs
    if events:
        name_ = events if isinstance(events, str) else events["behavior"]
        if name_ in BEHAVIORS:
            s["eventBehavior"] = events
        else:
            LEFT_OUT.append("event script %s (scene %d)" % (name_, sid))
    SCENES[file] = s
    return s


def main_layer():
    return {"name": "Main"}


def bg(name, picture_name, **more):
    d = {"name": name, "background": picture_name}
    d.update(more)
    return d


def sound_manager():
    return behavior("Sound_Manager", None, "scenes")


scene(4, "Loader", [main_layer(), bg("Back", "LoaderScreen")],
      [place(112, 140, 150)], [sound_manager()], "SceneEvents_4", "loader.json")

scene(3, "Title", [main_layer(), bg("backShadow", "backShadow"), bg("backCity2", "backCity2"), bg("Bleu", "Bleu")],
      [place(110, 100, 28), place(2100, 90, 152), place(108, 225, 200), place(440, 273, 282), place(437, 323, 282),
       place(120, 240, 336), place(435, 260, 376), place(537, 10, 456)],
      [sound_manager(), behavior("Tools", None, "scene 3")],
      {"behavior": "SceneEvents_3", "values": {"GameVersion": "Trelvox v1.0"}}, "title.json")

scene(7, "newgame", [main_layer(), bg("Back", "NewGameScreen")],
      [place(2101, 100, 90), place(101, 210, 300), place(267, 350, 300)],
      [sound_manager()], "SceneEvents_7", "newgame.json")

LEVEL_SCENES = [80, 81, 82, 83, 84, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 100, 101, 105, 106, 107, 108,
                109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122]
map_buttons = []
for level, (x, y) in enumerate(pi.map_stops()):
    values = {"level": level}
    if LEVEL_SCENES[level] in BOARD_SCENES:
        values["SCENE"] = LEVEL_SCENES[level]
    else:
        LEFT_OUT.append("the board of level %d (scene %d) for its map button" % (level, LEVEL_SCENES[level]))
    map_buttons.append(place(2106, x, y, values={"Selection_Level": values} if "Selection_Level" in BEHAVIORS else None))
scene(6, "LevelSelect", [{"name": "achievment"}, {"name": "stars"}, main_layer(), bg("Map", "LevelMap")],
      map_buttons + [place(771, 566, 372), place(123, 12, 424), place(114, 240, 424)],
      [sound_manager()], "SceneEvents_6", "levelselect.json")

# The story: each cinematic scene, the scene after it, its pictures and its loop.
STORY_NEXT = {78: 2, 2: 127, 79: 128, 102: 129, 103: 130, 104: 131, 123: 132, 126: 0, 124: 5}
LOOPS = {78: 850, 2: 850, 79: 851, 102: 851, 103: 852, 104: 852, 123: 853, 126: 853}
CINEMATICS = [
    (78, "CINE1Prologue", "prologue.json", [main_layer(), bg("backDOC", "backDOC"), bg("backOrdi", "backOrdi")],
     [place(335, 64, 74)]),
    (2, "CINE2Slides", "slides.json", [main_layer(), bg("Hall", "TownHall")],
     [place(97, 80, 76), place(450, 110, 350)]),
    (79, "CINE3Notebook", "notebook.json", [main_layer(), bg("Office", "DoctorOffice")], [place(316, 100, 200)]),
    (102, "CINE4Notice", "notice.json", [main_layer(), bg("Street", "NewGameScreen")], [place(330, 110, 90)]),
    (103, "CINE5News", "news.json", [main_layer(), bg("Street", "NewGameScreen")],
     [place(340, 210, 40), place(338, 20, 220)]),
    (104, "CINE6Vitrine", "vitrine.json", [main_layer(), bg("backTele", "backTele"), bg("Living", "LivingRoom")],
     [place(340, 210, 40), place(338, 20, 220)]),
    (123, "CINE7Lecture", "lecture.json", [main_layer(), bg("Hall", "TownHall")], [place(97, 80, 76)]),
    (126, "Epilogue", "epilogue.json", [main_layer(), bg("Office", "DoctorOffice")], [place(316, 100, 200)]),
]


def cinematic(sid, name, file, layers, actors, control, column=True, **more):
    """A cinematic scene: its pictures under the column of text, the text
    box in the column and the OK button, which puts itself under it. A scene
    whose texts are spoken in a bubble has no column."""
    layers = [main_layer()] + ([bg("Column", "TextColumn")] if column else []) + layers + [bg("Room", "StoryRoom")]
    actors = actors + [place(101, 557, 215)]
    if not any(a and a["type"] == 219 for a in actors):
        actors.append(place(219, 500, 48))
    return scene(sid, name, layers, actors, [sound_manager(), behavior("Cine_Control", control, "scene %d" % sid)],
                 "SceneEvents_%d" % sid, file, **more)


for sid, name, file, layers, actors in CINEMATICS:
    texts_ = STORY["cinematics"][str(sid)]
    values = {"NextScene": STORY_NEXT[sid], "TextSequence_En": texts_["en"], "TextSequence_Fr": texts_["fr"]}
    if sound(LOOPS[sid], "scene %d" % sid):
        values["CinematicSound"] = LOOPS[sid]
        values["CinematicSoundLevel"] = 60
    cinematic(sid, name, file, layers[1:], actors, values)

# The special ending: the doctor speaks in a bubble; the town comes back
# behind him when he is gone, and Zelkov tokens fly up from the park.
texts_ = STORY["cinematics"]["124"]
cinematic(124, "SpecialEnding", "ending.json",
          [{"name": "kuvo"}, bg("Park", "kuvo"), bg("cityscape", "cityscape"), bg("backCity2", "backCity2"),
           bg("Bleu", "Bleu")],
          [place(99, 300, 262, values={"Doctor_Code": {"AnimationType": 2}} if "Doctor_Code" in BEHAVIORS else None),
           place(103, 150, 120), place(219, 164, 132)],
          {"NextScene": 5, "TextSequence_En": texts_["en"], "TextSequence_Fr": texts_["fr"],
           "TriggerSpecialSceneEnding": True}, column=False, gravity=[0, 5])

for sid in range(127, 133):
    tx = STORY["transitions"][str(sid)]
    chapter = sid - 126
    first_board = {127: 80, 128: 86, 129: 92, 130: 100, 131: 109, 132: 116}[sid]
    after_boards = {127: 79, 128: 102, 129: 103, 130: 104, 131: 123, 132: 124}[sid]
    nxt = first_board if first_board in BOARD_SCENES else after_boards
    if nxt != first_board:
        LEFT_OUT.append("the first board of chapter %d (scene %d) after transition %d" % (chapter, first_board, sid))
    s = scene(sid, "Transition%d" % chapter, [main_layer(), bg("Back", "Transition%d" % chapter)], [],
              [behavior("Transition_Code", {"TitleText_EN": tx["title"]["en"], "TitleText_FR": tx["title"]["fr"],
                                            "DateTexte_EN": tx["date"]["en"], "DateText_FR": tx["date"]["fr"],
                                            "NextScene": nxt}, "scene %d" % sid)],
              "SceneEvents_%d" % sid, "transition-%d.json" % chapter)

scene(5, "EndStory", [main_layer(), bg("Back", "EndScreen")],
      [place(2102, 170, 24), place(2104, 14, 110), place(2105, 476, 110), place(2109, 40, 282),
       place(617, 466, 424), place(120, 240, 424), place(123, 12, 424)],
      [sound_manager()], "SceneEvents_5", "endstory.json")

scene(0, "About", [main_layer(), bg("Back", "AboutScreen")],
      [place(112, 140, 0), place(2103, 100, 140), place(611, 130, 404), place(619, 350, 404), place(123, 12, 424),
       place(332, 530, 16), place(2107, 300, 440),
       place(2108, 538, 411, values={"Drapeau_Code": {"Langue": "english"}}),
       place(2108, 586, 411, values={"Drapeau_Code": {"Langue": "french"}})],
      [sound_manager()], "SceneEvents_0", "about.json")

# ---- writing ---------------------------------------------------------------------------------------------

HEADER_TYPES = """// The actor types of the menus, the story, the meta screens and the help.
// Written by tools/art/draw_screens.py with their art; change them there.
// A sprite's id is 1000 + its actor type's id; the types the game's code
// does not name have ids of their own from 2100.
"""


def dump(obj):
    return json.dumps(obj, indent=1, ensure_ascii=False)


def write(path, head, obj):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(head + dump(obj) + "\n")


write(os.path.join(GAME, "resources", "actors-screens.json"), HEADER_TYPES, {"actorTypes": [t.json() for t in TYPES]})
write(os.path.join(GAME, "resources", "pictures-screens.json"),
      "// The pictures of the menus and the story. Written by tools/art/draw_screens.py.\n",
      {"backgrounds": PICTURES})
HEADER_SCENE = "// Written by tools/art/draw_screens.py from game/texts; change it there.\n"
for old in glob.glob(os.path.join(GAME, "scenes", "screens", "*.json")):
    os.remove(old)
for file, s in SCENES.items():
    write(os.path.join(GAME, "scenes", "screens", file), HEADER_SCENE, s)
print("%d actor types, %d pictures, %d scenes, %d art files" % (
    len(TYPES), len(PICTURES), len(SCENES), len(ART.written) + len(BACKGROUNDS.written)))
for item in sorted(set(LEFT_OUT)):
    print("left out: " + item)
