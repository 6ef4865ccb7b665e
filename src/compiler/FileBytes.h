#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace compiler {

// The bytes of one file of a compiled folder. Files made from the same source
// bytes (sounds that name one file) share them: in memory, and as links of
// one file on disk.
class FileBytes {
public:
    using Bytes = std::vector<std::uint8_t>;

    FileBytes() : bytes_(std::make_shared<const Bytes>()) {}
    FileBytes(Bytes bytes) : bytes_(std::make_shared<const Bytes>(std::move(bytes))) {}
    explicit FileBytes(std::shared_ptr<const Bytes> shared) : bytes_(std::move(shared)) {}

    const Bytes& bytes() const { return *bytes_; }
    operator const Bytes&() const { return *bytes_; }
    Bytes::const_iterator begin() const { return bytes_->begin(); }
    Bytes::const_iterator end() const { return bytes_->end(); }
    std::size_t size() const { return bytes_->size(); }
    const std::uint8_t* data() const { return bytes_->data(); }
    bool empty() const { return bytes_->empty(); }
    // Whether other outputs may hold these very bytes.
    bool isShared() const { return bytes_.use_count() > 1; }
    const void* identity() const { return bytes_.get(); }

    friend bool operator==(const FileBytes& a, const FileBytes& b) { return a.bytes() == b.bytes(); }

private:
    std::shared_ptr<const Bytes> bytes_;
};

// A compiled game folder in memory: each file's path inside the folder
// ("assets/data/game.qel") to its bytes, in path order.
using GameFiles = std::map<std::string, FileBytes>;

}  // namespace compiler
