#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trelvox/engine/Actor.h"
#include "trelvox/models/Font.h"

namespace trelvox::engine {

// A text label shown in place of an actor's picture. Every operation does
// nothing for no actor, and all but create nothing for an actor without a
// label.
class Labels {
public:
    static inline const std::string LABEL = "label";

    // Attaches a new label in the built-in font at three times its size; an
    // actor that has one gets a second, which its field and value then name.
    static void create(const ActorPtr& actor);
    static void destroy(const ActorPtr& actor);
    static void setFont(const ActorPtr& actor, const std::shared_ptr<models::Font>& font);
    static void setText(const ActorPtr& actor, const std::string& text);
    // Multi-line at a fixed width of `width` scene units.
    static void enableTextWrap(const ActorPtr& actor, int32_t width);
    static void setAlignment(const ActorPtr& actor, int32_t alignment);

private:
    // The letter and line spacing of the label's font resource.
    static void applyFontSpacing(graphics::fonts::Label& label);
};

}  // namespace trelvox::engine
