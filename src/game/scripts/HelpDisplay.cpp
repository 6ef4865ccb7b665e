/*
 * Works out where a help panel stands in the virus or rules row and whether the player has
 * unlocked it. On init() a panel builds both lists and looks for its own actor type in each, which
 * sets the current list and position that the later unlock checks and updates rely on. Progress
 * lives in two game attributes, shared by all panels, that act as thresholds against those
 * positions. The static check repeats the search for any given type, so it needs no panel
 * instance, but it overwrites the shared "TempList" and "TempNumber".
 */
#include "game/scripts/HelpDisplay.h"

#include <array>

#include "game/scripts/GameHelpers.h"
#include "trelvox/models/actor/ActorType.h"

namespace game::scripts {

namespace {

using trelvox::base::ListRef;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::MemberTable;
using trelvox::behavior::Script;

// The panel types of the row, in browsing order.
constexpr std::array<int, 5> kVirusPanels = {556, 552, 554, 550, 566};
// Order is part of the unlock rule, since "MaxHelpR" is compared with positions: a value of 2
// unlocks 558, 653 and 560. Inserting or moving an id changes what an existing value unlocks.
constexpr std::array<int, 7> kRulesPanels = {558, 653, 560, 562, 655, 568, 564};

template <std::size_t N>
ListRef newTempList(const std::array<int, N>& ids) {
    auto list = std::make_shared<ValueList>();
    // The attribute is given the list before it is filled; both refer to the same list, so the
    // entries pushed below, and a later clear(), show in "TempList" too.
    Script::setGameAttribute("TempList", Value(list));
    for (int id : ids) list->push_back(Value(Script::getActorType(id)));
    return list;
}

// A missing entry is no panel: none matches it, not even none.
bool samePanel(const Value& entry, const HelpDisplay::ActorTypePtr& type) { return type && actorTypeOf(entry) == type; }

double attribute(const char* name) { return number(Script::getGameAttribute(name)); }

// Raises, never lowers.
void raise(const char* name, double to) {
    if (attribute(name) < to) Script::setGameAttribute(name, Value(to));
}

}  // namespace

HelpDisplay::HelpDisplay(trelvox::engine::Actor* actor) : ActorScript(actor) {
    // The second string of each pair must match a field name entered in table().
    nameMap.set("VirusExplanationsList", "_VirusExplanationsList");
    nameMap.set("RulesExplanationsList", "_RulesExplanationsList");
    nameMap.set("CurrentExplanationsList", "_CurrentExplanationsList");
    nameMap.set("PositionInList", "_PositionInList");
    nameMap.set("TempNumber", "_TempNumber");
    nameMap.set("tempActorType", "_tempActorType");
    nameMap.set("InfectionType", "_InfectionType");
}

const MemberTable& HelpDisplay::table() {
    static const MemberTable t = [] {
        MemberTable m(&ActorScript::table());
        m.field("_VirusExplanationsList", &HelpDisplay::_VirusExplanationsList)
            .field("_RulesExplanationsList", &HelpDisplay::_RulesExplanationsList)
            .field("_CurrentExplanationsList", &HelpDisplay::_CurrentExplanationsList)
            .field("_PositionInList", &HelpDisplay::_PositionInList)
            .field("_TempNumber", &HelpDisplay::_TempNumber)
            .field("_tempActorType", &HelpDisplay::_tempActorType)
            .field("_InfectionType", &HelpDisplay::_InfectionType)
            .function("_customBlock_GlobalGetVirusExplainationsList",
                      &HelpDisplay::_customBlock_GlobalGetVirusExplainationsList)
            .function("_customBlock_GlobalGetRulesList", &HelpDisplay::_customBlock_GlobalGetRulesList)
            .function("_customBlock_GlobalHasHelpBeenShown", &HelpDisplay::_customBlock_GlobalHasHelpBeenShown)
            .method("_customBlock_CreateVirusExplanationsList", &HelpDisplay::_customBlock_CreateVirusExplanationsList)
            .method("_customBlock_CreateRulesList", &HelpDisplay::_customBlock_CreateRulesList)
            .method("_customBlock_SetSelfPositionIfInList", &HelpDisplay::_customBlock_SetSelfPositionIfInList)
            .method("_customBlock_IsHelpUnlocked", &HelpDisplay::_customBlock_IsHelpUnlocked)
            .method("_customBlock_UpdateUnlockedHelp", &HelpDisplay::_customBlock_UpdateUnlockedHelp)
            .method("init", &HelpDisplay::init)
            .method("forwardMessage", &HelpDisplay::forwardMessage);
        return m;
    }();
    return t;
}

// A type found in neither list leaves the current list unset, and both unlock tests then answer
// no.
void HelpDisplay::init() {
    _customBlock_CreateVirusExplanationsList();
    _customBlock_CreateRulesList();
}

ListRef HelpDisplay::_customBlock_GlobalGetVirusExplainationsList() { return newTempList(kVirusPanels); }

ListRef HelpDisplay::_customBlock_GlobalGetRulesList() { return newTempList(kRulesPanels); }

bool HelpDisplay::_customBlock_GlobalHasHelpBeenShown(const ActorTypePtr& type) {
    struct Row {
        ListRef (*build)();
        const char* unlocked;
        bool countsFromEnd;
    };
    for (Row row : {Row{&_customBlock_GlobalGetVirusExplainationsList, "MaxHelpV", true},
                    Row{&_customBlock_GlobalGetRulesList, "MaxHelpR", false}}) {
        ListRef list = row.build();
        double position = 0;
        Script::setGameAttribute("TempNumber", Value(position));
        for (const Value& entry : *list) {
            if (samePanel(entry, type)) {
                // The virus row opens from its last panel backwards. Of five entries, 566 at
                // position 4 needs 5 - 5 = 0 and 552 at position 1 needs 5 - 2 = 3; a rules panel
                // needs just its position.
                double needed = row.countsFromEnd ? double(list->size()) - (position + 1) : position;
                bool shown = attribute(row.unlocked) >= needed;
                // The clear destroys the entry the loop is looking at, so the answer is worked out
                // first and the loop is left at once.
                list->clear();
                return shown;
            }
            position += 1;
            Script::setGameAttribute("TempNumber", Value(position));
        }
    }
    return false;
}

void HelpDisplay::_customBlock_CreateVirusExplanationsList() {
    _VirusExplanationsList = _customBlock_GlobalGetVirusExplainationsList();
    _customBlock_SetSelfPositionIfInList(_VirusExplanationsList);
}

void HelpDisplay::_customBlock_CreateRulesList() {
    _RulesExplanationsList = _customBlock_GlobalGetRulesList();
    _customBlock_SetSelfPositionIfInList(_RulesExplanationsList);
}

void HelpDisplay::_customBlock_SetSelfPositionIfInList(const ListRef& list) {
    _TempNumber = 0;
    if (!list) return;
    const ActorTypePtr own = actor ? actor->getType() : nullptr;
    for (const Value& entry : *list) {
        if (samePanel(entry, own)) {
            _CurrentExplanationsList = list;
            // Copied because _TempNumber is only a running counter, reset by the next search.
            _PositionInList = _TempNumber;
            return;
        }
        _TempNumber += 1;
    }
}

bool HelpDisplay::_customBlock_IsHelpUnlocked() {
    // Same threshold as in the static check, taken from the position stored by init() instead of a
    // new search.
    if (inVirusList()) return attribute("MaxHelpV") >= double(_VirusExplanationsList->size()) - (_PositionInList + 1);
    if (inRulesList()) return attribute("MaxHelpR") >= _PositionInList;
    return false;
}

void HelpDisplay::_customBlock_UpdateUnlockedHelp() {
    // Raises to exactly the value the unlock test asks for. Opening 554, at position 2 of 5,
    // raises "MaxHelpV" to 2, which also covers 550 and 566 after it.
    if (inVirusList()) raise("MaxHelpV", double(_VirusExplanationsList->size()) - (_PositionInList + 1));
    if (inRulesList()) raise("MaxHelpR", _PositionInList);
    if (inVirusList()) return;
    // A rules panel opened from a level unlocks the level's virus panel too.
    _tempActorType = actorTypeOf(
        sayTo(actor, "HelpDisplay_Tools", "_customBlock_GetHelpDiplayFromInfectionType", {Value(_InfectionType)}));
    const std::size_t length = _VirusExplanationsList ? _VirusExplanationsList->size() : 0;
    _TempNumber = 0;
    // The length test comes first, so a missing list, counted as length 0, is never dereferenced.
    // With no type to look for, nothing matches and the search runs to the end.
    while (_TempNumber < double(length) &&
           !samePanel((*_VirusExplanationsList)[std::size_t(_TempNumber)], _tempActorType))
        _TempNumber += 1;
    // A type found at position 3 of 5 raises the count to 1. When none is found, _TempNumber
    // equals the length and the target is -1, which leaves a count of zero or more unchanged.
    raise("MaxHelpV", double(length) - (_TempNumber + 1));
}

void registerHelpDisplay(trelvox::behavior::ClassRegistry& registry) {
    registry.addActorScript<HelpDisplay>(HelpDisplay::CLASS_NAME);
}

}  // namespace game::scripts
