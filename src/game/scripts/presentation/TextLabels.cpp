/*
 * Two scripts that show text through the engine's label functions, which find a label by its
 * actor. In both, init creates the label, so it has to run before the methods that change the
 * font, alignment, wrapping or text. TextCode gives its label one look at the start and can later
 * switch font and place; TextHelpCode takes its look from a table of styles, by number. Both end
 * through the same helper, which removes the label and hands the actor back for reuse.
 */
#include "game/scripts/presentation/TextLabels.h"

#include <cmath>
#include <iterator>

#include "game/scripts/kit/Timed.h"
#include "trelvox/engine/Labels.h"
#include "trelvox/engine/graphics/fonts/TextLayout.h"

namespace game::scripts {

namespace {

using trelvox::behavior::Script;
using trelvox::engine::Actor;
using trelvox::engine::Labels;
using trelvox::engine::graphics::fonts::TextAlign;

constexpr int kNoWrap = -1;

struct Style {
    int font;
    int alignment;
    int wrap;  // stage pixels, or kNoWrap to keep the label's wrap as it is
};

// By style number.
constexpr Style kStyles[] = {
    {549, TextAlign::CENTER, 540},   {540, TextAlign::CENTER, 540},   {541, TextAlign::LEFT, kNoWrap},
    {542, TextAlign::LEFT, 250},     {539, TextAlign::CENTER, 540},   {165, TextAlign::CENTER, 384},
    {483, TextAlign::LEFT, kNoWrap}, {439, TextAlign::LEFT, kNoWrap}, {664, TextAlign::LEFT, 208},
    {690, TextAlign::LEFT, kNoWrap}, {750, TextAlign::CENTER, 248},   {439, TextAlign::CENTER, 248},
    {735, TextAlign::LEFT, 400},     {734, TextAlign::LEFT, 400},     {664, TextAlign::LEFT, 400},
    {780, TextAlign::CENTER, 640},   {165, TextAlign::CENTER, 640},   {439, TextAlign::CENTER, 384},
    {165, TextAlign::CENTER, 96},    {439, TextAlign::CENTER, 96},
};
// The fonts of a plain text and of a score.
constexpr int kTextFont = 439;
constexpr int kScoreFont = 165;

// The style that fades its text in.
constexpr int kFadingStyle = 6;

void setFont(Actor* actor, int fontID) { Labels::setFont(actor->self(), Script::getFont(fontID)); }

// The label goes first, because it is found through the actor: after recycling, the same actor may
// already serve another purpose.
void takeAway(Actor* actor) {
    Labels::destroy(actor->self());
    Script::recycleActor(actor->self());
}

}  // namespace

// ---- Text_Code ----

std::vector<int> TextCode::usedResources() { return {kTextFont, kScoreFont}; }

TRELVOX_SCRIPT_MEMBERS(TextCode, ActorScript) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_METHOD(_customBlock_SetText);
    TRELVOX_METHOD(_customBlock_FadeTextOut);
    TRELVOX_METHOD(_customBlock_Die);
    TRELVOX_METHOD(_customBlock_ScoreMode);
}

void TextCode::init() {
    if (!actor) return;
    Labels::create(actor->self());
    setFont(actor, kTextFont);
    Labels::setAlignment(actor->self(), TextAlign::CENTER);
    Labels::enableTextWrap(actor->self(), 115);
}

void TextCode::_customBlock_SetText(const std::string& text) {
    actor->bringToFront();
    Labels::setText(actor->self(), text);
}

void TextCode::_customBlock_FadeTextOut() { actor->fadeTo(0, 1); }

void TextCode::_customBlock_Die() {
    actor->fadeTo(0, 0.5);
    // The fade takes 0.5 s and the removal comes at 600 ms, so the text has been invisible for 100
    // ms when its label goes.
    runLaterWith(
        weakSelf<TextCode>(), 600, [](TextCode& s) { takeAway(s.actor); }, actor);
}

void TextCode::_customBlock_ScoreMode() {
    setFont(actor, kScoreFont);
    actor->moveTo(502, 100, 0);
}

// ---- TextHelp_Code ----

std::vector<int> TextHelpCode::usedResources() {
    // One font per style, in table order and with repeats: 439, for example, comes up for styles
    // 7, 11, 17 and 19.
    std::vector<int> fonts;
    for (const Style& s : kStyles) fonts.push_back(s.font);
    return fonts;
}

// The achievement scripts call some of these methods by name, as strings, so a renamed method has
// to be renamed in those calls too.
TRELVOX_SCRIPT_MEMBERS(TextHelpCode, ActorScript) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_METHOD(_customBlock_SetTypeAndText);
    TRELVOX_METHOD(_customBlock_SetText);
    TRELVOX_METHOD(_customBlock_KillSelf);
    TRELVOX_METHOD(_customBlock_GlowText);
}

void TextHelpCode::init() {
    if (actor) Labels::create(actor->self());
}

void TextHelpCode::_customBlock_SetTypeAndText(double style, const std::string& text) {
    // The range is tested before the casts below, since converting a double that int can't hold is
    // undefined. NaN fails the first comparison, 2.5 fails the floor test and 20 is one past the
    // last style.
    const bool known = style >= 0 && style < double(std::size(kStyles)) && style == std::floor(style);
    if (known) {
        const Style& s = kStyles[int(style)];
        // Alpha drops to 0 before the look and text are set, so the 0.5 s fade below starts from
        // nothing.
        if (int(style) == kFadingStyle) actor->setAlpha(0);
        setFont(actor, s.font);
        Labels::setAlignment(actor->self(), s.alignment);
        if (int(style) == kFadingStyle) actor->fadeTo(1, 0.5);
        // Wrapping carries over between calls: style 0 followed by style 2 leaves the text wrapped
        // at 540.
        if (s.wrap != kNoWrap) Labels::enableTextWrap(actor->self(), s.wrap);
    }
    Labels::setText(actor->self(), text);
}

void TextHelpCode::_customBlock_SetText(const std::string& text) { Labels::setText(actor->self(), text); }

void TextHelpCode::_customBlock_KillSelf() { takeAway(actor); }

void TextHelpCode::_customBlock_GlowText() {
    // One cycle: dimming ends at 0.95 s, brightening runs from 1 s to 1.95 s, and the text then
    // rests at full strength until the next cycle at 3 s.
    auto dim = [](TextHelpCode& s) {
        s.actor->fadeTo(0.7, 0.95);
        runLaterWith(
            s.weakSelf<TextHelpCode>(), 1000, [](TextHelpCode& t) { t.actor->fadeTo(1, 0.95); }, s.actor);
    };
    // The direct call starts the first dim at once; the timer then repeats it.
    dim(*this);
    runEveryWith(weakSelf<TextHelpCode>(), 3000, dim, actor);
}

}  // namespace game::scripts
