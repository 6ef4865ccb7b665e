/*
 * Supplies full-screen colour, noise and blur effects as GLSL fragment sources, each used by a
 * class that feeds it numbers. A constructor hands its source to makeModel first and then gives
 * the shader's own uniforms their values through setProperty; the setters write the same
 * properties again later. Property names are plain strings that must match the uniform names in
 * the GLSL text letter for letter, which the C++ compiler can't check. At the end, createShader
 * picks a constructor by class name and passes it loosely typed arguments, leaving absent ones to
 * the defaults.
 */
#include "trelvox/engine/graphics/shaders/Effects.h"

#include <functional>
#include <map>
#include <numbers>

namespace trelvox::engine::graphics::shaders {

namespace {

// GLSL ES gives fragment shaders no default float precision, so the sources need this to compile
// there; the guard hides it from desktop GLSL.
#define PREAMBLE "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
// vTexCoord must keep the name and type that PostProcess::vertexShader writes, or the two stages
// no longer link; PostProcess points uImage0 at texture unit 0.
#define INPUTS "varying vec2 vTexCoord;\nuniform sampler2D uImage0;\n"

// Cuts the height into bands of scale pixels and blackens the even ones, counted from v = 0. With
// height 480 and scale 2, pixel centres 0.5 and 1.5 fall in band 0 (black), 2.5 and 3.5 in band 1
// (image kept).
const char* kScanline = PREAMBLE INPUTS R"(uniform vec2 uResolution;
uniform float scale;
void main() {
    float band = floor(vTexCoord.y * uResolution.y / scale);
    if (mod(band, 2.0) < 0.5)
        gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
    else
        gl_FragColor = texture2D(uImage0, vTexCoord);
}
)";

// The first two weight rows add up to more than 1: white gives 1.351, 1.203 and 0.937. Bright
// pixels therefore rely on the clamp applied when writing to a normalised colour buffer.
const char* kSepia = PREAMBLE INPUTS R"(void main() {
    vec4 px = texture2D(uImage0, vTexCoord);
    gl_FragColor = vec4(dot(px.rgb, vec3(0.393, 0.769, 0.189)),
                        dot(px.rgb, vec3(0.349, 0.686, 0.168)),
                        dot(px.rgb, vec3(0.272, 0.534, 0.131)), px.a);
}
)";

// rnd hashes a position plus uTime, so the pattern changes with time. A larger grainsize gives
// fewer, coarser cells: 800 pixels at 1.6 make 500 across. With colored on, green and blue sample
// the noise at other rotations and depths, so they don't line up with red. The last steps fade
// grain by brightness: at lumamount 1, a luma of 0.5 gives 0.5 to the fourth, 0.0625, and keeps
// about 94 percent, while black and white reach 1 and lose it all.
const char* kGrain = PREAMBLE INPUTS R"(uniform vec2 uResolution;
uniform float uTime;
uniform float grainamount;
uniform float colored;
uniform float coloramount;
uniform float grainsize;
uniform float lumamount;

vec4 rnd(vec2 p) {
    float n = sin(dot(p + vec2(uTime, uTime), vec2(12.9898, 78.233))) * 43758.5453;
    return vec4(fract(n), fract(n * 1.2154), fract(n * 1.3453), fract(n * 1.3647)) * 2.0 - 1.0;
}

float fade(float t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

float corner(vec3 cell, vec2 xy) {
    const float e = 1.0 / 256.0;
    return rnd(cell.xy + xy * e).a;
}

float gradientNoise(vec3 p) {
    const float e = 1.0 / 256.0;
    vec3 cell = e * floor(p) + e / 2.0;
    vec3 f = fract(p);
    float k00 = corner(cell, vec2(0.0, 0.0));
    float k01 = corner(cell, vec2(0.0, 1.0));
    float k10 = corner(cell, vec2(1.0, 0.0));
    float k11 = corner(cell, vec2(1.0, 1.0));
    float n000 = dot(rnd(vec2(k00, cell.z)).rgb * 4.0 - 1.0, f);
    float n001 = dot(rnd(vec2(k00, cell.z + e)).rgb * 4.0 - 1.0, f - vec3(0.0, 0.0, 1.0));
    float n010 = dot(rnd(vec2(k01, cell.z)).rgb * 4.0 - 1.0, f - vec3(0.0, 1.0, 0.0));
    float n011 = dot(rnd(vec2(k01, cell.z + e)).rgb * 4.0 - 1.0, f - vec3(0.0, 1.0, 1.0));
    float n100 = dot(rnd(vec2(k10, cell.z)).rgb * 4.0 - 1.0, f - vec3(1.0, 0.0, 0.0));
    float n101 = dot(rnd(vec2(k10, cell.z + e)).rgb * 4.0 - 1.0, f - vec3(1.0, 0.0, 1.0));
    float n110 = dot(rnd(vec2(k11, cell.z)).rgb * 4.0 - 1.0, f - vec3(1.0, 1.0, 0.0));
    float n111 = dot(rnd(vec2(k11, cell.z + e)).rgb * 4.0 - 1.0, f - vec3(1.0, 1.0, 1.0));
    vec4 nx = mix(vec4(n000, n001, n010, n011), vec4(n100, n101, n110, n111), fade(f.x));
    vec2 nxy = mix(nx.xy, nx.zw, fade(f.y));
    return mix(nxy.x, nxy.y, fade(f.z));
}

vec2 rot(vec2 tc, float angle) {
    float aspect = uResolution.x / uResolution.y;
    float u = (tc.x * 2.0 - 1.0) * aspect;
    float v = tc.y * 2.0 - 1.0;
    float x = u * cos(angle) - v * sin(angle);
    float y = v * cos(angle) + u * sin(angle);
    return vec2(x / aspect * 0.5 + 0.5, y * 0.5 + 0.5);
}

void main() {
    vec2 s = vec2(uResolution.x / grainsize, uResolution.y / grainsize);
    float r = gradientNoise(vec3(rot(vTexCoord, uTime + 1.425) * s, 0.0));
    vec3 grain = vec3(r);
    if (colored == 1.0) {
        float g = gradientNoise(vec3(rot(vTexCoord, uTime + 3.892) * s, 1.0));
        float b = gradientNoise(vec3(rot(vTexCoord, uTime + 5.835) * s, 2.0));
        grain.g = mix(r, g, coloramount);
        grain.b = mix(r, b, coloramount);
    }
    vec3 col = texture2D(uImage0, vTexCoord).rgb;
    float L = mix(0.0, dot(col, vec3(0.299, 0.587, 0.114)), lumamount);
    float q = clamp((0.2 - L) / 0.2, 0.0, 1.0);
    float lum = q * q * (3.0 - 2.0 * q) + L;
    grain = mix(grain, vec3(0.0), pow(lum, 4.0));
    gl_FragColor = vec4(col + grain * grainamount, 1.0);
}
)";

// The loops run over constant bounds (GLSL ES allows no other) and stop at
// the uniform's, so a pixel costs its taps only; windows beyond 64 taps a
// side are cut there.
const char* kBloom = PREAMBLE INPUTS R"(uniform float currPixelWeight;
uniform float neighborPixelWeight;
uniform float sampleX;
uniform float sampleY;
uniform float lowThreshold;
uniform float mediumThreshold;
uniform float lowMultiplier;
uniform float mediumMultiplier;
uniform float highMultiplier;
void main() {
    vec4 sum = vec4(0.0);
    int rows = int(sampleX);
    int columns = int(sampleY);
    for (int a = 0; a < 128; a++) {
        if (a >= 2 * rows) break;
        float i = float(a - rows);
        for (int b = 0; b < 128; b++) {
            if (b >= 2 * columns) break;
            float j = float(b - columns);
            sum += texture2D(uImage0, vTexCoord + vec2(j, i) * neighborPixelWeight) * currPixelWeight;
        }
    }
    vec4 px = texture2D(uImage0, vTexCoord);
    float m = px.r < lowThreshold ? lowMultiplier : (px.r < mediumThreshold ? mediumMultiplier : highMultiplier);
    gl_FragColor = sum * sum * m + px;
}
)";

const char* kTint = PREAMBLE INPUTS R"(uniform float red;
uniform float green;
uniform float blue;
uniform float amount;
void main() {
    vec4 px = texture2D(uImage0, vTexCoord);
    gl_FragColor = vec4(px.rgb * (1.0 - amount) + vec3(red, green, blue) * amount, 1.0);
}
)";

// The order matters: brightness scales first, saturation mixes that result with its own luma, and
// contrast last stretches the distance from 0.5. All three at 1 return the input colour; contrast
// 2 takes 0.75 to -0.5 + 1.5 = 1.0.
const char* kCsb = PREAMBLE INPUTS R"(uniform float contrast;
uniform float brightness;
uniform float saturation;
void main() {
    vec3 b = texture2D(uImage0, vTexCoord).rgb * brightness;
    float l = dot(b, vec3(0.2125, 0.7154, 0.0721));
    vec3 s = vec3(l) * (1.0 - saturation) + b * saturation;
    gl_FragColor = vec4(vec3(0.5) * (1.0 - contrast) + s * contrast, 1.0);
}
)";

const char* kGrayscale = PREAMBLE INPUTS R"(void main() {
    float y = dot(texture2D(uImage0, vTexCoord).rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(y, y, y, 1.0);
}
)";

// 4 * px - n is zero where the neighbours equal the pixel, so flat areas pass unchanged. A pixel
// of 0.5 among neighbours of 0.4 with amount 1 becomes 0.5 + (2.0 - 1.6) = 0.9.
const char* kSharpen = PREAMBLE INPUTS R"(uniform vec2 uResolution;
uniform float amount;
void main() {
    float d = 1.0 / uResolution.x;
    vec3 px = texture2D(uImage0, vTexCoord).rgb;
    vec3 n = texture2D(uImage0, vTexCoord + vec2(d, 0.0)).rgb + texture2D(uImage0, vTexCoord - vec2(d, 0.0)).rgb +
             texture2D(uImage0, vTexCoord + vec2(0.0, d)).rgb + texture2D(uImage0, vTexCoord - vec2(0.0, d)).rgb;
    gl_FragColor = vec4(px + amount * (4.0 * px - n), 1.0);
}
)";

// Nine taps along one line; the centre weight plus twice the other four makes 1, so brightness is
// kept. radius is the gap between taps, not the reach: radius 2 with direction (1, 0) reaches 8
// pixels each way. Blurring both axes separately takes two passes.
const char* kBlur = PREAMBLE INPUTS R"(uniform vec2 uResolution;
uniform float radius;
uniform float dirx;
uniform float diry;
void main() {
    vec2 o = (radius / uResolution.x) * vec2(dirx, diry);
    vec3 sum = texture2D(uImage0, vTexCoord).rgb * 0.2270270270;
    sum += (texture2D(uImage0, vTexCoord + o).rgb + texture2D(uImage0, vTexCoord - o).rgb) * 0.1945945946;
    sum += (texture2D(uImage0, vTexCoord + 2.0 * o).rgb + texture2D(uImage0, vTexCoord - 2.0 * o).rgb) * 0.1216216216;
    sum += (texture2D(uImage0, vTexCoord + 3.0 * o).rgb + texture2D(uImage0, vTexCoord - 3.0 * o).rgb) * 0.0540540541;
    sum += (texture2D(uImage0, vTexCoord + 4.0 * o).rgb + texture2D(uImage0, vTexCoord - 4.0 * o).rgb) * 0.0162162162;
    gl_FragColor = vec4(sum, 1.0);
}
)";

const char* kInvert = PREAMBLE INPUTS R"(void main() {
    vec4 px = texture2D(uImage0, vTexCoord);
    gl_FragColor = vec4(1.0 - px.rgb, px.a);
}
)";

// Turning (I, Q) by the angle's cosine and sine is the polar turn without
// atan's undefined answer for greys.
const char* kHue = PREAMBLE INPUTS R"(uniform float hue;
void main() {
    vec4 px = texture2D(uImage0, vTexCoord);
    float y = dot(px.rgb, vec3(0.299, 0.587, 0.114));
    float i = dot(px.rgb, vec3(0.595716, -0.274453, -0.321263));
    float q = dot(px.rgb, vec3(0.211456, -0.522591, 0.311135));
    float c = cos(hue);
    float s = sin(hue);
    float i2 = i * c - q * s;
    float q2 = i * s + q * c;
    gl_FragColor = vec4(y + 0.9563 * i2 + 0.6210 * q2, y - 0.2721 * i2 - 0.6474 * q2, y - 1.1070 * i2 + 1.7046 * q2,
                        1.0);
}
)";

#undef PREAMBLE
#undef INPUTS

// Falls back for a missing argument, not for an explicit 0, which is a meaningful amount.
double orDefault(Arg v, double fallback) { return v ? *v : fallback; }

double hueRadians(double angle, std::optional<bool> degrees) {
    return degrees.value_or(true) ? angle * std::numbers::pi / 180 : angle;
}

}  // namespace

ScanlineShader::ScanlineShader(Arg scale) {
    makeModel(kScanline, true);
    setProperty("scale", orDefault(scale, 1));
}
void ScanlineShader::setScale(double value) { setProperty("scale", value); }

SepiaShader::SepiaShader() { makeModel(kSepia, true); }

// The GLSL compares colored with exactly 1.0, so the flag is sent as 1.0 or 0.0. coloramount is
// set even when colour is off, ready for enableColor.
GrainShader::GrainShader(Arg grainAmount, std::optional<bool> colored, Arg colorAmount, Arg grainSize, Arg luminance) {
    makeModel(kGrain, true);
    setProperty("grainamount", orDefault(grainAmount, 0.05));
    setProperty("coloramount", orDefault(colorAmount, 0.6));
    setProperty("grainsize", orDefault(grainSize, 1.6));
    setProperty("lumamount", orDefault(luminance, 1));
    setProperty("colored", colored.value_or(false) ? 1.0 : 0.0);
}
void GrainShader::enableColor() { setProperty("colored", 1.0); }
void GrainShader::disableColor() { setProperty("colored", 0.0); }
void GrainShader::setGrainAmount(double value) { setProperty("grainamount", value); }
void GrainShader::setColorAmount(double value) { setProperty("coloramount", value); }
void GrainShader::setGrainSize(double value) { setProperty("grainsize", value); }
void GrainShader::setLuminance(double value) { setProperty("lumamount", value); }

// The shader sums a grid of taps, squares the sum, scales it by a multiplier chosen from the
// pixel's red channel and adds the pixel back. Defaults on flat 0.5 grey: 8 * 6 = 48 taps * 0.25 *
// 0.5 = 6, squared 36, times 0.009 (red is between 0.4 and 0.6) = 0.324, so 0.824. Because of the
// square, doubling currPixelWeight quadruples the glow.
BloomShader::BloomShader(Arg currPixelWeight, Arg neighborPixelWeight, Arg sampleX, Arg sampleY, Arg lowThreshold,
                         Arg mediumThreshold, Arg lowMultiplier, Arg mediumMultiplier, Arg highMultiplier) {
    makeModel(kBloom, true);
    setProperty("currPixelWeight", orDefault(currPixelWeight, 0.25));
    setProperty("neighborPixelWeight", orDefault(neighborPixelWeight, 0.004));
    // sampleX drives the rows, so the vertical reach, and sampleY the columns. The range is
    // uneven: 4 runs i from -4 to 3.
    setProperty("sampleX", orDefault(sampleX, 4));
    setProperty("sampleY", orDefault(sampleY, 3));
    setProperty("lowThreshold", orDefault(lowThreshold, 0.4));
    setProperty("mediumThreshold", orDefault(mediumThreshold, 0.6));
    setProperty("lowMultiplier", orDefault(lowMultiplier, 0.012));
    setProperty("mediumMultiplier", orDefault(mediumMultiplier, 0.009));
    setProperty("highMultiplier", orDefault(highMultiplier, 0.0075));
}

TintShader::TintShader(std::int32_t color, Arg amount) {
    makeModel(kTint, true);
    setColor(color);
    setProperty("amount", orDefault(amount, 1));
}
void TintShader::setColor(std::int32_t color) {
    // Unsigned, so a set top bit is shifted as a plain bit. 0xFF8000 splits into 255, 128 and 0:
    // 1.0, about 0.502 and 0.0.
    const auto c = std::uint32_t(color);
    setProperty("red", ((c >> 16) & 0xFF) / 255.0);
    setProperty("green", ((c >> 8) & 0xFF) / 255.0);
    setProperty("blue", (c & 0xFF) / 255.0);
}
void TintShader::setAmount(double value) { setProperty("amount", value); }

CSBShader::CSBShader(Arg contrast, Arg brightness, Arg saturation) {
    makeModel(kCsb, true);
    setProperty("contrast", orDefault(contrast, 1));
    setProperty("brightness", orDefault(brightness, 1));
    setProperty("saturation", orDefault(saturation, 1));
}
void CSBShader::setContrast(double value) { setProperty("contrast", value); }
void CSBShader::setBrightness(double value) { setProperty("brightness", value); }
void CSBShader::setSaturation(double value) { setProperty("saturation", value); }
std::shared_ptr<CSBShader> CSBShader::create(const std::optional<std::string>& property, Arg value) {
    const double v = orDefault(value, 1);
    const std::string p = property.value_or("contrast");
    // The constructor order is contrast, brightness, saturation, so the place of v decides what
    // changes, and a swap would still compile. "saturation" with 0 gives (1, 1, 0), a grey
    // picture.
    if (p == "contrast") return std::make_shared<CSBShader>(v, 1, 1);
    if (p == "saturation") return std::make_shared<CSBShader>(1, 1, v);
    return std::make_shared<CSBShader>(1, v, 1);
}

GrayscaleShader::GrayscaleShader() { makeModel(kGrayscale, true); }

SharpenShader::SharpenShader(Arg amount) {
    makeModel(kSharpen, true);
    setProperty("amount", orDefault(amount, 2));
}
void SharpenShader::setAmount(double value) { setProperty("amount", value); }

// Both directions default to 1, so a plain BlurShader blurs along a diagonal; pass (1, 0) or (0,
// 1) for one axis.
BlurShader::BlurShader(Arg radius, Arg directionX, Arg directionY) {
    makeModel(kBlur, true);
    setProperty("radius", orDefault(radius, 2));
    setProperty("dirx", orDefault(directionX, 1));
    setProperty("diry", orDefault(directionY, 1));
}
void BlurShader::setRadius(double value) { setProperty("radius", value); }
void BlurShader::setDirectionX(double value) { setProperty("dirx", value); }
void BlurShader::setDirectionY(double value) { setProperty("diry", value); }

InvertShader::InvertShader() { makeModel(kInvert, true); }

HueShader::HueShader(Arg angle, std::optional<bool> degrees) {
    makeModel(kHue, true);
    setHue(orDefault(angle, 0), degrees);
}
// The hue property holds radians whichever unit came in, so code that sets it by name must use
// radians. The unit isn't remembered: a later call without the flag means degrees.
void HueShader::setHue(double angle, std::optional<bool> degrees) { setProperty("hue", hueRadians(angle, degrees)); }

std::shared_ptr<BasicShader> createShader(const std::string& className, const base::ValueList& args) {
    // A wrong type counts as missing, so text in a numeric place yields the constructor's default
    // instead of an error.
    auto number = [&args](std::size_t i) -> Arg {
        if (i >= args.size() || !args[i].isNumber()) return std::nullopt;
        return args[i].asNumber();
    };
    // Looser than number: an entry of another type still goes through asBoolean unless it is null.
    auto flag = [&args](std::size_t i) -> std::optional<bool> {
        if (i >= args.size() || args[i].isNull()) return std::nullopt;
        return args[i].asBoolean();
    };
    auto text = [&args](std::size_t i) { return i < args.size() && args[i].isText() ? args[i].text() : std::string(); };
    using Make = std::function<std::shared_ptr<BasicShader>()>;
    const std::string prefix = "com.trelvox.graphics.shaders.";
    // The makers capture the readers and args by reference, so the table must stay local to this
    // call; made static, it would hold dangling references after the first return. Just the maker
    // that is found runs.
    const std::map<std::string, Make> makers = {
        {"BasicShader", [] { return std::make_shared<BasicShader>(); }},
        {"InlineShader", [&] { return std::make_shared<InlineShader>(text(0)); }},
        {"ExternalShader", [&] { return std::make_shared<ExternalShader>(text(0)); }},
        {"ScanlineShader", [&] { return std::make_shared<ScanlineShader>(number(0)); }},
        {"SepiaShader", [] { return std::make_shared<SepiaShader>(); }},
        {"GrainShader",
         [&] { return std::make_shared<GrainShader>(number(0), flag(1), number(2), number(3), number(4)); }},
        {"BloomShader",
         [&] {
             return std::make_shared<BloomShader>(number(0), number(1), number(2), number(3), number(4), number(5),
                                                  number(6), number(7), number(8));
         }},
        // A missing colour tints to black.
        {"TintShader", [&] { return std::make_shared<TintShader>(args.empty() ? 0 : args[0].asInt(), number(1)); }},
        {"CSBShader", [&] { return std::make_shared<CSBShader>(number(0), number(1), number(2)); }},
        {"GrayscaleShader", [] { return std::make_shared<GrayscaleShader>(); }},
        {"SharpenShader", [&] { return std::make_shared<SharpenShader>(number(0)); }},
        {"BlurShader", [&] { return std::make_shared<BlurShader>(number(0), number(1), number(2)); }},
        {"InvertShader", [] { return std::make_shared<InvertShader>(); }},
        {"HueShader", [&] { return std::make_shared<HueShader>(number(0), flag(1)); }},
    };
    // Searching at position 0 alone makes this a starts-with test. It must precede substr, which
    // throws when the name is shorter than the prefix.
    if (className.rfind(prefix, 0) != 0) return nullptr;
    auto it = makers.find(className.substr(prefix.size()));
    return it == makers.end() ? nullptr : it->second();
}

}  // namespace trelvox::engine::graphics::shaders
