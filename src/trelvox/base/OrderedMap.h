#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace trelvox::base {

// A text-keyed map that walks in insertion order; replacing a key keeps its
// place. Walks over data-driven tables must be deterministic, so every such
// map in the engine is one of these.
template <class V>
class OrderedMap {
public:
    using Entry = std::pair<std::string, V>;

    void set(const std::string& key, V value) {
        auto it = index_.find(key);
        if (it != index_.end()) {
            entries_[it->second].second = std::move(value);
            return;
        }
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
    }
    V* find(const std::string& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    const V* find(const std::string& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    bool has(const std::string& key) const { return index_.count(key) != 0; }
    bool remove(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        std::size_t at = it->second;
        index_.erase(it);
        entries_.erase(entries_.begin() + std::ptrdiff_t(at));
        for (auto& kv : index_)
            if (kv.second > at) --kv.second;
        return true;
    }
    void clear() {
        entries_.clear();
        index_.clear();
    }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        out.reserve(entries_.size());
        for (const auto& e : entries_) out.push_back(e.first);
        return out;
    }
    typename std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace trelvox::base
