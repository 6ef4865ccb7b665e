/*
 * Gives an actor a text label as a child and hides the actor's own picture while the label is
 * there. The label is held in the actor's field and, when the actor has a registry, published
 * there under the shared key as well. Creation has to come first, because the other operations
 * work through that field. Font and text changes both end by applying the font resource's spacing
 * again.
 */
#include "trelvox/engine/Labels.h"

#include "trelvox/engine/Engine.h"
#include "trelvox/engine/graphics/fonts/Label.h"
#include "trelvox/utils/Utils.h"

namespace trelvox::engine {

void Labels::create(const ActorPtr& actor) {
    if (!actor) return;
    auto label = std::make_shared<graphics::fonts::Label>();
    label->set_multiLine(false);
    label->set_fixedWidth(false);
    label->set_fontScale(3.0);
    label->set_useColor(false);
    actor->disableActorDrawing();
    actor->addChild(label);
    actor->label = label;
    // The anchor and the offsets are set before updatePosition, so that call already works with
    // the final values.
    label->cacheParentAnchor = actor->cacheAnchor;
    label->set_labelX(0);
    label->set_labelY(0);
    label->updatePosition();
    if (actor->registry) actor->registry->set(LABEL, base::Value(base::ObjectRef(label)));
}

void Labels::destroy(const ActorPtr& actor) {
    if (!actor || !actor->label) return;
    actor->enableActorDrawing();
    // The field still holds a reference here, which keeps the label alive for the anchor reset
    // below.
    actor->removeChild(actor->label.get());
    actor->label->cacheParentAnchor = utils::Utils::zero;
    actor->label.reset();
    if (actor->registry) actor->registry->set(LABEL, base::Value());
}

void Labels::applyFontSpacing(graphics::fonts::Label& label) {
    const auto& font = label.get_trelvoxFont();
    if (!font) return;
    label.set_letterSpacing(font->letterSpacing);
    // Only bitmap fonts take their line spacing from the label's current font, or 0 if it has
    // none; for others the label's value is left alone.
    if (font->isBitmapFont()) label.set_lineSpacing(label.get_font() ? label.get_font()->lineSpacing : 0);
}

void Labels::setFont(const ActorPtr& actor, const std::shared_ptr<models::Font>& font) {
    if (!actor || !actor->label || !font) return;
    graphics::fonts::Label& label = *actor->label;
    // Undoes the threefold scale that create gives the built-in font.
    label.set_fontScale(1.0);
    label.set_trelvoxFont(font);
    applyFontSpacing(label);
}

void Labels::setText(const ActorPtr& actor, const std::string& text) {
    if (!actor || !actor->label) return;
    actor->label->set_text(text);
    applyFontSpacing(*actor->label);
}

void Labels::enableTextWrap(const ActorPtr& actor, int32_t width) {
    if (!actor || !actor->label) return;
    actor->label->set_multiLine(true);
    actor->label->set_fixedWidth(true);
    // Scene units become screen pixels with the fraction dropped: 101 at a scale of 1.5 is 151.5,
    // so 151.
    actor->label->setWidth(base::truncateToInt(width * Engine::SCALE));
}

void Labels::setAlignment(const ActorPtr& actor, int32_t alignment) {
    if (!actor || !actor->label) return;
    actor->label->set_alignment(alignment);
}

}  // namespace trelvox::engine
