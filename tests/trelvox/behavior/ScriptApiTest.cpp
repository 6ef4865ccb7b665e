// The scripting API's value helpers, tile-layer display, game attributes,
// off-screen tolerance, the statics reset and the absent outside services.
#include <gtest/gtest.h>

#include <cmath>

#include "support/ScriptEngine.h"
#include "trelvox/models/scene/Layers.h"

namespace {

using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::testing::ScriptEngine;

// Checks the script API in two ways: the value helpers are called directly with tables of cases,
// while the fixture's tests start an engine on a scene with two layers and watch what a call does
// to it. Scripts and engine share static state, so game attributes, paddings and the script's own
// fields are read again after a cleanup, a new load or a reset. Where time matters, the tests
// advance it in steps and read the values in between.
TEST(ScriptValues, SameAsIsTheDynamicEquality) {
    auto list = Value::list();
    struct Case {
        Value a, b;
        bool same;
    };
    // Numbers and booleans meet by their numeric value, so true equals 1 and false equals 0.0.
    // Text is not converted: "1" differs from 1. Null equals null but not 0, and a list equals
    // itself but not another empty list.
    const Case cases[] = {
        {Value(1), Value(1.0), true}, {Value(true), Value(1), true}, {Value("1"), Value(1), false},
        {Value(), Value(), true},     {Value(), Value(0), false},    {Value("a"), Value("a"), true},
        {list, list, true},           {list, Value::list(), false},  {Value(false), Value(0.0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.toString() + " / " + c.b.toString());
        EXPECT_EQ(Script::sameAs(c.a, c.b), c.same);
    }
    // The first value is compared with each of the others: 3 misses 1 but matches 3, while 2
    // matches neither.
    EXPECT_TRUE(Script::sameAsAny(Value(3), Value(1), Value(3)));
    EXPECT_FALSE(Script::sameAsAny(Value(2), Value(1), Value(3)));
}

TEST(ScriptValues, ConversionsAndClassifications) {
    struct Case {
        Value v;
        bool boolean;
        const char* number;
        bool hasValue;
        bool primitive;
        const char* defaultValue;
    };
    // Of the texts only the exact "true" reads as true. A number is taken from the start of a
    // text, past leading spaces and up to the first character that does not fit, so "12.5kg" gives
    // 12.5; a text without one gives NaN, null gives 0. The empty text counts as having no value.
    const Case cases[] = {
        {Value("true"), true, "NaN", true, false, ""},   {Value(true), true, "1", true, true, "false"},
        {Value("TRUE"), false, "NaN", true, false, ""},  {Value("yes"), false, "NaN", true, false, ""},
        {Value(), false, "0", false, false, "null"},     {Value(0), false, "0", true, true, "0"},
        {Value(false), false, "0", true, true, "false"}, {Value("12.5kg"), false, "12.5", true, false, ""},
        {Value("  7"), false, "7", true, false, ""},     {Value(""), false, "NaN", false, false, ""},
        {Value(2.5), false, "2.5", true, true, "0"},     {Value::list(), false, "NaN", true, false, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.v.toString() + "\"");
        EXPECT_EQ(Script::asBoolean(c.v), c.boolean);
        // Compared as text because NaN is not equal to itself, so comparing the doubles would fail
        // on the NaN rows.
        EXPECT_EQ(Value(Script::asNumber(c.v)).toString(), c.number);
        EXPECT_EQ(Script::hasValue(c.v), c.hasValue);
        EXPECT_EQ(Script::isPrimitive(c.v), c.primitive);
        EXPECT_EQ(Script::getDefaultValue(c.v).toString(), c.defaultValue);
    }
    // The table compares printed defaults, where an integer and a floating zero both read "0" and
    // an empty text shows nothing of its kind, so the kinds are checked here.
    EXPECT_TRUE(Script::getDefaultValue(Value(2.5)).isFloat());
    EXPECT_TRUE(Script::getDefaultValue(Value(2)).isInt());
    EXPECT_TRUE(Script::getDefaultValue(Value("x")).isText());
}

TEST(ScriptValues, TextsCompareByTheirCharacters) {
    // The sign of the last argument picks the question: -1 asks whether the first text sorts
    // before the second, 1 whether it sorts after. Equal texts answer no to both.
    EXPECT_TRUE(Script::strCompare("abc", "abd", -1));
    EXPECT_FALSE(Script::strCompare("abc", "abd", 1));
    EXPECT_FALSE(Script::strCompare("b", "b", 1));
    EXPECT_FALSE(Script::strCompare("b", "b", -1));
    EXPECT_TRUE(Script::strCompareBefore("ab", "abc"));
    EXPECT_TRUE(Script::strCompareAfter("b", "abc"));
    EXPECT_TRUE(Script::strCompareBefore("", "a"));
    // Order goes by character code, not by the alphabet: Z is 90 and a is 97, so capitals sort
    // before small letters.
    EXPECT_TRUE(Script::strCompareBefore("Z", "a"));
}

class ScriptApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        s.scene("[]", R"(, "layers": [{"id": 0, "name": "Front"}, {"id": 1, "name": "Back"}])");
        s.start();
    }
    ScriptEngine s;
};

TEST_F(ScriptApiTest, TileLayersShowHideAndFade) {
    auto layer = s.engine->getLayerById(1);
    ASSERT_TRUE(layer);
    // The target is a fraction from 0 to 1, while getTileLayerOpacity answers in percent. The fade
    // lasts 0.5 seconds and a step is 10 ms, so 25 steps reach the middle at 50 and 25 more the
    // end.
    Script::fadeTileLayerTo(*layer, 0, 0.5);
    s.step(25);
    EXPECT_DOUBLE_EQ(Script::getTileLayerOpacity(*layer), 50);
    auto tween = layer->alphaTween;
    s.step(25);
    EXPECT_DOUBLE_EQ(Script::getTileLayerOpacity(*layer), 0);
    Script::showTileLayer(*layer);
    EXPECT_DOUBLE_EQ(Script::getTileLayerOpacity(*layer), 100);
    // A later fade reuses the layer's tween; the opacity is held at 1.
    Script::fadeTileLayerTo(*layer, 1.5, 1);
    EXPECT_EQ(layer->alphaTween, tween);
    // 100 steps of 10 ms cover the whole second of the fade.
    s.step(100);
    EXPECT_DOUBLE_EQ(layer->alpha(), 1);
    Script::hideTileLayer(*layer);
    EXPECT_DOUBLE_EQ(Script::getTileLayerOpacity(*layer), 0);
}

TEST_F(ScriptApiTest, ABlendModeGoesToTheLayerAndItsTiles) {
    auto layer = std::dynamic_pointer_cast<trelvox::models::scene::Layer>(s.engine->getLayerById(0));
    ASSERT_TRUE(layer && layer->tiles);
    Script::setBlendModeForLayer(*layer, platform::display::BlendMode::ADD);
    EXPECT_EQ(layer->blendMode(), platform::display::BlendMode::ADD);
    EXPECT_EQ(layer->tiles->blendMode(), platform::display::BlendMode::ADD);
    // No mode means NORMAL, so this undoes the ADD set above, down to the tiles.
    Script::setBlendModeForLayer(*layer, std::nullopt);
    EXPECT_EQ(layer->tiles->blendMode(), platform::display::BlendMode::NORMAL);
}

TEST_F(ScriptApiTest, GameAttributesOutliveTheScene) {
    EXPECT_TRUE(Script::getGameAttribute("Score").isNull());
    auto levels = Value::list({Value(1)});
    Script::setGameAttribute("Score", Value(12));
    Script::setGameAttribute("Levels", levels);
    // The same scene is torn down and loaded again, which must leave the attributes alone as they
    // belong to the game and not to the scene.
    s.engine->cleanup();
    s.engine->loadScene(0);
    EXPECT_EQ(Script::getGameAttribute("Score").asInt(), 12);
    EXPECT_EQ(Script::getGameAttribute("Levels").listRef(), levels.listRef()) << "the value itself, not a copy";
}

TEST_F(ScriptApiTest, TheOffscreenToleranceLastsUntilTheNextScene) {
    // The order is top, left, bottom, right, so 20 is the left padding and 40 the right.
    s.engine->setOffscreenTolerance(10, 20, 30, 40);
    using E = trelvox::engine::Engine;
    EXPECT_EQ(E::paddingTop, 10);
    EXPECT_EQ(E::paddingLeft, 20);
    EXPECT_EQ(E::paddingBottom, 30);
    EXPECT_EQ(E::paddingRight, 40);
    s.engine->cleanup();
    s.engine->loadScene(0);
    EXPECT_EQ(E::paddingTop + E::paddingLeft + E::paddingBottom + E::paddingRight, 0);
    // With this flag set, loading a scene leaves the paddings as they are. It is static and
    // outlives the engine, so it is switched off again at the end for the tests that follow.
    E::preservePadding = true;
    s.engine->setOffscreenTolerance(1, 2, 3, 4);
    s.engine->loadScene(0);
    EXPECT_EQ(E::paddingRight, 4);
    E::preservePadding = false;
}

TEST_F(ScriptApiTest, TheStaticsResetToTheirStart) {
    EXPECT_EQ(Script::engine, s.engine);
    EXPECT_EQ(Script::mpx, 0);
    // The address is kept to show that the reset leaves the same object in place, so a pointer to
    // it stays good.
    platform::geom::Rectangle* rect = &Script::dummyRect;
    Script::mpx = 3;
    Script::mry = 4;
    Script::imageApiAutoscale = false;
    Script::lastCreatedRegion = Value(1);
    Script::dummyRect.width = 9;
    Script::resetStatics();
    EXPECT_EQ(Script::engine, nullptr);
    EXPECT_EQ(Script::mpx, 0);
    EXPECT_EQ(Script::mry, 0);
    EXPECT_TRUE(Script::imageApiAutoscale);
    EXPECT_TRUE(Script::lastCreatedRegion.isNull());
    EXPECT_EQ(&Script::dummyRect, rect);
    EXPECT_EQ(Script::dummyRect.width, 9) << "the scratch objects keep what they hold";
    EXPECT_EQ(Script::FRONT + Script::MIDDLE + Script::BACK, 3);
    EXPECT_EQ(Script::CHANNELS, 32);
    // Without an engine the API answers nothing and fails nowhere.
    EXPECT_TRUE(Script::sayToScene("Probe", "_customBlock_Echo").isNull());
    EXPECT_FALSE(Script::sceneHasBehavior("Probe"));
    EXPECT_TRUE(Script::getGameAttribute("Score").isNull());
}

TEST_F(ScriptApiTest, OutsideServicesAnswerThroughTheScriptsAndTraceAgainAfterAReset) {
    // Counts the trace messages that name the service, which shows how often its absence was
    // reported and not how often it was called.
    auto traced = [&] {
        std::size_t n = 0;
        for (const auto& m : s.traces.messages())
            if (m.find("kongregateGetUsername") != std::string::npos) ++n;
        return n;
    };
    EXPECT_EQ(Script::kongregateGetUsername(), "Guest");
    EXPECT_EQ(Script::kongregateGetUsername(), "Guest");
    EXPECT_EQ(Script::gameCenterGetPlayerID(), "None");
    // Two calls leave one message: the first reports the absence and the second only answers.
    EXPECT_EQ(traced(), 1u);
    Script::resetStatics();
    EXPECT_EQ(Script::kongregateGetUsername(), "Guest");
    EXPECT_EQ(traced(), 2u) << "a reloaded game says once more that the service is absent";
}

}  // namespace
