#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace trelvox::engine {

// The file the run record goes to, one line a write straight to the file, so
// that what happened is on disk even if the run is killed. Only a regular
// file, or a new one, is taken: a device would swallow the record and a FIFO
// without a reader would hold the run.
class RecordFile {
public:
    // Throws std::runtime_error "Cannot write the record file <path>: <reason>".
    explicit RecordFile(const std::filesystem::path& path);
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Writes the line and a line break. False once a write has failed: the
    // lines after the first failure are dropped.
    bool write(std::string_view line);
    bool failed() const { return !error_.empty(); }
    // "Cannot write the record file <path>: <reason>" after a failure.
    const std::string& error() const { return error_; }

private:
    void fail(int errorNumber);

    std::filesystem::path path_;
    int fd_ = -1;
    std::string error_;
};

}  // namespace trelvox::engine
