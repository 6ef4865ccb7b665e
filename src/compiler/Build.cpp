#include "compiler/Build.h"

#include <algorithm>
#include <cmath>

#include "compiler/Fonts.h"
#include "compiler/Timings.h"
#include "platform/assets/AssetSource.h"
#include "trelvox/base/Utf8.h"

namespace compiler {

namespace fs = std::filesystem;

namespace {
std::string& buildingNow() {
    static thread_local std::string file;
    return file;
}
}  // namespace

void building(const std::string& file) { buildingNow() = file; }
const std::string& nowBuilding() { return buildingNow(); }

Writer newWriter(const std::string& fileName) {
    building(fileName);
    return std::make_shared<qio::QelWriter>(rq::Typedefs::get(), fileName);
}

std::vector<std::uint8_t> finish(const Writer& w, const base::Value& root) {
    w->setRoot(root);
    return w->finish();
}

void Build::put(const std::string& path, const FileBytes& bytes, const Node* at) {
    constexpr auto kMax = platform::assets::FileAssetSource::kMaxBytes;
    if (bytes.size() > kMax) {
        std::string why = "makes " + path + " of " + std::to_string(bytes.size()) +
                          " bytes; the engine reads no file over " + std::to_string(kMax);
        if (at) at->fail(why);
        throw CompileError(why);
    }
    if (!made.insert(path).second) throw CompileError("the file " + path + " is made twice");
    out(path, bytes);
}

FileBytes Build::sharedSource(const fs::path& file, const std::string& shown, const Node& at) {
    auto it = sources_.find(file);
    if (it != sources_.end()) return it->second;
    building(shown);
    try {
        // What the engine would refuse is refused here, before it is read.
        FileBytes bytes(readSourceBytes(file, shown, platform::assets::FileAssetSource::kMaxBytes));
        return sources_.emplace(file, std::move(bytes)).first->second;
    } catch (const CompileError& e) {
        at.fail(e.what());
    }
}

void Build::putText(const std::string& path, const std::string& text) {
    put(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void Build::putImage(const std::string& path, const BitmapData& image, const Node& at) {
    building(path);
    // The engine loads the pixel-run form beside the PNG.
    const std::string runsPath = platform::assets::AssetSource::runsPathOf(path);
    std::vector<std::uint8_t> png, runs;
    try {
        Timed timed(Phase::ImageEncoding);
        png = image.encodePng();
        if (!runsPath.empty()) runs = image.encodeRuns();
    } catch (const platform::display::ImageError& e) {
        at.fail(std::string("cannot be written as ") + path + ": " + e.what());
    }
    put(path, std::move(png), &at);
    if (!runsPath.empty()) put(runsPath, std::move(runs), &at);
}

std::int32_t Build::atlasIdOf(std::int32_t resource) const {
    auto it = atlasOf.find(resource);
    return it == atlasOf.end() ? 0 : it->second;
}

std::vector<std::int32_t> listIds(const std::vector<Node>& items) {
    std::vector<std::int32_t> ids(items.size(), -1);
    std::int64_t next = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].isObject()) items[i].fail("must be an object");
        auto it = items[i].json().find("id");
        if (it == items[i].json().end() || it->is_null()) continue;
        ids[i] = Node(items[i].fileRef(), &*it, memberPath(items[i].path(), "id")).asInt(0, INT32_MAX);
        next = std::max<std::int64_t>(next, std::int64_t(ids[i]) + 1);
    }
    for (std::size_t i = 0; i < items.size(); ++i)
        if (ids[i] < 0) {
            if (next > INT32_MAX) items[i].fail("needs an id: the ids after the highest are used up");
            ids[i] = std::int32_t(next++);
        }
    return ids;
}

std::vector<std::pair<double, double>> readPoints(const Node& list, std::size_t atLeast) {
    auto items = list.items();
    if (items.size() < atLeast) list.fail("needs at least " + std::to_string(atLeast) + " points [x, y]");
    std::vector<std::pair<double, double>> out;
    for (auto& p : items) out.push_back(p.asPair());
    return out;
}

void writePoints(qio::QelTypedList<rq::shape::QelPoint>& list, const std::vector<std::pair<double, double>>& points) {
    for (auto& [x, y] : points) {
        auto& p = list.getNextObject();
        p.setX(x);
        p.setY(y);
    }
}

int writeFontFiles(Build& b, Fields& font, const std::vector<std::pair<std::string, double>>& outputs,
                   std::string* alphabet) {
    Node file = font.req("file");
    fs::path path = resolveSourcePath(file, b.sourceDir);
    std::string shown = shownPath(path, b.sourceDir);
    std::vector<std::uint8_t> bytes;
    try {
        bytes = readSourceBytes(path, shown, SourceFile::kMaxBytes);
    } catch (const CompileError& e) {
        file.fail(e.what());
    }
    Node sizeNode = font.req("size");
    int size = sizeNode.asInt(1, 256);
    std::vector<char32_t> chars = baseCharacters();
    if (auto extra = font.opt("characters")) {
        for (char32_t c : decodeUtf8(extra->asString(), *extra)) {
            if (c > 0xFFFF) extra->fail("holds a character beyond U+FFFF, which the engine's texts cannot write");
            if (c < 0x20) extra->fail("holds a control character");
            chars.push_back(c);
        }
    }
    std::sort(chars.begin(), chars.end());
    chars.erase(std::unique(chars.begin(), chars.end()), chars.end());
    std::uint32_t color = 0xFFFFFF;
    if (auto c = font.opt("color")) {
        // The glyphs' coverage is their alpha: a colour has none of its own.
        if (!c->isString() || c->asString().size() != 7) c->fail("must be a colour \"#RRGGBB\"");
        color = std::uint32_t(colorOf(*c));
    }
    FontOutline outline;
    double outlineWidth = 0;
    if (auto o = font.opt("outline")) {
        Fields of(*o);
        Node oc = of.req("color");
        if (!oc.isString() || oc.asString().size() != 7) oc.fail("must be a colour \"#RRGGBB\"");
        outline.color = std::uint32_t(colorOf(oc));
        outlineWidth = of.number("width", 1);
        if (outlineWidth <= 0 || outlineWidth > 8) of.req("width").fail("must be more than 0 and at most 8 pixels");
        of.finish();
    }
    if (alphabet)
        for (char32_t c : chars) *alphabet += trelvox::base::encodeUtf8(c);
    FontFace face(std::move(bytes), shown, file);
    int lineHeight = 0;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        auto& [stem, factor] = outputs[i];
        int pixels = std::max(1, int(std::lround(size * factor)));
        std::string page = stem.substr(stem.find_last_of('/') + 1) + ".png";
        if (outlineWidth > 0) outline.width = std::max(1, int(std::lround(outlineWidth * factor)));
        BitmapFontFiles made = [&] {
            Timed timed(Phase::Glyphs);
            return face.rasterise(pixels, chars, page, file, color, outline);
        }();
        if (i == 0) lineHeight = int(std::lround(made.lineHeight / factor));
        b.putText(stem + ".fnt", made.descriptor);
        b.putImage(stem + ".png", made.page, file);
    }
    return lineHeight;
}

}  // namespace compiler
