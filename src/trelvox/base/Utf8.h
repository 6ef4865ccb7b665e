#pragma once

#include <string>

namespace trelvox::base {

// The UTF-8 bytes of one code point; the caller makes sure it is a character.
std::string encodeUtf8(char32_t c);

}  // namespace trelvox::base
