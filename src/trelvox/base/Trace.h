#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <cstdio>

namespace trelvox::base {

// Trace lines are "file:line: message". Output goes to stdout unless tracing
// is silenced; a test can capture lines instead.
struct TraceSite {
    const char* file;
    int line;
};

using TraceSink = std::function<void(std::string_view file, int line, std::string_view message)>;

void trace(TraceSite site, std::string_view message);
void setTraceEnabled(bool enabled);
bool traceEnabled();
// Replaces the sink (stdout by default); an empty sink restores stdout.
// Returns the previous sink.
TraceSink setTraceSink(TraceSink sink);

// Errors that lose data or assets (a save not written or not read, a font, an
// image or a sound that cannot be used, a refused asset): traced like any
// message, and also written to standard error whether tracing is on or not,
// since release mode silences traces.
void reportError(TraceSite site, std::string_view message);
using ErrorSink = std::function<void(std::string_view message)>;
// Replaces where reported errors go (standard error by default); an empty
// sink restores it. Returns the previous sink.
ErrorSink setErrorSink(ErrorSink sink);

// Source file name as written in trace lines: the path below src/ if the
// compiler gave an absolute one, so traces do not depend on the build folder.
std::string_view traceFileName(const char* file);

}  // namespace trelvox::base

#define TRELVOX_TRACE_SITE (::trelvox::base::TraceSite{__FILE__, __LINE__})
// The message is formatted only when tracing is on.
#define TRACE(message) \
    (::trelvox::base::traceEnabled() ? ::trelvox::base::trace(TRELVOX_TRACE_SITE, (message)) : void())
// Always formatted: the message reaches standard error in any mode.
#define TRACE_ERROR(message) ::trelvox::base::reportError(TRELVOX_TRACE_SITE, (message))
