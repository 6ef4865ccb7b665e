/*
 * Sends trace messages and error reports to replaceable sinks, falling back to standard output and
 * standard error. The sinks and the on/off flag are process-wide. An error passes through the
 * trace path first and then to its own sink, so switching traces off silences only the first half.
 */
#include "trelvox/base/Trace.h"

#include <cstring>
#include <mutex>

namespace trelvox::base {
namespace {

bool enabled = true;

TraceSink& sink() {
    static TraceSink s;
    return s;
}

ErrorSink& errorSink() {
    static ErrorSink s;
    return s;
}

}  // namespace

std::string_view traceFileName(const char* file) {
    std::string_view f(file);
    auto pos = f.rfind("/src/");
    // The last "/src/" counts: "/a/src/b/src/c.cpp" gives "c.cpp". A path without it is returned
    // whole.
    if (pos != std::string_view::npos) return f.substr(pos + 5);
    return f;
}

void trace(TraceSite site, std::string_view message) {
    if (!enabled) return;
    std::string_view file = traceFileName(site.file);
    if (sink()) {
        sink()(file, site.line, message);
        return;
    }
    std::printf("%.*s:%d: %.*s\n", int(file.size()), file.data(), site.line, int(message.size()), message.data());
    std::fflush(stdout);
}

void reportError(TraceSite site, std::string_view message) {
    trace(site, message);
    if (errorSink()) {
        errorSink()(message);
        return;
    }
    std::fprintf(stderr, "%.*s\n", int(message.size()), message.data());
    std::fflush(stderr);
}

ErrorSink setErrorSink(ErrorSink s) {
    ErrorSink old = std::move(errorSink());
    // A moved-from function has no specified content, so the slot is assigned straight away.
    errorSink() = std::move(s);
    return old;
}

void setTraceEnabled(bool on) { enabled = on; }
bool traceEnabled() { return enabled; }

TraceSink setTraceSink(TraceSink s) {
    TraceSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

}  // namespace trelvox::base
