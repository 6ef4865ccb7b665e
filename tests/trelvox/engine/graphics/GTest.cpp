// The drawing context: where shapes and images land for the screen and for
// actors, with the camera and the HUD, and what it leaves behind.
#include "trelvox/engine/graphics/G.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "support/ActorSprites.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/utils/Utils.h"

namespace {

using trelvox::engine::Actor;
using trelvox::engine::Engine;
using trelvox::engine::graphics::G;
namespace display = platform::display;

std::string num(double v) {
    char b[32];
    // %g leaves out trailing zeros, so 20 prints as "20" and 0.5 as "0.5". It keeps six
    // significant digits, enough for a colour such as 65280 but not for one of seven digits.
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

// The commands of a drawing, one short text each.
std::vector<std::string> drawn(const display::Graphics& g) {
    std::vector<std::string> out;
    // A command of a kind not tested for below adds no text, so a newly added kind has to be given
    // a branch here to show up in the comparisons.
    for (const auto& c : g.commands()) {
        using Gr = display::Graphics;
        // Only NaN differs from itself; a line style with that thickness means that no line is
        // drawn.
        if (auto* l = std::get_if<Gr::LineStyle>(&c))
            out.push_back(l->thickness != l->thickness ? "noLine" : "line " + num(l->thickness) + " " + num(l->alpha));
        else if (auto* f = std::get_if<Gr::SolidFill>(&c))
            out.push_back("fill " + num(f->color) + " " + num(f->alpha));
        else if (auto* b = std::get_if<Gr::BitmapFill>(&c))
            out.push_back("bitmap " + num(b->matrix.tx) + "," + num(b->matrix.ty) + (b->repeat ? " repeat" : ""));
        else if (std::holds_alternative<Gr::EndFill>(c))
            out.push_back("end");
        else if (auto* m = std::get_if<Gr::MoveTo>(&c))
            out.push_back("move " + num(m->x) + "," + num(m->y));
        else if (auto* t = std::get_if<Gr::LineTo>(&c))
            out.push_back("to " + num(t->x) + "," + num(t->y));
        else if (auto* r = std::get_if<Gr::Rect>(&c))
            out.push_back("rect " + num(r->x) + "," + num(r->y) + " " + num(r->width) + "x" + num(r->height));
        else if (auto* rr = std::get_if<Gr::RoundRect>(&c))
            out.push_back("round " + num(rr->x) + "," + num(rr->y) + " " + num(rr->width) + "x" + num(rr->height) +
                          " " + num(rr->ellipseWidth) + "/" + num(rr->ellipseHeight));
        else if (auto* ci = std::get_if<Gr::Circle>(&c))
            out.push_back("circle " + num(ci->x) + "," + num(ci->y) + " " + num(ci->radius));
    }
    return out;
}

using Lines = std::vector<std::string>;

class GTest : public ::testing::Test {
protected:
    // Set before context() makes a G, because a G takes its own scale factors when it is made.
    void SetUp() override { Engine::SCALE = 2; }
    void TearDown() override {
        Engine::SCALE = 1;
        // The camera is static too and would shift what later tests draw for actors.
        Engine::cameraX = Engine::cameraY = 0;
    }
    // Each call replaces the G of the call before, so an earlier reference must not be used again.
    // The surface is shared and keeps its commands until a test clears it.
    G& context() {
        g = std::make_unique<G>();
        g->graphics = &surface;
        return *g;
    }
    std::shared_ptr<Actor> actorAt(double colX, double colY) {
        trelvox::engine::ActorSpec spec;
        spec.physicsMode = 2;
        auto a = std::make_shared<Actor>(nullptr, spec);
        // No simulation runs in these tests, so the actor's corner is put straight into the fields
        // the context reads.
        a->colX = colX;
        a->colY = colY;
        return a;
    }
    // The G holds a plain pointer to this surface. Declared first, it is destroyed last and
    // outlives the G.
    display::Graphics surface;
    std::unique_ptr<G> g;
};

TEST_F(GTest, ShapesAreScaledAndTranslated) {
    G& c = context();
    c.x = 10;
    // Only the arguments are scaled, not the translation: 10 + 5 * 2 = 20 across, 5 * 2 = 10 down,
    // and a size of 6 by 8.
    c.drawRect(5, 5, 3, 4);
    EXPECT_EQ(drawn(surface), (Lines{"noLine", "rect 20,10 6x8", "noLine"})) << "no stroke: no outline";
    surface.clear();
    c.strokeSize = 2;
    Engine::SCALE = 1.5;
    // The outline is 2 * 1.5 = 3 thick, but the rectangle is still 2 by 2 by the factor of 2 the
    // context took when it was made.
    c.fillRect(0, 0, 1, 1);
    EXPECT_EQ(drawn(surface), (Lines{"line 3 1", "fill 0 1", "rect 10,0 2x2", "end", "noLine"}))
        << "outlines follow the engine's scale, not the context's";
    surface.clear();
    Engine::SCALE = 2;
    c.x = 0;
    // Position and size are doubled while the corner size stays at 4.
    c.drawRoundRect(0, 0, 10, 10, 4);
    c.drawCircle(1, 2, 3);
    c.drawLine(0, 0, 1, 1);
    // Each shape sets its line style and ends with none, so no outline leaks into the next shape
    // drawn on the surface.
    EXPECT_EQ(drawn(surface), (Lines{"line 4 1", "round 0,0 20x20 4/4", "noLine", "line 4 1", "circle 2,4 6", "noLine",
                                     "line 4 1", "move 0,0", "to 2,2", "noLine"}));
}

TEST_F(GTest, FillPixelUsesWholeScaledPixelsAndNoOutline) {
    G& c = context();
    c.strokeSize = 3;
    c.fillColor = 0x00FF00;
    // 2.7 * 2 = 5.4 is cut to 5, and one pixel becomes a 2 by 2 block. The stroke's style of 3 * 2
    // = 6 is followed by none before the fill starts.
    c.fillPixel(2.7, 0);
    EXPECT_EQ(drawn(surface), (Lines{"line 6 1", "noLine", "fill 65280 1", "rect 5,0 2x2", "end", "noLine"}));
}

TEST_F(GTest, DrawingForAnActorFollowsTheCameraUnlessOnTheHud) {
    Engine::SCALE = 1;
    Engine::cameraX = 100;
    Engine::cameraY = 50;
    // The actor and the camera are the same in both passes, so only isHUD can make the difference.
    for (bool hud : {false, true}) {
        SCOPED_TRACE(hud);
        G& c = context();
        auto a = actorAt(30, 40);
        a->isHUD = hud;
        c.translateToActor(a);
        EXPECT_EQ(c.x, 30);
        EXPECT_EQ(c.y, 40);
        // Cleared so that index 2 below is this fill's rectangle, after its line style and its
        // fill colour.
        surface.clear();
        c.fillRect(0, 0, 1, 1);
        // Off the HUD the camera is taken off the corner: 30 - 100 = -70 and 40 - 50 = -10.
        EXPECT_EQ(drawn(surface)[2], hud ? "rect 30,40 1x1" : "rect -70,-10 1x1");
        // The camera shift applies only while the shape is drawn. If it stayed in x and y, each
        // further shape would drift by another 100.
        EXPECT_EQ(c.x, 30) << "the translation is what it was after the operation";
        EXPECT_EQ(c.y, 40);
    }
}

TEST_F(GTest, TranslationsFollowTheScreenOrTheActor) {
    G& c = context();
    c.x = 50;
    // The earlier 50 is thrown away and the argument is scaled: 3 * 2 = 6, 4 * 2 = 8.
    c.moveTo(3, 4);
    EXPECT_EQ(c.x, 6);
    EXPECT_EQ(c.y, 8) << "on the screen moveTo is absolute";
    // translate adds to what is there, 6 + 6 and 8 + 8, where moveTo replaces it.
    c.translate(3, 4);
    EXPECT_EQ(c.x, 12);
    EXPECT_EQ(c.y, 16);
    auto a = actorAt(10, 20);
    c.translateToActor(a);
    // The corner is at (20, 40) at scale 2, and moveTo adds (1, 1) scaled: (22, 42).
    c.moveTo(1, 1);
    EXPECT_EQ(c.x, 22);
    EXPECT_EQ(c.y, 42) << "for an actor moveTo is from the actor's corner";
    // A smoothly moving actor is drawn from its drawn position.
    a->smoothMove = true;
    a->drawX = 31;
    a->drawY = 30;
    // An odd width shows that its half is cut to a whole number: 21 gives 10, not 10.5.
    a->cacheWidth = 21;
    a->cacheHeight = 10;
    a->currOffset = {1, 0};
    // The corner comes from the drawn centre less half the size and the offset: 2 * (31 - 10 - 1)
    // = 40. The colX of 10 set earlier would have given 20.
    c.translateToActor(a);
    EXPECT_EQ(c.x, 2 * (31 - 10 - 1));
    EXPECT_EQ(c.y, 2 * (30 - 5));
    // Going back to the screen also lets go of the actor, so later drawing no longer follows its
    // corner or its isHUD.
    c.translateToScreen();
    EXPECT_FALSE(c.drawActor);
    EXPECT_FALSE(c.actor);
    EXPECT_EQ(c.x, 0);
}

TEST_F(GTest, PolygonsCloseAndRestoreTheTranslation) {
    Engine::SCALE = 1;
    Engine::cameraX = 5;
    G& c = context();
    c.translateToActor(actorAt(10, 0));
    // The camera shift is taken on here and must last until the polygon ends, so that the points
    // share one origin: 10 - 5 = 5.
    c.beginFillPolygon();
    // The first point both moves the pen and draws a line to itself. It is remembered, as the
    // closing line has to return to it.
    c.addPointToPolygon(0, 0);
    c.addPointToPolygon(4, 0);
    c.addPointToPolygon(4, 3);
    c.endDrawingPolygon();
    EXPECT_EQ(drawn(surface), (Lines{"noLine", "move 5,0", "move 5,0", "fill 0 1", "to 5,0", "to 9,0", "to 9,3",
                                     "to 5,0", "end", "noLine"}));
    // Ending the polygon undoes the shift. Otherwise the second polygon below would start at 0
    // instead of 5.
    EXPECT_EQ(c.x, 10);
    surface.clear();
    c.beginDrawPolygon();
    c.addPointToPolygon(1, 1);
    c.endDrawingPolygon();
    EXPECT_EQ(drawn(surface), (Lines{"noLine", "move 5,0", "move 6,1", "to 6,1", "noLine"}))
        << "one point: no closing line, no fill";
    EXPECT_EQ(c.x, 10);
}

TEST_F(GTest, ImagesAreFilledAtTheirPointAndFadedCopiesKeepTheSource) {
    Engine::SCALE = 1;
    G& c = context();
    c.x = 4;
    c.y = 6;
    auto img = std::make_shared<display::BitmapData>(3, 2, true, 0xFF102030);
    // The translation is added to the point, 4 + 1 and 6 + 2. The rectangle is just the image's
    // size, so the repeating fill shows one copy.
    c.drawImage(img, 1, 2);
    EXPECT_EQ(drawn(surface), (Lines{"bitmap 5,8 repeat", "rect 5,8 3x2", "end"}));
    // This refers into the surface's command list and must not be used after the clear below.
    const auto& fill = std::get<display::Graphics::BitmapFill>(surface.commands()[0]);
    EXPECT_EQ(fill.bitmap, img) << "an opaque unturned image is drawn as it is";

    surface.clear();
    c.alpha = 0.5;
    // Alpha is put into the pixels of a copy, since the image belongs to the caller and may be
    // drawn elsewhere at full strength.
    c.drawImage(img, 0, 0);
    const auto& faded = std::get<display::Graphics::BitmapFill>(surface.commands()[0]);
    ASSERT_NE(faded.bitmap, img);
    // 255 * 0.5 = 127.5 is cut to 127.
    EXPECT_EQ(faded.bitmap->getPixel32(1, 1) >> 24, 127u);
    EXPECT_EQ(faded.bitmap->getPixel32(1, 1) & 0xFFFFFF, 0x102030u) << "colours stay";
    EXPECT_EQ(img->getPixel32(1, 1), 0xFF102030u) << "the source is unchanged";
}

// A turned image is clipped to a square around where the image lands, also
// when it is drawn away from the translation or for a scrolled camera.
TEST_F(GTest, ATurnedImageIsClippedAroundItself) {
    Engine::SCALE = 1;
    Engine::cameraX = 300;
    G& c = context();
    c.translateToActor(actorAt(0, 0));
    auto img = std::make_shared<display::BitmapData>(10, 4, true, 0xFFFFFFFF);
    const double angle = 3.14159265358979 / 2;
    // The camera shift puts the image's corner at 200 - 300 = -100. A square placed about the
    // translation alone would miss it.
    c.drawImage(img, 200, 50, angle);
    const auto& fill = std::get<display::Graphics::BitmapFill>(surface.commands()[0]);
    const auto& square = std::get<display::Graphics::Rect>(surface.commands()[1]);
    // The clip square is larger than the image, so a repeating fill would show further copies in
    // its corners.
    EXPECT_FALSE(fill.repeat);
    // The padded image (12 x 6) turns a quarter about its corner at (-100, 50).
    for (auto [px, py] : {std::pair{0.0, 0.0}, std::pair{12.0, 0.0}, std::pair{0.0, 6.0}, std::pair{12.0, 6.0}}) {
        const auto p = fill.matrix.transformPoint({px, py});
        // The angle is only close to a quarter turn, so corners may land a tiny fraction outside.
        EXPECT_GE(p.x, square.x - 1e-9);
        EXPECT_LE(p.x, square.x + square.width + 1e-9);
        EXPECT_GE(p.y, square.y - 1e-9);
        EXPECT_LE(p.y, square.y + square.height + 1e-9);
    }
    // The root of 12 * 12 + 6 * 6 is about 13.4, cut to 13.
    EXPECT_EQ(square.width, 13) << "the diagonal of the padded image, whole";
}

TEST_F(GTest, ResetKeepsTranslationAndScale) {
    G& c = context();
    c.alpha = 0.3;
    c.strokeSize = 4;
    c.fillColor = 7;
    c.strokeColor = 9;
    // Null stands for a font that is not set, and the reset must put the context's own default
    // font back.
    c.font = nullptr;
    c.x = 12;
    c.scaleX = 3;
    c.resetGraphicsSettings();
    EXPECT_EQ(c.alpha, 1);
    EXPECT_EQ(c.strokeSize, 0);
    EXPECT_EQ(c.fillColor, 0);
    EXPECT_EQ(c.strokeColor, 0);
    EXPECT_EQ(c.font, c.defaultFont);
    EXPECT_EQ(c.x, 12);
    EXPECT_EQ(c.scaleX, 3);
    EXPECT_EQ(c.defaultFont->ID, -1);
    EXPECT_TRUE(c.defaultFont->isDefault);
}

TEST(GStatic, ToARGBPutsAlphaInTheTopByte) {
    // The top bit is set from alpha 128 up, so the signed result is negative. With alpha 0 it is
    // the plain colour.
    EXPECT_EQ(G::toARGB(0xFF0000, 128), int32_t(0x80FF0000u));
    EXPECT_LT(G::toARGB(0xFF0000, 128), 0);
    EXPECT_EQ(G::toARGB(0x123456, 0), 0x123456);
}

}  // namespace
