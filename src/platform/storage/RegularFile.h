#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform::storage {

enum class ReadStatus {
    Ok,          // the file's bytes were read
    Missing,     // no such file
    Unreadable,  // a file exists but could not be read; see message
};

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    std::string bytes;
    std::string message;  // names the file and the cause when not Ok
};

// Reads a whole file that must be a regular file of at most `maxSize` bytes.
// Anything else (a folder, a FIFO, a device, a larger file) is refused before
// a byte is read: the open never blocks, and the size is checked first.
// `noun` names the file in messages ("save file" gives "Cannot open save
// file <path>: ..." and "Save file <path> is not a regular file").
ReadResult readRegularFile(const std::filesystem::path& file, std::uintmax_t maxSize, std::string_view noun);

// The same into a byte vector; `message` is set when the status is not Ok.
ReadStatus readRegularFile(const std::filesystem::path& file, std::uintmax_t maxSize, std::string_view noun,
                           std::vector<std::uint8_t>& bytes, std::string& message);

}  // namespace platform::storage
