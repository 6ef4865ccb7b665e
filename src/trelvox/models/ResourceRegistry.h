#pragma once

#include <cstdint>
#include <memory>

namespace trelvox::models {

class Resource;

// What the models ask of the data registry, which is built above them: a
// resource by id (read on first request) and whether an atlas is active. The
// registry installs itself while it exists; before that no resource is found
// and no atlas is active.
class ResourceRegistry {
public:
    virtual ~ResourceRegistry() = default;
    // Null when the data holds no resource of that id.
    virtual std::shared_ptr<Resource> resource(int32_t id) = 0;
    virtual bool isAtlasActive(int32_t atlasID) const = 0;

    static ResourceRegistry* installed();
    static void install(ResourceRegistry* registry);
    // The resource of that id from the installed registry, or null.
    static std::shared_ptr<Resource> find(int32_t id);
};

}  // namespace trelvox::models
