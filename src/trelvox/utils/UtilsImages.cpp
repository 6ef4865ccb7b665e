// Utils: images from embedded resources and local files.
#include <filesystem>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "trelvox/base/Trace.h"
#include "trelvox/utils/Utils.h"

namespace trelvox::utils {

using platform::display::Bitmap;
using platform::display::BitmapData;

namespace {

// Turns an exception from the decoder into an error trace and a null result, so callers only have
// to test the pointer. The name also goes into the message, to identify the image.
std::shared_ptr<BitmapData> decode(const std::string& bytes, const std::string& name) {
    try {
        return BitmapData::decodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), name);
    } catch (const std::exception& e) {
        TRACE_ERROR(std::string("Cannot decode image ") + name + ": " + e.what());
        return nullptr;
    }
}

// A relative path without ".." below the save folder, or empty.
std::filesystem::path inSaveFolder(std::string_view path) {
    // Unlike resolveLocalPath, this does not look in the game folder: with no save folder set,
    // each path is refused. "shots/a.png" becomes that file under the save folder, while
    // "shots/../a.png" gives an empty path.
    std::string folder = Utils::localSaveFolder();
    if (folder.empty() || path.empty() || path.find('\0') != std::string_view::npos) return {};
    std::filesystem::path p{std::string(path)};
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return {};
    for (const auto& part : p)
        if (part == "..") return {};
    return std::filesystem::path(folder) / p;
}

}  // namespace

// Null means either that nothing is registered under the name or that its bytes do not decode;
// only the second is traced as an error.
std::shared_ptr<Bitmap> Utils::getConfigBitmap(std::string_view name) {
    auto bytes = getConfigBytes(name);
    if (!bytes) {
        TRACE("No embedded image " + std::string(name));
        return nullptr;
    }
    auto data = decode(*bytes, std::string(name));
    return data ? std::make_shared<Bitmap>(data) : nullptr;
}

std::shared_ptr<BitmapData> Utils::loadBitmapData(std::string_view path) {
    std::string file = resolveLocalPath(path);
    if (file.empty()) {
        TRACE_ERROR("Refused local path: " + std::string(path));
        return nullptr;
    }
    // loadBytes resolves the path itself, so it gets the caller's relative path; the resolved one
    // could be absolute and would then be refused.
    std::string bytes = loadBytes(path);
    if (bytes.empty()) {
        TRACE_ERROR("Cannot read image " + file);
        return nullptr;
    }
    return decode(bytes, file);
}

bool Utils::saveImage(const BitmapData& bitmap, std::string_view path) {
    auto file = inSaveFolder(path);
    if (file.empty()) {
        TRACE_ERROR("Refused image path: " + std::string(path));
        return false;
    }
    try {
        std::error_code ec;
        // The error code keeps a failure here from throwing; whether the image was saved is
        // decided by savePng alone.
        std::filesystem::create_directories(file.parent_path(), ec);
        bitmap.savePng(file.string());
        return true;
    } catch (const std::exception& e) {
        TRACE_ERROR(std::string("Cannot save image ") + file.string() + ": " + e.what());
        return false;
    }
}

}  // namespace trelvox::utils
