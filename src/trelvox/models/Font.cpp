#include "trelvox/models/Font.h"

#include <pugixml.hpp>

#include <string_view>

#include "trelvox/base/Trace.h"
#include "trelvox/models/GameAssets.h"

namespace trelvox::models {

namespace {
// A descriptor parsed, or null when it is missing or is not well-formed XML
// (traced with the file and the offset).
std::unique_ptr<pugi::xml_document> readDescriptor(const std::string& path, bool traceMissing,
                                                   bool* missing = nullptr) {
    std::optional<std::vector<std::uint8_t>> bytes;
    try {
        bytes = GameAssets::bytes(path);
    } catch (const platform::assets::AssetReadError& e) {
        TRACE_ERROR(e.what());
        return nullptr;
    }
    if (!bytes) {
        if (missing) *missing = true;
        if (traceMissing) TRACE("Font descriptor " + path + " is missing.");
        return nullptr;
    }
    return Font::parseDescriptor(*bytes, path);
}
}  // namespace

std::unique_ptr<pugi::xml_document> Font::parseDescriptor(const std::vector<std::uint8_t>& bytes,
                                                          const std::string& path) {
    auto doc = std::make_unique<pugi::xml_document>();
    auto result = doc->load_buffer(bytes.data(), bytes.size());
    if (!result) {
        TRACE_ERROR("Font descriptor " + path + " is not valid XML at offset " + std::to_string(result.offset) + ": " +
                    result.description());
        return nullptr;
    }
    return doc;
}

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
    return imagePathOf(ID);
}

std::string Font::imagePathOf(int32_t id) {
    return GameAssets::graphicsFolder() + "font-" + std::to_string(id) + ".png";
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
    // A missing or malformed descriptor or sheet leaves the font unloaded, so
    // that the next atlas load tries again.
    bool missing = false;
    auto descriptor = readDescriptor(descriptorPath(), true, &missing);
    auto image = descriptor ? GameAssets::image(imagePath()) : nullptr;
    if (!descriptor || !image) {
        // A font the game does not ship is only traced; one that is there
        // and cannot be used is an error.
        if (!missing)
            TRACE_ERROR("Could not load font " + sID + " from " + descriptorPath());
        else
            TRACE("Could not load font " + sID + " from " + descriptorPath());
        return;
    }
    if (!makeBitmapFont) return;
    font = makeBitmapFont(image, *descriptor, isDefault);
    if (isDefault) defaultFont = font;
    fontScale = isDefault ? assetScale() : 1.0;
    letterSpacing = 0;
    graphicsLoaded = true;
}

bool Font::isBitmapFont(const pugi::xml_document* xml) const {
    std::unique_ptr<pugi::xml_document> own;
    if (!xml) {
        // The scale folder's descriptor, also for the default font.
        own = readDescriptor(GameAssets::graphicsFolder() + "font-" + std::to_string(ID) + ".fnt", false);
        if (!own) return false;
        xml = own.get();
    }
    for (auto fontNode : xml->children("font"))
        for (auto info : fontNode.children("info"))
            for (auto attribute : info.attributes())
                if (std::string_view(attribute.name()) == "lspace") return true;
    return false;
}

void Font::unloadGraphics() {
    if (!graphicsLoaded) return;
    font = defaultFont;
    fontScale = 1.0;
    letterSpacing = 0;
    graphicsLoaded = false;
}

}  // namespace trelvox::models
