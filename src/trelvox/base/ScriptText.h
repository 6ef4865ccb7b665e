#pragma once

#include <stdexcept>
#include <string>

namespace trelvox::base {

// A thrown text. Listener walks and script calls catch this one kind of error
// and trace it; anything else goes up to main.
class ScriptText : public std::runtime_error {
public:
    explicit ScriptText(std::string text) : std::runtime_error(std::move(text)) {}
    std::string text() const { return what(); }
};

}  // namespace trelvox::base
