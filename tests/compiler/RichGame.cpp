// A game that uses every record kind the sources can express.
#include "../platform/audio/OggFixture.h"
#include "CompilerFixture.h"

namespace compiler::testing {

// Fills a source folder with a small, complete game and leaves the compiling to the caller. The
// files hang together by names and ids: game.json defines groups, tile shapes and an autotile
// format, the resource files use them, and the Level scene places those resources and gives the
// behaviours their values. Some things are referred to both by name and by id, so both ways are
// exercised. Renaming or renumbering an entry means following its uses through the other files.
void writeRichGame(const SourceFolder& src) {
    // Plain JSON without comments, which the configuration may not hold although game.json may.
    // The Level scene hands the control jump to Director's key, so it has to exist here.
    src.write("config/game-config.json", R"({"stageWidth": 64, "stageHeight": 48, "scales": ["1x"],
        "config-desktop": {"scales": ["1x", "2x"]}, "keys": {"jump": ["SPACE"]}})");
    // The initial scene is given by name and resolves to id 3, not to Title, which has id 0. Cards
    // has id 4, so the pair ["Cards", 4] sets the group against itself. Menus is not for all
    // scenes; the Level scene lists it among its own atlases.
    src.write("game.json", R"(// Everything game-wide.
{
  "initialScene": "Level",
  "groups": [{"id": 4, "name": "Cards"}],
  "collisions": [["Cards", "Actors"], ["Cards", 4]],
  "atlases": [{"id": 1, "name": "Menus", "allScenes": false, "members": ["Sky"]}],
  "tileShapes": [{"id": 0, "name": "Full", "points": [[0, 0], [1, 0], [1, 1], [0, 1]]}],
  "autotileFormats": [{"id": 2, "name": "Wall", "across": 1, "down": 1,
                       "corners": [[[0, 0], [1, 0], [0, 1], [1, 1]]], "flags": [0, 0]}],
  "attributes": {
    "Score": {"type": "number", "default": 0},
    "Name": {"type": "text", "default": "Ann"},
    "Levels": {"type": "list", "default": [1, 2.5, "x", true, [3], {"k": 1}]},
    "Best": {"type": "map", "default": {"top": 10, "inner": {"deep": false}}},
    "Blank": {"type": "number"}
  }
})");
    // Two frames across 32 by 16 pixels are 16 by 16 each, one for each of the walk animation's
    // durations.
    src.write("art/walk.svg", svgRect(32, 16));
    src.write("art/idle-a.svg", svgRect(12, 10));
    src.write("art/idle-b.svg", svgRect(12, 10, "#00ff00"));
    src.write("art/sky.svg", svgRect(20, 10));
    // In tiles of 8 by 8 this sheet has room for tiles 0 and 1. Tile 1 takes its picture from
    // water.svg instead, whose width of 16 makes two frames for its two durations.
    src.write("art/ground.svg", svgRect(16, 8));
    src.write("art/water.svg", svgRect(16, 8, "#0000ff"));
    src.write("art/wall.svg", svgRect(8, 8));
    src.copyFont("fonts/body.ttf");
    // One encoding serves the sound and the music. The 1 and 22050 go to both the generator and
    // the encoder and have to agree.
    auto ogg = platform::audio::testing::encodeOgg(platform::audio::testing::sine(440, 0.5, 50, 1, 22050), 1, 22050);
    src.writeBytes("sounds/beep.ogg", ogg);
    src.writeBytes("sounds/theme.ogg", ogg);
    // Image paths start from this file's own folder, hence the "../art". Resources share one id
    // space: the sprite's 2 may not be used again by a sound or a tileset, while group and atlas
    // ids are counted apart. Rock borrows the sprite by the name Hero, which the sprite has from
    // its type. HeroEvents is an event script, so it is given no values.
    src.write("resources/actors.json", R"({"actorTypes": [
  {"id": 1, "name": "Hero", "group": "Cards", "physics": "simple", "autoScale": false, "pausable": false,
   "body": {"type": "kinematic", "fixedRotation": true, "continuous": true, "friction": 0.5, "restitution": 0.25,
            "mass": 2, "inertia": 3, "linearDamping": 0.125, "angularDamping": 0.75},
   "sprite": {"id": 2, "defaultAnimation": "idle", "animations": [
     {"id": 0, "name": "walk", "image": "../art/walk.svg", "across": 2, "durations": [100, 105], "origin": [3, 4],
      "shapes": [{"id": 5, "box": [1, 2, 10, 12], "sensor": true, "group": "Cards", "density": 2},
                 {"circle": [0, 0, 4], "friction": 0.5, "restitution": 0.5},
                 {"polygon": [[0, 0], [8, 0], [4, 6]]}]},
     {"id": 3, "name": "idle", "frames": ["../art/idle-a.svg", "../art/idle-b.svg"], "durations": 50,
      "loop": false, "sync": true}]},
   "behaviors": [{"behavior": "Walker", "values": {"speed": 7, "sound": "Beep", "tags": ["a", 2],
                                                  "opts": {"x": 1}, "next": 0}},
                 {"behavior": 11, "enabled": false}],
   "eventBehavior": "HeroEvents"},
  {"id": 9, "name": "Rock", "sprite": "Hero"}
]})");
    src.write("resources/world.json", R"({
  "backgrounds": [{"id": 3, "name": "Sky", "frames": ["../art/sky.svg", "../art/sky.svg"], "durations": [30, 40],
                   "repeats": true, "parallax": [0.5, 0.25], "velocity": [0, 0.5]}],
  "tilesets": [{"id": 20, "name": "Ground", "tileSize": [8, 8], "image": "../art/ground.svg",
                "tiles": [{"id": 0, "collision": "Full", "metadata": "solid"},
                          {"id": 1, "durations": [100, 105], "image": "../art/water.svg"},
                          {"id": 4, "frame": 0, "autotile": "Wall", "image": "../art/wall.svg", "merge": [0, 1]}]}],
  "fonts": [{"id": 7, "name": "Body", "file": "../fonts/body.ttf", "size": 12}],
  "sounds": [{"id": 4, "name": "Beep", "file": "../sounds/beep.ogg", "volume": 80, "pan": -20}],
  "music": [{"id": 5, "name": "Theme", "file": "../sounds/theme.ogg"}]
})");
    // Theme is a music entry, yet it serves as the default of an attribute of type sound.
    // Director's ten attributes get their values in the Level scene, where placements, regions and
    // joints can be named.
    src.write("behaviors/all.json", R"({"behaviors": [
  {"id": 10, "name": "Walker", "class": "scripts.Design_10_10_Walker", "type": "actor",
   "attributes": [{"id": 1, "name": "speed", "fullname": "Speed", "type": "number", "default": 3},
                  {"id": 2, "name": "sound", "type": "sound", "default": "Theme"},
                  {"id": 3, "name": "target", "type": "actor", "hidden": true},
                  {"id": 4, "name": "next", "type": "scene", "default": "Level"},
                  {"id": 5, "name": "tags", "type": "list", "default": ["a"]},
                  {"id": 6, "name": "opts", "type": "map", "default": {"x": 1}}]},
  {"id": 11, "name": "HeroEvents", "class": "scripts.ActorEvents_1", "type": "actor", "event": true,
   "attributes": [{"id": 1, "name": "unseen", "type": "int", "default": 1}]},
  {"id": 12, "name": "Director", "class": "scripts.Design_12_12_Director", "type": "scene",
   "attributes": [{"id": 1, "name": "hero", "type": "actor"}, {"id": 2, "name": "zone", "type": "region"},
                  {"id": 3, "name": "key", "type": "control"}, {"id": 4, "name": "score", "type": "game-attribute"},
                  {"id": 5, "name": "tint", "type": "color"}, {"id": 6, "name": "crew", "type": "actorgroup"},
                  {"id": 7, "name": "font", "type": "font"}, {"id": 8, "name": "link", "type": "joint"},
                  {"id": 9, "name": "count", "type": "int"}, {"id": 10, "name": "ratio", "type": "float"}]},
  {"id": 13, "name": "LevelEvents", "class": "scripts.SceneEvents_3", "type": "scene", "event": true}
]})");
    src.write("scenes/start.json", R"({"id": 0, "name": "Title", "size": [64, 48]})");
    // 32 by 24 pixels in tiles of 8 by 8 make 4 columns and 3 rows, which the tile rows must fit;
    // a dot is an empty cell and needs no legend. The hero has id 9, so the next placement,
    // written without an id, becomes the 10 that the joints name. In "type": 9 the number means
    // Rock, but in a joint it means the hero's placement. Director's link names the hinge by its
    // id 8.
    src.write("scenes/level.json", R"({
  "id": 3, "name": "Level", "size": [32, 24], "tileSize": [8, 8], "gravity": [0, 9.5],
  "background": {"gradient": ["#FF0000", "#0000FF"]},
  "layers": [
    {"id": 5, "name": "Front", "opacity": 50, "blend": "multiply", "scroll": [0.5, 2],
     "tiles": {"legend": {"#": ["Ground", 0], "~": {"tileset": "Ground", "tile": 1}, "w": {"tileset": 20, "tile": 4,
               "autotile": 3}},
               "rows": ["#~..",
                        "####",
                        "w..."]}},
    {"id": 6, "name": "Sky", "background": "Sky", "customScroll": true, "scroll": [0.25, 0]},
    {"id": 7, "name": "Back"}
  ],
  "actors": [
    {"id": 9, "name": "hero", "type": "Hero", "x": 4, "y": 5, "angle": 45.9, "scale": [2, 3], "layer": "Front",
     "behaviors": [{"behavior": "Walker", "values": {"speed": 1.5, "target": "hero"}}]},
    {"type": 9, "x": 10, "layer": 7},
    {"type": "Rock", "layer": "Front", "order": 4, "scale": 0}
  ],
  "regions": [{"id": 0, "name": "Goal", "x": 1, "y": 2, "box": [10, 20]}, {"name": "Pit", "radius": 16}],
  "terrainRegions": [{"name": "Floor", "x": 150, "y": 40, "polygon": [[0, 0], [10, 0], [10, 5]], "group": "Cards",
                      "color": "#00FF00"}],
  "terrain": [{"x": 3, "y": 4, "points": [[0, 0], [10, 0], [10, 10]]}],
  "joints": [{"kind": "stick", "actors": ["hero", 10], "damping": 0.5, "frequency": 2, "collide": true},
             {"id": 8, "kind": "hinge", "actors": [9, null], "limit": [0, 1.5], "motor": {"torque": 3, "speed": 2}},
             {"kind": "sliding", "actors": [9, 10], "axis": [0, 2], "limit": [-50, 50],
              "motor": {"force": 4, "speed": 20}}],
  "behaviors": [{"behavior": "Director", "values": {"hero": "hero", "zone": "Goal", "key": "jump", "score": "Score",
                 "tint": "#FF0000", "crew": "Cards", "font": "Body", "link": 8, "count": 4, "ratio": 2}}],
  "eventBehavior": "LevelEvents",
  "atlases": ["Menus"]
})");
}

}  // namespace compiler::testing
