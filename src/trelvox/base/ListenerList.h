#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "trelvox/base/InlineFunction.h"
#include "trelvox/base/ScriptText.h"
#include "trelvox/base/Trace.h"

namespace trelvox::base {

// An ordered list of callables. Each registration is a heap entry, and entries
// compare by address, so the same entry may be added twice and removing it
// removes one occurrence. A callable receives its event arguments followed by
// the list, and may remove itself (or add others) while the list is walked.
template <class... Args>
class ListenerList {
public:
    using Callable = InlineFunction<void(Args..., ListenerList&)>;
    using Entry = std::shared_ptr<Callable>;

    // Appends a new entry for the callable and returns it; an empty callable
    // makes a null entry, which the walk reports as a null function.
    Entry add(Callable c) {
        Entry e = c ? std::make_shared<Callable>(std::move(c)) : nullptr;
        entries_.push_back(e);
        changed();
        return e;
    }
    // Appends an existing entry once more.
    void add(const Entry& e) {
        entries_.push_back(e);
        changed();
    }

    // Removes the first occurrence of the entry; false when it was not there.
    bool remove(const Entry& e) {
        auto it = std::find(entries_.begin(), entries_.end(), e);
        if (it == entries_.end()) return false;
        retire(*it);
        entries_.erase(it);
        changed();
        return true;
    }
    // Removes every occurrence of the entry, scanning from the end; returns how many.
    std::size_t removeEvery(const Entry& e) {
        std::size_t n = 0;
        for (std::size_t i = entries_.size(); i-- > 0;)
            if (entries_[i] == e) {
                retire(entries_[i]);
                entries_.erase(entries_.begin() + std::ptrdiff_t(i));
                ++n;
            }
        changed();
        return n;
    }
    // Removes the entry being called by the innermost walk of this list.
    bool removeCurrent() {
        if (!current_) return false;
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.get() == current_; });
        if (it == entries_.end()) return false;
        retire(*it);
        entries_.erase(it);
        changed();
        return true;
    }

    bool contains(const Entry& e) const { return std::find(entries_.begin(), entries_.end(), e) != entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const Entry& at(std::size_t i) const { return entries_[i]; }
    void clear() {
        for (Entry& e : entries_) retire(e);
        entries_.clear();
        changed();
    }

    // Calls every entry in order. The length is read again before each call,
    // so entries appended during the walk run in the same walk. After a call
    // the walk advances only if the entry is still listed (when it removed
    // itself the next entry has moved into its place). A thrown text is traced
    // at `site` and the walk advances by one; any other error ends the walk.
    // An entry removed while a walk runs lives on until the walk ends, so a
    // callable may remove itself.
    void walk(TraceSite site, Args... args) {
        walkThen(
            site, [](const Callable*, bool) {}, args...);
    }
    // The same walk; after each call that returned, `after(callable, stillListed)`.
    template <class After>
    void walkThen(TraceSite site, After&& after, Args... args) {
        if (entries_.empty()) return;
        Walking walking(*this);
        std::size_t pos = 0;
        while (pos < entries_.size()) {
            Callable* e = callableAt(pos);
            Callable* saved = current_;
            current_ = e;
            try {
                if (!e) throw ScriptText("Null Function Pointer");
                (*e)(args..., *this);
                current_ = saved;
                const bool listed = stillListed(pos, e);
                if (listed) ++pos;
                after(static_cast<const Callable*>(e), listed);
            } catch (const ScriptText& t) {
                current_ = saved;
                trace(site, t.what());
                ++pos;
            } catch (...) {
                current_ = saved;
                throw;
            }
        }
    }

private:
    struct Walking {
        explicit Walking(ListenerList& l) : list(l) { ++list.walks_; }
        ~Walking() {
            if (--list.walks_ == 0 && list.retired_ && !list.retired_->empty()) {
                std::vector<Entry> gone;
                gone.swap(*list.retired_);
            }
        }
        ListenerList& list;
    };
    // A removed entry is kept while a walk may be calling it.
    void retire(Entry& e) {
        if (!walks_ || !e) return;
        if (!retired_) retired_ = std::make_unique<std::vector<Entry>>();
        retired_->push_back(e);
    }

    // Whether the entry just called at `pos` is still listed. It almost
    // always still sits in its slot; only when it does not is the list
    // searched, so a walk stays linear in the number of entries.
    bool stillListed(std::size_t pos, const Callable* e) const {
        if (pos < entries_.size() && callableAt(pos) == e) return true;
        return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& x) { return x.get() == e; }) !=
               entries_.end();
    }

    // The first entry's callable, kept beside the list: a walk of one entry,
    // the usual kind, then never reads the entries' own memory.
    Callable* callableAt(std::size_t pos) const { return pos == 0 ? first_ : entries_[pos].get(); }
    void changed() { first_ = entries_.empty() ? nullptr : entries_.front().get(); }

    std::vector<Entry> entries_;
    Callable* first_ = nullptr;
    Callable* current_ = nullptr;
    int walks_ = 0;
    // Made when first needed: most lists never remove during a walk, and a
    // small list keeps what walks read together.
    std::unique_ptr<std::vector<Entry>> retired_;

public:
    // Asks for the memory a walk reads first: the first callable, which
    // keeps a small closure inside it, across two lines.
    void prefetchFirst() const {
        if (!first_) return;
        const char* c = reinterpret_cast<const char*>(first_);
        __builtin_prefetch(c);
        __builtin_prefetch(c + 64);
    }
};

}  // namespace trelvox::base
