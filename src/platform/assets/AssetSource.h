#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"

namespace platform::assets {

// A path that may not be looked up (absolute, "..", empty or holding a NUL).
class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An asset that is there but cannot be read: not a regular file, larger
// than an asset may be, or refused by the system. The text names the file.
class AssetReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// True for a relative path that stays inside the asset folder: not empty,
// not absolute, no ".." component and no NUL character.
bool isSafeAssetPath(const std::string& path);

// Game files by their path relative to the game folder ("assets/data/game.qel").
// A missing asset is nothing (nullopt or nullptr); a refused path throws
// AssetError; a file that cannot be read throws AssetReadError; a PNG that
// cannot be decoded throws display::ImageError. An image "X.png" is read from
// "X.pxr", its pixel-run form (display::BitmapData::decodeRuns), where the
// game compiler wrote one beside it: the same pixels, loaded faster.
class AssetSource {
public:
    virtual ~AssetSource() = default;

    virtual std::optional<std::vector<std::uint8_t>> bytes(const std::string& path) const = 0;
    virtual bool exists(const std::string& path) const = 0;

    std::optional<std::string> text(const std::string& path) const;
    std::shared_ptr<display::BitmapData> image(const std::string& path) const;
    // "X.pxr" for "X.png"; empty for a path that does not end in ".png".
    static std::string runsPathOf(const std::string& path);

protected:
    // Throws AssetError for a path isSafeAssetPath refuses.
    static void checkPath(const std::string& path);
};

// Reads files below one folder. A file is checked before anything of it is
// read: only a regular file of at most kMaxBytes is read, whole and once
// (storage::readRegularFile).
class FileAssetSource final : public AssetSource {
public:
    // The largest asset: far above any image, sound or data file of a game.
    static constexpr std::uintmax_t kMaxBytes = std::uintmax_t(256) << 20;

    explicit FileAssetSource(std::filesystem::path root);

    std::optional<std::vector<std::uint8_t>> bytes(const std::string& path) const override;
    bool exists(const std::string& path) const override;
    // The full file path of an asset (checked, not tested for existence).
    std::filesystem::path resolve(const std::string& path) const;
    const std::filesystem::path& root() const { return root_; }

    // Our game's folder: "game" next to the executable.
    static std::filesystem::path defaultRoot();

private:
    std::filesystem::path root_;
};

// Assets held in memory, for tests.
class MemoryAssetSource final : public AssetSource {
public:
    MemoryAssetSource() = default;
    void put(const std::string& path, std::vector<std::uint8_t> data);
    void put(const std::string& path, const std::string& data);
    void putImage(const std::string& path, const display::BitmapData& image);
    bool remove(const std::string& path);

    std::optional<std::vector<std::uint8_t>> bytes(const std::string& path) const override;
    bool exists(const std::string& path) const override;

private:
    static std::string normalize(const std::string& path);
    std::map<std::string, std::vector<std::uint8_t>> files_;
};

}  // namespace platform::assets
