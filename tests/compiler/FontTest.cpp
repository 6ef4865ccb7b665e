// Bitmap fonts made from a TrueType font, loaded through the engine's font
// resource: every requested character has a glyph on the page.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <fstream>
#include <iterator>
#include <set>

#include "CompilerFixture.h"
#include "compiler/Fonts.h"
#include "platform/render/BitmapDraw.h"
#include "support/Golden.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/Labels.h"
#include "trelvox/engine/graphics/fonts/Label.h"
#include "trelvox/engine/graphics/fonts/BitmapFont.h"
#include "trelvox/data/GameModel.h"

namespace compiler::testing {
namespace {

namespace m = trelvox::models;

// What the font resource handed to the bitmap-font maker.
struct Loaded {
    std::shared_ptr<platform::display::BitmapData> page;
    std::set<unsigned> codes;
    int rowPitch = 0;                  // from a row's top to the next one's in a label of the font
    std::vector<std::string> outside;  // glyphs whose rectangle leaves the page
    bool isDefault = false;
};

// Installs a maker that records the descriptor's glyphs as it builds the font.
void record(Loaded& out) {
    m::Font::makeBitmapFont = [&out](std::shared_ptr<platform::display::BitmapData> page,
                                     const pugi::xml_document& descriptor, bool isDefault) {
        out.page = page;
        out.isDefault = isDefault;
        auto glyphs = std::make_shared<trelvox::engine::graphics::fonts::BitmapFont>();
        glyphs->loadAngelCode(page, descriptor);
        // What a label of the font sets rows apart by (its height and the line spacing it takes).
        out.rowPitch = glyphs->getFontHeight() + glyphs->lineSpacing;
        auto font = descriptor.child("font");
        for (auto c : font.child("chars").children("char")) {
            out.codes.insert(c.attribute("id").as_uint());
            int x = c.attribute("x").as_int(), y = c.attribute("y").as_int();
            int w = c.attribute("width").as_int(), h = c.attribute("height").as_int();
            if (x < 0 || y < 0 || x + w > page->width() || y + h > page->height())
                out.outside.push_back(c.attribute("id").as_string());
        }
        return glyphs;
    };
}

TEST(Fonts, AGeneratedFontLoadsWithAGlyphForEveryRequestedCharacter) {
    SourceFolder src;
    src.write("config/game-config.json", R"({"stageWidth": 64, "stageHeight": 48, "scales": ["1x", "2x"]})");
    src.copyFont("fonts/sans.ttf");
    src.write(
        "resources/fonts.json",
        R"({"fonts": [{"id": 7, "name": "Body", "file": "../fonts/sans.ttf", "size": 14, "characters": "ŒœŠ€"}]})");
    GameFiles files = src.compile();

    std::set<unsigned> wanted;
    for (char32_t c : baseCharacters()) wanted.insert(unsigned(c));
    for (unsigned c : {0x152u, 0x153u, 0x160u, 0x20ACu}) wanted.insert(c);
    EXPECT_TRUE(wanted.count(0x2019) && wanted.count(0xA0) && wanted.count(0xFF));

    int rowPitches[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const char* scale = i == 0 ? "1x" : "2x";
        SCOPED_TRACE(scale);
        Installed installed(files, scale, i == 0 ? 1 : 2);
        Loaded loaded;
        record(loaded);
        trelvox::data::GameModel::get();  // atlas 0 is active: the font loads when it is read
        auto font = std::dynamic_pointer_cast<m::Font>(trelvox::data::Data::get().resources.get(7));
        ASSERT_TRUE(font);
        EXPECT_TRUE(font->graphicsLoaded);
        EXPECT_TRUE(font->isBitmapFont());
        ASSERT_TRUE(loaded.page);
        EXPECT_EQ(loaded.codes, wanted);
        EXPECT_TRUE(loaded.outside.empty()) << loaded.outside.front();
        // The engine widens empty glyphs to the page's corner pixel: it must be clear.
        EXPECT_EQ(loaded.page->getPixel32(0, 0) >> 24, 0u);
        rowPitches[i] = loaded.rowPitch;
    }
    // One line of a 14-pixel font apart, not two.
    EXPECT_GT(rowPitches[0], 14);
    EXPECT_LT(rowPitches[0], 19);
    EXPECT_NEAR(rowPitches[1], 2 * rowPitches[0], 1);
}

TEST(Fonts, TheDefaultFontHasOneSizeOutsideTheScaleFolders) {
    SourceFolder src;
    src.write("config/game-config.json", R"({"stageWidth": 64, "stageHeight": 48, "scales": ["2x"]})");
    src.copyFont("fonts/sans.ttf");
    src.write("game.json", R"({"initialScene": 0, "defaultFont": {"file": "fonts/sans.ttf", "size": 10}})");
    GameFiles files = src.compile();
    EXPECT_TRUE(files.count("assets/graphics/default-font.fnt"));
    EXPECT_FALSE(files.count("assets/graphics/2x/default-font.fnt"));

    Installed installed(files, "2x", 2);
    Loaded loaded;
    record(loaded);
    trelvox::data::GameModel::get();
    m::Font font(-1, 0, "", true);
    EXPECT_TRUE(font.graphicsLoaded);
    EXPECT_TRUE(loaded.isDefault);
    EXPECT_EQ(loaded.codes.size(), baseCharacters().size());
}

// Every glyph pixel of every page has the font's colour; its coverage is the alpha.
TEST(Fonts, PagesAreDrawnInTheFontsColourAtEveryScale) {
    struct Case {
        const char* what;
        std::string color;  // the source's "color" member, or none
        std::uint32_t rgb;
    };
    const Case cases[] = {
        {"white by default", "", 0xFFFFFF},
        {"a colour of its own", R"(, "color": "#3366CC")", 0x3366CC},
        {"black", R"(, "color": "#000000")", 0x000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SourceFolder src;
        src.write("config/game-config.json", R"({"stageWidth": 64, "stageHeight": 48, "scales": ["1x", "2x"]})");
        src.copyFont("fonts/sans.ttf");
        src.write("game.json",
                  R"({"initialScene": 0, "defaultFont": {"file": "fonts/sans.ttf", "size": 8)" + c.color + "}}");
        src.write("resources/fonts.json",
                  R"({"fonts": [{"id": 7, "name": "Body", "file": "../fonts/sans.ttf", "size": 12)" + c.color + "}]}");
        GameFiles files = src.compile();
        for (const char* page :
             {"assets/graphics/1x/font-7.png", "assets/graphics/2x/font-7.png", "assets/graphics/default-font.png"}) {
            SCOPED_TRACE(page);
            auto image = compiler::testing::image(files, page);
            ASSERT_TRUE(image);
            int opaque = 0, wrong = 0;
            for (int y = 0; y < image->height(); ++y)
                for (int x = 0; x < image->width(); ++x) {
                    std::uint32_t px = image->getPixel32(x, y);
                    if (px >> 24 == 0) continue;
                    if ((px & 0xFFFFFF) != c.rgb) ++wrong;
                    if (px >> 24 == 0xFF) ++opaque;
                }
            EXPECT_EQ(wrong, 0);
            EXPECT_GT(opaque, 100);
            EXPECT_EQ(image->getPixel32(0, 0) >> 24, 0u);
        }
    }
}

// The glyph of a character in a compiled descriptor: its size and advance.
struct GlyphBox {
    int x = 0, y = 0, width = 0, height = 0, advance = 0;
};
GlyphBox glyphOf(const std::string& descriptor, unsigned code) {
    pugi::xml_document d;
    d.load_string(descriptor.c_str());
    for (auto ch : d.child("font").child("chars").children("char"))
        if (ch.attribute("id").as_uint() == code)
            return {ch.attribute("x").as_int(), ch.attribute("y").as_int(), ch.attribute("width").as_int(),
                    ch.attribute("height").as_int(), ch.attribute("xadvance").as_int()};
    return {};
}

// An outline widens every glyph by its width on each side (by the scale's
// share of it at 2x) and lays the fill over a rim of the outline's colour:
// the glyph's edge pixels are the rim's, its inside the fill's.
TEST(Fonts, AnOutlinedFontDrawsEachGlyphOverARim) {
    auto build = [](const std::string& outline) {
        SourceFolder src;
        src.write("config/game-config.json", R"({"stageWidth": 64, "stageHeight": 48, "scales": ["1x", "2x"]})");
        src.copyFont("fonts/sans.ttf");
        src.write("resources/fonts.json", R"({"fonts": [{"id": 7, "name": "Body", "file": "../fonts/sans.ttf",
          "size": 16, "color": "#FFFFFF")" + outline +
                                              "}]}");
        return src.compile();
    };
    GameFiles plain = build(""), rimmed = build(R"(, "outline": {"color": "#000000", "width": 1})");
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const std::string folder = "assets/graphics/" + std::to_string(scale) + "x/font-7";
        GlyphBox a = glyphOf(text(plain, folder + ".fnt"), 'H'), b = glyphOf(text(rimmed, folder + ".fnt"), 'H');
        ASSERT_GT(a.width, 0);
        EXPECT_EQ(b.width, a.width + 2 * scale);
        EXPECT_EQ(b.height, a.height + 2 * scale);
        EXPECT_EQ(b.advance, a.advance + scale);
        auto page = image(rimmed, folder + ".png");
        ASSERT_TRUE(page);
        int fill = 0, rim = 0, edgeFill = 0;
        for (int y = b.y; y < b.y + b.height; ++y)
            for (int x = b.x; x < b.x + b.width; ++x) {
                std::uint32_t px = page->getPixel32(x, y);
                if (px >> 24 < 0x80) continue;
                const bool light = (px & 0xFF) > 0x80;
                (light ? fill : rim) += 1;
                const bool edge = x == b.x || y == b.y || x == b.x + b.width - 1 || y == b.y + b.height - 1;
                if (edge && light) ++edgeFill;
            }
        EXPECT_GT(fill, 10 * scale);
        EXPECT_GT(rim, 10 * scale);
        EXPECT_EQ(edgeFill, 0) << "the fill never reaches the glyph's edge";
    }
    // What an outline must be.
    struct Bad {
        const char* outline;
        const char* error;
    };
    for (const Bad& c : {Bad{R"({"color": "#000000", "width": 0})", "must be more than 0 and at most 8 pixels"},
                         Bad{R"({"color": "#000000", "width": 9})", "must be more than 0 and at most 8 pixels"},
                         Bad{R"({"color": "black"})", "must be a colour"}, Bad{R"({"width": 1})", "color"}}) {
        SCOPED_TRACE(c.outline);
        try {
            build(std::string(R"(, "outline": )") + c.outline);
            ADD_FAILURE() << "built";
        } catch (const CompileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

// A label wrapped to two rows in a compiled font, given the font as the game
// gives it (the font's line spacing included), drawn in the font's colour.
TEST(Fonts, AWrappedLabelsRowsAreOneLineApart) {
    SourceFolder src;
    src.copyFont("fonts/sans.ttf");
    src.write("resources/fonts.json",
              R"({"fonts": [{"id": 7, "name": "Body", "file": "../fonts/sans.ttf", "size": 14, "color": "#2050A0"}]})");
    GameFiles files = src.compile();
    Installed installed(files);
    trelvox::engine::graphics::fonts::BitmapFont::install();
    trelvox::data::GameModel::get();
    auto font = std::dynamic_pointer_cast<m::Font>(trelvox::data::Data::get().resources.get(7));
    ASSERT_TRUE(font && font->graphicsLoaded);

    trelvox::engine::ActorSpec spec;
    spec.physicsMode = 2;
    auto actor = std::make_shared<trelvox::engine::Actor>(nullptr, spec);
    trelvox::engine::Labels::create(actor);
    trelvox::engine::Labels::setFont(actor, font);
    trelvox::engine::Labels::enableTextWrap(actor, 50);
    // "Été" over "étang": an accent above a capital and a descender below.
    trelvox::engine::Labels::setText(actor, "~x00c9t~x00e9 ~x00e9tang");
    const auto& label = *actor->label;
    ASSERT_EQ(label.rows().rows, (std::vector<std::string>{"~x00c9t~x00e9", "~x00e9tang"}));

    // The line height of the font as the compiler draws it.
    std::ifstream in(kDejaVuSans, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto source = SourceFile::parse("{}", "font.json");
    const Node at(source, &source->root(), "");
    const int lineHeight =
        FontFace(std::move(bytes), "sans", at).rasterise(14, baseCharacters(), "p.png", at).lineHeight;
    EXPECT_LT(lineHeight, 19);

    // One tile per glyph, row by row: the "t" and the "é" of the second row
    // lie one line height below those of the first.
    const auto& tiles = label.characterTilemap()->tiles();
    ASSERT_EQ(tiles.size(), 8u);
    EXPECT_EQ(tiles[4]->y - tiles[1]->y, lineHeight);
    EXPECT_EQ(tiles[3]->y - tiles[2]->y, lineHeight);
    EXPECT_GE(tiles[0]->y, 0) << "the accent of the first row is cut";

    platform::display::BitmapData image(label.labelWidth(), label.labelHeight(), true, 0xFFFFFFFF);
    platform::render::draw(image, label);
    EXPECT_TRUE(trelvox::testing::matchesGolden(image, "tests/compiler/golden/two-row-label.png"));
}

}  // namespace
}  // namespace compiler::testing
