#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "trelvox/base/ScriptText.h"
#include "trelvox/base/Value.h"

namespace trelvox::utils {

namespace detail {
inline bool isNullValue(const base::Value& v) { return v.isNull(); }
template <class T>
bool isNullValue(const std::shared_ptr<T>& p) {
    return !p;
}
}  // namespace detail

// A map whose missing values are made by the initializer on first request and
// then held. A null result is stored but does not count as loaded: the next
// get asks the initializer again. Keys are walked in insertion order for text
// keys and in ascending order for integer keys, so walks are deterministic.
// V is base::Value or a shared_ptr.
template <class K, class V = base::Value>
class LazyMap {
public:
    using Initializer = std::function<V(const K&)>;

    LazyMap() = default;
    LazyMap(std::vector<std::pair<K, V>> initial, Initializer init) : initializer(std::move(init)) {
        for (auto& [k, v] : initial) set(k, std::move(v));
    }

    Initializer initializer;

    V get(const K& key) {
        auto it = map_.find(key);
        if (it != map_.end() && !detail::isNullValue(it->second)) return it->second;
        if (!initializer) throw base::ScriptText("Null Function Pointer");
        // The initializer may read or fill other keys of this map, so nothing
        // found before the call is used after it.
        V made = initializer(key);
        set(key, made);
        return made;
    }

    void set(const K& key, V value) {
        auto [it, inserted] = map_.insert_or_assign(key, std::move(value));
        if (inserted) order_.push_back(key);
    }

    bool exists(const K& key) const { return map_.count(key) != 0; }

    bool remove(const K& key) {
        if (map_.erase(key) == 0) return false;
        order_.erase(std::find(order_.begin(), order_.end(), key));
        return true;
    }

    std::vector<K> keys() const {
        std::vector<K> k = order_;
        if constexpr (std::is_integral_v<K>) std::sort(k.begin(), k.end());
        return k;
    }

    // The values held, in the order of keys().
    std::vector<V> values() const {
        std::vector<V> out;
        for (const K& k : keys()) out.push_back(map_.at(k));
        return out;
    }

    // The values held, for callers that walk a map's values by that name.
    std::vector<V> iterator() const { return values(); }

    std::size_t size() const { return map_.size(); }

private:
    std::unordered_map<K, V> map_;
    std::vector<K> order_;
};

template <class V = base::Value>
using LazyStringMap = LazyMap<std::string, V>;
template <class V = base::Value>
using LazyIntMap = LazyMap<int, V>;

}  // namespace trelvox::utils
