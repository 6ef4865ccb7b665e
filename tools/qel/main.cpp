// qel dump FILE   prints every record reachable from the root as JSON
// qel check FILE  walks everything; prints the first fault and exits 1, or
//                 prints "ok" and exits 0
// qel build [--timings] SOURCE_DIR OUT_DIR  compiles game sources into a
//                 game folder; --timings also lists where the time went
// qel sheet GAME_FOLDER OUT.png  draws every actor type's animations at 1x
//                 into one picture and lists what it holds
// qel behaviors SOURCE_DIR [--write FILE]  prints the catalogue of the
//                 behaviour classes the game registers, as Markdown, or puts
//                 it in FILE between its marker lines
// Every error ends in a message on standard error and exit status 1 (2 for
// wrong arguments).
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BehaviorCatalogue.h"
#include "ContactSheet.h"
#include "RegisteredClasses.h"
#include "compiler/Compiler.h"
#include "game/Scripts.h"
#include "platform/storage/RegularFile.h"
#include "trelvox/base/ScriptText.h"
#include "trelvox/data/SceneSummary.h"
#include "trelvox/records/Typedefs.h"
#include "trelvox/qel/io/QelReader.h"
#include "trelvox/qel/io/QelWalker.h"

namespace {

using trelvox::qel::io::QelReader;
using trelvox::qel::io::QelVisitor;
using trelvox::qel::io::QelWalker;

// The QEL format addresses at most 2 GiB.
constexpr std::uintmax_t kMaxFileSize = INT32_MAX;

// What the dump may print for one file: the JSON of an honest file is a few
// times its size, but a file can name one long text or one large list any
// number of times.
std::uintmax_t dumpLimit(std::size_t fileSize) { return 64 * std::uintmax_t(fileSize) + (4u << 20); }

// Why the last write to standard output failed.
std::string writeError() { return errno ? std::strerror(errno) : "the output refused the bytes"; }

// Streams the JSON text of the walk, in the layout of a two-space indented
// dump: a record is an object with "$type" and "$address" before its fields,
// a list an array, a dynamic its value. With no output it only counts, so
// the size can be known (and refused) before a byte is printed.
class JsonStream : public QelVisitor {
public:
    JsonStream(std::FILE* out, std::uintmax_t limit, std::string fileName)
        : out_(out), limit_(limit), fileName_(std::move(fileName)) {}

    std::uintmax_t written() const { return written_; }

    void beginRecord(const trelvox::qel::core::ComposedType& type, int32_t address) override {
        open('{');
        member("$type");
        scalar(nlohmann::json(type.getName()));
        member("$address");
        scalar(nlohmann::json(address));
    }
    void endRecord() override { close('}'); }
    void field(const trelvox::qel::core::QelField& field) override { member(field.getName()); }
    void beginList(const trelvox::qel::core::QelType*, int32_t, int32_t) override { open('['); }
    void endList() override { close(']'); }
    void value(const trelvox::base::Value& v) override {
        using Kind = trelvox::base::Value::Kind;
        switch (v.kind()) {
            case Kind::Bool:
                return scalar(nlohmann::json(v.boolValue()));
            case Kind::Int:
                return scalar(nlohmann::json(v.intValue()));
            case Kind::Float:
                return scalar(nlohmann::json(v.floatValue()));
            case Kind::Text:
                // Refused before a long text is formatted in vain.
                if (written_ + v.text().size() > limit_) refuse();
                return scalar(nlohmann::json(v.text()));
            default:
                return scalar(nlohmann::json(nullptr));
        }
    }
    void finish() { emit("\n"); }

private:
    struct Level {
        bool empty = true;
        bool object = false;
    };

    [[noreturn]] void refuse() const {
        throw trelvox::base::ScriptText(fileName_ + ": the dump would be larger than " + std::to_string(limit_) +
                                        " bytes, far beyond the file's size (the file names its data many times over)");
    }
    void emit(std::string_view text) {
        written_ += text.size();
        if (written_ > limit_) refuse();
        if (out_ && std::fwrite(text.data(), 1, text.size(), out_) != text.size())
            throw trelvox::base::ScriptText("can't write the dump of " + fileName_ + ": " + writeError());
    }
    void indent() {
        emit("\n");
        for (std::size_t i = 0; i < levels_.size(); ++i) emit("  ");
    }
    // Starts the next item of the open array (an object's items start at member()).
    void item() {
        if (levels_.empty() || levels_.back().object) return;
        if (!levels_.back().empty) emit(",");
        levels_.back().empty = false;
        indent();
    }
    void member(const std::string& name) {
        if (!levels_.back().empty) emit(",");
        levels_.back().empty = false;
        indent();
        emit(nlohmann::json(name).dump());
        emit(": ");
    }
    void scalar(const nlohmann::json& j) {
        item();
        emit(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    void open(char bracket) {
        item();
        emit(std::string_view(&bracket, 1));
        levels_.push_back({true, bracket == '{'});
    }
    void close(char bracket) {
        bool empty = levels_.back().empty;
        levels_.pop_back();
        if (!empty) indent();
        emit(std::string_view(&bracket, 1));
    }

    std::FILE* out_;
    std::uintmax_t limit_;
    std::string fileName_;
    std::uintmax_t written_ = 0;
    std::vector<Level> levels_;
};

int usage() {
    std::fprintf(stderr,
                 "usage: qel dump FILE | qel check FILE | qel scene GAME_FOLDER ID | qel build [--timings] SOURCE_DIR "
                 "OUT_DIR | qel sheet GAME_FOLDER OUT.png | qel behaviors SOURCE_DIR [--write FILE]\n");
    return 2;
}

bool parseSceneID(const std::string& text, int32_t& id) {
    if (text.empty() || text.size() > 10) return false;
    std::size_t start = text[0] == '-' ? 1 : 0;
    if (start == text.size()) return false;
    for (std::size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    long long v = std::stoll(text);
    if (v < INT32_MIN || v > INT32_MAX) return false;
    id = int32_t(v);
    return true;
}

// Loads one scene of a game folder through the engine's readers and prints
// what it holds.
int sceneCommand(const std::string& folder, int32_t id) {
    const std::string summary = trelvox::data::loadSceneSummary(folder, id);
    errno = 0;
    std::cout << summary;
    std::cout.flush();
    if (!std::cout)
        throw trelvox::base::ScriptText("can't write the description of scene " + std::to_string(id) + ": " +
                                        writeError());
    return 0;
}

int fileCommand(const std::string& command, const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string message;
    switch (platform::storage::readRegularFile(path, kMaxFileSize, "QEL file", bytes, message)) {
        case platform::storage::ReadStatus::Ok:
            break;
        case platform::storage::ReadStatus::Missing:
            throw trelvox::base::ScriptText(path + ": no such file");
        case platform::storage::ReadStatus::Unreadable:
            throw trelvox::base::ScriptText(message);
    }
    std::size_t size = bytes.size();
    auto reader = std::make_shared<QelReader>(trelvox::records::Typedefs::get(), false, true);
    reader->readData(std::move(bytes), path);
    if (command == "check") {
        QelVisitor ignore;
        QelWalker(reader, ignore).walkRoot();
        std::printf("ok\n");
    } else {
        // Measured first, printed second: a file whose dump is refused prints nothing.
        JsonStream measure(nullptr, dumpLimit(size), path);
        QelWalker(reader, measure).walkRoot();
        JsonStream print(stdout, dumpLimit(size), path);
        QelWalker(reader, print).walkRoot();
        print.finish();
    }
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        throw trelvox::base::ScriptText("can't write the output: " + writeError());
    return 0;
}

int run(int argc, char** argv) {
    const bool timings = argc == 5 && std::string(argv[1]) == "build" && std::string(argv[2]) == "--timings";
    // "--timings" with one folder is a slip, not a folder to build.
    if ((argc == 4 && std::string(argv[1]) == "build" && std::string(argv[2]) != "--timings") || timings) {
        // The classes the game's executable registers: a behaviour naming
        // any other would do nothing when the game runs.
        trelvox::behavior::ClassRegistry registry;
        game::registerScripts(registry);
        qel::RegisteredClasses classes(registry);
        return compiler::buildCommand(argv[argc - 2], argv[argc - 1], &classes, timings);
    }
    if (argc >= 3 && std::string(argv[1]) == "behaviors") {
        if (argc == 3) return qel::behaviorsCommand(argv[2], std::nullopt);
        if (argc == 5 && std::string(argv[3]) == "--write") return qel::behaviorsCommand(argv[2], std::string(argv[4]));
        return usage();
    }
    if (argc == 4 && std::string(argv[1]) == "sheet") return qel::sheetCommand(argv[2], argv[3]);
    if (argc == 4 && std::string(argv[1]) == "scene") {
        int32_t id = 0;
        if (!parseSceneID(argv[3], id)) return usage();
        return sceneCommand(argv[2], id);
    }
    if (argc != 3) return usage();
    std::string command = argv[1];
    if (command != "dump" && command != "check") return usage();
    return fileCommand(command, argv[2]);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "qel: out of memory%s%s\n", argc >= 3 ? " on " : "", argc >= 3 ? argv[argc - 1] : "");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "qel: unexpected error\n");
    }
    return 1;
}
