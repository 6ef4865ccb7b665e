#include "trelvox/models/Resource.h"

#include "trelvox/models/ResourceRegistry.h"

namespace trelvox::models {

Resource::Resource(int32_t ID, std::string name, int32_t atlasID) : ID(ID), atlasID(atlasID), name(std::move(name)) {
    sID = std::to_string(ID) + "," + this->name;
}

namespace {
ResourceRegistry*& registrySlot() {
    static ResourceRegistry* registry = nullptr;
    return registry;
}
}  // namespace

ResourceRegistry* ResourceRegistry::installed() { return registrySlot(); }
void ResourceRegistry::install(ResourceRegistry* registry) { registrySlot() = registry; }

std::shared_ptr<Resource> ResourceRegistry::find(int32_t id) {
    ResourceRegistry* r = registrySlot();
    return r ? r->resource(id) : nullptr;
}

bool Resource::isAtlasActive() const { return isAtlasActive(atlasID); }

bool Resource::isAtlasActive(int32_t atlasID) {
    ResourceRegistry* r = registrySlot();
    return r && r->isAtlasActive(atlasID);
}

void Resource::reloadGraphics(int32_t) {
    unloadGraphics();
    loadGraphics();
}

}  // namespace trelvox::models
