/*
 * Writes small game records through a fixture, loads them and checks the model that comes out:
 * collision groups and pairs, shapes, atlases, autotile formats, attributes and scene headers.
 * Records are set on the fixture before the load that reads them. Load settings and the model
 * outlive a single test object, so the test class puts the settings back before and after each
 * test and resets the fixture's shared state afterwards.
 */
#include <gtest/gtest.h>

#include "support/DataFixture.h"
#include "support/LoadSettings.h"
#include "support/TraceCapture.h"
#include "trelvox/base/ScriptText.h"
#include "trelvox/data/Scene.h"

namespace trelvox::testing {
namespace {

using data::GameModel;

class GameModelTest : public ::testing::Test {
protected:
    void SetUp() override { resetLoadSettings(); }
    void TearDown() override {
        resetLoadSettings();
        GameFixture::reset();
    }
    GameFixture f;

    // Lists the set cells as (row, column), row by row with columns ascending, so the result is
    // sorted and can be compared with a literal list.
    static std::vector<std::pair<int, int>> trueCells() {
        std::vector<std::pair<int, int>> out;
        auto& m = GameModel::collisionMap;
        for (std::size_t a = 0; a < m.size(); ++a)
            for (std::size_t b = 0; b < m[a].size(); ++b)
                if (m[a][b]) out.emplace_back(int(a), int(b));
        return out;
    }
};

TEST_F(GameModelTest, GroupsAndPairsMakeTheCollisionMap) {
    using Cells = std::vector<std::pair<int, int>>;
    // n is the side of the square map, the highest group id plus one: ids 4 and 5 give 6, and id 7
    // gives 8 although 4 to 6 are unused. A pair sets both (a, b) and (b, a), so (2, 5) yields two
    // cells and (4, 4) one. Each side of a pair also adds a list entry, which is why 4 stands
    // twice under itself.
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, std::string>> groups;
        std::vector<std::pair<int32_t, int32_t>> pairs;
        std::size_t n;
        Cells cells;
        std::vector<int32_t> listedUnder;  // groupsCollidesWith of the first pair's group1
    } cases[] = {
        {"built-in groups only", {}, {}, 4, {}, {}},
        {"a group with id 7", {{7, "Seven"}}, {}, 8, {}, {}},
        {"pair of built-in and file group", {{4, "A"}, {5, "B"}}, {{2, 5}}, 6, {{2, 5}, {5, 2}}, {5}},
        {"pair of a group with itself", {{4, "A"}}, {{4, 4}}, 5, {{4, 4}}, {4, 4}},
    };
    for (auto& c : cases) {
        GameFixture g;
        g.groups = c.groups;
        g.pairs = c.pairs;
        auto& m = g.load();
        EXPECT_EQ(GameModel::collisionMap.size(), c.n) << c.name;
        for (auto& row : GameModel::collisionMap) EXPECT_EQ(row.size(), c.n) << c.name;
        EXPECT_EQ(trueCells(), c.cells) << c.name;
        // Five built-in groups follow those of the file. They give the map four rows, not five,
        // because one of them has the id -2, which cannot be an index.
        EXPECT_EQ(m.groups.size(), c.groups.size() + 5) << c.name;
        EXPECT_EQ(m.groups.back().name, "Actors");
        if (!c.pairs.empty()) {
            EXPECT_EQ(m.groupsCollidesWith.at(c.pairs[0].first), c.listedUnder) << c.name;
        }
    }
}

TEST_F(GameModelTest, NoPhysicsPairsEveryGroupWithRegions) {
    editLoadSettings([](auto& s) { s.noPhysics = true; });
    f.groups = {{4, "A"}, {5, "B"}};
    f.pairs = {{4, 5}};
    auto& m = f.load();
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (auto& p : m.collisionGroups) pairs.emplace_back(p.group1, p.group2);
    // The file's own pair comes first, then one pair with -2 for each of the seven groups, the two
    // from the file before the five built in.
    std::vector<std::pair<int32_t, int32_t>> expected{{4, 5},  {4, -2}, {5, -2}, {-2, -2},
                                                      {0, -2}, {1, -2}, {2, -2}, {3, -2}};
    EXPECT_EQ(pairs, expected);
    // -2 stands here twice in a row because its pair with itself adds an entry for both sides.
    EXPECT_EQ(m.groupsCollidesWith.at(-2), (std::vector<int32_t>{4, 5, -2, -2, 0, 1, 2, 3}));
    EXPECT_EQ(trueCells(), (std::vector<std::pair<int, int>>{{4, 5}, {5, 4}})) << "region pairs leave the map alone";
}

TEST_F(GameModelTest, PairsOutsideTheTableAreTracedAndSkipped) {
    f.groups = {{4, "A"}};
    // With 4 as the highest id the table has indices 0 to 4, so 9 lies past its end and -2 before
    // its start. The valid pair comes last to show that a skipped one does not stop those after
    // it.
    f.pairs = {{4, 9}, {-2, 1}, {4, 1}};
    TraceCapture traces;
    auto& m = f.load();
    EXPECT_EQ(trueCells(), (std::vector<std::pair<int, int>>{{1, 4}, {4, 1}}));
    EXPECT_TRUE(traces.contains("Collision pair (4, 9) names a group outside the group table; skipped."));
    EXPECT_TRUE(traces.contains("Collision pair (-2, 1) names a group outside the group table; skipped."));
    // Skipping concerns the map alone: 9 is still listed as a partner of 4, so code that walks
    // this list can meet ids without a row.
    EXPECT_EQ(m.groupsCollidesWith.at(4), (std::vector<int32_t>{9, 1}));
}

TEST_F(GameModelTest, AGroupIdTooLargeIsAnErrorAndLeavesNoModel) {
    f.groups = {{2000000000, "Huge"}};
    // install instead of load, so that the model is first built by get, inside the EXPECT_THROW.
    f.install();
    EXPECT_THROW(GameModel::get(), base::ScriptText);
    EXPECT_FALSE(GameModel::exists());
}

TEST_F(GameModelTest, ShapesAtlasesFormatsAttributesAndScenes) {
    // Twice the signed area is 1 for shape 1 and -1 for shape 2, so shape 2 is stored as (1, 1),
    // (0, 1), (0, 0) before scaling.
    f.collisionShapes = {{1, {{0, 0}, {1, 0}, {1, 1}}}, {2, {{0, 0}, {0, 1}, {1, 1}}}, {3, {{0, 0}}}};
    f.atlases = {{.id = 1, .name = "Menu", .members = {4}, .allScenes = false},
                 {.id = 2, .name = "All", .members = {}, .allScenes = true}};
    // Two corner sets make 0 and 1 the valid flags; 7 and -1 share one extra variant with index 2,
    // which brings the array length to 3.
    f.autotileFormats = {{.id = 3, .name = "Blob", .cornerSets = 2, .flags = {0, 1, 1, 7, -1}}};
    f.gameAttributes = {
        {"Lives", constant(3)}, {"Names", dynamicList({"a", "b"})}, {"Nested", [](const Writer& w) {
                                                                         return mapList(w, {{"deep", constant(true)}});
                                                                     }}};
    f.sceneHeaders = {{0, "Title"}, {5, "Level"}, {0, "Title again"}};
    TraceCapture traces;
    auto& m = f.load();

    ASSERT_EQ(m.shapes.size(), 2u);
    EXPECT_TRUE(traces.contains("Collision shape 3 has fewer than 3 points; skipped."));
    auto& s1 = *m.shapes.at(1);
    EXPECT_FLOAT_EQ(s1.m_vertices[1].x, float(3.1)) << "points are scaled by 3.1 and keep a positive winding";
    auto& s2 = *m.shapes.at(2);
    EXPECT_FLOAT_EQ(s2.m_vertices[0].x, float(3.1)) << "a negative winding is reversed";
    EXPECT_FLOAT_EQ(s2.m_vertices[0].y, float(3.1));
    EXPECT_FLOAT_EQ(s2.m_vertices[2].y, 0);

    EXPECT_FALSE(m.atlases.at(1)->active);
    EXPECT_TRUE(m.atlases.at(2)->active);
    EXPECT_EQ(m.atlases.at(1)->members, std::vector<int32_t>{4});

    auto& fmt = *m.autotileFormats.at(3);
    EXPECT_EQ(fmt.name, "Blob");
    EXPECT_EQ(fmt.animIndex[0], 0);
    EXPECT_EQ(fmt.animIndex[1], 1);
    EXPECT_EQ(fmt.animIndex[2], 1) << "patterns of one corner set share a variant";
    EXPECT_EQ(fmt.animIndex[3], 2) << "a flag naming no corner set is a null entry";
    EXPECT_EQ(fmt.animIndex[4], 2);
    EXPECT_EQ(fmt.autotileArrayLength, 3);

    EXPECT_EQ(m.gameAttributes->get("Lives").asInt(), 3);
    EXPECT_EQ(m.gameAttributes->get("Names").toString(), "[a,b]");
    EXPECT_TRUE(m.gameAttributes->get("Nested").mapRef()->get("deep").asBoolean());

    ASSERT_EQ(m.scenes.size(), 2u);
    EXPECT_EQ(m.scenes.at(0)->name, "Title again") << "a later header of the same id replaces the earlier";
    EXPECT_EQ(m.scenes.at(5)->getID(), 5);
    EXPECT_FALSE(data::Data::get().sceneListQel);
    EXPECT_FALSE(data::Data::get().gameQel);
}

}  // namespace
}  // namespace trelvox::testing
