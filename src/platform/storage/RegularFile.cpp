/*
 * Loads a whole file into memory after checking, on the open descriptor, that it is a regular file
 * within the size limit. Both public overloads run the same readInto, one filling a string and the
 * other a byte vector. Missing comes back without a message, so a caller can tell an absent file
 * from one that is there but unreadable.
 */
#include "platform/storage/RegularFile.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/storage/FileDescriptor.h"

namespace platform::storage {

namespace {

std::string capitalised(std::string_view noun) {
    std::string s(noun);
    if (!s.empty()) s[0] = char(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

// Reads into any contiguous byte container with resize() and data().
template <class Bytes>
ReadStatus readInto(const std::filesystem::path& file, std::uintmax_t maxSize, std::string_view noun, Bytes& bytes,
                    std::string& message) {
    const std::string path = file.string();
    // O_NONBLOCK: opening a FIFO without a writer would wait forever.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        int e = errno;
        // ENOENT also covers a missing parent folder and a dangling link.
        if (e == ENOENT) return ReadStatus::Missing;
        message = "Cannot open " + std::string(noun) + " " + path + ": " + std::strerror(e);
        return ReadStatus::Unreadable;
    }
    struct stat st {};
    // fstat looks at the file already open, so swapping the name after the open cannot change what
    // is checked and read.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        message = capitalised(noun) + " " + path + " is not a regular file";
        return ReadStatus::Unreadable;
    }
    // Tested before the resize below, so the limit also bounds the memory taken.
    if (std::uintmax_t(st.st_size) > maxSize) {
        message = capitalised(noun) + " " + path + " is too large (" + std::to_string(st.st_size) + " bytes, at most " +
                  std::to_string(maxSize) + ")";
        return ReadStatus::Unreadable;
    }
    // Read one byte more than the size said, to see a file that grew.
    std::size_t expected = std::size_t(st.st_size);
    // For a 10-byte file the buffer is 11. Normally 10 bytes arrive and the next read returns 0;
    // an 11th byte means the file grew. The spare byte also gives an empty file a read.
    bytes.resize(expected + 1);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::read(fd.get(), reinterpret_cast<char*>(bytes.data()) + done, bytes.size() - done);
        if (n < 0) {
            // A signal came before any data was read, so the same offset is tried again.
            if (errno == EINTR) continue;
            int e = errno;
            message = "Cannot read " + std::string(noun) + " " + path + " at offset " + std::to_string(done) + ": " +
                      std::strerror(e);
            bytes.clear();
            return ReadStatus::Unreadable;
        }
        if (n == 0) break;
        done += std::size_t(n);
    }
    if (done > expected) {
        message = capitalised(noun) + " " + path + " grew while it was read";
        bytes.clear();
        return ReadStatus::Unreadable;
    }
    // Drops the spare byte. A file that shrank meanwhile gives the shorter content, still as Ok.
    bytes.resize(done);
    return ReadStatus::Ok;
}

}  // namespace

ReadResult readRegularFile(const std::filesystem::path& file, std::uintmax_t maxSize, std::string_view noun) {
    ReadResult r;
    r.status = readInto(file, maxSize, noun, r.bytes, r.message);
    return r;
}

// On Missing, a failed open, a wrong file type or a file over the limit, `bytes` keeps what the
// caller had in it; a failed read or a grown file empties it.
ReadStatus readRegularFile(const std::filesystem::path& file, std::uintmax_t maxSize, std::string_view noun,
                           std::vector<std::uint8_t>& bytes, std::string& message) {
    return readInto(file, maxSize, noun, bytes, message);
}

}  // namespace platform::storage
