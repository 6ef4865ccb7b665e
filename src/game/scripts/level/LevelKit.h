#pragma once

// What the level-flow behaviours share: the names and actor types they talk
// to, the player's language, numbers written as the game writes them, the
// scene's named layers and snapshots of live actors.

#include <memory>
#include <string>
#include <vector>

#include "game/scripts/kit/GameHelpers.h"
#include "trelvox/base/Value.h"
#include "trelvox/behavior/Script.h"

namespace trelvox::models::scene {
class RegularLayer;
}

namespace game::scripts::flow {

// Behaviour names.
inline constexpr const char* LEVEL_MANAGER = "Board_LevelManager";
inline constexpr const char* LEVEL_NUMBER = "Level_Number";
inline constexpr const char* SYRINGE = "Syringe_Code";
inline constexpr const char* TOKEN = "ActorEvents_201";
inline constexpr const char* RED_COUNTER = "ActorEvents_688";
inline constexpr const char* STAR = "ActorEvents_486";
inline constexpr const char* TIME_BAR = "ActorEvents_379";
inline constexpr const char* BANNER = "ActorEvents_722";
inline constexpr const char* TEXT_CODE = "Text_Code";
inline constexpr const char* TEXT_HELP = "TextHelp_Code";
inline constexpr const char* HELP_CODE = "HelpDisplay_Code";
inline constexpr const char* HELP_TOOLS = "HelpDisplay_Tools";
inline constexpr const char* SELECTION = "Board_CardSelection";
inline constexpr const char* PLACEMENT = "Board_CardsPlacement";
inline constexpr const char* SHOW = "Board_CardsShow";
inline constexpr const char* INFECTION = "Board_Infection";
inline constexpr const char* CARD_INFECTION = "Card_Infection";
inline constexpr const char* TURN_EFFECT = "Card_TurnEffect";

// Actor types.
inline constexpr int NEXT_LEVEL_TYPE = 163;
inline constexpr int RETRY_TYPE = 161;
inline constexpr int TOKEN_TYPE = 201;
inline constexpr int INTRO_TEXT_TYPE = 219;
inline constexpr int SPARKLE_TYPE = 263;
inline constexpr int TIME_BAR_TYPE = 379;
inline constexpr int BURST_TYPE = 447;
inline constexpr int VICTORY_PICTURE_TYPE = 450;
inline constexpr int SYRINGE_TYPE = 453;
inline constexpr int GRADUATION_TYPE = 459;
inline constexpr int STAR_TYPE = 486;
inline constexpr int TEXT_TYPE = 537;
inline constexpr int HELP_BUTTON_TYPE = 582;
inline constexpr int VIRUS_ICON_TYPE = 586;
inline constexpr int RED_COUNTER_TYPE = 688;
inline constexpr int BANNER_TYPE = 722;

// The five virus looks by infection type; "Worrying" for any other.
const char* virusLook(double infectionType);

// The player's language: 0 English (also when "Langage" is missing), 1
// French, -1 any other value.
int language();

// A number as the game's texts show it: a whole number without a decimal
// point, any other in its shortest form of at most 15 significant digits.
std::string numberText(double d);

// The scene's layer of that name (the engine traces an unknown name and
// gives the top layer); none without a scene.
std::shared_ptr<trelvox::models::scene::RegularLayer> layerNamed(const std::string& name);
void moveToLayerNamed(trelvox::engine::Actor& actor, const std::string& name);
// An actor of the type from the recycling pool, on the named layer or in
// front; none when the type or the layer does not exist.
ActorPtr createOnLayer(int typeID, double x, double y, const std::string& layerName);
ActorPtr createInFront(int typeID, double x, double y);

// A question to the level manager; none when it is not there.
trelvox::base::Value askManager(const std::string& msg, const trelvox::base::ValueList& args = {});
// The syringe the level manager holds, or none.
ActorPtr managerSyringe();

}  // namespace game::scripts::flow
