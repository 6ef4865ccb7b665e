/*
 * Writes files so that a reader meets either the whole old content or the whole new one.
 * writeNewFile creates a file and fills it, while replaceFile fills a temporary file in the
 * target's own folder, then renames it over the target and syncs that folder. Both create through
 * createExclusive and hand the descriptor to writeAll, which closes it on every path, so neither
 * may touch it afterwards. isTemporaryName reads back the names that replaceFile builds, so the
 * two must change together.
 */
#include "platform/storage/FileWriter.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::storage {

namespace fs = std::filesystem;

namespace {

std::string capitalised(std::string_view noun) {
    std::string s(noun);
    // toupper is undefined for negative values, which a plain char holds for bytes above 127 where
    // char is signed.
    if (!s.empty()) s[0] = char(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

// The error number is a parameter because a cleanup call between the failing step and this message
// could change errno.
std::string failure(std::string_view verb, std::string_view noun, const fs::path& file, int error) {
    return std::string(verb) + " " + std::string(noun) + " " + file.string() + ": " + std::strerror(error);
}

// A name nobody can guess ahead of the write, so none can be planted there.
std::uint64_t unpredictable() {
    // A short or failed getrandom falls back to random_device: one 32-bit draw fills the upper
    // half and a second the lower.
    std::uint64_t n = 0;
    if (::getrandom(&n, sizeof n, 0) == ssize_t(sizeof n)) return n;
    std::random_device device;
    return (std::uint64_t(device()) << 32) ^ device();
}

bool allDigits(std::string_view s) {
    // all_of is true for an empty range, so emptiness is tested apart; otherwise a name with
    // nothing after ".tmp-" but a dash would pass.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Writes all of `bytes` to an open file, syncs and closes it; closes it on
// failure too. Returns 0 or the errno of the step that failed, and that step.
int writeAll(int fd, std::string_view bytes, bool sync, const char*& step) {
    std::size_t done = 0;
    // write may take fewer bytes than offered: if 4 of 10 go out, the next round offers the 6 from
    // offset 4. Empty input skips the loop and leaves an empty file.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first, since close may overwrite errno.
            int e = errno;
            step = "Cannot write";
            ::close(fd);
            return e;
        }
        done += std::size_t(n);
    }
    if (sync && ::fsync(fd) != 0) {
        int e = errno;
        step = "Cannot sync";
        ::close(fd);
        return e;
    }
    // Some file systems report a write error only at close, so its result counts. The descriptor
    // is not closed a second time here, as its number may already belong to another file.
    if (::close(fd) != 0) {
        step = "Cannot close";
        return errno;
    }
    return 0;
}

int createExclusive(const fs::path& file, mode_t mode) {
    // O_EXCL fails with EEXIST when the name is taken, even by a dangling link.
    return ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

// Syncs the folder so that a rename survives a crash.
void syncFolder(const fs::path& folder) {
    // A bare file name has an empty parent path, which stands for the current folder. Failures are
    // dropped because the rename has already happened by then.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

WriteResult writeNewFile(const fs::path& file, std::string_view bytes, std::string_view noun, mode_t mode, bool sync) {
    WriteResult r;
    int fd = createExclusive(file, mode);
    // This return comes before any unlink, so a file that was already there is kept.
    if (fd < 0) {
        r.message = failure("Cannot create", noun, file, errno);
        return r;
    }
    const char* step = "";
    if (int e = writeAll(fd, bytes, sync, step)) {
        ::unlink(file.c_str());
        r.message = failure(step, noun, file, e);
        return r;
    }
    r.ok = true;
    return r;
}

WriteResult replaceFile(const fs::path& target, std::string_view bytes, std::string_view noun,
                        const ReplaceOptions& options) {
    WriteResult r;
    struct stat st {};
    // stat follows links, so a link to a folder is refused too. A failing stat, as for a target
    // not there yet, lets the write go on.
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        r.message = capitalised(noun) + " " + target.string() + " exists and is not a regular file; not replacing it";
        return r;
    }
    const fs::path folder = target.parent_path();
    fs::path tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        // Appended in turn: GCC 12 misreads a literal put before a temporary text.
        tmp = folder / std::string(".")
                           .append(target.filename().string())
                           .append(".tmp-")
                           .append(std::to_string(::getpid()))
                           .append("-")
                           .append(std::to_string(unpredictable()));
        fd = createExclusive(tmp, options.mode);
        // Only a taken name is worth another draw. Other errors stop the loop at once, leaving
        // errno for the message below.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        r.message = failure("Cannot create a temporary file for", noun, target, errno);
        return r;
    }
    const char* step = "";
    // Synced whatever the caller wants: renaming first could leave the target's name on missing
    // data after a crash.
    if (int e = writeAll(fd, bytes, true, step)) {
        ::unlink(tmp.c_str());
        r.message = failure(step, noun, tmp, e);
        return r;
    }
    if (options.beforeRename && !options.beforeRename(tmp)) {
        ::unlink(tmp.c_str());
        r.message = "Cannot write " + std::string(noun) + " " + target.string() + ": injected failure";
        return r;
    }
    // rename swaps the name in one step, but only within one file system, hence the temporary file
    // beside the target.
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        r.message = failure("Cannot replace", noun, target, e);
        return r;
    }
    syncFolder(folder);
    r.ok = true;
    return r;
}

bool isTemporaryName(std::string_view v, pid_t& writer) {
    auto mark = v.rfind(".tmp-");
    // In ".a.save.tmp-12-34" the mark is at 7. A mark below 2 would leave no file name between the
    // leading dot and ".tmp-". Searching from the right lets the name itself contain ".tmp-".
    if (v.size() < 2 || v[0] != '.' || mark == std::string_view::npos || mark < 2) return false;
    std::string_view tail = v.substr(mark + 5);
    auto dash = tail.find('-');
    if (dash == std::string_view::npos) return false;
    std::string_view pid = tail.substr(0, dash), rest = tail.substr(dash + 1);
    // Nine digits give at most 999999999, which fits a 32-bit pid_t and keeps stol from throwing.
    if (!allDigits(pid) || !allDigits(rest) || pid.size() > 9) return false;
    writer = pid_t(std::stol(std::string(pid)));
    return writer > 0;
}

}  // namespace platform::storage
