#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace platform::storage {

struct WriteResult {
    bool ok = false;
    std::string message;  // names the file and the cause when not ok
};

// Writes `bytes` to a file that must not exist yet: created with
// O_CREAT|O_EXCL|O_NOFOLLOW, so nothing planted at the name (a link, a
// device, a FIFO) is opened. `noun` names the file in messages ("image file"
// gives "Cannot write image file <path>: <reason>"). `sync` waits for the
// bytes to reach the disk before the file is closed.
WriteResult writeNewFile(const std::filesystem::path& file, std::string_view bytes, std::string_view noun,
                         mode_t mode = 0666, bool sync = true);

struct ReplaceOptions {
    // Permission bits of the new file, less the umask.
    mode_t mode = 0666;
    // Called with the temporary file once it is written and synced, before
    // the rename; returning false fails the write there (a test hook).
    std::function<bool(const std::filesystem::path& temporary)> beforeRename;
};

// Replaces `target` whole or not at all: the bytes go to a new temporary file
// beside it (".<name>.tmp-<pid>-<random digits>", made as writeNewFile makes
// files), are synced, and the file is renamed over the target. A target that
// exists and is not a regular file (a folder, a device, a FIFO, or a link to
// one) is refused and left as it is.
WriteResult replaceFile(const std::filesystem::path& target, std::string_view bytes, std::string_view noun,
                        const ReplaceOptions& options = {});

// Whether a file name is one of replaceFile's temporary names, and the
// process that made it.
bool isTemporaryName(std::string_view name, pid_t& writer);

}  // namespace platform::storage
