#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "trelvox/base/Json.h"

namespace compiler {

using Json = trelvox::base::Json;

// A build that cannot go on. The text names the source file, the line where
// there is one, and the field: "scenes/level.json:12: layers[0].tiles.rows[3]: ...".
class CompileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a whole file that must be a regular file of at most maxBytes; `shown`
// is the name used in error texts.
std::vector<std::uint8_t> readSourceBytes(const std::filesystem::path& file, const std::string& shown,
                                          std::size_t maxBytes);

// One source file parsed as JSON (with comments unless told otherwise). Keeps
// the byte offset of every value under its field path, so that any error about
// a value can name its line.
class SourceFile {
public:
    static constexpr std::size_t kMaxBytes = std::size_t(64) << 20;

    // Throws CompileError when the file cannot be read or is not valid JSON
    // ("name:line:column: not valid JSON: ..."), or holds a key twice.
    static std::shared_ptr<const SourceFile> load(const std::filesystem::path& file, std::string shown,
                                                  bool comments = true);
    static std::shared_ptr<const SourceFile> parse(std::string text, std::string shown, bool comments = true,
                                                   std::filesystem::path folder = {});

    // Where a value of a composed file was written.
    struct Origin {
        std::shared_ptr<const SourceFile> file;
        std::string path;
    };
    // A file made of values of other files (a scene on its template): each
    // field path of `root` maps to the place its value was written, which
    // errors about it name.
    // Kept in path order: a path and everything below it are neighbours.
    using Origins = std::map<std::string, Origin>;
    static std::shared_ptr<const SourceFile> compose(Json root, std::string shown, std::filesystem::path folder,
                                                     Origins origins);

    const std::string& name() const { return name_; }
    const Json& root() const { return root_; }
    // The folder the file lies in: paths written in it are relative to it.
    const std::filesystem::path& folder() const { return folder_; }
    // 1-based line of a byte offset.
    int lineOf(std::size_t offset) const;
    // Line of the value at a field path, or of its nearest ancestor with one.
    int lineOfPath(const std::string& path) const;
    // "file:line: path" of a field path, through the origins of a composed file.
    std::string placeOf(const std::string& path, bool withPath) const;

    // The key under which a field path's offset is kept: a hash of its text,
    // which can be taken piece by piece as the parser goes deeper.
    static std::uint64_t pathHash(std::string_view text, std::uint64_t parent = kEmptyPathHash);
    static constexpr std::uint64_t kEmptyPathHash = 14695981039346656037ull;

    // A value's offset, by the hash of its field path. Paths are not kept as
    // text: a large source would need many times its size for them.
    struct Offset {
        std::uint64_t path;
        std::uint32_t at;
        bool operator<(const Offset& o) const { return path < o.path; }
    };

private:
    SourceFile() = default;

    std::string name_;
    std::filesystem::path folder_;
    Json root_;
    std::vector<std::uint32_t> lineStarts_;
    std::vector<Offset> offsets_;  // sorted by path
    Origins origins_;
};

// The field path of a member or an element: `layers[2].tiles`, `values["Top score"]`.
std::string memberPath(const std::string& parent, std::string_view key);
std::string elementPath(const std::string& parent, std::size_t index);

// A value of a source file with its field path. Readers take what they need
// from nodes; every failure names the place.
class Node {
public:
    Node(std::shared_ptr<const SourceFile> file, const Json* value, std::string path)
        : file_(std::move(file)), value_(value), path_(std::move(path)) {}

    const Json& json() const { return *value_; }
    const std::string& path() const { return path_; }
    const SourceFile& file() const { return *file_; }
    const std::shared_ptr<const SourceFile>& fileRef() const { return file_; }

    // "file:line: path: message".
    [[noreturn]] void fail(const std::string& message) const;
    std::string where() const;

    bool isNull() const { return value_->is_null(); }
    bool isString() const { return value_->is_string(); }
    bool isInteger() const { return value_->is_number_integer(); }
    bool isNumber() const { return value_->is_number(); }
    bool isArray() const { return value_->is_array(); }
    bool isObject() const { return value_->is_object(); }

    // Each fails with "must be ..." on a value of another kind or range.
    std::int32_t asInt(std::int64_t min = INT32_MIN, std::int64_t max = INT32_MAX) const;
    double asNumber() const;
    bool asBool() const;
    const std::string& asString() const;
    std::string asNonEmptyString() const;
    // The elements of an array; with a count, exactly that many.
    std::vector<Node> items(std::optional<std::size_t> count = std::nullopt) const;
    // Members of an object in source order.
    std::vector<std::pair<std::string, Node>> members() const;
    // Two numbers [x, y].
    std::pair<double, double> asPair() const;
    std::pair<std::int32_t, std::int32_t> asIntPair(std::int64_t min, std::int64_t max) const;

private:
    std::shared_ptr<const SourceFile> file_;
    const Json* value_;
    std::string path_;
};

// Reads the fields of one object. Fields that no reader asked for are
// misspellings or things the format does not have: finish() fails on the
// first of them.
class Fields {
public:
    explicit Fields(const Node& node);

    const Node& node() const { return node_; }
    bool has(std::string_view key) const;
    // A present field that is not null.
    std::optional<Node> opt(std::string_view key);
    Node req(std::string_view key);

    std::int32_t integer(std::string_view key, std::int32_t fallback, std::int64_t min = INT32_MIN,
                         std::int64_t max = INT32_MAX);
    std::int32_t reqInteger(std::string_view key, std::int64_t min = INT32_MIN, std::int64_t max = INT32_MAX);
    double number(std::string_view key, double fallback);
    bool boolean(std::string_view key, bool fallback);
    std::string text(std::string_view key, const std::string& fallback = "");
    std::string reqName(std::string_view key);
    // Opt-in list of the array's elements; none when absent.
    std::vector<Node> list(std::string_view key);

    void finish() const;

private:
    Node node_;
    std::vector<std::string> used_;
};

// A source's text (UTF-8, every character within U+FFFF) as the engine's
// texts hold it: each character outside ASCII as "~x" and four hex digits
// ("é" is "~x00e9"). Escapes the source writes itself pass as they are.
std::string engineText(std::string_view utf8);

// Code points of a UTF-8 text of a source; fails at the node on a malformed one.
std::vector<char32_t> decodeUtf8(const std::string& text, const Node& at);

}  // namespace compiler
