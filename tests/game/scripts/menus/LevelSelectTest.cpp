// The level select: the prompt and the restore of lost progress, the map's
// buttons with their locks, medals and cards, and the trophy of the last
// achievement.
#include <gtest/gtest.h>

#include "MenusFixture.h"
#include "game/scripts/menus/LevelSelect.h"
#include "game/scripts/menus/MapButton.h"

namespace {

using menus_test::MenusGame;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::Script;
using trelvox::engine::ActorPtr;

// The messages the card's stand-ins heard, as "member(args)".
std::vector<std::string> cardCalls() {
    std::vector<std::string> out;
    for (const auto& c : game::testing::StubState::log()) {
        if (c.className != "ActorEvents_720") continue;
        std::string args;
        // Gives "3, 42" for two arguments and nothing for none, so a call without arguments reads
        // as "_customBlock_HideAchievment()".
        for (const Value& a : c.args) args += (args.empty() ? "" : ", ") + a.toString();
        out.push_back(c.member + "(" + args + ")");
    }
    return out;
}

// The level select (6) with its layers, the prompt (660), the card (720)
// with its texts, the help panel (657), the medal (478), the buttons (64)
// given as placements, the trophy (771); and a scene for each level.
struct Map {
    explicit Map(const std::string& actors = "[]") {
        // The card and its texts as stand-ins, so that what the map sends them is heard.
        game::testing::registerStubs(
            trelvox::behavior::ClassRegistry::scripts(),
            {{"ActorEvents_720",
              true,
              {{"_customBlock_ShowAchievmentAt", Value()}, {"_customBlock_HideAchievment", Value()}}},
             {"Design_302_302_AchievmentText", true, {{"_customBlock_GetRedStar", Value(false)}}}});
        g.game();
        g.defineEventScript("ActorEvents_720");
        g.defineBehavior("Achievment_Text", "Design_302_302_AchievmentText");
        g.defineBehavior("HelpDisplay_Code", "ActorEar");
        g.type(660, "ActorEvents_660", {"TextHelp_Code"});
        g.type(720, "ActorEvents_720", {"Achievment_Text"});
        g.type(657, "", {"HelpDisplay_Code"});
        g.type(478, "");
        g.type(64, "", {"Selection_Level"});
        g.type(771, "ActorEvents_771");
        g.scene(6, "LevelSelect",
                R"("layers": [{"id": 0, "name": "Main"}, {"id": 1, "name": "stars"},
                                                {"id": 2, "name": "achievment"}],
                                     "behaviors": [{"behavior": "EarA"}], "eventBehavior": "SceneEvents_6",
                                     "actors": )" +
                    actors);
        // Scene ids are 100 plus the level, so an expected 107 in a test means level 7. Only the
        // levels the tests open have a scene.
        for (int level : {1, 5, 6, 7, 12}) g.scene(100 + level, "Level " + std::to_string(level));
        g.scene(124, "Special");
    }
    // The level select entered with these attributes (null: none).
    void enter(const std::vector<std::pair<std::string, Value>>& attributes = {}) {
        // The attributes go in after the start and before scene 6 is entered, so the scene's
        // scripts find them when they are created.
        g.start();
        for (const auto& [name, v] : attributes) Script::setGameAttribute(name, v);
        g.enter(6);
        level = g.script<game::scripts::LevelSelect>("SceneEvents_6");
        // A failed ASSERT leaves only this function and not the test that called it. It also needs
        // a function returning void, so the lookup cannot sit in a helper that returns the script.
        ASSERT_TRUE(level);
    }
    // A button placement of the level at (x, 10), leading to the level's scene (none for 0).
    static std::string button(int id, const std::string& level, int x, int scene) {
        // The level is pasted in as text, so a test can pass "7.9" or "1e9" and it arrives as a
        // JSON number. For scene 0 the SCENE value is left out altogether rather than written as
        // 0.
        return R"({"id": )" + std::to_string(id) + R"(, "layer": "Main", "type": "Type64", "x": )" + std::to_string(x) +
               R"(, "y": 10, "values": {"Selection_Level": {"level": )" + level +
               (scene ? R"(, "SCENE": )" + std::to_string(scene) : std::string()) + "}}}";
    }
    std::shared_ptr<game::scripts::MapButton> script(int id) {
        return g.actorScript<game::scripts::MapButton>(*g.engine->getActor(id), "Selection_Level");
    }
    // Returns a copy of the list. The attribute has to hold a list already, because the reference
    // is followed without a check.
    static ValueList medals() { return *Script::getGameAttribute("MedalsPerLevel").listRef(); }

    MenusGame g;
    std::shared_ptr<game::scripts::LevelSelect> level;
};

TEST(LevelSelect, TheRestorePromptAppearsForAPlayerWithoutProgressInTheirLanguage) {
    struct Case {
        Value levelNumber, language;
        bool prompt;
        std::vector<std::string> shown;
    };
    // No progress means a LevelNumber below 1, so 0.5 still brings the prompt and 1 does not. An
    // absent language reads as 0, English; language 2 gets the prompt without any text.
    const Case cases[] = {
        {Value(), Value(), true, {"7:Progression lost ?"}},
        {Value(0), Value(1), true, {"7:Progression perdue ?"}},
        {Value(0.5), Value(0), true, {"7:Progression lost ?"}},
        {Value(0), Value(2), true, {}},
        {Value(1), Value(), false, {}},
        {Value(5), Value(1), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("LevelNumber " + c.levelNumber.toString() + ", Langage " + c.language.toString());
        Map m;
        m.enter({{"LevelNumber", c.levelNumber},
                 {"Langage", c.language},
                 {"GamePlay", Value(true)},
                 {"HelpShown", Value(true)}});
        // It was true on entry, so the level select itself has to switch play off.
        EXPECT_EQ(Script::getGameAttribute("GamePlay"), Value(false));
        EXPECT_EQ(m.level->_TempActor != nullptr, c.prompt);
        std::vector<std::string> shown;
        // Cuts each record after its first space, which drops the leading word. The spaces in the
        // text stay, since only the first one is looked for.
        for (const auto& s : menus_test::TextRecorder::shown) shown.push_back(s.substr(s.find(' ') + 1));
        EXPECT_EQ(shown, c.shown);
        if (c.prompt) {
            EXPECT_EQ(m.level->_TempActor->getX(), 500);
            EXPECT_EQ(Script::getGameAttribute("HelpShown"), Value(false)) << "the prompt clears it";
            EXPECT_DOUBLE_EQ(m.level->_TempActor->alpha(), 0.9);
            EXPECT_DOUBLE_EQ(m.level->_TempActor->realScaleX, 0.9);
        }
        // The card is there with or without the prompt, on its own layer, and the scene's getter
        // has to answer with the same actor.
        ASSERT_TRUE(m.level->_ActorAchievment);
        EXPECT_EQ(m.level->_ActorAchievment->getLayer()->name(), "achievment");
        EXPECT_EQ(game::scripts::actorOf(Script::sayToScene("SceneEvents_6", "_customBlock_GetAchievmentActor")),
                  m.level->_ActorAchievment);
        EXPECT_EQ(Script::sayToScene("SceneEvents_6", "_customBlock_GetCheatStatus"), Value(false));
    }
}

TEST(ProgressPrompt, APressSwitchesTheRestoreOnAndOpensAHelpPanelUnlessOneIsOpen) {
    Map m;
    // Entered without attributes, so there is no progress and the prompt appears.
    m.enter();
    auto prompt = m.level->_TempActor;
    ASSERT_TRUE(prompt);
    // The prompt stands at x 500; moved here, it lies under the click at (24, 24).
    prompt->setXY(20, 20);
    m.g.click(24, 24);
    EXPECT_EQ(Script::sayToScene("SceneEvents_6", "_customBlock_GetCheatStatus"), Value(true));
    auto panels = Script::getActorsOfType(Script::getActorType(657));
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]->getX(), 50);
    EXPECT_EQ(MenusGame::heard("_customBlock_InitializeNewHelpUninked").size(), 1u);

    // While a panel is open the press does nothing, the pointer still lights the prompt.
    Script::setGameAttribute("HelpShown", Value(true));
    // The pointer leaves first, so the prompt is back at its resting 0.9 and the rise to 1 further
    // down can only come from the new visit.
    m.g.hover(60, 40);
    m.g.step(15);
    EXPECT_NEAR(prompt->alpha(), 0.9, 1e-9);
    m.g.click(24, 24);
    // Still the panel of the first click: a second one would make this 2.
    EXPECT_EQ(Script::getActorsOfType(Script::getActorType(657)).size(), 1u);
    // The click left the pointer on the prompt, so 150 ms later it is fully lit and at full size.
    m.g.step(15);
    EXPECT_NEAR(prompt->alpha(), 1, 1e-9);
    EXPECT_NEAR(prompt->realScaleX, 1, 1e-9);

    // The flag lives with the scene.
    m.g.enter(6);
    // Entering the scene again brings a new script, so a restore switched on earlier does not
    // carry over.
    EXPECT_EQ(Script::sayToScene("SceneEvents_6", "_customBlock_GetCheatStatus"), Value(false));
}

TEST(MapButton, AClickOpensTheLevelOrIsRefusedAndTheRestoreWritesBelowIt) {
    struct Case {
        const char* what;
        Value levelNumber;
        std::string level;
        bool restore, helpShown;
        const char* heard;  // the sound event, none when nothing happens
        int scene;          // opened, -1 when not
        int medalsWritten;  // entries set to 3 from 0 on
    };
    // A level opens when LevelNumber has reached it, or when the restore is on and there is no
    // progress: 12 opens with LevelNumber 0 and is refused with 1. The restore fills the entries
    // below the whole part of the level: "7.9" writes 0 to 6, "1e9" stops at the 37 entries of the
    // list and "-2" writes none.
    const Case cases[] = {
        {"reached", Value(5), "5", false, false, "_customEvent_SoundClick", 105, 0},
        {"locked", Value(5), "6", false, false, "_customEvent_SoundClickFalse", -1, 0},
        {"no progress", Value(), "1", false, false, "_customEvent_SoundClickFalse", -1, 0},
        {"restored", Value(0), "12", true, false, "_customEvent_SoundClick", 112, 12},
        {"restore with progress", Value(1), "12", true, false, "_customEvent_SoundClickFalse", -1, 0},
        {"a panel open", Value(5), "5", false, true, nullptr, -1, 0},
        {"a level between", Value(0), "7.9", true, false, "_customEvent_SoundClick", 107, 7},
        {"a level beyond the list", Value(0), "1e9", true, false, "_customEvent_SoundClick", 101, 37},
        {"a level below one", Value(0), "-2", true, false, "_customEvent_SoundClick", 101, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A refused button leads to a real scene as well, so the refusal comes from the lock and
        // not from a missing scene.
        const int target = c.scene > 0 ? c.scene : (c.level == "6" ? 106 : c.level == "12" ? 112 : 101);
        Map m("[" + Map::button(1, c.level, 20, target) + "]");
        // The medals start at 1, so an entry the restore wrote, 3, differs from one it left alone.
        m.enter({{"LevelNumber", c.levelNumber},
                 {"MedalsPerLevel", Value(std::make_shared<ValueList>(37, Value(1)))},
                 {"MaxHelpV", Value(-1)},
                 {"MaxHelpR", Value(-1)}});
        // Only possible after entering, because the flag belongs to the scene's script.
        if (c.restore) Script::sayToScene("SceneEvents_6", "_customBlock_ActivateCheat");
        // Set after entering, since the prompt that appears without progress clears it.
        Script::setGameAttribute("HelpShown", Value(c.helpShown));
        menus_test::heardLog().clear();
        m.g.click(24, 14);

        EXPECT_EQ(MenusGame::heard(),
                  c.heard ? std::vector<std::string>{"EarA " + std::string(c.heard)} : std::vector<std::string>{});
        // The switch is already requested when the click returns; the button's own motion follows
        // it.
        EXPECT_EQ(m.g.requested(), c.scene > 0 ? (MenusGame::Switch{c.scene, 1, 1}) : MenusGame::Switch{});
        // With a panel open there is neither sound nor scene, so that case does not count as
        // refused and must not shake.
        const bool refused = c.heard && c.scene < 0;
        EXPECT_EQ(m.g.engine->isShaking && m.g.engine->shakeIntensity == 0.005, refused);
        const ValueList medals = Map::medals();
        ASSERT_EQ(medals.size(), 37u) << "nothing written past the levels";
        for (int i = 0; i < 37; ++i) EXPECT_EQ(medals[i], Value(i < c.medalsWritten ? 3 : 1)) << i;
        const bool restored = c.restore && c.scene > 0;
        // Both values start at -1 and change only in a restore that opened its level. A restore
        // refused because of progress leaves them.
        EXPECT_EQ(Script::getGameAttribute("MaxHelpV"), Value(restored ? 4 : -1));
        EXPECT_EQ(Script::getGameAttribute("MaxHelpR"), Value(restored ? 6 : -1));
        EXPECT_EQ(Script::getGameAttribute("LevelNumber"), c.levelNumber) << "the restore leaves it";
        if (c.scene > 0) {
            // After 300 ms the button has grown to 1.5 and faded out.
            m.g.step(30);
            EXPECT_NEAR(m.g.engine->getActor(1)->realScaleX, 1.5, 1e-9);
            EXPECT_NEAR(m.g.engine->getActor(1)->alpha(), 0, 1e-9);
            EXPECT_EQ(m.g.enterRequested(), c.scene);
        }
    }
}

TEST(MapButton, AButtonWithoutItsSceneIsTracedAndDoesNothing) {
    // Scene 0 leaves the placement without its SCENE value.
    Map m("[" + Map::button(1, "2", 20, 0) + "]");
    m.enter({{"LevelNumber", Value(0)}, {"MedalsPerLevel", Value(std::make_shared<ValueList>(37, Value(0)))}});
    // With the restore on and no progress, this click would open level 2 and fill entries 0 and 1
    // if the button had a scene.
    Script::sayToScene("SceneEvents_6", "_customBlock_ActivateCheat");
    m.g.click(24, 14);
    EXPECT_TRUE(m.g.traces.contains("The button of level 2 has no scene: it opens nothing"));
    // Not even the refused sound is heard, which sets this apart from a locked level.
    EXPECT_EQ(MenusGame::heard(), std::vector<std::string>{});
    EXPECT_EQ(m.g.requested(), MenusGame::Switch{});
    EXPECT_EQ(Map::medals(), ValueList(37, Value(0))) << "no restore without a level to open";
    // The time in which an opened button would have faded out; this one stays fully visible.
    m.g.step(30);
    EXPECT_DOUBLE_EQ(m.g.engine->getActor(1)->alpha(), 1);
}

TEST(MapButton, TheLockFollowsTheProgressOnEveryStep) {
    Map m("[" + Map::button(1, "5", 0, 105) + ", " + Map::button(2, "6", 10, 106) + ", " +
          Map::button(3, "7.9", 20, 107) + "]");
    m.enter({{"LevelNumber", Value(5)}});
    // Reads the animations anew on each call, in the order of the ids: levels 5, 6 and 7.9.
    auto looks = [&] {
        return std::vector<std::string>{m.g.engine->getActor(1)->getAnimation(),
                                        m.g.engine->getActor(2)->getAnimation(),
                                        m.g.engine->getActor(3)->getAnimation()};
    };
    // "vert" is an open level and "rouge" a locked one. LevelNumber 5 opens level 5 itself, so the
    // comparison includes equality.
    EXPECT_EQ(looks(), (std::vector<std::string>{"vert", "rouge", "rouge"}));
    Script::setGameAttribute("LevelNumber", Value(7));
    // One step is enough for the new progress to show, without entering the scene again.
    m.g.step();
    EXPECT_EQ(looks(), (std::vector<std::string>{"vert", "vert", "rouge"})) << "7 is below 7.9";
    Script::setGameAttribute("LevelNumber", Value(8));
    m.g.step();
    EXPECT_EQ(looks(), (std::vector<std::string>{"vert", "vert", "vert"}));
    Script::setGameAttribute("LevelNumber", Value());
    m.g.step();
    // Without LevelNumber nothing is reached, so buttons that were open lock again.
    EXPECT_EQ(looks(), (std::vector<std::string>{"rouge", "rouge", "rouge"}));
}

TEST(MapButton, TheMedalShowsTheBestMedalOfTheLevel) {
    struct Case {
        Value entry;  // of the button's level; the list is cut before it when null
        double stars;
        const char* look;  // 100 ms in
    };
    // Only exactly 1, 2 and 3 have a look of their own. The text "2" and true are read as numbers,
    // while null and "abc" give 0. Values such as 1.5 and 4 are kept as the number of stars and
    // still show "idle".
    const Case cases[] = {
        {Value(2), 2, "deux"},     {Value("2"), 2, "deux"},   {Value(true), 1, "un"},
        {Value(1), 1, "un"},       {Value(1.5), 1.5, "idle"}, {Value(), 0, "idle"},
        {Value("abc"), 0, "idle"}, {Value(4), 4, "idle"},     {Value(3), 3, "trois"},
    };
    std::string buttons;
    auto medals = std::make_shared<ValueList>();
    // The index is the level: case i gets the button with id i + 1 and the list entry i, null
    // included.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        buttons += (i ? ", " : "") + Map::button(int(i) + 1, std::to_string(i), int(i) * 6, 101);
        medals->push_back(cases[i].entry);
    }
    medals->push_back(Value(3));  // level 9, whose achievement has a red star
    // The list ends with level 9, so level 40 has no entry and must read as 0.
    Map m("[" + buttons + ", " + Map::button(10, "9", 54, 101) + ", " + Map::button(20, "40", 56, 101) + "]");
    // A red star for level 9 only.
    m.g.stubAnswer("Design_302_302_AchievmentText", "_customBlock_GetRedStar",
                   Value::function([](const ValueList& a) { return Value(!a.empty() && a[0].asNumber() == 9); }));
    // LevelNumber 40 unlocks every button on this map, so the medals are compared without any
    // lock.
    m.enter({{"MedalsPerLevel", Value(medals)}, {"LevelNumber", Value(40)}});
    m.g.step(10);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("level " + std::to_string(i) + ", entry " + cases[i].entry.toString());
        auto button = m.script(int(i) + 1);
        ASSERT_TRUE(button && button->_StarBonus);
        EXPECT_EQ(button->_StarsNumber, cases[i].stars);
        EXPECT_EQ(button->_StarBonus->getAnimation(), cases[i].look);
        EXPECT_EQ(button->_StarBonus->getLayer()->name(), "stars");
        EXPECT_EQ(button->_StarBonus->getXCenter(), button->actor->getXCenter());
        // Puts the middle of the medal 1 short of the button's far edge: for a button at 10 that
        // is 8 high, at 17.
        EXPECT_EQ(button->_StarBonus->getY(false) + button->_StarBonus->getHeight() / 2,
                  button->actor->getY(false) + button->actor->getHeight() - 1);
    }
    EXPECT_EQ(m.script(20)->_StarsNumber, 0) << "beyond the list";
    // Level 8 has three medals too but no red star and shows "trois", so the star alone makes the
    // difference.
    EXPECT_EQ(m.script(10)->_StarBonus->getAnimation(), "troisDeath");
}

TEST(MapButton, ThreeMedalLevelsShowTheirCardUnderThePointerAndEveryButtonHidesIt) {
    // Level 3 has its three medals, while level 4 holds a text that reads as 0. Both buttons are
    // unlocked.
    Map m("[" + Map::button(1, "3", 0, 101) + ", " + Map::button(2, "4", 20, 101) + "]");
    auto medals = std::make_shared<ValueList>(37, Value(0));
    (*medals)[3] = Value(3);
    (*medals)[4] = Value("abc");
    m.enter({{"MedalsPerLevel", Value(medals)}, {"LevelNumber", Value(5)}});
    // Leaves out whatever entering the scene sent to the card.
    game::testing::StubState::clearLog();
    // The pointer goes over the first button, straight on to the second, then to empty space, so
    // each button is entered once and left once.
    m.g.hover(4, 14);
    m.g.hover(24, 14);
    m.g.hover(60, 40);
    // The first hide comes from leaving level 3, the second from leaving level 4, although that
    // button never showed the card.
    EXPECT_EQ(cardCalls(),
              (std::vector<std::string>{"_customBlock_ShowAchievmentAt(3, 42)", "_customBlock_HideAchievment()",
                                        "_customBlock_HideAchievment()"}));

    game::testing::StubState::clearLog();
    Script::setGameAttribute("HelpShown", Value(true));
    // The same visit to level 3 as before; with a panel open neither the entering nor the leaving
    // reaches the card.
    m.g.hover(4, 14);
    m.g.hover(60, 40);
    EXPECT_EQ(cardCalls(), std::vector<std::string>{}) << "while a panel is open";
}

TEST(Trophy, HiddenUntilTheLastAchievementHasBeenShown) {
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "not shown");
        Map m(R"([{"id": 1, "layer": "Main", "type": "Type771", "x": 20, "y": 20}])");
        m.enter({{"DisplayedLastAchievment", Value(shown)}, {"LevelNumber", Value(5)}});
        auto trophy = m.g.engine->getActor(1);
        // A hidden trophy is still an actor in the scene, at its full scale of 1; only the shown
        // one rests at 0.9.
        EXPECT_EQ(trophy->drawsImage(), shown);
        EXPECT_DOUBLE_EQ(trophy->realScaleX, shown ? 0.9 : 1);
        game::testing::StubState::clearLog();
        // Pressing also brings the pointer onto the trophy, so a shown one sends its card now and
        // hides it when the pointer leaves. The hidden one sends just the hide.
        m.g.press(24, 24);
        m.g.hover(60, 40);
        const std::vector<std::string> show{"_customBlock_ShowAchievmentAt(37, -90)", "_customBlock_HideAchievment()"};
        EXPECT_EQ(cardCalls(), shown ? show : std::vector<std::string>{"_customBlock_HideAchievment()"});
        EXPECT_EQ(MenusGame::heard(),
                  shown ? std::vector<std::string>{"EarA _customEvent_SoundClick"} : std::vector<std::string>{});
        // Scene 124 is "Special". The request comes with the press alone, no release is needed.
        EXPECT_EQ(m.g.requested(), shown ? (MenusGame::Switch{124, 1, 1}) : MenusGame::Switch{});
    }
}

TEST(Trophy, AShownTrophyPulsesEveryFiveSeconds) {
    Map m(R"([{"id": 1, "layer": "Main", "type": "Type771", "x": 20, "y": 20}])");
    m.enter({{"DisplayedLastAchievment", Value(true)}, {"LevelNumber", Value(5)}});
    auto trophy = m.g.engine->getActor(1);
    // ms since the start -> scale
    const std::pair<int, double> timeline[] = {{4990, 0.9}, {5500, 1}, {5900, 1}, {6400, 0.9}, {10500, 1}};
    // Entering the scene counts as the first 10 ms, so the first entry takes (4990 - 10) / 10 =
    // 498 steps.
    int at = 10;
    // Just before 5 s the trophy is still at rest. It has grown to 1 by 5500, holds that at 5900
    // and is back at 0.9 by 6400. The 1 at 10500 comes 5 s after the first one, so the pulse
    // repeats.
    for (const auto& [ms, scale] : timeline) {
        m.g.step((ms - at) / 10);
        at = ms;
        EXPECT_NEAR(trophy->realScaleX, scale, 0.005) << ms << " ms";
    }
    Script::setGameAttribute("HelpShown", Value(true));
    m.g.press(24, 24);
    EXPECT_EQ(m.g.requested(), MenusGame::Switch{}) << "no press while a panel is open";
}

}  // namespace
