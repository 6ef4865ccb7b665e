#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "trelvox/base/Value.h"
#include "trelvox/engine/graphics/shaders/BasicShader.h"

namespace trelvox::engine::graphics::shaders {

// The ready-made full-screen effects. Each fixes its fragment source and
// gives every uniform it declares a value at construction (an omitted
// argument takes its default), so every uniform can be tweened from the start.
using Arg = std::optional<double>;

class ScanlineShader : public BasicShader {
public:
    explicit ScanlineShader(Arg scale = {});
    std::string typeName() const override { return "com.trelvox.graphics.shaders.ScanlineShader"; }
    void setScale(double value);
};

class SepiaShader : public BasicShader {
public:
    SepiaShader();
    std::string typeName() const override { return "com.trelvox.graphics.shaders.SepiaShader"; }
};

class GrainShader : public BasicShader {
public:
    explicit GrainShader(Arg grainAmount = {}, std::optional<bool> colored = {}, Arg colorAmount = {},
                         Arg grainSize = {}, Arg luminance = {});
    std::string typeName() const override { return "com.trelvox.graphics.shaders.GrainShader"; }
    void enableColor();
    void disableColor();
    void setGrainAmount(double value);
    void setColorAmount(double value);
    void setGrainSize(double value);
    void setLuminance(double value);
};

class BloomShader : public BasicShader {
public:
    explicit BloomShader(Arg currPixelWeight = {}, Arg neighborPixelWeight = {}, Arg sampleX = {}, Arg sampleY = {},
                         Arg lowThreshold = {}, Arg mediumThreshold = {}, Arg lowMultiplier = {},
                         Arg mediumMultiplier = {}, Arg highMultiplier = {});
    std::string typeName() const override { return "com.trelvox.graphics.shaders.BloomShader"; }
};

class TintShader : public BasicShader {
public:
    // color is 0xRRGGBB; the bits above are ignored.
    explicit TintShader(std::int32_t color, Arg amount = {});
    std::string typeName() const override { return "com.trelvox.graphics.shaders.TintShader"; }
    void setColor(std::int32_t color);
    void setAmount(double value);
};

class CSBShader : public BasicShader {
public:
    explicit CSBShader(Arg contrast = {}, Arg brightness = {}, Arg saturation = {});
    std::string typeName() const override { return "com.trelvox.graphics.shaders.CSBShader"; }
    void setContrast(double value);
    void setBrightness(double value);
    void setSaturation(double value);
    // One property set to value (1 when omitted), the other two 1: "contrast"
    // (also for none), "saturation", and any other text brightness.
    static std::shared_ptr<CSBShader> create(const std::optional<std::string>& property, Arg value = {});
};

class GrayscaleShader : public BasicShader {
public:
    GrayscaleShader();
    std::string typeName() const override { return "com.trelvox.graphics.shaders.GrayscaleShader"; }
};

class SharpenShader : public BasicShader {
public:
    explicit SharpenShader(Arg amount = {});
    std::string typeName() const override { return "com.trelvox.graphics.shaders.SharpenShader"; }
    void setAmount(double value);
};

class BlurShader : public BasicShader {
public:
    explicit BlurShader(Arg radius = {}, Arg directionX = {}, Arg directionY = {});
    std::string typeName() const override { return "com.trelvox.graphics.shaders.BlurShader"; }
    void setRadius(double value);
    void setDirectionX(double value);
    void setDirectionY(double value);
};

class InvertShader : public BasicShader {
public:
    InvertShader();
    std::string typeName() const override { return "com.trelvox.graphics.shaders.InvertShader"; }
};

class HueShader : public BasicShader {
public:
    // angle in degrees unless the flag is false (then radians).
    explicit HueShader(Arg angle = {}, std::optional<bool> degrees = {});
    std::string typeName() const override { return "com.trelvox.graphics.shaders.HueShader"; }
    void setHue(double angle, std::optional<bool> degrees = {});
};

// A shader by its full class name ("com.trelvox.graphics.shaders.BlurShader")
// with the arguments in constructor order (missing or null entries take
// their defaults); null for a name that is not a shader class.
std::shared_ptr<BasicShader> createShader(const std::string& className, const base::ValueList& args);

}  // namespace trelvox::engine::graphics::shaders
