#include "platform/storage/SaveStore.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::storage {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSuffix = ".save";
// Keeps "<encoded>.save.corrupt-<n>" and the temporary names under the usual
// 255-byte file-name limit.
constexpr std::size_t kMaxEncoded = 200;

bool plainByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

std::string errnoText(int e) { return std::strerror(e); }

// Syncs the folder so that a rename survives a crash.
void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

SaveStore::SaveStore(fs::path folder) : folder_(std::move(folder)) {}

fs::path SaveStore::defaultFolder(std::string_view gameName) {
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home)
            throw StorageError("Cannot find the user data folder: neither XDG_DATA_HOME nor HOME is set");
        base = fs::path(home) / ".local" / "share";
    }
    return base / "trelvox" / encodeName(gameName);
}

std::string SaveStore::encodeName(std::string_view name) {
    if (name.empty()) throw StorageError("Empty save name");
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(name.size());
    for (unsigned char c : name) {
        if (plainByte(c)) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    if (out.size() > kMaxEncoded)
        throw StorageError("Save name too long: \"" + std::string(name.substr(0, 40)) + "...\"");
    return out;
}

std::string SaveStore::decodeName(std::string_view encoded) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] == '%' && i + 2 < encoded.size()) {
            int hi = digit(encoded[i + 1]), lo = digit(encoded[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += encoded[i];
    }
    return out;
}

fs::path SaveStore::slotPath(std::string_view slot) const { return folder_ / (encodeName(slot) + kSuffix); }

bool SaveStore::exists(std::string_view slot) const {
    std::error_code ec;
    return fs::exists(slotPath(slot), ec);
}

ReadResult SaveStore::read(std::string_view slot) const {
    ReadResult r;
    fs::path file = slotPath(slot);
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int e = errno;
        if (e == ENOENT) {
            r.status = ReadStatus::Missing;
        } else {
            r.status = ReadStatus::Unreadable;
            r.message = "Cannot open save file " + file.string() + ": " + errnoText(e);
        }
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        r.status = ReadStatus::Unreadable;
        r.message = "Save file " + file.string() + " is not a regular file";
        return r;
    }
    if (std::uintmax_t(st.st_size) > kMaxFileSize) {
        ::close(fd);
        r.status = ReadStatus::Unreadable;
        r.message = "Save file " + file.string() + " is too large (" + std::to_string(st.st_size) + " bytes)";
        return r;
    }
    std::string bytes;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            ::close(fd);
            r.status = ReadStatus::Unreadable;
            r.message = "Cannot read save file " + file.string() + " at offset " + std::to_string(bytes.size()) + ": " +
                        errnoText(e);
            return r;
        }
        if (n == 0) break;
        if (bytes.size() + std::size_t(n) > kMaxFileSize) {
            ::close(fd);
            r.status = ReadStatus::Unreadable;
            r.message = "Save file " + file.string() + " is too large";
            return r;
        }
        bytes.append(buf, std::size_t(n));
    }
    ::close(fd);
    r.status = ReadStatus::Ok;
    r.bytes = std::move(bytes);
    return r;
}

WriteResult SaveStore::write(std::string_view slot, std::string_view bytes) {
    WriteResult r;
    fs::path file;
    try {
        file = slotPath(slot);
    } catch (const StorageError& e) {
        r.message = e.what();
        return r;
    }
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) {
        r.message = "Cannot create save folder " + folder_.string() + ": " + ec.message();
        return r;
    }
    // A leading dot keeps temporary files apart from slot files, whose
    // encoded names never start with one.
    std::string tmpName(1, '.');
    tmpName.append(file.filename().string());
    tmpName.append(".tmp-");
    tmpName.append(std::to_string(::getpid()));
    tmpName.append("-");
    tmpName.append(std::to_string(++tempCounter_));
    fs::path tmp = folder_ / tmpName;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        r.message = "Cannot create temporary save file " + tmp.string() + ": " + errnoText(errno);
        return r;
    }
    auto fail = [&](std::string message) {
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        r.ok = false;
        r.message = std::move(message);
        return r;
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("Cannot write save file " + tmp.string() + ": " + errnoText(errno));
        }
        done += std::size_t(n);
    }
    if (::fsync(fd) != 0) return fail("Cannot sync save file " + tmp.string() + ": " + errnoText(errno));
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail("Cannot close save file " + tmp.string() + ": " + errnoText(errno));
    if (beforeRename_ && !beforeRename_(tmp))
        return fail("Cannot write save file " + file.string() + ": injected failure");
    if (::rename(tmp.c_str(), file.c_str()) != 0)
        return fail("Cannot replace save file " + file.string() + ": " + errnoText(errno));
    syncFolder(folder_);
    r.ok = true;
    return r;
}

bool SaveStore::remove(std::string_view slot) {
    std::error_code ec;
    return fs::remove(slotPath(slot), ec);
}

fs::path SaveStore::keepAside(std::string_view slot, std::string* message) {
    fs::path file = slotPath(slot);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file, ec))) {
        if (message) *message = "No save file " + file.string();
        return {};
    }
    for (int n = 1; n < 100000; ++n) {
        fs::path aside = file;
        aside += ".corrupt-" + std::to_string(n);
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        // link() + unlink() would refuse to overwrite; rename is enough since
        // the name was just found free and only this process writes here.
        if (::rename(file.c_str(), aside.c_str()) != 0) {
            if (message) *message = "Cannot move save file " + file.string() + " aside: " + errnoText(errno);
            return {};
        }
        syncFolder(folder_);
        return aside;
    }
    if (message) *message = "Cannot move save file " + file.string() + " aside: too many kept copies";
    return {};
}

}  // namespace platform::storage
