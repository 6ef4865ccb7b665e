/*
 * Turns an infection type into a help panel type or a name to show. The panel lookup goes through
 * a fixed id table, the name lookup through one of two lists picked by the "Langage" game
 * attribute. Neither changes any state, so they can be called in any order.
 */
#include "game/scripts/help/HelpDisplayTools.h"

#include <initializer_list>
#include <iterator>

#include "game/scripts/kit/GameHelpers.h"
#include "trelvox/models/actor/ActorType.h"

namespace game::scripts {

namespace {

using trelvox::base::ListRef;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::Script;

// Infection type to help panel type.
constexpr int kPanels[] = {566, 550, 552, 556, 554};
// The panel of the rules, for a level without a virus kind.
constexpr int kOtherPanel = 653;

ListRef names(std::initializer_list<const char*> texts) {
    auto list = std::make_shared<ValueList>();
    for (const char* t : texts) list->push_back(Value(t));
    return list;
}

std::string nameIn(const ListRef& list, double type, const char* unknown) {
    // Written as a negated range test so that NaN, which fails both comparisons, is also turned
    // away before the cast to an index. With five names, 4.9 reads entry 4, while 5 and -0.5 give
    // the unknown text.
    if (!list || !(type >= 0 && type < double(list->size()))) return unknown;
    const Value& v = (*list)[std::size_t(type)];
    return v.isNull() ? std::string() : v.toString();
}

}  // namespace

// Built from the same constants the panel lookup uses, so a panel id changed there is reported
// here too.
std::vector<int> HelpDisplayTools::usedResources() {
    std::vector<int> ids(std::begin(kPanels), std::end(kPanels));
    ids.push_back(kOtherPanel);
    return ids;
}

HelpDisplayTools::HelpDisplayTools(trelvox::engine::Actor* actor)
    : ActorScript(actor),
      _VirusNamesEN(names({"Worrying", "Resistant", "Widespread", "Serious", "Insidious"})),
      _VirusNamesFR(names({"Inqui~x00e9tant", "R~x00e9sistant", "Omnipr~x00e9sent", "S~x00e9rieux", "Insidieux"})) {}

TRELVOX_SCRIPT_MEMBERS(HelpDisplayTools, ActorScript) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_ATTRIBUTE_AS(_VirusNamesEN, "VirusNames_EN");
    TRELVOX_ATTRIBUTE_AS(_VirusNamesFR, "VirusNames_FR");
    TRELVOX_METHOD(_customBlock_GetHelpDiplayFromInfectionType);
    TRELVOX_METHOD(_customBlock_GetVirusNameFromInfectionType);
}

std::shared_ptr<trelvox::models::actor::ActorType> HelpDisplayTools::_customBlock_GetHelpDiplayFromInfectionType(
    double infectionType) {
    // The position in the table is the infection type: 2 gives 552, while 5, -1 or NaN match
    // nothing and fall through to 653.
    for (int kind = 0; kind < int(std::size(kPanels)); ++kind)
        if (infectionType == kind) return Script::getActorType(kPanels[kind]);
    return Script::getActorType(kOtherPanel);
}

std::string HelpDisplayTools::_customBlock_GetVirusNameFromInfectionType(double infectionType) {
    const Value language = getGameAttribute("Langage");
    // An unset language counts as 0.
    if (language.isNull() || (language.isNumber() && language.asNumber() == 0))
        return nameIn(_VirusNamesEN, infectionType, "Unkonwn");
    if (language.isNumber() && language.asNumber() == 1) return nameIn(_VirusNamesFR, infectionType, "Inconnu");
    return "-";
}

}  // namespace game::scripts
