/*
 * Holds the stricter conversions used when a dynamic value goes into a typed field or argument.
 * Numbers are read by kind, and a value with no number in it throws a script text, where
 * Value::asNumber would give NaN. The integer conversion runs through the double one, so it throws
 * in the same cases and clamps afterwards.
 */
#include "trelvox/base/ValueConvert.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace trelvox::base {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

[[noreturn]] void invalidCast() { throw ScriptText("Invalid Cast"); }

}  // namespace

std::optional<double> leadingNumber(std::string_view text) {
    std::string s(text);  // strtod needs a terminated buffer
    const char* p = s.c_str();
    while (isSpace(*p)) ++p;
    char* end = nullptr;
    double d = std::strtod(p, &end);
    if (end == p) return std::nullopt;
    return d;
}

std::optional<int> leadingInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    // The sign is consumed here, so a digit must follow directly: "-" and "- 5" give none.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        // An id beyond the integer range names nothing; hold it at the edge.
        if (v > std::numeric_limits<int>::max()) v = std::numeric_limits<int>::max() + 1LL;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return int(v);
}

bool Convert<bool>::from(const Value& v) {
    if (v.isBool()) return v.boolValue();
    if (v.isInt()) return v.intValue() != 0;
    // The fraction is dropped first: 0.5 and NaN are false, -1.5 is true.
    if (v.isFloat()) return truncateToInt(v.floatValue()) != 0;
    return false;
}

double Convert<double>::from(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Null:
            return 0;
        case Value::Kind::Bool:
        case Value::Kind::Int:
        case Value::Kind::Float:
            return v.asNumber();
        case Value::Kind::Text:
            // A text without a leading number falls through to the throw; "12.9px" gives 12.9, and
            // 12 as an int.
            if (auto d = leadingNumber(v.text())) return *d;
            invalidCast();
        default:
            invalidCast();
    }
}

int Convert<int>::from(const Value& v) { return truncateToInt(Convert<double>::from(v)); }

}  // namespace trelvox::base
