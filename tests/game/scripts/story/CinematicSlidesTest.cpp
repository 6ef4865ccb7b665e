// The pictures of the cinematic scenes: the slides that raise the scene's
// phase on every OK press and change with it, their flicker, and the two
// pictures that follow the language or the scene.
#include "game/scripts/story/CinematicSlides.h"

#include <gtest/gtest.h>

#include "StoryFixture.h"
#include "game/scripts/story/CinematicControl.h"

namespace {

using story_test::ShoutLog;
using story_test::StoryGame;
using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::ActorPtr;

// A scene with the slides of the given types in group 6 and, unless told
// otherwise, "Cine_Control" with texts enough for every press.
void slides(StoryGame& g, const std::vector<int>& types, bool control = true, const std::string& name = "Start") {
    // Types are registered before the scene starts, because the scene's actor list names them as T
    // followed by the number.
    g.textTypes();
    std::string actors = R"({"type": "T219", "layer": "Main", "x": 2, "y": 40})";
    // Each slide stands 12 further right than the last, so types {97, 335, 330} land at x 2, 14
    // and 26, apart from the text box at y 40.
    int x = 2;
    for (int t : types) {
        g.type(t, {}, true, "simple", 6);
        actors += R"(, {"type": "T)" + std::to_string(t) + R"(", "layer": "Main", "x": )" + std::to_string(x) +
                  R"(, "y": 2})";
        x += 12;
    }
    // backOrdi and backDOC are there for the computer slide, which hides them and brings them
    // back. With control false only Shouts is attached: the slides still hear OK presses, but no
    // script holds a phase for them to raise or read.
    g.startScene(R"("layers": [{"id": 0, "name": "Main"}, {"id": 1, "name": "backOrdi"}, {"id": 2, "name": "backDOC"}],
                    "actors": [)" +
                     actors + R"(], "behaviors": [{"behavior": "Shouts"})" +
                     (control ? R"(, {"behavior": "Cine_Control", "values": {"TextSequence_En":
                                  ["0", "1", "2", "3", "4", "5", "6", "7", "8", "9"]}})"
                              : "") +
                     "]",
                 name);
}

// The engine gives the opacity in percent, so 100 becomes 1 and can be compared with an actor's
// alpha. The name must belong to a layer of the running scene, since the lookup result is
// dereferenced directly.
double layerAlpha(const char* name) { return Script::getTileLayerOpacity(*Script::engine->getLayerByName(name)) / 100; }

TEST(CinematicSlides, TheProjectorShowsTwoPicturesWithItsSoundsThenFoldsAway) {
    StoryGame g;
    slides(g, {97});
    g.start();
    ActorPtr slide = g.live(97).front();
    EXPECT_EQ(slide->realScaleX, 0) << "folded at first";
    // Waits in these tests run 10 ms past the moment they check, so a timer due at exactly 500 ms
    // has fired.
    g.wait(510);
    EXPECT_GT(slide->realScaleX, 0) << "opening half a second after it came";
    g.wait(200);
    EXPECT_EQ(slide->realScaleX, 1);
    struct Press {
        const char* sound;  // none for no sound
        const char* picture;
        double width;
    };
    // The rows are successive presses on one slide, so their order matters: the third press folds
    // it for good with the second sound, and the fourth finds it already folded and makes no
    // sound.
    const Press presses[] = {{"_customEvent_SoundDiapositive", "un", 1},
                             {"_customEvent_SoundDiapositive", "deux", 1},
                             {"_customEvent_SoundDiapositive2", "deux", 0},
                             {nullptr, "deux", 0}};
    for (const Press& p : presses) {
        // Cleared before each press, because the whole list is compared below and shouts of
        // earlier presses would otherwise count.
        ShoutLog::heard.clear();
        StoryGame::ok();
        g.wait(210);
        EXPECT_EQ(slide->realScaleX, 0) << "folded";
        // Now 710 ms after the press: 200 to fold, then the pause and the reopening, the same span
        // the slide took to open at the start.
        g.wait(500);
        // The press itself is shouted, so the button event comes first and the slide's sound
        // second; the comparison covers order as well as content.
        std::vector<std::string> heard = {"_customEvent_ButtonOk"};
        if (p.sound) heard.push_back(p.sound);
        EXPECT_EQ(ShoutLog::heard, heard);
        EXPECT_EQ(slide->getAnimation(), p.picture);
        EXPECT_EQ(slide->realScaleX, p.width);
    }
}

TEST(CinematicSlides, TheComputerChangesFourTimesThenItsLayersGoAndComeBack) {
    StoryGame g;
    slides(g, {335});
    g.start();
    ActorPtr slide = g.live(335).front();
    g.wait(100);
    struct Press {
        const char* picture;
        bool folds;
        double layers;  // the alpha of both layers two seconds on
    };
    // The phase equals the press count, as this is the only slide. Presses one to four change the
    // picture, the fourth also takes the layers away, the fifth changes nothing, and the sixth
    // brings the layers back while the picture stays.
    const Press presses[] = {{"deux", true, 1}, {"trois", true, 1}, {"quatre", true, 1},
                             {"cinq", true, 0}, {"cinq", false, 0}, {"cinq", false, 1}};
    for (const Press& p : presses) {
        SCOPED_TRACE(p.picture);
        StoryGame::ok();
        g.wait(210);
        // This slide folds in height, not in width like the projector. In the last two rows no
        // picture changes, so the height must stay 1 throughout.
        EXPECT_EQ(slide->realScaleY, p.folds ? 0 : 1);
        g.wait(2510);
        EXPECT_EQ(slide->getAnimation(), p.picture);
        EXPECT_EQ(slide->realScaleY, 1);
        EXPECT_NEAR(layerAlpha("backOrdi"), p.layers, 1e-9);
        EXPECT_NEAR(layerAlpha("backDOC"), p.layers, 1e-9);
    }
}

TEST(CinematicSlides, GrowingAndFadingSlidesFollowThePhase) {
    StoryGame g;
    slides(g, {330});
    g.start();
    ActorPtr grower = g.live(330).front();
    auto script = g.actorScript<game::scripts::GrowingSlide>(*grower, "ActorEvents_330");
    EXPECT_EQ(grower->realScaleX, 0.75);
    // One slide raises the phase by one a press, so the rows are phases 1 to 4: big at 2 and 3,
    // small at 1 and 4. The second row at size 1 shows that staying big does not restart from the
    // small size.
    const std::pair<double, bool> sizes[] = {{0.75, false}, {1, true}, {1, true}, {0.75, false}};
    for (const auto& [size, big] : sizes) {
        StoryGame::ok();
        g.wait(310);
        EXPECT_NEAR(grower->realScaleX, size, 1e-9);
        // The flag is checked beside the drawn scale, so a size that is right by chance while the
        // script's state is wrong still fails.
        EXPECT_EQ(script->_SetBig, big);
    }
}

TEST(CinematicSlides, TheFadingSlideChoosesItsPictureAtThePress) {
    StoryGame g;
    slides(g, {316});
    g.start();
    ActorPtr slide = g.live(316).front();
    StoryGame::ok();
    g.wait(100);
    StoryGame::ok();  // before the first change has shown
    // Counted from the first press, this is 210 ms, when the phase is already 2. Seeing "deux"
    // shows that the picture was fixed at the press; a slide that read the phase at the change
    // would show "trois" here.
    g.wait(110);
    EXPECT_EQ(slide->getAnimation(), "deux");
    g.wait(100);
    EXPECT_EQ(slide->getAnimation(), "trois");
    // At 520 ms both overlapping changes have run out, and the second must have restored full size
    // and full alpha rather than leaving the slide half faded.
    g.wait(210);
    EXPECT_EQ(slide->realScaleX, 1);
    EXPECT_NEAR(slide->alpha(), 1, 1e-9);
}

TEST(CinematicSlides, TwoSlidesRaiseThePhaseTwiceAPress) {
    StoryGame g;
    // The grower is listed second, so the other slide has already raised the phase when its turn
    // comes. In the reverse order it would read 1 and stay at 0.75.
    slides(g, {338, 330});
    g.start();
    StoryGame::ok();
    auto control = g.script<game::scripts::CinematicControl>("Cine_Control");
    EXPECT_EQ(control->_phase, 2);
    g.wait(310);
    // The grower read the phase right after its own raise: 2.
    EXPECT_NEAR(g.live(330).front()->realScaleX, 1, 1e-9);
}

TEST(CinematicSlides, WithoutThePhaseSlidesFoldAndNeverReopen) {
    StoryGame g;
    slides(g, {97, 335, 330}, false);
    g.start();
    g.wait(510);
    for (int press = 0; press < 3; ++press) {
        ShoutLog::heard.clear();
        StoryGame::ok();
        // With a phase the projector is open again 710 ms after a press, so a slide still folded
        // at this moment is not merely slow.
        g.wait(710);
        // With the control, the third press brings the other sound. Without a phase nothing moves
        // on, and each of the three presses gives the first sound once.
        EXPECT_EQ(ShoutLog::count("_customEvent_SoundDiapositive"), 1);
        EXPECT_EQ(g.live(97).front()->realScaleX, 0);
        EXPECT_EQ(g.live(335).front()->realScaleY, 0);
        EXPECT_EQ(g.live(330).front()->realScaleX, 0.75);
    }
}

TEST(CinematicSlides, FlickersStayWithinTheirRange) {
    StoryGame g;
    slides(g, {335, 338});
    g.start();
    auto fast = g.actorScript<game::scripts::ComputerSlide>(*g.live(335).front(), "ActorEvents_335");
    auto slow = g.actorScript<game::scripts::FlickerSlide>(*g.live(338).front(), "ActorEvents_338");
    EXPECT_GE(slow->_opacity, 95) << "the first flicker";
    double lowest = 100;
    // Sixty samples 100 ms apart cover six seconds, enough flickers to test the range and not just
    // one value.
    for (int i = 0; i < 60; ++i) {
        g.wait(100);
        EXPECT_GE(fast->_opacity, 95);
        EXPECT_LE(fast->_opacity, 100);
        EXPECT_EQ(fast->_opacity, std::trunc(fast->_opacity));
        EXPECT_GE(slow->_opacity, 70);
        EXPECT_LE(slow->_opacity, 100);
        lowest = std::min(lowest, slow->_opacity);
        // Opacity is in percent and alpha runs from 0 to 1, so the floor of 95 becomes 0.95, less
        // a little for rounding.
        EXPECT_GE(g.live(335).front()->alpha(), 0.95 - 1e-9);
    }
    EXPECT_LT(lowest, 95) << "the slow flicker reaches below the fast one's floor";
}

TEST(CinematicSlides, LanguageAndScenePictures) {
    const std::pair<const char*, const char*> languages[] = {
        {"{}", "deux"},
        {R"({"Langage": {"type": "number", "default": 0}})", "deux"},
        {R"({"Langage": {"type": "number", "default": 1}})", "un"},
        {R"({"Langage": {"type": "number", "default": 2}})", "idle"},
    };
    for (const auto& [attributes, picture] : languages) {
        SCOPED_TRACE(attributes);
        // A fresh game for each language, with its attributes given before the scene starts,
        // because the picture is chosen when the actor appears.
        StoryGame g;
        g.game(attributes);
        slides(g, {450}, false);
        g.start();
        ActorPtr p = g.live(450).front();
        EXPECT_EQ(p->getAnimation(), picture);
        EXPECT_EQ(p->realScaleX, 0);
        g.wait(510);
        EXPECT_NEAR(p->alpha(), 1, 1e-9);
        // The picture opens to 0.95 and not to full width, unlike the projector slide.
        g.wait(200);
        EXPECT_NEAR(p->realScaleX, 0.95, 1e-9);
    }
    // The scene name is compared with its case: "cine6vitrine" counts as any other scene and
    // leaves the picture at full alpha.
    const std::pair<const char*, double> scenes[] = {{"CINE6Vitrine", 0.4}, {"cine6vitrine", 1}, {"Start", 1}};
    for (const auto& [name, alpha] : scenes) {
        StoryGame g;
        slides(g, {340}, false, name);
        g.start();
        EXPECT_EQ(g.live(340).front()->alpha(), alpha) << name;
    }
}

}  // namespace
