/*
 * Turns the text of a scripted-input file into timed events and plays them into an application as
 * platform events. Parsing splits a line into words, checks them into one ScriptedEvent or a
 * reason for refusal, and sorts the result by frame. Once attached, a frame-start listener walks
 * the sorted list with a single index and converts an event only when its frame comes, so that the
 * camera and screen scaling of that moment apply. The index and the left-button state live in the
 * ScriptedInput and carry over from frame to frame.
 */
#include "trelvox/engine/input/ScriptedInput.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/app/Application.h"
#include "platform/app/KeyCodes.h"
#include "platform/storage/RegularFile.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/input/Key.h"

namespace trelvox::engine::input {

namespace {

using Kind = ScriptedEvent::Kind;

// The line's words before a "#", which starts a comment wherever it is.
std::vector<std::string> words(const std::string& line) {
    // Without a "#", find gives npos and substr keeps the whole line. A "#" inside a word cuts
    // that word too: "key down A#x" gives key, down, A.
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// A word of the file as an error shows it: bytes that could end the message
// early or drive the terminal (NUL, escapes, other controls, non-ASCII) as
// \xHH, and a backslash doubled.
std::string shown(const std::string& word) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: a byte above 0x7F would be negative as a signed char, and the
    // shift below would index outside the hex digits. The byte 0x1B comes out as \x1B.
    for (unsigned char c : word) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Accepts the text only if the number uses up every character: "12" passes, while "12a", "+12" and
// an empty text fail. A value too large for 64 bits fails through ec.
bool readInteger(const std::string& text, std::int64_t& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

// Same whole-text rule as readInteger. from_chars also accepts "inf" and "nan", which is why the
// result must be tested for being finite.
bool readNumber(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    // A point far outside any scene would only overflow the stage's pixels.
    return ec == std::errc() && p == end && std::isfinite(out) && std::fabs(out) <= 1e9;
}

// One line's event, or the reason it is not one.
std::string parseLine(const std::vector<std::string>& w, ScriptedEvent& e) {
    // The words must not be empty, since w[0] is read unchecked; parse skips such lines. An empty
    // return text means success. On a refusal the event may be half filled, which does no harm
    // because parse throws and drops it.
    if (!readInteger(w[0], e.frame) || e.frame < 0)
        return "the frame \"" + shown(w[0]) + "\" is not a whole number, 0 or more";
    if (w.size() < 2) return "an event must follow the frame";
    const std::string& device = w[1];
    // A missing action becomes an empty text, so the checks below can name it in their message
    // without reading past the end of the words.
    const std::string action = w.size() > 2 ? w[2] : "";
    if (device == "key") {
        if (action != "down" && action != "up") return "a key is \"down\" or \"up\", not \"" + shown(action) + "\"";
        // The count is tested before w[3] is read, and it must be exact, so a surplus word refuses
        // the line as well.
        if (w.size() != 4) return "a key event is: FRAME key down|up KEY_NAME";
        e.kind = action == "down" ? Kind::KeyDown : Kind::KeyUp;
        e.keyCode = Key::keyFromName(w[3]);
        // keyFromName answers 0 for a name outside its table, so 0 cannot stand for a real key
        // here.
        if (e.keyCode == 0) return "unknown key name \"" + shown(w[3]) + "\"";
        return "";
    }
    if (device == "mouse") {
        if (action == "move")
            e.kind = Kind::MouseMove;
        else if (action == "down")
            e.kind = Kind::MouseDown;
        else if (action == "up")
            e.kind = Kind::MouseUp;
        else
            return "the mouse does \"move\", \"down\" or \"up\", not \"" + shown(action) + "\"";
        // Five words exactly: this makes w[3] and w[4] valid below. The action is checked first,
        // so a wrong action is reported before a wrong count.
        if (w.size() != 5) return "a mouse event is: FRAME mouse move|down|up X Y";
        if (!readNumber(w[3], e.x) || !readNumber(w[4], e.y))
            return "the point \"" + shown(w[3]) + " " + shown(w[4]) + "\" is not two numbers";
        return "";
    }
    if (device == "touch") {
        if (action == "begin")
            e.kind = Kind::TouchBegin;
        else if (action == "move")
            e.kind = Kind::TouchMove;
        else if (action == "end")
            e.kind = Kind::TouchEnd;
        else
            return "a touch does \"begin\", \"move\" or \"end\", not \"" + shown(action) + "\"";
        if (w.size() != 6) return "a touch event is: FRAME touch begin|move|end ID X Y";
        // Ids are whole numbers from 0 up; a negative one is refused with the same message as a
        // word that is no number.
        if (!readInteger(w[3], e.touchID) || e.touchID < 0)
            return "the touch id \"" + shown(w[3]) + "\" is not a whole number";
        if (!readNumber(w[4], e.x) || !readNumber(w[5], e.y))
            return "the point \"" + shown(w[4]) + " " + shown(w[5]) + "\" is not two numbers";
        return "";
    }
    return "unknown event \"" + shown(device) + "\" (key, mouse or touch)";
}

}  // namespace

// Stops at the first bad line by throwing, so a caller gets either the full list or none of it. An
// empty text, or one with only comments, gives a ScriptedInput without events.
ScriptedInput ScriptedInput::parse(const std::string& text, const std::string& fileName) {
    ScriptedInput s;
    std::istringstream in(text);
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before blank lines are skipped, so the number in an error matches the line in
        // the file.
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        ScriptedEvent e;
        e.line = lineNo;
        std::string why = parseLine(w, e);
        if (!why.empty()) throw ScriptedInputError(fileName + ":" + std::to_string(lineNo) + ": " + why);
        s.events_.push_back(e);
    }
    // attach walks the list with one index and needs it ordered by frame. The sort must be stable,
    // because a "down" and an "up" of the same frame have to keep their file order: frames 5, 2, 5
    // become 2, then the first 5, then the second.
    std::stable_sort(s.events_.begin(), s.events_.end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
    return s;
}

ScriptedInput ScriptedInput::load(const std::filesystem::path& path) {
    // The size limit is 16 << 20, or 16777216 bytes. A missing file gets its own message; for
    // other failures the reader's message is passed on.
    platform::storage::ReadResult r = platform::storage::readRegularFile(path, MAX_FILE_BYTES, "input file");
    if (r.status == platform::storage::ReadStatus::Missing)
        throw ScriptedInputError("input file " + path.string() + " not found");
    if (r.status != platform::storage::ReadStatus::Ok) throw ScriptedInputError(r.message);
    return parse(r.bytes, path.string());
}

// Looks at the whole parsed list, including events already played, so the answer does not change
// during a run.
bool ScriptedInput::usesTouch() const {
    return std::any_of(events_.begin(), events_.end(), [](const ScriptedEvent& e) {
        return e.kind == Kind::TouchBegin || e.kind == Kind::TouchMove || e.kind == Kind::TouchEnd;
    });
}

// leftDown is both read and written: a button event sets it and a later move reports it. Callers
// must therefore pass the same variable for a whole sequence, in playing order, or a drag would
// look like a plain move.
platform::app::PlatformEvent ScriptedInput::toPlatform(const ScriptedEvent& e, bool& leftDown) {
    using engine::Engine;
    // A scene point as the stage sees it now: less the camera, times the
    // asset scale, then through the screen's scale and offset.
    const double scaleX = Engine::screenScaleX != 0 ? Engine::screenScaleX : 1;
    // A screen scale of 0 counts as 1, on either axis by itself; otherwise each point would
    // collapse onto the screen offset.
    const double scaleY = Engine::screenScaleY != 0 ? Engine::screenScaleY : 1;
    // With SCALE 2, a camera at 100, a screen scale of 1.5 and an offset of 10, the scene x 200
    // becomes (400 - 100) * 1.5 + 10 = 460. The camera is subtracted after SCALE is applied, so it
    // counts in scaled pixels.
    const double sx = (e.x * Engine::SCALE - Engine::cameraX) * scaleX + Engine::screenOffsetX;
    const double sy = (e.y * Engine::SCALE - Engine::cameraY) * scaleY + Engine::screenOffsetY;
    switch (e.kind) {
        case Kind::KeyDown:
        case Kind::KeyUp: {
            platform::app::KeyEvent k;
            k.type = e.kind == Kind::KeyDown ? platform::app::KeyEvent::Type::Down : platform::app::KeyEvent::Type::Up;
            k.keyCode = e.keyCode;
            // The event carries both codes: the engine's own and the platform's, which is derived
            // from it.
            k.nativeKey = platform::app::sdlKeyFromCode(e.keyCode);
            return k;
        }
        case Kind::MouseMove:
        case Kind::MouseDown:
        case Kind::MouseUp: {
            platform::app::MouseEvent m;
            m.x = sx;
            m.y = sy;
            // A move leaves leftDown as the last button event set it and names no button.
            if (e.kind == Kind::MouseMove) {
                m.type = platform::app::MouseEvent::Type::Move;
            } else {
                m.type = e.kind == Kind::MouseDown ? platform::app::MouseEvent::Type::Down
                                                   : platform::app::MouseEvent::Type::Up;
                m.button = platform::app::MouseButton::Left;
                leftDown = e.kind == Kind::MouseDown;
            }
            // Set after the branch above, so a down event already reports the button as held and
            // an up event as released.
            m.leftDown = leftDown;
            return m;
        }
        // Only the three touch kinds reach this point; whatever is neither a begin nor an end is
        // sent as a move.
        default: {
            platform::app::TouchEvent t;
            t.type = e.kind == Kind::TouchBegin ? platform::app::TouchEvent::Type::Begin
                     : e.kind == Kind::TouchEnd ? platform::app::TouchEvent::Type::End
                                                : platform::app::TouchEvent::Type::Move;
            t.id = e.touchID;
            t.x = sx;
            t.y = sy;
            return t;
        }
    }
}

// The listener keeps this object and the application by reference. Both must stay alive, and this
// object must stay at its address, for as long as frames can start; move or copy a ScriptedInput
// before attaching it, not after.
void ScriptedInput::attach(platform::app::Application& app) {
    app.onFrameStart.add([this, &app](std::int64_t frame) {
        // The test is "<=" so that events of a frame number that was passed over are still
        // delivered, in order, at the next start. next_ advances before inject is entered, so an
        // event is not sent twice even if inject led back here.
        while (next_ < events_.size() && events_[next_].frame <= frame)
            app.inject(toPlatform(events_[next_++], leftDown_));
    });
}

}  // namespace trelvox::engine::input
