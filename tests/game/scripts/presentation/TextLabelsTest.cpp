// The two text behaviours on running actors: the look each gives its label,
// the table of styles, the fades, the glow and the delayed and immediate
// removals.
#include "game/scripts/presentation/TextLabels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Scripts.h"
#include "support/ScriptEngine.h"
#include "trelvox/engine/Labels.h"
#include "trelvox/engine/graphics/fonts/Label.h"
#include "trelvox/engine/graphics/fonts/TextLayout.h"

namespace {

using trelvox::base::Value;
using trelvox::behavior::ClassRegistry;
using trelvox::engine::ActorPtr;
using trelvox::engine::graphics::fonts::TextAlign;
using trelvox::testing::ScriptEngine;

// Runs the two text behaviours in a small engine built from the JSON here and checks what each
// call leaves on the actor's label, alpha and layer. SetUp writes the behaviours, types, fonts and
// one scene, starts the engine and keeps the two text actors. Each test then calls blocks by name
// through say() and reads the actor at once or some time later. The tests move time on through
// after() alone, so a check made straight after a call sees the state before another step has run.
constexpr const char* kTextBehaviors = R"({"behaviors": [
  {"id": 93, "name": "Text_Code", "class": "scripts.Design_93_93_TextCode", "type": "actor",
   "attributes": [{"id": 1, "name": "Actor", "type": "actor"}]},
  {"id": 258, "name": "TextHelp_Code", "class": "scripts.Design_258_258_TextHelpCode", "type": "actor",
   "attributes": [{"id": 1, "name": "Actor", "type": "actor"}]}]})";

constexpr const char* kTextTypes = R"({"actorTypes": [
  {"id": 537, "name": "Line", "physics": "simple", "sprite": 30, "behaviors": [{"behavior": "Text_Code"}]},
  {"id": 538, "name": "Caption", "physics": "simple", "sprite": 30, "behaviors": [{"behavior": "TextHelp_Code"}]}
]})";

// The same fourteen ids as in the font column of the style table further down. A style with a new
// font needs its id here too, or the test's resources have no such font to set.
constexpr int kFontIDs[] = {165, 439, 483, 539, 540, 541, 542, 549, 664, 690, 734, 735, 750, 780};

class TextLabelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::registerScripts(ClassRegistry::scripts());
        s.src.write("behaviors/text.json", kTextBehaviors);
        s.src.write("resources/text.json", kTextTypes);
        // Every font the behaviours name, small and alike: the tests tell them by id.
        s.src.copyFont("fonts/sans.ttf");
        std::string fonts;
        for (int id : kFontIDs)
            fonts += std::string(fonts.empty() ? "" : ", ") + R"({"id": )" + std::to_string(id) + R"(, "name": "F)" +
                     std::to_string(id) + R"(", "file": "../fonts/sans.ttf", "size": 6})";
        s.src.write("resources/fonts.json", R"({"fonts": [)" + fonts + "]}");
        s.src.write("game.json", R"({"initialScene": 0})");
        // Both text actors begin on Back, and Front already holds a box. A label sent to the front
        // must therefore change layer and also pass a sibling there.
        s.scene("[]", R"(, "layers": [{"id": 0, "name": "Front"}, {"id": 1, "name": "Back"}], "actors": [
          {"id": 1, "type": "Line", "layer": "Back", "x": 4, "y": 4},
          {"id": 2, "type": "Caption", "layer": "Back", "x": 4, "y": 20},
          {"id": 3, "type": "Box", "layer": "Front", "x": 30, "y": 4},
          {"id": 4, "type": "Box", "layer": "Back", "x": 40, "y": 4}])");
        s.start();
        EXPECT_EQ(s.failures(), std::vector<std::string>{});
        line = s.engine->getActor(1);
        caption = s.engine->getActor(2);
    }
    // Gives -1 for a label without a font of its own, which is the built-in one. The actor must
    // still have its label, as it is read here unchecked.
    static int fontID(const ActorPtr& a) {
        const auto& f = a->label->get_trelvoxFont();
        return f ? f->ID : -1;
    }
    // Steps of 10 ms until `ms` of engine time have passed.
    void after(int ms) { s.step(ms / 10); }

    ScriptEngine s;
    ActorPtr line, caption;
};

TEST_F(TextLabelsTest, TextCodeShowsOneLookAndComesToTheFront) {
    ASSERT_TRUE(line->label);
    EXPECT_FALSE(line->drawsImage());
    EXPECT_EQ(fontID(line), 439);
    EXPECT_EQ(line->label->get_alignment(), TextAlign::CENTER);
    EXPECT_TRUE(line->label->get_multiLine());
    EXPECT_EQ(line->label->fieldWidth(), 115);

    line->say("Text_Code", "_customBlock_SetText", {Value("a long line of words that cannot fit in one row")});
    EXPECT_EQ(line->label->get_text(), "a long line of words that cannot fit in one row");
    EXPECT_GT(line->label->rows().widths.size(), 1u);
    for (int w : line->label->rows().widths) EXPECT_LE(w, 115);
    EXPECT_EQ(line->getLayerName(), "Front");
    const auto* front = line->parent();
    // Children are drawn in order, so the last one is on top. The box was in this layer from the
    // start, so the last place means that the label was put above it.
    EXPECT_EQ(front->getChildAt(front->numChildren() - 1).get(), line.get()) << "above the front layer's box";

    // The other behaviour sets its text where the actor is.
    caption->say("TextHelp_Code", "_customBlock_SetText", {Value("stays")});
    EXPECT_EQ(caption->label->get_text(), "stays");
    EXPECT_EQ(caption->getLayerName(), "Back");

    line->say("Text_Code", "_customBlock_ScoreMode");
    EXPECT_EQ(fontID(line), 165);
    EXPECT_EQ(line->getX(), 502);
    EXPECT_EQ(line->getY(), 100);
}

TEST_F(TextLabelsTest, EachStyleSetsItsFontAlignmentAndWrap) {
    // A caption starts in the built-in font until a style is set.
    EXPECT_EQ(fontID(caption), -1);
    // The built-in font is drawn at three times its size. The loop below expects 1, so a style has
    // to reset the scale along with the font.
    EXPECT_EQ(caption->label->get_fontScale(), 3);
    struct Style {
        int font, alignment, wrap;  // wrap -1: the one before stays
    };
    // The place in the table is the style number: style 3 is the fourth entry, font 542, left,
    // wrapped at 250. Some fonts come back with another wrap or alignment, such as 439 in styles
    // 7, 11, 17 and 19, so the font alone does not tell the style.
    const Style styles[] = {
        {549, TextAlign::CENTER, 540}, {540, TextAlign::CENTER, 540}, {541, TextAlign::LEFT, -1},
        {542, TextAlign::LEFT, 250},   {539, TextAlign::CENTER, 540}, {165, TextAlign::CENTER, 384},
        {483, TextAlign::LEFT, -1},    {439, TextAlign::LEFT, -1},    {664, TextAlign::LEFT, 208},
        {690, TextAlign::LEFT, -1},    {750, TextAlign::CENTER, 248}, {439, TextAlign::CENTER, 248},
        {735, TextAlign::LEFT, 400},   {734, TextAlign::LEFT, 400},   {664, TextAlign::LEFT, 400},
        {780, TextAlign::CENTER, 640}, {165, TextAlign::CENTER, 640}, {439, TextAlign::CENTER, 384},
        {165, TextAlign::CENTER, 96},  {439, TextAlign::CENTER, 96},
    };
    constexpr int kBefore = 33;
    for (int style = 0; style < int(std::size(styles)); ++style) {
        SCOPED_TRACE("style " + std::to_string(style));
        // Put back before each style, to a width that no style sets. Without it style 2, which
        // sets no wrap, would still have the 540 of style 1 and not the 33 expected.
        trelvox::engine::Labels::enableTextWrap(caption, kBefore);
        caption->say("TextHelp_Code", "_customBlock_SetTypeAndText",
                     {Value(style), Value("text " + std::to_string(style))});
        const Style& st = styles[style];
        EXPECT_EQ(fontID(caption), st.font);
        EXPECT_EQ(caption->label->get_fontScale(), 1);
        EXPECT_EQ(caption->label->get_alignment(), st.alignment);
        EXPECT_EQ(caption->label->fieldWidth(), st.wrap < 0 ? kBefore : st.wrap);
        EXPECT_EQ(caption->label->get_text(), "text " + std::to_string(style));
    }

    // Values that are none of the styles only set the text; none is style 0.
    caption->say("TextHelp_Code", "_customBlock_SetTypeAndText", {Value(3), Value("left")});
    // The table ends at style 19, so 20 is the first number past it. Style 3, set just before,
    // differs from style 0 in font, alignment and width, so a fall back to style 0 would show in
    // each check.
    for (const Value& other : {Value(20), Value(2.5), Value(-1), Value("abc")}) {
        SCOPED_TRACE(other.toString());
        caption->say("TextHelp_Code", "_customBlock_SetTypeAndText", {other, Value("only text")});
        EXPECT_EQ(fontID(caption), 542);
        EXPECT_EQ(caption->label->get_alignment(), TextAlign::LEFT);
        EXPECT_EQ(caption->label->fieldWidth(), 250);
        EXPECT_EQ(caption->label->get_text(), "only text");
    }
    caption->say("TextHelp_Code", "_customBlock_SetTypeAndText", {Value(), Value("title")});
    EXPECT_EQ(fontID(caption), 549);
    EXPECT_EQ(caption->label->fieldWidth(), 540);
}

TEST_F(TextLabelsTest, TheFadingStyleStartsTransparent) {
    // Alpha is already 0 before any step runs. It is half way at 250 ms, which makes the fade
    // about half a second long, and the last check at 550 ms comes after its end.
    caption->say("TextHelp_Code", "_customBlock_SetTypeAndText", {Value(6), Value("Worrying")});
    EXPECT_EQ(caption->alpha(), 0);
    after(250);
    EXPECT_NEAR(caption->alpha(), 0.5, 0.05);
    after(300);
    EXPECT_EQ(caption->alpha(), 1);
}

TEST_F(TextLabelsTest, DieFadesThenTakesTheLabelAwayAfter600ms) {
    // Times count from this call: alpha is still above 0 at 300 ms and is 0 at 550 ms, and the
    // label is gone by 610 ms. Text set in the meantime still reaches the label.
    line->say("Text_Code", "_customBlock_Die");
    line->say("Text_Code", "_customBlock_SetText", {Value("still shown")});
    after(300);
    EXPECT_EQ(line->label->get_text(), "still shown");
    EXPECT_GT(line->alpha(), 0);
    after(250);
    EXPECT_EQ(line->alpha(), 0);
    ASSERT_TRUE(line->label) << "transparent, not yet gone";
    after(60);
    EXPECT_FALSE(line->label);
    EXPECT_TRUE(line->recycled);
    EXPECT_TRUE(line->registry->find("label")->isNull());
}

TEST_F(TextLabelsTest, FadeTextOutKeepsTheLabel) {
    line->say("Text_Code", "_customBlock_FadeTextOut");
    // Nearly twice the 600 ms after which Die takes the label away, so a removal on that schedule
    // would show here.
    after(1100);
    EXPECT_EQ(line->alpha(), 0);
    EXPECT_TRUE(line->label);
    EXPECT_FALSE(line->recycled);
}

TEST_F(TextLabelsTest, KillSelfIsAtOnceAndLaterCallsDoNothing) {
    caption->say("TextHelp_Code", "_customBlock_SetTypeAndText", {Value(7), Value("gone")});
    // No step runs between this call and the checks, so the removal cannot be waiting on a timer.
    caption->say("TextHelp_Code", "_customBlock_KillSelf");
    EXPECT_FALSE(caption->label);
    EXPECT_TRUE(caption->recycled);
    // The fixture still holds the recycled actor. Both calls must end quietly without a label to
    // write to, and must not make a new one.
    caption->say("TextHelp_Code", "_customBlock_SetText", {Value("again")});
    caption->say("TextHelp_Code", "_customBlock_SetTypeAndText", {Value(0), Value("again")});
    EXPECT_FALSE(caption->label);
}

TEST_F(TextLabelsTest, GlowDimsEveryThreeSecondsWhileEnabled) {
    caption->say("TextHelp_Code", "_customBlock_GlowText");
    // Dim from 0 s, bright from 1 s, dim again from 3 s.
    const struct {
        int at;
        double alpha;
    } samples[] = {{990, 0.7}, {1990, 1.0}, {2990, 1.0}, {3990, 0.7}, {4990, 1.0}, {6990, 0.7}};
    int now = 0;
    for (const auto& sample : samples) {
        // Waits for the gap since the last sample: 990 ms is 99 steps, then 1000 ms is 100. Each
        // sample falls one step before a whole second, so 2990 still shows the bright hold and
        // 3990 the end of the next dimming.
        after(sample.at - now);
        now = sample.at;
        EXPECT_NEAR(caption->alpha(), sample.alpha, 1e-9) << "at " << sample.at << " ms";
    }
    // Disabled, the cycle stops dimming; the brightening already due still runs.
    after(9000 - now);
    caption->disableBehavior("TextHelp_Code");
    // Runs from 9 s to 12.5 s, past the 12 s mark where another dimming would have begun. Alpha 1
    // shows that it was skipped.
    after(3500);
    EXPECT_EQ(caption->alpha(), 1);
    caption->enableBehavior("TextHelp_Code");
    // Runs from 12.5 s to 15.5 s, half a second into the new dimming. Alpha is still on its way to
    // 0.7, so the check asks just for less than 1.
    after(3000);
    EXPECT_LT(caption->alpha(), 1) << "dimming again at 15 s";
}

}  // namespace
