#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "trelvox/base/ScriptText.h"
#include "trelvox/base/Value.h"

namespace trelvox::base {

// The number a text begins with (leading spaces skipped); none when it does
// not begin with one.
std::optional<double> leadingNumber(std::string_view text);
// The whole number a text begins with, as the data's ids are read: leading
// spaces, a sign and decimal digits; none when it does not begin with one.
std::optional<int> leadingInteger(std::string_view text);

// How a member reached by name (of a script, of an actor) takes a dynamic
// value into a field or an argument of type T, and gives one back. The rules, one for every member:
//  - bool: true for true and for a number whose whole part is not 0; false
//    for everything else (0.5, a text, null);
//  - numbers: null 0, booleans 1 and 0, a text by the number it begins with;
//    whole numbers truncated toward zero. A list, map, object or a text
//    that is no number does not convert: the text "Invalid Cast" is thrown;
//  - text: the value's text form, null the empty text;
//  - lists, maps, callables and objects: the value when it is of that
//    kind (objects: of that class), null otherwise.
template <class T, class = void>
struct Convert;

template <>
struct Convert<Value> {
    static Value from(const Value& v) { return v; }
    static Value to(const Value& v) { return v; }
};

template <>
struct Convert<bool> {
    static bool from(const Value& v);
    static Value to(bool b) { return Value(b); }
};

template <>
struct Convert<double> {
    static double from(const Value& v);
    static Value to(double d) { return Value(d); }
};

template <>
struct Convert<int> {
    static int from(const Value& v);
    static Value to(int i) { return Value(i); }
};

template <>
struct Convert<std::string> {
    static std::string from(const Value& v) { return v.isNull() ? std::string() : v.toString(); }
    static Value to(const std::string& s) { return Value(s); }
};

template <>
struct Convert<ListRef> {
    static ListRef from(const Value& v) { return v.isList() ? v.listRef() : nullptr; }
    static Value to(const ListRef& l) { return Value(l); }
};

template <>
struct Convert<MapRef> {
    static MapRef from(const Value& v) { return v.isMap() ? v.mapRef() : nullptr; }
    static Value to(const MapRef& m) { return Value(m); }
};

template <>
struct Convert<FunctionRef> {
    static FunctionRef from(const Value& v) { return v.isFunction() ? v.functionRef() : nullptr; }
    static Value to(const FunctionRef& f) { return Value(f); }
};

// An optional number: null is none.
template <>
struct Convert<std::optional<double>> {
    static std::optional<double> from(const Value& v) {
        if (v.isNull()) return std::nullopt;
        return Convert<double>::from(v);
    }
    static Value to(const std::optional<double>& d) { return d ? Value(*d) : Value(); }
};

template <class T>
struct Convert<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static std::shared_ptr<T> from(const Value& v) { return v.as<T>(); }
    static Value to(const std::shared_ptr<T>& o) { return Value(ObjectRef(o)); }
};

// An object given by pointer: the one a value holds when it is of that
// class, null otherwise; the pointer lasts as long as that value. Given back,
// it is the object's own shared reference.
template <class T>
struct Convert<T*, std::enable_if_t<std::is_base_of_v<Object, std::remove_cv_t<T>>>> {
    using Type = std::remove_cv_t<T>;
    static T* from(const Value& v) { return v.as<Type>().get(); }
    static Value to(T* o) {
        if (!o) return {};
        auto self = std::const_pointer_cast<std::remove_cv_t<typename decltype(o->shared_from_this())::element_type>>(
            o->shared_from_this());
        return Value(ObjectRef(std::dynamic_pointer_cast<Type>(self)));
    }
};

// A shared object of a class that is no Object (a platform image, a
// filter), carried in a value; ValueName<T> names the class.
template <class T>
struct ValueName;
template <class T>
class Boxed : public Object {
public:
    explicit Boxed(std::shared_ptr<T> ref) : ref(std::move(ref)) {}
    std::string typeName() const override { return ValueName<T>::value; }
    std::shared_ptr<T> ref;
};

template <class T>
struct Convert<std::shared_ptr<T>, std::enable_if_t<std::is_class_v<T> && !std::is_base_of_v<Object, T>>> {
    static std::shared_ptr<T> from(const Value& v) {
        auto boxed = v.as<Boxed<T>>();
        return boxed ? boxed->ref : nullptr;
    }
    static Value to(const std::shared_ptr<T>& o) {
        return o ? Value(ObjectRef(std::make_shared<Boxed<T>>(o))) : Value();
    }
};

// A list of arguments: anything but a list is none.
template <>
struct Convert<ValueList> {
    static ValueList from(const Value& v) { return v.isList() ? *v.listRef() : ValueList{}; }
    static Value to(const ValueList& l) { return Value::list(l); }
};

// A list of elements, each converted; anything but a list is an empty one.
template <class T>
struct Convert<std::vector<T>> {
    static std::vector<T> from(const Value& v) {
        std::vector<T> out;
        if (!v.isList()) return out;
        for (const Value& e : *v.listRef()) out.push_back(Convert<T>::from(e));
        return out;
    }
    static Value to(const std::vector<T>& list) {
        ValueList out;
        for (const T& e : list) out.push_back(Convert<T>::to(e));
        return Value::list(out);
    }
};

template <class T>
using Plain = std::remove_cv_t<std::remove_reference_t<T>>;

}  // namespace trelvox::base
