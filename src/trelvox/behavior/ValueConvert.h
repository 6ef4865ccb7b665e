#pragma once

#include "trelvox/base/ValueConvert.h"
#include "trelvox/utils/motion/EasingValue.h"

namespace trelvox::behavior {

// The conversions of members reached by name, as scripts name them.
using base::Convert;
using base::leadingInteger;
using base::leadingNumber;
using base::Plain;
using utils::motion::EasingValue;

}  // namespace trelvox::behavior
