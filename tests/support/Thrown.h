#pragma once

#include <string>

#include "trelvox/base/ScriptText.h"

namespace trelvox::testing {

// The text a call throws as a ScriptText, or "(nothing thrown)".
template <class F>
std::string thrownText(F&& f) {
    try {
        f();
    } catch (const base::ScriptText& e) {
        return e.text();
    }
    return "(nothing thrown)";
}

}  // namespace trelvox::testing
