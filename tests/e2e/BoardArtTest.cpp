// The board's art in the game folder the build writes: every animation of
// every board actor type, at 1x and 2x, frame by frame at its type's size.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/assets/AssetSource.h"
#include "platform/display/BitmapData.h"
#include "trelvox/data/Data.h"
#include "trelvox/data/GameModel.h"
#include "trelvox/models/GameAssets.h"
#include "trelvox/models/actor/ActorType.h"
#include "trelvox/models/actor/Sprite.h"
#include "trelvox/models/background/Backgrounds.h"

namespace {

using platform::display::BitmapData;
using trelvox::data::Data;

// What one row of the table expects of an animation; the test compares these three values with the
// sprite's animName, frameCount and looping.
struct Anim {
    std::string name;
    // Frames lie side by side in one row of the image, so this count also fixes its width: 4
    // frames of a 40 px type make 160 px at 1x and 320 px at 2x.
    int frames;
    bool loops;
};

struct TypeArt {
    int id;
    // The size of a single frame at 1x, in pixels; the image at 2x must have both doubled.
    int width, height;
    // The test walks this list and the sprite's animations in step, so a reordered list fails even
    // when the names are the same.
    std::vector<Anim> animations;  // in their order
    // Must spell one of the names in animations: the default is checked only when the loop reaches
    // the entry of that name.
    std::string defaultAnimation;
};

// Shared by the four card types 2, 6, 214 and 216, so a change here changes what is expected of
// all four.
std::vector<Anim> cardLooks() {
    return {{"Recto", 1, true},
            {"Verso", 1, true},
            {"Verso Vert", 1, true},
            {"Verso Jaune", 1, true},
            {"Verso Rouge", 1, true}};
}

std::vector<Anim> characterLooks() { return {{"Normal", 2, true}, {"Sick", 2, true}, {"SickHint", 2, true}}; }

// The 24 character types. boardTypes() gives them their expected art, and the character test reads
// their shapes and colours and uses the whole list as set 6, so an id added here needs both the
// art and a description.
const std::vector<int> kCharacters = {8,  32, 34, 38, 40, 42, 44, 46, 48, 50, 52, 54,
                                      56, 58, 60, 62, 64, 66, 68, 70, 72, 74, 76, 78};

std::vector<TypeArt> boardTypes() {
    std::vector<TypeArt> t = {
        {2, 56, 56, cardLooks(), "Verso"},
        {6, 56, 56, cardLooks(), "Verso"},
        {214, 56, 56, cardLooks(), "Verso"},
        {216, 56, 56, cardLooks(), "Verso"},
        {88,
         40,
         40,
         {{"Benin", 4, true},
          {"BeninHeal", 6, false},
          {"Normal", 4, true},
          {"Heal", 6, false},
          {"Omnipresent", 4, true},
          {"OmnipresentHeal", 6, false},
          {"Serious", 4, true},
          {"SeriousHeal", 6, false},
          {"Insidious", 4, true},
          {"InsidiousHeal", 6, false}},
         "Normal"},
        {711, 28, 28, {{"Normal", 1, true}}, "Normal"},
        {201, 24, 24, {{"Plain", 1, true}, {"Yellow", 1, true}, {"Red", 1, true}}, "Plain"},
        {263, 16, 16, {{"Normal", 2, true}}, "Normal"},
        {447, 12, 12, {{"Normal", 3, true}}, "Normal"},
        {453, 33, 196, {{"Normal", 1, true}}, "Normal"},
        {459, 16, 5, {{"Normal", 1, true}}, "Normal"},
        {486,
         28,
         28,
         {{"bronze", 1, true},
          {"silver", 1, true},
          {"gold", 1, true},
          {"Worrying", 1, true},
          {"Resistant", 1, true},
          {"Widespread", 1, true},
          {"Serious", 1, true},
          {"Insidious", 1, true}},
         "bronze"},
        {586,
         24,
         24,
         {{"Worrying", 1, true},
          {"Resistant", 1, true},
          {"Widespread", 1, true},
          {"Serious", 1, true},
          {"Insidious", 1, true},
          {"Normal", 1, true}},
         "Worrying"},
        {450, 260, 90, {{"un", 1, true}, {"deux", 1, true}}, "deux"},
        {662, 228, 64, {{"Normal", 1, true}}, "Normal"},
        {103, 144, 136, {{"un", 1, true}, {"deux", 1, true}}, "un"},
        {219, 120, 96, {{"Normal", 1, true}}, "Normal"},
        {101, 80, 44, {{"Normal", 1, true}}, "Normal"},
        {161, 64, 64, {{"Normal", 1, true}}, "Normal"},
        {163, 64, 64, {{"rouge", 1, true}, {"vert", 1, true}}, "rouge"},
        {582, 48, 48, {{"Normal", 1, true}}, "Normal"},
        {379, 360, 12, {{"Normal", 1, true}}, "Normal"},
        {688, 36, 36, {{"Normal", 1, true}}, "Normal"},
        {360, 32, 32, {{"Normal", 1, true}}, "Normal"},
        {362, 64, 64, {{"Normal", 1, true}}, "Normal"},
        {155, 48, 48, {{"Normal", 1, true}}, "Normal"},
    };
    // Characters have the same 56 x 56 frame as the cards, and one row serves them all.
    for (int id : kCharacters) t.push_back({id, 56, 56, characterLooks(), "Normal"});
    return t;
}

// Reads a file of the built game folder and decodes it. A file that cannot be opened gives null,
// so callers assert on the result before using it.
std::shared_ptr<BitmapData> png(const std::string& path) {
    std::ifstream in(std::string(TRELVOX_GAME) + "/" + path, std::ios::binary);
    if (!in) return nullptr;
    // The extra parentheses round the first iterator keep this line from being parsed as a
    // function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return BitmapData::decodePng(bytes, path);
}

// Whether a frame of the image shows anything: a frame drawn outside its
// cell is an empty frame.
bool drawn(const BitmapData& img, int x0, int y0, int w, int h) {
    // The top byte of a pixel is its alpha, so one pixel that is not fully transparent is enough.
    // The rectangle must lie inside the image; callers check the size first.
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (img.getPixel32(x, y) >> 24) return true;
    return false;
}

class BoardArt : public ::testing::Test {
protected:
    void SetUp() override {
        // The source is in place before a test body first calls Data::get().
        trelvox::models::GameAssets::setSource(std::make_shared<platform::assets::FileAssetSource>(TRELVOX_GAME));
    }
    void TearDown() override {
        // The data is reset while its source is still set, and only then is the source taken away.
        trelvox::data::resetGameData();
        trelvox::models::GameAssets::setSource(nullptr);
    }
};

TEST_F(BoardArt, EveryAnimationHasItsFramesAtBothScalesAndTheSizeOfItsType) {
    Data& data = Data::get();
    for (const TypeArt& t : boardTypes()) {
        SCOPED_TRACE("actor type " + std::to_string(t.id));
        // The cast gives null for a resource of another kind as well as for a missing one, so the
        // assertion below covers both.
        auto type = std::dynamic_pointer_cast<trelvox::models::actor::ActorType>(data.resource(t.id));
        ASSERT_TRUE(type);
        auto sprite = std::dynamic_pointer_cast<trelvox::models::actor::Sprite>(data.resource(type->spriteID));
        ASSERT_TRUE(sprite);
        // This has to stop the test: the loop below advances the sprite's iterator once for each
        // expected animation and never compares it with the end.
        ASSERT_EQ(sprite->animations.size(), t.animations.size());
        auto animation = sprite->animations.begin();
        for (const Anim& want : t.animations) {
            SCOPED_TRACE(want.name);
            auto& a = *animation->second;
            EXPECT_EQ(a.animName, want.name);
            EXPECT_EQ(a.frameCount, want.frames);
            EXPECT_EQ(a.looping, want.loops);
            EXPECT_EQ(a.frameWidth, t.width);
            EXPECT_EQ(a.frameHeight, t.height);
            // The sprite holds its default as an animation's key, not its name, so the key is
            // compared at the entry whose name matches.
            if (want.name == t.defaultAnimation) {
                EXPECT_EQ(sprite->defaultAnimation, animation->first);
            }
            for (int scale : {1, 2}) {
                // The file is named by the sprite's id and the animation's key: sprite 20, key 1
                // at 2x is assets/graphics/2x/sprite-20-1.png.
                std::string path = "assets/graphics/" + std::to_string(scale) + "x/sprite-" +
                                   std::to_string(type->spriteID) + "-" + std::to_string(animation->first) + ".png";
                auto img = png(path);
                ASSERT_TRUE(img) << path;
                // For the 6-frame "Heal" of type 88 at 2x, w and h are 80, so the image must be
                // 480 x 80.
                int w = t.width * scale, h = t.height * scale;
                EXPECT_EQ(img->width(), w * want.frames) << path;
                EXPECT_EQ(img->height(), h) << path;
                // The expectations above do not stop the test, so an image of the wrong size is
                // skipped here before its pixels are read by frame. The next scale is still
                // checked.
                if (img->width() != w * want.frames || img->height() != h) continue;
                for (int f = 0; f < want.frames; ++f)
                    EXPECT_TRUE(drawn(*img, f * w, 0, w, h)) << path << " frame " << f;
            }
            ++animation;
        }
    }
}

TEST_F(BoardArt, TheBoardPicturesFillTheScreenAtBothScales) {
    Data& data = Data::get();
    for (int id : {900, 901}) {
        SCOPED_TRACE(id);
        auto bg = std::dynamic_pointer_cast<trelvox::models::background::ImageBackground>(data.resource(id));
        ASSERT_TRUE(bg);
        for (int scale : {1, 2}) {
            auto img =
                png("assets/graphics/" + std::to_string(scale) + "x/background-" + std::to_string(id) + "-0.png");
            ASSERT_TRUE(img);
            EXPECT_EQ(img->width(), 640 * scale);
            EXPECT_EQ(img->height(), 480 * scale);
            // Opaque everywhere: nothing of the layers below shows through.
            for (int y = 0; y < img->height(); y += 7)
                for (int x = 0; x < img->width(); x += 7)
                    ASSERT_EQ(img->getPixel32(x, y) >> 24, 0xFFu) << x << "," << y;
        }
    }
}

// The game draws the gauge's liquid over the syringe's picture, in columns 8
// to 24 from row 165 up to row 45: the glass must be there, between walls.
TEST_F(BoardArt, TheSyringesBarrelIsWhereTheGaugeFillsIt) {
    Data& data = Data::get();
    auto type = std::dynamic_pointer_cast<trelvox::models::actor::ActorType>(data.resource(453));
    ASSERT_TRUE(type);
    // Key 0 is the type's one animation, and only the 1x image is read, since the columns and rows
    // below are in 1x pixels.
    auto img = png("assets/graphics/1x/sprite-" + std::to_string(type->spriteID) + "-0.png");
    ASSERT_TRUE(img);
    const std::uint32_t ink = 0xFF2B2340;  // the palette's "ink"
    // The top, a middle and the bottom row of the liquid's range.
    for (int y : {45, 100, 165}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(img->getPixel32(7, y), ink) << "left wall";
        EXPECT_EQ(img->getPixel32(25, y), ink) << "right wall";
        // A transparent pixel would pass this too, which is why the loop below also asks for some
        // alpha at the top row.
        for (int x = 8; x <= 24; ++x) EXPECT_NE(img->getPixel32(x, y), ink) << x;
    }
    for (int x = 8; x <= 24; ++x) {
        // Row 166 is the first below the liquid, so the barrel has to be closed there across its
        // full width.
        EXPECT_EQ(img->getPixel32(x, 166), ink) << "the bottom under column " << x;
        EXPECT_NE(img->getPixel32(x, 45) >> 24, 0u) << "glass at the top of column " << x;
    }
}

// A character set of a level that shows the shape hint (its main or its
// second stock).
struct HintSet {
    const char* name;
    // Ids must come from kCharacters: hint[id] would quietly make a shape 0 for one that was not
    // read.
    std::vector<int> characters;
};

// The Shape and Color of each character, as its actor type's description in
// the sources gives them for its "Character_Code".
TEST(BoardCharacters, EachHasItsOwnShapeAndColourAndEveryHintSetRepeatsItsShapes) {
    // This reads the source file, not the built game, so the test needs no fixture.
    std::ifstream in(std::string(TRELVOX_SOURCE_DIR) + "/game/resources/actors-board.json");
    // The last argument lets the parser skip comments in the file; the one before it makes
    // malformed JSON throw, which fails the test.
    auto types = nlohmann::json::parse(in, nullptr, true, true).at("actorTypes");
    std::map<int, std::pair<int, int>> hint;  // character: shape, colour
    // Six shapes by four colours make 24 pairs, as many as there are characters, so with no repeat
    // each pair is used exactly once.
    std::set<std::pair<int, int>> seen;
    // The two groups capture the numbers: "Shape 2 (abc), Color 3 (def)" gives {2, 3}. A number
    // out of range or a capital in the brackets does not match.
    const std::regex code("Shape ([1-6]) \\([a-z]+\\), Color ([1-4]) \\([a-z]+\\)");
    for (int id : kCharacters) {
        SCOPED_TRACE(id);
        auto type = std::find_if(types.begin(), types.end(), [&](const nlohmann::json& t) { return t.at("id") == id; });
        ASSERT_NE(type, types.end());
        // A named copy, because the match results point into this string and are read after the
        // search.
        std::string description = type->at("description");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(description, m, code)) << description;
        hint[id] = {std::stoi(m[1]), std::stoi(m[2])};
        EXPECT_TRUE(seen.insert(hint[id]).second) << "shape and colour given twice";
    }
    const HintSet sets[] = {
        {"set 3", {8, 32, 46, 38, 40, 42, 44, 34, 64, 66, 68, 70, 72, 74, 76, 78}},
        {"set 5, main", {58, 60, 48, 50, 42, 44, 8, 32, 74, 76, 64, 66}},
        {"set 5, second", {52, 54, 56, 62, 46, 38, 40, 34, 68, 70, 72, 78}},
        {"set 7", {52, 54, 56, 46, 38, 40, 68, 70, 72}},
        {"set 6", kCharacters},
    };
    // A shape only one character of a set has would point its hint at that
    // character's twin alone.
    for (auto& s : sets) {
        SCOPED_TRACE(s.name);
        // Only shapes that occur in the set get an entry, so a set may lack a shape altogether but
        // may not hold just one of it.
        std::map<int, int> shapes;
        for (int id : s.characters) ++shapes[hint[id].first];
        for (auto& [shape, count] : shapes) EXPECT_GE(count, 2) << "shape " << shape;
    }
}

}  // namespace
