// The transition scenes: two texts in the player's language, then black
// fades to the next scene.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/Scripts.h"
#include "game/scripts/story/TransitionCode.h"
#include "support/ScriptEngine.h"

namespace {

using trelvox::base::Value;
using trelvox::behavior::ClassRegistry;
using trelvox::behavior::Script;
using trelvox::testing::ScriptEngine;

// The text label of a text actor: what it was told to show.
class TextLabel : public trelvox::behavior::ActorScript {
public:
    using ActorScript::ActorScript;
    // Static, so one list serves the labels of every scene and outlives them. It has to be emptied
    // between cases, or texts of the scene before would be compared too.
    static inline std::vector<std::string> shown;
    // An entry is style, text and the actor's y, the numbers cut to whole ones: style 15 with
    // "Wuhan" at y 200 becomes "15:Wuhan@200".
    void _customBlock_SetTypeAndText(double style, std::string text) {
        shown.push_back(std::to_string(int(style)) + ":" + text + "@" + std::to_string(int(actor->getY())));
    }
    const trelvox::behavior::MemberTable& memberTable() const override { return table(); }
    // Built once, on the first call, with ActorScript's table as its base. The method is entered
    // under a string, which has to change along with the method's name.
    static const trelvox::behavior::MemberTable& table() {
        static const trelvox::behavior::MemberTable t = [] {
            trelvox::behavior::MemberTable m(&ActorScript::table());
            m.method("_customBlock_SetTypeAndText", &TextLabel::_customBlock_SetTypeAndText);
            return m;
        }();
        return t;
    }
};

constexpr const char* kBehaviors = R"({"behaviors": [
  {"id": 60, "name": "Transition", "class": "scripts.Design_306_306_TransitionCode", "type": "scene", "attributes": [
    {"id": 1, "name": "DateActor", "type": "actor"}, {"id": 2, "name": "TitleActor", "type": "actor"},
    {"id": 3, "name": "TitleText_EN", "type": "text"}, {"id": 4, "name": "DateTexte_EN", "type": "text"},
    {"id": 5, "name": "NextScene", "type": "scene"}, {"id": 6, "name": "TitleText_FR", "type": "text"},
    {"id": 7, "name": "DateText_FR", "type": "text"}]},
  {"id": 61, "name": "TextHelp_Code", "class": "scripts.TextLabel", "type": "actor"}]})";

struct TransitionScene {
    // Takes the behavior's attribute values as a JSON object, spliced unchecked into the scene's
    // text. The scripts are registered and the files written before the scene is made from them.
    // Nothing runs yet: the test calls start() itself.
    explicit TransitionScene(const std::string& values) {
        game::registerScripts(ClassRegistry::scripts());
        ClassRegistry::scripts().addActorScript<TextLabel>("TextLabel");
        TextLabel::shown.clear();
        s.src.write("behaviors/transition.json", kBehaviors);
        s.src.write("resources/text.json", R"({"actorTypes": [{"id": 537, "name": "Text", "physics": "simple",
            "sprite": 30, "behaviors": [{"behavior": "TextHelp_Code"}]}]})");
        s.src.write("scenes/next.json", R"({"id": 7, "name": "Next", "size": [64, 48]})");
        s.sceneWithActors("[]", R"([{"behavior": "Transition", "values": )" + values + "}]");
    }
    ScriptEngine s;
};

TEST(TransitionCode, TheTextsFollowTheLanguage) {
    struct Case {
        const char* language;  // JSON; none leaves the attribute unset
        std::vector<std::string> shown;
    };
    // An unset language gives the English texts, as 0 does. For 1 the title is empty, because the
    // values below hold no TitleText_FR, yet it is still sent to its label. For 2 no label is told
    // anything.
    const Case cases[] = {
        {nullptr, {"15:Wuhan@200", "16:December@240"}},
        {"0", {"15:Wuhan@200", "16:December@240"}},
        {"1", {"15:@200", "16:Decembre@240"}},
        {"2", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language ? c.language : "missing");
        TransitionScene t(R"({"TitleText_EN": "Wuhan", "DateTexte_EN": "December", "DateText_FR": "Decembre",
                              "NextScene": "Next"})");
        t.s.start();
        if (c.language) {
            // The attribute as the scene before left it: set, then the scene started again.
            Script::setGameAttribute("Langage", Value(std::stoi(c.language)));
            Script::reloadCurrentScene();
            // The first start has already recorded the English texts. Dropping them here leaves
            // just what the reloaded scene shows during the next frame, which for language 2 must
            // be nothing.
            TextLabel::shown.clear();
            t.s.frame();
        }
        EXPECT_EQ(TextLabel::shown, c.shown);
        auto script = t.s.script<game::scripts::TransitionCode>("Transition");
        ASSERT_TRUE(script && script->_TitleActor && script->_DateActor);
        EXPECT_NE(script->_TitleActor, script->_DateActor);
        EXPECT_EQ(t.s.failures(), std::vector<std::string>{});
    }
}

TEST(TransitionCode, TheSwitchIsAskedForOnceAfterTwoAndAHalfSecondsWithBlackFades) {
    TransitionScene t(R"({"NextScene": "Next"})");
    t.s.start();
    // A step is 10 ms, so 249 of them end at 2490 ms, one short of the switch.
    t.s.step(249);
    EXPECT_FALSE(t.s.engine->leave);
    t.s.step(1);
    ASSERT_TRUE(t.s.engine->leave) << "2500 ms in";
    EXPECT_EQ(t.s.engine->sceneToEnter, 7);
    EXPECT_EQ(t.s.engine->leave->getDuration(), 1.5);
    EXPECT_EQ(t.s.engine->enter->getDuration(), 1.5);
    // Another 3 seconds, longer than the first wait of 2.5: a request that repeated itself would
    // leave a second message in the traces.
    t.s.step(300);
    EXPECT_EQ(std::count(t.s.traces.messages().begin(), t.s.traces.messages().end(), "Switching to scene 7"), 1);
}

TEST(TransitionCode, WithoutANextSceneTheSceneStays) {
    TransitionScene t("{}");
    t.s.start();
    t.s.step(400);
    EXPECT_FALSE(t.s.engine->leave);
}

}  // namespace
