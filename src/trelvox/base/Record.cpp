/*
 * Writes program events as single-line JSON objects and hands each one to a replaceable sink. The
 * sink and the frame source sit in one process-wide state that the static methods share, so either
 * can be set first. An event returns at once while no sink is set; otherwise its text is built
 * field by field, in the order given, and passed on in one call.
 */
#include "trelvox/base/Record.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace trelvox::base {

namespace {

struct State {
    Record::Sink sink;
    std::function<std::int64_t()> frame;
};

// Built on first use, so it is ready even for callers that run during static initialisation.
State& state() {
    static State s;
    return s;
}

void number(std::string& out, double d) {
    // JSON has no NaN or infinities.
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", d);
    // The shortest text that reads back the same.
    for (int p = 1; p <= 17; ++p) {
        char shorter[32];
        std::snprintf(shorter, sizeof shorter, "%.*g", p, d);
        if (std::strtod(shorter, nullptr) == d) {
            out += shorter;
            return;
        }
    }
    out += buf;
}

}  // namespace

void Record::setSink(Sink sink) { state().sink = std::move(sink); }
void Record::setFrameSource(std::function<std::int64_t()> frame) { state().frame = std::move(frame); }
bool Record::enabled() { return bool(state().sink); }

std::string Record::quote(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    out += '"';
    return out;
}

void Record::event(std::string_view event, std::initializer_list<Field> fields) {
    State& s = state();
    if (!s.sink) return;
    std::string line = "{\"frame\":" + std::to_string(s.frame ? s.frame() : 0) + ",\"event\":" + quote(event);
    for (const auto& [name, value] : fields) {
        line += ',';
        line += quote(name);
        line += ':';
        if (const auto* i = std::get_if<std::int64_t>(&value))
            line += std::to_string(*i);
        else if (const auto* d = std::get_if<double>(&value))
            number(line, *d);
        else if (const auto* b = std::get_if<bool>(&value))
            line += *b ? "true" : "false";
        else
            line += quote(std::get<std::string_view>(value));
    }
    line += '}';
    // The sink gets a view of a local string, so it must copy any text it keeps.
    s.sink(line);
}

}  // namespace trelvox::base
