#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "trelvox/base/Trace.h"

namespace trelvox::testing {

// Collects trace lines for the lifetime of the object (as "message" only, and
// as full "file:line: message" lines), and restores the previous sink after.
class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    const std::vector<std::string>& messages() const { return messages_; }
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& message) const;
    std::size_t count(const std::string& message) const {
        std::size_t n = 0;
        for (const auto& m : messages_) n += m == message;
        return n;
    }
    void clear();

private:
    std::vector<std::string> messages_;
    std::vector<std::string> lines_;
    base::TraceSink previous_;
    bool wasEnabled_;
};

// Collects the errors reported for standard error (TRACE_ERROR) for the
// lifetime of the object, with tracing off as release mode has it, and
// restores both after.
class ErrorCapture {
public:
    ErrorCapture();
    ~ErrorCapture();
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    const std::vector<std::string>& errors() const { return errors_; }
    // Whether one of the errors holds the text.
    bool mentions(const std::string& text) const;
    void clear() { errors_.clear(); }

private:
    std::vector<std::string> errors_;
    base::ErrorSink previous_;
    bool wasEnabled_;
};

}  // namespace trelvox::testing
