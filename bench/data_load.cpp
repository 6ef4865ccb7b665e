// links: trelvox_data
// Loading every scene of a generated game: 100 scenes, each with 1,000 actor
// placements (one in ten customised with a behaviour of two values) and one
// 200 x 200 tile layer of runs of five cells, all from an in-memory asset
// source. Counters give the time per scene and per actor placement; the run
// with 0 placements gives the cost of the rest of a scene (mostly tiles).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetSource.h"
#include "trelvox/data/Data.h"
#include "trelvox/data/GameModel.h"
#include "trelvox/data/Scene.h"
#include "trelvox/records/QelRecords.h"
#include "trelvox/models/GameAssets.h"
#include "trelvox/qel/io/QelWriter.h"

namespace {

namespace rq = trelvox::records;
namespace qio = trelvox::qel::io;
using trelvox::base::ObjectRef;
using trelvox::base::Value;
using Writer = std::shared_ptr<qio::QelWriter>;

constexpr int kScenes = 100;
constexpr int kActorTypes = 10;
constexpr int kTiles = 200;
constexpr int kTileSize = 32;
// A layer's 200 x 200 = 40,000 cells make 8,000 runs of five. As 200 is a multiple of five, no run
// crosses the end of a row.
constexpr int kRun = 5;

// Each record file gets a writer of its own. Its builder allocates the records on that writer,
// fills them in, names the root and takes the bytes from finish().
Writer writer() { return std::make_shared<qio::QelWriter>(rq::Typedefs::get()); }

// Takes the next free entry of the caller's list, so the list must have been created with room for
// it; both callers create one of length 1 and pass id 1, the id behaviorsFile defines.
void snippet(qio::QelTypedList<rq::snippet::QelSnippet>& list, int id) {
    auto& s = list.getNextObject();
    s.setEnabled(true);
    s.setId(id);
    auto& props = s.createProperties(2);
    auto& a = props.getNextObject();
    a.setId(1);
    a.setType("number");
    a.setValue(Value(2.5));
    auto& b = props.getNextObject();
    b.setId(2);
    b.setType("text");
    b.setValue(Value("value"));
}

std::vector<uint8_t> gameFile() {
    auto w = writer();
    auto g = std::make_shared<rq::game::QelGame>(w);
    g->allocateNew();
    auto& groups = g->createGroups(1);
    groups.getNextObject().setId(4);
    w->setRoot(Value(ObjectRef(g)));
    return w->finish();
}

std::vector<uint8_t> scenesFile() {
    auto w = writer();
    auto list = rq::scene::QelSceneHeader::new_QelSceneHeader_list(w);
    list->allocateNew(kScenes);
    for (int i = 0; i < kScenes; ++i) {
        auto& h = list->getNextObject();
        h.setId(i);
        h.setName("Scene " + std::to_string(i));
    }
    w->setRoot(Value(ObjectRef(list)));
    return w->finish();
}

std::vector<uint8_t> resourcesFile() {
    auto w = writer();
    // Collected first because the list below is allocated with its length: one tileset and ten
    // actor types make 11.
    std::vector<Value> records;
    auto ts = std::make_shared<rq::scene::QelTileset>(w);
    ts->allocateNew();
    ts->setId(100);
    ts->setName("Tiles");
    ts->setAcross(4);
    ts->setTileWidth(kTileSize);
    ts->setTileHeight(kTileSize);
    auto& tiles = ts->createTiles(4);
    for (int t = 0; t < 4; ++t) {
        auto& e = tiles.getNextObject();
        e.setId(t);
        // Tiles 0 and 2 get collision 0, tiles 1 and 3 get -1, so both cases are loaded.
        e.setCollision(t % 2 == 0 ? 0 : -1);
        e.setAutotile(-1);
        // The length asked for must match the writes that follow: two for tile 3, one for the
        // others.
        auto& d = e.createDurations(t == 3 ? 2 : 1);
        d.writeInt(100);
        if (t == 3) d.writeInt(100);
    }
    records.push_back(Value(ObjectRef(ts)));
    for (int i = 0; i < kActorTypes; ++i) {
        auto t = std::make_shared<rq::actortype::QelActorType>(w);
        t->allocateNew();
        t->setId(i);
        t->setName("Type " + std::to_string(i));
        t->setSprite(-1);
        t->setBodyType(2);
        t->setEventSnippetID(-1);
        snippet(t->createSnippets(1), 1);
        records.push_back(Value(ObjectRef(t)));
    }
    // A dynamic list, since its elements are records of two different types.
    auto list = std::make_shared<qio::QelDynamicList>(w);
    list->allocateNew(int32_t(records.size()));
    for (auto& r : records) list->writeObject(r);
    w->setRoot(Value(ObjectRef(list)));
    return w->finish();
}

std::vector<uint8_t> behaviorsFile() {
    auto w = writer();
    auto list = rq::snippet::QelSnippetDef::new_QelSnippetDef_list(w);
    list->allocateNew(1);
    auto& d = list->getNextObject();
    d.setId(1);
    d.setName("Mover");
    w->setRoot(Value(ObjectRef(list)));
    return w->finish();
}

// kActors is a parameter here, not a constant. With 0 the actor list is still created, but empty,
// and the rest of the scene is unchanged.
std::vector<uint8_t> sceneFile(int id, int kActors) {
    auto w = writer();
    auto s = std::make_shared<rq::scene::QelScene>(w);
    s->allocateNew();
    s->setId(id);
    s->setWidth(kTiles * kTileSize);
    s->setHeight(kTiles * kTileSize);
    s->setTileWidth(kTileSize);
    s->setTileHeight(kTileSize);
    s->setDepth(1);
    s->setEventSnippetID(-1);
    auto layer = std::make_shared<rq::scene::layers::QelInteractiveLayer>(w);
    layer->allocateNew();
    layer->setId(0);
    layer->setName("Main");
    layer->setOpacity(100);
    auto& layers = s->createLayers(1);
    layers.writeObject(Value(ObjectRef(layer)));
    auto& actors = s->createActorInstances(kActors);
    for (int i = 0; i < kActors; ++i) {
        auto& a = actors.getNextObject();
        a.setAid(i);
        a.setId(i % kActorTypes);
        // 6400 is the scene's side in pixels, kTiles * kTileSize, so positions wrap inside it:
        // actor 999 lands at x = 6993 % 6400 = 593 and y = 12987 % 6400 = 187.
        a.setX(i * 7 % 6400);
        a.setY(i * 13 % 6400);
        a.setScaleX(1);
        a.setScaleY(1);
        // The flag and the snippet list share one condition and must stay in step; 1,000
        // placements give 100 customised ones.
        a.setCustomized(i % 10 == 0);
        if (i % 10 == 0) snippet(a.createSnippets(1), 1);
    }
    w->setRoot(Value(ObjectRef(s)));
    return w->finish();
}

// Most significant byte first. The cast to unsigned comes before the shift so that negative values
// keep their bit pattern: -1 becomes four bytes of 0xFF.
void putInt(std::vector<uint8_t>& b, int32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(uint32_t(v) >> s));
}
void putShort(std::vector<uint8_t>& b, int16_t v) {
    b.push_back(uint8_t(uint16_t(v) >> 8));
    b.push_back(uint8_t(uint16_t(v)));
}

std::vector<uint8_t> tileFile() {
    int runs = kTiles * kTiles / kRun;
    std::vector<uint8_t> b;
    // The length leaves out its own four bytes: two more ints and 8,000 runs of four shorts make 8
    // + 64,000 = 64,008.
    putInt(b, 8 + 8 * runs);
    putInt(b, 0);
    putInt(b, 0);
    for (int r = 0; r < runs; ++r) {
        putShort(b, 0);
        // 100 is the tileset's id in resourcesFile, and r % 4 below stays within its four tile
        // ids. Every seventh run has -1 in place of the tileset.
        putShort(b, r % 7 == 6 ? -1 : 100);
        putShort(b, int16_t(r % 4));
        putShort(b, kRun);
    }
    return b;
}

std::shared_ptr<platform::assets::MemoryAssetSource> game(int actors) {
    auto a = std::make_shared<platform::assets::MemoryAssetSource>();
    a->put(trelvox::data::Data::GAME_FILE, gameFile());
    a->put(trelvox::data::Data::SCENES_FILE, scenesFile());
    a->put(trelvox::data::Data::RESOURCES_FILE, resourcesFile());
    a->put(trelvox::data::Data::BEHAVIORS_FILE, behaviorsFile());
    // Built once, as the layer is the same in every scene; the record files differ by their id.
    // The numbers in the names are the ids scenesFile lists.
    auto tiles = tileFile();
    for (int i = 0; i < kScenes; ++i) {
        a->put("assets/data/scene-" + std::to_string(i) + ".qel", sceneFile(i, actors));
        a->put("assets/data/scene-" + std::to_string(i) + ".scn", tiles);
    }
    return a;
}

void BM_LoadEveryScene(benchmark::State& state) {
    const int kActors = int(state.range(0));
    // The source is in place before the singletons are dropped and made again, so a run cannot
    // meet the data of an earlier one with another placement count.
    trelvox::models::GameAssets::setSource(game(kActors));
    trelvox::data::Data::resetStatics();
    trelvox::data::GameModel::resetStatics();
    trelvox::data::Data::get();
    auto& model = trelvox::data::GameModel::get();
    model.loadScenes();
    int64_t actors = 0;
    for (auto _ : state) {
        for (auto& [id, scene] : model.scenes) {
            scene->load();
            actors += int64_t(scene->actors.size());
            benchmark::DoNotOptimize(scene->layers.size());
            // Unloading is timed too; it is needed so that the next iteration loads the scene
            // again from the start.
            scene->unload();
        }
    }
    // Guards against timing a load that dropped placements: three iterations must count 3 * 100 *
    // 1000 = 300,000 actors. With 0 placements both sides are 0.
    if (actors != int64_t(state.iterations()) * kScenes * kActors) state.SkipWithError("actors went missing");
    // kInvert turns scenes per second into seconds per scene.
    state.counters["per_scene"] = benchmark::Counter(double(state.iterations()) * kScenes,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Without placements the inverted rate would divide by zero, so the counter is left out.
    if (actors > 0)
        state.counters["per_actor"] =
            benchmark::Counter(double(actors), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    trelvox::data::Data::resetStatics();
    trelvox::data::GameModel::resetStatics();
}
BENCHMARK(BM_LoadEveryScene)->Arg(1000)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
