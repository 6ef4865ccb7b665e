// The configuration written into the game folder: the engine's own file with
// the game's initial scene and controls, and the scales it allows.
#include <gtest/gtest.h>

#include "CompilerFixture.h"

namespace compiler::testing {
namespace {

TEST(Configuration, TheGameGivesTheInitialSceneAndTheControls) {
    struct Case {
        const char* name;
        std::string config, game;
        Json initSceneID, keys;
        // Scales whose graphics folders must exist: 1x when the configuration lists none,
        // otherwise the union over nested sections, so 1x, 3x and 1.5x with 1x repeated give
        // three.
        std::vector<std::string> scales;
    } cases[] = {
        {"the configuration's own",
         R"({"initSceneID": 4, "keys": {"up": ["UP"]}, "scales": ["2x"]})",
         "{}",
         4,
         Json::parse(R"({"up": ["UP"]})"),
         {"2x"}},
        {"the game's replace them",
         R"({"initSceneID": 0, "keys": {"up": ["UP"]}})",
         R"({"initialScene": "Four", "controls": {"jump": ["SPACE", "W"]}})",
         4,
         Json::parse(R"({"jump": ["SPACE", "W"]})"),
         {"1x"}},
        {"every section's scales",
         R"({"initSceneID": 0, "scales": ["1x"], "config-mobile": {"scales": ["3x"],
            "config-ios": {"scales": ["1.5x", "1x"]}}})",
         "{}",
         0,
         nullptr,
         {"1x", "1.5x", "3x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SourceFolder src;
        // Overwrites the fixture's default, which lists "1x" itself; the second case needs a
        // configuration without scales.
        src.write("config/game-config.json", c.config);
        src.write("game.json", c.game);
        // Joins the fixture's scene 0, so both 0 and 4 name a real scene.
        src.write("scenes/four.json", R"({"id": 4, "name": "Four", "size": [8, 8]})");
        src.write("resources/sky.json", R"({"backgrounds": [{"id": 1, "name": "Sky", "image": "sky.svg"}]})");
        src.write("resources/sky.svg", svgRect(4, 4));
        GameFiles files = src.compile();
        Json config = Json::parse(text(files, "config/game-config.json"));
        EXPECT_EQ(config.at("initSceneID"), c.initSceneID);
        // A configuration without keys reads as null, matching the third case's nullptr.
        EXPECT_EQ(config.value("keys", Json()), c.keys);
        // No case lists 4x, so it must always be absent.
        for (const char* s : {"1x", "1.5x", "2x", "3x", "4x"}) {
            bool wanted = std::find(c.scales.begin(), c.scales.end(), s) != c.scales.end();
            EXPECT_EQ(files.count(std::string("assets/graphics/") + s + "/background-1-0.png"), wanted ? 1u : 0u) << s;
        }
    }
}

}  // namespace
}  // namespace compiler::testing
