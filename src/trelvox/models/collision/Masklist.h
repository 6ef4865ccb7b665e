#pragma once

#include <memory>
#include <vector>

#include "trelvox/models/collision/Mask.h"

namespace trelvox::models::collision {

// A mask of several members sharing one parent. Its box is the members'
// union; it is solid once one member is, and it collides with the groups its
// members' groups collide with.
class Masklist : public Hitbox {
public:
    explicit Masklist(std::vector<std::shared_ptr<Mask>> masks = {}, MaskParent* parent = nullptr);
    ~Masklist() override;

    // The first member that overlaps the other mask and whose group collides
    // with the other's (the group rule is skipped against a list or a region).
    bool collide(Mask& other) override;
    // The first pair of members that overlaps, without the group rule.
    bool collideMasklist(Masklist& other);

    // Every member must be a hitbox or a kind derived from one; anything else
    // throws "Invalid Cast".
    const std::shared_ptr<Mask>& add(const std::shared_ptr<Mask>& mask);
    // Every occurrence; a mask that is not a member changes nothing.
    std::shared_ptr<Mask> remove(const std::shared_ptr<Mask>& mask);
    // The member at index modulo the count (the sign of index): the others
    // stay in reverse order. Throws "Mod by 0 Error." on an empty list.
    void removeAt(int32_t index = 0);
    void removeAll();
    // Null for a negative remainder; throws "Mod by 0 Error." on an empty list.
    std::shared_ptr<Mask> getMask(int32_t index = 0) const;

    void assignTo(MaskParent* parent) override;
    // Recomputes the union box: left and top start at 100000, right and bottom at 0.
    void update() override;
    void debugDraw(platform::display::Graphics& graphics, double scaleX, double scaleY) const override;
    std::shared_ptr<Hitbox> clone() const override;

    int32_t get_count() const { return _count; }
    const std::vector<std::shared_ptr<Mask>>& masks() const { return _masks; }

private:
    // A member's group, -1000 resolved to its parent's and stored back.
    static int32_t resolvedGroup(Mask& m);

    std::vector<std::shared_ptr<Mask>> _masks;
    std::vector<std::shared_ptr<Mask>> _temp;
    int32_t _count = 0;
};

}  // namespace trelvox::models::collision
