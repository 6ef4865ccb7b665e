#include "trelvox/models/Font.h"

#include "trelvox/base/Trace.h"
#include "trelvox/models/GameAssets.h"

namespace trelvox::models {

Font::Font(int32_t ID, int32_t atlasID, std::string name, bool isDefault)
    : Resource(ID, std::move(name), atlasID), isDefault(isDefault) {
    if (isAtlasActive()) loadGraphics();
}

std::string Font::descriptorPath() const {
    if (isDefault) return "assets/graphics/default-font.fnt";
    return GameAssets::graphicsFolder() + "font-" + std::to_string(ID) + ".fnt";
}

std::string Font::imagePath() const {
    if (isDefault) return "assets/graphics/default-font.png";
    return GameAssets::graphicsFolder() + "font-" + std::to_string(ID) + ".png";
}

int32_t Font::getHeight() const {
    if (!font) return 0;
    return base::truncateToInt(font->getFontHeight() * fontScale);
}

int32_t Font::getTextWidth(const std::string& text) const {
    if (!font) return 0;
    return font->getTextWidth(text, letterSpacing, fontScale);
}

void Font::loadGraphics() {
    if (graphicsLoaded) return;
    auto descriptor = GameAssets::bytes(descriptorPath());
    auto image = GameAssets::image(imagePath());
    if (!descriptor || !image) {
        // A missing descriptor or sheet leaves the font unloaded, so that the
        // next atlas load tries again.
        TRACE("Could not load font " + sID + " from " + descriptorPath());
        return;
    }
    if (!makeBitmapFont) return;
    font = makeBitmapFont(image, std::string(descriptor->begin(), descriptor->end()), isDefault);
    if (isDefault) defaultFont = font;
    fontScale = isDefault ? assetScale() : 1.0;
    letterSpacing = 0;
    graphicsLoaded = true;
}

void Font::unloadGraphics() {
    if (!graphicsLoaded) return;
    font = defaultFont;
    fontScale = 1.0;
    letterSpacing = 0;
    graphicsLoaded = false;
}

}  // namespace trelvox::models
