// The screens of the game the build writes, played with the mouse on the
// game's scripts: the story from its first cinematic to the first board, the
// ending from the special scene to About, and the level select's cards; each
// cinematic pressed on early, and presses at random over the cinematics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>

#include "game/scripts/menus/MapButton.h"
#include "game/scripts/story/AchievementCard.h"
#include "game/scripts/story/StoryFinale.h"
#include "platform/display/InputEvents.h"
#include "support/CompiledGame.h"
#include "trelvox/base/Value.h"
#include "trelvox/behavior/BehaviorManager.h"
#include "trelvox/behavior/Script.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/SceneActors.h"
#include "trelvox/engine/graphics/fonts/Label.h"
#include "trelvox/engine/input/Input.h"
#include "trelvox/engine/input/Key.h"

namespace {

using game::testing::GameRun;
using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::ActorPtr;

std::vector<ActorPtr> ofType(int type) { return Script::getActorsOfType(Script::getActorType(type)); }

// Presses the scene's OK button `presses` times, a second and a half apart;
// the press after which the scene changed, or `presses` when it is still on
// or leaving it.
int pressOk(GameRun& run, int presses) {
    const int scene = Script::getCurrentScene();
    for (int i = 1; i <= presses; ++i) {
        auto ok = ofType(101);
        if (ok.empty()) return -1;
        run.clickAt(ok[0]->getXCenter(), ok[0]->getYCenter());
        run.wait(1500);
        if (Script::getCurrentScene() != scene) return i;
    }
    return presses;
}

// Waits until the scene changes, at most that long.
int waitForAnotherScene(GameRun& run, int millis) {
    const int scene = Script::getCurrentScene();
    for (int t = 0; t < millis && Script::getCurrentScene() == scene; t += 100) run.wait(100);
    return Script::getCurrentScene();
}

TEST(Story, GoesFromItsFirstCinematicThroughTheTownHallAndItsTransitionToTheFirstBoard) {
    GameRun run(78, 1);
    run.wait(1500);
    // One press for each text after the first, and one to leave.
    EXPECT_EQ(pressOk(run, 6), 6);
    EXPECT_EQ(waitForAnotherScene(run, 5000), 2);
    run.wait(1500);
    EXPECT_EQ(pressOk(run, 4), 4);
    EXPECT_EQ(waitForAnotherScene(run, 5000), 127);
    // The transition goes on by itself.
    EXPECT_EQ(waitForAnotherScene(run, 6000), 80);
}

TEST(Story, EndsWithTheDoctorsGoodbyeTheCreditsTheEpilogueAndAbout) {
    GameRun run(124, 1);
    run.wait(1500);
    // The press after the last text lets the doctor go; the scene then
    // leaves by itself.
    EXPECT_EQ(pressOk(run, 5), 5);
    EXPECT_EQ(waitForAnotherScene(run, 60000), 5);
    EXPECT_EQ(Script::getGameAttribute("LevelNumber").asNumber(), 37);
    run.wait(2000);
    auto epilogue = ofType(617);
    ASSERT_EQ(epilogue.size(), 1u);
    run.clickAt(epilogue[0]->getXCenter(), epilogue[0]->getYCenter());
    EXPECT_EQ(waitForAnotherScene(run, 5000), 126);
    run.wait(1500);
    EXPECT_EQ(pressOk(run, 4), 4);
    EXPECT_EQ(waitForAnotherScene(run, 5000), 0);
}

// The introduction's button, gold too, has no achievement: no card comes up
// over it.
TEST(LevelSelect, ShowsTheAchievementOfAGoldLevelUnderThePointer) {
    GameRun run(3, 1);
    auto medals = std::make_shared<trelvox::base::ValueList>(std::size_t(37), Value(0));
    (*medals)[0] = Value(3);
    (*medals)[3] = Value(3);
    Script::setGameAttribute("MedalsPerLevel", Value(medals));
    Script::setGameAttribute("LevelNumber", Value(5));
    run.wait(1500);
    // The title's button to the map.
    auto levels = ofType(120);
    ASSERT_EQ(levels.size(), 1u);
    run.clickAt(levels[0]->getXCenter(), levels[0]->getYCenter());
    EXPECT_EQ(waitForAnotherScene(run, 3000), 6);
    run.wait(1000);
    auto cards = ofType(720);
    ASSERT_EQ(cards.size(), 1u);
    auto& behaviours = dynamic_cast<trelvox::behavior::BehaviorManager&>(*cards[0]->behaviors);
    auto card =
        std::dynamic_pointer_cast<game::scripts::AchievementCard>(behaviours.cache.at("ActorEvents_720")->script);
    ASSERT_TRUE(card);
    EXPECT_EQ(cards[0]->alpha(), 0);

    ActorPtr button, intro;
    for (const ActorPtr& b : ofType(2106)) {
        auto& m = dynamic_cast<trelvox::behavior::BehaviorManager&>(*b->behaviors);
        auto map = std::dynamic_pointer_cast<game::scripts::MapButton>(m.cache.at("Selection_Level")->script);
        if (map && map->_level == 3) button = b;
        if (map && map->_level == 0) intro = b;
    }
    ASSERT_TRUE(button && intro);
    // Onto each button from a clear spot of the map.
    run.harness.mouse("mouseMove", 600, 200, false);
    run.wait(500);
    run.harness.mouse("mouseMove", intro->getXCenter(), intro->getYCenter(), false);
    run.wait(1000);
    EXPECT_EQ(cards[0]->alpha(), 0);
    EXPECT_FALSE(card->_Appearing || card->_KeepShowing);
    run.harness.mouse("mouseMove", 600, 200, false);
    run.wait(500);
    run.harness.mouse("mouseMove", button->getXCenter(), button->getYCenter(), false);
    run.wait(1000);
    EXPECT_EQ(cards[0]->alpha(), 1);
    ASSERT_TRUE(card->_ActorTitle && card->_ActorTitle->label);
    EXPECT_EQ(card->_ActorTitle->label->get_text(), "Swine flu");
    run.harness.mouse("mouseMove", 600, 460, false);
    run.wait(1000);
    EXPECT_EQ(cards[0]->alpha(), 0);
}

void key(GameRun& run, int code, bool down) {
    platform::display::KeyboardEvent e(down ? "keyDown" : "keyUp");
    e.keyCode = code;
    run.harness.stage->dispatchEvent(e);
}

// The pangolin of About walks by the arrow keys: held, it walks off the
// screen, and the other key brings it back, since it is updated off the
// screen too. Its logo floats meanwhile.
TEST(About, ThePangolinWalksOffTheScreenByTheArrowKeysAndComesBack) {
    GameRun run(0, 1);
    // The game's controls, as the application defines them from its configuration.
    trelvox::engine::input::Input::loadInputConfig();
    run.wait(200);
    auto walkers = ofType(2107);
    ASSERT_EQ(walkers.size(), 1u);
    const ActorPtr pangolin = walkers[0];
    const double x0 = pangolin->getX(), y0 = pangolin->getY();
    key(run, trelvox::engine::input::Key::RIGHT, true);
    run.wait(500);
    EXPECT_EQ(pangolin->getAnimation(), "walkRight");
    EXPECT_NEAR(pangolin->getX() - x0, 30, 3) << "60 pixels a second";
    run.wait(6000);
    key(run, trelvox::engine::input::Key::RIGHT, false);
    run.wait(100);
    EXPECT_GT(pangolin->getX(), 640) << "off the screen";
    EXPECT_EQ(pangolin->getAnimation(), "idleRight");
    key(run, trelvox::engine::input::Key::LEFT, true);
    run.wait(6000);
    key(run, trelvox::engine::input::Key::LEFT, false);
    run.wait(100);
    EXPECT_LT(pangolin->getX(), 600) << "back on the screen";
    EXPECT_EQ(pangolin->getY(), y0) << "on its hill";
    EXPECT_EQ(pangolin->getAnimation(), "idleLeft");

    // The logo has floated within its few pixels all along.
    auto logos = ofType(112);
    ASSERT_EQ(logos.size(), 1u);
    EXPECT_NE(logos[0]->getYVelocity(), 0);
    EXPECT_NEAR(logos[0]->getY(), 0, 5);
}

// ---- gravity ----

// Where a scene has gravity only what it throws falls, and it is rigid
// bodies: every actor of the simple physics (texts, bubbles, buttons) stays
// where it is.
TEST(Gravity, MovesNoActorOfTheSimplePhysics) {
    std::vector<int> scenes;
    {
        game::testing::CompiledGame game;
        for (const auto& [id, header] : game.model().scenes) {
            auto scene = game.scene(id);
            if (scene->gravityX != 0 || scene->gravityY != 0) scenes.push_back(id);
        }
    }
    EXPECT_FALSE(scenes.empty()) << "the special ending throws its tokens up and they fall back";
    for (int id : scenes) {
        SCOPED_TRACE("scene " + std::to_string(id));
        GameRun run(id, 1);
        std::map<const trelvox::engine::Actor*, std::pair<double, double>> placed;
        auto simple = [&](auto each) {
            run.engine->actors->allActors.walk([&](trelvox::engine::Actor& a) {
                if (a.physicsMode == trelvox::engine::PhysicsMode::SIMPLE_PHYSICS) each(a);
            });
        };
        simple([&](trelvox::engine::Actor& a) { placed[&a] = {a.getX(false), a.getY(false)}; });
        EXPECT_FALSE(placed.empty());
        for (int second = 1; second <= 4; ++second) {
            run.wait(1000);
            simple([&](trelvox::engine::Actor& a) {
                const std::string what = a.getType() ? a.getType()->name : "an actor";
                EXPECT_EQ(a.getYVelocity(), 0) << what << " at " << second << " s";
                EXPECT_EQ(a.getXVelocity(), 0) << what << " at " << second << " s";
                if (auto at = placed.find(&a); at != placed.end()) {
                    EXPECT_EQ(a.getY(false), at->second.second) << what << " at " << second << " s";
                }
            });
        }
    }
}

// ---- cinematics pressed on at any time ----

// Every cinematic scene of the game and the scene it leads to.
struct Cinematic {
    int scene, next;
};
const Cinematic kCinematics[] = {{78, 2},    {2, 127},   {79, 128}, {102, 129}, {103, 130},
                                 {104, 131}, {123, 132}, {124, 5},  {126, 0}};

// The cinematics played are the game's, none left out.
TEST(CinematicsPlayed, AreTheGamesCinematics) {
    game::testing::CompiledGame game;
    std::vector<std::pair<int, int>> found, listed;
    for (const auto& [id, header] : game.model().scenes) {
        auto scene = game.scene(id);
        if (!game.has(scene->behaviorValues, "Cine_Control")) continue;
        const Value next = game.value(scene->behaviorValues, "Cine_Control", "NextScene");
        found.push_back({id, int(next.asNumber())});
    }
    for (const Cinematic& c : kCinematics) listed.push_back({c.scene, c.next});
    std::sort(found.begin(), found.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(found, listed);
}

// The headless executable's frames, in which players' presses come.
int frameMillis(int frame) { return int(std::lround(frame * 1000.0 / 65)); }

// A press and a release anywhere (while a cinematic runs, that is an OK),
// the release in the next step.
void pressAnywhere(GameRun& run, double x = 597, double y = 237) {
    run.harness.mouse("mouseMove", x, y, false);
    run.harness.mouse("mouseDown", x, y, true);
    run.wait(10);
    run.harness.mouse("mouseUp", x, y, false);
    run.wait(10);
}

// The scene entered again as the story enters it, through black: the
// scene's first step is the one after this returns.
void enterThroughBlack(GameRun& run, int scene) {
    Script::switchScene(scene, nullptr, Script::createFadeIn(1.5, 0));
    while (run.engine->leave) run.wait(10);
}

class CinematicPressedEarly : public ::testing::TestWithParam<Cinematic> {};

// One press in the scene's first frames, then an OK every 300 ms: the
// scene always reaches the next one.
TEST_P(CinematicPressedEarly, StillLeadsToTheNextScene) {
    const Cinematic c = GetParam();
    // The special ending leaves 37 s after its last text; the others in a few.
    const int limit = c.next == 5 ? 60000 : 15000;
    for (int frame = 0; frame <= 40; ++frame) {
        SCOPED_TRACE("press at frame " + std::to_string(frame));
        GameRun run(c.scene, 1);
        enterThroughBlack(run, c.scene);
        run.wait(frameMillis(frame) / 10 * 10);
        pressAnywhere(run);
        int t = 0;
        for (; t < limit && Script::getCurrentScene() == c.scene; t += 320) {
            run.wait(300);
            pressAnywhere(run);
        }
        ASSERT_EQ(Script::getCurrentScene(), c.next) << "still on the scene " << t << " ms after the press";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCinematic, CinematicPressedEarly, ::testing::ValuesIn(kCinematics),
                         [](const auto& info) { return "Scene" + std::to_string(info.param.scene); });

// Presses at random (single, double, long and short waits) from the story's
// first cinematic: the first board always comes.
TEST(Story, PressedAtRandomReachesTheFirstBoard) {
    for (std::uint64_t seed : {1, 2, 3, 4}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        GameRun run(78, seed);
        std::mt19937_64 random(seed);
        std::uniform_int_distribution<int> gap(0, 60), x(0, 639), y(0, 479), kind(0, 3);
        int t = 0;
        while (t < 60000 && Script::getCurrentScene() != 80) {
            const int wait = 10 * gap(random);
            run.wait(wait);
            const double px = x(random), py = y(random);
            pressAnywhere(run, px, py);
            t += wait + 20;
            if (kind(random) == 0) {  // twice
                pressAnywhere(run, px, py);
                t += 20;
            }
        }
        EXPECT_EQ(Script::getCurrentScene(), 80) << "stuck on a scene after " << t << " ms";
    }
}

}  // namespace
