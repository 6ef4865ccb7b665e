#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "trelvox/base/OrderedMap.h"

namespace trelvox::base {

class Value;
class ValueMap;

using ValueList = std::vector<Value>;
using ListRef = std::shared_ptr<ValueList>;
using MapRef = std::shared_ptr<ValueMap>;
// Texts never change once made, so values share them: copying a text value
// copies a reference, not the characters.
using SharedText = std::shared_ptr<const std::string>;

// Anything the engine hands to scripts by reference: actors, behaviours,
// resources. Subclasses give their text form and, where reflection needs it,
// their own equality.
class Object {
public:
    virtual ~Object() = default;
    virtual std::string typeName() const = 0;
    virtual std::string toString() const { return typeName(); }
};
using ObjectRef = std::shared_ptr<Object>;

// A callable value. Two callables are equal when they are the same heap entry.
using Function = std::function<Value(const ValueList& args)>;
using FunctionRef = std::shared_ptr<Function>;

// The dynamic value that crosses the scripting boundary. Lists and maps are
// shared: copying a Value copies the reference, so the game changes them in
// place. Texts are shared too, but immutable. Int and Float stay distinct
// kinds.
class Value {
public:
    enum class Kind { Null, Bool, Int, Float, Text, List, Map, Object, Function };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(i) {}
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::make_shared<const std::string>(s)) {}
    Value(std::string s) : v_(std::make_shared<const std::string>(std::move(s))) {}
    Value(std::string_view s) : v_(std::make_shared<const std::string>(s)) {}
    Value(SharedText s) : v_(std::move(s)) { nullIfEmptyRef(); }
    Value(ListRef l) : v_(std::move(l)) { nullIfEmptyRef(); }
    Value(MapRef m) : v_(std::move(m)) { nullIfEmptyRef(); }
    Value(ObjectRef o) : v_(std::move(o)) { nullIfEmptyRef(); }
    Value(FunctionRef f) : v_(std::move(f)) { nullIfEmptyRef(); }
    template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
    Value(std::shared_ptr<T> o) : Value(ObjectRef(std::move(o))) {}

    // Avoid silent conversions of other integer and pointer types.
    Value(long) = delete;
    Value(unsigned) = delete;
    Value(const void*) = delete;

    static Value list(ValueList items = {});
    static Value map();
    static Value function(Function f);

    Kind kind() const { return Kind(v_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isInt() const { return kind() == Kind::Int; }
    bool isFloat() const { return kind() == Kind::Float; }
    bool isNumber() const { return isInt() || isFloat(); }
    bool isText() const { return kind() == Kind::Text; }
    bool isList() const { return kind() == Kind::List; }
    bool isMap() const { return kind() == Kind::Map; }
    bool isObject() const { return kind() == Kind::Object; }
    bool isFunction() const { return kind() == Kind::Function; }

    // Direct access; the caller has checked the kind.
    bool boolValue() const { return std::get<bool>(v_); }
    int intValue() const { return std::get<int>(v_); }
    double floatValue() const { return std::get<double>(v_); }
    const std::string& text() const { return *std::get<SharedText>(v_); }
    const SharedText& sharedText() const { return std::get<SharedText>(v_); }
    const ListRef& listRef() const { return std::get<ListRef>(v_); }
    const MapRef& mapRef() const { return std::get<MapRef>(v_); }
    const ObjectRef& objectRef() const { return std::get<ObjectRef>(v_); }
    const FunctionRef& functionRef() const { return std::get<FunctionRef>(v_); }

    template <class T>
    std::shared_ptr<T> as() const {
        return isObject() ? std::dynamic_pointer_cast<T>(objectRef()) : nullptr;
    }

    // Calls a function value; calling anything else throws the text
    // "Null Function Pointer".
    Value call(const ValueList& args = {}) const;

    // The dynamic equality: numbers and booleans compare numerically, texts by
    // characters, a text and an object by the object's text form, everything
    // else by identity.
    bool equals(const Value& other) const;
    bool operator==(const Value& other) const { return equals(other); }

    // The text form: whole floats print without ".0", other floats in their
    // shortest round-trip form; lists as "[a,b]", maps as "{k => v, ...}". A
    // list or map met again inside itself prints as "[...]" or "{...}".
    std::string toString() const;

    // Conversions with defined results for every kind.
    double asNumber() const;
    bool asBoolean() const;
    int asInt() const;  // asNumber truncated toward zero; NaN gives 0, out of range clamps

    const char* kindName() const;

private:
    void nullIfEmptyRef();
    std::variant<std::monostate, bool, int, double, SharedText, ListRef, MapRef, ObjectRef, FunctionRef> v_;
};

// The map kind of Value: text keys, insertion order. get answers null for a
// missing key.
class ValueMap : public OrderedMap<Value> {
public:
    Value get(const std::string& key) const {
        const Value* v = find(key);
        return v ? *v : Value();
    }
};

// Number helpers shared by every caller that converts dynamic values.
std::string formatFloat(double d);
double parseLeadingNumber(std::string_view text);  // NaN when the text does not start with a number
int truncateToInt(double d);                       // toward zero; NaN 0; clamps to the int range

}  // namespace trelvox::base
