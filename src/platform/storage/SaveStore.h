#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/storage/FileWriter.h"
#include "platform/storage/RegularFile.h"

namespace platform::storage {

// A slot name or folder name that cannot be stored (empty, or too long once
// encoded).
class StorageError : public std::runtime_error {
public:
    explicit StorageError(const std::string& what) : std::runtime_error(what) {}
};

// One file per slot in one folder. Slot names are encoded so that a file
// name built from them never leaves the folder; every write goes to a
// temporary file in the same folder, is synced and then renamed over the slot
// file, so a failed write leaves the previous save intact. A slot reads only
// from a regular file (Missing when there is none: a new, empty save), and
// bytes the read would refuse (over kMaxFileSize) are never written.
//
// submit() hands the write to the process's SaveWriter and returns; until it
// is done, reads of the slot give the bytes in hand, and keepAside, remove
// and write wait for it.
class SaveStore {
public:
    // Largest save file read back; a larger one is reported unreadable rather
    // than loaded into memory.
    static constexpr std::uintmax_t kMaxFileSize = 64u << 20;

    // Removes the temporary files that a write killed before its rename left
    // behind (those of processes no longer running).
    explicit SaveStore(std::filesystem::path folder);

    // The user's data folder for a game: $XDG_DATA_HOME (else ~/.local/share)
    // + "/trelvox/" + the encoded game folder name.
    static std::filesystem::path defaultFolder(std::string_view gameName);

    // Every byte outside [A-Za-z0-9_-] becomes "%XX" (upper-case hex), so the
    // result holds no "/", no "." and cannot be "..". Throws StorageError for
    // an empty name or one whose encoded form is too long for a file name.
    static std::string encodeName(std::string_view name);
    static std::string decodeName(std::string_view encoded);

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path slotPath(std::string_view slot) const;

    ReadResult read(std::string_view slot) const;
    // Writes the slot before it returns.
    WriteResult write(std::string_view slot, std::string_view bytes);
    // Checks what can be checked at once (the name, the size, the folder, and
    // that the slot is a regular file or none), then hands the bytes to the
    // writer's thread. Not ok when the write could not start; a failure of
    // the write itself comes from SaveWriter::takeFailures().
    WriteResult submit(std::string_view slot, std::string bytes);
    // Blocks until every write submitted for this folder is done.
    void waitForWrites() const;
    bool exists(std::string_view slot) const;
    bool remove(std::string_view slot);

    // Moves the slot's file aside as "<file>.corrupt-<n>" (the smallest n from
    // 1 that is free) and returns the new path; empty when there was no file
    // or the rename failed (then `message` says why).
    std::filesystem::path keepAside(std::string_view slot, std::string* message = nullptr);

    // Test hook: called with the temporary file after it was written and
    // synced, before the rename; returning false makes the write fail there.
    // A submitted write calls it on the writer's thread.
    using BeforeRenameHook = std::function<bool(const std::filesystem::path& temporary)>;
    void setBeforeRenameHook(BeforeRenameHook hook) { beforeRename_ = std::move(hook); }

private:
    void removeAbandonedTemporaries();
    // The checks of a write before its bytes are written; empty when it may go on.
    std::string refusal(std::string_view slot, std::size_t size, std::filesystem::path& file) const;

    std::filesystem::path folder_;
    BeforeRenameHook beforeRename_;
};

}  // namespace platform::storage
