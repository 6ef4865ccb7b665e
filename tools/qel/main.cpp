// qel dump FILE   prints every record reachable from the root as JSON
// qel check FILE  walks everything; prints the first fault and exits 1, or
//                 prints "ok" and exits 0
// qel build SOURCE_DIR OUT_DIR  compiles game sources into a game folder
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "compiler/Compiler.h"
#include "trelvox/base/ScriptText.h"
#include "trelvox/io/data/SceneSummary.h"
#include "trelvox/io/qel/Typedefs.h"
#include "trelvox/qel/io/QelReader.h"
#include "trelvox/qel/io/QelWalker.h"

namespace {

using trelvox::qel::io::QelReader;
using trelvox::qel::io::QelVisitor;
using trelvox::qel::io::QelWalker;

// Builds the JSON tree of the walk: a record is an object with "$type" and
// "$address" before its fields, a list an array, a dynamic its value.
class JsonBuilder : public QelVisitor {
public:
    nlohmann::ordered_json result;

    void beginRecord(const trelvox::qel::core::ComposedType& type, int32_t address) override {
        nlohmann::ordered_json record = nlohmann::ordered_json::object();
        record["$type"] = type.getName();
        record["$address"] = address;
        open(std::move(record));
    }
    void endRecord() override { close(); }
    void field(const trelvox::qel::core::QelField& field) override { keys_.back() = field.getName(); }
    void beginList(const trelvox::qel::core::QelType*, int32_t, int32_t) override {
        open(nlohmann::ordered_json::array());
    }
    void endList() override { close(); }
    void value(const trelvox::base::Value& v) override {
        using Kind = trelvox::base::Value::Kind;
        nlohmann::ordered_json j;
        switch (v.kind()) {
            case Kind::Bool:
                j = v.boolValue();
                break;
            case Kind::Int:
                j = v.intValue();
                break;
            case Kind::Float:
                j = v.floatValue();
                break;
            case Kind::Text:
                j = v.text();
                break;
            default:
                j = nullptr;
                break;
        }
        place(std::move(j));
    }

private:
    void open(nlohmann::ordered_json node) {
        stack_.push_back(std::move(node));
        keys_.emplace_back();
    }
    void close() {
        nlohmann::ordered_json node = std::move(stack_.back());
        stack_.pop_back();
        keys_.pop_back();
        place(std::move(node));
    }
    void place(nlohmann::ordered_json node) {
        if (stack_.empty()) {
            result = std::move(node);
        } else if (stack_.back().is_array()) {
            stack_.back().push_back(std::move(node));
        } else {
            stack_.back()[keys_.back()] = std::move(node);
        }
    }
    std::vector<nlohmann::ordered_json> stack_;
    std::vector<std::string> keys_;
};

bool readFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: qel dump FILE | qel check FILE | qel scene GAME_FOLDER ID | qel build SOURCE_DIR OUT_DIR\n");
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
int sceneCommand(const std::string& folder, const std::string& idText) {
    int32_t id = 0;
    if (!parseSceneID(idText, id)) return usage();
    try {
        std::cout << trelvox::io::data::loadSceneSummary(folder, id);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "scene") return sceneCommand(argv[2], argv[3]);
    if (argc == 4 && std::string(argv[1]) == "build") return compiler::buildCommand(argv[2], argv[3]);
    if (argc != 3) return usage();
    std::string command = argv[1], path = argv[2];
    if (command != "dump" && command != "check") return usage();
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes)) {
        std::fprintf(stderr, "%s: can't open the file\n", path.c_str());
        return 1;
    }
    auto reader = std::make_shared<QelReader>(trelvox::io::qel::Typedefs::get(), false, true);
    try {
        reader->readData(std::move(bytes), path);
        if (command == "check") {
            QelVisitor ignore;
            QelWalker(reader, ignore).walkRoot();
            std::printf("ok\n");
            return 0;
        }
        JsonBuilder builder;
        QelWalker(reader, builder).walkRoot();
        std::cout << builder.result.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
        return 0;
    } catch (const trelvox::base::ScriptText& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
