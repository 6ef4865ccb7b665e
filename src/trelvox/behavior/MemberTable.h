#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "trelvox/base/Value.h"
#include "trelvox/behavior/ValueConvert.h"

namespace trelvox::behavior {

class Script;

// The members of one script class that other scripts and the engine reach
// by name: fields with a typed getter and setter through Value, and methods
// that convert their arguments (missing ones take their defaults) and give
// their result as a Value. Each table is chained to its base class's table,
// which answers the names it does not hold.
class MemberTable {
public:
    using Getter = std::function<base::Value(Script&)>;
    using Setter = std::function<void(Script&, const base::Value&)>;
    using Method = std::function<base::Value(Script&, const base::ValueList&)>;

    struct Member {
        std::string name;
        Getter get;   // fields only
        Setter set;   // fields only
        Method call;  // methods only
        bool isField() const { return bool(get); }
    };

    explicit MemberTable(const MemberTable* base = nullptr) : base_(base) {}

    // A field of class T; writes convert the value to the field's type.
    template <class T, class F>
    MemberTable& field(std::string name, F T::*member) {
        static_assert(!std::is_function_v<F>, "a member function goes in with method()");
        add(Member{std::move(name),
                   [member](Script& s) { return Convert<F>::to(static_cast<T&>(s).*member); },
                   [member](Script& s, const base::Value& v) { static_cast<T&>(s).*member = Convert<F>::from(v); },
                   {}});
        return *this;
    }

    // A member function of class T. `defaults` stand for the last arguments
    // when a call gives fewer; an argument with neither is converted from null.
    template <class T, class R, class... A>
    MemberTable& method(std::string name, R (T::*fn)(A...), base::ValueList defaults = {}) {
        add(Member{
            std::move(name), {}, {}, [fn, defaults = std::move(defaults)](Script& s, const base::ValueList& args) {
                return invoke(static_cast<T&>(s), fn, args, defaults, std::index_sequence_for<A...>{});
            }});
        return *this;
    }
    template <class T, class R, class... A>
    MemberTable& method(std::string name, R (T::*fn)(A...) const, base::ValueList defaults = {}) {
        add(Member{
            std::move(name), {}, {}, [fn, defaults = std::move(defaults)](Script& s, const base::ValueList& args) {
                return invoke(static_cast<const T&>(s), fn, args, defaults, std::index_sequence_for<A...>{});
            }});
        return *this;
    }

    // A static function of the class, reached by name like its methods.
    template <class R, class... A>
    MemberTable& function(std::string name, R (*fn)(A...), base::ValueList defaults = {}) {
        add(Member{std::move(name), {}, {}, [fn, defaults = std::move(defaults)](Script&, const base::ValueList& args) {
                       return invokeStatic(fn, args, defaults, std::index_sequence_for<A...>{});
                   }});
        return *this;
    }

    // A member built by hand, for a class whose members are data rather
    // than C++ members (a stand-in for a class not written yet).
    MemberTable& custom(Member m) {
        add(std::move(m));
        return *this;
    }

    // A method given as its call by name, for members whose arguments no
    // conversion covers (callables that go into listener lists).
    MemberTable& call(std::string name, Method m) {
        add(Member{std::move(name), {}, {}, std::move(m)});
        return *this;
    }

    // The member of that name: this class's own first, then its bases'.
    const Member* find(const std::string& name) const;
    // The field names: this class's in declaration order, then its bases'.
    std::vector<std::string> fieldNames() const;
    // This class's own members in declaration order.
    const std::vector<Member>& members() const { return members_; }
    const MemberTable* base() const { return base_; }

private:
    void add(Member m);

    // Argument i of a call of `arity` arguments: the given one, else its default, else null.
    static base::Value argument(std::size_t i, std::size_t arity, const base::ValueList& args,
                                const base::ValueList& defaults) {
        if (i < args.size()) return args[i];
        std::size_t fromEnd = arity - i;
        if (fromEnd <= defaults.size()) return defaults[defaults.size() - fromEnd];
        return {};
    }

    // Calls `call` with the converted arguments and gives its result as a Value.
    template <class Fn, class Call, std::size_t... I>
    static base::Value apply(Call&& call, const base::ValueList& args, const base::ValueList& defaults,
                             std::index_sequence<I...>) {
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

    template <class Self, class Fn, std::size_t... I>
    static base::Value invoke(Self& self, Fn fn, const base::ValueList& args, const base::ValueList& defaults,
                              std::index_sequence<I...> seq) {
        return apply<Fn>([&](auto&&... a) -> decltype(auto) { return (self.*fn)(std::forward<decltype(a)>(a)...); },
                         args, defaults, seq);
    }
    template <class Fn, std::size_t... I>
    static base::Value invokeStatic(Fn fn, const base::ValueList& args, const base::ValueList& defaults,
                                    std::index_sequence<I...> seq) {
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
    const MemberTable* base_;
};

}  // namespace trelvox::behavior

// The declarations every script class repeats around its name, written once.
// TRELVOX_SCRIPT_TABLE() gives the class its own member table: the static
// table(), defined in the class's source file and chained to its base's, and
// the override that hands it out. TRELVOX_SCRIPT_CLASS(NAME) adds the name the
// class is made under (CLASS_NAME) and answers it as its typeName(); a family
// made under many names keeps its own typeName() and takes the table alone.
// Both leave the class's members public from there on.
#define TRELVOX_SCRIPT_TABLE()                                                               \
public:                                                                                      \
    const ::trelvox::behavior::MemberTable& memberTable() const override { return table(); } \
    static const ::trelvox::behavior::MemberTable& table();

#define TRELVOX_SCRIPT_CLASS(NAME)                               \
public:                                                          \
    static constexpr const char* CLASS_NAME = NAME;              \
    std::string typeName() const override { return CLASS_NAME; } \
    TRELVOX_SCRIPT_TABLE()
