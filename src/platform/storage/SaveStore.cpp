/*
 * Maps slot names to files in one folder and orders the work on each file around the writes
 * SaveWriter has in hand. write and submit first pass through refusal; write then replaces the
 * file on the caller's thread, while submit queues the same replacement. Reads ask SaveWriter
 * before the disk, and the methods that change a slot's file directly wait for its queued write
 * first. A bad slot name comes back as a message from write and submit, but is thrown as
 * StorageError by the other methods that take a slot.
 */
#include "platform/storage/SaveStore.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/storage/SaveWriter.h"

namespace platform::storage {

namespace fs = std::filesystem;

namespace {

// slotPath appends this and temporaryName looks for it, so leftovers are recognised only while
// both use the same suffix.
constexpr const char* kSuffix = ".save";
// Keeps "<encoded>.save.corrupt-<n>" and the temporary names under the usual
// 255-byte file-name limit.
constexpr std::size_t kMaxEncoded = 200;

// "%" is not plain, so it is escaped itself and two different names cannot encode to the same
// text.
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

// Whether `name` is a temporary file of a slot file (replaceFile's names,
// ".<slot file>.tmp-<pid>-<digits>"), and of which process. Slot files'
// encoded names never start with a dot.
bool temporaryName(const std::string& name, pid_t& pid) {
    std::string_view v(name);
    if (!isTemporaryName(v, pid)) return false;
    // For ".a.save.tmp-12-34" this cuts out "a.save". isTemporaryName has ensured that the mark is
    // at 2 or later, so the length cannot wrap below zero.
    std::string_view slotFile = v.substr(1, v.rfind(".tmp-") - 1);
    return slotFile.size() > std::strlen(kSuffix) && slotFile.ends_with(kSuffix);
}

}  // namespace

SaveStore::SaveStore(fs::path folder) : folder_(std::move(folder)) { removeAbandonedTemporaries(); }

void SaveStore::removeAbandonedTemporaries() {
    std::error_code ec;
    // With the error_code forms a folder that does not exist yet sets `ec` and skips the loop,
    // where the plain forms would throw from the constructor.
    fs::directory_iterator it(folder_, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        pid_t writer = 0;
        // This process's own files are left alone, as its writer thread may still be filling one
        // for another store on the same folder.
        if (!temporaryName(name, writer) || writer == ::getpid()) continue;
        // A process that is still running may be about to rename it.
        if (::kill(writer, 0) == 0 || errno == EPERM) continue;
        // symlink_status does not follow links, so a link or folder that happens to bear such a
        // name stays.
        std::error_code ignored;
        if (fs::is_regular_file(fs::symlink_status(it->path(), ignored))) fs::remove(it->path(), ignored);
    }
}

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
    // The game name is encoded like a slot name, so an empty or overlong one throws StorageError
    // here.
    return base / "trelvox" / encodeName(gameName);
}

std::string SaveStore::encodeName(std::string_view name) {
    if (name.empty()) throw StorageError("Empty save name");
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(name.size());
    // The byte must be unsigned for the shift to give an index from 0 to 15. "/" is 0x2F, giving
    // indexes 2 and 15 and so "%2F"; "a b" becomes "a%20b".
    for (unsigned char c : name) {
        if (plainByte(c)) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    // The limit applies to the encoded form, where an escaped byte takes three characters: 200
    // letters pass, but 67 spaces make 201 and are refused.
    if (out.size() > kMaxEncoded)
        throw StorageError("Save name too long: \"" + std::string(name.substr(0, 40)) + "...\"");
    return out;
}

std::string SaveStore::decodeName(std::string_view encoded) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        // Only upper-case digits count, as encodeName writes them; "%2f" stays as it stands.
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        // Both digits must lie inside the text, so a trailing "%2" is copied unchanged. "%20"
        // gives 2 * 16 + 0 = 32, a space.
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
    const fs::path file = slotPath(slot);
    // A first save still in the writer's hands may have no file yet, but the slot already counts
    // as existing.
    if (SaveWriter::get().holds(file)) return true;
    std::error_code ec;
    return fs::exists(file, ec);
}

ReadResult SaveStore::read(std::string_view slot) const {
    const fs::path file = slotPath(slot);
    // The bytes the slot is about to hold are the slot's.
    if (auto bytes = SaveWriter::get().inHand(file)) return ReadResult{ReadStatus::Ok, std::move(*bytes), {}};
    return readRegularFile(file, kMaxFileSize, "save file");
}

// Sets `file` for the caller and, as a side effect, creates the save folder. The name and size are
// checked first, so a write refused for either creates nothing.
std::string SaveStore::refusal(std::string_view slot, std::size_t size, fs::path& file) const {
    try {
        file = slotPath(slot);
    } catch (const StorageError& e) {
        return e.what();
    }
    // Without this check a save could be written that read then refuses. Exactly 64 MiB, 67108864
    // bytes, still passes.
    if (size > kMaxFileSize)
        return "Save file " + file.string() + " would be " + std::to_string(size) + " bytes, more than the " +
               std::to_string(kMaxFileSize) + " a save may be; the last save is kept";
    std::error_code ec;
    // A folder that is already there is not an error.
    fs::create_directories(folder_, ec);
    if (ec) return "Cannot create save folder " + folder_.string() + ": " + ec.message();
    return {};
}

WriteResult SaveStore::write(std::string_view slot, std::string_view bytes) {
    WriteResult r;
    fs::path file;
    r.message = refusal(slot, bytes.size(), file);
    if (!r.message.empty()) return r;
    // An older write still in hand must not land over this one.
    SaveWriter::get().wait(file);
    ReplaceOptions options;
    options.mode = 0644;
    options.beforeRename = beforeRename_;
    return replaceFile(file, bytes, "save file", options);
}

WriteResult SaveStore::submit(std::string_view slot, std::string bytes) {
    WriteResult r;
    fs::path file;
    r.message = refusal(slot, bytes.size(), file);
    if (!r.message.empty()) return r;
    struct stat st {};
    // replaceFile makes this check as well, but on the writer's thread; made here, the caller
    // hears of it at once.
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        r.message = "Save file " + file.string() + " exists and is not a regular file; not replacing it";
        return r;
    }
    ReplaceOptions options;
    options.mode = 0644;
    options.beforeRename = beforeRename_;
    // The path, the options and the hook are captured by value, because the write may run after
    // this call has returned or the store is gone. A hook set later does not affect a write
    // already queued.
    SaveWriter::get().submit(file, std::move(bytes), [file, options](std::string_view b) {
        // Made again in case it went since the hand-over.
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        return replaceFile(file, b, "save file", options);
    });
    // Means handed over, not yet on disk.
    r.ok = true;
    return r;
}

void SaveStore::waitForWrites() const {
    // The folder as the slots' paths name it (a trailing "/" dropped).
    SaveWriter::get().waitForFolder((folder_ / "_").parent_path());
}

bool SaveStore::remove(std::string_view slot) {
    const fs::path file = slotPath(slot);
    // A queued write that finished after the removal would bring the slot back.
    SaveWriter::get().wait(file);
    std::error_code ec;
    // False both when there was no file and when removing it failed.
    return fs::remove(file, ec);
}

fs::path SaveStore::keepAside(std::string_view slot, std::string* message) {
    fs::path file = slotPath(slot);
    // Otherwise a queued write could land after the move and fill the slot's name again.
    SaveWriter::get().wait(file);
    std::error_code ec;
    // Looks at the name itself without following a link, so a dangling link is also found and
    // moved.
    if (!fs::exists(fs::symlink_status(file, ec))) {
        if (message) *message = "No save file " + file.string();
        return {};
    }
    // With ".corrupt-1" and ".corrupt-2" taken, the copy becomes ".corrupt-3". The bound ends the
    // search with a message after 99999 names.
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
