/*
 * Implements the dynamic value's calls, equality, text form and conversions, nearly all of them by
 * switching on the kind held. The text form is the base for much of the rest: equality uses it
 * when just one side is a text, and the number and boolean conversions fall back on it. A change
 * to how a kind prints can therefore change what it equals and what it converts to. The free
 * number helpers do the parsing, formatting and clamping.
 */
#include "trelvox/base/Value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "trelvox/base/ScriptText.h"

namespace trelvox::base {

Value Value::list(ValueList items) { return Value(std::make_shared<ValueList>(std::move(items))); }
Value Value::map() { return Value(std::make_shared<ValueMap>()); }
Value Value::function(Function f) { return Value(std::make_shared<Function>(std::move(f))); }

// Run by the constructors that take a shared reference, so that a value of a reference kind never
// starts out with a null pointer; the accessors and the text form dereference without checking.
void Value::nullIfEmptyRef() {
    std::visit(
        [this](auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, SharedText> || std::is_same_v<T, ListRef> || std::is_same_v<T, MapRef> ||
                          std::is_same_v<T, ObjectRef> || std::is_same_v<T, FunctionRef>) {
                // This assignment destroys the alternative that x refers to, so x must not be used
                // after it.
                if (!x) v_ = std::monostate{};
            }
        },
        v_);
}

Value Value::call(const ValueList& args) const {
    // A function value may still hold an empty callable, hence the second test. The kind test has
    // to come first, because functionRef throws on any other kind.
    if (!isFunction() || !*functionRef()) throw ScriptText("Null Function Pointer");
    return (*functionRef())(args);
}

const char* Value::kindName() const {
    switch (kind()) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "Bool";
        case Kind::Int:
            return "Int";
        case Kind::Float:
            return "Float";
        case Kind::Text:
            return "String";
        case Kind::List:
            return "Array";
        case Kind::Map:
            return "Map";
        case Kind::Object:
            return "Object";
        case Kind::Function:
            return "Function";
    }
    return "?";
}

bool Value::equals(const Value& o) const {
    Kind a = kind(), b = o.kind();
    // Null equals only null: it differs from 0 and false, although asNumber turns it into 0.
    if (a == Kind::Null || b == Kind::Null) return a == b;
    auto numeric = [](Kind k) { return k == Kind::Bool || k == Kind::Int || k == Kind::Float; };
    if (numeric(a) && numeric(b)) {
        // Every int fits a double exactly, so 1 equals 1.0 and true equals 1.0. NaN equals
        // nothing, itself included.
        if (a == Kind::Float || b == Kind::Float) return asNumber() == o.asNumber();
        auto whole = [](const Value& v) { return v.isBool() ? int(v.boolValue()) : v.intValue(); };
        return whole(*this) == whole(o);
    }
    if (a == Kind::Text && b == Kind::Text) return text() == o.text();
    if (a == Kind::Text || b == Kind::Text) {
        // A text never equals a boolean or a number; it meets an object by text form.
        if (numeric(a) || numeric(b)) return false;
        // Lists, maps and functions get here as well as objects: the text "[1,2]" equals a list
        // holding 1 and 2.
        return toString() == o.toString();
    }
    if (a != b) return false;
    // From here on only identity counts: two separate lists with the same items are not equal.
    switch (a) {
        case Kind::List:
            return listRef() == o.listRef();
        case Kind::Map:
            return mapRef() == o.mapRef();
        case Kind::Object:
            return objectRef() == o.objectRef();
        case Kind::Function:
            return functionRef() == o.functionRef();
        default:
            return false;
    }
}

std::string formatFloat(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // The bound keeps fixed notation to 21 digits, well within the buffer: 1e20 is written out in
    // full, while 1e21 takes the shortest form, "1e+21".
    if (d == std::trunc(d) && std::fabs(d) < 1e21) {
        if (d == 0) return std::signbit(d) ? "-0" : "0";
        auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, 0);
        return std::string(buf, r.ptr);
    }
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

namespace {

// Appends the text form of a list or map. `open` holds the lists and maps
// being printed: one met again inside itself prints as a marker, so cyclic
// values (which clone keeps) have a finite text form.
void appendContainer(const Value& v, std::string& out, std::vector<const void*>& open) {
    const void* self = v.isList() ? static_cast<const void*>(v.listRef().get()) : v.mapRef().get();
    if (std::find(open.begin(), open.end(), self) != open.end()) {
        out += v.isList() ? "[...]" : "{...}";
        return;
    }
    open.push_back(self);
    auto append = [&](const Value& item) {
        // Nested containers must recurse here with the same open list. Going through toString
        // would start a fresh one, and a cycle would then never end.
        if (item.isList() || item.isMap())
            appendContainer(item, out, open);
        else
            out += item.toString();
    };
    if (v.isList()) {
        out += '[';
        bool first = true;
        for (const Value& item : *v.listRef()) {
            if (!first) out += ',';
            first = false;
            append(item);
        }
        out += ']';
    } else {
        out += '{';
        bool first = true;
        for (const auto& [k, item] : *v.mapRef()) {
            if (!first) out += ", ";
            first = false;
            out += k;
            out += " => ";
            append(item);
        }
        out += '}';
    }
    // Only the containers around the current one stay open, so a list that appears twice side by
    // side prints in full both times: [[1],[1]].
    open.pop_back();
}

}  // namespace

std::string Value::toString() const {
    switch (kind()) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return boolValue() ? "true" : "false";
        case Kind::Int:
            return std::to_string(intValue());
        case Kind::Float:
            return formatFloat(floatValue());
        case Kind::Text:
            return text();
        case Kind::List:
        case Kind::Map: {
            std::string out;
            std::vector<const void*> open;
            appendContainer(*this, out, open);
            return out;
        }
        case Kind::Object:
            return objectRef()->toString();
        case Kind::Function:
            return "<function>";
    }
    return "";
}

// Text after the number is ignored, so "12px" gives 12. What counts as a number is up to strtod,
// which also takes exponents, hexadecimal and "inf".
double parseLeadingNumber(std::string_view t) {
    std::string s(t);  // strtod needs a terminated buffer
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
    char* end = nullptr;
    double d = std::strtod(p, &end);
    if (end == p) return std::numeric_limits<double>::quiet_NaN();
    return d;
}

int truncateToInt(double d) {
    if (std::isnan(d)) return 0;
    // The limits are tested before the cast because converting an out-of-range double to int is
    // undefined. In range, the cast drops the fraction: -2.7 gives -2.
    if (d >= 2147483647.0) return std::numeric_limits<int>::max();
    if (d <= -2147483648.0) return std::numeric_limits<int>::min();
    return int(d);
}

double Value::asNumber() const {
    switch (kind()) {
        case Kind::Null:
            return 0;
        case Kind::Float:
            return floatValue();
        case Kind::Int:
            return intValue();
        case Kind::Bool:
            return boolValue() ? 1 : 0;
        case Kind::Text:
            return parseLeadingNumber(text());
        default:
            // List, map and function texts start with "[", "{" or "<", so they give NaN here and 0
            // from asInt. An object converts if its text starts with a number.
            return parseLeadingNumber(toString());
    }
}

// True for true, 1, 1.0 and whatever prints as "true". The number 2 is false here, unlike in
// Convert<bool>, which takes any nonzero whole part.
bool Value::asBoolean() const {
    if (equals(Value(true))) return true;
    return toString() == "true";
}

int Value::asInt() const { return truncateToInt(asNumber()); }

}  // namespace trelvox::base
