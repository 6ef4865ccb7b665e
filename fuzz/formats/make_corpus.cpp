// Writes small seed inputs for the format fuzzers, made in code:
//   formats_make_corpus <dir>   ->  <dir>/png, pxr, ogg, config, save, source, scn and fnt
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "compiler/Fonts.h"
#include "platform/audio/OggFixture.h"
#include "platform/display/BitmapData.h"
#include "support/TileFileWriter.h"
#include "trelvox/utils/SaveFormat.h"

namespace fs = std::filesystem;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::base::ValueMap;

namespace {

// The test after the write covers the open as well, because a stream that failed to open stays
// failed. The folder has to be there already: ofstream creates the file but no folders, which is
// why main makes them all first.
void write(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Copies the bytes into a string and hands it to the overload above, so there is one place that
// opens, writes and throws. Zero bytes survive, since the length comes from size() and not from a
// terminator.
void write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    write(path, std::string(bytes.begin(), bytes.end()));
}

// ---- pixel runs: runs, literals and both across rows ----

void pxrSeeds(const fs::path& dir) {
    using platform::display::BitmapData;
    write(dir / "1x1.pxr", BitmapData(1, 1, true, 0x80FF0000).encodeRuns());
    BitmapData mixed(7, 3, true, 0xFF102030);
    // The even columns 0, 2, 4 and 6 get alpha 0, 60, 120 and 180, while the odd ones keep the
    // fill. No two neighbours in the middle row are equal, and a full row of one colour lies above
    // and below it.
    for (int x = 0; x < 7; x += 2) mixed.setPixel32(x, 1, std::uint32_t(x * 30) << 24 | 0x00405060u);
    write(dir / "7x3-mixed.pxr", mixed.encodeRuns());
    // All sixteen pixels are equal, so a single colour goes on across every row end.
    write(dir / "4x4-opaque.pxr", BitmapData(4, 4, false, 0xFF336699).encodeRuns());
}

// ---- PNG: our own encoder, plus the other pixel layouts a reader meets ----

void pngSeeds(const fs::path& dir) {
    using platform::display::BitmapData;
    BitmapData one(1, 1, true, 0x80FF0000);
    write(dir / "1x1-argb.png", one.encodePng());
    BitmapData small(5, 3, true, 0);
    // Alpha grows by 50 per column, from 0 to 200, and each row has its own colour. The largest
    // colour sum is 2 * 0x405060 + 4 = 0x80A0C4, which stays within 24 bits and so never spills
    // into the alpha byte.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            small.setPixel32(x, y, std::uint32_t(x * 50) << 24 | std::uint32_t(y * 0x405060 + x));
    write(dir / "5x3-alpha.png", small.encodePng());
    BitmapData opaque(4, 4, false, 0xFF336699);
    write(dir / "4x4-opaque.png", opaque.encodePng());

    // Gray and palette images through libpng's simple writer.
    for (auto [format, name] : {std::pair{PNG_FORMAT_GRAY, "gray"},
                                {PNG_FORMAT_RGB_COLORMAP, "palette"},
                                {PNG_FORMAT_LINEAR_Y_ALPHA, "gray16-alpha"}}) {
        // The braces zero every field. libpng's simple API wants the image's opaque pointer null
        // and the version set before any call, and it keeps its error text in this same struct.
        png_image img{};
        img.version = PNG_IMAGE_VERSION;
        img.width = 6;
        img.height = 2;
        img.format = format;
        // Has to be set before the colormap is sized below, because PNG_IMAGE_COLORMAP_SIZE
        // multiplies by it. For the two formats without a colormap it stays 0 and the colormap
        // vector comes out empty.
        if (format & PNG_FORMAT_FLAG_COLORMAP) img.colormap_entries = 16;
        // The macro counts bytes, not pixels: 6 * 2 = 12 for gray and for palette indices, but 48
        // for gray16-alpha, which has two channels of two bytes each.
        std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(img));
        // The cast keeps the low byte, so the pattern wraps: index 6 gives 222 and index 7 gives
        // 259 - 256 = 3.
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t(i * 37);
        std::vector<std::uint8_t> colormap(PNG_IMAGE_COLORMAP_SIZE(img));
        for (std::size_t i = 0; i < colormap.size(); ++i) colormap[i] = std::uint8_t(i * 11);
        // Palette pixels are indices and must stay below the 16 entries declared above; 37, for
        // instance, becomes 5.
        if (format & PNG_FORMAT_FLAG_COLORMAP)
            for (auto& p : pixels) p %= 16;
        png_alloc_size_t size = 0;
        void* cmap = (format & PNG_FORMAT_FLAG_COLORMAP) ? colormap.data() : nullptr;
        // With no buffer, libpng only reports the bytes needed in size. The zero before the pixels
        // keeps 16-bit samples at 16 bits, and the zero after them means rows are packed without
        // gaps.
        if (!png_image_write_to_memory(&img, nullptr, &size, 0, pixels.data(), 0, cmap))
            throw std::runtime_error(img.message);
        std::vector<std::uint8_t> out(size);
        // The second call does the writing. It must get the same pixels, flags and colormap as the
        // first, or the buffer sized from that call might not fit.
        if (!png_image_write_to_memory(&img, out.data(), &size, 0, pixels.data(), 0, cmap))
            throw std::runtime_error(img.message);
        // size now holds the length really written, so the file ends where the PNG does.
        out.resize(size);
        write(dir / (std::string("6x2-") + name + ".png"), out);
    }
}

// ---- OGG Vorbis ----

std::vector<std::uint8_t> encodeOgg(int channels, int rate, int ms) {
    // The full qualification picks the fixture's encoder, which shares its name with this
    // function. The sine and the encoder must be given the same channel count and rate, since the
    // samples are laid out before they are encoded.
    return platform::audio::testing::encodeOgg(platform::audio::testing::sine(440, 0.5, ms, channels, rate), channels,
                                               rate);
}

void oggSeeds(const fs::path& dir) {
    // One seed for each channel count that ogg_fuzzer accepts in a decoded sound, at two different
    // rates.
    write(dir / "mono-8k.ogg", encodeOgg(1, 8000, 100));
    write(dir / "stereo-22k.ogg", encodeOgg(2, 22050, 100));
}

// ---- Configuration and save ----

void configSeeds(const fs::path& dir) {
    // Many values differ from the sample in config_fuzzer, such as stageWidth 320 against 480 and
    // gameScale 2 against 1.5, so the reload pass starts with real changes to compare. One
    // platform section is nested inside another, and null, 0 and a negative number appear as
    // values.
    write(dir / "full.json", std::string(R"({
  "landscape": true, "autorotate": false, "scaleMode": "SCALE_TO_FIT_FILL", "stageWidth": 320,
  "stageHeight": 480, "initSceneID": 0, "physicsMode": "MINIMAL_PHYSICS", "gameScale": 2,
  "forceHiResAssets": false, "antialias": true, "pixelsnap": true, "startInFullScreen": false,
  "disposeImages": true, "keys": {"up": ["up", "w"], "action": ["space"]}, "scales": ["1x", "1.5x", "4x"],
  "toolsetInterfaceHost": null, "toolsetInterfacePort": 0, "buildConfig": {"n": null, "l": [true, -3]},
  "adPositionBottom": true, "testAds": false, "releaseMode": true, "useGciLogging": false,
  "showConsole": false, "debugDraw": true, "disableBackButton": false,
  "config-desktop": {"stageWidth": 640, "config-linux": {"antialias": false}}, "config-html5": {"x": 1}
})"));
    // Just three keys, two of them with empty containers, so the other settings are absent from
    // the text.
    write(dir / "small.json", std::string(R"({"stageWidth": 100, "keys": {}, "scales": []})"));
}

void saveSeeds(const fs::path& dir) {
    using trelvox::utils::SaveFormat;
    ValueMap data;
    data.set("null", Value());
    data.set("yes", Value(true));
    data.set("int", Value(-42));
    data.set("float", Value(0.1));
    data.set("whole", Value(3.0));
    data.set("nan", Value(std::numeric_limits<double>::quiet_NaN()));
    data.set("inf", Value(-std::numeric_limits<double>::infinity()));
    data.set("text", Value("h\xc3\xa9llo"));
    // The length is given because the second byte is zero; built from the literal alone, the
    // string would stop after one byte. Unlike the text above, these bytes are not valid UTF-8.
    data.set("bytes", Value(std::string("\xff\x00\x80", 3)));
    Value list = Value::list({Value(1), Value("two"), Value(3.5)});
    Value map = Value::map();
    map.mapRef()->set("inner", list);  // the same list twice
    map.mapRef()->set("self", map);    // and a cycle
    data.set("list", list);
    data.set("map", map);
    // The map holds itself at this point, so an encoder that wrote every container out in full
    // would never finish. The seed needs the shared list and the cycle in place when this runs.
    write(dir / "kinds.save", SaveFormat::encode(data));
    // Breaks the cycle once the file is written: under counted references, a map that holds itself
    // is never released. Doing this any earlier would take both the second use of the list and the
    // cycle out of the seed.
    map.mapRef()->clear();

    ValueMap nested;
    Value deep = Value::list();
    // The list goes in while still empty and is filled afterwards through deep, which relies on
    // copies of a Value sharing one list.
    nested.set("deep", deep);
    // Each round puts a new empty list into the innermost one and then steps into it. Twenty
    // rounds leave 21 lists inside each other, counting the outer one.
    for (int i = 0; i < 20; ++i) {
        Value next = Value::list();
        deep.listRef()->push_back(next);
        deep = next;
    }
    write(dir / "nested.save", SaveFormat::encode(nested));
    write(dir / "empty.save", SaveFormat::encode(ValueMap{}));
}

// ---- Game sources: JSON with comments ----

void sourceSeeds(const fs::path& dir) {
    write(dir / "scene.json", std::string(R"(// a scene
{
  "id": 3, "name": "Level", "size": [32, 24], "tileSize": [8, 8], /* comment */ "gravity": [0, 9.5],
  "background": {"gradient": ["#FF0000", "#0000FF"]},
  "layers": [{"id": 5, "name": "Front", "tiles": {"legend": {"#": ["Ground", 0], "\u00e9": {"tile": 1}},
              "rows": ["#..#", "\u00e9\u00e9##"]}}],
  "actors": [{"type": "Hero", "x": 4, "y": 5, "scale": [2, 3], "behaviors": [{"behavior": 1, "values": {
              "odd key": null, "list": [1, 2.5e3, -0, true, {"k": []}]}}]}]
})"));
    // The key x stands twice in the same object, the second time on the second line.
    write(dir / "twice.json", std::string("{\"a\": {\"x\": 1,\n\"x\": 2}}"));
    // A sound recipe (recipe_fuzzer reads these seeds too): instruments,
    // chords, lengths as fractions, velocities, rests, repeats and echoes.
    write(dir / "recipe.jsonc", std::string(R"(// a recipe
{"tempo": 132, "loop": false, "volume": 0.8, "length": 16,
 "instruments": {"lead": {"wave": "square", "duty": 0.25, "attack": 0.01, "release": 0, "slide": -12,
                          "slideTime": 0.1, "vibrato": 0.5, "vibratoRate": 6, "filter": "lowpass", "cutoff": 1800,
                          "resonance": 2, "sweep": 24, "sweepTime": 0.5},
                 "kit": {"wave": "noise", "decay": 0.05, "sustain": 0, "filter": "highpass", "cutoff": 5000}},
 "voices": [{"name": "tune", "instrument": "lead", "pan": -0.5, "echo": 0.75, "echoLevel": 0.3, "repeat": 2,
             "notes": ["C4:1/2 E4 G4+B4+D5:3/2@0.6 r:1/3 F#3 Bb2:0.25", "440:1 A4@1 r"]},
            {"name": "beat", "instrument": "kit", "repeat": 8, "notes": "x:1/4 r x x@0.3"},
            {"instrument": {"wave": "triangle"}, "notes": "C2:1/64"}]})"));
    // Thousands of notes of next to no length from a few bytes.
    write(dir / "tiny-notes.jsonc",
          std::string(R"({"voices": [{"instrument": {"release": 0}, "repeat": 10000, "notes": "A4:1e-9 B4 C5 D5"}]})"));
    // A scene on a template: its placements changed by id, behaviour values
    // merged by behaviour and attribute, lists added to.
    write(dir / "template.json", std::string(R"({"extends": "../templates/board.json", "id": 7, "name": "Board 2",
  "layers": [{"id": 0, "name": "Front"}],
  "actors": [{"id": 0, "x": 10}, {"id": 1, "values": {"Card": {"Face": 3, "2": "Open"}, "17": {"On": true}}},
             {"id": 1, "y": 4}, {"type": "Card", "x": 1, "y": 2, "layer": "Front"}],
  "behaviors": [{"behavior": "Board", "values": {"Pairs": 6}}, {"behavior": 4, "enabled": false}],
  "eventBehavior": {"behavior": "SceneEvents_7", "values": {}},
  "terrain": [{"polygon": [[0, 0], [8, 0], [8, 8]]}], "regions": [{"id": 2, "name": "Hole"}],
  "joints": [{"id": 0, "kind": "revolute", "actors": ["a", 1]}]})"));
    // Placement values of every kind an attribute takes.
    write(dir / "values.json", std::string(R"({"actors": [{"type": 3, "x": 0, "y": 0, "angle": 90, "values": {
  "Mover": {"Speed": 2.5, "Steps": 3, "On": true, "Tint": "#80FF00FF", "Hit": "Pop", "Font": 12, "Kind": "Card",
            "Group": "Cards", "Key": "jump", "Effect": "fade", "Animation": "walk", "Score": "Score", "Next": "Level 2",
            "Text": "café ~x00e9", "List": [1, "a", [true]], "Map": {"k": {"x": null}}, "Target": "hero",
            "Zone": 2, "Link": "rope"}}}]})"));
}

// ---- Scene tile files: what the scene record gives, then the file ----

using trelvox::testing::TileBlock;

// Builds one input: five integers, then the tile file. A count of -1 means the true number of
// blocks; any value from 0 up is written as given, so the header can disagree with the blocks that
// follow.
std::vector<std::uint8_t> tileInput(int32_t width, int32_t height, int32_t tileSize,
                                    const std::vector<TileBlock>& blocks, int32_t count = -1) {
    std::vector<std::uint8_t> b;
    // The order is part of the format and must match what reads it: count, width, height, then the
    // tile size twice. For runs.scn that is 1, 320, 240, 32, 32.
    for (int32_t v : {count < 0 ? int32_t(blocks.size()) : count, width, height, tileSize, tileSize})
        trelvox::testing::putInt(b, v);
    auto file = trelvox::testing::tileFile(blocks);
    b.insert(b.end(), file.begin(), file.end());
    return b;
}

void scnSeeds(const fs::path& dir) {
    // Tileset 20: 0 solid, 1 not solid, 2 and 3 animated, 4 undefined; tileset 7: 0 solid.
    write(dir / "runs.scn", tileInput(320, 240, 32,
                                      {{7,
                                        {{0, 20, 0, 12},
                                         {-1, -1, 0, 5},
                                         {-6, 20, 2, 3},
                                         {3, 20, 3, 1},
                                         {0, 20, 4, 2},
                                         {0, 20, 1, 0},
                                         {0, 20, 1, -3},
                                         {2, 7, 0, 4},
                                         {0, 99, 0, 1},
                                         {0, 20, -4, 1}}}}));
    // The first and third blocks share the number 7, and the third has no runs. Only the first two
    // give the trailing value, once positive and once negative; the others leave it at its
    // default.
    write(dir / "layers.scn", tileInput(320, 240, 32,
                                        {{7, {{0, 20, 2, 3}, {0, 20, 0, 2}}, 7},
                                         {8, {{0, 20, 2, 1}, {0, 20, 3, 1}}, -5},
                                         {7, {}},
                                         {9, {{0, 7, 0, 70}}}}));
    // The runs' last numbers add up to 20 + 11 + 9 = 40, while 100 by 70 in tiles of 16 has at
    // most 7 * 5 = 35 cells, part cells included. The excess falls within the third run.
    write(dir / "past-the-end.scn", tileInput(100, 70, 16, {{1, {{0, 20, 0, 20}, {-4, 20, 2, 11}, {0, 20, 3, 9}}}}));
    // 4096 / 8 by 512 / 8 is 512 * 64 = 32768 cells. The first run's 32767 stops one short of
    // that, so the second run crosses the end and the third lies wholly beyond it.
    write(dir / "wide.scn", tileInput(4096, 512, 8, {{3, {{0, 20, 0, 32767}, {1, 20, 3, 200}, {0, -1, 0, 1000}}}}));
    write(dir / "empty-block.scn", tileInput(64, 64, 32, {{5, {}}}));
    // The count is forced to 0 although one block follows, unlike the seed above, where the count
    // is 1 and the block has no runs.
    write(dir / "unread.scn", tileInput(64, 64, 32, {{5, {{0, 20, 0, 1}}}}, 0));
}

// ---- Bitmap-font descriptors: generated from DejaVu, and written by hand ----

void fntSeeds(const fs::path& dir) {
    // An empty JSON object is parsed just to obtain a node, which FontFace and rasterise take as
    // an argument.
    auto source = compiler::SourceFile::parse("{}", "seeds");
    compiler::Node at(source, &source->root(), "font");
    const std::string fonts = "/usr/share/fonts/truetype/dejavu/";
    auto face = [&](const std::string& file) {
        // Each call reads the font file anew and returns a face of its own, so the DejaVu fonts
        // have to be installed in the folder above. The size passed, 16 << 20, is 16 MiB.
        return std::make_unique<compiler::FontFace>(
            compiler::readSourceBytes(fonts + file, file, std::size_t(16) << 20), file, at);
    };
    for (auto [file, pixels, text] : {std::tuple{"DejaVuSans.ttf", 12, std::u32string(U"Hi, \u00e9\u2019!")},
                                      {"DejaVuSansMono.ttf", 8, std::u32string(U"0123456789 ~x")}}) {
        std::vector<char32_t> characters(text.begin(), text.end());
        std::sort(characters.begin(), characters.end());
        characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
        // Only the descriptor is kept, not the page image. The name keeps the font's extension, as
        // in DejaVuSans.ttf-12.fnt.
        write(dir / (std::string(file) + "-" + std::to_string(pixels) + ".fnt"),
              face(file)->rasterise(pixels, characters, "font-1.png", at).descriptor);
    }
    write(dir / "DejaVuSans-all.fnt",
          face("DejaVuSans.ttf")->rasterise(6, compiler::baseCharacters(), "font-2.png", at).descriptor);

    // What generated fonts never hold: glyph lists twice, repeated codes,
    // attributes missing, not numbers or out of range, other elements, CDATA,
    // entities and character references.
    write(dir / "odd.fnt", std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- a comment -->
<font>
  <info face="&quot;Odd&amp;&#x41;&#66;" size="-12" lspace="1"/>
  <common lineHeight="2147483648" base="x"/>
  <chars count="1"><char id="65"/></chars>
  <kernings count="1"><kerning first="65" second="66" amount="-1"/></kernings>
  <chars>
    <char id="65" x="1" y="2" width="30" height="0" xoffset="-4" yoffset="5" xadvance="3"/>
    <char id="65" x="0x10" y=" 7" width="-2" height="99999999999" xadvance="+4"/>
    <char id="32" width="0" xadvance="5"/>
    <glyph id="66"/>
    <char id="1114112"><![CDATA[ignored]]></char>
  </chars>
</font>
<font><common lineHeight="3"/></font>
)"));
    // The same document in UTF-16, as another tool might store it.
    std::string utf16 = "\xFF\xFE";
    // The text is plain ASCII, so following each character with a zero byte gives valid
    // little-endian UTF-16, matching the FF FE mark at the start: '<' becomes 3C 00. A character
    // beyond ASCII would need a real conversion, and here 233 is given as a number instead.
    for (
        char c : std::string(
            R"(<?xml version="1.0" encoding="UTF-16"?><font><info lspace="0"/><chars><char id="233" width="4" xadvance="5"/></chars></font>)")) {
        utf16 += c;
        utf16 += '\0';
    }
    write(dir / "utf16.fnt", utf16);
}

}  // namespace

// Exits with 2 for wrong usage, 1 when making the seeds fails and 0 when every file is written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    try {
        fs::path root = argv[1];
        // All folders are made before any seed is written, and this list must name each one used
        // below. Folders that already exist are no error, so a second run simply overwrites the
        // same files.
        for (const char* sub : {"png", "pxr", "ogg", "config", "save", "source", "scn", "fnt"})
            fs::create_directories(root / sub);
        pngSeeds(root / "png");
        pxrSeeds(root / "pxr");
        oggSeeds(root / "ogg");
        configSeeds(root / "config");
        saveSeeds(root / "save");
        sourceSeeds(root / "source");
        scnSeeds(root / "scn");
        // An exception from any of these calls skips the ones after it and leaves the files
        // already written. This call alone depends on installed fonts, and being last it cannot
        // hold up the other folders.
        fntSeeds(root / "fnt");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "formats_make_corpus: %s\n", e.what());
        return 1;
    }
    return 0;
}
