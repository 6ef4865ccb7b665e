// The scene's sound desk: sound events, the music mix by infection, the special loops.
#include <gtest/gtest.h>

#include "game/Scripts.h"
#include "game/scripts/presentation/SoundManager.h"
#include "support/ScriptSounds.h"

namespace {

using trelvox::base::Value;
using trelvox::behavior::ClassRegistry;
using trelvox::behavior::Script;
using trelvox::engine::SoundChannel;
using trelvox::testing::ScriptEngine;
using trelvox::testing::ScriptSounds;

// Runs a scene whose one behavior is the sound desk. Tests drive it by shouting events to the
// scene or calling its blocks through say, then read the levels off the channels. They call start
// first, since it registers the sounds that the events, the music and the loops look up; music
// then puts the four music layers on channels 9 to 12.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::registerScripts(ClassRegistry::scripts());
        s.src.write("behaviors/sound.json", R"({"behaviors": [
          {"id": 70, "name": "Sound_Manager", "class": "scripts.Design_84_84_SoundManager", "type": "scene",
           "attributes": [{"id": 1, "name": "play", "type": "boolean"},
                          {"id": 2, "name": "StartWithoutLevelMusic", "type": "boolean"},
                          {"id": 3, "name": "MusicLevel", "type": "number"}]}]})");
        s.scene(R"([{"behavior": "Sound_Manager"}])");
    }
    void start() {
        s.start();
        for (int id : {203, 204, 205, 206, 209, 212, 213, 348, 434, 452, 325}) sounds.add(id, 100000);
        manager = s.script<game::scripts::SoundManager>("Sound_Manager");
        ASSERT_TRUE(manager);
    }
    static SoundChannel& channel(int n) { return ScriptSounds::channel(n); }
    // The music loops on their channels at a level each, as the loader leaves them.
    void music(double level) {
        // Channel 9 is the base layer, 10 to 12 the ones the infection ratio brings in. One sound
        // serves for all four, as the tests compare levels and not clips here.
        for (int c : {9, 10, 11, 12}) {
            Script::loopSoundOnChannel(Script::getSound(325), c);
            Script::setVolumeForChannel(level, c);
        }
    }
    Value say(const std::string& block, const trelvox::base::ValueList& args = {}) {
        return Script::sayToScene("Sound_Manager", block, args);
    }

    ScriptEngine s;
    ScriptSounds sounds{s};
    std::shared_ptr<game::scripts::SoundManager> manager;
};

TEST_F(SoundManagerTest, EachEventPlaysItsSoundOnItsChannelAtItsLevel) {
    start();
    struct Case {
        const char* event;
        std::vector<std::tuple<int, int, double>> played;  // channel, sound, level
    };
    // Looser uses two channels, the second with the same sound and level as SoundClickFalse.
    // WuhanZelkov starts at 0 because it fades in, and it has to stay last: the checks after the
    // loop need it still playing, and a further case would stop it.
    const Case cases[] = {
        {"SoundClick", {{1, 203, 1}}},         {"SoundClickFalse", {{2, 204, 0.4}}},
        {"SoundDiapositive", {{3, 205, 0.4}}}, {"SoundDiapositive2", {{4, 206, 0.4}}},
        {"SoundVirusAppa", {{6, 209, 0.7}}},   {"SoundVirusDeath", {{7, 212, 0.7}}},
        {"SoundCardFlip", {{8, 213, 0.8}}},    {"Looser", {{16, 434, 0.25}, {2, 204, 0.4}}},
        {"WuhanZelkov", {{13, 348, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // Without this, SoundClickFalse's clip on channel 2 could pass for the one Looser must
        // start.
        Script::stopAllSounds();
        Script::shoutToScene(std::string("_customEvent_") + c.event);
        for (const auto& [ch, sound, level] : c.played) {
            ASSERT_TRUE(channel(ch).currentClip) << ch;
            EXPECT_EQ(channel(ch).currentClip->ID, sound);
            EXPECT_DOUBLE_EQ(channel(ch).volume, level);
        }
    }
    s.step(100);
    EXPECT_NEAR(channel(13).volume, 1, 1e-9) << "the Zelkov loop fades in over a second";
    EXPECT_TRUE(channel(13).looping);

    Script::shoutToScene("_customEvent_SoundMatchPair");
    EXPECT_EQ(channel(2).currentClip->ID, 452);
    EXPECT_EQ(channel(2).volume, 1);
    EXPECT_DOUBLE_EQ(SoundChannel::masterVolume, 0.6) << "the master, not the channel";
}

TEST_F(SoundManagerTest, TheInfectionLayersJoinStrictlyAboveTheirThresholdsOncePlayRuns) {
    start();
    music(0.5);
    Script::setGameAttribute("InfectionRatio", Value(1.0));
    s.step(300);
    for (int c : {10, 11, 12}) EXPECT_DOUBLE_EQ(channel(c).volume, 0.5) << "no mix before the OK button: " << c;

    Script::shoutToScene("_customEvent_ButtonOk");
    struct Case {
        double ratio;
        double ch10, ch11, ch12;
    };
    // Rising and then falling: each step restarts the fade from where it is.
    for (Case c : {Case{1, 0.5, 0.5, 1}, Case{0.75, 0.5, 0.5, 0}, Case{0.4, 0.5, 0, 0}, Case{0.2, 0, 0, 0}}) {
        SCOPED_TRACE(c.ratio);
        Script::setGameAttribute("InfectionRatio", Value(c.ratio));
        // Each ratio below 1 sits on a threshold and so shows that equality is not enough: 0.75
        // silences channel 12, 0.4 channel 11, 0.2 channel 10. At 0.75 channel 11 still plays,
        // being above 0.4. The long wait and the loose tolerance are there because a fade
        // restarted at each step only closes in on its level.
        s.step(2000);
        EXPECT_NEAR(channel(10).volume, c.ch10, 1e-3);
        EXPECT_NEAR(channel(11).volume, c.ch11, 1e-3);
        EXPECT_NEAR(channel(12).volume, c.ch12, 1e-3);
        EXPECT_DOUBLE_EQ(channel(9).volume, 0.5) << "the base layer is left alone";
    }

    // At ratio 1 the mix would bring the layers back, so the silence 200 steps later is due to
    // Victory and not to a low ratio.
    Script::setGameAttribute("InfectionRatio", Value(1.0));
    Script::shoutToScene("_customEvent_Victory");
    s.step(200);
    for (int c : {10, 11, 12}) EXPECT_NEAR(channel(c).volume, 0, 1e-9) << "faded out after a victory: " << c;
}

TEST_F(SoundManagerTest, AfterAPairTheMixKeepsItsLevelsUnderTheLowerMaster) {
    start();
    music(0.5);
    // With the other layers at 0.5, this puts each channel where the mix wants it at ratio 1, so a
    // later difference would mean that the lower master leaked into the fades.
    Script::setVolumeForChannel(1, 12);
    Script::setGameAttribute("InfectionRatio", Value(1.0));
    Script::shoutToScene("_customEvent_ButtonOk");
    Script::shoutToScene("_customEvent_SoundMatchPair");
    ASSERT_DOUBLE_EQ(SoundChannel::masterVolume, 0.6);
    // Every step fades each layer again toward its level.
    s.step(300);
    struct Case {
        int channel;
        double level;
    };
    for (Case c : {Case{9, 0.5}, Case{10, 0.5}, Case{11, 0.5}, Case{12, 1}}) {
        SCOPED_TRACE(c.channel);
        EXPECT_DOUBLE_EQ(channel(c.channel).volume, c.level);
        // What is heard is the product: 0.5 * 0.6 = 0.3 for channels 9 to 11 and 1 * 0.6 = 0.6 for
        // channel 12.
        EXPECT_DOUBLE_EQ(ScriptSounds::heard(c.channel), c.level * 0.6);
    }
}

TEST_F(SoundManagerTest, TheSceneStartSetsTheBaseLayerAndResetsTheAttributes) {
    start();
    // Set to the opposite of the expected value, so the reset shows.
    Script::setGameAttribute("HelpShown", Value(true));
    music(1);
    Script::reloadCurrentScene();
    s.frame();
    EXPECT_EQ(Script::getGameAttribute("HelpShown"), Value(false));
    EXPECT_EQ(Script::getGameAttribute("InfectionRatio"), Value(0));
    s.step(50);
    EXPECT_NEAR(channel(9).volume, 0.5, 1e-9) << "to the music level";
    for (int c : {10, 11, 12}) EXPECT_NEAR(channel(c).volume, 0, 1e-9) << c;
}

TEST_F(SoundManagerTest, SpecialLoopsByIndex) {
    start();
    struct Case {
        Value index;
        double channel;
    };
    // The channel is 20 plus the index, held at 30 at most: 9.5 gives 29.5 without rounding, 12
    // gives 30.
    for (const Case& c : {Case{Value(0), 20}, Case{Value(9.5), 29.5}, Case{Value(10), 30}, Case{Value(12), 30}}) {
        SCOPED_TRACE(c.index.toString());
        EXPECT_EQ(say("_customBlock_GetChannelNumberFromSpecial", {c.index}).asNumber(), c.channel);
    }

    auto loop = Script::getSound(325);
    // Index 2 means channel 22, and the last argument is a percentage: 80 ends at 0.8 after a
    // second.
    say("_customBlock__PlayLoop", {Value(loop), Value(2), Value(80)});
    EXPECT_EQ(manager->_TempNumber, 22);
    EXPECT_TRUE(channel(22).looping);
    EXPECT_EQ(channel(22).volume, 0) << "from silence";
    s.step(100);
    EXPECT_NEAR(channel(22).volume, 0.8, 1e-9);

    say("_customBlock_StopLoop", {Value(2)});
    // The stop comes with step 200, two seconds after the call.
    s.step(199);
    EXPECT_TRUE(channel(22).currentSound) << "faded out, not yet stopped";
    s.step(1);
    EXPECT_FALSE(channel(22).currentSound);
    // The block tells whether a loop was started here, so it stays true for index 2 after the
    // stop.
    EXPECT_TRUE(say("_customBlock_IsSpecialChannelOn", {Value(2)}).asBoolean()) << "started in this scene";
    EXPECT_FALSE(say("_customBlock_IsSpecialChannelOn", {Value(3)}).asBoolean());

    say("_customBlock__PlayLoop", {Value(), Value(4), Value(50)});
    EXPECT_FALSE(channel(24).currentSound) << "no sound stops the channel";
}

TEST_F(SoundManagerTest, LoopsOfTheSceneBeforeStopTwoSecondsInUnlessTakenUpAgain) {
    start();
    auto loop = Script::getSound(325);
    // These are put on the channels directly: 23 is to be swept, 24 is taken up again through
    // index 4, and 20 and 30 lie outside the sweep.
    for (int c : {20, 23, 24, 30}) Script::loopSoundOnChannel(loop, c);
    Script::reloadCurrentScene();
    s.frame();
    say("_customBlock__PlayLoop", {Value(loop), Value(4), Value(100)});
    // 190 steps end at 1.9 seconds and 20 more at 2.1, on either side of the sweep.
    s.step(190);
    EXPECT_TRUE(channel(23).currentSound);
    s.step(20);
    EXPECT_FALSE(channel(23).currentSound);
    EXPECT_TRUE(channel(24).currentSound) << "taken up again";
    EXPECT_TRUE(channel(20).currentSound && channel(30).currentSound) << "never swept";
}

TEST_F(SoundManagerTest, LeavingTheSceneFadesTheBaseLayerAndStopsTheLoops) {
    start();
    music(0.5);
    auto loop = Script::getSound(325);
    say("_customBlock__PlayLoop", {Value(loop), Value(1), Value(100)});
    say("_customBlock__PlayLoop", {Value(loop), Value(4), Value(100)});
    s.step(100);
    Script::shoutToScene("_customEvent_ExitScene");
    // Half a second silences the base layer, while the special loops fade over two seconds: a
    // quarter of the way channel 21 is at 1 - 0.25 = 0.75. The 150 steps after that complete the
    // two seconds, and the loops stop.
    s.step(50);
    EXPECT_NEAR(channel(9).volume, 0, 1e-9);
    EXPECT_NEAR(channel(21).volume, 0.75, 1e-9);
    s.step(150);
    EXPECT_FALSE(channel(21).currentSound);
    EXPECT_FALSE(channel(24).currentSound);
    EXPECT_TRUE(channel(9).currentSound) << "the music goes on, silent";
}

}  // namespace
