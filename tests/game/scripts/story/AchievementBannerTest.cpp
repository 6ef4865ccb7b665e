// The banner of an unlocked achievement: its slides in and out, its heading
// by language, its removal and the press that leads to the level select.
#include "game/scripts/story/AchievementBanner.h"

#include <gtest/gtest.h>

#include <optional>

#include "StoryFixture.h"

namespace {

using game::scripts::AchievementBanner;
using story_test::StoryGame;
using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::ActorPtr;

// Makes achievement banners in a running story game and follows them over time, by language and
// through a press. SetUp writes the types, the start scene and scene 6 but does not start the
// game, so each test calls g.start() before banner(). banner() creates the actor and calls two of
// its blocks; script() then gives the object whose fields hold the heading and title actors.
class AchievementBannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g.textTypes();
        g.type(722, {"Achievment_Text"});
        g.startScene(R"("layers": [{"id": 0, "name": "Main"}])");
        g.sceneFile(6, "Levels", "");
    }
    ActorPtr banner(double x, double index) {
        auto b = g.create(722, x, 20);
        b->say("ActorEvents_722", "_customBlock_SetLeaveScene");
        b->say("ActorEvents_722", "_customBlock_SetAchivementText", {Value(index)});
        return b;
    }
    std::shared_ptr<AchievementBanner> script(const ActorPtr& b) {
        return g.actorScript<AchievementBanner>(*b, "ActorEvents_722");
    }

    StoryGame g;
};

TEST_F(AchievementBannerTest, ItSlidesInAndOutAndGoesAfterFourAndAHalfSeconds) {
    g.start();
    auto b = banner(960, 37);
    auto s = script(b);
    ASSERT_TRUE(s && s->_AchievementTitle && s->_Unlocked);
    EXPECT_TRUE(s->_LeaveScene);
    const double heading = s->_AchievementTitle->getX();
    struct Row {
        int ms;
        double centre;
        bool gone;
    };
    // The centre goes 640 pixels left to 320 by 400 ms, rests there past 3990 ms, then goes 640
    // more to -320 by 4400 ms. The centre in the last row is not read, as the banner is gone by
    // then.
    const Row rows[] = {{0, 960, false},     {400, 320, false},   {3990, 320, false},
                        {4400, -320, false}, {4470, -320, false}, {4520, 0, true}};
    for (const Row& r : rows) {
        g.until(r.ms);
        SCOPED_TRACE(r.ms);
        EXPECT_EQ(b->recycled, r.gone);
        if (!r.gone) {
            EXPECT_NEAR(b->getXCenter(), r.centre, 1e-6);
        }
    }
    // The texts stay, 1280 pixels left of where they came.
    EXPECT_TRUE(s->_AchievementTitle->isAlive());
    EXPECT_NEAR(s->_AchievementTitle->getX(false), heading - 1280, 1e-6);
    EXPECT_NEAR(s->_Unlocked->getX(false), heading - 1280, 1e-6);
}

TEST_F(AchievementBannerTest, TheHeadingFollowsTheLanguageAndTheTitleTheEntry) {
    struct Case {
        std::optional<int> language;
        const char* heading;
        const char* title;
    };
    const Case cases[] = {
        {std::nullopt, "Achievment unlocked!", "The revenge of the Pangolin"},
        {0, "Achievment unlocked!", "The revenge of the Pangolin"},
        {1, "Succ~x00e8s d~x00e9bloqu~x00e9 !", "La revanche du pangolin"},
        {2, "", ""},
    };
    g.start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language ? *c.language : -1);
        // Set before banner(), whose calls fill in the texts at once: no step runs before the
        // labels are read. Each language gets a new banner.
        Script::setGameAttribute("Langage", c.language ? Value(*c.language) : Value());
        auto s = script(banner(960, 37));
        EXPECT_EQ(StoryGame::label(s->_AchievementTitle), c.heading);
        EXPECT_EQ(StoryGame::label(s->_Unlocked), c.title);
        EXPECT_EQ(s->_Unlocked->getY(), s->_AchievementTitle->getY() + 18);
    }
}

TEST_F(AchievementBannerTest, APressLeadsToTheLevelSelect) {
    g.start();
    // Slid in to a centre on the test's screen.
    auto b = banner(680, 5);
    // The slide takes 640 off the centre, from 680 to 40, and is over by 400 ms, so the click
    // meets a banner at rest.
    g.wait(500);
    g.click(b);
    ASSERT_TRUE(g.engine->leave);
    // The scene that SetUp wrote under the name Levels.
    EXPECT_EQ(g.engine->sceneToEnter, 6);
    EXPECT_EQ(g.engine->leave->getDuration(), 0.8);
    EXPECT_EQ(g.engine->enter->getDuration(), 0.8);
}

}  // namespace
