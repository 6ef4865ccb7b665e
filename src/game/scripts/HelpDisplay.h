#pragma once

#include <memory>
#include <string>

#include "trelvox/base/Value.h"
#include "trelvox/behavior/ActorScript.h"
#include "trelvox/behavior/ClassRegistry.h"

namespace trelvox::models::actor {
class ActorType;
}

namespace game::scripts {

// A help panel. The game's help is a row of twelve panels, one actor type
// each: five explain the virus kinds, seven the rules. This part of the
// panel knows the row: the two lists of panel types, the panel's own place
// in them, and which panels the player has unlocked ("MaxHelpV" counted
// from the end of the virus list, "MaxHelpR" from the start of the rules
// list; both only ever raised). The carousel that shows and moves the
// panels is built on it.
class HelpDisplay : public trelvox::behavior::ActorScript {
public:
    static constexpr const char* CLASS_NAME = "Design_257_257_HelpDisplayCode";
    using ActorTypePtr = std::shared_ptr<trelvox::models::actor::ActorType>;

    explicit HelpDisplay(trelvox::engine::Actor* actor);

    std::string typeName() const override { return CLASS_NAME; }
    const trelvox::behavior::MemberTable& memberTable() const override { return table(); }
    static const trelvox::behavior::MemberTable& table();

    // Lists of actor types: each list builder makes a new list, so a
    // panel's two lists are distinct and compared by identity.
    trelvox::base::ListRef _VirusExplanationsList;
    trelvox::base::ListRef _RulesExplanationsList;
    // The list the panel's own type is in; none when it is in neither.
    trelvox::base::ListRef _CurrentExplanationsList;
    double _PositionInList = 0;
    double _TempNumber = 0;
    ActorTypePtr _tempActorType;
    double _InfectionType = 0;

    // Builds the panel's two lists and finds its place in them.
    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    // "TempList" := a new list of the row's panel types, returned. An id
    // the data does not define leaves none at its place.
    static trelvox::base::ListRef _customBlock_GlobalGetVirusExplainationsList();
    static trelvox::base::ListRef _customBlock_GlobalGetRulesList();
    // Whether the panel of that type is unlocked; false for a type in
    // neither list or none. The level manager calls it directly. Leaves
    // "TempList" empty and "TempNumber" at the type's place when found; the
    // rules list and 7 otherwise.
    static bool _customBlock_GlobalHasHelpBeenShown(const ActorTypePtr& type);

    void _customBlock_CreateVirusExplanationsList();
    void _customBlock_CreateRulesList();
    void _customBlock_SetSelfPositionIfInList(const trelvox::base::ListRef& list);
    bool _customBlock_IsHelpUnlocked();
    // Unlocks this panel and, unless it is a virus panel, the virus panel
    // of the level's infection type (asked of "HelpDisplay_Tools").
    void _customBlock_UpdateUnlockedHelp();

private:
    bool inVirusList() const { return _CurrentExplanationsList && _CurrentExplanationsList == _VirusExplanationsList; }
    bool inRulesList() const { return _CurrentExplanationsList && _CurrentExplanationsList == _RulesExplanationsList; }
};

void registerHelpDisplay(trelvox::behavior::ClassRegistry& registry);

}  // namespace game::scripts
