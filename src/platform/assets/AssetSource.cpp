/*
 * Finds and decodes game assets by relative path, from a folder or from memory. Lookups check the
 * path first, so a refused one throws before storage is touched. text() and image() are built on
 * the virtual bytes(), so both kinds of source share the same decoding and the same choice between
 * an image's two forms.
 */
#include "platform/assets/AssetSource.h"

#include <SDL.h>

#include "platform/storage/RegularFile.h"

namespace platform::assets {

namespace fs = std::filesystem;

bool isSafeAssetPath(const std::string& path) {
    if (path.empty()) return false;
    if (path.find('\0') != std::string::npos) return false;
    if (path.front() == '/' || path.front() == '\\') return false;
    fs::path p(path);
    // On Windows a path such as "C:x" is relative yet names a drive, so the root name is tested
    // separately.
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (const auto& part : p) {
        if (part == "..") return false;
    }
    // Backslashes are plain characters here, but a "..\" run would climb on
    // other systems; refuse it everywhere so data stays portable.
    std::size_t at = 0;
    while ((at = path.find("..", at)) != std::string::npos) {
        bool startsPart = at == 0 || path[at - 1] == '/' || path[at - 1] == '\\';
        // Only a whole ".." part is refused: "a\..\b" fails here, while "a..b" passes.
        bool endsPart = at + 2 == path.size() || path[at + 2] == '/' || path[at + 2] == '\\';
        if (startsPart && endsPart) return false;
        at += 2;
    }
    return true;
}

void AssetSource::checkPath(const std::string& path) {
    if (!isSafeAssetPath(path))
        throw AssetError("refused asset path '" + path + "': it must be relative, inside the game folder");
}

std::optional<std::string> AssetSource::text(const std::string& path) const {
    auto b = bytes(path);
    if (!b) return std::nullopt;
    return std::string(b->begin(), b->end());
}

std::string AssetSource::runsPathOf(const std::string& path) {
    const std::string png = ".png";
    // The match is exact, so "a/b.png" gives "a/b.pxr", while ".PNG" and a bare ".png" give an
    // empty string.
    if (path.size() <= png.size() || path.compare(path.size() - png.size(), png.size(), png) != 0) return {};
    return path.substr(0, path.size() - png.size()) + ".pxr";
}

std::shared_ptr<display::BitmapData> AssetSource::image(const std::string& path) const {
    checkPath(path);
    const std::string runs = runsPathOf(path);
    if (!runs.empty())
        if (auto b = bytes(runs)) return display::BitmapData::decodeRuns(*b, runs);
    auto b = bytes(path);
    if (!b) return nullptr;
    return display::BitmapData::decodePng(*b, path);
}

FileAssetSource::FileAssetSource(fs::path root) : root_(std::move(root)) {}

fs::path FileAssetSource::resolve(const std::string& path) const {
    checkPath(path);
    return root_ / fs::path(path);
}

bool FileAssetSource::exists(const std::string& path) const {
    std::error_code ec;
    // The error code form turns a system error into false; a refused path still throws from
    // resolve().
    return fs::is_regular_file(resolve(path), ec);
}

std::optional<std::vector<std::uint8_t>> FileAssetSource::bytes(const std::string& path) const {
    fs::path full = resolve(path);
    std::vector<std::uint8_t> data;
    std::string message;
    switch (storage::readRegularFile(full, kMaxBytes, "asset", data, message)) {
        case storage::ReadStatus::Ok:
            return data;
        case storage::ReadStatus::Missing:
            return std::nullopt;
        case storage::ReadStatus::Unreadable:
            break;
    }
    // A path through a file ("game.qel/x") names nothing either.
    std::error_code ec;
    // Tells a name that leads nowhere, which is a missing asset, from a file that is there but
    // failed to read, which throws.
    if (fs::status(full, ec).type() == fs::file_type::not_found) return std::nullopt;
    throw AssetReadError(message);
}

fs::path FileAssetSource::defaultRoot() {
    fs::path base;
    // SDL hands over this string, so it is freed once copied. Without a base path the current
    // folder is used.
    if (char* b = SDL_GetBasePath()) {
        base = b;
        SDL_free(b);
    } else {
        base = fs::current_path();
    }
    return base / "game";
}

std::string MemoryAssetSource::normalize(const std::string& path) {
    // Checked before normalizing, which would fold "a/../b" into "b" and hide the "..". Afterwards
    // "a/./b" and "a//b" share the key "a/b".
    checkPath(path);
    return fs::path(path).lexically_normal().generic_string();
}

void MemoryAssetSource::put(const std::string& path, std::vector<std::uint8_t> data) {
    files_[normalize(path)] = std::move(data);
}

void MemoryAssetSource::put(const std::string& path, const std::string& data) {
    put(path, std::vector<std::uint8_t>(data.begin(), data.end()));
}

void MemoryAssetSource::putImage(const std::string& path, const display::BitmapData& image) {
    put(path, image.encodePng());
}

bool MemoryAssetSource::remove(const std::string& path) { return files_.erase(normalize(path)) > 0; }

std::optional<std::vector<std::uint8_t>> MemoryAssetSource::bytes(const std::string& path) const {
    auto it = files_.find(normalize(path));
    if (it == files_.end()) return std::nullopt;
    // Returns a copy, so later changes to the store do not reach the caller.
    return it->second;
}

bool MemoryAssetSource::exists(const std::string& path) const { return files_.count(normalize(path)) > 0; }

}  // namespace platform::assets
