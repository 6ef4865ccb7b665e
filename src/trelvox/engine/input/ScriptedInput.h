#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/app/Events.h"

namespace platform::app {
class Application;
}

namespace trelvox::engine::input {

// A scripted-input file that cannot be played; the text names the file and
// the line.
class ScriptedInputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One timed event of a scripted-input file.
struct ScriptedEvent {
    enum class Kind { KeyDown, KeyUp, MouseMove, MouseDown, MouseUp, TouchBegin, TouchMove, TouchEnd };
    std::int64_t frame = 0;
    int line = 0;
    Kind kind = Kind::KeyDown;
    int keyCode = 0;
    double x = 0, y = 0;  // scene pixels
    std::int64_t touchID = 0;
};

// Timed events played into a run as if the window had sent them. One event a
// line, blank lines and lines starting with "#" aside:
//
//   FRAME key down|up KEY_NAME        a key of the configuration's key names
//   FRAME mouse move|down|up X Y      the pointer (left button) at a scene point
//   FRAME touch begin|move|end ID X Y a touch point at a scene point
//
// FRAME counts the run's frames from 0. Scene points become stage pixels
// when their frame starts, through the camera and the screen scaling of
// that moment.
class ScriptedInput {
public:
    // Throws ScriptedInputError naming `fileName` and the line.
    static ScriptedInput parse(const std::string& text, const std::string& fileName);
    // Reads and parses the file; a missing, irregular or oversized file is refused.
    static ScriptedInput load(const std::filesystem::path& path);

    static constexpr std::uintmax_t MAX_FILE_BYTES = 16u << 20;

    const std::vector<ScriptedEvent>& events() const { return events_; }
    bool usesTouch() const;
    // Plays the events into the application, each at the start of its frame.
    void attach(platform::app::Application& app);
    // The platform event of a scripted one, at the current camera and screen.
    static platform::app::PlatformEvent toPlatform(const ScriptedEvent& e, bool& leftDown);

private:
    std::vector<ScriptedEvent> events_;  // by frame, then file order
    std::size_t next_ = 0;
    bool leftDown_ = false;
};

}  // namespace trelvox::engine::input
