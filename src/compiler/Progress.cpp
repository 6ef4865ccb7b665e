/*
 * Keeps one status line up to date on a terminal by clearing and rewriting it. Both setters store
 * their value and call the same show step, which decides whether to draw; a new phase skips the
 * rate limit, file counts do not.
 */
#include "compiler/Progress.h"

#include <unistd.h>

namespace compiler {

namespace {

void writeAll(int fd, const std::string& text) {
    std::size_t at = 0;
    // A write may take only part of the text, so the rest is sent again from where it stopped.
    while (at < text.size()) {
        ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n <= 0) return;  // a terminal that went away: nothing to tell
        at += std::size_t(n);
    }
}

// Back to the line's start, the line cleared.
constexpr const char* kClear = "\r\033[K";

}  // namespace

Progress::Progress(int fd, std::chrono::milliseconds after)
    : fd_(fd), on_(::isatty(fd) == 1), start_(Clock::now()), after_(after) {}

Progress::~Progress() {
    if (shown_) writeAll(fd_, kClear);
}

void Progress::phase(const std::string& what) {
    phase_ = what;
    show(true);
}

void Progress::files(std::size_t done, std::size_t toDo) {
    if (done == done_ && toDo == toDo_) return;
    done_ = done;
    toDo_ = toDo;
    show(false);
}

void Progress::show(bool now) {
    if (!on_) return;
    const Clock::time_point t = Clock::now();
    if (t - start_ < after_) return;
    // A skipped count stays stored and appears with the next drawing.
    if (!now && shown_ && t - last_ < std::chrono::milliseconds(100)) return;
    last_ = t;
    shown_ = true;
    std::string line = std::string(kClear) + "qel build: " + phase_;
    if (toDo_ > 0) line += ", " + std::to_string(done_) + " of " + std::to_string(toDo_) + " files";
    writeAll(fd_, line);
}

}  // namespace compiler
