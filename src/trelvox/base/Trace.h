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

// Source file name as written in trace lines: the path below src/ if the
// compiler gave an absolute one, so traces do not depend on the build folder.
std::string_view traceFileName(const char* file);

}  // namespace trelvox::base

#define TRELVOX_TRACE_SITE (::trelvox::base::TraceSite{__FILE__, __LINE__})
// The message is formatted only when tracing is on.
#define TRACE(message) \
    (::trelvox::base::traceEnabled() ? ::trelvox::base::trace(TRELVOX_TRACE_SITE, (message)) : void())
