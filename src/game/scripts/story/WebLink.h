#pragma once

#include <string>

#include "trelvox/behavior/ActorScript.h"
#include "trelvox/behavior/ClassRegistry.h"

namespace game::scripts {

// A button that opens one of the game's web pages, whose address is the
// game data's value of the attribute it names (a save's never counts). The
// opening goes through the engine, which opens only http and https links.
class WebLink : public trelvox::behavior::ActorScript {
public:
    WebLink(trelvox::engine::Actor* actor, std::string className, std::string addressAttribute);

    std::string typeName() const override { return className_; }
    void forwardMessage(const std::string& /*msg*/) override {}

protected:
    void openPage() const;

private:
    std::string className_;
    std::string addressAttribute_;
};

// Dimmed, lights up under the pointer.
class HoverWebLink : public WebLink {
public:
    using WebLink::WebLink;
    TRELVOX_SCRIPT_TABLE()
    void init() override;
};

// Centred on the scene, pulses every 5 seconds.
class PulsingWebLink : public WebLink {
public:
    using WebLink::WebLink;
    TRELVOX_SCRIPT_TABLE()
    void init() override;
};

// Enters the links under their names, each with the attribute of its address.
void registerWebLinks(trelvox::behavior::ClassRegistry& registry);

}  // namespace game::scripts
