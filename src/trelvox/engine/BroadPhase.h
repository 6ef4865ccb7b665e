#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "trelvox/engine/Group.h"

namespace trelvox::engine {

class Actor;

// The actors of one group binned by their collision boxes in a uniform grid,
// so that an overlap query looks at the actors near its box rather than at
// the whole group. A query answers a superset of the actors whose boxes touch
// its box, in the group's order, so a walk over it meets what the full walk
// would, in the same order. Boxes follow the actors through
// Actor::noteBoxChanged; a change of the group's list rebuilds the grid.
class BroadPhase final : public models::actor::Group::Index {
public:
    // Off, the group walks go over the whole list, as they did before it.
    static inline bool enabled = true;

    ~BroadPhase() override;

    // The group's index, made or rebuilt as its list asks.
    static BroadPhase& of(Group& group);

    // The group's actors (in list order) whose boxes may touch the box at
    // (x, y) of size w x h under the inclusive test. Valid until the next
    // query or change of this grid.
    const std::vector<Actor*>& near(double x, double y, double w, double h);

    // The actor of the slot changed its box.
    void moved(uint32_t slot);
    // The actor of the slot is going away.
    void forget(uint32_t slot);

private:
    struct Range {
        int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        bool operator==(const Range&) const = default;
    };
    struct Entry {
        Actor* actor = nullptr;
        Range cells;
        bool wide = false;  // tested by every query rather than binned
    };

    void rebuild(Group& group);
    void unlinkAll();
    // The cells of a box, or false when it is not binned (too wide, not finite).
    bool rangeOf(double x, double y, double w, double h, Range& out) const;
    void bin(uint32_t slot);
    void unbin(uint32_t slot);
    static uint64_t key(int32_t cx, int32_t cy) { return (uint64_t(uint32_t(cx)) << 32) | uint32_t(cy); }

    std::vector<Entry> entries_;  // by index in the group's list
    std::unordered_map<uint64_t, std::vector<uint32_t>> cells_;
    std::vector<uint32_t> wide_;
    double cellSize_ = 32, inverse_ = 1.0 / 32;
    uint64_t version_ = ~uint64_t(0);
    std::size_t size_ = 0;
    std::vector<uint32_t> slots_;
    std::vector<Actor*> found_;
};

}  // namespace trelvox::engine
