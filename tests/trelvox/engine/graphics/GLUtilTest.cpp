// The texture helpers: an image's pixels into a texture of the context and
// back, the readable pixels dropped while the image still draws, textures
// made clear, and what is left of them without a context.
#include "trelvox/engine/graphics/GLUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gl/Texture.h"
#include "platform/render/BitmapDraw.h"
#include "support/EngineHarness.h"
#include "support/GlTest.h"
#include "trelvox/models/actor/Animation.h"

namespace {

using platform::display::BitmapData;
using trelvox::engine::graphics::GLUtil;

// 3 by 2: opaque red, half green, clear; blue, a faint white, opaque black.
BitmapData sample() {
    // The colours are given straight, not multiplied by their alpha; the faint and the half-clear
    // ones make a mix-up of the two forms visible.
    BitmapData b(3, 2, true, 0);
    const std::uint32_t straight[] = {0xFFFF0000u, 0x8000FF00u, 0x00000000u, 0xFF0000FFu, 0x40FFFFFFu, 0xFF000000u};
    // The index runs along the rows: i = 4 is column 1, row 1, the faint white.
    for (int i = 0; i < 6; ++i) b.setPixel32(i % 3, i / 3, straight[i]);
    return b;
}

std::vector<std::uint32_t> drawingCopy(const BitmapData& b) {
    // The pixels are copied out, so a picture taken before an upload can be compared after the
    // image has changed or dropped its own.
    const std::uint32_t* p = b.premultiplied();
    return {p, p + std::size_t(b.width()) * std::size_t(b.height())};
}

// What the software renderer makes of the image, drawn over grey.
std::vector<std::uint32_t> drawn(const BitmapData& b) {
    // The grey ground is opaque, so a clear pixel shows as grey and a wrong alpha changes the
    // blended colour.
    BitmapData target(b.width(), b.height(), true, 0xFF808080u);
    platform::render::draw(target, b);
    return {target.pixels(), target.pixels() + std::size_t(b.width()) * std::size_t(b.height())};
}

// One zero for each of the sample's 3 * 2 pixels, clear in the straight and in the premultiplied
// form alike.
const std::vector<std::uint32_t> kClear(6, 0);

// The tests on this fixture expect a context to upload to; the case without one stands apart as a
// plain TEST.
class GLUtilTest : public trelvox::testing::GlTest {};

TEST_F(GLUtilTest, AnUploadedImageReadsBackFromItsTextureAndDrawsAsBefore) {
    for (bool drop : {false, true}) {
        SCOPED_TRACE(drop ? "the readable pixels dropped" : "the readable pixels kept");
        BitmapData image = sample();
        // Both pictures are taken before the upload, as the drop may leave no readable pixels to
        // take them from.
        const std::vector<std::uint32_t> premultiplied = drawingCopy(image), picture = drawn(image);
        GLUtil::uploadTexture(image, drop);
        platform::gl::Texture* texture = GLUtil::textureOf(image);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->width(), 3);
        EXPECT_EQ(texture->height(), 2);
        EXPECT_EQ(texture->read(), premultiplied) << "the texture holds what is drawn, top row first";
        EXPECT_EQ(image.readable(), !drop);
        // Reading a pixel of an image whose readable pixels are gone gives 0 and does not fail.
        EXPECT_EQ(image.getPixel32(0, 0), drop ? 0u : 0xFFFF0000u);
        EXPECT_EQ(image.width(), 3) << "the size stays";
        EXPECT_EQ(drawn(image), picture);

        GLUtil::clearTexture(image);
        // Whoever holds the texture pointer can go on using it after a clear, as the object is not
        // replaced.
        EXPECT_EQ(GLUtil::textureOf(image), texture) << "the same texture, specified again";
        EXPECT_EQ(texture->read(), kClear);
        // The two modes part here: a dropped image has only the drawing copy, which must follow
        // the texture, while a kept one still draws from its own pixels.
        if (drop) {
            EXPECT_EQ(drawingCopy(image), kClear) << "what cannot be read draws what the texture holds";
        } else {
            EXPECT_EQ(image.getPixel32(0, 0), 0xFFFF0000u) << "readable pixels are the image's own";
            EXPECT_EQ(drawn(image), picture);
        }
    }
}

TEST_F(GLUtilTest, AReadableImageUploadedAgainTakesItsNewPixels) {
    BitmapData image = sample();
    GLUtil::uploadTexture(image, false);
    // The fill changes the pixels on the CPU after the first upload, so the texture is out of date
    // until the next one. Opaque green is the same premultiplied, hence the direct comparison
    // below.
    image.fillRect(image.rect(), 0xFF00FF00u);
    GLUtil::uploadTexture(image, true);
    ASSERT_NE(GLUtil::textureOf(image), nullptr);
    EXPECT_EQ(GLUtil::textureOf(image)->read(), std::vector<std::uint32_t>(6, 0xFF00FF00u));
    // The call before dropped the readable pixels, so this one has nothing new to send and must
    // not wipe the texture with zeros.
    GLUtil::uploadTexture(image, true);
    EXPECT_EQ(GLUtil::textureOf(image)->read(), std::vector<std::uint32_t>(6, 0xFF00FF00u))
        << "an image that cannot be read keeps its texture";
    image.dispose();
    EXPECT_EQ(GLUtil::textureOf(image), nullptr) << "a disposed image lets its texture go";
}

TEST_F(GLUtilTest, ANewTextureExistsOnlyOnTheCardAndIsClear) {
    // The one argument is the side of a square: 5 gives 5 * 5 = 25 pixels, checked below in the
    // texture and in the drawing copy.
    auto image = GLUtil::createNewTexture(5);
    EXPECT_EQ(image->width(), 5);
    EXPECT_EQ(image->height(), 5);
    EXPECT_FALSE(image->readable());
    ASSERT_NE(GLUtil::textureOf(*image), nullptr);
    EXPECT_EQ(GLUtil::textureOf(*image)->read(), std::vector<std::uint32_t>(25, 0));
    EXPECT_EQ(drawingCopy(*image), std::vector<std::uint32_t>(25, 0));
    // Writing to an unreadable image is ignored, so the read that follows still gives 0.
    image->setPixel32(1, 1, 0xFFFFFFFFu);
    EXPECT_EQ(image->getPixel32(1, 1), 0u) << "nothing to change on the CPU";
}

TEST_F(GLUtilTest, TheEngineHandsDisposedFramesToItsContext) {
    trelvox::testing::EngineHarness harness(R"({"stageWidth": 8, "stageHeight": 4, "scales": ["1x"]})", 8, 4);
    harness.start(false);
    // The hook is a static callable that is empty while no engine runs. It has to be tested before
    // it is called, as here.
    ASSERT_TRUE(trelvox::models::actor::Animation::uploadTexture) << "installed with the context";
    BitmapData frame = sample();
    trelvox::models::actor::Animation::uploadTexture(frame);
    EXPECT_NE(GLUtil::textureOf(frame), nullptr);
    EXPECT_FALSE(frame.readable()) << "the loader drops the frame's readable pixels";
    harness.stop();
    // The hook must go when the engine stops, or a later frame would be handed to a context that
    // is no longer there.
    EXPECT_FALSE(trelvox::models::actor::Animation::uploadTexture) << "gone with its engine";
}

// Without a context nothing reaches a card: nothing is lost either.
TEST(GLUtilWithoutContextTest, TheHelpersKeepEveryImageDrawing) {
    // GLUtil keeps its state between tests, so whatever earlier ones left has to go before this
    // case means anything.
    GLUtil::resetForTests();
    BitmapData image = sample();
    const std::vector<std::uint32_t> picture = drawn(image);
    // The drop is asked for but not carried out: without a texture the readable pixels would be
    // lost with nothing in their place.
    GLUtil::uploadTexture(image, true);
    EXPECT_EQ(GLUtil::textureOf(image), nullptr);
    EXPECT_TRUE(image.readable()) << "no texture to hold it: the pixels stay";
    EXPECT_EQ(image.getPixel32(0, 0), 0xFFFF0000u);

    // This call drops the readable pixels even without a context, unlike the upload above, and
    // only the copy used for drawing remains.
    GLUtil::disposeSoftwareBuffer(image);
    EXPECT_FALSE(image.readable());
    EXPECT_EQ(drawn(image), picture) << "the drawing copy stays";
    // With no texture to clear, the clear still has to reach the drawing copy of an unreadable
    // image.
    GLUtil::clearTexture(image);
    EXPECT_EQ(drawingCopy(image), kClear);

    // A negative size gives an image of width 0, not an error.
    auto made = GLUtil::createNewTexture(-3);
    EXPECT_EQ(made->width(), 0);
    made = GLUtil::createNewTexture(2);
    EXPECT_EQ(GLUtil::textureOf(*made), nullptr);
    EXPECT_FALSE(made->readable());
    EXPECT_EQ(drawingCopy(*made), std::vector<std::uint32_t>(4, 0));
}

}  // namespace
