// Text labels on actors: attached in place of the actor's picture, given a
// font with its spacing, wrapped and aligned, and taken off again.
#include "trelvox/engine/Labels.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/assets/AssetSource.h"
#include "support/LoadSettings.h"
#include "support/TestFonts.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/graphics/fonts/DefaultFontGenerator.h"
#include "trelvox/engine/graphics/fonts/Label.h"
#include "trelvox/models/GameAssets.h"
#include "trelvox/utils/Utils.h"

namespace {

using trelvox::engine::Actor;
using trelvox::engine::Engine;
using trelvox::engine::Labels;
using trelvox::engine::graphics::fonts::TextAlign;

// GoogleTest builds this fixture anew for every test, so the font, the actor and the asset store
// start fresh. The load settings, the asset source and Engine::SCALE are global and have to be put
// back in TearDown.
class LabelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        trelvox::engine::graphics::fonts::BitmapFont::install();
        // The "1x" base and the font number 5 together match the paths under which the descriptor
        // and its page are stored below. Both files and the asset source must be in place before
        // loadGraphics() runs.
        trelvox::testing::editLoadSettings([](trelvox::models::LoadSettings& s) { s.imgBase = "1x"; });
        auto files = trelvox::testing::blockFontFiles({{'a', 9, 12, 10}, {' ', 0, 0, 10}}, 17);
        assets->put("assets/graphics/1x/font-5.fnt", files.descriptor);
        assets->putImage("assets/graphics/1x/font-5.png", *files.page);
        trelvox::models::GameAssets::setSource(assets);
        font = std::make_shared<trelvox::models::Font>(5, -1, "blocks", false);
        font->loadGraphics();
        // Not zero, so that a label using this font can be told from one that has no font resource
        // yet.
        font->letterSpacing = 2;
        trelvox::engine::ActorSpec spec;
        spec.physicsMode = 2;
        actor = std::make_shared<Actor>(nullptr, spec);
    }
    void TearDown() override {
        trelvox::models::GameAssets::setSource(nullptr);
        trelvox::testing::resetLoadSettings();
        Engine::SCALE = 1;
    }
    std::shared_ptr<platform::assets::MemoryAssetSource> assets =
        std::make_shared<platform::assets::MemoryAssetSource>();
    std::shared_ptr<trelvox::models::Font> font;
    std::shared_ptr<Actor> actor;
};

TEST_F(LabelsTest, CreateShowsALabelInPlaceOfThePicture) {
    Labels::create(actor);
    const auto label = actor->label;
    ASSERT_TRUE(label);
    EXPECT_EQ(label->parent(), actor.get());
    EXPECT_FALSE(actor->drawsImage());
    ASSERT_TRUE(actor->registry->find("label"));
    EXPECT_EQ(actor->registry->find("label")->as<trelvox::engine::graphics::fonts::Label>(), label);
    // Label and actor share one anchor object, so the later change of x to 7 reaches the label
    // with no further call to Labels, and updatePosition() turns it into -7.
    EXPECT_EQ(label->cacheParentAnchor, actor->cacheAnchor);
    EXPECT_EQ(label->get_font(), trelvox::engine::graphics::fonts::DefaultFontGenerator::generateAndStoreDefaultFont());
    EXPECT_EQ(label->get_fontScale(), 3);
    EXPECT_FALSE(label->get_useColor());
    EXPECT_FALSE(label->get_fixedWidth());
    EXPECT_FALSE(label->get_multiLine());

    // The label follows its actor's anchor.
    actor->cacheAnchor->x = 7;
    label->updatePosition();
    EXPECT_EQ(label->x(), -7);
    // And its actor's alpha, step by step.
    actor->setAlpha(0.25);
    actor->update(10);
    EXPECT_EQ(label->getAlpha(), 0.25);
}

TEST_F(LabelsTest, AFontBringsItsScaleAndSpacing) {
    Labels::create(actor);
    Labels::setText(actor, "a a");
    EXPECT_EQ(actor->label->get_letterSpacing(), 0);  // no font resource yet
    Labels::setFont(actor, font);
    EXPECT_EQ(actor->label->get_fontScale(), 1);
    EXPECT_EQ(actor->label->get_trelvoxFont(), font);
    EXPECT_EQ(actor->label->get_letterSpacing(), 2);
    EXPECT_EQ(actor->label->get_lineSpacing(), 17);
    // setText() reads the spacing from the font again, with no second setFont(). Two advances of
    // 10 and one gap of 4 make the row width 24.
    font->letterSpacing = 4;
    Labels::setText(actor, "aa");
    EXPECT_EQ(actor->label->get_letterSpacing(), 4);
    EXPECT_EQ(actor->label->rows().widths, (std::vector<int32_t>{24}));
    // A null font is ignored and the label keeps the one it has.
    Labels::setFont(actor, nullptr);
    EXPECT_EQ(actor->label->get_trelvoxFont(), font);
}

TEST_F(LabelsTest, WrapWidthIsInSceneUnitsAtTheAssetScale) {
    Labels::create(actor);
    for (double scale : {1.0, 1.5}) {
        // A wrap width of 100 gives a field width of 100 at scale 1 and 150 at 1.5. The last scale
        // stays in force until TearDown resets it.
        Engine::SCALE = scale;
        Labels::enableTextWrap(actor, 100);
        EXPECT_EQ(actor->label->fieldWidth(), int(100 * scale));
        EXPECT_TRUE(actor->label->get_multiLine());
        EXPECT_TRUE(actor->label->get_fixedWidth());
    }
    Labels::setAlignment(actor, TextAlign::CENTER);
    EXPECT_EQ(actor->label->get_alignment(), TextAlign::CENTER);
}

TEST_F(LabelsTest, DestroyGivesThePictureBackAndLaterCallsDoNothing) {
    Labels::create(actor);
    // Holding the label keeps it alive past destroy(), so its detached state can still be read. It
    // also stops a later label from taking the same address, which the final comparison relies on.
    const auto first = actor->label;
    Labels::destroy(actor);
    EXPECT_TRUE(actor->drawsImage());
    EXPECT_FALSE(actor->label);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(first->cacheParentAnchor, trelvox::utils::Utils::zero);
    // The registry entry stays under its key and holds null, so find() still returns something to
    // dereference.
    EXPECT_TRUE(actor->registry->find("label")->isNull());

    Labels::setText(actor, "ignored");
    Labels::enableTextWrap(actor, 10);
    Labels::destroy(actor);
    EXPECT_EQ(first->get_text(), "");

    Labels::create(actor);
    EXPECT_TRUE(actor->label);
    EXPECT_NE(actor->label, first);

    // No actor at all.
    Labels::create(nullptr);
    // Nothing is left to compare here: the test passes if both calls return without crashing.
    Labels::setText(nullptr, "x");
}

}  // namespace
