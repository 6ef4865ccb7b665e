/*
 * Runs one full-screen shader pass on GL. A picture lands in the pass's texture, uploaded by
 * receiveFrame or drawn through its framebuffer by the pass before, and renderGL draws it through
 * the shader into the next pass or the back buffer. Uniform values live in shared records;
 * setUniform and running tweens queue the changed ones, and renderGL uploads the queue while its
 * program is bound. If the shader isn't usable, a plain copy shader carries the picture on. With
 * no GL context the constructor stops once it has the sources.
 */
#include "trelvox/engine/graphics/shaders/PostProcess.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/AssetSource.h"
#include "platform/gl/GlContext.h"
#include "trelvox/base/ScriptText.h"
#include "trelvox/base/Trace.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/Universal.h"
#include "trelvox/engine/graphics/GLUtil.h"
#include "trelvox/engine/graphics/shaders/BasicShader.h"
#include "trelvox/engine/graphics/shaders/Shader.h"
#include "trelvox/engine/graphics/shaders/ShaderFile.h"
#include "trelvox/models/GameAssets.h"

namespace trelvox::engine::graphics::shaders {

namespace {

// Not owned. The last pass to call capture holds this place until its destructor empties it, so
// captured() doesn't return a destroyed pass.
PostProcess* capturedPass = nullptr;

const char* kCopyFragment =
    "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
    "varying vec2 vTexCoord;\nuniform sampler2D uImage0;\n"
    "void main() { gl_FragColor = texture2D(uImage0, vTexCoord); }\n";

bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The path test precedes the lookup, so a refused path doesn't reach GameAssets. Both failures
// throw, which ends the PostProcess constructor before it creates a GL object.
std::string readAsset(const std::string& path) {
    if (!platform::assets::isSafeAssetPath(path))
        throw base::ScriptText("Shader file is outside the game's data folder: " + path);
    std::optional<std::string> text = models::GameAssets::get().text(path);
    if (!text) throw base::ScriptText("Shader file not found: " + path);
    return *text;
}

float asFloat(const base::Value& v) { return v.isNumber() ? float(v.asNumber()) : 0.f; }

}  // namespace

const std::string PostProcess::vertexShader =
    "#ifdef GL_ES\n"
    "precision mediump float;\n"
    "#endif\n"
    "attribute vec4 aVertex;\n"
    "attribute vec2 aTexCoord;\n"
    "varying vec2 vTexCoord;\n"
    "void main() {\n"
    "vTexCoord = aTexCoord;\n"
    "gl_Position = vec4(aVertex.x, aVertex.y, 0.0, 1.0);\n"
    "}";

bool PostProcess::isSupported() { return GLUtil::isInitialized(); }

// Two triangles, six vertices of x, y, u, v; the 16-byte stride and offset 8 in renderGL depend on
// this layout. (-1, -1) maps to (0, 0), so v = 0 is the bottom edge, which is why receiveFrame
// turns the rows over.
std::vector<float> PostProcess::vertices() {
    return {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1};
}

PostProcess* PostProcess::captured() { return capturedPass; }

PostProcess::PostProcess(BasicShader* owner, const std::string& shader, bool literal) : basicShader(owner) {
    // The sources first: a malformed file ends the construction before GL is touched.
    std::string vertex = vertexShader;
    std::string fragment;
    if (literal) {
        fragment = shader;
    } else if (shader.size() > 6 && endsWith(shader, ".glslx")) {
        // A .glslx file may bring its own vertex stage; without one the built-in stays. To receive
        // the quad, that stage must name its attributes aVertex and aTexCoord.
        ShaderFileParts parts = readShaderFile(readAsset(shader), shader);
        if (parts.vertex) vertex = *parts.vertex;
        fragment = parts.fragment;
    } else {
        fragment = readAsset(shader);
    }
    // Without a GL context the pass holds its sources only: nothing draws it.
    if (!isSupported()) return;

    rebuild();
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT)
        TRACE("FRAMEBUFFER_INCOMPLETE_ATTACHMENT");
    else if (status == GL_FRAMEBUFFER_UNSUPPORTED)
        TRACE("GL_FRAMEBUFFER_UNSUPPORTED");
    else if (status != GL_FRAMEBUFFER_COMPLETE)
        TRACE("Check frame buffer: " + std::to_string(status));

    const std::vector<float> quad = vertices();
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quad.size() * sizeof(float)), quad.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    fullScreenShader = std::make_unique<Shader>(std::vector<ShaderSource>{{vertex, false}, {fragment, true}});
    if (!fullScreenShader->usable())
        copyShader_ = std::make_unique<Shader>(std::vector<ShaderSource>{{vertexShader, false}, {kCopyFragment, true}});
    imageUniform = fullScreenShader->uniform("uImage0");
    timeUniform = fullScreenShader->uniform("uTime");
    resolutionUniform = fullScreenShader->uniform("uResolution");
    resolutionUsUniform = fullScreenShader->uniform("uResolutionUs");
    vertexSlot = fullScreenShader->attribute("aVertex");
    texCoordSlot = fullScreenShader->attribute("aTexCoord");
}

PostProcess::~PostProcess() {
    // Ahead of the GL check, so the pointer is cleared even for a pass that holds sources only.
    if (capturedPass == this) capturedPass = nullptr;
    if (!isSupported()) return;
    dropTexture();
    if (buffer_) glDeleteBuffers(1, &buffer_);
}

bool PostProcess::usable() const { return fullScreenShader && fullScreenShader->usable(); }

// Zeroed handles make a repeated call do nothing and tell receiveFrame that there is no texture to
// fill.
void PostProcess::dropTexture() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (texture_) glDeleteTextures(1, &texture_);
    framebuffer_ = texture_ = 0;
}

void PostProcess::rebuild() {
    if (!isSupported()) return;
    dropTexture();
    int w = int(engine::Universal::windowWidth);
    int h = int(engine::Universal::windowHeight);
    // If either side is missing, both are taken from the stage, so width and height come from the
    // same source.
    if ((w <= 0 || h <= 0) && engine::Engine::stage) {
        w = engine::Engine::stage->stageWidth();
        h = engine::Engine::stage->stageHeight();
    }
    createTexture(std::max(w, 1), std::max(h, 1));
}

// Overwrites both handles without deleting them, so dropTexture must run first, as in rebuild.
// glTexImage2D acts on the current binding and so relies on createPixelTexture leaving the new
// texture bound.
void PostProcess::createTexture(int width, int height) {
    if (!isSupported()) return;
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    texture_ = platform::gl::createPixelTexture();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The pass before this one draws into the texture through it.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Left bound when incomplete, so the construction's status check sees it.
    if (complete) glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
}

void PostProcess::capture() { capturedPass = this; }

// stride counts pixels, not bytes; 0 or less means rows without gaps. GL takes the first row as
// the bottom one, so with height 3 source row 2 goes to row 0 and source row 0 to row 2.
void PostProcess::receiveFrame(const std::uint32_t* argb, int width, int height, int stride) {
    if (!texture_ || !argb || width <= 0 || height <= 0) return;
    if (stride <= 0) stride = width;
    flipped_.resize(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        std::copy_n(argb + std::size_t(height - 1 - y) * std::size_t(stride), width,
                    flipped_.data() + std::size_t(y) * std::size_t(width));
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Another size needs new storage, but the texture name stays the same, so the framebuffer's
    // attachment still holds.
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        // This format and type pair reads each pixel as one 32-bit word, 0xAARRGGBB, whatever the
        // machine's byte order, so the ARGB words need no swapping.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     flipped_.data());
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, flipped_.data());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

void PostProcess::renderGL(GLuint backBuffer, int viewportWidth, int viewportHeight) {
    if (!fullScreenShader) return;
    // Normal blending, as the display list draws.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    // The scissor box limits glClear as well; left on, it would keep old pixels outside the box.
    glDisable(GL_SCISSOR_TEST);

    PostProcess* target = nullptr;
    if (basicShader)
        if (std::shared_ptr<BasicShader> next = basicShader->multipassTarget.lock()) target = next->model.get();
    // An expired link, or a next pass without a framebuffer, sends the output to the back buffer.
    // In a chain this pass must render before its target, whose texture it fills.
    if (target && target->framebuffer_) {
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer_);
        glViewport(0, 0, target->width_, target->height_);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, backBuffer);
        glViewport(0, 0, viewportWidth, viewportHeight);
    }
    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    time += engine::Engine::elapsedTime * timeScale;

    // The constructor builds copyShader_ just when fullScreenShader isn't usable, so this
    // dereference depends on usable() not changing its answer afterwards.
    const Shader& program = usable() ? *fullScreenShader : *copyShader_;
    const GLint vertexAt = usable() ? vertexSlot : program.attribute("aVertex");
    const GLint texCoordAt = usable() ? texCoordSlot : program.attribute("aTexCoord");
    program.bind();
    if (vertexAt >= 0) glEnableVertexAttribArray(GLuint(vertexAt));
    if (texCoordAt >= 0) glEnableVertexAttribArray(GLuint(texCoordAt));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // GL records the buffer bound at the time of this call, so buffer_ must be bound first.
    if (vertexAt >= 0) glVertexAttribPointer(GLuint(vertexAt), 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    if (texCoordAt >= 0)
        glVertexAttribPointer(GLuint(texCoordAt), 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));

    if (usable()) {
        glUniform1i(imageUniform, 0);
        glUniform1f(timeUniform, float(time));
        const platform::display::Stage* stage = engine::Engine::stage;
        const double stageWidth = stage ? stage->stageWidth() : width_;
        const double stageHeight = stage ? stage->stageHeight() : height_;
        glUniform2f(resolutionUniform, float(stageWidth), float(stageHeight));
        // A screen scale of 0 counts as 1, which avoids a division by zero. With a stage width of
        // 961, SCALE 2 and screenScaleX 0, sx is 2 and the shader gets 480.5 cut to 480.
        const double sx =
            engine::Engine::SCALE * (engine::Engine::screenScaleX != 0 ? engine::Engine::screenScaleX : 1);
        const double sy =
            engine::Engine::SCALE * (engine::Engine::screenScaleY != 0 ? engine::Engine::screenScaleY : 1);
        glUniform2f(resolutionUsUniform, float(std::trunc(stageWidth / sx)), float(std::trunc(stageHeight / sy)));
        sendUniforms();
    } else {
        glUniform1i(program.uniform("uImage0"), 0);
    }
    glDrawArrays(GL_TRIANGLES, 0, 6);

    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (vertexAt >= 0) glDisableVertexAttribArray(GLuint(vertexAt));
    if (texCoordAt >= 0) glDisableVertexAttribArray(GLuint(texCoordAt));
    glUseProgram(0);
    glDisable(GL_BLEND);
}

void PostProcess::sendUniforms() {
    // Last set first, each with its value now; a record listed twice goes twice.
    for (std::size_t n = changedUniforms.size(); n > 0; --n) {
        std::shared_ptr<UniformRecord> record = std::move(changedUniforms.back());
        changedUniforms.pop_back();
        if (record->value.isList()) {
            const base::ValueList& list = *record->value.listRef();
            // The record has already left the queue, so an empty list is dropped and the program
            // keeps its former value.
            if (list.empty()) continue;
            std::vector<float> values(list.size());
            std::transform(list.begin(), list.end(), values.begin(), asFloat);
            glUniform1fv(record->id, GLsizei(values.size()), values.data());
        } else {
            glUniform1f(record->id, asFloat(record->value));
        }
    }
}

// The first set of a name looks up its location and creates the record; later ones change that
// record in place, so the queue and a running tween see the new value. A name the shader lacks is
// ignored and leaves no record.
void PostProcess::setUniform(const std::string& name, const base::Value& value) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) {
        it->second->value = value;
        changedUniforms.push_back(it->second);
        return;
    }
    const GLint location = fullScreenShader ? fullScreenShader->uniform(name) : UNIFORM_NOT_FOUND;
    if (location == UNIFORM_NOT_FOUND) return;
    auto record = std::make_shared<UniformRecord>(UniformRecord{location, value});
    uniforms.emplace(name, record);
    changedUniforms.push_back(std::move(record));
}

double PostProcess::getUniform(const std::string& name) const {
    auto it = uniforms.find(name);
    // -1 means the name has no record, though a uniform may also hold -1 itself; a list reads as
    // 0.
    if (it == uniforms.end()) return -1;
    return it->second->value.isNumber() ? it->second->value.asNumber() : 0;
}

void PostProcess::tweenUniform(const std::string& name, double targetValue, double durationSeconds,
                               const utils::motion::EasingFunction* easing) {
    auto it = uniforms.find(name);
    // A uniform has to be set once before it can be tweened, since the record comes from
    // setUniform.
    if (it == uniforms.end()) return;
    std::shared_ptr<UniformRecord> record = it->second;
    std::unique_ptr<utils::motion::TweenFloat>& tween = uniformTweens[name];
    if (!tween) {
        tween = std::make_unique<utils::motion::TweenFloat>();
        utils::motion::TweenFloat* t = tween.get();
        // The callback holds the record weakly but this and t as raw pointers; that works because
        // the tween belongs to uniformTweens. Each update queues the record, so the next renderGL
        // uploads it.
        std::weak_ptr<UniformRecord> weak = record;
        t->doOnUpdate([this, t, weak] {
            if (std::shared_ptr<UniformRecord> r = weak.lock()) {
                r->value = t->value;
                changedUniforms.push_back(std::move(r));
            }
        });
    }
    // Starts from the present value, so a new tween of a name already moving continues from where
    // it is.
    const double start = record->value.isNumber() ? record->value.asNumber() : 0;
    tween->tween(start, targetValue, easing, utils::motion::tweenMilliseconds(durationSeconds));
}

}  // namespace trelvox::engine::graphics::shaders
