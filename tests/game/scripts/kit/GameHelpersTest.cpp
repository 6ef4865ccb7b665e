// What every game script shares: messages to no actor, the conversions,
// saving the progress and putting a loaded progress back in range.
#include "game/scripts/kit/GameHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/GameFixture.h"
#include "trelvox/models/actor/ActorType.h"

namespace {

using game::testing::GameEngine;
using trelvox::base::ListRef;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::base::ValueMap;
using trelvox::behavior::ClassRegistry;
using trelvox::behavior::Script;
namespace gs = game::scripts;

// NaN equals nothing, itself included, so an expected kNaN marks a case to be tested with isnan
// instead of EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The two ends of int, where whole() has to stop when a double such as 1e300 or an infinity lies
// beyond them.
constexpr int kMaxInt = std::numeric_limits<int>::max();
constexpr int kMinInt = std::numeric_limits<int>::min();

// Makes a new list on the heap at each call, so a case that has its list changed in place does not
// disturb another case.
ListRef listOf(ValueList items) { return std::make_shared<ValueList>(std::move(items)); }
// A list of the full length, LEVELS entries, all holding the same value. A case then alters the
// one entry it is about.
ListRef levels(Value each) { return listOf(ValueList(gs::LEVELS, each)); }

TEST(GameHelpers, NumbersWholeNumbersAndFlagsHaveADefinedResultForEveryValue) {
    struct Case {
        Value v;
        double number;  // NaN: NaN expected
        int whole;
        bool flag;
    };
    // The ends of the table matter most: NaN becomes 0 as a whole number, whereas the infinities
    // and ±1e300 are held at the ends of int. Casting such doubles straight to int would be
    // undefined behaviour in C++, hence a fixed result for each.
    const Case cases[] = {
        {Value(), 0, 0, false},
        {Value(true), 1, 1, true},
        {Value(false), 0, 0, false},
        {Value(3), 3, 3, true},
        {Value(-2.9), -2.9, -2, true},
        {Value(2.9), 2.9, 2, true},
        {Value(1.5), 1.5, 1, true},
        {Value(0.5), 0.5, 0, false},
        {Value(2), 2, 2, true},
        {Value("4.5 pt"), 4.5, 4, false},  // a text is no flag, even "4.5"
        {Value("true"), 0, 0, false},
        {Value("none"), 0, 0, false},
        {Value(listOf({Value(1)})), 0, 0, false},
        {Value(kNaN), kNaN, 0, false},
        {Value(kInf), kInf, kMaxInt, true},
        {Value(-kInf), -kInf, kMinInt, true},
        {Value(1e300), 1e300, kMaxInt, true},
        {Value(-1e300), -1e300, kMinInt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v.toString());
        // EXPECT_EQ on two NaNs fails, so that case needs its own branch.
        if (std::isnan(c.number))
            EXPECT_TRUE(std::isnan(gs::number(c.v)));
        else
            EXPECT_EQ(gs::number(c.v), c.number);
        EXPECT_EQ(gs::whole(c.v), c.whole);
        EXPECT_EQ(gs::flag(c.v), c.flag) << "as an attribute of kind Bool takes it";
    }
    // The same conversion given bare doubles. Truncation goes toward zero, so -0.5 gives 0 and not
    // -1.
    EXPECT_EQ(gs::whole(kNaN), 0);
    EXPECT_EQ(gs::whole(-0.5), 0);
}

class GameHelpersTest : public ::testing::Test {
protected:
    // The class is registered before the behaviour that names it, and the behaviour before the
    // actor type that carries it. The engine is not started here: each test calls start() itself,
    // after any attributes or save it wants in place beforehand.
    void SetUp() override {
        // A stand-in of the test's own for the syringe.
        game::testing::registerStubs(ClassRegistry::scripts(),
                                     {{"TestSyringe", true, {{"_customBlock_GetJaugeCenterX", Value(0)}}}});
        g.defineBehavior("Syringe_Code", "TestSyringe");
        g.actorType(453, "Syringe", {"Syringe_Code"});
        // The scene has no actors, so a test creates the syringe it needs and holds the pointer to
        // it.
        g.sceneWithActors("[]");
    }
    GameEngine g;
};

// Sends the same messages first to a real actor and then to none. The first half proves that the
// stub can be reached, without which the silence of the second half would prove nothing.
TEST_F(GameHelpersTest, AMessageToNoActorCallsNothingAndAnswersNothing) {
    g.start();
    auto syringe = g.create(453);
    ASSERT_TRUE(syringe);
    // 12 differs from the 0 registered in SetUp, so an answer of 12 can only come from this
    // setting.
    g.stubAnswer("TestSyringe", "_customBlock_GetJaugeCenterX", Value(12));

    // sayTo names the behaviour it addresses, shoutTo names only the message. Both have to reach
    // the one stub, which makes two recorded calls.
    EXPECT_EQ(gs::sayTo(syringe, "Syringe_Code", "_customBlock_GetJaugeCenterX"), Value(12));
    EXPECT_EQ(gs::shoutTo(syringe.get(), "_customBlock_GetJaugeCenterX"), Value(12));
    EXPECT_EQ(g.stubCalls().size(), 2u);

    // Having no actor comes in two forms, an empty ActorPtr and a literal nullptr, and both
    // helpers must accept either.
    trelvox::engine::ActorPtr none;
    EXPECT_TRUE(gs::sayTo(none, "Syringe_Code", "_customBlock_GetJaugeCenterX").isNull());
    EXPECT_TRUE(gs::sayTo(nullptr, "Syringe_Code", "_customBlock_GetJaugeCenterX", {Value(1)}).isNull());
    EXPECT_TRUE(gs::shoutTo(none, "_customBlock_GetJaugeCenterX").isNull());
    EXPECT_TRUE(gs::shoutTo(nullptr, "_customEvent_Anything").isNull());
    EXPECT_EQ(g.stubCalls().size(), 2u) << "nothing was called";
    // The null answers must come back quietly: an absent actor is an ordinary case and leaves no
    // failure in the engine's record.
    EXPECT_EQ(g.failures(), std::vector<std::string>{});
}

// Both helpers give back the very object a value holds, and an empty pointer for any other kind of
// value.
TEST_F(GameHelpersTest, ActorsAndActorTypesComeOutOfValuesOnlyWhenTheyHoldOne) {
    g.start();
    auto syringe = g.create(453);
    auto type = Script::getActorType(453);
    ASSERT_TRUE(type);
    EXPECT_EQ(gs::actorOf(Value(syringe)), syringe);
    EXPECT_EQ(gs::actorTypeOf(Value(type)), type);
    // Neither the number 453 nor the name "Syringe" is looked up, though both identify the type.
    // The actor type is in this list and the actor in the next one, so the two kinds cannot pass
    // for each other.
    for (const Value& other : {Value(), Value(453), Value("Syringe"), Value(type)})
        EXPECT_FALSE(gs::actorOf(other)) << other.toString();
    for (const Value& other : {Value(), Value(453), Value("Syringe"), Value(syringe)})
        EXPECT_FALSE(gs::actorTypeOf(other)) << other.toString();

    EXPECT_TRUE(gs::isLive(syringe));
    // The local pointer keeps the object in existence after recycling, so isLive has to judge the
    // actor's state and not just whether the pointer is empty.
    Script::recycleActor(syringe);
    EXPECT_FALSE(gs::isLive(syringe));
    EXPECT_EQ(gs::actorOf(Value(syringe)), syringe) << "still the actor: callers ask isLive";
    EXPECT_FALSE(gs::isLive(trelvox::engine::ActorPtr()));
}

// Compares a plain save, which fails on engine objects in TempList, with the progress save, which
// succeeds because that list is emptied first.
TEST_F(GameHelpersTest, TheSaveEmptiesTheScratchListSoThatEngineObjectsNeverFailIt) {
    g.start();
    auto syringe = g.create(453);
    // What the help lists leave behind: actor types, and here an actor too.
    ListRef scratch = listOf({Value(Script::getActorType(453)), Value(syringe)});
    Script::setGameAttribute("TempList", Value(scratch));
    // An ordinary attribute beside the scratch list. Finding it in the slot later shows that the
    // rest of the progress was written too.
    Script::setGameAttribute("LevelNumber", Value(4));

    // Starts as true, so the check below passes only if the callback has really run and reported
    // false.
    bool plain = true;
    // Goes to a slot of another name, which keeps this failing attempt apart from the progress
    // read back below.
    Script::saveGame("otherSlot", [&](bool ok) { plain = ok; });
    EXPECT_FALSE(plain) << "a save holding an engine object fails whole";

    EXPECT_TRUE(g.saveProgress());
    ValueMap slot = g.saved();
    // The list must be present and empty in the slot. An attribute left out altogether would not
    // do, so the test asks for the key first, then the kind, then the length.
    ASSERT_TRUE(slot.find("TempList"));
    ASSERT_TRUE(slot.get("TempList").isList());
    EXPECT_TRUE(slot.get("TempList").listRef()->empty());
    EXPECT_EQ(slot.get("LevelNumber"), Value(4));
    // The old list still has its two entries while the attribute's list is empty, so the attribute
    // was given a new list and the shared one was not cleared.
    EXPECT_EQ(scratch->size(), 2u) << "whoever holds the old list keeps its entries";
    EXPECT_TRUE(Script::getGameAttribute("TempList").listRef()->empty());
}

// With no store to write to, the save cannot succeed, and the caller's callback has to hear of it.
TEST_F(GameHelpersTest, AFailedSaveIsReportedToTheCaller) {
    g.start();
    trelvox::utils::Utils::setSharedObjectStore(nullptr);
    // A list instead of a single bool, so the comparison also proves that the callback ran exactly
    // once.
    std::vector<bool> answers;
    gs::saveProgress([&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, std::vector<bool>{false});
}

// The progress attributes as the game data defines them.
constexpr const char* kProgressAttributes = R"({
  "LevelNumber": {"type": "number", "default": 0},
  "Langage": {"type": "number", "default": 1},
  "MedalsPerLevel": {"type": "list", "default": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]},
  "ScorePerLevel": {"type": "list", "default": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]}
})";

// A number out of its range is brought into it (truncated toward zero, held
// at the ends); only what is no finite number takes the default.
TEST_F(GameHelpersTest, ALoadedProgressOutOfRangeIsBroughtIntoItWithOneTraceEach) {
    // The definitions go in before start(). They supply the defaults that a value which is no
    // finite number falls back to.
    g.attributes(kProgressAttributes);
    g.start();
    // One attribute, the value put into it, what the check must leave there, and how many messages
    // it may trace.
    struct Case {
        const char* name;
        Value loaded;
        Value expected;
        int traces;
    };
    // LevelNumber runs from 0 to 37 and Langage from 0 to 1. So 38 and 1e9 become 37, and 7.5
    // becomes 7, each with one trace. An infinity is not held at the end like 1e9 but takes the
    // default, 0. A text "7" and the flag true are no numbers here and take the default as well.
    const Case cases[] = {
        {"LevelNumber", Value(12), Value(12), 0},   {"LevelNumber", Value(0), Value(0), 0},
        {"LevelNumber", Value(37.0), Value(37), 0}, {"LevelNumber", Value(38), Value(37), 1},
        {"LevelNumber", Value(1e9), Value(37), 1},  {"LevelNumber", Value(7.5), Value(7), 1},
        {"LevelNumber", Value(2.5), Value(2), 1},   {"LevelNumber", Value(-1), Value(0), 1},
        {"LevelNumber", Value(-0.5), Value(0), 1},  {"LevelNumber", Value(-1e300), Value(0), 1},
        {"LevelNumber", Value(kNaN), Value(0), 1},  {"LevelNumber", Value(kInf), Value(0), 1},
        {"LevelNumber", Value(-kInf), Value(0), 1}, {"LevelNumber", Value(), Value(0), 1},
        {"LevelNumber", Value("7"), Value(0), 1},   {"LevelNumber", Value(true), Value(0), 1},
        {"Langage", Value(0), Value(0), 0},         {"Langage", Value(1), Value(1), 0},
        {"Langage", Value(2), Value(1), 1},         {"Langage", Value(0.5), Value(0), 1},
        {"Langage", Value(-1), Value(0), 1},        {"Langage", Value(kNaN), Value(1), 1},  // the data's default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.loaded.toString());
        Script::setGameAttribute(c.name, c.loaded);
        // Cleared after the attribute is set and just before the check, so the count below holds
        // nothing but the check's own messages.
        g.traces.clear();
        gs::checkLoadedProgress();
        Value now = Script::getGameAttribute(c.name);
        EXPECT_TRUE(now.isNumber());
        // Only a corrected value must be an int. The case of 37.0 goes in as a double, is in range
        // and is not asked for its kind.
        if (c.traces) {
            EXPECT_TRUE(now.isInt()) << "a whole number, as the data's are";
        }
        EXPECT_EQ(now, c.expected);
        // The check looks at every progress attribute, so this count also requires the others to
        // be in range already. They are, because they hold their defaults or what an earlier pass
        // corrected.
        EXPECT_EQ(int(g.traces.messages().size()), c.traces);
    }
    g.traces.clear();
    Script::setGameAttribute("LevelNumber", Value(7.5));
    gs::checkLoadedProgress();
    // The message gives the attribute, the value found and the value set, which is enough to trace
    // a damaged save.
    EXPECT_TRUE(g.traces.contains("Saved LevelNumber 7.5 is out of range, set to 7"));
}

TEST_F(GameHelpersTest, LoadedListsOfLevelsArePaddedCutAndPutInRangeInPlace) {
    g.attributes(kProgressAttributes);
    g.start();
    struct Case {
        const char* name;
        ListRef loaded;
        std::vector<std::pair<std::size_t, Value>> expected;  // entries checked after
        int traces;
    };
    // Changes one entry of the list it is given and returns that same list, not a copy. The index
    // must lie within the list, since operator[] does not check it.
    auto with = [](ListRef l, std::size_t i, Value v) {
        (*l)[i] = std::move(v);
        return l;
    };
    // A wrong length costs one trace, and so does a wrong entry. The list 3, 2, 9 therefore gives
    // two: one for being padded to 37 entries and one for the 9 brought down to 3. Medals are
    // whole numbers from 0 to 3. Scores have no upper end within these cases and keep fractions,
    // so 1e9 and 12.5 stay, while -5 and -0.5 become 0.
    const Case cases[] = {
        {"MedalsPerLevel", levels(Value(3)), {{0, Value(3)}, {36, Value(3)}}, 0},
        {"MedalsPerLevel", with(levels(Value(1)), 4, Value(4)), {{3, Value(1)}, {4, Value(3)}}, 1},
        {"MedalsPerLevel", with(levels(Value(1)), 4, Value(-1)), {{4, Value(0)}}, 1},
        {"MedalsPerLevel", with(levels(Value(1)), 4, Value(2.5)), {{4, Value(2)}}, 1},
        {"MedalsPerLevel", with(levels(Value(1)), 4, Value(kNaN)), {{4, Value(0)}}, 1},
        {"MedalsPerLevel", with(levels(Value(1)), 4, Value("3")), {{4, Value(0)}}, 1},
        {"MedalsPerLevel", with(levels(Value(1)), 4, Value()), {{4, Value(0)}}, 1},
        {"MedalsPerLevel", listOf({Value(3), Value(2), Value(9)}), {{0, Value(3)}, {2, Value(3)}, {36, Value(0)}}, 2},
        {"MedalsPerLevel", listOf(ValueList(40, Value(2))), {{36, Value(2)}}, 1},
        {"ScorePerLevel", with(levels(Value(0)), 0, Value(1e9)), {{0, Value(1e9)}}, 0},
        {"ScorePerLevel", with(levels(Value(0)), 1, Value(12.5)), {{1, Value(12.5)}}, 0},
        {"ScorePerLevel", with(levels(Value(0)), 2, Value(-5)), {{2, Value(0)}}, 1},
        {"ScorePerLevel", with(levels(Value(0)), 2, Value(-0.5)), {{2, Value(0)}}, 1},
        {"ScorePerLevel", with(levels(Value(0)), 2, Value(kInf)), {{2, Value(0)}}, 1},
        {"ScorePerLevel", with(levels(Value(0)), 2, Value(kNaN)), {{2, Value(0)}}, 1},
        {"ScorePerLevel", listOf({}), {{0, Value(0)}, {36, Value(0)}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + Value(c.loaded).toString());
        // The attribute gets the list itself, not a copy of its entries, so what the check does to
        // it can be seen through c.loaded.
        Script::setGameAttribute(c.name, Value(c.loaded));
        g.traces.clear();
        gs::checkLoadedProgress();
        Value now = Script::getGameAttribute(c.name);
        ASSERT_TRUE(now.isList());
        // Compares the two pointers, not the contents: the attribute must still hold the list it
        // was given.
        EXPECT_EQ(now.listRef(), c.loaded) << "fixed in place";
        EXPECT_EQ(now.listRef()->size(), std::size_t(gs::LEVELS));
        for (const auto& [i, v] : c.expected) EXPECT_EQ((*now.listRef())[i], v) << "entry " << i;
        EXPECT_EQ(int(g.traces.messages().size()), c.traces);
    }

    // No list at all: a fresh one of defaults.
    Script::setGameAttribute("MedalsPerLevel", Value());
    // Clears what the last case traced, since only the replacement of the missing list is to be
    // counted, as one message and not one per entry.
    g.traces.clear();
    gs::checkLoadedProgress();
    ASSERT_TRUE(Script::getGameAttribute("MedalsPerLevel").isList());
    EXPECT_EQ(Script::getGameAttribute("MedalsPerLevel").listRef()->size(), std::size_t(gs::LEVELS));
    EXPECT_EQ(g.traces.messages().size(), 1u);
}

// Follows a damaged save along the whole way: written to the slot, loaded, corrected, saved again
// and loaded once more.
TEST_F(GameHelpersTest, AProgressLoadedFromTheSlotComesBackInRange) {
    g.attributes(kProgressAttributes);
    // Holds a level beyond the end, a valid language and a medal list of two entries, one of them
    // too high. ScorePerLevel is left out on purpose.
    ValueMap earlier;
    earlier.set("LevelNumber", Value(99));
    earlier.set("Langage", Value(0));
    earlier.set("MedalsPerLevel", Value(listOf({Value(3), Value(7)})));
    // The slot is filled before the engine starts, as if an earlier session had left it there.
    g.writeSave(earlier);
    g.start();

    bool loaded = false;
    Script::loadGame(gs::SAVE_SLOT, [&](bool ok) { loaded = ok; });
    ASSERT_TRUE(loaded);
    // Loading and correcting are separate steps, and the check comes second because it works on
    // the attributes the load has set. Here 99 becomes 37, the medal 7 becomes 3, and the two
    // entries are padded to 37.
    gs::checkLoadedProgress();
    EXPECT_EQ(Script::getGameAttribute("LevelNumber"), Value(37));
    EXPECT_EQ(Script::getGameAttribute("Langage"), Value(0));
    ListRef medals = Script::getGameAttribute("MedalsPerLevel").listRef();
    ASSERT_EQ(medals->size(), std::size_t(gs::LEVELS));
    EXPECT_EQ((*medals)[0], Value(3));
    EXPECT_EQ((*medals)[1], Value(3));
    // The slot had no such list, yet the attribute ends up with full length.
    EXPECT_EQ(Script::getGameAttribute("ScorePerLevel").listRef()->size(), std::size_t(gs::LEVELS));

    // Saved and loaded again, nothing is left to fix.
    EXPECT_TRUE(g.saveProgress());
    Script::loadGame(gs::SAVE_SLOT);
    // Messages from the first correction and from the load are dropped, so an empty record means
    // that the second check found nothing to change.
    g.traces.clear();
    gs::checkLoadedProgress();
    EXPECT_TRUE(g.traces.messages().empty());
}

}  // namespace
