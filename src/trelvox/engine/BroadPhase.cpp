/*
 * Sorts a group's actors into the square cells of a sparse grid, so that an overlap query gathers
 * candidates from the cells under its box. Everything hangs on slots, the indexes in the group's
 * list: of() rebuilds the grid when the group's version or size differs, and hands each actor its
 * slot. Through that slot moved() and forget() adjust one entry without a rebuild. An entry
 * remembers the cells it was put in, so it can be taken out after its actor's box has changed.
 */
#include "trelvox/engine/BroadPhase.h"

#include <algorithm>
#include <cmath>

#include "trelvox/engine/Actor.h"

namespace trelvox::engine {

namespace {

// A box over more cells than this is tested by every query instead.
constexpr int64_t MAX_CELLS = 64;
// Cell indices stay well inside 32 bits.
constexpr double MAX_CELL_INDEX = 1e9;

}  // namespace

BroadPhase::~BroadPhase() { unlinkAll(); }

// An index that is absent or of another kind casts to null and is replaced. Call this before each
// walk, since only here is a changed list noticed.
BroadPhase& BroadPhase::of(Group& group) {
    auto* index = dynamic_cast<BroadPhase*>(group.index.get());
    if (!index) {
        group.index = std::make_unique<BroadPhase>();
        index = static_cast<BroadPhase*>(group.index.get());
    }
    if (index->version_ != group.version || index->size_ != group.list.size()) index->rebuild(group);
    return *index;
}

// Removes only this grid's pairs from each actor, since an actor may be linked to other grids too.
// A link left behind would carry a stale slot or point to a destroyed grid.
void BroadPhase::unlinkAll() {
    for (uint32_t slot = 0; slot < entries_.size(); ++slot) {
        Actor* a = entries_[slot].actor;
        if (!a) continue;
        auto& links = a->broadPhaseSlots;
        links.erase(std::remove(links.begin(), links.end(), std::pair{this, slot}), links.end());
    }
    entries_.clear();
    cells_.clear();
    wide_.clear();
}

void BroadPhase::rebuild(Group& group) {
    unlinkAll();
    version_ = group.version;
    size_ = group.list.size();
    entries_.resize(size_);
    // Cells of the usual box's size: a box sits in one to four of them.
    double sum = 0;
    std::size_t counted = 0;
    for (uint32_t slot = 0; slot < size_; ++slot) {
        const auto& owner = group.list[slot];
        // The only cast of an owner to its actor: the queries keep the pointer.
        Actor* a = owner && owner->ownerKind() == models::physics::BodyOwner::Kind::Actor
                       ? dynamic_cast<Actor*>(owner.get())
                       : nullptr;
        entries_[slot].actor = a;
        if (!a) continue;
        a->broadPhaseSlots.emplace_back(this, slot);
        const double size = std::max(a->cacheWidth, a->cacheHeight);
        // Outsized, empty or non-finite boxes stay out of the average but are still binned below.
        // Sizes 30 and 50 give cells of 40; sizes of 8 give the minimum, 16.
        if (std::isfinite(size) && size > 0 && size < 4096) {
            sum += size;
            ++counted;
        }
    }
    cellSize_ = std::max(16.0, counted ? sum / double(counted) : 32.0);
    inverse_ = 1.0 / cellSize_;
    for (uint32_t slot = 0; slot < size_; ++slot)
        if (entries_[slot].actor) bin(slot);
}

// With cells of 32, x = 30 and w = 34 reach from cell 0 to cell 2, because the right edge at 64
// touches cell 2.
bool BroadPhase::rangeOf(double x, double y, double w, double h, Range& out) const {
    // The same sums as the inclusive box test, so touching edges share a cell.
    const double fx0 = std::floor(x * inverse_), fx1 = std::floor((x + w) * inverse_);
    const double fy0 = std::floor(y * inverse_), fy1 = std::floor((y + h) * inverse_);
    // Also false for NaN, and for negative sizes, whose boxes the test treats its own way.
    if (!(fx0 <= fx1 && fy0 <= fy1 && std::fabs(fx0) < MAX_CELL_INDEX && std::fabs(fx1) < MAX_CELL_INDEX &&
          std::fabs(fy0) < MAX_CELL_INDEX && std::fabs(fy1) < MAX_CELL_INDEX))
        return false;
    out = {int32_t(fx0), int32_t(fy0), int32_t(fx1), int32_t(fy1)};
    // Widened to 64 bits because the product can pass 32 bits. 8 by 8 cells are still binned, 9 by
    // 8 are not.
    return (int64_t(out.x1) - out.x0 + 1) * (int64_t(out.y1) - out.y0 + 1) <= MAX_CELLS;
}

void BroadPhase::bin(uint32_t slot) {
    Entry& e = entries_[slot];
    const Actor& a = *e.actor;
    e.wide = !rangeOf(a.colX, a.colY, a.cacheWidth, a.cacheHeight, e.cells);
    if (e.wide) {
        wide_.push_back(slot);
        return;
    }
    for (int32_t cy = e.cells.y0; cy <= e.cells.y1; ++cy)
        for (int32_t cx = e.cells.x0; cx <= e.cells.x1; ++cx) cells_[key(cx, cy)].push_back(slot);
}

// Works from the stored range, as the actor's box may already be the new one.
void BroadPhase::unbin(uint32_t slot) {
    const Entry& e = entries_[slot];
    const auto drop = [slot](std::vector<uint32_t>& list) {
        auto it = std::find(list.begin(), list.end(), slot);
        if (it == list.end()) return;
        *it = list.back();
        list.pop_back();
    };
    if (e.wide) {
        drop(wide_);
        return;
    }
    for (int32_t cy = e.cells.y0; cy <= e.cells.y1; ++cy)
        for (int32_t cx = e.cells.x0; cx <= e.cells.x1; ++cx) {
            auto it = cells_.find(key(cx, cy));
            if (it == cells_.end()) continue;
            drop(it->second);
            if (it->second.empty()) cells_.erase(it);
        }
}

void BroadPhase::moved(uint32_t slot) {
    if (slot >= entries_.size() || !entries_[slot].actor) return;
    const Entry& e = entries_[slot];
    const Actor& a = *e.actor;
    Range r;
    const bool wide = !rangeOf(a.colX, a.colY, a.cacheWidth, a.cacheHeight, r);
    // Ranges are compared only for binned entries; a wide one's range may be unset.
    if (wide == e.wide && (wide || r == e.cells)) return;
    unbin(slot);
    bin(slot);
}

// The entry stays, without an actor, so the other slots keep their numbers.
void BroadPhase::forget(uint32_t slot) {
    if (slot >= entries_.size() || !entries_[slot].actor) return;
    unbin(slot);
    entries_[slot].actor = nullptr;
}

const std::vector<Actor*>& BroadPhase::near(double x, double y, double w, double h) {
    found_.clear();
    Range r;
    if (!rangeOf(x, y, w, h, r)) {
        // A query box without a usable range gets every actor.
        for (const Entry& e : entries_)
            if (e.actor) found_.push_back(e.actor);
        return found_;
    }
    slots_.assign(wide_.begin(), wide_.end());
    for (int32_t cy = r.y0; cy <= r.y1; ++cy)
        for (int32_t cx = r.x0; cx <= r.x1; ++cx) {
            auto it = cells_.find(key(cx, cy));
            if (it != cells_.end()) slots_.insert(slots_.end(), it->second.begin(), it->second.end());
        }
    // The group's order; a box over several cells is met once.
    std::sort(slots_.begin(), slots_.end());
    slots_.erase(std::unique(slots_.begin(), slots_.end()), slots_.end());
    // No null test is needed: forget() takes a slot out of its bins before clearing the actor.
    for (uint32_t slot : slots_) found_.push_back(entries_[slot].actor);
    return found_;
}

}  // namespace trelvox::engine
