#pragma once

// What every game script shares: messages to an actor that may be none,
// the conversions of dynamic values the game's rules use, and the saving
// and loading of the player's progress.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trelvox/base/Value.h"
#include "trelvox/engine/Actor.h"

namespace trelvox::models::actor {
class ActorType;
}

namespace game::scripts {

using ActorPtr = std::shared_ptr<trelvox::engine::Actor>;
using ActorTypePtr = std::shared_ptr<trelvox::models::actor::ActorType>;

// ---- messages ----
// A message to no actor calls nothing and answers nothing (null), as a
// message to a missing behaviour does: callers need not test first. (Named
// apart from ActorScript's own shout, which a behaviour would reach first.)
trelvox::base::Value sayTo(trelvox::engine::Actor* actor, const std::string& behaviorName, const std::string& msg,
                           const trelvox::base::ValueList& args = {});
trelvox::base::Value sayTo(const ActorPtr& actor, const std::string& behaviorName, const std::string& msg,
                           const trelvox::base::ValueList& args = {});
trelvox::base::Value shoutTo(trelvox::engine::Actor* actor, const std::string& msg,
                             const trelvox::base::ValueList& args = {});
trelvox::base::Value shoutTo(const ActorPtr& actor, const std::string& msg, const trelvox::base::ValueList& args = {});

// ---- conversions: every kind gives a defined result, none throws ----
// A number: null 0 (a missing value counts as 0), booleans 1 and 0, a text
// by the number it begins with, anything else 0. NaN and infinities stay.
double number(const trelvox::base::Value& v);
// A whole number, truncated toward zero: NaN 0, infinities and values
// beyond the int range held at its ends.
int whole(double d);
int whole(const trelvox::base::Value& v);
// True for true and for a number whose whole part is not 0 (as an
// attribute of kind Bool takes it); false for everything else.
bool flag(const trelvox::base::Value& v);
// The actor the value holds, or null (a dead actor is still returned: ask
// isLive where it matters).
ActorPtr actorOf(const trelvox::base::Value& v);
// The actor type the value holds, or null.
ActorTypePtr actorTypeOf(const trelvox::base::Value& v);
// Neither dead, dying nor recycled: loops over the engine's lists skip the rest.
bool isLive(const trelvox::engine::Actor* a);
inline bool isLive(const ActorPtr& a) { return isLive(a.get()); }

// ---- live actors and scene switches ----
// The cards are the actors of this group.
inline constexpr int CARD_GROUP = 5;

// The live actors of the type of that id, or of the group, in the engine's
// order, as they are now: the receivers of a message sent while walking may
// create or recycle actors meanwhile. None for a type or group the game
// does not have.
std::vector<ActorPtr> liveActorsOfType(int typeID);
std::vector<ActorPtr> liveActorsOfGroup(int groupID);
inline std::vector<ActorPtr> liveCards() { return liveActorsOfGroup(CARD_GROUP); }

// Switches to the scene of that id with a black fade out and a black fade
// in, in seconds. An id the game model does not know is traced and nothing
// switches (the engine would fall back to its first scene): false then.
bool switchToScene(int sceneID, double outSeconds, double inSeconds);

// ---- saved progress ----
inline constexpr const char* SAVE_SLOT = "mySave";

// Saves every game attribute under "mySave". "TempList" is emptied first:
// the help lists leave actor types in it, and a save holding an engine
// object fails whole. onComplete hears whether the slot was written.
void saveProgress(const std::function<void(bool)>& onComplete = nullptr);

// Called right after loadGame("mySave"), whatever it answered: puts the
// progress a save may bring back into the ranges the game works with.
// "LevelNumber" a whole number 0 to 37, "Langage" 0 or 1, "MedalsPerLevel"
// 37 whole numbers 0 to 3, "ScorePerLevel" 37 numbers of 0 or more; a short
// list is padded and a long one cut, in place. A finite number out of range
// is brought into it (truncated toward zero where it must be whole, then
// held at the range's ends); anything else takes its default (the game
// data's when that is in range, else 0); each change with one trace. The
// settings take the data's values again, and no loaded list or map holds
// itself, however deep: nothing of a save outlives its last holder.
void checkLoadedProgress();

// ---- settings of the game ----
// The pages of the web-link buttons, game attributes of the data. The data
// decides them whatever a save holds.
inline constexpr const char* GAME_PAGE_ATTRIBUTE = "WebLinkGamePage";
inline constexpr const char* DEVLOG_ATTRIBUTE = "WebLinkDevlogArticle";
inline constexpr const char* SOCIAL_PAGE_ATTRIBUTE = "WebLinkSocialPage";
// The game data's value of an attribute; null without data.
trelvox::base::Value gameDataValue(const std::string& name);

inline constexpr int LEVELS = 37;

}  // namespace game::scripts
