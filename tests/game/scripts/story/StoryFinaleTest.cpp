// The finale of the story: the city hidden, the doctor's death, the city back,
// the thrown tokens and the long fade to the end of story; an ending that
// never hears of a doctor's death goes on by itself. With the doctor and
// the thrown tokens on their own.
#include "game/scripts/story/StoryFinale.h"

#include <gtest/gtest.h>

#include "StoryFixture.h"
#include "game/scripts/story/Doctor.h"
#include "game/scripts/level/LevelPanel.h"
#include "game/scripts/story/ThrownToken.h"

namespace {

using game::scripts::Doctor;
using game::scripts::SpeechBubble;
using game::scripts::StoryFinale;
using story_test::StoryGame;
using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::ActorPtr;
using trelvox::testing::ScriptSounds;

constexpr const char* kBubbleEvents = R"({"behaviors": [
  {"id": 10103, "name": "ActorEvents_103", "class": "scripts.ActorEvents_103", "type": "actor", "event": true}]})";

// Scene 0 as the ending: its event script, the sound manager, the city
// layers, the tokens' layer, the doctors given (JSON placements) and a bubble.
void ending(StoryGame& g, const std::string& doctors) {
    // Everything in this helper only writes sources, so it has to run before the game starts. The
    // bubble's event script needs its own definition here because type 103 names ActorEvents_103.
    g.src.write("behaviors/bubble.json", kBubbleEvents);
    g.type(99, {"Doctor_Code"}, false);
    g.type(103);
    g.type(428, {}, true, "normal");
    // The final fade leads to scene 5, so an empty one has to exist for the switch to arrive
    // anywhere.
    g.sceneFile(5, "EndStory", "");
    std::string actors = R"({"type": "T103", "layer": "Main", "x": 40, "y": 2})";
    // The placements are spliced in behind the bubble's after a comma. An empty string leaves the
    // bubble alone, and a caller may pass two doctors as "{...}, {...}".
    if (!doctors.empty()) actors += ", " + doctors;
    g.startScene(R"("layers": [{"id": 0, "name": "Main"}, {"id": 1, "name": "kuvo"}, {"id": 2, "name": "Bleu"},
                               {"id": 3, "name": "backCity2"}, {"id": 4, "name": "cityscape"}],
                    "actors": [)" +
                 actors + R"(], "behaviors": [{"behavior": "Sound_Manager"}], "eventBehavior": "SceneEvents_124")");
}

// Starts the game first and registers the clips afterwards. The loop on channel 1 gives the ending
// something that is already sounding when it begins.
void startEnding(StoryGame& g) {
    g.start();
    for (int id : {424, 425, 348, 325}) g.sounds.add(id, 100000);
    Script::loopSoundOnChannel(Script::getSound(325), 1);
}

// The mean opacity of the three city layers, brought from percent to 0..1: 50, 50 and 50 give 0.5.
// A mean of 0 means that all three are hidden. Each layer must exist in the scene, as the lookup's
// result is dereferenced directly.
double cityAlpha() {
    double sum = 0;
    for (const char* name : {"Bleu", "backCity2", "cityscape"})
        sum += Script::getTileLayerOpacity(*Script::engine->getLayerByName(name)) / 100;
    return sum / 3;
}

// An idle channel gives -1, so a failed expectation prints a number instead of reading through a
// null clip.
int playing(int channel) {
    const auto& c = ScriptSounds::channel(channel);
    return c.currentClip ? c.currentClip->ID : -1;
}

TEST(StoryFinale, OneDoctorsDeathLeadsToTheEndOfStory) {
    StoryGame g;
    ending(g, R"({"type": "T99", "layer": "Main", "x": 10, "y": 10})");
    // Any value but 37 would do: the 37 expected after the start can then only have been written
    // by the ending itself.
    Script::setGameAttribute("LevelNumber", Value(3));
    startEnding(g);
    EXPECT_EQ(Script::getGameAttribute("LevelNumber"), Value(37));
    EXPECT_FALSE(Script::getGameAttribute("GamePlay").asBoolean());
    g.wait(200);
    EXPECT_EQ(playing(21), 424);
    EXPECT_EQ(cityAlpha(), 0) << "the city hidden at once";
    ActorPtr doctor = g.live(99).front();
    auto doc = g.actorScript<Doctor>(*doctor, "Doctor_Code");
    auto scene = g.script<StoryFinale>("SceneEvents_124");

    // The ending is shouted at exactly 1 s on the game's clock, and the times in the rows count on
    // that same clock. The doctor's death at 3 s is thus two seconds after the shout.
    g.until(1000);
    Script::shoutToScene("_customEvent_specialSceneEnding");
    EXPECT_TRUE(scene->_EndAnimation);
    EXPECT_EQ(playing(22), 425);
    EXPECT_NEAR(doctor->getYVelocity(), 0.15, 1e-9);

    // Time from the ending's start → what holds then.
    struct Row {
        int ms;
        std::function<void()> check;
    };
    // The rows must stay in rising order because the clock only runs forward. The stages follow
    // from the shout at 1 s: 10 s for the death (11 s), 10 s for the city (21 s), 12 s of tokens
    // (33 s) and a 15 s fade (48 s). Pairs such as 2990 and 3010 stand one 10 ms step on either
    // side of a change.
    const Row rows[] = {
        {2990, [&] { EXPECT_FALSE(doc->_dead); }},
        {3010, [&] { EXPECT_TRUE(doc->_dead); }},
        {4000, [&] { EXPECT_NEAR(g.live(103).front()->alpha(), 0, 1e-9) << "the bubble faded"; }},
        {5010, [&] { EXPECT_EQ(doctor->getAnimation(), "Kill"); }},
        {10990, [&] { EXPECT_EQ(cityAlpha(), 0); }},
        {16000, [&] { EXPECT_NEAR(cityAlpha(), 0.5, 0.01) << "the city comes back over 10 s"; }},
        {20970,
         [&] {
             // The flag and the first token belong to the same moment, so both are checked just
             // before 21 s.
             EXPECT_FALSE(scene->_lancerzelkov);
             EXPECT_TRUE(g.live(428).empty()) << "no token before";
         }},
        {21010,
         [&] {
             EXPECT_TRUE(scene->_lancerzelkov);
             EXPECT_NEAR(cityAlpha(), 1, 1e-9);
             EXPECT_EQ(playing(23), 348);
         }},
        {25100,
         [&] {
             EXPECT_NEAR(ScriptSounds::channel(23).volume, 0.2, 1e-9);
             // Tokens come at 21, 22, 23, 24 and 25 s, which makes five by 25.1 s.
             EXPECT_EQ(g.live(428).size(), 5u) << "one token a second";
             EXPECT_FALSE(g.engine->leave);
         }},
        {33010,
         [&] {
             // A failed ASSERT inside a lambda leaves only that lambda. It protects the
             // dereferences below it, while the later rows still run.
             ASSERT_TRUE(g.engine->leave);
             // The durations are in seconds: leaving from 33 s for 15 s puts the change of scene
             // at 48 s, between the last two rows.
             EXPECT_EQ(g.engine->leave->getDuration(), 15);
             EXPECT_EQ(g.engine->enter->getDuration(), 1);
             EXPECT_EQ(g.engine->sceneToEnter, 5);
         }},
        {44100,
         [&] {
             // Checked at 44.1 s, when the 15 s fade has been running for about 11 s and the scene
             // has not changed yet.
             EXPECT_LT(ScriptSounds::channel(22).volume, 0.99) << "loops 2 and 3 fade out";
             EXPECT_EQ(StoryGame::sceneID(), 0) << "still fading out";
         }},
        {48100, [&] { EXPECT_EQ(StoryGame::sceneID(), 5); }},
    };
    for (const Row& r : rows) {
        g.until(r.ms);
        SCOPED_TRACE(r.ms);
        r.check();
    }
    // The doctor reported his death in time, so the fallback that waits for a missing report must
    // have stayed quiet.
    EXPECT_EQ(g.traces.count("No doctor reported its death: the ending goes on without one"), 0u);
}

// The same course as with a doctor, but ten seconds shorter, because no death has to be waited
// for: tokens at 11 s, the fade at 23 s and the next scene at 38 s.
TEST(StoryFinale, WithoutADoctorTheEndingGoesOnByItself) {
    StoryGame g;
    ending(g, "");
    startEnding(g);
    g.until(1000);
    Script::shoutToScene("_customEvent_specialSceneEnding");
    EXPECT_TRUE(g.traces.contains("The ending has no doctor: it goes on without one"));
    g.until(11000);
    EXPECT_TRUE(g.script<StoryFinale>("SceneEvents_124")->_lancerzelkov) << "10 s after the start, as after a death";
    g.until(23010);
    ASSERT_TRUE(g.engine->leave);
    g.until(38100);
    EXPECT_EQ(StoryGame::sceneID(), 5);
}

// This doctor exists when the ending starts but is recycled at 5 s, before his death is over, so
// no report comes. The ending gives up waiting at 12 s, 11 s after the shout, and then keeps its
// usual distances: 12 + 10 + 12 = 34 s for the fade.
TEST(StoryFinale, ADoctorTakenAwayEarlyDoesNotHoldTheEndingBack) {
    StoryGame g;
    ending(g, R"({"type": "T99", "layer": "Main", "x": 10, "y": 10})");
    startEnding(g);
    g.until(1000);
    Script::shoutToScene("_customEvent_specialSceneEnding");
    // A second start changes nothing of what follows.
    Script::shoutToScene("_customEvent_specialSceneEnding");
    g.until(5000);
    Script::recycleActor(g.live(99).front());
    g.until(11990);
    EXPECT_FALSE(g.traces.contains("No doctor reported its death: the ending goes on without one"));
    g.until(12010);
    // A count of exactly one also shows that the second shout did not set up a second wait.
    EXPECT_EQ(g.traces.count("No doctor reported its death: the ending goes on without one"), 1u);
    g.until(34010);
    ASSERT_TRUE(g.engine->leave);
    EXPECT_EQ(g.engine->sceneToEnter, 5);
}

TEST(Doctor, ItsLookEntranceAndBreath) {
    struct Case {
        const char* values;
        const char* look;
        bool drawn;
        bool bubblesAlone;
    };
    // The values go into the doctor's attributes as they stand. An empty object leaves the class's
    // own default, which looks like "masque". Type 3 is the only one here that hides the doctor,
    // and 7, which has no look of its own, falls back to a visible "idle".
    const Case cases[] = {
        {R"({"AnimationType": 0})", "normal", true, false},   {"{}", "masque", true, false},
        {R"({"AnimationType": 2})", "mourrant", true, false}, {R"({"AnimationType": 3})", "idle", false, true},
        {R"({"AnimationType": 7})", "idle", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        // Each case gets a new game, so no doctor, bubble or running timer carries over from the
        // one before.
        StoryGame g;
        ending(g, std::string(R"({"type": "T99", "layer": "Main", "x": 10, "y": 10, "values": {"Doctor_Code": )") +
                      c.values + "}}");
        startEnding(g);
        ActorPtr doctor = g.live(99).front();
        EXPECT_EQ(doctor->getAnimation(), c.look);
        EXPECT_EQ(doctor->drawsImage(), c.drawn);
        // A hidden doctor leaves the bubble on its own after a second: the
        // bubble turns to its look without him.
        ActorPtr bubble = g.live(103).front();
        auto speech = g.actorScript<SpeechBubble>(*bubble, "ActorEvents_103");
        ASSERT_TRUE(speech);
        // With the next wait this steps over the one second mark: 990 ms is still before it, 1010
        // ms is past it.
        g.wait(990);
        EXPECT_FALSE(speech->_Alone);
        g.wait(20);
        EXPECT_EQ(speech->_Alone, c.bubblesAlone);
        EXPECT_EQ(bubble->getAnimation(), c.bubblesAlone ? "deux" : "idle");
    }

    StoryGame g;
    ending(g, R"({"type": "T99", "layer": "Main", "x": 10, "y": 10, "values": {"Doctor_Code": {"InitialEffect": 2}}},
                {"type": "T99", "layer": "Main", "x": 20, "y": 10, "values": {"Doctor_Code": {"InitialEffect": 1}}})");
    startEnding(g);
    // The two are told apart by their order, which follows the order of the placements: effect 2
    // first, effect 1 second.
    ActorPtr popping = g.live(99)[0], shrinking = g.live(99)[1];
    EXPECT_FALSE(popping->drawsImage());
    EXPECT_EQ(popping->realScaleX, 0);
    // Time → the scales of the two. The pop's growth back begins just before
    // it has reached 1.05.
    const std::tuple<int, double, double> rows[] = {{650, 1.03, 0}, {1510, 1.01, 0.9},  {2110, 1, 0.94},
                                                    {3010, 1, 1},   {4510, 0.98, 0.98}, {6010, 1, 1}};
    // By 3 s both effects have settled at scale 1. From there the two breathe alike: down to 0.98
    // at 4.5 s and back to 1 at 6 s.
    for (const auto& [ms, pop, shrink] : rows) {
        g.until(ms);
        SCOPED_TRACE(ms);
        EXPECT_TRUE(popping->drawsImage());
        EXPECT_NEAR(popping->realScaleX, pop, 0.01);
        // The first row's 0 for the shrinking doctor is only a filler, since his scale is compared
        // from 1.51 s on.
        if (ms >= 1510) {
            EXPECT_NEAR(shrinking->realScaleX, shrink, 0.01);
        }
    }
}

TEST(Doctor, OkDuringPlayTakesItAway) {
    for (bool play : {false, true}) {
        SCOPED_TRACE(play);
        StoryGame g;
        ending(g, R"({"type": "T99", "layer": "Main", "x": 10, "y": 10})");
        startEnding(g);
        // Set after the start, because the ending's start turns GamePlay off and would overwrite
        // an earlier value.
        Script::setGameAttribute("GamePlay", Value(play));
        ActorPtr doctor = g.live(99).front();
        // Shouted straight at the actor: this type was given no group, so a press sent through
        // group 6 would not reach him.
        doctor->shout("_customEvent_ButtonOk");
        g.wait(190);
        EXPECT_FALSE(doctor->recycled);
        g.wait(20);
        EXPECT_EQ(doctor->recycled, play);
        if (!play) {
            EXPECT_EQ(doctor->alpha(), 1);
        }
    }
}

// Follows one token's life: invisible and at scale 0 when created, tossed up at once, nearly at
// its full look by 1.5 s and faded out by about 2 s. The ending is never shouted here, so it
// throws no tokens of its own.
TEST(ThrownToken, EachTokenIsTossedAndFadesAway) {
    StoryGame g;
    ending(g, "");
    startEnding(g);
    std::vector<ActorPtr> tokens;
    // On the test's screen, where the world keeps bodies awake.
    for (int i = 0; i < 6; ++i) tokens.push_back(g.create(428, 2 + 9 * i, 38));
    for (const auto& t : tokens) {
        EXPECT_EQ(t->alpha(), 0);
        EXPECT_EQ(t->realScaleX, 0);
    }
    g.wait(20);
    std::set<double> sizes;
    // A negative y velocity points upwards.
    for (const auto& t : tokens) EXPECT_LT(t->getYVelocity(), 0) << "tossed up";
    g.wait(1490);
    for (const auto& t : tokens) {
        auto s = g.actorScript<game::scripts::ThrownToken>(*t, "ActorEvents_428");
        // The size is a percentage of the full scale: 65 means a scale of 0.65, as the last loop
        // checks by dividing by 100.
        EXPECT_GE(s->_size, 50);
        EXPECT_LE(s->_size, 80);
        sizes.insert(s->_size);
        EXPECT_GE(t->alpha(), 0.6 - 1e-9);
        EXPECT_LE(t->alpha(), 1 + 1e-9);
    }
    // The set keeps equal sizes once, so a second entry proves that the six did not all share one
    // size.
    EXPECT_GT(sizes.size(), 1u) << "drawn anew for every token";
    g.wait(510);
    for (const auto& t : tokens) {
        auto s = g.actorScript<game::scripts::ThrownToken>(*t, "ActorEvents_428");
        EXPECT_NEAR(t->alpha(), 0, 1e-9);
        EXPECT_NEAR(t->realScaleX, s->_size / 100, 1e-9);
        EXPECT_TRUE(t->isAlive()) << "the token stays in the scene";
    }
}

}  // namespace
