/*
 * Runs the output side of a build: it encodes texts, images and fonts, and hands finished bytes to
 * the output under paths that may be claimed only once. Small files go out at once, while slower
 * ones become jobs whose results wait in a pending list. Each new request sweeps that list,
 * writing what is done and raising the failure that was asked for first, so errors do not depend
 * on which thread finishes first. Art may be loaded ahead on the same workers and is picked up
 * when a source names it. Font helpers build on these jobs and return a function that reads the
 * line height later.
 */
#include "compiler/Build.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

#include "compiler/Fonts.h"
#include "compiler/Progress.h"
#include "compiler/Timings.h"
#include "platform/assets/AssetSource.h"
#include "trelvox/base/Utf8.h"

namespace compiler {

namespace fs = std::filesystem;

namespace {
// Each thread has its own name here, so a job that sets it does not change what another thread
// reports.
std::string& buildingNow() {
    static thread_local std::string file;
    return file;
}
}  // namespace

void building(const std::string& file) { buildingNow() = file; }
const std::string& nowBuilding() { return buildingNow(); }

namespace {
// Every text a build writes is in the form the engine's texts take: the
// sources' UTF-8 with "~x" escapes. A font's alphabet alone lists its
// characters as they are.
class EngineTextWriter : public qio::QelWriter {
public:
    using QelWriter::QelWriter;
    // Pure ASCII passes through unchanged. One byte with its high bit set sends the whole text
    // through engineText, unless writeVerbatim has switched that off.
    void writeString(std::int32_t address, std::string_view value) override {
        if (verbatim_ || std::all_of(value.begin(), value.end(), [](char c) { return (c & 0x80) == 0; }))
            return QelWriter::writeString(address, value);
        QelWriter::writeString(address, engineText(value));
    }
    bool verbatim_ = false;
};
}  // namespace

Writer newWriter(const std::string& fileName) {
    building(fileName);
    return std::make_shared<EngineTextWriter>(rq::Typedefs::get(), fileName);
}

// A writer that is not an EngineTextWriter has no escaping to switch off, so the callback simply
// runs. The flag is cleared on an exception too; otherwise later texts of the same writer would go
// out unescaped. It is set to false rather than to its former value, so calls must not be nested.
void writeVerbatim(const Writer& w, const std::function<void()>& write) {
    auto* own = dynamic_cast<EngineTextWriter*>(w.get());
    if (!own) return write();
    own->verbatim_ = true;
    try {
        write();
    } catch (...) {
        own->verbatim_ = false;
        throw;
    }
    own->verbatim_ = false;
}

std::vector<std::uint8_t> finish(const Writer& w, const base::Value& root) {
    w->setRoot(root);
    return w->finish();
}

namespace {

constexpr auto kMaxFileBytes = platform::assets::FileAssetSource::kMaxBytes;

std::string tooLarge(const std::string& path, std::size_t size) {
    return "makes " + path + " of " + std::to_string(size) + " bytes; the engine reads no file over " +
           std::to_string(kMaxFileBytes);
}

}  // namespace

// insert reports whether the path was new. Paths are claimed when a file is asked for, not when
// its bytes exist, so two pending jobs cannot make the same file.
void Build::claim(const std::string& path) {
    if (!made.insert(path).second) throw CompileError("the file " + path + " is made twice");
}

// The size is checked before the path is claimed, and a file of exactly kMaxFileBytes still
// passes. With a node the error points into the source; without one it is a plain CompileError.
void Build::put(const std::string& path, const FileBytes& bytes, const Node* at) {
    if (bytes.size() > kMaxFileBytes) {
        if (at) at->fail(tooLarge(path, bytes.size()));
        throw CompileError(tooLarge(path, bytes.size()));
    }
    claim(path);
    out(path, bytes);
    ++written_;
}

void Build::startWork(int threads) { work_ = std::make_unique<Work>(threads); }

// The path is claimed now, but the size can only be checked inside the job once the bytes exist.
// The final collect(false) may write other finished files, and may throw the failure of an earlier
// job from this call.
Work::JobRef Build::putLater(const std::string& path, const std::string& label, std::function<FileBytes()> make,
                             const Node& at, bool linkable) {
    if (!work_) startWork(1);
    claim(path);
    auto job = work_->add(label, [make = std::move(make), path, at] {
        FileBytes bytes = make();
        if (bytes.size() > kMaxFileBytes) at.fail(tooLarge(path, bytes.size()));
        return bytes;
    });
    pending_.push_back({job, {path}, linkable});
    collect(false);
    return job;
}

// While the job is pending, the path joins its list and is written with the others. After that the
// bytes are taken from the job itself, so the job must have been added as linkable: writeOut
// empties the others.
void Build::putAlso(const Work::JobRef& job, const std::string& path) {
    claim(path);
    for (auto& p : pending_)
        if (p.job == job) {
            p.paths.push_back(path);
            return;
        }
    // Written already: the bytes are still the job's.
    out(path, job->bytes);
    ++written_;
}

// The job has no paths, so nothing is written for it. It sits in the pending list only so that its
// error takes its place in the order of requests.
Work::JobRef Build::check(const std::string& label, std::function<void()> run) {
    if (!work_) startWork(1);
    auto job = work_->add(label, [run = std::move(run)] {
        run();
        return FileBytes();
    });
    pending_.push_back({job, {}, false});
    collect(false);
    return job;
}

void Build::writeOut(const Pending& p) {
    // A copy held while it is written tells the writer that other files may
    // come to hold the same bytes.
    FileBytes held = p.linkable ? p.job->bytes : FileBytes();
    for (auto& path : p.paths) {
        out(path, p.job->bytes);
        ++written_;
    }
    // Nothing will ask for these bytes again, so the job lets go of them even while others still
    // hold a reference to it.
    if (!p.linkable) p.job->bytes = FileBytes();
}

// Sweeps the pending list once, or with `all` repeats until it is empty. Say A is done, B is
// running, C has failed and D is done: A is written, B and C stay, and D stays too because nothing
// is written after a failure is seen. Then B is waited for, and its error is thrown if it has one,
// else C's.
void Build::collect(bool all) {
    if (!work_) return;
    for (;;) {
        // What is made goes out, whatever is still being made before it.
        std::optional<std::size_t> failed;
        // The list is compacted in place: `kept` is the next free position, and `failed` is an
        // index into the compacted list, not the old one.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            Pending& p = pending_[i];
            const bool done = work_->done(p.job);
            if (done && !p.job->error && !failed) {
                writeOut(p);
                continue;
            }
            if (done && p.job->error && !failed) failed = kept;
            // Skipped when the item is already in place, which avoids moving it onto itself.
            if (kept != i) pending_[kept] = std::move(p);
            ++kept;
        }
        pending_.resize(kept);
        if (progress) progress->files(filesWritten(), filesToWrite());
        if (failed) {
            // A job asked for before it may fail too, and its fault comes first.
            work_->cancelAfter(pending_[*failed].job->index);
            for (std::size_t i = 0; i <= *failed; ++i) {
                work_->wait(pending_[i].job);
                if (pending_[i].job->error) {
                    jobFailed_ = true;
                    std::rethrow_exception(pending_[i].job->error);
                }
            }
        }
        if (!all || pending_.empty()) return;
        work_->waitForAny();
    }
}

// Raises a fault met outside the jobs, unless a pending job has failed as well; the first such job
// in order of request then wins. Once jobFailed_ is set, the fault came from a job and was already
// chosen by order, so it passes through without more waiting.
void Build::failAfterJobs(std::exception_ptr fault) {
    if (!jobFailed_ && work_) {
        for (auto& p : pending_) {
            work_->wait(p.job);
            if (p.job->error) {
                jobFailed_ = true;
                std::rethrow_exception(p.job->error);
            }
        }
    }
    std::rethrow_exception(fault);
}

// A file is read once and kept by its path; later calls get the stored bytes. A failed read is not
// stored, and its error is raised at the node that asked.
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

void Build::putImage(const std::string& path, std::function<BitmapData()> draw, const Node& at) {
    // The engine loads the pixel-run form beside the PNG: both are encoded
    // from one drawing, each on its own job.
    const std::string runsPath = platform::assets::AssetSource::runsPathOf(path);
    // Both jobs share this object, so whichever comes first causes the drawing and the other uses
    // its result.
    auto drawn = std::make_shared<MadeOnce<BitmapData>>(std::move(draw));
    const std::pair<std::string, std::vector<std::uint8_t> (BitmapData::*)() const> forms[] = {
        {path, &BitmapData::encodePng}, {runsPath, &BitmapData::encodeRuns}};
    for (const auto& [file, encode] : forms) {
        // An empty path means there is no such form to write for this image.
        if (file.empty()) continue;
        putLater(
            file, file,
            [drawn, file = file, encode = encode, at] {
                const BitmapData& image = drawn->get();
                Timed timed(Phase::ImageEncoding);
                try {
                    return FileBytes((image.*encode)());
                } catch (const platform::display::ImageError& e) {
                    at.fail(std::string("cannot be written as ") + file + ": " + e.what());
                }
            },
            at);
    }
}

// Looks for art loaded ahead under the same folder and text, waiting for its job if need be. If
// that job failed, its pointer is still null, and the art is loaded again here so that the error
// is raised at the node now being read.
std::shared_ptr<const Art> Build::art(const Node& path) {
    const Palette* colours = palette ? &*palette : nullptr;
    if (path.isString()) {
        auto it = artAhead_.find({path.file().folder(), path.asString()});
        if (it != artAhead_.end()) {
            work_->wait(it->second->job);
            if (*it->second->art) return *it->second->art;
        }
    }
    return Art::load(path, sourceDir, scales, colours);
}

// Must run after startWork and once the palette is set: the jobs keep a plain pointer to the
// palette, so it must stay in place while they run. The folder and the scales are copied instead.
void Build::readArtAhead(const std::vector<Node>& files) {
    if (!work_ || work_->threads() < 2) return;  // on one thread, art is read as it is named
    const Palette* colours = palette ? &*palette : nullptr;
    auto ahead = [&](const Node& path) {
        if (!path.isString()) return;
        const std::string& text = path.asString();
        if (!text.ends_with(".svg") && !text.ends_with(".png")) return;
        // Folder and text together form the key, since the same relative text in another folder is
        // another file. A second mention finds the slot filled and adds no job.
        auto& slot = artAhead_[{path.file().folder(), text}];
        if (slot) return;
        slot = std::make_shared<ArtAhead>();
        // The job holds where the art goes, not the slot that holds the job.
        slot->art = std::make_shared<std::shared_ptr<const Art>>();
        slot->job = work_->add(text, [art = slot->art, path, dir = sourceDir, scales = scales, colours] {
            *art = Art::load(path, dir, scales, colours);
            return FileBytes();
        });
    };
    // Searches by key name alone at any depth, without knowing what kind of object it is in.
    // Values that are not strings ending in .svg or .png are passed over; faults are left to the
    // code that reads the field.
    std::function<void(const Node&)> walk = [&](const Node& n) {
        if (n.isArray()) {
            for (auto& item : n.items()) walk(item);
        } else if (n.isObject()) {
            for (auto& [key, value] : n.members()) {
                if (key == "image") ahead(value);
                if (key == "frames" && value.isArray())
                    for (auto& frame : value.items()) ahead(frame);
                walk(value);
            }
        }
    };
    for (auto& f : files) walk(f);
}

std::int32_t Build::atlasIdOf(std::int32_t resource) const {
    auto it = atlasOf.find(resource);
    return it == atlasOf.end() ? 0 : it->second;
}

// Gives each item an id in two passes: written ids are kept, then the gaps are numbered from one
// past the highest. For ids none, 4, none the result is 5, 4, 6; with no ids at all it is 0, 1, 2.
// A null id counts as none. Ids written twice are not noticed here.
std::vector<std::int32_t> listIds(const std::vector<Node>& items) {
    std::vector<std::int32_t> ids(items.size(), -1);
    // Wider than an id, so that one past INT32_MAX can be held and refused below instead of
    // overflowing.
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

// Queues a descriptor and a page image for each output, then returns a function for the line
// height in scene units. That function waits for a job, so calling it late lets the drawing run
// beside other work. It refers to the Build, which must outlive it, and gives 0 when there were no
// outputs.
std::function<int()> writeFontFiles(Build& b, Fields& font, const std::vector<std::pair<std::string, double>>& outputs,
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
    // unique drops only neighbours that are equal, hence the sort before it. A character listed
    // twice, or already among the base ones, is drawn once.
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
        // A missing width is 1 and passes, so "width" is known to be present when the error asks
        // for its node.
        if (outlineWidth <= 0 || outlineWidth > 8) of.req("width").fail("must be more than 0 and at most 8 pixels");
        of.finish();
    }
    if (alphabet)
        for (char32_t c : chars) *alphabet += trelvox::base::encodeUtf8(c);
    // Each size is drawn on a job of its own, with a face of its own: a face
    // draws on one thread at a time. The page and its descriptor come from
    // one drawing.
    Work::JobRef firstJob;
    std::shared_ptr<MadeOnce<BitmapFontFiles>> first;
    double firstFactor = 1;
    for (auto& [stem, factor] : outputs) {
        // Rounded to the nearest pixel and never below 1: size 13 at factor 1.5 is 19.5 and
        // becomes 20.
        int pixels = std::max(1, int(std::lround(size * factor)));
        // The page is named without its folder: "a/b/title" gives "title.png". Without a slash,
        // find_last_of returns npos, and adding 1 wraps to 0, which keeps the whole stem.
        std::string page = stem.substr(stem.find_last_of('/') + 1) + ".png";
        if (outlineWidth > 0) outline.width = std::max(1, int(std::lround(outlineWidth * factor)));
        auto face = std::make_shared<const FontFace>(bytes, shown, file);
        auto glyphs = std::make_shared<MadeOnce<BitmapFontFiles>>([face, pixels, chars, page, file, color, outline] {
            Timed timed(Phase::Glyphs);
            return face->rasterise(pixels, chars, page, file, color, outline);
        });
        const std::string descriptor = stem + ".fnt";
        auto job = b.putLater(
            descriptor, descriptor,
            [glyphs] {
                const std::string& d = glyphs->get().descriptor;
                return FileBytes(std::vector<std::uint8_t>(d.begin(), d.end()));
            },
            file);
        b.putImage(
            stem + ".png", [glyphs] { return glyphs->get().page; }, file);
        // The first output alone serves for measuring; its factor is kept to turn pixels back into
        // scene units.
        if (!first) {
            firstJob = job;
            first = glyphs;
            firstFactor = factor;
        }
    }
    return [&b, firstJob, first, firstFactor] {
        if (!first) return 0;
        b.await(firstJob);
        // A line of 45 pixels drawn at factor 1.5 is 30 scene units.
        return int(std::lround(first->get().lineHeight / firstFactor));
    };
}

// The list is moved out before it runs, so a writer may add to last_ without disturbing this loop.
// What is added that way waits for another call.
void Build::writeLastFiles() {
    auto last = std::move(last_);
    last_.clear();
    for (auto& write : last) write();
}

// A failure goes through failAfterJobs, so that a pending job asked for earlier can still have its
// own error raised first.
void Build::await(const Work::JobRef& job) {
    work_->wait(job);
    if (job->error) failAfterJobs(job->error);
}

}  // namespace compiler
