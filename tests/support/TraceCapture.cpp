/*
 * Swaps the global trace or error sink for one that stores into the object and puts the old one
 * back on destruction, so nested captures must end in reverse order.
 */
#include "support/TraceCapture.h"

#include <algorithm>

namespace trelvox::testing {

TraceCapture::TraceCapture() : wasEnabled_(base::traceEnabled()) {
    base::setTraceEnabled(true);
    previous_ = base::setTraceSink([this](std::string_view file, int line, std::string_view message) {
        messages_.emplace_back(message);
        lines_.push_back(std::string(file) + ":" + std::to_string(line) + ": " + std::string(message));
    });
}

TraceCapture::~TraceCapture() {
    // The installed sink points at this object, so it is replaced before the members go.
    base::setTraceSink(std::move(previous_));
    base::setTraceEnabled(wasEnabled_);
}

bool TraceCapture::contains(const std::string& message) const {
    // Matches whole messages: "load" does not find "load failed".
    return std::find(messages_.begin(), messages_.end(), message) != messages_.end();
}

void TraceCapture::clear() {
    messages_.clear();
    lines_.clear();
}

ErrorCapture::ErrorCapture() : wasEnabled_(base::traceEnabled()) {
    base::setTraceEnabled(false);
    previous_ = base::setErrorSink([this](std::string_view message) { errors_.emplace_back(message); });
}

ErrorCapture::~ErrorCapture() {
    base::setErrorSink(std::move(previous_));
    base::setTraceEnabled(wasEnabled_);
}

bool ErrorCapture::mentions(const std::string& text) const {
    // A part of an error is enough here.
    return std::any_of(errors_.begin(), errors_.end(),
                       [&](const std::string& e) { return e.find(text) != std::string::npos; });
}

}  // namespace trelvox::testing
