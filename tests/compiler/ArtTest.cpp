// Art per scale: SVG rendered at each scale, PNG given per scale, frames laid
// out as the engine cuts them.
#include <gtest/gtest.h>

#include "CompilerFixture.h"

namespace compiler::testing {
namespace {

using platform::display::BitmapData;

// An actor type "A" (sprite 2) whose one animation is the given JSON.
std::string actorWith(const std::string& animation) {
    // The animation is pasted in as it stands, so it must be one complete JSON object. As long as
    // it has no line break the whole document is a single line, which is why the errors expected
    // below point at "resources/a.json:1".
    return R"({"actorTypes": [{"id": 1, "name": "A", "sprite": {"id": 2, "animations": [)" + animation + "]}}]}";
}

// The scales are pasted between the brackets, so callers pass the names already quoted and
// separated by commas.
void allowScales(const SourceFolder& src, const std::string& scales) {
    src.write("config/game-config.json", R"({"stageWidth": 64, "stageHeight": 48, "scales": [)" + scales + "]}");
}

// Two frames side by side, red then blue, each `w` by `h`.
std::string twoFrameSvg(int w, int h) {
    // The sheet is twice the frame's width: for 11 by 10 it is 22 by 10, with the blue half
    // starting at x = 11. Two plain colours let a single pixel tell which frame it belongs to.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(2 * w) + "\" height=\"" +
           std::to_string(h) + "\"><rect width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\" fill=\"#ff0000\"/><rect x=\"" + std::to_string(w) + "\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\" fill=\"#0000ff\"/></svg>";
}

TEST(Art, AnSvgIsRenderedAtEveryAllowedScale) {
    SourceFolder src;
    allowScales(src, R"("1x", "1.5x", "2x")");
    src.write("resources/a.json", actorWith(R"({"name": "still", "image": "a.svg"})"));
    src.write("resources/a.svg", svgRect(20, 10, "#336699"));
    GameFiles files = src.compile();
    struct Size {
        const char* scale;
        int w, h;
    };
    // The sizes are the drawing's 20 by 10 times the scale, so 1.5x gives 30 by 15. The pixel is
    // taken at the centre, away from edges that smoothing could tint, and reads as opaque alpha
    // followed by the drawing's own RGB.
    for (const Size& s : {Size{"1x", 20, 10}, Size{"1.5x", 30, 15}, Size{"2x", 40, 20}}) {
        SCOPED_TRACE(s.scale);
        auto img = image(files, std::string("assets/graphics/") + s.scale + "/sprite-2-0.png");
        ASSERT_TRUE(img);
        EXPECT_EQ(img->width(), s.w);
        EXPECT_EQ(img->height(), s.h);
        EXPECT_EQ(img->getPixel32(s.w / 2, s.h / 2), 0xFF336699u);
    }
    // A scale that the configuration does not list gets no image.
    EXPECT_FALSE(files.count("assets/graphics/3x/sprite-2-0.png"));
}

// At 1.5x an 11-pixel frame is 16 pixels (truncated, as the engine cuts
// frames): the second frame must start at 16, not at 16.5.
TEST(Art, SheetFramesStartWhereTheEngineCutsThem) {
    SourceFolder src;
    allowScales(src, R"("1.5x")");
    src.write("resources/a.json", actorWith(R"({"name": "run", "image": "run.svg", "across": 2, "durations": 100})"));
    src.write("resources/run.svg", twoFrameSvg(11, 10));
    auto img = image(src.compile(), "assets/graphics/1.5x/sprite-2-0.png");
    ASSERT_TRUE(img);
    // Each frame is 11 * 1.5 = 16.5 pixels, cut to 16, so the strip is 32 wide; scaling the
    // 22-pixel sheet as a whole would give 33.
    EXPECT_EQ(img->width(), 32);
    EXPECT_EQ(img->height(), 15);
    // Columns 15 and 16 are the last of the red frame and the first of the blue one. Both must be
    // pure: a border at 16.5 would leave red in column 16. Column 31 shows that blue reaches the
    // strip's end.
    EXPECT_EQ(img->getPixel32(15, 7), 0xFFFF0000u);
    EXPECT_EQ(img->getPixel32(16, 7), 0xFF0000FFu);
    EXPECT_EQ(img->getPixel32(31, 7), 0xFF0000FFu);
}

TEST(Art, SeparateFramesMakeOneStrip) {
    SourceFolder src;
    allowScales(src, R"("1x", "2x")");
    // The first drawing is named again as the third frame, and it still takes a place of its own
    // in the strip.
    src.write("resources/a.json",
              actorWith(R"({"name": "blink", "frames": ["on.svg", "off.svg", "on.svg"], "durations": [10, 20, 30]})"));
    src.write("resources/on.svg", svgRect(4, 6, "#ffffff"));
    src.write("resources/off.svg", svgRect(4, 6, "#000000"));
    auto img = image(src.compile(), "assets/graphics/2x/sprite-2-0.png");
    ASSERT_TRUE(img);
    // Three frames of 4 by 6 at 2x are 8 by 12 each, so 24 by 12 together. The samples at x = 4,
    // 12 and 20 are the middles of the columns 0-7, 8-15 and 16-23.
    EXPECT_EQ(img->width(), 24);
    EXPECT_EQ(img->height(), 12);
    EXPECT_EQ(img->getPixel32(4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(img->getPixel32(12, 4), 0xFF000000u);
    EXPECT_EQ(img->getPixel32(20, 4), 0xFFFFFFFFu);

    // Compiles the same folder again with one frame a pixel wider. The message gives the sizes as
    // drawn, 4 by 6 and 5 by 6, not the doubled ones.
    src.write("resources/off.svg", svgRect(5, 6, "#000000"));
    EXPECT_EQ(src.error(),
              "resources/a.json:1: actorTypes[0].sprite.animations[0].frames: every frame must have the size of the "
              "first (4 by 6); resources/off.svg is 5 by 6");
}

TEST(Art, PngsAreGivenPerScaleAndMustHaveTheScaledSize) {
    SourceFolder src;
    allowScales(src, R"("1x", "2x")");
    src.write("resources/a.json", actorWith(R"({"name": "still", "image": "art/a-{scale}.png"})"));
    // The second image is exactly twice the first, as 2x demands. Their colours differ so that the
    // checks below can tell a given file from one scaled out of the other.
    BitmapData small(8, 4, true, 0xFF00FF00), large(16, 8, true, 0xFFFF00FF);
    src.writePng("resources/art/a-1x.png", small);
    src.writePng("resources/art/a-2x.png", large);
    GameFiles files = src.compile();
    auto one = image(files, "assets/graphics/1x/sprite-2-0.png"),
         two = image(files, "assets/graphics/2x/sprite-2-0.png");
    ASSERT_TRUE(one && two);
    // The samples are the bottom right corners, (7, 3) of 8 by 4 and (15, 7) of 16 by 8, so an
    // image cut short would show.
    EXPECT_EQ(one->getPixel32(7, 3), 0xFF00FF00u);
    EXPECT_EQ(two->width(), 16);
    EXPECT_EQ(two->getPixel32(15, 7), 0xFFFF00FFu);

    // The cases share one folder and each change stays in place for the next, so their order
    // matters: the 2x file is first given the wrong size, then removed, then written back as text,
    // and last the actor itself is rewritten. The size demanded in the first case comes from the
    // 1x image, 8 by 4 doubled.
    struct Case {
        const char* name;
        std::function<void()> change;
        std::string error;
    } cases[] = {
        {"the 2x image of the wrong size", [&] { src.writePng("resources/art/a-2x.png", BitmapData(15, 8)); },
         "resources/a.json:1: actorTypes[0].sprite.animations[0].image: the 2x image of art/a-{scale}.png is 15 by 8 "
         "pixels; it must be 16 by 8"},
        {"a scale without its file", [&] { fs::remove(src.path() / "resources/art/a-2x.png"); },
         "resources/a.json:1: actorTypes[0].sprite.animations[0].image: resources/art/a-2x.png: no such file (the 2x "
         "image)"},
        {"a PNG that is not one", [&] { src.write("resources/art/a-2x.png", "not a png"); },
         "resources/a.json:1: actorTypes[0].sprite.animations[0].image: resources/art/a-2x.png is not a readable PNG: "
         "image 'resources/art/a-2x.png' is not a PNG file"},
        {"one PNG for every scale",
         [&] { src.write("resources/a.json", actorWith(R"({"name": "still", "image": "art/a-1x.png"})")); },
         "resources/a.json:1: actorTypes[0].sprite.animations[0].image: a PNG source names one file per scale with "
         "{scale} in its name, such as \"hero-{scale}.png\""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(src.error(), c.error);
    }
}

TEST(Art, TilesetsAndBackgroundsPerScale) {
    SourceFolder src;
    allowScales(src, R"("2x")");
    src.write("resources/world.json", R"({
  "tilesets": [{"id": 3, "name": "T", "tileSize": [4, 4], "image": "tiles.svg",
                "tiles": [{"id": 0, "durations": [10, 10], "image": "anim.svg"}]}],
  "backgrounds": [{"id": 4, "name": "B", "frames": ["tiles.svg", "anim.svg"], "durations": [5, 5]}]
})");
    // Both drawings are 8 by 4, two 4-pixel squares, so at 2x each becomes 16 by 8.
    src.write("resources/tiles.svg", twoFrameSvg(4, 4));
    src.write("resources/anim.svg", twoFrameSvg(4, 4));
    GameFiles files = src.compile();
    auto sheet = image(files, "assets/graphics/2x/tileset-3.png");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->width(), 16);
    // Column 8 is where the second tile starts at 2x, and it must already be blue.
    EXPECT_EQ(sheet->getPixel32(8, 0), 0xFF0000FFu);
    // A tile with an animation of its own gets a separate strip, named by the tileset's id and
    // then the tile's: two frames of 8 pixels make 16.
    auto strip = image(files, "assets/graphics/2x/tileset-3-0.png");
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->width(), 16);
    // The frames of a background become one file each, numbered from 0, where a sprite's frames
    // are joined into a strip. Each file holds a whole drawing, hence 16 by 8.
    for (const char* frame : {"assets/graphics/2x/background-4-0.png", "assets/graphics/2x/background-4-1.png"}) {
        auto bg = image(files, frame);
        ASSERT_TRUE(bg) << frame;
        EXPECT_EQ(bg->width(), 16);
        EXPECT_EQ(bg->height(), 8);
    }
}

// SVG art names its colours from the game's palette; the build puts the
// values in before drawing.
TEST(Art, PaletteNamesAreReplacedByTheirColours) {
    SourceFolder src;
    allowScales(src, R"("1x", "2x")");
    src.write("game.json", R"({"initialScene": 0, "palette": "art/palette.json"})");
    // The comment line inside the JSON is part of the test, as are the names: they mix a dash, an
    // underscore, a digit and both letter cases, and the colours use hex digits of either case.
    src.write("art/palette.json", R"({
  // outlines
  "ink": "#102030",
  "sky-blue": "#3366CC", "Leaf_2": "#00ff00"
})");
    src.write("resources/a.json", actorWith(R"({"name": "still", "image": "a.svg"})"));
    // Three squares of 10 pixels reach the palette in different ways: through a fill attribute,
    // through a style with spaces inside the parentheses, and through a name whose capital must be
    // matched.
    src.write("resources/a.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"10\">\n"
              "<rect width=\"10\" height=\"10\" fill=\"var(--ink)\"/>"
              "<rect x=\"10\" width=\"10\" height=\"10\" style=\"fill: var( --sky-blue )\"/>\n"
              "<rect x=\"20\" width=\"10\" height=\"10\" fill=\"var(--Leaf_2)\"/></svg>");
    GameFiles files = src.compile();
    for (const char* scale : {"1x", "2x"}) {
        SCOPED_TRACE(scale);
        auto img = image(files, std::string("assets/graphics/") + scale + "/sprite-2-0.png");
        ASSERT_TRUE(img);
        // The scale read back from the width: 30 / 30 = 1 and 60 / 30 = 2. It moves the samples to
        // the middle of each square, at x = 5, 15 and 25 for 1x and 10, 30 and 50 for 2x.
        int f = img->width() / 30;
        EXPECT_EQ(img->getPixel32(5 * f, 5 * f), 0xFF102030u);
        EXPECT_EQ(img->getPixel32(15 * f, 5 * f), 0xFF3366CCu);
        EXPECT_EQ(img->getPixel32(25 * f, 5 * f), 0xFF00FF00u);
    }
}

TEST(Art, PaletteFaultsNameTheFileAndLine) {
    // Faults in a drawing are reported at the actor's image first and then at the SVG's own line.
    // Faults of the palette itself lack this prefix and begin with the palette file or game.json.
    const std::string at = "resources/a.json:1: actorTypes[0].sprite.animations[0].image: ";
    const std::string svgHead = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">\n";
    // Where the palette itself is at fault the drawing is empty, which shows that the palette is
    // checked even if no art uses a colour from it.
    struct Case {
        const char* name;
        std::string game, palette, svg, error;
    } cases[] = {
        {"a name the palette lacks", R"({"initialScene": 0, "palette": "art/palette.json"})", R"({"ink": "#000000"})",
         svgHead + "<rect width=\"4\" height=\"4\"\n fill=\"var(--inc)\"/></svg>",
         at + "resources/a.svg:3: the palette art/palette.json has no colour \"inc\""},
        {"a reference without its dashes", R"({"initialScene": 0, "palette": "art/palette.json"})",
         R"({"ink": "#000000"})", svgHead + "<rect width=\"4\" height=\"4\" fill=\"var(ink)\"/></svg>",
         at + "resources/a.svg:2: a palette colour is written \"var(--name)\""},
        {"a reference left open", R"({"initialScene": 0, "palette": "art/palette.json"})", R"({"ink": "#000000"})",
         svgHead + "<rect width=\"4\" height=\"4\" fill=\"var(--ink\"/></svg>",
         at + "resources/a.svg:2: a palette colour is written \"var(--name)\""},
        {"a reference in a game without a palette", R"({"initialScene": 0})", "",
         svgHead + "<rect width=\"4\" height=\"4\" fill=\"var(--ink)\"/></svg>",
         at + "resources/a.svg:2: names the palette colour \"ink\", but the game has no palette (game.json: "
              "\"palette\")"},
        {"a colour that is not #RRGGBB", R"({"initialScene": 0, "palette": "art/palette.json"})",
         "{\"ink\": \"#000000\",\n \"sky\": \"#12345\"}", svgHead + "</svg>",
         "art/palette.json:2: sky: must be a colour \"#RRGGBB\""},
        {"a colour with alpha", R"({"initialScene": 0, "palette": "art/palette.json"})", R"({"ink": "#FF000000"})",
         svgHead + "</svg>", "art/palette.json:1: ink: must be a colour \"#RRGGBB\""},
        {"a name with a space", R"({"initialScene": 0, "palette": "art/palette.json"})", R"({"dark ink": "#000000"})",
         svgHead + "</svg>",
         "art/palette.json:1: [\"dark ink\"]: a colour name is made of letters, digits, \"-\" and \"_\""},
        {"a palette that is a list", R"({"initialScene": 0, "palette": "art/palette.json"})", R"(["#000000"])",
         svgHead + "</svg>", "art/palette.json:1: a palette must be an object of colour names to \"#RRGGBB\""},
        {"a palette file that is missing", R"({"initialScene": 0, "palette": "art/none.json"})", R"({})",
         svgHead + "</svg>", "game.json:1: palette: art/none.json: no such file"},
        {"a palette outside the sources", R"({"initialScene": 0, "palette": "../palette.json"})", R"({})",
         svgHead + "</svg>", "game.json:1: palette: must name a file inside the source folder"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so that one fault cannot hide or cause another.
        SourceFolder src;
        src.write("game.json", c.game);
        // Written for every case, also where game.json names no palette or a different file; the
        // errors expected there do not depend on its content.
        src.write("art/palette.json", c.palette);
        src.write("resources/a.json", actorWith(R"({"name": "still", "image": "a.svg"})"));
        src.write("resources/a.svg", c.svg);
        EXPECT_EQ(src.error(), c.error);
    }
}

}  // namespace
}  // namespace compiler::testing
