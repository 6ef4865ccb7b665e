#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "compiler/Source.h"

namespace compiler {

// The ids and names of one kind of thing ("tileset", "group", "layer"). A
// source refers to one by its id (a whole number) or by its name (a text).
// Several kinds may share one id space and one name space, as the resources
// of a game do: then an id or a name is unique over all of them.
class Names {
public:
    explicit Names(std::string kind, Names* sharedIds = nullptr, Names* sharedNames = nullptr)
        : kind_(std::move(kind)), sharedIds_(sharedIds), sharedNames_(sharedNames) {}

    const std::string& kind() const { return kind_; }

    // Declares an id and its name (an empty name is reachable by id only).
    // Fails at `at` when the id or the name is taken.
    void add(std::int32_t id, const std::string& name, const Node& at);
    // An entry that no source declares (the engine's own groups).
    void addBuiltIn(std::int32_t id, const std::string& name);
    // Lets several entries share a name; a reference by that name then fails.
    void allowSharedNames() { sharedNamesAllowed_ = true; }
    bool hasId(std::int32_t id) const { return byId_.count(id) > 0; }
    std::optional<std::int32_t> idOf(const std::string& name) const;
    const std::string& nameOf(std::int32_t id) const;
    const std::map<std::int32_t, std::string>& ids() const { return byId_; }

    // The id a reference names, or a failure at the reference.
    std::int32_t resolve(const Node& ref) const;

private:
    struct Place {
        std::string kind;
        std::string where;
    };
    void claimId(std::int32_t id, const std::string& kind, const Node& at);
    void claimName(const std::string& name, const std::string& kind, const Node& at);

    std::string kind_;
    Names* sharedIds_;
    Names* sharedNames_;
    std::map<std::int32_t, std::string> byId_;
    std::map<std::string, std::int32_t> byName_;
    std::map<std::int32_t, Place> idPlaces_;
    std::map<std::string, Place> namePlaces_;
    bool sharedNamesAllowed_ = false;
    std::map<std::string, int> nameUses_;
};

}  // namespace compiler
