// game.json (game-wide records) and config/game-config.json.
#include <algorithm>
#include <cctype>

#include "compiler/Build.h"
#include "trelvox/base/DataLimits.h"

namespace compiler {

namespace {

constexpr std::int64_t kMaxGroupID = trelvox::base::limits::kMaxGroupID;

// Visits the configuration itself first, then each object member whose key starts with "config-",
// at any depth. A member with such a key that is not an object is passed over. readConfig and
// writeConfig both walk through here, so they agree on what counts as a section.
void forEachSection(const Node& config, const std::function<void(const Node&)>& visit) {
    visit(config);
    for (auto& [key, value] : config.members())
        if (key.rfind("config-", 0) == 0 && value.isObject()) forEachSection(value, visit);
}

// The "keys" of a configuration (or the game's "controls"): control names to key names.
void checkControls(const Node& controls, std::set<std::string>& names) {
    // The names go into a set that may already hold some, so a control that several sections give
    // counts once.
    for (auto& [control, keys] : controls.members()) {
        if (control.empty()) keys.fail("a control needs a name");
        for (auto& key : keys.items()) key.asNonEmptyString();
        names.insert(control);
    }
}

// The palette file: an object of colour names to "#RRGGBB".
Palette readPalette(const Build& b, const Node& path) {
    std::filesystem::path file = resolveSourcePath(path, b.sourceDir);
    Palette out;
    out.shown = shownPath(file, b.sourceDir);
    std::shared_ptr<const SourceFile> source;
    // A palette that cannot be loaded is reported at the field that names it, with the loader's
    // own message kept as the text.
    try {
        source = SourceFile::load(file, out.shown);
    } catch (const CompileError& e) {
        path.fail(e.what());
    }
    // This node belongs to the palette's own source, so the faults found below are placed in the
    // palette file and not in the file that refers to it.
    Node root(source, &source->root(), "");
    if (!root.isObject()) root.fail("a palette must be an object of colour names to \"#RRGGBB\"");
    for (auto& [name, value] : root.members()) {
        if (!isPaletteName(name)) value.fail("a colour name is made of letters, digits, \"-\" and \"_\"");
        // A value that is not a string becomes an empty text here and fails the length test, so
        // one message covers a wrong type and a malformed colour. "#1a2B3c" passes; "#FFF" has 4
        // characters instead of 7 and does not. The digits keep the case they were written in.
        const std::string& text = value.isString() ? value.asString() : std::string();
        bool hex = text.size() == 7 && text[0] == '#' && std::all_of(text.begin() + 1, text.end(), [](char c) {
                       return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                   });
        if (!hex) value.fail("must be a colour \"#RRGGBB\"");
        out.colours[name] = text;
    }
    return out;
}

}  // namespace

// Gathers scales and control names from the configuration and its sections into b. The text of the
// configuration is left alone; writeConfig works on a copy of it later.
void readConfig(Build& b, const Node& config) {
    if (!config.isObject()) config.fail("the configuration must be a JSON object");
    // A set, because sections may repeat a scale, and because b.scales must follow the fixed order
    // below and not the order of the source. With ["2x"] at the top and ["2x", "1x"] in a section,
    // b.scales becomes 1x, 2x.
    std::set<std::string> allowed;
    forEachSection(config, [&](const Node& section) {
        for (auto& [key, value] : section.members()) {
            if (key == "scales") {
                for (auto& s : value.items())
                    if (!scaleNamed(s.asString())) s.fail("is not a scale (1x, 1.5x, 2x, 3x or 4x)");
                for (auto& s : value.items()) allowed.insert(s.asString());
            } else if (key == "keys") {
                checkControls(value, b.controls);
            }
        }
    });
    // Every scale any build of the game may choose, smallest first.
    for (const char* name : {"1x", "1.5x", "2x", "3x", "4x"})
        if (allowed.count(name)) b.scales.push_back(*scaleNamed(name));
    // Without any "scales" list the build still needs one scale to draw at.
    if (b.scales.empty()) b.scales.push_back(*scaleNamed("1x"));
}

// The first pass over game.json: it enters ids and names in the tables of b, so that later
// references resolve whatever order the records stand in. The Fields are not finished here, since
// members, points, corners and flags are left for writeGame, which reads the same records again.
void declareGame(Build& b, const Node& game) {
    if (!game.isObject()) game.fail("must be an object");
    // The engine's groups go in ahead of the game's, because addBuiltIn overwrites without a check
    // while add refuses what is already taken. The id -2 also lies outside the range 0 to
    // kMaxGroupID that the game may use.
    b.groups.addBuiltIn(-2, "Regions");
    b.groups.addBuiltIn(0, "Players");
    b.groups.addBuiltIn(1, "Terrain");
    b.groups.addBuiltIn(2, "Doodads");
    b.groups.addBuiltIn(3, "Actors");
    Fields f(game);
    for (auto& g : f.list("groups")) {
        Fields gf(g);
        b.groups.add(gf.reqInteger("id", 0, kMaxGroupID), gf.reqName("name"), g);
    }
    for (auto& a : f.list("atlases")) {
        Fields af(a);
        b.atlases.add(af.reqInteger("id", 0), af.reqName("name"), a);
    }
    for (auto& s : f.list("tileShapes")) {
        Fields sf(s);
        // The name may be left out. Names::add takes an empty name, and the shape can then be
        // referred to by its id alone.
        b.tileShapes.add(sf.reqInteger("id", 0), sf.text("name"), s);
    }
    for (auto& t : f.list("autotileFormats")) {
        Fields tf(t);
        std::int32_t id = tf.reqInteger("id", 0);
        b.autotileFormats.add(id, tf.reqName("name"), t);
        b.autotileBlocks[id] = {tf.reqInteger("across", 1, 64), tf.reqInteger("down", 1, 64)};
    }
    if (auto attributes = f.opt("attributes"))
        for (auto& [name, a] : attributes->members()) {
            if (name.empty()) a.fail("a game attribute needs a name");
            // Only the name is noted here; type and default value are checked and encoded in
            // writeGame.
            b.gameAttributes.insert(name);
        }
    if (auto controls = f.opt("controls")) checkControls(*controls, b.controls);
    if (auto palette = f.opt("palette")) b.palette = readPalette(b, *palette);
}

// Second pass over game.json. It needs the tables that declareGame fills, and those of the
// resources, complete: atlas members and collision groups are resolved against them. It also fills
// b.atlasOf.
void writeGame(Build& b, const Node& game) {
    Fields f(game);
    // These are asked for and dropped so that f.finish() at the end counts them as read.
    f.opt("initialScene");  // read with the configuration
    f.opt("controls");
    f.opt("palette");  // read with the game's declarations

    // Which atlas holds each resource; atlas 0 holds the rest and is the
    // engine's default atlas, active in every scene.
    struct AtlasOut {
        std::int32_t id;
        std::string name;
        bool allScenes;
        std::vector<std::int32_t> members;
    };
    std::vector<AtlasOut> atlases;
    for (auto& a : f.list("atlases")) {
        Fields af(a);
        AtlasOut out{af.reqInteger("id", 0), af.reqName("name"), af.boolean("allScenes", false), {}};
        for (auto& m : af.list("members")) {
            std::int32_t id = b.resources.resolve(m);
            if (b.sprites.hasId(id)) m.fail("a sprite goes with its actor type: name the actor type");
            // A resource goes into one atlas at most. Listing it twice in the same atlas fails as
            // well, since the first mention has already put it in b.atlasOf.
            auto held = b.atlasOf.find(id);
            if (held != b.atlasOf.end())
                m.fail("the resource " + std::to_string(id) + " is already in the atlas " +
                       std::to_string(held->second));
            b.atlasOf[id] = out.id;
            out.members.push_back(id);
        }
        af.finish();
        atlases.push_back(std::move(out));
    }
    auto first = std::find_if(atlases.begin(), atlases.end(), [](const AtlasOut& a) { return a.id == 0; });
    // When the game declares an atlas 0, that one keeps its own name, flag and members and takes
    // the rest too. Otherwise one is made that is active in all scenes. The iterator is set anew
    // because the insertion invalidates the old one.
    if (first == atlases.end()) {
        atlases.insert(atlases.begin(), AtlasOut{0, "Default", true, {}});
        first = atlases.begin();
    }
    // Resources added here get no entry in b.atlasOf: a missing entry stands for atlas 0.
    auto addRest = [&](const Names& kind) {
        for (auto& [id, name] : kind.ids())
            if (!b.atlasOf.count(id)) first->members.push_back(id);
    };
    for (const Names* kind : {&b.actorTypes, &b.backgrounds, &b.tilesets, &b.fonts, &b.sounds}) addRest(*kind);
    // A sprite loads with its actor type.
    std::sort(first->members.begin(), first->members.end());
    // Has to follow the last use of `first`, because sorting moves the atlases to other places in
    // the vector.
    std::stable_sort(atlases.begin(), atlases.end(), [](const AtlasOut& x, const AtlasOut& y) { return x.id < y.id; });

    Writer w = newWriter("assets/data/game.qel");
    auto root = std::make_shared<rq::game::QelGame>(w);
    root->allocateNew();

    // Each list below is created with its final count and then filled with one element per round
    // of the loop, so the count and the loop must come from the same vector.
    auto shapes = f.list("tileShapes");
    auto& shapeList = root->createShapes(std::int32_t(shapes.size()));
    for (auto& s : shapes) {
        Fields sf(s);
        std::int32_t id = sf.reqInteger("id", 0);
        sf.text("name");
        auto points = readPoints(sf.req("points"), 3);
        sf.finish();
        auto& e = shapeList.getNextObject();
        e.setId(id);
        writePoints(e.createPoints(std::int32_t(points.size())), points);
    }

    auto& atlasList = root->createAtlases(std::int32_t(atlases.size()));
    for (auto& a : atlases) {
        auto& e = atlasList.getNextObject();
        e.setId(a.id);
        e.setName(a.name);
        e.setAllScenes(a.allScenes);
        auto& members = e.createMembers(std::int32_t(a.members.size()));
        for (std::int32_t m : a.members) members.writeInt(m);
    }

    auto formats = f.list("autotileFormats");
    auto& formatList = root->createAutotileFormats(std::int32_t(formats.size()));
    for (auto& t : formats) {
        Fields tf(t);
        // The bounds repeat those in declareGame, which has already read these fields; change both
        // together.
        std::int32_t id = tf.reqInteger("id", 0);
        std::string name = tf.reqName("name");
        std::int32_t across = tf.reqInteger("across", 1, 64), down = tf.reqInteger("down", 1, 64);
        std::vector<std::vector<std::pair<double, double>>> corners;
        for (auto& c : tf.list("corners")) {
            auto four = c.items(4);
            std::vector<std::pair<double, double>> points;
            for (auto& p : four) points.push_back(p.asPair());
            corners.push_back(std::move(points));
        }
        std::vector<std::int32_t> flags;
        for (auto& fl : tf.list("flags")) {
            // A flag is an index from 0 into the corner sets, which is why the corners are read
            // first. With 3 sets, 2 is accepted and 3 is refused.
            std::int32_t k = fl.asInt(0);
            if (std::size_t(k) >= corners.size())
                fl.fail("names the corner set " + std::to_string(k) + "; the format has " +
                        std::to_string(corners.size()));
            flags.push_back(k);
        }
        tf.finish();
        auto& e = formatList.getNextObject();
        e.setId(id);
        e.setName(name);
        e.setAcross(across);
        e.setDown(down);
        auto& cornerList = e.createCorners(std::int32_t(corners.size()));
        for (auto& c : corners) {
            auto& ce = cornerList.getNextObject();
            // The four pairs go row by row, not round the outline: [[0,0],[16,0],[0,16],[16,16]]
            // puts (0,16) at the bottom left and (16,16) at the bottom right.
            rq::shape::QelPoint* points[] = {&ce.getTopLeft(), &ce.getTopRight(), &ce.getBottomLeft(),
                                             &ce.getBottomRight()};
            for (int k = 0; k < 4; ++k) {
                points[k]->setX(c[std::size_t(k)].first);
                points[k]->setY(c[std::size_t(k)].second);
            }
        }
        auto& flagList = e.createFlags(std::int32_t(flags.size()));
        for (std::int32_t k : flags) flagList.writeInt(k);
    }

    auto groups = f.list("groups");
    auto& groupList = root->createGroups(std::int32_t(groups.size()));
    for (auto& g : groups) {
        Fields gf(g);
        auto& e = groupList.getNextObject();
        e.setId(gf.reqInteger("id", 0, kMaxGroupID));
        e.setName(gf.reqName("name"));
        gf.finish();
    }

    auto pairs = f.list("collisions");
    auto& pairList = root->createCgroups(std::int32_t(pairs.size()));
    for (auto& p : pairs) {
        auto two = p.items(2);
        // The engine's groups resolve here like the game's own: ["Players", 4] writes 0 and 4 if
        // the game declares a group 4.
        std::int32_t g1 = b.groups.resolve(two[0]), g2 = b.groups.resolve(two[1]);
        auto& e = pairList.getNextObject();
        e.setGroup1(g1);
        e.setGroup2(g2);
    }

    std::vector<std::pair<std::string, Node>> attributes;
    if (auto a = f.opt("attributes")) attributes = a->members();
    auto& attributeList = root->createGameAttributes(std::int32_t(attributes.size()));
    for (auto& [key, node] : attributes) {
        Fields af(node);
        Node typeNode = af.req("type");
        const std::string& type = typeNode.asString();
        if (!knownAttributeType(type)) typeNode.fail("is not an attribute type");
        // Stays a default Value when no default is given. The type is not written out; it is
        // checked and tells encodeValue how to read the default.
        base::Value v;
        if (auto d = af.opt("default")) v = encodeValue(b, w, type, *d, nullptr);
        af.finish();
        auto& e = attributeList.getNextObject();
        e.setKey(key);
        e.setValue(v);
    }

    if (auto font = f.opt("defaultFont")) {
        // One size, drawn enlarged by the asset scale.
        Fields ff(*font);
        writeFontFiles(b, ff, {{"assets/graphics/default-font", 1.0}});
        ff.finish();
    }
    f.finish();
    b.put("assets/data/game.qel", finish(w, base::Value(root)));
}

// Starts from a copy of the configuration and lays the game's own settings over it. The scenes
// must be in b.scenes, and the first one in b.sceneSizes when `given` is false.
void writeConfig(Build& b, const Node& config, const Node& game, bool given) {
    Json out = config.json();
    Fields f(game);
    auto scene = f.opt("initialScene");
    auto controls = f.opt("controls");
    // What the game gives replaces the configuration's own; a build section
    // that gives it too would win on its platform, unseen.
    forEachSection(config, [&](const Node& section) {
        // The top level has an empty path and may hold both keys, because its values are replaced
        // below; only the "config-" sections can conflict.
        if (section.path().empty()) return;
        for (auto& [key, value] : section.members()) {
            if (key == "initSceneID" && scene)
                value.fail("the initial scene is given in game.json; a section may not give another");
            if (key == "keys" && controls)
                value.fail("the controls are given in game.json; a section may not give others");
        }
    });
    std::int32_t first = 0;
    if (scene) {
        // A scene given by name is written as its id.
        out["initSceneID"] = first = b.scenes.resolve(*scene);
    } else {
        auto it = config.json().find("initSceneID");
        if (it == config.json().end())
            game.fail("needs \"initialScene\": the scene the game starts in (or the configuration's initSceneID)");
        // The node is built on the configuration's own field, so an unknown scene is reported
        // there and not in game.json.
        first = b.scenes.resolve(Node(config.fileRef(), &*it, "initSceneID"));
    }
    if (!given) {
        // The engine has no stage of its own: without one the game would run on nothing.
        auto [width, height] = b.sceneSizes.at(first);
        // The stage takes the size of the first scene, and the single scale 1x matches what
        // readConfig falls back to.
        out["stageWidth"] = width;
        out["stageHeight"] = height;
        out["gameScale"] = 1;
        out["scales"] = Json::array({"1x"});
        out["scaleMode"] = "SCALE_TO_FIT_LETTERBOX";
    }
    // Replaces the whole "keys" object and does not merge the two; declareGame has checked these
    // controls.
    if (controls) out["keys"] = controls->json();
    b.putText("config/game-config.json", out.dump(2) + "\n");
}

}  // namespace compiler
