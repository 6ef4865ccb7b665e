#include "trelvox/behavior/MemberTable.h"

#include <stdexcept>

namespace trelvox::behavior {

void MemberTable::add(Member m) {
    // A class names each member once; a second one is a fault of the class.
    if (!index_.emplace(m.name, members_.size()).second)
        throw std::logic_error("member table: \"" + m.name + "\" is declared twice");
    members_.push_back(std::move(m));
}

const MemberTable::Member* MemberTable::find(const std::string& name) const {
    for (const MemberTable* t = this; t; t = t->base_) {
        auto it = t->index_.find(name);
        if (it != t->index_.end()) return &t->members_[it->second];
    }
    return nullptr;
}

std::vector<std::string> MemberTable::fieldNames() const {
    std::vector<std::string> out;
    for (const MemberTable* t = this; t; t = t->base_)
        for (const Member& m : t->members_)
            if (m.isField()) out.push_back(m.name);
    return out;
}

}  // namespace trelvox::behavior
