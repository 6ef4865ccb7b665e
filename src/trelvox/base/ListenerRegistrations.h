#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "trelvox/base/ListenerList.h"

namespace trelvox::base {

// One callable put into one listener list, with the way to take it out
// again. The list is held weakly: a list that is gone has nothing to take out.
class ListenerRecord {
public:
    template <class... A>
    ListenerRecord(const std::shared_ptr<ListenerList<A...>>& list, const typename ListenerList<A...>::Entry& entry)
        : list_(list), key_(list.get()), entry_(entry), removeEvery_(&removeFrom<A...>) {}
    // A plain list of shared entries (the native listeners).
    template <class T>
    ListenerRecord(const std::shared_ptr<std::vector<std::shared_ptr<T>>>& list, const std::shared_ptr<T>& entry)
        : list_(list), key_(list.get()), entry_(entry), removeEvery_(&eraseFrom<T>) {}

private:
    friend class ListenerRegistrations;
    using Remover = void (*)(void* list, const std::shared_ptr<void>& entry);
    template <class... A>
    static void removeFrom(void* list, const std::shared_ptr<void>& entry) {
        using L = ListenerList<A...>;
        static_cast<L*>(list)->removeEvery(std::static_pointer_cast<typename L::Callable>(entry));
    }

    template <class T>
    static void eraseFrom(void* list, const std::shared_ptr<void>& entry) {
        auto& v = *static_cast<std::vector<std::shared_ptr<T>>*>(list);
        std::erase(v, std::static_pointer_cast<T>(entry));
    }

    std::weak_ptr<void> list_;
    const void* key_;
    std::shared_ptr<void> entry_;
    Remover removeEvery_;
};

// Which callables an owner put into which lists, each list once in the order
// of its first registration with the callables recorded for it in order, so
// that all of them can be taken out again at the owner's end, wherever the
// lists live.
class ListenerRegistrations {
public:
    void record(const ListenerRecord& r) {
        for (Ref& ref : refs_)
            if (ref.key == r.key_ && sameOwner(ref, r) && !ref.list.expired()) {
                ref.callables.push_back(r.entry_);
                return;
            }
        refs_.push_back(Ref{r.list_, r.key_, r.removeEvery_, {r.entry_}});
    }

    // Every recorded callable out of its list, each occurrence; then the
    // records are forgotten. Lists that are gone are passed over.
    void removeAll() {
        std::vector<Ref> refs;
        refs.swap(refs_);
        for (Ref& ref : refs) {
            std::shared_ptr<void> list = ref.list.lock();
            if (!list) continue;
            for (const auto& c : ref.callables) ref.removeEvery(list.get(), c);
        }
    }

    std::size_t listCount() const { return refs_.size(); }
    // The callables recorded for the list at that position.
    std::size_t callableCount(std::size_t listIndex) const { return refs_.at(listIndex).callables.size(); }
    bool empty() const { return refs_.empty(); }

private:
    struct Ref {
        std::weak_ptr<void> list;
        const void* key;
        ListenerRecord::Remover removeEvery;
        std::vector<std::shared_ptr<void>> callables;
    };
    // A list freed and another made at its address is another list.
    static bool sameOwner(const Ref& ref, const ListenerRecord& r) {
        return !ref.list.owner_before(r.list_) && !r.list_.owner_before(ref.list);
    }

    std::vector<Ref> refs_;
};

}  // namespace trelvox::base
