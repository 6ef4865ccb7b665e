#pragma once

#include <memory>
#include <string>

#include "trelvox/base/Value.h"
#include "trelvox/base/ValueConvert.h"
#include "trelvox/utils/motion/Easing.h"

namespace trelvox::utils::motion {

// An easing curve as a dynamic value, for members that take one by name.
class EasingValue : public base::Object {
public:
    explicit EasingValue(const EasingFunction* curve) : curve(curve) {}
    std::string typeName() const override { return "EasingFunction"; }
    const EasingFunction* curve;
};

}  // namespace trelvox::utils::motion

namespace trelvox::base {

// A curve by name: the one a value holds, none for any other value.
template <>
struct Convert<const utils::motion::EasingFunction*> {
    static const utils::motion::EasingFunction* from(const Value& v) {
        auto e = v.as<utils::motion::EasingValue>();
        return e ? e->curve : nullptr;
    }
    static Value to(const utils::motion::EasingFunction* e) {
        return e ? Value(std::make_shared<utils::motion::EasingValue>(e)) : Value();
    }
};

}  // namespace trelvox::base
