// Presses on the title of the game the build writes land where they happen:
// a press that comes with the move bringing the pointer there, and taps as a
// touch screen gives them (no move before them), press what is under them,
// not what the pointer was over before.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/system/UrlOpener.h"
#include "support/CompiledGame.h"
#include "trelvox/behavior/Script.h"
#include "trelvox/engine/Actor.h"

namespace {

using game::testing::GameRun;
using trelvox::behavior::Script;

constexpr int kTitle = 3, kStory = 78, kLevelSelect = 6;
constexpr int kPlay = 108, kLevels = 120, kEnglishFlag = 440, kFrenchFlag = 437, kSocialLink = 435;

struct Point {
    double x, y;
};

// The centre of the title's one live actor of the type.
Point centreOf(int type) {
    auto actors = Script::getActorsOfType(Script::getActorType(type));
    if (actors.size() != 1) {
        ADD_FAILURE() << actors.size() << " actors of type " << type;
        return {-100, -100};
    }
    return {actors[0]->getXCenter(), actors[0]->getYCenter()};
}

// What a player does, a frame at a time: each frame's events, then its step.
struct Action {
    enum Kind { Hover, MoveAndPress, Tap, Click } kind;
    int on;  // the actor type
};

void play(GameRun& run, const Action& a) {
    const Point p = centreOf(a.on);
    auto& h = run.harness;
    switch (a.kind) {
        case Action::Hover:
            h.mouse("mouseMove", p.x, p.y, false);
            run.wait(300);
            return;
        case Action::MoveAndPress:
            h.mouse("mouseMove", p.x, p.y, false);
            h.mouse("mouseDown", p.x, p.y, true);
            break;
        case Action::Tap:
            // A touch screen's window gives the press at the finger, with
            // no move of the pointer before it.
            h.mouse("mouseDown", p.x, p.y, true);
            break;
        case Action::Click:
            h.mouse("mouseMove", p.x, p.y, false);
            run.wait(10);
            h.mouse("mouseDown", p.x, p.y, true);
            break;
    }
    run.wait(10);
    h.mouse("mouseUp", p.x, p.y, false);
    run.wait(300);
}

TEST(TitlePresses, LandWhereTheyHappen) {
    struct Case {
        const char* name;
        std::vector<Action> actions;
        int scene;              // where the presses lead, 1.5 s after the last
        double language;        // 0 English, 1 French
        bool socialPageOpened;  // the link under Levels
    };
    using A = Action;
    const Case cases[] = {
        {"moved from Play to the French flag and pressed at once",
         {{A::Hover, kPlay}, {A::MoveAndPress, kFrenchFlag}},
         kTitle,
         1,
         false},
        {"moved from the French flag to Play and pressed at once",
         {{A::Hover, kFrenchFlag}, {A::MoveAndPress, kPlay}},
         kStory,
         0,
         false},
        {"moved from Levels to the social link and pressed at once",
         {{A::Hover, kLevels}, {A::MoveAndPress, kSocialLink}},
         kTitle,
         0,
         true},
        {"moved from the social link to Levels and pressed at once",
         {{A::Hover, kSocialLink}, {A::MoveAndPress, kLevels}},
         kLevelSelect,
         0,
         false},
        {"tapped on the English flag, the French flag, then Play",
         {{A::Tap, kEnglishFlag}, {A::Tap, kFrenchFlag}, {A::Tap, kPlay}},
         kStory,
         1,
         false},
        {"tapped on the English flag, then Play", {{A::Tap, kEnglishFlag}, {A::Tap, kPlay}}, kStory, 0, false},
        {"a still pointer's click on the French flag", {{A::Click, kFrenchFlag}}, kTitle, 1, false},
        {"a still pointer's click on Levels", {{A::Click, kLevels}}, kLevelSelect, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRun run(kTitle, 1);
        // The title sets itself up and fades in.
        run.wait(1500);
        for (const Action& a : c.actions) play(run, a);
        run.wait(1500);
        EXPECT_EQ(Script::getCurrentScene(), c.scene);
        EXPECT_EQ(Script::getGameAttribute("Langage").asNumber(), c.language);
        auto links = std::dynamic_pointer_cast<platform::system::RecordingUrlOpener>(run.harness.urlOpener);
        ASSERT_TRUE(links);
        EXPECT_EQ(links->opened(), c.socialPageOpened ? std::vector<std::string>{"https://trelvox.example/social"}
                                                      : std::vector<std::string>{});
    }
}

}  // namespace
