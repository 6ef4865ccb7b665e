/*
 * Wraps a callable by type erasure: the constructor puts it, or a pointer to its heap copy, into a
 * byte buffer and picks a static table of four functions that know its real type. Calling,
 * copying, moving and destroying then go through that table pointer, which is null when the
 * wrapper is empty. The buffer's bytes mean nothing without the table, so the two change together.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace trelvox::base {

template <class Signature, std::size_t Capacity = 48>
class InlineFunction;

// A callable of one signature that keeps callables of up to `Capacity` bytes
// in itself, where std::function keeps only the smallest: a listener's state
// then lies next to its entry, and calling it reads one block, not two.
// Larger callables go to the heap. Copies copy the callable.
template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
public:
    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}
    // The own type is excluded so that copying a non-const wrapper reaches the copy constructor
    // instead of wrapping a wrapper.
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>>>
    InlineFunction(F&& f) {
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> ||
                      std::is_same_v<D, std::function<R(Args...)>>) {
            // Empty function pointers and std::functions make an empty one.
            if (!f) return;
        }
        if constexpr (fitsInside<D>()) {
            ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
            // Set only once the callable exists; if its constructor throws, no table points at
            // unbuilt storage.
            ops_ = &kInside<D>;
        } else {
            *reinterpret_cast<D**>(storage_) = new D(std::forward<F>(f));
            ops_ = &kOnHeap<D>;
        }
    }
    InlineFunction(const InlineFunction& o) {
        if (o.ops_) o.ops_->copy(storage_, o.storage_);
        ops_ = o.ops_;
    }
    InlineFunction(InlineFunction&& o) noexcept {
        if (o.ops_) o.ops_->move(storage_, o.storage_);
        ops_ = std::exchange(o.ops_, nullptr);
    }
    InlineFunction& operator=(const InlineFunction& o) {
        // The copy is made first and then moved in, so a copy that throws leaves this wrapper's
        // old callable in place.
        if (this != &o) *this = InlineFunction(o);
        return *this;
    }
    InlineFunction& operator=(InlineFunction&& o) noexcept {
        if (this == &o) return *this;
        reset();
        if (o.ops_) o.ops_->move(storage_, o.storage_);
        // The move has already ended the source's callable, so its table must become null or its
        // destructor would destroy it again.
        ops_ = std::exchange(o.ops_, nullptr);
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }
    ~InlineFunction() { reset(); }

    explicit operator bool() const noexcept { return ops_ != nullptr; }
    friend bool operator==(const InlineFunction& f, std::nullptr_t) noexcept { return !f; }

    R operator()(Args... args) const {
        if (!ops_) throw std::bad_function_call();
        // The callable is invoked as non-const even through a const wrapper, so a mutable lambda
        // keeps its changes between calls.
        return ops_->call(const_cast<unsigned char*>(storage_), std::forward<Args>(args)...);
    }

private:
    struct Ops {
        R (*call)(void*, Args&&...);
        void (*copy)(void* to, const void* from);
        // Leaves `from` destroyed.
        void (*move)(void* to, void* from) noexcept;
        void (*destroy)(void*) noexcept;
    };
    template <class D>
    static constexpr bool fitsInside() {
        // Moves are noexcept, so a type whose move may throw goes to the heap whatever its size.
        // With the default capacity, a 48-byte closure that meets the other two conditions stays
        // inside and a 56-byte one does not.
        return sizeof(D) <= Capacity && alignof(D) <= alignof(std::max_align_t) &&
               std::is_nothrow_move_constructible_v<D>;
    }
    template <class D>
    static constexpr Ops kInside{
        [](void* s, Args&&... a) -> R { return std::invoke(*static_cast<D*>(s), std::forward<Args>(a)...); },
        [](void* to, const void* from) { ::new (to) D(*static_cast<const D*>(from)); },
        [](void* to, void* from) noexcept {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* s) noexcept { static_cast<D*>(s)->~D(); },
    };
    template <class D>
    static constexpr Ops kOnHeap{
        // The buffer holds only a D*, hence the double dereference; a move hands over that pointer
        // and leaves the callable at its address.
        [](void* s, Args&&... a) -> R { return std::invoke(**static_cast<D**>(s), std::forward<Args>(a)...); },
        [](void* to, const void* from) { *static_cast<D**>(to) = new D(**static_cast<D* const*>(from)); },
        [](void* to, void* from) noexcept { *static_cast<D**>(to) = *static_cast<D**>(from); },
        [](void* s) noexcept { delete *static_cast<D**>(s); },
    };
    void reset() noexcept {
        if (ops_) ops_->destroy(storage_);
        ops_ = nullptr;
    }

    const Ops* ops_ = nullptr;
    alignas(std::max_align_t) unsigned char storage_[Capacity];
};

}  // namespace trelvox::base
