// Faulty sources: each is refused with a text that names the file, the line
// and the field, and nothing is compiled.
#include <gtest/gtest.h>

#include "CompilerFixture.h"
#include "platform/display/BitmapData.h"

namespace compiler::testing {
namespace {

// Checks the compiler's refusals from a table: each row lays a few files over a small working
// game, builds it, and compares the whole error text with the expected one. The shared sources and
// the scene helper keep the rows short, but they also fix where things stand, so their line breaks
// are part of what is tested. This struct is one such file, written into the row's own source
// folder before the build.
struct File {
    // Relative to the source folder, and it may create folders on the way:
    // "resources/hero.svg/inside.txt" turns hero.svg into a folder, which is the fault that row is
    // about.
    const char* path;
    std::string text;
};

// One row of the table. It lists just the files that differ from the working game, so anything a
// row needs besides its fault, such as the art of an actor type, has to be listed too, or the
// build would stop at another fault first.
struct Case {
    const char* name;
    // A path that the starting folder already has, such as game.json or scenes/start.json,
    // replaces that file; other paths are added beside it.
    std::vector<File> files;
    // The full text, in the form path:line: field: message. A column follows the line only where
    // the JSON itself cannot be parsed, as in "game.json:2:1". Field paths count list elements
    // from 0, while lines and tile columns count from 1.
    std::string error;
};

// Mover goes on actors and Director on scenes, so putting Director on an actor is a fault. The
// number attribute refuses "fast", and the control attribute refuses "jump" because no control of
// that name is configured. Attribute 1 is "speed", which makes "sped" unknown.
const char* kBehaviors = R"({"behaviors": [
  {"id": 1, "name": "Mover", "class": "scripts.Mover", "type": "actor",
   "attributes": [{"id": 1, "name": "speed", "type": "number"},
                  {"id": 2, "name": "key", "type": "control"}]},
  {"id": 2, "name": "Director", "class": "scripts.Director", "type": "scene"}
]})";

// The image is looked up beside this file, as resources/hero.svg. Rows that need a sound actor
// type write that file as well; the row about missing art leaves it out on purpose. The actor type
// and its sprite stand on the second line, which the expected texts name, and the sprite's id 2 is
// the one that the sound in resources/more.json collides with.
const char* kHero = R"({"actorTypes": [
  {"id": 1, "name": "Hero", "sprite": {"id": 2, "animations": [{"name": "idle", "image": "hero.svg"}]}}
]})";

// An actor type with one behaviour, and no sprite.
const char* kMover = R"({"actorTypes": [{"id": 1, "name": "Hero", "behaviors": [{"behavior": "Mover"}]}]})";

// Wraps the fields of a scene in a fixed head. 64 by 48 pixels in tiles of 16 by 16 give 4 columns
// and 3 rows, the numbers that the rows about tile rows expect. The body must hold at least one
// field and no trailing comma, since the head ends in a comma and the brace follows directly.
std::string scene(const std::string& body) {
    return "{\"id\": 0, \"name\": \"Start\", \"size\": [64, 48], \"tileSize\": [16, 16],\n" + body + "\n}";
}

// Layers of tiles by the thousand: each costs the engine a layer and a grid.
std::string manyTileLayers(int n) {
    // With n = 65537 this grows to 851,980 characters: 12 for each layer and a comma between
    // neighbours.
    std::string layers;
    // The comma goes before each layer but the first, so none is left at the end, which JSON would
    // not accept. For n = 0 the list stays empty.
    for (int i = 0; i < n; ++i) layers += i ? R"(,{"tiles": 0})" : R"({"tiles": 0})";
    return R"({"id": 0, "name": "Start", "size": [8, 8], "tileSize": [8, 8], "layers": [)" + layers + "]}";
}

// The rows share one test but not their state, and each expects one error, the first that the
// build meets. That makes the order of the compiler's checks part of the test: the row with three
// tile layers also names a background "Sky" that it does not define, yet expects the error about
// the size. Wrapping a source text differently moves its line numbers and breaks its row.
TEST(SourceErrors, EachFaultIsNamedWithItsFileLineAndField) {
    // Valid art of 16 by 16 for rows whose fault lies elsewhere. Rows that depend on the size make
    // their own: 32 by 16 gives a tileset of 16 by 16 tiles just the tiles 0 and 1, so tile 2 is
    // missing, and a width of 16 cannot be split into 3 whole cells.
    std::string svg = svgRect(16, 16);
    // The size rows sit close to the limits. 2049 by 2048 is 4196352 cells, just over the 4194304
    // of one layer. 2048 by 2048 is exactly that limit, so each layer passes alone, but three make
    // 12582912, over the scene's 8388608; the background layer is not counted. In the row of
    // templates that extend each other, the error stands at the link that closes the ring, in
    // b.json, and the list starts at a.json, since the scene leads into the ring without being
    // part of it.
    const Case cases[] = {
        {"not JSON",
         {{"game.json", "{\"initialScene\": 0,\n}"}},
         "game.json:2:1: not valid JSON: syntax error while parsing object key - unexpected '}'; expected string "
         "literal"},
        {"a key twice",
         {{"game.json", "{\"initialScene\": 0,\n \"initialScene\": 1}"}},
         "game.json:2: initialScene: the key is given twice"},
        {"a misspelt field",
         {{"scenes/start.json", scene(R"("layers": [{"name": "Main",
  "opactiy": 50}])")}},
         "scenes/start.json:3: layers[0].opactiy: unknown field"},
        {"a configuration with comments",
         {{"config/game-config.json", "// scales\n{\"scales\": [\"1x\"]}"}},
         "config/game-config.json:1:1: not valid JSON: syntax error while parsing value - invalid literal; last read: "
         "'/'"},
        {"an unknown scale",
         {{"config/game-config.json", "{\"scales\": [\"1x\",\n \"5x\"]}"}},
         "config/game-config.json:2: scales[1]: is not a scale (1x, 1.5x, 2x, 3x or 4x)"},
        {"no initial scene",
         {{"game.json", "{}"}},
         "game.json:1: needs \"initialScene\": the scene the game starts in (or the configuration's initSceneID)"},
        {"an initial scene that does not exist",
         {{"game.json", "{\"initialScene\": \"Strat\"}"}},
         "game.json:1: initialScene: no scene is named \"Strat\""},
        {"a reference by a name that does not exist",
         {{"resources/hero.json", kHero},
          {"resources/hero.svg", svg},
          {"scenes/start.json", scene(R"("layers": [{"name": "Main"}],
  "actors": [{"type": "Hreo"}])")}},
         "scenes/start.json:3: actors[0].type: no actor type is named \"Hreo\""},
        {"a reference by an id that does not exist",
         {{"scenes/start.json", scene(R"("layers": [{"name": "Main"}],
  "actors": [{"type": 12}])")}},
         "scenes/start.json:3: actors[0].type: no actor type has the id 12"},
        {"a resource of another kind",
         {{"resources/hero.json", kHero},
          {"resources/hero.svg", svg},
          {"scenes/start.json", scene(R"("layers": [{"name": "Sky", "background": "Hero"}])")}},
         "scenes/start.json:2: layers[0].background: \"Hero\" is the actor type 1, not a background"},
        {"one id for two resources",
         {{"resources/hero.json", kHero},
          {"resources/hero.svg", svg},
          {"resources/more.json", "{\"sounds\": [\n {\"id\": 2, \"name\": \"Beep\", \"file\": \"b.ogg\"}]}"}},
         "resources/more.json:2: sounds[0]: id 2 is taken by the sprite \"Hero\" (resources/hero.json:2)"},
        {"a value of the wrong type for its attribute",
         {{"resources/hero.json", R"({"actorTypes": [{"id": 1, "name": "Hero",
  "behaviors": [{"behavior": "Mover", "values": {"speed": "fast"}}]}]})"},
          {"behaviors/all.json", kBehaviors}},
         "resources/hero.json:2: actorTypes[0].behaviors[0].values.speed: must be a number"},
        {"an attribute the behaviour does not have",
         {{"resources/hero.json", R"({"actorTypes": [{"id": 1, "name": "Hero",
  "behaviors": [{"behavior": "Mover", "values": {"sped": 2}}]}]})"},
          {"behaviors/all.json", kBehaviors}},
         "resources/hero.json:2: actorTypes[0].behaviors[0].values.sped: the behavior \"Mover\" has no attribute "
         "\"sped\""},
        {"a control that is not configured",
         {{"resources/hero.json", R"({"actorTypes": [{"id": 1, "name": "Hero",
  "behaviors": [{"behavior": "Mover", "values": {"key": "jump"}}]}]})"},
          {"behaviors/all.json", kBehaviors}},
         "resources/hero.json:2: actorTypes[0].behaviors[0].values.key: no control is named \"jump\""},
        {"a scene behaviour on an actor",
         {{"resources/hero.json", R"({"actorTypes": [{"id": 1, "name": "Hero",
  "behaviors": [{"behavior": "Director"}]}]})"},
          {"behaviors/all.json", kBehaviors}},
         "resources/hero.json:2: actorTypes[0].behaviors[0].behavior: \"Director\" is a scene behavior; it cannot go "
         "on an actor"},
        {"an unknown attribute type",
         {{"behaviors/all.json", R"({"behaviors": [{"id": 1, "name": "M", "class": "scripts.M", "type": "actor",
  "attributes": [{"name": "n", "type": "nubmer"}]}]})"}},
         "behaviors/all.json:2: behaviors[0].attributes[0].type: is not an attribute type (int, float, number, bool, "
         "boolean, color, text, list, map, sound, font, actortype, actorgroup, scene, actor, region, joint, control, "
         "effect, animation or game-attribute)"},
        {"a tile row of the wrong length",
         {{"resources/ground.json", R"({"tilesets": [{"id": 5, "name": "Ground", "tileSize": [16, 16],
  "image": "ground.svg"}]})"},
          {"resources/ground.svg", svgRect(32, 16)},
          {"scenes/start.json", scene(R"("layers": [{"name": "Main", "tiles": {"legend": {"#": ["Ground", 1]},
  "rows": ["####",
           "###"]}}])")}},
         "scenes/start.json:4: layers[0].tiles.rows[1]: has 3 cells; the layer has 4 columns"},
        {"more tile rows than the layer has",
         {{"resources/ground.json", R"({"tilesets": [{"id": 5, "name": "Ground", "tileSize": [16, 16],
  "image": "ground.svg"}]})"},
          {"resources/ground.svg", svgRect(32, 16)},
          {"scenes/start.json", scene(R"("layers": [{"name": "Main", "tiles": {"legend": {},
  "rows": ["....", "....", "....", "...."]}}])")}},
         "scenes/start.json:3: layers[0].tiles.rows: has 4 rows; the layer has 3"},
        {"a tile character without a legend",
         {{"resources/ground.json", R"({"tilesets": [{"id": 5, "name": "Ground", "tileSize": [16, 16],
  "image": "ground.svg"}]})"},
          {"resources/ground.svg", svgRect(32, 16)},
          {"scenes/start.json", scene(R"("layers": [{"name": "Main", "tiles": {"legend": {"#": ["Ground", 0]},
  "rows": ["#.%#"]}}])")}},
         "scenes/start.json:3: layers[0].tiles.rows[0]: column 3: the character is not in the legend"},
        {"a tile the tileset does not have",
         {{"resources/ground.json", R"({"tilesets": [{"id": 5, "name": "Ground", "tileSize": [16, 16],
  "image": "ground.svg"}]})"},
          {"resources/ground.svg", svgRect(32, 16)},
          {"scenes/start.json", scene(R"("layers": [{"name": "Main", "tiles": {"legend": {"#": ["Ground",
  2]}, "rows": []}}])")}},
         "scenes/start.json:3: layers[0].tiles.legend[\"#\"][1]: the tileset \"Ground\" has no tile 2"},
        {"a missing art file",
         {{"resources/hero.json", kHero}},
         "resources/hero.json:2: "
         "actorTypes[0].sprite.animations[0].image: resources/hero.svg: no such file"},
        {"art that is a folder",
         {{"resources/hero.json", kHero}, {"resources/hero.svg/inside.txt", "x"}},
         "resources/hero.json:2: actorTypes[0].sprite.animations[0].image: File resources/hero.svg is not a regular "
         "file"},
        {"art outside the source folder",
         {{"resources/hero.json", R"({"actorTypes": [
  {"id": 1, "name": "Hero", "sprite": {"id": 2, "animations": [{"name": "idle", "image": "../../hero.svg"}]}}
]})"}},
         "resources/hero.json:2: actorTypes[0].sprite.animations[0].image: must name a file inside the source folder"},
        {"an SVG without a size",
         {{"resources/hero.json", kHero},
          {"resources/hero.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"/>"}},
         "resources/hero.json:2: actorTypes[0].sprite.animations[0].image: resources/hero.svg has no size of its own "
         "(an SVG "
         "needs a width and a height of at least 1 pixel)"},
        {"a sheet that is not whole frames",
         {{"resources/hero.json", R"({"actorTypes": [
  {"id": 1, "name": "Hero", "sprite": {"id": 2, "animations": [{"name": "run", "image": "hero.svg", "across": 3,
   "durations": 100}]}}]})"},
          {"resources/hero.svg", svgRect(16, 16)}},
         "resources/hero.json:2: actorTypes[0].sprite.animations[0].image: resources/hero.svg is 16 wide, which is not "
         "3 whole "
         "cells across"},
        {"a collision polygon of more corners than the physics has",
         {{"resources/hero.json", R"({"actorTypes": [
  {"id": 1, "name": "Hero", "sprite": {"id": 2, "animations": [{"name": "idle", "image": "hero.svg", "shapes": [
   {"polygon": [[0, 0], [1, 0], [2, 1], [3, 2], [3, 3], [2, 4], [1, 4], [0, 3], [0, 2]]}]}]}}]})"},
          {"resources/hero.svg", svg}},
         "resources/hero.json:3: actorTypes[0].sprite.animations[0].shapes[0].polygon: a collision polygon has at most "
         "8 points"},
        {"frames without durations",
         {{"resources/hero.json", R"({"actorTypes": [
  {"id": 1, "name": "Hero", "sprite": {"id": 2, "animations": [{"name": "run", "image": "hero.svg",
   "across": 2}]}}]})"},
          {"resources/hero.svg", svgRect(16, 8)}},
         "resources/hero.json:2: actorTypes[0].sprite.animations[0]: needs \"durations\" in milliseconds for its 2 "
         "frames"},
        {"a sound that is not OGG Vorbis",
         {{"resources/sounds.json", "{\"sounds\": [{\"id\": 3, \"name\": \"Beep\",\n \"file\": \"beep.ogg\"}]}"},
          {"resources/beep.ogg", "RIFF....WAVEfmt "}},
         "resources/sounds.json:2: sounds[0].file: resources/beep.ogg is not an OGG Vorbis file"},
        {"a group id the engine refuses",
         {{"game.json", "{\"initialScene\": 0, \"groups\": [\n {\"id\": 5000, \"name\": \"Cards\"}]}"}},
         "game.json:2: groups[0].id: must be a whole number from 0 to 4095"},
        {"a group id taken by the engine",
         {{"game.json", "{\"initialScene\": 0, \"groups\": [\n {\"id\": 3, \"name\": \"Cards\"}]}"}},
         "game.json:2: groups[0]: id 3 is taken by the engine's group \"Actors\" (built in)"},
        {"controls in game.json and in a build section",
         {{"config/game-config.json", "{\"scales\": [\"1x\"], \"config-desktop\": {\n \"keys\": {\"up\": [\"UP\"]}}}"},
          {"game.json", R"({"initialScene": 0, "controls": {"jump": ["SPACE"]}})"}},
         "config/game-config.json:2: config-desktop.keys: the controls are given in game.json; a section may not give "
         "others"},
        {"a blend mode that does not exist",
         {{"scenes/start.json", scene(R"("layers": [{"name": "Main", "blend": "mutliply"}])")}},
         "scenes/start.json:2: layers[0].blend: is not a blend mode (add, alpha, darken, difference, erase, hardlight, "
         "invert, lighten, multiply, normal, overlay, screen or subtract)"},
        // What the engine would refuse to load.
        {"a tile layer of more cells than the engine takes",
         {{"scenes/start.json", R"({"id": 0, "name": "Start", "tileSize": [1, 1],
  "size": [2049, 2048], "layers": [{"name": "Main"}]})"}},
         "scenes/start.json:2: size: makes layers of 2049 by 2048 tiles; the engine takes at most 4194304 cells in a "
         "layer"},
        {"a scene without layers has the engine's one",
         {{"scenes/start.json", R"({"id": 0, "name": "Start", "tileSize": [1, 2], "size": [4096, 4096]})"}},
         "scenes/start.json:1: size: makes layers of 4096 by 2048 tiles; the engine takes at most 4194304 cells in a "
         "layer"},
        {"tile layers of more cells together than a scene takes",
         {{"scenes/start.json", R"({"id": 0, "name": "Start", "tileSize": [1, 1], "size": [2048, 2048],
  "layers": [{"name": "A"}, {"name": "B"}, {"name": "Sky", "background": "Sky"}, {"name": "C"}]})"}},
         "scenes/start.json:1: size: makes 3 layers of 2048 by 2048 tiles; the engine takes at most 8388608 cells in "
         "the layers of a scene"},
        {"more layers with tiles than a scene's tile file takes",
         {{"scenes/start.json", manyTileLayers(65537)}},
         "scenes/start.json:1: size: has 65537 layers with tiles; the engine takes at most 65536"},
        {"a path with a NUL character",
         {{"resources/hero.json", R"({"actorTypes": [{"id": 1, "name": "Hero",
  "sprite": {"id": 2, "animations": [{"name": "idle", "image": "hero.svg\u0000.svg"}]}}]})"},
          {"resources/hero.svg", svg}},
         "resources/hero.json:2: actorTypes[0].sprite.animations[0].image: must not hold a NUL character"},
        {"two scenes of one name",
         {{"scenes/again.json", R"({"id": 1, "name": "Start", "size": [64, 48]})"}},
         "scenes/start.json:1: the name \"Start\" is taken by the scene 1 (scenes/again.json:1)"},
        {"a placement name that two actors share",
         {{"resources/hero.json", kHero},
          {"resources/hero.svg", svg},
          {"scenes/start.json", scene(R"("layers": [{"name": "Main"}],
  "actors": [{"name": "card", "type": 1}, {"name": "card", "type": 1}],
  "joints": [{"kind": "stick", "actors": ["card", 1]}])")}},
         "scenes/start.json:4: joints[0].actors[0]: more than one actor is named \"card\"; name it by its id"},
        {"a font colour with an alpha",
         {{"resources/fonts.json", R"({"fonts": [{"id": 3, "name": "Body", "file": "body.ttf", "size": 12,
  "color": "#80FFFFFF"}]})"}},
         "resources/fonts.json:2: fonts[0].color: must be a colour \"#RRGGBB\""},
        {"placement values for a behaviour its type does not have",
         {{"behaviors/all.json", kBehaviors},
          {"resources/hero.json", kMover},
          {"scenes/start.json", scene(R"("layers": [{"name": "Main"}],
  "actors": [{"type": "Hero", "values": {"Director": {}}}])")}},
         "scenes/start.json:3: actors[0].values.Director: the actor type \"Hero\" has no behavior \"Director\""},
        {"placement values for a behaviour that does not exist",
         {{"behaviors/all.json", kBehaviors},
          {"resources/hero.json", kMover},
          {"scenes/start.json", scene(R"("layers": [{"name": "Main"}],
  "actors": [{"type": "Hero", "values": {"Jumper": {}}}])")}},
         "scenes/start.json:3: actors[0].values.Jumper: no behavior is named \"Jumper\""},
        {"a placement value for an attribute its behaviour does not have",
         {{"behaviors/all.json", kBehaviors},
          {"resources/hero.json", kMover},
          {"scenes/start.json", scene(R"("layers": [{"name": "Main"}],
  "actors": [{"type": "Hero", "values": {"Mover": {"sped": 1}}}])")}},
         "scenes/start.json:3: actors[0].values.Mover.sped: the behavior \"Mover\" has no attribute \"sped\""},
        {"templates that extend each other",
         {{"scenes/start.json", R"({"extends": "../templates/a.json", "id": 0, "name": "Start"})"},
          {"templates/a.json", "{\"size\": [64, 48],\n \"extends\": \"b.json\"}"},
          {"templates/b.json", "{\n \"extends\": \"a.json\"}"}},
         "templates/b.json:2: extends: the templates extend each other in a cycle: templates/a.json, "
         "templates/b.json, templates/a.json"},
        {"a scene that extends itself",
         {{"scenes/start.json", R"({"extends": "start.json", "id": 0, "name": "Start"})"}},
         "scenes/start.json:1: extends: the templates extend each other in a cycle: scenes/start.json, "
         "scenes/start.json"},
        {"a template that does not exist",
         {{"scenes/start.json", "{\"id\": 0, \"name\": \"Start\",\n \"extends\": \"board.json\"}"}},
         "scenes/start.json:2: extends: scenes/board.json: no such file"},
        {"a template outside the source folder",
         {{"scenes/start.json", R"({"id": 0, "name": "Start", "extends": "../../board.json"})"}},
         "scenes/start.json:1: extends: must name a file inside the source folder"},
        {"a scene without an id that no scene extends",
         {{"scenes/board.json", R"({"name": "Board", "size": [64, 48]})"}},
         "scenes/board.json:1: needs \"id\": without one the file is a template, and no scene extends it"},
        {"a fault in a template",
         {{"scenes/board.json", "{\"size\": [64, 48],\n \"actors\": [{\"type\": \"Hreo\"}]}"},
          {"scenes/start.json", R"({"extends": "board.json", "id": 0, "name": "Start"})"}},
         "scenes/board.json:2: actors[0].type: no actor type is named \"Hreo\""},
        {"a fault in a scene's change to its template's placement",
         {{"behaviors/all.json", kBehaviors},
          {"resources/hero.json", kMover},
          {"scenes/board.json",
           R"({"size": [64, 48], "layers": [{"name": "Main"}], "actors": [{"id": 0, "type": 1}]})"},
          {"scenes/start.json",
           "{\"extends\": \"board.json\", \"id\": 0, \"name\": \"Start\",\n"
           " \"actors\": [{\"id\": 0, \"values\": {\"Mover\": {\"sped\": 1}}}]}"}},
         "scenes/start.json:2: actors[0].values.Mover.sped: the behavior \"Mover\" has no attribute \"sped\""},
        {"a font without a requested character",
         {{"resources/fonts.json", R"({"fonts": [{"id": 3, "name": "Body", "file": "body.ttf", "size": 12,
  "characters": "中"}]})"}},
         "resources/fonts.json:1: fonts[0].file: resources/body.ttf has no glyph for U+4E2D"},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, as the rows share the one EXPECT_EQ below. The trace
        // ends with the loop's body, so it does not carry over to the next row.
        SCOPED_TRACE(c.name);
        // A new folder for each row, so no file of an earlier row is left to cause or hide a
        // fault. It already holds a game with a scene named "Start": the row about two scenes of
        // one name adds only the second of them.
        SourceFolder src;
        // Copied for each row, though just the two with resources/fonts.json refer to it; in the
        // others it lies unused and causes no error. The row asking for U+4E2D relies on this font
        // having no glyph for it, so another font must lack it too.
        src.copyFont("resources/body.ttf");
        // Written after the font and the starting files, so that a row's own version of a file is
        // the one that is built.
        for (const File& f : c.files) src.write(f.path, f.text);
        // Compares the whole text, not a part of it, so a changed wording, or a new entry in a
        // listed set such as the blend modes, has to be carried into the table. As an EXPECT it
        // lets the remaining rows run after a mismatch.
        EXPECT_EQ(src.error(), c.error);
    }
}

}  // namespace
}  // namespace compiler::testing
