// The scripting API's sounds on the engine's channels, and its saves.
#include <gtest/gtest.h>

#include <functional>

#include "support/RecordCapture.h"
#include "support/ScriptSounds.h"
#include "support/TempFolder.h"
#include "trelvox/utils/SharedObject.h"
#include "trelvox/utils/Utils.h"

namespace {

using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::SoundChannel;
using trelvox::testing::ScriptEngine;
using trelvox::testing::ScriptSounds;

// Calls the scripting API's static sound functions against a started engine with an empty scene,
// then reads the result from the engine's channels or from the level actually heard. The engine
// must be running before the two shared sounds are added, so SetUp starts it first. Fades move on
// as the tests step the engine, which lets them check a level half-way and at the end. A second
// fixture does the same for saves: it points the shared object store at a temporary folder and
// gathers the success flags handed to the completion callback.
class ScriptSoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        s.scene("[]");
        s.start();
        a = sounds.add(900);
        b = sounds.add(901);
    }
    static SoundChannel& channel(int n) { return ScriptSounds::channel(n); }
    ScriptEngine s;
    // Built from s, so it has to be declared after it: members are constructed in the order of
    // their declaration.
    ScriptSounds sounds{s};
    std::shared_ptr<trelvox::models::Sound> a, b;
};

TEST_F(ScriptSoundsTest, SoundsAreFoundByIdOrNameAndOfTheirKindOnly) {
    EXPECT_EQ(Script::getSound(900), a);
    EXPECT_EQ(Script::getSound(20), nullptr) << "an actor type is no sound";
    EXPECT_EQ(Script::getSound(4242), nullptr);
    EXPECT_TRUE(s.traces.contains("Error: resource with id 4242 doesn't exist."));
}

TEST_F(ScriptSoundsTest, PlayAndLoopTakeTheLowestFreeChannel) {
    Script::playSound(a);
    Script::playSound(b);
    EXPECT_EQ(channel(0).currentClip, a);
    EXPECT_EQ(channel(1).currentClip, b);
    // Stopping frees channel 0 while pausing keeps channel 1 taken. The loop therefore lands on 0,
    // and the next play has to skip to 2.
    Script::stopSoundOnChannel(0);
    Script::pauseSoundOnChannel(1);
    Script::loopSound(b);
    EXPECT_TRUE(channel(0).looping) << "channel 0 was free again";
    Script::playSound(a);
    EXPECT_EQ(channel(2).currentClip, a) << "a paused channel stays busy";
    // A null sound takes no channel. Channel 3 would have been the next free one, so it is the one
    // to look at.
    Script::playSound(nullptr);
    EXPECT_FALSE(channel(3).currentSound);

    // Channels 0 to 2 are still taken: one loops, one is paused, one plays. Filling the rest from
    // 3 upwards leaves none free, and play and loop then each trace their own message.
    for (int i = 3; i < SoundChannel::COUNT; ++i) Script::loopSoundOnChannel(a, i);
    Script::playSound(a);
    Script::loopSound(a);
    EXPECT_TRUE(s.traces.contains("No channels available to play sound"));
    EXPECT_TRUE(s.traces.contains("No channels available to loop sound"));
    Script::stopAllSounds();
    for (int i = 0; i < SoundChannel::COUNT; ++i) EXPECT_FALSE(channel(i).currentSound) << i;
}

TEST_F(ScriptSoundsTest, StartingResetsVolumeAndPanAndTheMasterScalesEveryChannel) {
    // Set while the channel is idle, these values do not survive the start: 0.3 and -1 become 1
    // and 0. A script that wants its own volume or pan must set it after playing.
    Script::setVolumeForChannel(0.3, 5);
    Script::setPanningForChannel(-1, 5);
    Script::playSoundOnChannel(a, 5);
    EXPECT_EQ(channel(5).volume, 1);
    EXPECT_EQ(channel(5).panning, 0);
    EXPECT_DOUBLE_EQ(ScriptSounds::heard(5), 1);

    Script::loopSoundOnChannel(b, 3);
    Script::setVolumeForAllSounds(0.5);
    EXPECT_DOUBLE_EQ(ScriptSounds::heard(5), 0.5);
    EXPECT_EQ(channel(5).volume, 1) << "the channel's own volume stays";
    // Setting a channel's volume after the master was lowered does not get round the master: 1 x
    // 0.5 is still heard as 0.5.
    Script::setVolumeForChannel(1, 3);
    EXPECT_DOUBLE_EQ(ScriptSounds::heard(3), 0.5);

    Script::playSoundOnChannel(nullptr, 5);
    EXPECT_FALSE(channel(5).currentSound) << "no sound stops what played";
}

TEST_F(ScriptSoundsTest, FadesAreInPercentOverSecondsAndOnlyWhereASoundPlays) {
    Script::loopSoundOnChannel(a, 2);
    // The fade takes 150 steps of 10 ms. After 75 of them the level is half-way from 1 to 0.4,
    // that is 0.7, and after the other 75 it is 0.4.
    Script::fadeSoundOnChannel(2, 1.5, 40);
    Script::fadeSoundOnChannel(7, 1.5, 40);
    s.step(75);
    EXPECT_NEAR(channel(2).volume, 0.7, 1e-9);
    s.step(75);
    EXPECT_NEAR(channel(2).volume, 0.4, 1e-9);
    EXPECT_EQ(channel(7).volume, 1) << "an idle channel does not fade";

    Script::fadeOutForAllSounds(0.1);
    s.step(10);
    EXPECT_NEAR(channel(2).volume, 0, 1e-9);
    // The fade in rises to full volume, not to the 0.4 the channel had before it was faded out.
    Script::fadeInSoundOnChannel(2, 0.1);
    s.step(10);
    EXPECT_NEAR(channel(2).volume, 1, 1e-9);
}

TEST_F(ScriptSoundsTest, FadesRunFromTheChannelsOwnLevelWhateverTheMaster) {
    // The own level is 0.5 and the heard one 0.5 x 0.6 = 0.3. If a fade took its start from the
    // heard level, each restart would pull the own level away from 0.5, and the loop would stop at
    // the first step where that shows.
    Script::loopSoundOnChannel(a, 2);
    Script::setVolumeForChannel(0.5, 2);
    Script::setVolumeForAllSounds(0.6);
    // A fade to the present level, restarted every step as a music mix does.
    for (int i = 0; i < 50; ++i) {
        Script::fadeSoundOnChannel(2, 1, 50);
        s.step();
        ASSERT_DOUBLE_EQ(channel(2).volume, 0.5) << "step " << i;
    }
    EXPECT_DOUBLE_EQ(ScriptSounds::heard(2), 0.3);
    Script::fadeSoundOnChannel(2, 0.1, 100);
    // Five of the fade's ten steps bring the own level half-way from 0.5 to 1, to 0.75. The master
    // then gives 0.75 x 0.6 = 0.45.
    s.step(5);
    EXPECT_NEAR(channel(2).volume, 0.75, 1e-9);
    EXPECT_NEAR(ScriptSounds::heard(2), 0.45, 1e-9);
}

TEST_F(ScriptSoundsTest, TheRunRecordHasTheOwnLevelsScriptsSetAndFadesEndOn) {
    trelvox::testing::RecordCapture record;
    Script::setVolumeForAllSounds(0.5);
    EXPECT_TRUE(record.lines().empty()) << "the master is no channel's own level";
    Script::setVolumeForChannel(0.3, 5);
    Script::setVolumeForChannel(0.3, 32);
    EXPECT_EQ(record.of("channelVolume"),
              std::vector<std::string>{R"("event":"channelVolume","channel":5,"volume":0.3})"})
        << "an idle channel's level is set too; one out of range is not";

    // Each case starts its fades, lets the given number of steps pass and lists the exact
    // channelVolume lines expected. An intermediate level written to the record would fail the
    // comparison.
    struct Case {
        const char* what;
        std::function<void()> fades;
        int steps;
        std::vector<std::string> recorded;
    };
    const Case cases[] = {
        {"a fade, once at its end",
         [] { Script::fadeSoundOnChannel(2, 0.1, 40); },
         20,
         {R"("event":"channelVolume","channel":2,"volume":0.4})"}},
        {"a fade replaced half-way: only the last end",
         [this] {
             // Left alone, this fade would end on 0.4 after ten steps. It is replaced after five,
             // so 0.4 must not appear in the record.
             Script::fadeSoundOnChannel(2, 0.1, 40);
             s.step(5);
             Script::fadeOutSoundOnChannel(2, 0.1);
         },
         20,
         {R"("event":"channelVolume","channel":2,"volume":0})"}},
        {"a fade of no time ends at once",
         [] { Script::fadeInSoundOnChannel(2, 0); },
         0,
         {R"("event":"channelVolume","channel":2,"volume":1})"}},
        {"every channel's fade",
         [] { Script::fadeForAllSounds(0.05, 20); },
         5,
         {R"("event":"channelVolume","channel":2,"volume":0.2})"}},
        {"nothing where nothing plays", [] { Script::fadeSoundOnChannel(7, 0.1, 40); }, 20, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting the loop again puts channel 2 back to full volume. The 20 steps are longer than
        // the longest fade here, and the record is cleared after them so that nothing from the
        // preparation or the previous case is counted.
        Script::loopSoundOnChannel(a, 2);
        s.step(20);
        record.clear();
        c.fades();
        s.step(c.steps);
        EXPECT_EQ(record.of("channelVolume"), c.recorded);
    }
}

TEST_F(ScriptSoundsTest, PositionsAndLengths) {
    for (int n : {-1, 32, 40}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Script::getPositionForChannel(n), 0);
        EXPECT_EQ(Script::getSoundLengthForChannel(n), 0);
        // There is nothing to read back for a channel that does not exist; the call just has to
        // return.
        Script::setPositionForChannel(n, 100);
    }
    EXPECT_EQ(Script::getPositionForChannel(1), 0) << "idle";
    Script::playSoundOnChannel(a, 1);
    EXPECT_EQ(Script::getSoundLengthForChannel(1), 1000);
    EXPECT_EQ(Script::getSoundLength(a), 1000);
    EXPECT_EQ(Script::getSoundLength(nullptr), 0);

    Script::pauseSoundOnChannel(1);
    // While paused the position is exact, and resuming continues from it. Once the channel plays,
    // the checks allow a difference of 1.
    Script::setPositionForChannel(1, 600);
    EXPECT_EQ(Script::getPositionForChannel(1), 600);
    Script::resumeSoundOnChannel(1);
    EXPECT_NEAR(Script::getPositionForChannel(1), 600, 1);

    Script::setVolumeForChannel(0.25, 1);
    // Unlike starting a sound, which resets the volume to 1, moving within it leaves the 0.25 in
    // place.
    Script::setPositionForChannel(1, 200);
    EXPECT_NEAR(Script::getPositionForChannel(1), 200, 1);
    EXPECT_DOUBLE_EQ(ScriptSounds::heard(1), 0.25) << "a move keeps the volume";
}

TEST_F(ScriptSoundsTest, AChannelNumberOutOfRangeIsTracedAndChangesNothing) {
    for (int n : {-1, 32}) {
        SCOPED_TRACE(n);
        Script::playSoundOnChannel(a, n);
        Script::setVolumeForChannel(0.5, n);
        Script::fadeSoundOnChannel(n, 1, 50);
        EXPECT_TRUE(s.traces.contains("No such sound channel: " + std::to_string(n)));
    }
    // Makes sure that the refused plays did not end up on some other channel instead.
    for (int i = 0; i < SoundChannel::COUNT; ++i) EXPECT_FALSE(channel(i).currentSound) << i;
}

class ScriptSavesTest : public ::testing::Test {
protected:
    void SetUp() override {
        trelvox::utils::Utils::setSharedObjectStore(
            std::make_shared<trelvox::utils::SharedObjectStore>(platform::storage::SaveStore(dir.path())));
        s.scene("[]");
        s.start();
    }
    // Runs before the members are destroyed, so Utils lets go of the store while the temporary
    // folder still exists.
    void TearDown() override { trelvox::utils::Utils::setSharedObjectStore(nullptr); }
    trelvox::testing::TempFolder dir;
    ScriptEngine s;
    std::vector<bool> answers;
    Script::Completion answer = [this](bool ok) { answers.push_back(ok); };
};

TEST_F(ScriptSavesTest, OneValueByTagAndTheGameAttributesWhole) {
    // A missing tag gives a null value, yet the load itself counts as successful: it is the first
    // of the five true answers checked at the end.
    EXPECT_TRUE(Script::loadData("mySave", "missing", answer).isNull());
    EXPECT_FALSE(Script::checkData("mySave", "missing"));
    // A stored null cannot be told from a tag that was never stored, although the save answers
    // true.
    Script::saveData("mySave", "empty", Value(), answer);
    EXPECT_FALSE(Script::checkData("mySave", "empty"));

    auto medals = Value::list({Value(1), Value(2)});
    Script::saveData("mySave", "Medals", medals, answer);
    EXPECT_TRUE(Script::checkData("mySave", "Medals"));
    medals.listRef()->push_back(Value(3));
    EXPECT_EQ(Script::loadData("mySave", "Medals").listRef()->size(), 2u) << "the slot holds a copy";

    // The game's attributes go into the slot that already holds the Medals tag. Loading puts Level
    // back from 9 to 4 and brings Medals in, but does not clear Other, which was set after the
    // save.
    Script::setGameAttribute("Level", Value(4));
    Script::saveGame("mySave", answer);
    Script::setGameAttribute("Level", Value(9));
    Script::setGameAttribute("Other", Value("kept"));
    Script::loadGame("mySave", answer);
    EXPECT_EQ(Script::getGameAttribute("Level"), Value(4));
    EXPECT_EQ(Script::getGameAttribute("Medals").listRef()->size(), 2u) << "a saved tag becomes an attribute";
    EXPECT_EQ(Script::getGameAttribute("Other"), Value("kept"));
    EXPECT_EQ(answers, std::vector<bool>(5, true));
}

TEST_F(ScriptSavesTest, ASlotNameTheStoreRefusesIsTracedAndAnsweredFalse) {
    Script::saveData("", "tag", Value(1), answer);
    EXPECT_TRUE(Script::loadData("", "tag", answer).isNull());
    EXPECT_FALSE(Script::checkData("", "tag"));
    // One answer comes from the save and one from the load; checkData takes no completion.
    EXPECT_EQ(answers, std::vector<bool>({false, false}));
}

}  // namespace
