/*
 * Lets several masks act as one hitbox. collide hands the other mask to the members in order and
 * copies the first hit into this list, while collideMasklist pairs the members of two lists and
 * records the hit on the other list. Adding and removing keep _masks, _count and the members' list
 * pointers in step and recompute the union box through update. Inherited group ids are resolved on
 * adding or, if there was no parent yet, when a member is tested.
 */
#include "trelvox/models/collision/Masklist.h"

#include <algorithm>

#include "platform/display/Graphics.h"
#include "trelvox/base/ScriptText.h"

namespace trelvox::models::collision {

Masklist::Masklist(std::vector<std::shared_ptr<Mask>> masks, MaskParent* p)
    : Hitbox(Kind::Masklist, 1, 1, 0, 0, true, 0) {
    solid = false;
    // Must be set before the loop, because add copies the parent to each member and resolves
    // inherited groups from it.
    parent = p;
    for (auto& m : masks) add(m);
}

Masklist::~Masklist() {
    // Members are shared and may outlive the list. One that has since joined another list keeps
    // its pointer to that list.
    for (auto& m : _masks)
        if (m && m->list == this) m->list = nullptr;
}

int32_t Masklist::resolvedGroup(Mask& m) {
    // The result replaces the inherit id, so later changes of the parent's group are not followed.
    // Without a parent the id stays unresolved.
    if (m.groupID == MASK_INHERIT_ID && m.parent) m.groupID = m.parent->maskGroupID();
    return m.groupID;
}

bool Masklist::collide(Mask& other) {
    // The count is read again each step: members added by a test are visited.
    for (std::size_t i = 0; i < _masks.size() && int32_t(i) < _count; ++i) {
        // Holding a reference keeps the member alive even if the test removes it from the list.
        std::shared_ptr<Mask> m = _masks[i];
        if (!m) continue;
        const int32_t group = resolvedGroup(*m);
        if (other.kind() != Kind::Masklist && other.groupID != MASK_REGION_ID &&
            !CollisionRules::collides(group, other.groupID))
            continue;
        if (m->collide(other)) {
            lastBounds = m->lastBounds;
            lastCheckedMask = m.get();
            lastColID = other.groupID;
            return true;
        }
    }
    return false;
}

bool Masklist::collideMasklist(Masklist& other) {
    for (std::size_t i = 0; i < _masks.size() && int32_t(i) < _count; ++i) {
        std::shared_ptr<Mask> a = _masks[i];
        if (!a) continue;
        resolvedGroup(*a);
        for (std::size_t j = 0; j < other._masks.size() && int32_t(j) < other._count; ++j) {
            std::shared_ptr<Mask> b = other._masks[j];
            if (!b) continue;
            resolvedGroup(*b);
            if (a->collide(*b)) {
                other.lastBounds = b->lastBounds;
                other.lastCheckedMask = b.get();
                other.lastColID = a->groupID;
                return true;
            }
        }
    }
    return false;
}

const std::shared_ptr<Mask>& Masklist::add(const std::shared_ptr<Mask>& mask) {
    if (!mask || !mask->isHitbox()) throw base::ScriptText("Invalid Cast");
    if (std::size_t(_count) < _masks.size())
        _masks[std::size_t(_count)] = mask;
    else
        _masks.push_back(mask);
    ++_count;
    mask->list = this;
    mask->parent = parent;
    solid = solid || mask->solid;
    update();
    // Resolved first, because the lookup below goes by the final group id.
    if (mask->groupID == MASK_INHERIT_ID && parent) mask->groupID = parent->maskGroupID();
    if (CollisionRules::groupsCollidesWith) {
        auto it = CollisionRules::groupsCollidesWith->find(mask->groupID);
        // Merged without duplicates: {1, 2} and {2, 3} give {1, 2, 3}.
        if (it != CollisionRules::groupsCollidesWith->end())
            for (int32_t g : it->second)
                if (std::find(collideTypes.begin(), collideTypes.end(), g) == collideTypes.end())
                    collideTypes.push_back(g);
    }
    return mask;
}

std::shared_ptr<Mask> Masklist::remove(const std::shared_ptr<Mask>& mask) {
    if (std::find(_masks.begin(), _masks.end(), mask) == _masks.end() || !mask) return mask;
    _temp.clear();
    for (auto& m : _masks) {
        if (m == mask) {
            mask->list = nullptr;
            mask->parent = nullptr;
            --_count;
        } else {
            _temp.push_back(m);
        }
    }
    std::swap(_masks, _temp);
    _temp.clear();
    update();
    return mask;
}

void Masklist::removeAt(int32_t index) {
    _temp.clear();
    const int32_t n = int32_t(_masks.size());
    if (n == 0) throw base::ScriptText("Mod by 0 Error.");
    // The remainder keeps the sign. With members A, B, C, index 4 removes entry 1 and leaves C, A;
    // index -1 matches no position, so nothing is removed but the order is still reversed.
    index %= n;
    for (int32_t pos = n - 1; pos >= 0; --pos) {
        auto& m = _masks[std::size_t(pos)];
        if (pos == index) {
            if (m) m->list = nullptr;
            --_count;
        } else {
            _temp.push_back(m);
        }
    }
    std::swap(_masks, _temp);
    _temp.clear();
    update();
}

void Masklist::removeAll() {
    for (auto& m : _masks)
        if (m) m->list = nullptr;
    _count = 0;
    _masks.clear();
    _temp.clear();
    update();
}

std::shared_ptr<Mask> Masklist::getMask(int32_t index) const {
    const int32_t n = int32_t(_masks.size());
    if (n == 0) throw base::ScriptText("Mod by 0 Error.");
    index %= n;
    return index < 0 ? nullptr : _masks[std::size_t(index)];
}

// A direct member gets only the new pointer; a group already resolved from an earlier parent
// stays.
void Masklist::assignTo(MaskParent* p) {
    // A nested list hands the parent on to its own members.
    for (auto& m : _masks)
        if (m) {
            if (m->kind() == Kind::Masklist)
                m->assignTo(p);
            else
                m->parent = p;
        }
    Mask::assignTo(p);
}

void Masklist::update() {
    // Members spanning 2 to 7 and 10 to 14 give x 2 and width 12. With no members x becomes 100000
    // and the width -100000.
    int32_t left = 100000, top = 100000, right = 0, bottom = 0;
    for (int32_t pos = _count - 1; pos >= 0; --pos) {
        if (std::size_t(pos) >= _masks.size() || !_masks[std::size_t(pos)]) continue;
        // The cast relies on add admitting only hitboxes.
        const auto& h = static_cast<const Hitbox&>(*_masks[std::size_t(pos)]);
        left = std::min(left, h._x);
        top = std::min(top, h._y);
        right = std::max(right, h._x + h._width);
        bottom = std::max(bottom, h._y + h._height);
    }
    _x = left;
    _y = top;
    _width = right - left;
    _height = bottom - top;
    Hitbox::update();
}

void Masklist::debugDraw(platform::display::Graphics& g, double scaleX, double scaleY) const {
    for (const auto& m : _masks)
        if (m) m->debugDraw(g, scaleX, scaleY);
}

// The copy starts without a parent. Cloned members go through add, which rebuilds the box, the
// solid flag and the group list.
std::shared_ptr<Hitbox> Masklist::clone() const {
    auto copy = std::make_shared<Masklist>();
    for (const auto& m : _masks)
        if (m) copy->add(static_cast<const Hitbox&>(*m).clone());
    return copy;
}

}  // namespace trelvox::models::collision
