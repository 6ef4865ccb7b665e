#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace trelvox::base {

// The object type of the project's JSON: members in the order they were
// given, as nlohmann's ordered_map keeps them, but found through a hash index
// once an object has more than a few members. ordered_map searches its keys
// one by one, so reading an object of n keys took n² steps.
//
// The index holds positions into the member vector, so it survives the
// vector's growth and copies; removing a member (rare in this project)
// renumbers the members after it and rebuilds the index.
template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
class JsonObjectMap {
    using Container = std::vector<std::pair<const Key, T>, Allocator>;

public:
    using key_type = Key;
    using mapped_type = T;
    using value_type = typename Container::value_type;
    using size_type = typename Container::size_type;
    using difference_type = typename Container::difference_type;
    using allocator_type = Allocator;
    using reference = value_type&;
    using const_reference = const value_type&;
    using pointer = typename Container::pointer;
    using const_pointer = typename Container::const_pointer;
    using iterator = typename Container::iterator;
    using const_iterator = typename Container::const_iterator;
    // Transparent, so that lookups by string_view or a literal need no copy.
    using key_compare = std::equal_to<>;

    JsonObjectMap() = default;
    explicit JsonObjectMap(const Allocator& alloc) : entries_(alloc) {}
    template <class It>
    JsonObjectMap(It first, It last, const Allocator& alloc = Allocator()) : entries_(alloc) {
        insert(first, last);
    }
    JsonObjectMap(std::initializer_list<value_type> init, const Allocator& alloc = Allocator()) : entries_(alloc) {
        insert(init.begin(), init.end());
    }

    iterator begin() noexcept { return entries_.begin(); }
    iterator end() noexcept { return entries_.end(); }
    const_iterator begin() const noexcept { return entries_.begin(); }
    const_iterator end() const noexcept { return entries_.end(); }
    const_iterator cbegin() const noexcept { return entries_.cbegin(); }
    const_iterator cend() const noexcept { return entries_.cend(); }

    bool empty() const noexcept { return entries_.empty(); }
    size_type size() const noexcept { return entries_.size(); }
    size_type max_size() const noexcept { return entries_.max_size(); }
    // Present, as on ordered_map, so that the JSON library knows members move
    // when the object grows.
    size_type capacity() const noexcept { return entries_.capacity(); }
    void reserve(size_type n) { entries_.reserve(n); }

    void clear() noexcept {
        entries_.clear();
        slots_.clear();
    }

    template <class K, class V>
    std::pair<iterator, bool> emplace(K&& key, V&& value) {
        if (auto at = position(key); at != kNone) return {begin() + difference_type(at), false};
        entries_.emplace_back(std::forward<K>(key), std::forward<V>(value));
        added();
        return {std::prev(end()), true};
    }

    template <class K>
    T& operator[](K&& key) {
        return emplace(std::forward<K>(key), T{}).first->second;
    }
    template <class K>
    const T& operator[](const K& key) const {
        return at(key);
    }

    template <class K>
    T& at(const K& key) {
        auto it = find(key);
        if (it == end()) throw std::out_of_range("key not found");
        return it->second;
    }
    template <class K>
    const T& at(const K& key) const {
        auto it = find(key);
        if (it == end()) throw std::out_of_range("key not found");
        return it->second;
    }

    template <class K>
    iterator find(const K& key) {
        auto at = position(key);
        return at == kNone ? end() : begin() + difference_type(at);
    }
    template <class K>
    const_iterator find(const K& key) const {
        auto at = position(key);
        return at == kNone ? end() : begin() + difference_type(at);
    }
    template <class K>
    size_type count(const K& key) const {
        return position(key) == kNone ? 0 : 1;
    }

    std::pair<iterator, bool> insert(value_type&& value) { return emplace(value.first, std::move(value.second)); }
    std::pair<iterator, bool> insert(const value_type& value) { return emplace(value.first, value.second); }
    template <class It>
    void insert(It first, It last) {
        for (; first != last; ++first) insert(*first);
    }

    template <class K, typename = std::enable_if_t<!std::is_convertible_v<K, const_iterator>>>
    size_type erase(const K& key) {
        auto it = find(key);
        if (it == end()) return 0;
        erase(it);
        return 1;
    }
    iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
    iterator erase(iterator first, iterator last) {
        const difference_type offset = first - begin(), gone = last - first;
        if (gone == 0) return first;
        // Keys are const: the members after the gap are rebuilt in place.
        for (auto it = first; std::next(it, gone) != end(); ++it) {
            it->~value_type();
            new (&*it) value_type{std::move(*std::next(it, gone))};
        }
        entries_.resize(entries_.size() - size_type(gone));
        reindex();
        return begin() + offset;
    }

    void swap(JsonObjectMap& other) noexcept {
        entries_.swap(other.entries_);
        slots_.swap(other.slots_);
    }

    friend bool operator==(const JsonObjectMap& a, const JsonObjectMap& b) { return a.entries_ == b.entries_; }
    friend bool operator!=(const JsonObjectMap& a, const JsonObjectMap& b) { return !(a == b); }
    friend bool operator<(const JsonObjectMap& a, const JsonObjectMap& b) { return a.entries_ < b.entries_; }

private:
    // Objects up to this size are searched member by member: most JSON
    // objects are small, and an index would cost more than it saves.
    static constexpr std::size_t kIndexFrom = 8;
    static constexpr std::uint32_t kEmpty = 0;  // slots hold position + 1
    static constexpr std::size_t kNone = ~std::size_t(0);

    template <class K>
    static std::string_view view(const K& key) {
        return std::string_view(key);
    }
    static std::size_t hash(std::string_view key) { return std::hash<std::string_view>{}(key); }

    template <class K>
    std::size_t position(const K& key) const {
        const std::string_view k = view(key);
        if (slots_.empty()) {
            for (std::size_t i = 0; i < entries_.size(); ++i)
                if (std::string_view(entries_[i].first) == k) return i;
            return kNone;
        }
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t s = hash(k) & mask;; s = (s + 1) & mask) {
            const std::uint32_t slot = slots_[s];
            if (slot == kEmpty) return kNone;
            if (std::string_view(entries_[slot - 1].first) == k) return slot - 1;
        }
    }

    // Index the member just appended; grow the index at half full.
    void added() {
        if (entries_.size() <= kIndexFrom) return;
        if (slots_.empty() || entries_.size() * 2 > slots_.size()) {
            reindex();
            return;
        }
        place(entries_.size() - 1);
    }

    void place(std::size_t i) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t s = hash(entries_[i].first) & mask;
        while (slots_[s] != kEmpty) s = (s + 1) & mask;
        slots_[s] = std::uint32_t(i + 1);
    }

    void reindex() {
        slots_.clear();
        if (entries_.size() <= kIndexFrom) return;
        std::size_t n = 16;
        while (n < entries_.size() * 4) n *= 2;
        slots_.assign(n, kEmpty);
        for (std::size_t i = 0; i < entries_.size(); ++i) place(i);
    }

    Container entries_;
    std::vector<std::uint32_t> slots_;
};

// The JSON value of every reader and writer of the project: configuration,
// saves and the compiler's sources.
using Json = nlohmann::basic_json<JsonObjectMap>;

}  // namespace trelvox::base
