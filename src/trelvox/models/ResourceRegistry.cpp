/*
 * Keeps one process-wide pointer to the current registry for lookups to go through; it does not
 * own the registry, so null must be installed before an installed registry is destroyed.
 */
#include "trelvox/models/ResourceRegistry.h"

#include "trelvox/models/Resource.h"

namespace trelvox::models {

namespace {
ResourceRegistry*& slot() {
    static ResourceRegistry* registry = nullptr;
    return registry;
}
}  // namespace

ResourceRegistry* ResourceRegistry::installed() { return slot(); }

void ResourceRegistry::install(ResourceRegistry* registry) { slot() = registry; }

std::shared_ptr<Resource> ResourceRegistry::find(int32_t id) {
    ResourceRegistry* r = slot();
    return r ? r->resource(id) : nullptr;
}

}  // namespace trelvox::models
