#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace trelvox::base {

// A text-keyed map that walks in insertion order; replacing a key keeps its
// place. Walks over data-driven tables must be deterministic, so every such
// map in the engine is one of these.
//
// Entries live in a linked list indexed by key: set, find and remove take
// constant time, and a pointer returned by find (or an iterator) stays valid
// until its own key is removed or the map is cleared; adding other keys never
// moves an entry. Entries added during a walk are reached by the same walk.
template <class V>
class OrderedMap {
public:
    using Entry = std::pair<std::string, V>;
    using const_iterator = typename std::list<Entry>::const_iterator;

    OrderedMap() = default;
    OrderedMap(const OrderedMap& other) : entries_(other.entries_) { reindex(); }
    OrderedMap(OrderedMap&& other) noexcept = default;
    OrderedMap& operator=(const OrderedMap& other) {
        if (this != &other) {
            OrderedMap copy(other);
            swap(copy);
        }
        return *this;
    }
    OrderedMap& operator=(OrderedMap&& other) noexcept = default;
    ~OrderedMap() = default;

    void swap(OrderedMap& other) noexcept {
        // Swapping lists and maps keeps every node and iterator valid.
        entries_.swap(other.entries_);
        index_.swap(other.index_);
    }

    void set(const std::string& key, V value) {
        auto it = index_.find(std::string_view(key));
        if (it != index_.end()) {
            it->second->second = std::move(value);
            return;
        }
        entries_.emplace_back(key, std::move(value));
        auto node = std::prev(entries_.end());
        index_.emplace(std::string_view(node->first), node);
    }
    V* find(const std::string& key) {
        auto it = index_.find(std::string_view(key));
        return it == index_.end() ? nullptr : &it->second->second;
    }
    const V* find(const std::string& key) const {
        auto it = index_.find(std::string_view(key));
        return it == index_.end() ? nullptr : &it->second->second;
    }
    bool has(const std::string& key) const { return index_.count(std::string_view(key)) != 0; }
    bool remove(const std::string& key) {
        auto it = index_.find(std::string_view(key));
        if (it == index_.end()) return false;
        auto node = it->second;
        index_.erase(it);  // before the node, whose key the index views
        entries_.erase(node);
        return true;
    }
    void clear() {
        index_.clear();
        entries_.clear();
    }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        out.reserve(entries_.size());
        for (const auto& e : entries_) out.push_back(e.first);
        return out;
    }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

private:
    using Node = typename std::list<Entry>::iterator;

    void reindex() {
        index_.clear();
        index_.reserve(entries_.size());
        for (auto node = entries_.begin(); node != entries_.end(); ++node)
            index_.emplace(std::string_view(node->first), node);
    }

    std::list<Entry> entries_;
    // Keys view the nodes' own key texts, which never move.
    std::unordered_map<std::string_view, Node> index_;
};

}  // namespace trelvox::base
