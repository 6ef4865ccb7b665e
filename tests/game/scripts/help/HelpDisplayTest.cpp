// The row of help panels: the two lists, a panel's place in them, which
// panels are unlocked and how opening one from a level unlocks more.
#include "game/scripts/help/HelpDisplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GameFixture.h"
#include "trelvox/models/actor/ActorType.h"

namespace {

using game::scripts::HelpDisplay;
using game::testing::GameEngine;
using trelvox::base::ListRef;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::Script;

// The index in this list is a panel's place, and the virus places are unlocked from the end: a
// panel counts as unlocked once 4 minus its place is at most MaxHelpV. So 566 at place 4 needs 0,
// 552 at place 1 needs 3 and 556 at place 0 needs 4. Reordering the ids changes the numbers
// expected below.
const std::vector<int> kVirus = {556, 552, 554, 550, 566};
// The rules are unlocked from the front instead: a panel needs MaxHelpR to be at least its place,
// so 558 needs 0 and 564 needs 6.
const std::vector<int> kRules = {558, 653, 560, 562, 655, 568, 564};
constexpr int kOtherPanel = 657;  // a help panel outside the row
constexpr int kNoTools = 700;     // a rules panel type without "HelpDisplay_Tools"

// Starting the game is kept out of SetUp so that a test can still add actor types of its own
// before it calls start().
class HelpDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        g.defineBehavior("HelpDisplay_Code", HelpDisplay::CLASS_NAME);
        g.defineBehavior("HelpDisplay_Tools", "Design_274_274_HelpDisplayTools");
        for (const auto* row : {&kVirus, &kRules})
            for (int id : *row)
                g.actorType(id, "Panel" + std::to_string(id), {"HelpDisplay_Code", "HelpDisplay_Tools"});
        // It carries the same two behaviors as the panels of the row, so what sets it apart in the
        // tests is its absence from both lists.
        g.actorType(kOtherPanel, "Prompt", {"HelpDisplay_Code", "HelpDisplay_Tools"});
        // With -1 as the default nothing is unlocked, since even the first panel of either list to
        // unlock needs a count of 0.
        g.attributes(R"({"MaxHelpV": {"type": "number", "default": -1},
                         "MaxHelpR": {"type": "number", "default": -1},
                         "TempNumber": {"type": "number", "default": 0},
                         "TempList": {"type": "list", "default": []}})");
        g.sceneWithActors("[]");
    }
    void start() {
        g.start();
        // The lookup the panel asks of its tools: infection type to panel type.
        g.stubAnswer("Design_274_274_HelpDisplayTools", "_customBlock_GetHelpDiplayFromInfectionType",
                     Value::function([](const ValueList& args) {
                         // Indexed by infection type. In kVirus these panels stand at places 4, 3,
                         // 1, 0 and 2, so the types need MaxHelpV at 0, 1, 3, 4 and 2.
                         static const int panels[] = {566, 550, 552, 556, 554};
                         // A call without an argument is treated as -1 and so, like a type outside
                         // 0 to 4, gets 653. That panel is in the rules list, so it has no virus
                         // place to unlock.
                         int t = args.empty() ? -1 : args[0].asInt();
                         return Value(Script::getActorType(t >= 0 && t <= 4 ? panels[t] : 653));
                     }));
    }
    static void unlocked(double v, double r) {
        Script::setGameAttribute("MaxHelpV", Value(v));
        Script::setGameAttribute("MaxHelpR", Value(r));
    }
    static double attr(const char* name) { return Script::getGameAttribute(name).asNumber(); }
    // The call also rewrites TempList and TempNumber, so a test that reads those must do so before
    // it asks again.
    static bool shown(int type) { return HelpDisplay::_customBlock_GlobalHasHelpBeenShown(Script::getActorType(type)); }
    // The script comes back with its lists and its place already worked out, as creating the actor
    // is enough to run that lookup. A failed creation gives null, which callers assert on.
    std::shared_ptr<HelpDisplay> panel(int type) {
        auto a = g.create(type);
        return a ? g.actorScript<HelpDisplay>(*a, "HelpDisplay_Code") : nullptr;
    }

    GameEngine g;
};

TEST_F(HelpDisplayTest, TheListsHoldThePanelTypesOfTheRowInOrderInANewScratchList) {
    start();
    // Keeping a reference to the list from before the call lets the test tell a newly made list
    // from the old one refilled.
    ListRef before = Script::getGameAttribute("TempList").listRef();
    ListRef virus = HelpDisplay::_customBlock_GlobalGetVirusExplainationsList();
    ASSERT_EQ(virus->size(), kVirus.size());
    for (std::size_t i = 0; i < kVirus.size(); ++i) EXPECT_EQ((*virus)[i], Value(Script::getActorType(kVirus[i])));
    EXPECT_EQ(Script::getGameAttribute("TempList").listRef(), virus);
    EXPECT_NE(virus, before);

    ListRef rules = HelpDisplay::_customBlock_GlobalGetRulesList();
    ASSERT_EQ(rules->size(), kRules.size());
    for (std::size_t i = 0; i < kRules.size(); ++i) EXPECT_EQ((*rules)[i], Value(Script::getActorType(kRules[i])));
    EXPECT_EQ(Script::getGameAttribute("TempList").listRef(), rules);
    // Had the second call refilled the first list, this would count seven entries instead of five.
    EXPECT_EQ(virus->size(), kVirus.size()) << "the earlier list is left as it was";
}

TEST_F(HelpDisplayTest, WhetherAPanelHasBeenShownFollowsTheUnlockedCounts) {
    start();
    struct Case {
        // Held as Value and not as a number so that a case can leave a count null. Null has to act
        // as 0: it unlocks 566 but not 550.
        Value maxV, maxR;
        int type;
        bool shown;
    };
    const Case cases[] = {
        {Value(0), Value(-1), 566, true},         {Value(0), Value(-1), 550, false}, {Value(3), Value(-1), 552, true},
        {Value(3), Value(-1), 556, false},        {Value(4), Value(-1), 556, true},  {Value(), Value(-1), 566, true},
        {Value(), Value(-1), 550, false},         {Value(-1), Value(0), 558, true},  {Value(-1), Value(0), 653, false},
        {Value(-1), Value(6), 564, true},         {Value(-1), Value(5), 564, false}, {Value(-1), Value(), 558, true},
        {Value(4), Value(6), kOtherPanel, false},
    };
    // The attributes are set directly here because unlocked() takes doubles and could not pass a
    // null on.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " at " + c.maxV.toString() + "/" + c.maxR.toString());
        Script::setGameAttribute("MaxHelpV", c.maxV);
        Script::setGameAttribute("MaxHelpR", c.maxR);
        EXPECT_EQ(shown(c.type), c.shown);
    }

    unlocked(-1, -1);
    for (const auto* row : {&kVirus, &kRules})
        for (int id : *row) EXPECT_FALSE(shown(id)) << id << ": nothing is unlocked";
    unlocked(4, 6);
    for (const auto* row : {&kVirus, &kRules})
        for (int id : *row) EXPECT_TRUE(shown(id)) << id << ": everything is unlocked";
    EXPECT_FALSE(HelpDisplay::_customBlock_GlobalHasHelpBeenShown(nullptr)) << "no type is no panel";
}

// A search that finds the panel stops at its place and leaves an emptied list: 554 gives
// TempNumber 2 and no entries. A panel in neither list leaves the rules list, searched last, with
// its seven entries and the count at 7.
TEST_F(HelpDisplayTest, TheTestLeavesItsScratchAttributesAsTheCarouselExpects) {
    start();
    struct Case {
        int type;
        std::size_t listLeft;
        double number;
    };
    for (Case c : {Case{554, 0, 2}, Case{566, 0, 4}, Case{562, 0, 3}, Case{558, 0, 0}, Case{kOtherPanel, 7, 7}}) {
        SCOPED_TRACE(c.type);
        shown(c.type);
        Value list = Script::getGameAttribute("TempList");
        ASSERT_TRUE(list.isList());
        EXPECT_EQ(list.listRef()->size(), c.listLeft);
        EXPECT_EQ(attr("TempNumber"), c.number);
    }
    // And a save after it carries no actor type.
    EXPECT_TRUE(g.saveProgress());
}

// Place 0 is ambiguous: 556 and 558 have it as first of their lists, and the panel outside the row
// has it for want of a match. The null _CurrentExplanationsList tells these apart.
TEST_F(HelpDisplayTest, APanelFindsItsPlaceInItsOwnLists) {
    start();
    struct Case {
        int type;
        bool virus, rules;
        double position;
    };
    for (Case c :
         {Case{556, true, false, 0}, Case{554, true, false, 2}, Case{566, true, false, 4}, Case{558, false, true, 0},
          Case{562, false, true, 3}, Case{564, false, true, 6}, Case{kOtherPanel, false, false, 0}}) {
        SCOPED_TRACE(c.type);
        auto p = panel(c.type);
        ASSERT_TRUE(p);
        ASSERT_TRUE(p->_VirusExplanationsList && p->_RulesExplanationsList);
        EXPECT_NE(p->_VirusExplanationsList, p->_RulesExplanationsList);
        EXPECT_EQ(p->_CurrentExplanationsList == p->_VirusExplanationsList, c.virus);
        EXPECT_EQ(p->_CurrentExplanationsList == p->_RulesExplanationsList, c.rules);
        if (!c.virus && !c.rules) {
            EXPECT_FALSE(p->_CurrentExplanationsList);
        }
        EXPECT_EQ(p->_PositionInList, c.position);
        EXPECT_EQ(p->_TempNumber, c.rules ? c.position : 7)
            << "the rules lookup runs last and counts to its end unless it finds the panel";
    }
    // Each panel's lists are its own.
    EXPECT_NE(panel(554)->_VirusExplanationsList, panel(554)->_VirusExplanationsList);
    EXPECT_EQ(g.failures(), std::vector<std::string>{});
}

// The count of the other list must not help: 556 stays locked at MaxHelpV 3 although MaxHelpR is
// 6, and 653 stays locked at MaxHelpR 0 although MaxHelpV is 4.
TEST_F(HelpDisplayTest, APanelIsUnlockedByItsPlaceAndItsListsCount) {
    start();
    struct Case {
        int type;
        double maxV, maxR;
        bool unlocked;
    };
    for (Case c : {Case{556, 3, 6, false}, Case{556, 4, -1, true}, Case{566, 0, -1, true}, Case{550, 0, 6, false},
                   Case{653, -1, 1, true}, Case{653, 4, 0, false}, Case{kOtherPanel, 4, 6, false}}) {
        SCOPED_TRACE(c.type);
        auto p = panel(c.type);
        // Set after the panel exists, which shows that the answer comes from the attributes at the
        // time of the call and not from creation.
        unlocked(c.maxV, c.maxR);
        EXPECT_EQ(p->_customBlock_IsHelpUnlocked(), c.unlocked);
        EXPECT_EQ(p->_customBlock_IsHelpUnlocked(), shown(c.type)) << "the static test agrees";
        EXPECT_EQ(p->actor->say("HelpDisplay_Code", "_customBlock_IsHelpUnlocked"), Value(c.unlocked));
    }
}

// Two things can raise a count: the panel's own place and the virus panel of the level's infection
// type. For 562 with infection 1, place 3 lifts MaxHelpR from 1 to 3, and panel 550 at virus place
// 3 lifts MaxHelpV from 0 to 4 - 3 = 1. A count already higher stays.
TEST_F(HelpDisplayTest, OpeningAPanelFromALevelOnlyRaisesTheUnlockedCounts) {
    start();
    struct Case {
        int type;
        double infection;
        double maxV, maxR;
        double afterV, afterR;
    };
    const Case cases[] = {
        {554, 0, 0, -1, 2, -1},           // virus position 2
        {566, 0, 3, -1, 3, -1},           // t = 0 never lowers
        {556, 0, -1, -1, 4, -1},          // virus position 0 unlocks all five
        {562, 1, 0, 1, 1, 3},             // and the level's virus panel 550
        {562, -1, 0, 1, 0, 3},            // no infection: 653 is no virus panel
        {562, 7, 0, 1, 0, 3},             // nor is an unknown kind
        {558, 4, 3, 6, 3, 6},             // nothing to raise
        {kOtherPanel, 4, -1, -1, 2, -1},  // outside the row: only the level's virus panel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " for infection " + std::to_string(c.infection));
        auto p = panel(c.type);
        // The infection type is written straight into the field, so the update is tested apart
        // from the steps that open a panel.
        p->_InfectionType = c.infection;
        unlocked(c.maxV, c.maxR);
        p->_customBlock_UpdateUnlockedHelp();
        EXPECT_EQ(attr("MaxHelpV"), c.afterV);
        EXPECT_EQ(attr("MaxHelpR"), c.afterR);
        // The panel outside the row is exempt because it has no list, and so no count could unlock
        // it.
        EXPECT_TRUE(p->_customBlock_IsHelpUnlocked() || c.type == kOtherPanel) << "the panel opened is unlocked";
    }
}

TEST_F(HelpDisplayTest, APanelWithoutItsToolsUnlocksOnlyItself) {
    // The type has to be defined before start(), and it leaves out the tools behavior on purpose.
    g.actorType(kNoTools, "Lonely", {"HelpDisplay_Code"});
    start();
    auto a = g.create(kNoTools);
    auto p = g.actorScript<HelpDisplay>(*a, "HelpDisplay_Code");
    ASSERT_TRUE(p);
    // Not in the row: no list of its own to raise, and no tools to ask.
    p->_InfectionType = 1;
    // With tools, infection 1 would lead to panel 550 and lift MaxHelpV to 1. That it stays at 0
    // shows that no lookup took place.
    unlocked(0, 1);
    p->_customBlock_UpdateUnlockedHelp();
    EXPECT_EQ(attr("MaxHelpV"), 0);
    EXPECT_EQ(attr("MaxHelpR"), 1);
    EXPECT_FALSE(p->_tempActorType);
    EXPECT_EQ(g.failures(), std::vector<std::string>{});
}

// This test builds its own engine because the fixture defines every panel of the row, and here
// four of the five virus types must be absent. Their entries stay in the list as nulls, which
// keeps 566 at place 4. If they were dropped, 566 would move to place 0 and need a count of 4.
TEST(HelpDisplayRow, APanelTypeTheDataLacksLeavesNoneAtItsPlaceThatNothingMatches) {
    GameEngine g;
    g.actorType(566, "Panel566");
    g.sceneWithActors("[]");
    g.start();
    ListRef virus = HelpDisplay::_customBlock_GlobalGetVirusExplainationsList();
    ASSERT_EQ(virus->size(), 5u);
    EXPECT_TRUE((*virus)[0].isNull());
    EXPECT_FALSE((*virus)[4].isNull());
    // At 4 even place 0 is unlocked, so a null type would pass as shown if it were matched with
    // the null entry there.
    Script::setGameAttribute("MaxHelpV", Value(4));
    EXPECT_FALSE(HelpDisplay::_customBlock_GlobalHasHelpBeenShown(nullptr));
    EXPECT_TRUE(HelpDisplay::_customBlock_GlobalHasHelpBeenShown(Script::getActorType(566)));
}

}  // namespace
