#pragma once

// A file descriptor closed when it goes out of scope, so that no path out of
// a function leaks it.

#include <unistd.h>

namespace platform::storage {

class FileDescriptor {
public:
    // -1 holds none.
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace platform::storage
