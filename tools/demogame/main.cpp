// demogame OUT_FOLDER CONFIG_JSON
//
// Writes a small game folder the engine can start: the four data files, one
// scene (a colour background and one named layer) with its tile file, and the
// game configuration taken from CONFIG_JSON with the initial scene set to
// that scene. It stands in for the game's own data set.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "trelvox/io/qel/QelRecords.h"
#include "trelvox/qel/io/QelListBase.h"
#include "trelvox/qel/io/QelWriter.h"

namespace {

namespace fs = std::filesystem;
namespace rq = trelvox::io::qel;
using trelvox::base::Value;
using trelvox::qel::io::QelDynamicList;
using trelvox::qel::io::QelWriter;

constexpr int kSceneID = 0;
constexpr int kSceneWidth = 640, kSceneHeight = 480;
constexpr int kTileSize = 32;
constexpr int kLayerID = 0;
constexpr std::int32_t kBackgroundColor = 0x1F4E79;

using Bytes = std::vector<std::uint8_t>;

// Written beside the target and renamed over it, so a reader never sees half a file.
void writeFile(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    fs::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out.flush()) throw std::runtime_error("cannot write " + tmp.string());
    }
    fs::rename(tmp, path);
}

std::shared_ptr<QelWriter> writer(const char* name) { return std::make_shared<QelWriter>(rq::Typedefs::get(), name); }

Bytes gameFile() {
    auto w = writer("assets/data/game.qel");
    auto game = std::make_shared<rq::game::QelGame>(w);
    game->allocateNew();
    // No tile shapes, atlases, autotile formats, groups of its own or
    // attributes: the built-in groups are enough for an empty scene.
    game->createShapes(0);
    game->createAtlases(0);
    game->createAutotileFormats(0);
    game->createGroups(0);
    game->createCgroups(0);
    game->createGameAttributes(0);
    w->setRoot(Value(game));
    return w->finish();
}

Bytes scenesFile() {
    auto w = writer("assets/data/scenes.qel");
    auto headers = rq::scene::QelSceneHeader::new_QelSceneHeader_list(w);
    headers->allocateNew(1);
    auto& h = headers->getNextObject();
    h.setId(kSceneID);
    h.setName("Demo");
    w->setRoot(Value(headers));
    return w->finish();
}

Bytes resourcesFile() {
    auto w = writer("assets/data/resources.qel");
    auto resources = std::make_shared<QelDynamicList>(w);
    resources->allocateNew(0);
    w->setRoot(Value(resources));
    return w->finish();
}

Bytes behaviorsFile() {
    auto w = writer("assets/data/behaviors.qel");
    auto defs = rq::snippet::QelSnippetDef::new_QelSnippetDef_list(w);
    defs->allocateNew(0);
    w->setRoot(Value(defs));
    return w->finish();
}

Bytes sceneFile() {
    auto w = writer("assets/data/scene-0.qel");
    auto scene = std::make_shared<rq::scene::QelScene>(w);
    scene->allocateNew();
    scene->setRetainAtlases(false);
    scene->setDepth(1);  // one layer block in the tile file
    scene->setEventSnippetID(-1);
    scene->setFormat("");
    scene->setGravityX(0);
    scene->setGravityY(0);
    scene->setWidth(kSceneWidth);
    scene->setHeight(kSceneHeight);
    scene->setTileWidth(kTileSize);
    scene->setTileHeight(kTileSize);
    scene->setId(kSceneID);
    scene->setName("Demo");
    scene->createActorInstances(0);
    scene->createAtlasMembers(0);
    scene->createJoints(0);
    scene->createRegions(0);
    scene->createSnippets(0);
    scene->createTerrain(0);
    scene->createTerrainRegions(0);

    auto& layers = scene->createLayers(2);
    auto background = std::make_shared<rq::scene::layers::QelColorBackground>(w);
    background->allocateNew();
    background->setColor(kBackgroundColor);
    layers.writeObject(Value(background));

    auto layer = std::make_shared<rq::scene::layers::QelInteractiveLayer>(w);
    layer->allocateNew();
    layer->setId(kLayerID);
    layer->setName("Main");
    layer->setOrder(0);
    layer->setOpacity(100);
    layer->setBlendmode("normal");
    layer->setScrollFactorX(1);
    layer->setScrollFactorY(1);
    layer->setVisible(true);
    layer->setLocked(false);
    layer->setColor(0);
    layers.writeObject(Value(layer));

    w->setRoot(Value(scene));
    return w->finish();
}

void putInt32(Bytes& b, std::int32_t v) {
    auto u = std::uint32_t(v);
    for (int shift : {24, 16, 8, 0}) b.push_back(std::uint8_t(u >> shift));
}
void putInt16(Bytes& b, std::int16_t v) {
    auto u = std::uint16_t(v);
    b.push_back(std::uint8_t(u >> 8));
    b.push_back(std::uint8_t(u));
}

// One layer block for the scene's layer: a single run of empty cells over the
// whole grid (tileset -1), so the layer exists with no tiles in it.
Bytes tileFile() {
    constexpr int cells = (kSceneWidth / kTileSize) * (kSceneHeight / kTileSize);
    Bytes block;
    putInt32(block, kLayerID);
    putInt32(block, 0);
    putInt16(block, 0);      // autotile value
    putInt16(block, -1);     // no tileset
    putInt16(block, 0);      // tile id
    putInt16(block, cells);  // run length
    Bytes file;
    putInt32(file, std::int32_t(block.size()));
    file.insert(file.end(), block.begin(), block.end());
    return file;
}

Bytes configFile(const fs::path& source) {
    std::ifstream in(source, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + source.string());
    nlohmann::ordered_json config;
    try {
        config = nlohmann::ordered_json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(source.string() + ": " + e.what());
    }
    if (!config.is_object()) throw std::runtime_error(source.string() + ": not a JSON object");
    config["initSceneID"] = kSceneID;
    std::string text = config.dump(2) + "\n";
    return Bytes(text.begin(), text.end());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: demogame OUT_FOLDER CONFIG_JSON\n");
        return 2;
    }
    try {
        fs::path out = argv[1];
        fs::path data = out / "assets" / "data";
        writeFile(data / "game.qel", gameFile());
        writeFile(data / "scenes.qel", scenesFile());
        writeFile(data / "resources.qel", resourcesFile());
        writeFile(data / "behaviors.qel", behaviorsFile());
        writeFile(data / "scene-0.qel", sceneFile());
        writeFile(data / "scene-0.scn", tileFile());
        writeFile(out / "config" / "game-config.json", configFile(argv[2]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "demogame: %s\n", e.what());
        return 1;
    }
    return 0;
}
