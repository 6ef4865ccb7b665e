/*
 * Builds a resource's text id, reloads graphics by unloading first, and asks the installed
 * registry about atlases, which count as inactive without one.
 */
#include "trelvox/models/Resource.h"

#include "trelvox/models/ResourceRegistry.h"

namespace trelvox::models {

Resource::Resource(int32_t ID, std::string name, int32_t atlasID) : ID(ID), atlasID(atlasID), name(std::move(name)) {
    // The parameter has been moved from, so the member is read.
    sID = std::to_string(ID) + "," + this->name;
}

bool Resource::isAtlasActive() const { return isAtlasActive(atlasID); }

bool Resource::isAtlasActive(int32_t atlasID) {
    ResourceRegistry* r = ResourceRegistry::installed();
    return r && r->isAtlasActive(atlasID);
}

void Resource::reloadGraphics(int32_t) {
    unloadGraphics();
    loadGraphics();
}

}  // namespace trelvox::models
