/*
 * Enters one factory per scene or actor type id into the registry, so that each class name built
 * from an id yields a script that does nothing. One shared class serves a whole table of ids, and
 * the name handed to it is all that differs. Three actor ids outside the tables get a subclass
 * that adds a single attribute. The registry knows none of these names until registerEmptyEvents
 * has been called with it.
 */
#include "game/scripts/events/EmptyEvents.h"

#include <array>

#include "trelvox/behavior/ClassRegistry.h"

namespace game::scripts {

namespace {

using trelvox::base::ValueList;
using trelvox::behavior::ActorScript;
using trelvox::behavior::Convert;
using trelvox::engine::Actor;

// The scenes of the game data whose event script carries no events.
constexpr std::array<int, 45> kEmptySceneEvents = {
    0,   78,  80,  81,  82,  83,  84,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,  96,  97,  100, 101, 105, 106,
    107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 127, 128, 129, 130, 131, 132};

// The actor types whose event script carries no events and no attribute.
constexpr std::array<int, 82> kEmptyActorEvents = {
    6,   8,   32,  34,  38,  40,  42,  44,  46,  48,  50,  52,  54,  56,  58,  60,  62,  64,  66,  68,  70,
    72,  74,  76,  78,  95,  99,  116, 118, 157, 210, 214, 216, 219, 265, 314, 318, 453, 478, 525, 527, 529,
    531, 533, 535, 537, 543, 545, 550, 552, 554, 556, 558, 560, 562, 564, 566, 568, 570, 572, 574, 576, 578,
    580, 609, 613, 621, 623, 645, 647, 649, 653, 655, 657, 662, 816, 818, 820, 822, 824, 837, 839};

// Made with the owning actor the argument list gives, none when it gives no actor.
template <class T>
void addActorEvents(trelvox::behavior::ClassRegistry& registry, int id) {
    std::string name = "ActorEvents_" + std::to_string(id);
    // The factory keeps its own copy of the name, since it may run after this function has
    // returned. Id 6 gives ActorEvents_6.
    registry.add(
        name,
        [name](const ValueList& args) {
            // The owner is the second argument, so a shorter list makes a script with a null actor
            // instead of reading past the end.
            Actor* actor = args.size() > 1 ? Convert<Actor*>::from(args[1]) : nullptr;
            return std::make_shared<T>(actor, name);
        },
        &T::table);
}

}  // namespace

TRELVOX_SCRIPT_MEMBERS(EmptySceneEvents, SceneScript) {}

TRELVOX_SCRIPT_MEMBERS(EmptyActorEvents, ActorScript) {}

TRELVOX_SCRIPT_MEMBERS(TextValueEvents, EmptyActorEvents) { TRELVOX_ATTRIBUTE(_TextValue); }

TRELVOX_SCRIPT_MEMBERS(ActivatedEvents, EmptyActorEvents) { TRELVOX_ATTRIBUTE(_Activated); }

void registerEmptyEvents(trelvox::behavior::ClassRegistry& registry) {
    for (int id : kEmptySceneEvents) {
        std::string name = "SceneEvents_" + std::to_string(id);
        registry.add(
            name, [name](const ValueList&) { return std::make_shared<EmptySceneEvents>(name); },
            &EmptySceneEvents::table);
    }
    for (int id : kEmptyActorEvents) addActorEvents<EmptyActorEvents>(registry, id);
    // Ids 2, 437 and 440 are not in kEmptyActorEvents, so no name is entered twice.
    addActorEvents<TextValueEvents>(registry, 2);
    addActorEvents<ActivatedEvents>(registry, 437);
    addActorEvents<ActivatedEvents>(registry, 440);
}

}  // namespace game::scripts
