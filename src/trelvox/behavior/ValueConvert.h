#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "trelvox/base/ScriptText.h"
#include "trelvox/base/Value.h"
#include "trelvox/utils/motion/Easing.h"

namespace trelvox::behavior {

// An easing curve as a dynamic value, for members that take one by name.
class EasingValue : public base::Object {
public:
    explicit EasingValue(const utils::motion::EasingFunction* curve) : curve(curve) {}
    std::string typeName() const override { return "EasingFunction"; }
    const utils::motion::EasingFunction* curve;
};

// The number a text begins with (leading spaces skipped); none when it does
// not begin with one.
std::optional<double> leadingNumber(std::string_view text);
// The whole number a text begins with, as the data's ids are read: leading
// spaces, a sign and decimal digits; none when it does not begin with one.
std::optional<int> leadingInteger(std::string_view text);

// How a script member takes a dynamic value into a field or an argument of
// type T, and gives one back. The rules, one for every member:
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
struct Convert<base::Value> {
    static base::Value from(const base::Value& v) { return v; }
    static base::Value to(const base::Value& v) { return v; }
};

template <>
struct Convert<bool> {
    static bool from(const base::Value& v);
    static base::Value to(bool b) { return base::Value(b); }
};

template <>
struct Convert<double> {
    static double from(const base::Value& v);
    static base::Value to(double d) { return base::Value(d); }
};

template <>
struct Convert<int> {
    static int from(const base::Value& v);
    static base::Value to(int i) { return base::Value(i); }
};

template <>
struct Convert<std::string> {
    static std::string from(const base::Value& v) { return v.isNull() ? std::string() : v.toString(); }
    static base::Value to(const std::string& s) { return base::Value(s); }
};

template <>
struct Convert<base::ListRef> {
    static base::ListRef from(const base::Value& v) { return v.isList() ? v.listRef() : nullptr; }
    static base::Value to(const base::ListRef& l) { return base::Value(l); }
};

template <>
struct Convert<base::MapRef> {
    static base::MapRef from(const base::Value& v) { return v.isMap() ? v.mapRef() : nullptr; }
    static base::Value to(const base::MapRef& m) { return base::Value(m); }
};

template <>
struct Convert<base::FunctionRef> {
    static base::FunctionRef from(const base::Value& v) { return v.isFunction() ? v.functionRef() : nullptr; }
    static base::Value to(const base::FunctionRef& f) { return base::Value(f); }
};

template <>
struct Convert<const utils::motion::EasingFunction*> {
    static const utils::motion::EasingFunction* from(const base::Value& v) {
        auto e = v.as<EasingValue>();
        return e ? e->curve : nullptr;
    }
    static base::Value to(const utils::motion::EasingFunction* e) {
        return e ? base::Value(std::make_shared<EasingValue>(e)) : base::Value();
    }
};

// An optional number: null is none.
template <>
struct Convert<std::optional<double>> {
    static std::optional<double> from(const base::Value& v) {
        if (v.isNull()) return std::nullopt;
        return Convert<double>::from(v);
    }
    static base::Value to(const std::optional<double>& d) { return d ? base::Value(*d) : base::Value(); }
};

template <class T>
struct Convert<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<base::Object, T>>> {
    static std::shared_ptr<T> from(const base::Value& v) { return v.as<T>(); }
    static base::Value to(const std::shared_ptr<T>& o) { return base::Value(base::ObjectRef(o)); }
};

// A list of arguments: anything but a list is none.
template <>
struct Convert<base::ValueList> {
    static base::ValueList from(const base::Value& v) { return v.isList() ? *v.listRef() : base::ValueList{}; }
    static base::Value to(const base::ValueList& l) { return base::Value::list(l); }
};

template <class T>
using Plain = std::remove_cv_t<std::remove_reference_t<T>>;

}  // namespace trelvox::behavior
