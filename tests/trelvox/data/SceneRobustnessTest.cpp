/*
 * Damages a valid scene record and a valid tile file in turn and loads the same scene 400 times,
 * counting loads that finish and loads that throw. The damage comes from a seeded generator, so a
 * failing round comes back with the same bytes on the next run. Even rounds change the record and
 * odd rounds the tiles, with the other file put back whole, so an error can be laid to one file.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "SceneFixture.h"
#include "support/TraceCapture.h"

namespace trelvox::testing {
namespace {

// A scene file and a tile file with a few bytes changed must load or fail
// with an error, never crash or hang (the suite runs under the sanitizers).
std::vector<uint8_t> mutate(std::vector<uint8_t> bytes, uint32_t& seed, int changes) {
    for (int i = 0; i < changes && !bytes.empty(); ++i) {
        // Unsigned arithmetic wraps modulo 2 to the 32, which the generator relies on. The seed is
        // the caller's variable, so successive rounds go on along one sequence instead of
        // repeating the same damage.
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the position skips the
        // lowest eight and the new byte comes from the top eight.
        std::size_t at = (seed >> 8) % bytes.size();
        seed = seed * 1664525u + 1013904223u;
        bytes[at] = uint8_t(seed >> 24);
    }
    return bytes;
}

TEST(SceneRobustnessTest, MutatedFilesLoadOrFailCleanly) {
    GameFixture f;
    addSceneResources(f);
    f.load();
    std::vector<uint8_t> record = sceneFile(1, 320, 240, 32, [](const Writer& w, rq::scene::QelScene& s) {
        s.setDepth(2);
        writeInteractiveLayers(w, s, {7, 8});
        auto& actors = s.createActorInstances(3);
        for (int i = 0; i < 3; ++i) {
            auto& a = actors.getNextObject();
            a.setAid(i);
            a.setId(1);
            a.setCustomized(true);
            writeSnippets(w, a.createSnippets(1), {{.id = 8, .attributes = {{1, "list", dynamicList({1, "a"})}}}});
        }
        ShapeSpec ell{
            .id = 0, .kind = "polyregion", .points = {{0, 0}, {40, 0}, {40, 20}, {20, 20}, {20, 40}, {0, 40}}};
        base::Value shape = writeShape(w, ell, 40, 40);
        auto& regions = s.createRegions(1);
        regions.getNextObject().setShape(shape);
        auto& wl = s.createTerrain(1);
        writePoints(wl.getNextObject().createPoints(3), {{0, 0}, {10, 0}, {10, 10}});
    });
    std::vector<uint8_t> tiles = tileFile({{7, {{0, 20, 0, 12}, {-3, 20, 2, 4}}}, {8, {{0, -1, 0, 70}}}});
    auto& scene = *data::GameModel::get().scenes.at(1);
    uint32_t seed = 12345;
    int loaded = 0, failed = 0;
    TraceCapture quiet;
    for (int round = 0; round < 400; ++round) {
        bool tileRound = round % 2 == 1;
        // Even rounds make 1 or 3 changes: round 0 gives 1 and round 2 gives 1 + 2 = 3. Odd rounds
        // make 1 to 3.
        f.assets->put(scenePath(1), tileRound ? record : mutate(record, seed, 1 + round % 4));
        f.assets->put(tilePath(1), tileRound ? mutate(tiles, seed, 1 + round % 3) : tiles);
        try {
            scene.load();
            ++loaded;
        } catch (const std::exception&) {
            ++failed;
        }
        quiet.clear();
    }
    // Both counts must be above zero, or the damage would have tried just one of the two outcomes.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(failed, 0);
}

}  // namespace
}  // namespace trelvox::testing
