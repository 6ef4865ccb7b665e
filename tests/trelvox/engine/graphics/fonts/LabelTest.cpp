// Text labels: what their setters store and when they lay out again, their
// size and rows, their position, and how they look.
#include "trelvox/engine/graphics/fonts/Label.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/BitmapDraw.h"
#include "support/Golden.h"
#include "support/TestFonts.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/graphics/fonts/DefaultFontGenerator.h"

namespace {

using trelvox::engine::Engine;
using trelvox::engine::graphics::fonts::Label;
using trelvox::engine::graphics::fonts::TextAlign;
namespace display = platform::display;

// Builds text labels on fixed-advance test fonts, changes them through their setters and checks
// the rows, sizes and tile positions that result, ending with a picture comparison. The fixture's
// helper makes a wrapped label with known metrics, so the expected numbers can be worked out by
// hand: characters times 10, rows times 12. Tests fetch the tilemaps again after a setter, because
// a new layout replaces them.
class LabelTest : public ::testing::Test {
protected:
    // The scale is shared by the whole program, so a test that leaves it at 2 would shift the
    // numbers of the tests after it.
    void TearDown() override { Engine::SCALE = 1; }
    // Every character advances 10 pixels; the font is 12 high.
    std::shared_ptr<Label> label(const std::string& text, int fieldWidth = 100) {
        auto l = std::make_shared<Label>(font);
        l->set_multiLine(true);
        l->setWidth(fieldWidth);
        l->set_text(text);
        return l;
    }
    std::vector<double> tileXs(const display::Tilemap& map) {
        std::vector<double> xs;
        for (const auto& t : map.tiles()) xs.push_back(t->x);
        return xs;
    }
    std::shared_ptr<trelvox::engine::graphics::fonts::BitmapFont> font = trelvox::testing::monoFont(10, 12);
};

TEST_F(LabelTest, SizeFollowsRowsPaddingOutlineShadowSpacingAndScale) {
    struct Case {
        const char* what;
        void (*set)(Label&);
        int width, height;
    };
    // The text takes 140 pixels, so a field of 100 breaks it into two rows of 12: the base size is
    // 100 by 24. An outline adds a pixel on each side, a shadow one to the height only. Padding
    // counts on both sides, 5 giving 10, and line spacing counts once, between the rows.
    const std::vector<Case> cases = {
        {"two rows", [](Label&) {}, 100, 24},
        {"outline", [](Label& l) { l.set_outline(true); }, 102, 26},
        {"shadow", [](Label& l) { l.set_shadow(true); }, 100, 25},
        {"padding", [](Label& l) { l.set_padding(5); }, 110, 34},
        {"line spacing", [](Label& l) { l.set_lineSpacing(4); }, 100, 28},
        {"font scale",
         [](Label& l) {
             // A character now takes 15 pixels, so the field has to grow to 150 to keep the same
             // break.
             l.set_fontScale(1.5);
             l.setWidth(150);
         },
         150, 36},
    };
    for (const auto& c : cases) {
        auto l = label("aaaa bbbb cccc");
        c.set(*l);
        EXPECT_EQ(l->rows().rows.size(), 2u) << c.what;
        EXPECT_EQ(l->labelWidth(), c.width) << c.what;
        EXPECT_EQ(l->labelHeight(), c.height) << c.what;
        // No case turns on a background, so the children are tilemaps only, and each must span the
        // whole label, margins included.
        for (const auto& child : l->children()) {
            auto* map = dynamic_cast<display::Tilemap*>(child.get());
            ASSERT_NE(map, nullptr);
            EXPECT_EQ(map->width(), c.width) << c.what;
            EXPECT_EQ(map->height(), c.height) << c.what;
        }
    }
    auto empty = std::make_shared<Label>(font);
    empty->set_fixedWidth(false);
    EXPECT_EQ(empty->labelWidth(), 1);
    EXPECT_EQ(empty->labelHeight(), 12);
}

TEST_F(LabelTest, RowsAlignInTheFieldAndGrowItForATooWideWord) {
    auto l = label("aaaa");
    l->set_alignment(TextAlign::CENTER);
    EXPECT_EQ(tileXs(*l->characterTilemap()), (std::vector<double>{30, 40, 50, 60}));
    l->set_alignment(TextAlign::RIGHT);
    EXPECT_EQ(tileXs(*l->characterTilemap()).front(), 60);

    // Centred without a fixed width, with padding: each row centred in the block.
    auto free = label("aaaa\nbb", 1);
    // Without a fixed width the field of 1 no longer counts: the block is as wide as its longest
    // row, 40, plus 5 on each side. The row of 20 then starts at 5 + 10 = 15.
    free->set_fixedWidth(false);
    free->set_padding(5);
    free->set_alignment(TextAlign::CENTER);
    EXPECT_EQ(free->labelWidth(), 50);
    EXPECT_EQ(tileXs(*free->characterTilemap()), (std::vector<double>{5, 15, 25, 35, 15, 25}));

    // A word wider than the field is shown whole; the label grows to hold it.
    auto wide = label("aa bbbbbbbbbbbb", 50);
    wide->set_alignment(TextAlign::RIGHT);
    EXPECT_EQ(wide->labelWidth(), 120);
    // Two characters plus twelve: the space at the break gets no tile. The short row is aligned in
    // the grown width, 120 - 20 = 100, not in the field of 50.
    EXPECT_EQ(wide->characterTilemap()->numTiles(), 14);
    EXPECT_EQ(tileXs(*wide->characterTilemap()).front(), 100);
}

TEST_F(LabelTest, OutlineAndShadowAreCopiesAroundTheCharacters) {
    auto l = label("a");
    l->set_outline(true);
    ASSERT_EQ(l->children().size(), 2u);
    EXPECT_EQ(l->children()[0], l->outlineTilemap());
    // One character yields nine outline tiles, and the character itself moves in by 1 on both axes
    // to leave room for them.
    EXPECT_EQ(l->outlineTilemap()->numTiles(), 9);
    EXPECT_EQ(l->characterTilemap()->getTileAt(0)->x, 1);
    EXPECT_EQ(l->characterTilemap()->getTileAt(0)->y, 1);
    l->set_shadow(true);
    // Outline and shadow exclude each other, so the child count stays at two and the character
    // returns to 0 once the outline's margin is gone.
    EXPECT_FALSE(l->get_outline());
    ASSERT_EQ(l->children().size(), 2u);
    EXPECT_EQ(l->shadowTilemap()->getTileAt(0)->x, 1);
    EXPECT_EQ(l->characterTilemap()->getTileAt(0)->x, 0);
    l->set_outline(true);
    EXPECT_FALSE(l->get_shadow());
}

TEST_F(LabelTest, SettersStoreWhatTheyNormaliseAndLayOutOnlyOnChange) {
    auto l = label("ab");
    // A layout puts a new tilemap in place of the old one, so a changed pointer shows that one
    // took place. Each call also moves the mark, so the answer covers only the steps since the
    // call before.
    auto laidOut = [&, last = l->characterTilemap()]() mutable {
        const bool changed = l->characterTilemap() != last;
        last = l->characterTilemap();
        return changed;
    };
    EXPECT_EQ(l->setWidth(0), 1);
    EXPECT_TRUE(laidOut());
    EXPECT_EQ(l->setWidth(-40), 1);
    EXPECT_FALSE(laidOut());
    // The setter hands back its argument, but 3 is what gets stored and compared, so setting 3
    // afterwards is no change.
    EXPECT_EQ(l->set_lineSpacing(-3), -3);
    EXPECT_EQ(l->get_lineSpacing(), 3);
    EXPECT_TRUE(laidOut());
    l->set_lineSpacing(3);
    EXPECT_FALSE(laidOut());
    EXPECT_EQ(l->set_fontScale(-2), -2);
    EXPECT_EQ(l->get_fontScale(), 2);
    EXPECT_TRUE(laidOut());
    l->set_text("ab");
    EXPECT_FALSE(laidOut());
    l->set_backgroundColor(0xFF0000);
    EXPECT_FALSE(laidOut());
    l->set_background(true);
    EXPECT_TRUE(laidOut());
    l->setAlpha(0.5);
    EXPECT_TRUE(laidOut());
    l->setAlpha(0.5);
    EXPECT_FALSE(laidOut());
    // Moving never lays out.
    l->set_labelX(12);
    l->updatePosition();
    EXPECT_FALSE(laidOut());
}

TEST_F(LabelTest, TextsKeepLineBreaksAndUpperCaseKeepsEscapes) {
    auto l = label("one\\ntwo");
    EXPECT_EQ(l->get_text(), "one\ntwo");
    EXPECT_EQ(l->rows().rows, (std::vector<std::string>{"one", "two"}));
    l->set_text("caf~x00e9");
    // The escape counts as one character, hence the width of 40, and its hex digits stay in lower
    // case. The stored text itself is changed, so turning the setting off does not bring the small
    // letters back.
    l->set_autoUpperCase(true);
    EXPECT_EQ(l->get_text(), "CAF~x00e9");
    EXPECT_EQ(l->rows().widths, (std::vector<int32_t>{40}));
    l->set_autoUpperCase(false);
    EXPECT_EQ(l->get_text(), "CAF~x00e9");
}

TEST_F(LabelTest, WithoutAFontLayoutWaitsAndShowsEverySettingOnceAFontIsBack) {
    auto l = label("ab");
    // Without a font the setters still store their values, but the rows stay those of the last
    // layout until a font is set again.
    l->set_font(nullptr);
    l->set_text("abc");
    l->setWidth(300);
    EXPECT_TRUE(l->pendingTextChange());
    EXPECT_EQ(l->rows().rows, (std::vector<std::string>{"ab"}));
    l->set_font(font);
    EXPECT_FALSE(l->pendingTextChange());
    EXPECT_EQ(l->rows().rows, (std::vector<std::string>{"abc"}));
    EXPECT_EQ(l->labelWidth(), 300);
}

TEST_F(LabelTest, AFontResourceWithoutGlyphsShowsTheBuiltInFont) {
    auto resource = std::make_shared<trelvox::models::Font>(7, -1, "unloaded", false);
    auto l = label("ab");
    l->set_trelvoxFont(resource);
    // This comparison needs the generator to hand out the same stored font on each call.
    EXPECT_EQ(l->get_font(), trelvox::engine::graphics::fonts::DefaultFontGenerator::generateAndStoreDefaultFont());
    resource->font = font;
    l->updateScale();
    EXPECT_EQ(l->get_font(), font);
}

TEST_F(LabelTest, PositionIsInSceneUnitsLessTheParentsAnchor) {
    Engine::SCALE = 2;
    auto l = label("a");
    l->cacheParentAnchor = std::make_shared<platform::geom::Point>(5, 0);
    l->set_labelX(10);
    // 10 units at scale 2 give 20. The anchor comes off only in updatePosition, and unscaled: 20 -
    // 5 = 15.
    EXPECT_EQ(l->x(), 20);
    l->updatePosition();
    EXPECT_EQ(l->x(), 15);
}

// A descriptor's kerning pairs are not read: the drawn label stands its
// glyphs at their advances, pixel for pixel as without the pairs.
TEST_F(LabelTest, KerningPairsOfTheDescriptorDoNotMoveTheDrawnGlyphs) {
    using trelvox::testing::blockFont;
    const std::vector<trelvox::testing::GlyphSpec> glyphs{{'A', 6, 8, 7}, {'V', 6, 8, 7}, {' ', 0, 0, 4}};
    // If the pairs were applied, the glyphs would stand at 0, 4, 8, 24 and 28.
    Label kerned(blockFont(glyphs, 0, {{'A', 'V', -3}, {'V', 'A', -3}, {'A', ' ', 5}}));
    Label plain(blockFont(glyphs));
    std::vector<std::unique_ptr<display::BitmapData>> drawn;
    for (Label* l : {&kerned, &plain}) {
        l->set_fixedWidth(false);
        l->set_text("AVA VA");
        std::vector<double> xs;
        for (const auto& child : l->children())
            if (auto* map = dynamic_cast<display::Tilemap*>(child.get()); map && !map->tiles().empty())
                xs = tileXs(*map);
        // The space has no tile but still advances 4, so the second V stands at 14 + 7 + 4 = 25.
        EXPECT_EQ(xs, (std::vector<double>{0, 7, 14, 25, 32}));
        drawn.push_back(std::make_unique<display::BitmapData>(l->labelWidth(), l->labelHeight(), true, 0));
        platform::render::draw(*drawn.back(), *l);
    }
    ASSERT_EQ(drawn[0]->width(), drawn[1]->width());
    ASSERT_EQ(drawn[0]->height(), drawn[1]->height());
    EXPECT_EQ(drawn[0]->width(), 39);
    int differing = 0, inked = 0;
    for (int y = 0; y < drawn[0]->height(); ++y)
        for (int x = 0; x < drawn[0]->width(); ++x) {
            differing += drawn[0]->getPixel32(x, y) != drawn[1]->getPixel32(x, y);
            inked += (drawn[0]->getPixel32(x, y) >> 24) != 0;
        }
    EXPECT_EQ(differing, 0);
    // Five solid glyphs of 6 by 8. Without this count, two blank pictures would pass as equal.
    EXPECT_EQ(inked, 5 * 6 * 8);
}

// DejaVu at the size of each scale, wrapped, centred and tinted on a
// background, with an escaped character and a word too wide for the field.
TEST(LabelGolden, AWrappedCentredLabelAtOneAndTwoTimesScale) {
    for (int scale : {1, 2}) {
        Engine::SCALE = scale;
        Label l(trelvox::testing::dejaVuFont(12 * scale));
        l.set_multiLine(true);
        l.setWidth(110 * scale);
        l.set_alignment(TextAlign::CENTER);
        l.set_color(0x2040C0);
        l.set_background(true);
        l.set_backgroundColor(0xFFF0C0);
        l.set_padding(2 * scale);
        l.set_letterSpacing(scale);
        l.set_text("Caf~x00e9 au lait,\\nwrapped at the field: Supercalifragilistic!");
        display::BitmapData image(l.labelWidth(), l.labelHeight(), true, 0);
        platform::render::draw(image, l);
        EXPECT_TRUE(trelvox::testing::matchesGolden(
            image, "tests/trelvox/engine/graphics/fonts/golden/label-" + std::to_string(scale) + "x.png"))
            << scale;
    }
    // There is no fixture here to put the scale back. A failed picture does not end the loop, so
    // this line is still reached.
    Engine::SCALE = 1;
}

}  // namespace
