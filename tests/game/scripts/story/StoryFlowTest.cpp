// The end of the story played through: the last texts of the ending's
// cinematic read with the OK button, the doctor's death, the city and the
// tokens, the long fade to the end of story and its one-time banner.
#include <gtest/gtest.h>

#include "StoryFixture.h"
#include "game/scripts/story/AchievementBanner.h"
#include "game/scripts/story/StoryFinale.h"

namespace {

using story_test::StoryGame;
using trelvox::base::Value;
using trelvox::behavior::Script;

TEST(StoryFlow, TheEndingsLastTextLeadsToTheLastBanner) {
    StoryGame g;
    g.src.write("behaviors/menus.json", story_test::readSourceFile("game/behaviors/menus.json"));
    g.src.write("behaviors/bubble.json", R"({"behaviors": [
      {"id": 10103, "name": "ActorEvents_103", "class": "scripts.ActorEvents_103", "type": "actor", "event": true}]})");
    g.textTypes();
    g.type(101);
    g.type(99, {"Doctor_Code"}, false);
    g.type(428, {}, true, "normal");
    g.type(722, {"Achievment_Text"});
    g.sceneFile(5, "EndStory",
                R"("layers": [{"id": 0, "name": "Main"}], "behaviors": [{"behavior": "Sound_Manager"}],
                   "eventBehavior": "SceneEvents_5")");
    g.startScene(R"("layers": [{"id": 0, "name": "Main"}, {"id": 1, "name": "kuvo"}, {"id": 2, "name": "Bleu"},
                               {"id": 3, "name": "backCity2"}, {"id": 4, "name": "cityscape"}],
                    "actors": [{"type": "T219", "layer": "Main", "x": 2, "y": 2},
                               {"type": "T101", "layer": "Main", "x": 50, "y": 38},
                               {"type": "T99", "layer": "Main", "x": 20, "y": 10}],
                    "behaviors": [{"behavior": "Sound_Manager"},
                                  {"behavior": "Cine_Control", "values": {"TextSequence_En": ["Last words", "The end"],
                                                                          "TriggerSpecialSceneEnding": true}}],
                    "eventBehavior": "SceneEvents_124")",
                 "Ending");
    g.start();
    Script::setGameAttribute("DisplayedLastAchievment", Value(false));
    g.wait(110);
    auto box = g.live(219).front();
    EXPECT_EQ(StoryGame::label(box), "Last words");

    // While the cinematic runs, a release anywhere is an OK.
    auto release = [&] {
        g.mouse("mouseMove", 5, 40, false);
        g.tick();
        g.mouse("mouseDown", 5, 40, true);
        g.tick();
        g.mouse("mouseUp", 5, 40, false);
        g.tick(2);
    };
    release();
    EXPECT_EQ(StoryGame::label(box), "The end");
    release();
    EXPECT_TRUE(g.live(101).empty()) << "the texts are over";
    EXPECT_TRUE(g.script<game::scripts::StoryFinale>("SceneEvents_124")->_EndAnimation);
    const int ended = g.ms;

    // The doctor dies over 10 s; 10 s later the tokens fly, 12 s later the fade begins.
    g.until(ended + 21500);
    EXPECT_FALSE(g.live(428).empty()) << "tokens fly";
    g.until(ended + 32500);
    ASSERT_TRUE(g.engine->leave) << "the long fade to the end of story";
    g.until(ended + 48000);
    ASSERT_EQ(StoryGame::sceneID(), 5);
    auto banners = g.live(722);
    ASSERT_EQ(banners.size(), 1u);
    auto banner = g.actorScript<game::scripts::AchievementBanner>(*banners[0], "ActorEvents_722");
    EXPECT_EQ(StoryGame::label(banner->_Unlocked), "The revenge of the Pangolin");
    const auto saved = g.saved();
    ASSERT_TRUE(saved.find("DisplayedLastAchievment") && saved.find("LevelNumber"));
    EXPECT_EQ(*saved.find("DisplayedLastAchievment"), Value(true));
    EXPECT_EQ(*saved.find("LevelNumber"), Value(37));
    EXPECT_FALSE(g.traces.contains("No doctor reported its death: the ending goes on without one"));
}

}  // namespace
