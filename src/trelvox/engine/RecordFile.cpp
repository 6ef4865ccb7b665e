#include "trelvox/engine/RecordFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace trelvox::engine {

namespace {

std::string failure(const std::filesystem::path& path, const std::string& reason) {
    return "Cannot write the record file " + path.string() + ": " + reason;
}

}  // namespace

RecordFile::RecordFile(const std::filesystem::path& path) : path_(path) {
    struct stat st {};
    // Looked at before the open: opening a FIFO or a device may block or act.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        throw std::runtime_error(failure(path, "not a regular file"));
    // O_NONBLOCK: a FIFO put in its place since would fail here, not wait.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd_ < 0) throw std::runtime_error(failure(path, std::strerror(errno)));
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        throw std::runtime_error(failure(path, "not a regular file"));
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

RecordFile::~RecordFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool RecordFile::write(std::string_view line) {
    if (failed()) return false;
    std::string text(line);
    text += '\n';
    const char* at = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of nothing to a regular file means no room for more.
            fail(n < 0 ? errno : ENOSPC);
            return false;
        }
        at += n;
        left -= std::size_t(n);
    }
    return true;
}

void RecordFile::fail(int errorNumber) {
    if (!failed()) error_ = failure(path_, std::strerror(errorNumber));
}

}  // namespace trelvox::engine
