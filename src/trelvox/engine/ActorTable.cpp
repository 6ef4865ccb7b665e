/*
 * Keeps actors in a vector sorted by ID and finds them by binary search. Taking one out leaves a
 * null hole instead of shifting entries, so the index of a running walk stays true; an insertion
 * does shift them, and put moves the walks along. Walks nest, linked through outer. While one
 * runs, removed actors are parked in graveyard_, and the end of the outermost walk compacts the
 * holes and then frees them.
 */
#include "trelvox/engine/ActorTable.h"

#include <algorithm>

#include "trelvox/engine/Actor.h"

namespace trelvox::engine {

ActorTable::Walk::Walk(ActorTable* t) : table(t), outer(t->walks_) { t->walks_ = this; }

ActorTable::Walk::~Walk() {
    table->walks_ = outer;
    if (outer) return;
    table->compactIfSparse();
    // Last: the actors' destructors may not see the table mid-walk.
    std::vector<std::shared_ptr<Actor>> gone;
    gone.swap(table->graveyard_);
}

void ActorTable::release(std::shared_ptr<Actor>& slot) {
    if (walks_)
        graveyard_.push_back(std::move(slot));
    else
        slot.reset();
}

std::size_t ActorTable::lowerBound(int32_t id) const {
    auto it = std::lower_bound(slots_.begin(), slots_.end(), id,
                               [](const auto& slot, int32_t key) { return slot.first < key; });
    return std::size_t(it - slots_.begin());
}

std::shared_ptr<Actor> ActorTable::get(int32_t id) const {
    const std::size_t i = lowerBound(id);
    return i < slots_.size() && slots_[i].first == id ? slots_[i].second : nullptr;
}

void ActorTable::put(int32_t id, std::shared_ptr<Actor> actor) {
    if (!actor) {
        remove(id);
        return;
    }
    // IDs mostly come in rising order: the new entry goes at the end.
    std::size_t i = slots_.empty() || slots_.back().first < id ? slots_.size() : lowerBound(id);
    if (i < slots_.size() && slots_[i].first == id) {
        if (!slots_[i].second)
            ++live_;
        else if (slots_[i].second != actor)
            release(slots_[i].second);
        slots_[i].second = std::move(actor);
        return;
    }
    slots_.insert(slots_.begin() + std::ptrdiff_t(i), {id, std::move(actor)});
    ++live_;
    // A walk at index 3 whose visit inserts at 3 or lower moves to 4: it still stands on the same
    // actor, which is then not visited twice.
    for (Walk* w = walks_; w; w = w->outer)
        if (i <= w->at) ++w->at;
}

void ActorTable::remove(int32_t id) {
    const std::size_t i = lowerBound(id);
    if (i >= slots_.size() || slots_[i].first != id || !slots_[i].second) return;
    release(slots_[i].second);
    --live_;
    compactIfSparse();
}

void ActorTable::clear() {
    for (auto& slot : slots_)
        if (slot.second) release(slot.second);
    live_ = 0;
    compactIfSparse();
}

// With 10 live actors the 33rd hole brings on the compaction, with 100 the 101st.
void ActorTable::compactIfSparse() {
    // Holes are dropped once they outnumber the entries, never under a walk.
    if (walks_ || slots_.size() - live_ <= std::max<std::size_t>(live_, 32)) return;
    std::erase_if(slots_, [](const auto& slot) { return !slot.second; });
}

}  // namespace trelvox::engine
