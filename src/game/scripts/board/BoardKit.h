#pragma once

// What the board's behaviours share: the card kinds, snapshots of the live
// cards and actors of a type, a random draw that never draws from an empty
// list, questions answered as flags, and the named layers the board uses.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "game/scripts/kit/GameHelpers.h"
#include "trelvox/base/Value.h"

namespace trelvox::models::scene {
class RegularLayer;
}

namespace game::scripts::board {

// Card actor types: home and work cards of the first and the second set.
inline constexpr int HOME_CARD = 2;
inline constexpr int WORK_CARD = 6;
inline constexpr int HOME_CARD_BLUE = 214;
inline constexpr int WORK_CARD_BLUE = 216;

inline constexpr int VIRUS_TYPE = 88;
inline constexpr int PILL_TYPE = 711;
inline constexpr int CARD_BUBBLE_TYPE = 662;
inline constexpr int TEXT_LABEL_TYPE = 537;
inline constexpr int SPARKLE_TYPE = 263;
inline constexpr int TOKEN_TYPE = 201;

// The animation of a card's face.
inline constexpr const char* CARD_FACE = "Recto";

// Behaviour names the board talks to.
inline constexpr const char* SELECTION = "Board_CardSelection";
inline constexpr const char* PLACEMENT = "Board_CardsPlacement";
inline constexpr const char* SHOW = "Board_CardsShow";
inline constexpr const char* INFECTION = "Board_Infection";
inline constexpr const char* LEVEL_MANAGER = "Board_LevelManager";
inline constexpr const char* TURN_EFFECT = "Card_TurnEffect";
inline constexpr const char* HINT = "Card_Hint";
inline constexpr const char* CARD_INFECTION = "Card_Infection";
inline constexpr const char* CHARACTER = "Character_Code";
inline constexpr const char* BULLE = "Character_Bulle";
inline constexpr const char* VIRUS = "Virus_Code";

// The actor type's id, or -1 for none.
int typeIDOf(const trelvox::engine::Actor* actor);
inline int typeIDOf(const ActorPtr& actor) { return typeIDOf(actor.get()); }

// A uniform index into a list of n entries, both ends included; -1 when the
// list is empty, so that nothing is drawn from it.
int randomIndex(std::size_t n);

// The answer of the behaviour, read as a flag: none counts as false.
bool ask(const ActorPtr& actor, const std::string& behaviorName, const std::string& msg,
         const trelvox::base::ValueList& args = {});
bool askScene(const std::string& behaviorName, const std::string& msg, const trelvox::base::ValueList& args = {});

// The list's entries that hold actors, in order; a copy.
std::vector<ActorPtr> actorsIn(const trelvox::base::ListRef& list);
// Takes the first entry equal to the value out; false when none is.
bool removeFirst(const trelvox::base::ListRef& list, const trelvox::base::Value& v);
bool listContains(const trelvox::base::ListRef& list, const trelvox::base::Value& v);

// The scene's layer of that name (the engine warns and gives the top layer
// for an unknown name); none without a scene.
std::shared_ptr<trelvox::models::scene::RegularLayer> layerNamed(const std::string& name);
void moveToLayerNamed(trelvox::engine::Actor& actor, const std::string& name);
// An actor of the type made through the recycling pool on the named layer.
ActorPtr createOnLayer(int typeID, double x, double y, const std::string& layerName);

}  // namespace game::scripts::board
