#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"
#include "trelvox/models/Resource.h"

namespace pugi {
class xml_document;
}

namespace trelvox::models {

// What a font resource asks of a loaded bitmap font.
class BitmapFontPort {
public:
    virtual ~BitmapFontPort() = default;
    virtual int32_t getFontHeight() const = 0;
    virtual int32_t getTextWidth(const std::string& text, int32_t letterSpacing, double fontScale) const = 0;
};

// A bitmap font resource. The glyphs come from the descriptor and sheet of
// the current scale folder while the font's atlas is active; unloaded, the
// font measures with the default font.
class Font : public Resource {
public:
    Font(int32_t ID, int32_t atlasID, std::string name, bool isDefault);

    std::string typeName() const override { return "Font"; }

    std::shared_ptr<BitmapFontPort> font;
    double fontScale = 1.0;
    int32_t letterSpacing = 0;
    bool isDefault;
    bool graphicsLoaded = false;

    static inline std::shared_ptr<BitmapFontPort> defaultFont;
    // Made by the graphics subsystem from a sheet and the parsed descriptor;
    // without it a font loads nothing.
    static inline std::function<std::shared_ptr<BitmapFontPort>(std::shared_ptr<platform::display::BitmapData>,
                                                                const pugi::xml_document& descriptor, bool isDefault)>
        makeBitmapFont;

    // The descriptor text parsed, or null when it is not well-formed XML
    // (traced with the path and the offset).
    static std::unique_ptr<pugi::xml_document> parseDescriptor(const std::vector<std::uint8_t>& bytes,
                                                               const std::string& path);

    std::string descriptorPath() const;
    std::string imagePath() const;
    // The image of the font of that id that is not the default one.
    static std::string imagePathOf(int32_t id);

    int32_t getHeight() const;
    int32_t getTextWidth(const std::string& text) const;
    void setLetterSpacing(double spacing) { letterSpacing = base::truncateToInt(spacing); }

    // True when the descriptor's info element carries an "lspace" attribute
    // (labels then apply the font's spacing). Without a descriptor, the one
    // of the current scale folder is read; a missing or malformed one gives false.
    bool isBitmapFont(const pugi::xml_document* xml = nullptr) const;

    void loadGraphics() override;
    void unloadGraphics() override;
    static void resetStatics() { defaultFont = nullptr; }
};

}  // namespace trelvox::models
