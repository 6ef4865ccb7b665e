// The help lookups by infection type: the help panel of a virus kind and
// the kind's name in the player's language, from the lists the data gives.
#include "game/scripts/help/HelpDisplayTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/scripts/help/HelpFixture.h"

namespace {

using game::testing::GameEngine;
using help_test::readSource;
using trelvox::base::Value;
using trelvox::behavior::Script;

// Its behavior is attached without values, so the name lists come from the definition in
// help.json.
constexpr int kTeller = 700;  // the lookups with the data's default names
constexpr int kShort = 701;   // with shorter lists of its own

// The tools run here for real, on the behavior definition read from the source tree, so a change
// to the default names in that data shows up in these tests. SetUp also starts the game, which
// means that actor types must be added there, before g.start().
class HelpDisplayToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g.src.write("behaviors/help.json", readSource("game/behaviors/help.json"));
        for (int id : {566, 550, 552, 556, 554, 653}) g.actorType(id, "Panel" + std::to_string(id));
        g.actorType(kTeller, "Teller", {"HelpDisplay_Tools"});
        // Two English names and one French name, so the two languages run out at different types.
        g.actorType(kShort, "Short", {R"({"behavior": "HelpDisplay_Tools",
                         "values": {"VirusNames_EN": ["Mild", "Odd"], "VirusNames_FR": ["Doux"]}})"});
        g.sceneWithActors("[]");
        g.start();
        teller = g.create(kTeller);
        shorter = g.create(kShort);
        ASSERT_TRUE(teller && shorter);
    }
    static Value ask(const trelvox::engine::ActorPtr& a, const char* block, const Value& type) {
        return a->say("HelpDisplay_Tools", block, {type});
    }

    GameEngine g;
    trelvox::engine::ActorPtr teller, shorter;
};

// The panel lookup wants an exact match: 2.5 is not rounded to a kind but gets 653, as do NAN and
// numbers out of range. Null counts as 0, and so does -0.0, which compares equal to it.
TEST_F(HelpDisplayToolsTest, EachVirusKindHasItsPanelAndAnythingElseThePanelOfTheRules) {
    struct Case {
        Value type;
        int panel;
    };
    const Case cases[] = {
        {Value(0), 566},   {Value(1), 550},    {Value(2), 552},     {Value(3), 556},  {Value(4), 554},
        {Value(4.0), 554}, {Value(), 566},     {Value(2.5), 653},   {Value(-1), 653}, {Value(5), 653},
        {Value(NAN), 653}, {Value(-0.0), 566}, {Value(1e300), 653},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toString());
        Value answer = ask(teller, "_customBlock_GetHelpDiplayFromInfectionType", c.type);
        EXPECT_EQ(game::scripts::actorTypeOf(answer), Script::getActorType(c.panel));
    }
}

// Unlike the panel lookup, this one cuts a fraction off: 2.5 gives the name at index 2. The range
// is checked before the cut, since -0.5 would otherwise become index 0 and get a name. A null
// language is English, while any value here other than 0, 1 or null gives "-", even the text "1".
TEST_F(HelpDisplayToolsTest, TheNameOfAKindIsInThePlayersLanguageWithItsOwnFallbacks) {
    struct Case {
        Value language;
        Value type;
        const char* name;
    };
    const Case cases[] = {
        {Value(0), Value(0), "Worrying"},
        {Value(0), Value(4), "Insidious"},
        {Value(), Value(3), "Serious"},
        {Value(0), Value(), "Worrying"},
        {Value(0), Value(2.5), "Widespread"},
        {Value(0), Value(5), "Unkonwn"},
        {Value(0), Value(-0.5), "Unkonwn"},
        {Value(0), Value(NAN), "Unkonwn"},
        {Value(1), Value(0), "Inqui~x00e9tant"},
        {Value(1), Value(1), "R~x00e9sistant"},
        {Value(1), Value(2), "Omnipr~x00e9sent"},
        {Value(1), Value(3), "S~x00e9rieux"},
        {Value(1), Value(4), "Insidieux"},
        {Value(1), Value(5), "Inconnu"},
        {Value(1), Value(-0.5), "Inconnu"},
        {Value(2), Value(0), "-"},
        {Value(2), Value(9), "-"},
        {Value(-1), Value(1), "-"},
        {Value("1"), Value(1), "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("language " + c.language.toString() + ", type " + c.type.toString());
        // One actor serves all the cases, so the language has to be read anew at each call.
        Script::setGameAttribute("Langage", c.language);
        EXPECT_EQ(ask(teller, "_customBlock_GetVirusNameFromInfectionType", c.type), Value(c.name));
    }
}

TEST_F(HelpDisplayToolsTest, TheNamesComeFromTheListsTheDataGivesWhateverTheirLength) {
    struct Case {
        int language;
        double type;
        const char* name;
    };
    for (Case c : {Case{0, 0, "Mild"}, Case{0, 1.9, "Odd"}, Case{0, 2, "Unkonwn"}, Case{0, 4, "Unkonwn"},
                   Case{1, 0, "Doux"}, Case{1, 1, "Inconnu"}}) {
        SCOPED_TRACE(std::to_string(c.language) + " " + std::to_string(c.type));
        Script::setGameAttribute("Langage", Value(c.language));
        EXPECT_EQ(ask(shorter, "_customBlock_GetVirusNameFromInfectionType", Value(c.type)), Value(c.name));
    }
    // Each actor's lists are its own.
    EXPECT_EQ(teller->getValue("HelpDisplay_Tools", "VirusNames_EN").listRef()->size(), 5u);
    EXPECT_EQ(g.failures(), std::vector<std::string>{});
}

}  // namespace
