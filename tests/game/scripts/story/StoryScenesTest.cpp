// The story scenes, the end of story with its one-time banner and save, and
// the credits faces.
#include "game/scripts/story/StoryScenes.h"

#include <gtest/gtest.h>

#include "StoryFixture.h"
#include "game/scripts/story/AchievementBanner.h"
#include "game/scripts/story/Credits.h"

namespace {

using story_test::ShoutLog;
using story_test::StoryGame;
using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::ActorPtr;
using trelvox::testing::ScriptSounds;

// The music as the loader leaves it, on a neutral start scene, then the scene
// of that id entered as the game enters it.
void enter(StoryGame& g, int sceneID) {
    // Clips and loops are set up on the running game, so it must have been started before. Each
    // channel gets its volume after its loop has begun, and 0.5 is the level from which the tests
    // watch the fades.
    for (int id : {325, 205, 616}) g.sounds.add(id, 100000);
    for (int channel : {9, 10, 11, 12}) {
        Script::loopSoundOnChannel(Script::getSound(325), channel);
        Script::setVolumeForChannel(0.5, channel);
    }
    Script::switchScene(sceneID);
    // Two steps of 10 ms complete the switch, so on return the new scene has already been running
    // for up to 20 ms. The tests add this to their waits.
    g.tick(2);
    // A failed ASSERT returns from this helper only. The failure is recorded, but the calling test
    // carries on.
    ASSERT_EQ(StoryGame::sceneID(), sceneID);
}

// Writes a source, so it belongs before the start. The id also picks the event script, as 5 picks
// SceneEvents_5. The members are passed without a leading comma, which is added here when there
// are any.
void storyScene(StoryGame& g, int id, const std::string& members = "") {
    g.sceneFile(
        id, "Story" + std::to_string(id),
        R"("eventBehavior": "SceneEvents_)" + std::to_string(id) + R"(")" + (members.empty() ? "" : ", ") + members);
}

// Runs the same check over five scenes, each in a new game. Channels 10 to 12 fall silent within
// about half a second, while channel 9 takes up to two.
TEST(StoryScenes, PlainStoryScenesSilenceTheMusic) {
    for (int id : {79, 102, 103, 123, 104}) {
        SCOPED_TRACE(id);
        StoryGame g;
        storyScene(g, id, R"("layers": [{"id": 0, "name": "backTele"}])");
        g.startScene("");
        g.start();
        // Both attributes start away from the values expected later, so the reset on entering the
        // scene shows.
        Script::setGameAttribute("InfectionRatio", Value(0.7));
        Script::setGameAttribute("GamePlay", Value(true));
        enter(g, id);
        EXPECT_EQ(Script::getGameAttribute("InfectionRatio"), Value(0));
        EXPECT_FALSE(Script::getGameAttribute("GamePlay").asBoolean());
        g.wait(520);
        for (int channel : {10, 11, 12}) EXPECT_NEAR(ScriptSounds::channel(channel).volume, 0, 1e-9) << channel;
        // About 0.54 s after the switch. An even fall from 0.5 over two seconds would stand near
        // 0.37 here, so the limit of 0.3 tells the slow fade from the quick ones.
        EXPECT_GT(ScriptSounds::channel(9).volume, 0.3);
        g.wait(1500);
        EXPECT_NEAR(ScriptSounds::channel(9).volume, 0, 1e-9);
        EXPECT_TRUE(ScriptSounds::channel(9).currentClip) << "still looping, silent";
    }
}

// The layer keeps its full opacity through the first second. After two seconds it is sampled every
// 100 ms for three seconds and must stay between half and full.
TEST(StoryScenes, TheTelevisionFlickersFromTheSecondSecond) {
    StoryGame g;
    storyScene(g, 104, R"("layers": [{"id": 0, "name": "Main"}, {"id": 1, "name": "backTele", "opacity": 100}])");
    g.startScene("");
    g.start();
    enter(g, 104);
    auto layer = g.engine->getLayerByName("backTele");
    g.wait(900);
    EXPECT_EQ(Script::getTileLayerOpacity(*layer), 100);
    g.wait(1200);
    for (int i = 0; i < 30; ++i) {
        g.wait(100);
        // Opacity is read in percent, so 50 becomes 0.5. The tiny slack in the limits allows for
        // rounding.
        const double alpha = Script::getTileLayerOpacity(*layer) / 100;
        EXPECT_GE(alpha, 0.5 - 1e-9);
        EXPECT_LE(alpha, 1 + 1e-9);
    }
    // The range alone would also accept a layer that never changed, so the last sample has to lie
    // below full opacity.
    EXPECT_LT(Script::getTileLayerOpacity(*layer), 100);
}

TEST(StoryScenes, TheSlideShowAndTheClosingSceneStartTheirSounds) {
    StoryGame g;
    // "Shouts" is attached to keep what the scene shouts, so each of the two sound requests can be
    // counted. The sound manager is there to turn them into playing clips.
    storyScene(g, 2, R"("behaviors": [{"behavior": "Sound_Manager"}, {"behavior": "Shouts"}])");
    storyScene(g, 126, R"("behaviors": [{"behavior": "Sound_Manager"}])");
    g.startScene("");
    g.start();
    Script::setGameAttribute("GamePlay", Value(true));
    enter(g, 2);
    EXPECT_FALSE(Script::getGameAttribute("GamePlay").asBoolean());
    EXPECT_EQ(ShoutLog::count("_customEvent_SoundDiapositive"), 1);
    EXPECT_EQ(ShoutLog::count("_customEvent_SoundProjecteur"), 1);
    ASSERT_TRUE(ScriptSounds::channel(3).currentClip);
    EXPECT_EQ(ScriptSounds::channel(3).currentClip->ID, 205);

    // Entered straight from the slide show. The helper starts its four loops again, but channel 24
    // is not among them, so what plays there comes from the closing scene.
    enter(g, 126);
    g.wait(1010);
    ASSERT_TRUE(ScriptSounds::channel(24).currentClip);
    EXPECT_EQ(ScriptSounds::channel(24).currentClip->ID, 616);
    EXPECT_NEAR(ScriptSounds::channel(24).volume, 0.5, 1e-9);
}

// SetUp writes sources only, and each test starts the game itself. Scene 7 is a place to go to and
// come back from. The text types are needed for the banner's label.
class EndOfStoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        g.textTypes();
        g.type(722, {"Achievment_Text"});
        storyScene(g, 5, R"("layers": [{"id": 0, "name": "Main"}], "behaviors": [{"behavior": "Sound_Manager"}])");
        g.sceneFile(7, "Elsewhere", "");
        g.startScene("");
    }
    bool flagSet() { return Script::getGameAttribute("DisplayedLastAchievment").asBoolean(); }
    // Reads the save afresh on every call and keeps it in the fixture, because the returned
    // pointer leads into that copy. It holds until the next call and is null when the save has no
    // such entry.
    const Value* savedFlag() {
        saved = g.saved();
        return saved.find("DisplayedLastAchievment");
    }

    StoryGame g;
    trelvox::base::ValueMap saved;
};

TEST_F(EndOfStoryTest, AFinishedStoryShowsTheLastBannerOnceAndSavesWithIt) {
    g.start();
    Script::setGameAttribute("LevelNumber", Value(37));
    enter(g, 5);
    // Entering took two 10 ms steps, so the moment of the switch lies 20 ms back. The later times
    // count from there.
    const int entered = g.ms - 20;
    g.wait(110);
    EXPECT_EQ(ScriptSounds::channel(21).currentClip->ID, 616) << "the closing loop at 0.1 s";
    EXPECT_LT(ScriptSounds::channel(9).volume, 0.5) << "while the music fades";
    g.until(entered + 480);
    EXPECT_TRUE(g.live(722).empty());
    EXPECT_FALSE(flagSet());
    // The finished story is in the slot from the start, the banner not yet seen.
    EXPECT_FALSE(savedFlag() && savedFlag()->asBoolean());
    // This reads the copy that the savedFlag() call just before it has loaded, so the two lines
    // must keep their order.
    EXPECT_EQ(saved.get("LevelNumber"), Value(37));
    // The step in which the banner comes, before it slides.
    while (g.live(722).empty() && g.ms < entered + 540) g.tick();
    // The loop above ends with the step that brings the banner, or at 540 ms without one. The size
    // check turns the second outcome into a clear failure.
    auto banners = g.live(722);
    ASSERT_EQ(banners.size(), 1u);
    // The scene is 640 wide, so a centre at 960 lies beyond its right edge: the banner has not
    // begun to slide in.
    EXPECT_NEAR(banners[0]->getXCenter(), 960, 1e-9);
    EXPECT_EQ(banners[0]->getY(), 333);
    auto banner = g.actorScript<game::scripts::AchievementBanner>(*banners[0], "ActorEvents_722");
    EXPECT_TRUE(banner->_LeaveScene);
    EXPECT_EQ(StoryGame::label(banner->_Unlocked), "The revenge of the Pangolin");
    // The flag is set and saved in the very step that brings the banner, so nothing is left to do
    // when the player leaves right after it.
    EXPECT_TRUE(flagSet());
    ASSERT_TRUE(savedFlag());
    EXPECT_EQ(*savedFlag(), Value(true));

    // A second visit: no banner.
    enter(g, 7);
    enter(g, 5);
    // With the 20 ms of entering this is 0.72 s, well past the half second at which the first
    // visit's banner came.
    g.wait(700);
    EXPECT_TRUE(g.live(722).empty());
}

TEST_F(EndOfStoryTest, LeavingBeforeTheBannerKeepsItForTheNextVisit) {
    g.start();
    Script::setGameAttribute("LevelNumber", Value(37));
    enter(g, 5);
    // 20 + 260 = 280 ms, so the scene is left before the banner's half second. The 500 ms in scene
    // 7 then run past that moment, to show that the pending banner neither marks itself seen nor
    // saves from elsewhere.
    g.wait(260);
    enter(g, 7);
    g.wait(500);
    EXPECT_FALSE(flagSet());
    EXPECT_FALSE(savedFlag() && savedFlag()->asBoolean()) << "a banner never shown is not marked seen";
    EXPECT_EQ(saved.get("LevelNumber"), Value(37)) << "the finished story is saved on arrival";
    enter(g, 5);
    g.wait(520);
    EXPECT_EQ(g.live(722).size(), 1u);
    EXPECT_TRUE(flagSet());
}

TEST_F(EndOfStoryTest, OnlyTheMusicChangesOtherwise) {
    // Two levels short of the finished 37, and a finished story whose banner was already shown. In
    // each case the flag must stay as it was set and must not appear in the save.
    const std::pair<int, bool> cases[] = {{36, false}, {0, false}, {37, true}};
    for (const auto& [level, shown] : cases) {
        SCOPED_TRACE(level);
        StoryGame h;
        h.textTypes();
        h.type(722, {"Achievment_Text"});
        storyScene(h, 5, R"("layers": [{"id": 0, "name": "Main"}])");
        h.startScene("");
        h.start();
        Script::setGameAttribute("LevelNumber", Value(level));
        Script::setGameAttribute("DisplayedLastAchievment", Value(shown));
        enter(h, 5);
        h.wait(700);
        EXPECT_TRUE(h.live(722).empty());
        EXPECT_EQ(Script::getGameAttribute("DisplayedLastAchievment"), Value(shown));
        EXPECT_FALSE(h.saved().find("DisplayedLastAchievment"));
    }
}

TEST(Credits, AFaceTakesOverTheMusicWhileThePointerRestsOnIt) {
    StoryGame g;
    g.type(50, {R"({"behavior": "Developper_Code", "values": {"SpecialChannel": 3}})"}, false);
    g.startScene(R"("layers": [{"id": 0, "name": "Main"}], "behaviors": [{"behavior": "Sound_Manager"}])");
    g.start();
    g.sounds.add(700, 100000);
    g.sounds.add(701, 100000);
    // The manager's loop 1 plays on channel 21 at 50 percent. In the same way the face's index 3
    // leads to channel 23, and also to its starting volume of 3 percent, or 0.03.
    Script::sayToScene("Sound_Manager", "_customBlock__PlayLoop", {Value(Script::getSound(700)), Value(1), Value(50)});
    ActorPtr face = g.create(50, 10, 10);
    // The face's clip is handed over right after creation, before time moves on, so that it is in
    // place when the face starts its loop.
    g.actorScript<game::scripts::Credits>(*face, "Developper_Code")->_Music = Script::getSound(701);
    g.wait(1110);
    ASSERT_TRUE(ScriptSounds::channel(23).currentClip);
    EXPECT_EQ(ScriptSounds::channel(23).currentClip->ID, 701);
    EXPECT_NEAR(ScriptSounds::channel(23).volume, 0.03, 1e-9) << "as many percent as its index";
    EXPECT_NEAR(ScriptSounds::channel(21).volume, 0.5, 1e-9);

    g.point(face);
    // One second is enough for the exchange: the scene's music drops from 0.5 to 0.1, the face's
    // clip rises to 0.5 and the face grows to full size.
    g.wait(1010);
    EXPECT_NEAR(face->realScaleX, 1, 1e-6);
    EXPECT_NEAR(ScriptSounds::channel(21).volume, 0.1, 1e-9);
    EXPECT_NEAR(ScriptSounds::channel(23).volume, 0.5, 1e-9);

    // Moves the pointer well away from the face at 10, 10. The scene's music and the face's size
    // return to their resting values, but the face's clip goes to 0 and not back to its first
    // 0.03.
    g.pointAt(60, 40);
    g.wait(1010);
    EXPECT_NEAR(face->realScaleX, 0.8, 1e-6);
    EXPECT_NEAR(ScriptSounds::channel(21).volume, 0.5, 1e-9);
    EXPECT_NEAR(ScriptSounds::channel(23).volume, 0, 1e-9);
    EXPECT_TRUE(ScriptSounds::channel(23).currentClip) << "the loop plays on, silent";
}

}  // namespace
