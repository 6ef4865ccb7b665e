#pragma once

#include <cstdint>
#include <initializer_list>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace trelvox::base {

// What a run did that can be seen from outside, one JSON object a line, in
// order, each with the frame it happened in: for whole-program tests. Off
// until a sink is set.
class Record {
public:
    using Field = std::pair<std::string_view, std::variant<std::int64_t, double, bool, std::string_view>>;
    using Sink = std::function<void(std::string_view line)>;

    // An empty sink switches recording off.
    static void setSink(Sink sink);
    // The frame number written with each event.
    static void setFrameSource(std::function<std::int64_t()> frame);
    static bool enabled();
    // {"frame":N,"event":"<event>",<fields in order>}
    static void event(std::string_view event, std::initializer_list<Field> fields = {});

    // The JSON text of a string, quotes included.
    static std::string quote(std::string_view text);
};

}  // namespace trelvox::base
