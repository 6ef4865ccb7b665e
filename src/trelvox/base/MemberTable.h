#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "trelvox/base/ScriptText.h"
#include "trelvox/base/Value.h"
#include "trelvox/base/ValueConvert.h"

namespace trelvox::base {

// The members of one class that scripts and the engine reach by name, for
// objects of the class Self (a script, an actor): fields with a typed getter
// and setter through Value, and methods that convert their arguments
// (missing ones take their defaults) and give their result as a Value. Each
// table is chained to its base class's table, which answers the names it
// does not hold. A field may carry the name of the data's attribute that
// sets it, and a table may name the attribute of a base's field.
template <class Self>
class MemberTableOf {
public:
    using Getter = std::function<Value(Self&)>;
    using Setter = std::function<void(Self&, const Value&)>;
    using Method = std::function<Value(Self&, const ValueList&)>;

    struct Member {
        std::string name;
        Getter get;   // fields only
        Setter set;   // fields only
        Method call;  // methods only
        bool isField() const { return bool(get); }
    };

    explicit MemberTableOf(const MemberTableOf* base = nullptr) : base_(base) {}

    // A field of class T; writes convert the value to the field's type.
    template <class T, class F>
    MemberTableOf& field(std::string name, F T::*member) {
        static_assert(!std::is_function_v<F>, "a member function goes in with method()");
        add(Member{std::move(name),
                   [member](Self& s) { return Convert<F>::to(static_cast<T&>(s).*member); },
                   [member](Self& s, const Value& v) { static_cast<T&>(s).*member = Convert<F>::from(v); },
                   {}});
        return *this;
    }

    // A field that the data's attribute `attributeName` sets.
    template <class T, class F>
    MemberTableOf& field(std::string name, F T::*member, std::string attributeName) {
        field(name, member);
        return attribute(std::move(attributeName), std::move(name));
    }

    // The data's attribute `name` sets the field `member`, this class's or a
    // base's (an actor script's actor, which the data calls "Actor").
    MemberTableOf& attribute(std::string name, std::string member) {
        const Member* m = find(member);
        if (!m || !m->isField())
            throw std::logic_error("member table: attribute \"" + name + "\" names no field \"" + member + "\"");
        if (!attributeIndex_.emplace(name, attributes_.size()).second)
            throw std::logic_error("member table: attribute \"" + name + "\" is declared twice");
        attributes_.emplace_back(std::move(name), std::move(member));
        return *this;
    }

    // A member function of class T. `defaults` stand for the last arguments
    // when a call gives fewer; an argument with neither is converted from null.
    template <class T, class R, class... A>
    MemberTableOf& method(std::string name, R (T::*fn)(A...), ValueList defaults = {}) {
        add(Member{std::move(name), {}, {}, [fn, defaults = std::move(defaults)](Self& s, const ValueList& args) {
                       return invoke(static_cast<T&>(s), fn, args, defaults, std::index_sequence_for<A...>{});
                   }});
        return *this;
    }
    template <class T, class R, class... A>
    MemberTableOf& method(std::string name, R (T::*fn)(A...) const, ValueList defaults = {}) {
        add(Member{std::move(name), {}, {}, [fn, defaults = std::move(defaults)](Self& s, const ValueList& args) {
                       return invoke(static_cast<const T&>(s), fn, args, defaults, std::index_sequence_for<A...>{});
                   }});
        return *this;
    }

    // A static function of the class, reached by name like its methods.
    template <class R, class... A>
    MemberTableOf& function(std::string name, R (*fn)(A...), ValueList defaults = {}) {
        add(Member{std::move(name), {}, {}, [fn, defaults = std::move(defaults)](Self&, const ValueList& args) {
                       return invokeStatic(fn, args, defaults, std::index_sequence_for<A...>{});
                   }});
        return *this;
    }

    // A member built by hand, for a class whose members are data rather
    // than C++ members (a stand-in for a class not written yet).
    MemberTableOf& custom(Member m) {
        add(std::move(m));
        return *this;
    }

    // A method given as its call by name, for members whose arguments no
    // conversion covers (callables that go into listener lists).
    MemberTableOf& call(std::string name, Method m) {
        add(Member{std::move(name), {}, {}, std::move(m)});
        return *this;
    }

    // The member of that name: this class's own first, then its bases'.
    const Member* find(const std::string& name) const {
        for (const MemberTableOf* t = this; t; t = t->base_) {
            auto it = t->index_.find(name);
            if (it != t->index_.end()) return &t->members_[it->second];
        }
        return nullptr;
    }
    // The member the data's attribute of that name sets: this class's
    // mapping first, then its bases'; null for a name none of them maps.
    const std::string* memberFor(const std::string& name) const {
        for (const MemberTableOf* t = this; t; t = t->base_) {
            auto it = t->attributeIndex_.find(name);
            if (it != t->attributeIndex_.end()) return &t->attributes_[it->second].second;
        }
        return nullptr;
    }
    // Every attribute with the member it sets: the bases' first, then this
    // class's, each in declaration order; an attribute a class maps again
    // keeps its place and takes the class's member.
    std::vector<std::pair<std::string, std::string>> attributes() const {
        std::vector<const MemberTableOf*> chain;
        for (const MemberTableOf* t = this; t; t = t->base_) chain.push_back(t);
        std::vector<std::pair<std::string, std::string>> out;
        std::unordered_map<std::string, std::size_t> at;
        for (auto t = chain.rbegin(); t != chain.rend(); ++t)
            for (const auto& [name, member] : (*t)->attributes_) {
                auto [it, added] = at.emplace(name, out.size());
                if (added)
                    out.emplace_back(name, member);
                else
                    out[it->second].second = member;
            }
        return out;
    }
    // The field names: this class's in declaration order, then its bases'.
    std::vector<std::string> fieldNames() const {
        std::vector<std::string> out;
        for (const MemberTableOf* t = this; t; t = t->base_)
            for (const Member& m : t->members_)
                if (m.isField()) out.push_back(m.name);
        return out;
    }
    // A field's value in `object`, or for a member function a callable bound
    // to the object `self` refers to, which throws the text "Null Function
    // Pointer" once that is gone; null for a name no table of the chain has.
    Value getIn(Self& object, std::weak_ptr<Self> self, const std::string& name) const {
        const Member* m = find(name);
        if (!m) return {};
        if (m->isField()) return m->get(object);
        // Tables live as long as the process: the member outlasts the callable.
        return Value::function([self = std::move(self), m](const ValueList& args) {
            std::shared_ptr<Self> s = self.lock();
            if (!s) throw ScriptText("Null Function Pointer");
            return m->call(*s, args);
        });
    }
    // Writes a field, converted to its type; any other name throws the text
    // "Invalid field:" + name.
    void setIn(Self& object, const std::string& name, const Value& value) const {
        const Member* m = find(name);
        if (!m || !m->isField()) throw ScriptText("Invalid field:" + name);
        m->set(object, value);
    }
    // The member function called with the arguments, or the callable a field
    // holds called with them (anything else in the field throws "Null
    // Function Pointer"). `found` is false when there is no such member or
    // the field holds null; nothing is called then.
    Value callIn(Self& object, const std::string& name, const ValueList& args, bool& found) const {
        found = false;
        const Member* m = find(name);
        if (!m) return {};
        if (!m->isField()) {
            found = true;
            return m->call(object, args);
        }
        Value v = m->get(object);
        if (v.isNull()) return {};
        found = true;
        return v.call(args);
    }

    // This class's own members in declaration order.
    const std::vector<Member>& members() const { return members_; }
    const MemberTableOf* base() const { return base_; }

private:
    void add(Member m) {
        // A class names each member once; a second one is a fault of the class.
        if (!index_.emplace(m.name, members_.size()).second)
            throw std::logic_error("member table: \"" + m.name + "\" is declared twice");
        members_.push_back(std::move(m));
    }

    // Argument i of a call of `arity` arguments: the given one, else its default, else null.
    static Value argument(std::size_t i, std::size_t arity, const ValueList& args, const ValueList& defaults) {
        if (i < args.size()) return args[i];
        std::size_t fromEnd = arity - i;
        if (fromEnd <= defaults.size()) return defaults[defaults.size() - fromEnd];
        return {};
    }

    // Calls `call` with the converted arguments and gives its result as a Value.
    template <class Fn, class Call, std::size_t... I>
    static Value apply(Call&& call, const ValueList& args, const ValueList& defaults, std::index_sequence<I...>) {
        constexpr std::size_t arity = sizeof...(I);
        using R = decltype(call(std::declval<ArgType<Fn, I>>()...));
        if constexpr (std::is_void_v<R>) {
            call(Convert<Plain<ArgType<Fn, I>>>::from(argument(I, arity, args, defaults))...);
            return {};
        } else {
            return Convert<Plain<R>>::to(
                call(Convert<Plain<ArgType<Fn, I>>>::from(argument(I, arity, args, defaults))...));
        }
    }

    template <class Target, class Fn, std::size_t... I>
    static Value invoke(Target& self, Fn fn, const ValueList& args, const ValueList& defaults,
                        std::index_sequence<I...> seq) {
        return apply<Fn>([&](auto&&... a) -> decltype(auto) { return (self.*fn)(std::forward<decltype(a)>(a)...); },
                         args, defaults, seq);
    }
    template <class Fn, std::size_t... I>
    static Value invokeStatic(Fn fn, const ValueList& args, const ValueList& defaults, std::index_sequence<I...> seq) {
        return apply<Fn>([&](auto&&... a) -> decltype(auto) { return fn(std::forward<decltype(a)>(a)...); }, args,
                         defaults, seq);
    }

    template <class Fn>
    struct Args;
    template <class T, class R, class... A>
    struct Args<R (T::*)(A...)> {
        using type = std::tuple<A...>;
    };
    template <class T, class R, class... A>
    struct Args<R (T::*)(A...) const> {
        using type = std::tuple<A...>;
    };
    template <class R, class... A>
    struct Args<R (*)(A...)> {
        using type = std::tuple<A...>;
    };
    template <class Fn, std::size_t I>
    using ArgType = std::tuple_element_t<I, typename Args<Fn>::type>;

    std::vector<Member> members_;
    std::unordered_map<std::string, std::size_t> index_;
    // Attribute name to member name, in declaration order.
    std::vector<std::pair<std::string, std::string>> attributes_;
    std::unordered_map<std::string, std::size_t> attributeIndex_;
    const MemberTableOf* base_;
};

}  // namespace trelvox::base
