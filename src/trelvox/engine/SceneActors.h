#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "trelvox/engine/Actor.h"
#include "trelvox/engine/ActorTable.h"
#include "trelvox/engine/Group.h"

namespace trelvox::engine {

// The actor tables of a running scene, made by the scene load and dropped
// by the teardown.
struct SceneActors {
    // The live actors; recycled ones, the camera and terrain are not in it.
    ActorTable allActors;
    // The highest actor ID given out or seen.
    int32_t nextID = 0;
    // By actor type ID, in creation order: every actor made with the type,
    // live or recycled, until it is removed.
    std::map<int32_t, std::vector<ActorPtr>> actorsOfType;
    // The pools by actor type ID: the type's actors, live or recycled, in
    // creation order; a recycled one is handed out again.
    std::map<int32_t, std::vector<ActorPtr>> recycledActorsOfType;
    // How many actors of each pool are recycled, so that a pool without one
    // is not searched.
    std::map<int32_t, int32_t> recycledCount;
    std::map<int32_t, std::shared_ptr<Group>> groups;
    std::map<std::string, std::shared_ptr<Group>> reverseGroups;
    // The scene's own actors while it loads: their scripts start last.
    std::vector<ActorPtr> actorsToCreate;
    // Actors that died in the step: they stop handling collisions at its end.
    std::vector<ActorPtr> disableCollisionList;
};

}  // namespace trelvox::engine
