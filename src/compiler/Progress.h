#pragma once

// What a long build is doing, for whoever watches it on a terminal.

#include <chrono>
#include <cstddef>
#include <string>

namespace compiler {

// One line on a terminal, written over in place once the build has taken
// `after` ("qel build: drawing and encoding, 120 of 300 files"), at most ten
// times a second, and cleared when the build ends. Anywhere else (a log, a
// pipe, CI) it says nothing.
class Progress {
public:
    explicit Progress(int fd, std::chrono::milliseconds after = std::chrono::seconds(1));
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Whether it writes at all: its file is a terminal.
    bool on() const { return on_; }
    void phase(const std::string& what);
    void files(std::size_t done, std::size_t toDo);

private:
    void show(bool now);

    using Clock = std::chrono::steady_clock;
    int fd_;
    bool on_;
    bool shown_ = false;
    Clock::time_point start_, last_{};
    std::chrono::milliseconds after_;
    std::string phase_;
    std::size_t done_ = 0, toDo_ = 0;
};

}  // namespace compiler
