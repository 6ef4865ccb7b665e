#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trelvox/base/Value.h"

namespace trelvox::models {

// Base of every loadable asset: id, name and atlas. Graphics come and go with
// the atlas through the three hooks; the base hooks do nothing.
class Resource : public base::Object {
public:
    Resource(int32_t ID, std::string name, int32_t atlasID);
    ~Resource() override = default;

    int32_t ID;
    int32_t atlasID;
    std::string name;
    std::string sID;  // id + "," + name, fixed at construction

    std::string typeName() const override { return "Resource"; }
    std::string toString() const override { return sID; }

    // True when the game model holds an active atlas under atlasID.
    bool isAtlasActive() const;
    // The same for any atlas id (through the installed registry).
    static bool isAtlasActive(int32_t atlasID);

    virtual void loadGraphics() {}
    virtual void unloadGraphics() {}
    virtual void reloadGraphics(int32_t subID);
    // Lets go of the graphics when nothing outside this resource holds any of
    // its images, keeping everything else, so that loadGraphics reads them
    // again as they were; true when it let go of some. The base holds none.
    virtual bool releaseGraphics() { return false; }
    // The bytes of the pixels its loaded graphics hold (each image once).
    virtual std::uint64_t graphicsBytes() const { return 0; }
};

// A set of resources whose graphics load and unload together.
class Atlas {
public:
    Atlas(int32_t ID, std::string name, bool allScenes, std::vector<int32_t> members)
        : ID(ID), name(std::move(name)), allScenes(allScenes), active(allScenes), members(std::move(members)) {}

    int32_t ID;
    std::string name;
    bool allScenes;
    bool active;
    std::vector<int32_t> members;
};

// One actor group of the game.
struct GroupDef {
    int32_t ID;
    std::string name;
};

// A pair of groups that collide.
struct CollisionGroupDef {
    int32_t group1;
    int32_t group2;
};

}  // namespace trelvox::models
