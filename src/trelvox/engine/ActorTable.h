#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace trelvox::engine {

class Actor;

// The live actors of a scene by ID, walked in ascending ID order. Walks
// stay valid while what they call adds, removes or re-adds actors: every
// actor present when a walk starts is visited at most once, and an actor
// added during a walk is visited when its ID lies ahead of the walk. An
// actor taken out during a walk is kept alive until the walk ends, so a
// visit may hold the actor by reference.
class ActorTable {
public:
    std::shared_ptr<Actor> get(int32_t id) const;
    bool contains(int32_t id) const { return bool(get(id)); }
    // Stores the actor under the ID, replacing what was there.
    void put(int32_t id, std::shared_ptr<Actor> actor);
    // Takes the entry out; nothing when there is none.
    void remove(int32_t id);
    std::size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }
    void clear();

    template <class F>
    void walk(F&& visit) {
        walkReading<true>(visit);
    }
    // A walk whose visits read only the actor's own state and drawing
    // matrix, not its frame player or update listeners: less memory is
    // asked for.
    template <class F>
    void walkState(F&& visit) {
        walkReading<false>(visit);
    }

    // The live actors split into `parts` runs of neighbouring IDs, in order:
    // visit(part, actor). For walks side by side; the table must not change
    // while one runs.
    template <class F>
    void walkPart(std::size_t part, std::size_t parts, F&& visit) const {
        const std::size_t n = slots_.size(), from = n * part / parts, to = n * (part + 1) / parts;
        for (std::size_t i = from; i < to; ++i) {
            if (i + kAhead < to) prefetchActor(slots_[i + kAhead].second.get(), true);
            if (Actor* a = slots_[i].second.get()) visit(*a);
        }
    }

private:
    static constexpr std::size_t kAhead = 8;
    template <bool Parts, class F>
    void walkReading(F& visit) {
        Walk w{this};
        for (; w.at < slots_.size(); ++w.at) {
            // Actors lie apart on the heap: ask for the memory of the next
            // ones early, the actor itself first, then what it points to, so
            // that neither stage waits on memory.
            const std::size_t n = slots_.size();
            if (w.at + 2 * kAhead < n) prefetchActor(slots_[w.at + 2 * kAhead].second.get(), !Parts);
            if (Parts && w.at + kAhead < n) prefetchParts(slots_[w.at + kAhead].second.get());
            if (Actor* a = slots_[w.at].second.get()) visit(*a);
        }
    }
    static void prefetchActor(const Actor* a, bool pass);
    static void prefetchParts(const Actor* a);

    // Keeps the table's storage still while a walk reads it, and moves the
    // walk along when an entry is inserted before it.
    struct Walk {
        explicit Walk(ActorTable* t);
        ~Walk();
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        ActorTable* table;
        std::size_t at = 0;
        Walk* outer;
    };
    std::size_t lowerBound(int32_t id) const;
    void compactIfSparse();
    // Drops the entry's actor, or keeps it until the walks end.
    void release(std::shared_ptr<Actor>& slot);

    // Sorted by ID; a removed entry leaves a null actor until the table is compacted.
    std::vector<std::pair<int32_t, std::shared_ptr<Actor>>> slots_;
    std::size_t live_ = 0;
    Walk* walks_ = nullptr;
    std::vector<std::shared_ptr<Actor>> graveyard_;
};

}  // namespace trelvox::engine

#include "trelvox/engine/Actor.h"

namespace trelvox::engine {

inline void ActorTable::prefetchActor(const Actor* a, bool pass) {
    if (a) a->prefetchState(pass);
}

inline void ActorTable::prefetchParts(const Actor* a) {
    if (a) a->prefetchParts();
}

}  // namespace trelvox::engine
