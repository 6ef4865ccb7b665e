/*
 * Keeps the ids and names of one kind of record in both directions and refuses a repeat by telling
 * what holds it and where. Adding a record claims its id first and then its name, in the table's
 * own maps or in a shared table that several kinds draw on. Resolving turns an id or a name from a
 * source into an id of this kind, and looks into the shared table only to word the error better.
 * Records must therefore be added before anything refers to them.
 */
#include "compiler/Names.h"

namespace compiler {

namespace {
// "file:line" of a node, for "first given at ...".
std::string placeOf(const Node& at) { return at.file().placeOf(at.path(), false); }

std::string withArticle(const std::string& kind) {
    // Looks at the first letter only, in lower case: "atlas" gets "an", "scene" gets "a".
    bool vowel = !kind.empty() && std::string("aeiou").find(kind[0]) != std::string::npos;
    return (vowel ? "an " : "a ") + kind;
}
}  // namespace

void Names::claimId(std::int32_t id, const std::string& kind, const Node& at) {
    auto it = idPlaces_.find(id);
    if (it != idPlaces_.end())
        at.fail("id " + std::to_string(id) + " is taken by " + it->second.kind + " (" + it->second.where + ")");
    idPlaces_[id] = {kind, placeOf(at)};
}

void Names::claimName(const std::string& name, const std::string& kind, const Node& at) {
    auto it = namePlaces_.find(name);
    if (it != namePlaces_.end())
        at.fail("the name \"" + name + "\" is taken by " + it->second.kind + " (" + it->second.where + ")");
    namePlaces_[name] = {kind, placeOf(at)};
}

void Names::add(std::int32_t id, const std::string& name, const Node& at) {
    Names* idTable = sharedIds_ ? sharedIds_ : this;
    Names* nameTable = sharedNames_ ? sharedNames_ : this;
    idTable->claimId(id, "the " + kind_ + " " + (name.empty() ? std::to_string(id) : "\"" + name + "\""), at);
    byId_[id] = name;
    if (idTable != this) idTable->byId_[id] = name;
    if (name.empty()) return;
    if (sharedNamesAllowed_) {
        // The first record of a name keeps it in byName_, and later ones only raise the count.
        // With "Door" given to 4 and then 9, idOf gives 4 while resolve refuses the name as
        // ambiguous.
        if (nameUses_[name]++ == 0) byName_[name] = id;
        return;
    }
    nameTable->claimName(name, "the " + kind_ + " " + std::to_string(id), at);
    byName_[name] = id;
    if (nameTable != this) nameTable->byName_[name] = id;
}

// Overwrites without a check and touches this table alone, never a shared one.
void Names::addBuiltIn(std::int32_t id, const std::string& name) {
    idPlaces_[id] = {"the engine's " + kind_ + " \"" + name + "\"", "built in"};
    namePlaces_[name] = {"the engine's " + kind_ + " " + std::to_string(id), "built in"};
    byId_[id] = name;
    byName_[name] = id;
}

std::optional<std::int32_t> Names::idOf(const std::string& name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return std::nullopt;
    return it->second;
}

const std::string& Names::nameOf(std::int32_t id) const {
    // A static, so that the reference stays valid; an unknown id and an unnamed record both give
    // the empty string.
    static const std::string none;
    auto it = byId_.find(id);
    return it == byId_.end() ? none : it->second;
}

std::int32_t Names::resolve(const Node& ref) const {
    if (ref.isString()) {
        const std::string& name = ref.asString();
        auto uses = nameUses_.find(name);
        // Tested before idOf, which would quietly give the first of several.
        if (uses != nameUses_.end() && uses->second > 1)
            ref.fail("more than one " + kind_ + " is named \"" + name + "\"; name it by its id");
        if (auto id = idOf(name)) return *id;
        const Names* names = sharedNames_ ? sharedNames_ : this;
        auto other = names->namePlaces_.find(name);
        if (other != names->namePlaces_.end() && names != this)
            ref.fail("\"" + name + "\" is " + other->second.kind + ", not " + withArticle(kind_));
        ref.fail("no " + kind_ + " is named \"" + name + "\"");
    }
    if (!ref.isInteger()) ref.fail("must name " + withArticle(kind_) + " by its id or its name");
    std::int32_t id = ref.asInt();
    if (hasId(id)) return id;
    const Names* ids = sharedIds_ ? sharedIds_ : this;
    auto other = ids->idPlaces_.find(id);
    if (other != ids->idPlaces_.end() && ids != this)
        ref.fail("id " + std::to_string(id) + " is " + other->second.kind + ", not " + withArticle(kind_));
    ref.fail("no " + kind_ + " has the id " + std::to_string(id));
}

}  // namespace compiler
