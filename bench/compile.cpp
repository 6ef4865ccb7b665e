// links: compiler
// Compiling a generated game source: 50 scenes of 200 actor placements each
// (one in four with behaviour values of its own), one 40 x 30 tile layer per
// scene, 10 actor types with SVG sprites and one behaviour. The peer is
// parsing the same JSON files alone (nlohmann, no positions, no writing), so
// the ratio shows what the compiler adds to reading its sources.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "compiler/Compiler.h"

namespace {

namespace fs = std::filesystem;

// kScenes * kActors is the work of one compile: 50 * 200 = 10,000 placements, the number
// BM_CompileGame's actors/s is counted from.
constexpr int kScenes = 50;
constexpr int kActors = 200;
constexpr int kActorTypes = 10;

// The parent folders come first because an ofstream creates none. The stream is a temporary, so
// the file is flushed and closed when the statement ends, before a compile or the read-back in
// Sources opens it.
void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// A new folder for sources, removed with its object.
class Scratch {
public:
    Scratch() {
        // mkdtemp overwrites the six X's in place, so it needs a writable buffer; after the call
        // tmpl holds the real folder name, which is why root_ is taken from it only then.
        std::string tmpl = (fs::temp_directory_path() / "trelvox-bench-compile-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        root_ = tmpl;
    }
    ~Scratch() {
        // The error_code overload keeps remove_all from throwing out of a destructor; a folder
        // that cannot be removed is left behind.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // A copy would name the same folder, and the first of the two destroyed would delete the
    // other's sources.
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const fs::path& root() const { return root_; }

protected:
    // Protected so that derived constructors can write below it. The base is complete before their
    // bodies run, so the folder exists by then, and it is still removed if one of them throws
    // halfway.
    fs::path root_;
};

// Writes the sources once per process; removed at exit.
class Sources : public Scratch {
public:
    Sources() {
        write(root_ / "config/game-config.json", R"({"stageWidth": 640, "stageHeight": 480, "scales": ["1x"]})");
        write(root_ / "game.json", R"({"initialScene": 0, "groups": [{"id": 4, "name": "Cards"}]})");
        write(
            root_ / "art/card.svg",
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32"><circle cx="16" cy="16" r="14"/></svg>)");
        write(root_ / "art/tiles.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="16"><rect width="64" height="16"/></svg>)");
        // The image paths climb out of resources/, where this text is written, to reach art/.
        std::string actors = R"({"tilesets": [{"id": 100, "name": "Ground", "tileSize": [16, 16],
            "image": "../art/tiles.svg"}], "actorTypes": [)";
        // Types take the even ids and their sprites the odd ones, so no two clash: t = 3 gives
        // type 6 and sprite 7. The last sprite is 19, well below the tileset's 100.
        for (int t = 0; t < kActorTypes; ++t)
            actors += std::string(t ? "," : "") + R"({"id": )" + std::to_string(2 * t) + R"(, "name": "Card)" +
                      std::to_string(t) + R"(", "group": "Cards", "sprite": {"id": )" + std::to_string(2 * t + 1) +
                      R"(, "animations": [{"name": "face", "image": "../art/card.svg",
                       "shapes": [{"box": [0, 0, 32, 32]}]}]}})";
        write(root_ / "resources/actors.json", actors + "]}");
        write(root_ / "behaviors/all.json", R"({"behaviors": [{"id": 1, "name": "Card", "class": "scripts.Card",
            "type": "actor", "attributes": [{"id": 1, "name": "value", "type": "number", "default": 0},
            {"id": 2, "name": "label", "type": "text", "default": ""}]}]})");
        // Every third cell from 0 to 39 is filled, which makes 14 tiles a row and, over 30 rows,
        // 420 a scene. The 40 x 30 cells of 16 pixels cover the 640 x 480 scene exactly.
        std::string row(40, '.');
        for (int i = 0; i < 40; i += 3) row[std::size_t(i)] = '#';
        for (int s = 0; s < kScenes; ++s) {
            std::string scene = R"({"id": )" + std::to_string(s) + R"(, "name": "Scene )" + std::to_string(s) +
                                R"(", "size": [640, 480], "tileSize": [16, 16], "background": "#102030",
  "layers": [{"id": 0, "name": "Main", "tiles": {"legend": {"#": ["Ground", 1]}, "rows": [)";
            for (int r = 0; r < 30; ++r) scene += std::string(r ? "," : "") + "\n    \"" + row + "\"";
            scene += "]}}],\n  \"actors\": [";
            for (int a = 0; a < kActors; ++a) {
                // The remainders keep placements inside the scene. For the last actor, a = 199, x
                // is 597 and y is 1393 % 480 = 433; its type is Card9.
                scene += std::string(a ? "," : "") + "\n    {\"type\": \"Card" + std::to_string(a % kActorTypes) +
                         "\", \"x\": " + std::to_string(a * 3 % 640) + ", \"y\": " + std::to_string(a * 7 % 480);
                // Actors 0, 4, ... 196 carry values: 50 a scene, 2,500 in the game.
                if (a % 4 == 0)
                    scene += R"(, "behaviors": [{"behavior": "Card", "values": {"value": )" + std::to_string(a) +
                             R"(, "label": "card )" + std::to_string(a) + "\"}}]";
                scene += "}";
            }
            write(root_ / ("scenes/scene-" + std::to_string(s) + ".json"), scene + "\n  ]\n}\n");
        }
        // Reads back the 54 JSON files (four shared ones and 50 scenes) and leaves out the SVGs.
        // Holding them in memory keeps disk reads out of the parsing peer's time. The iterator's
        // order is unspecified, which is harmless as every text is parsed.
        for (auto& e : fs::recursive_directory_iterator(root_))
            if (e.path().extension() == ".json") {
                std::ifstream in(e.path(), std::ios::binary);
                texts_.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
    }
    const std::vector<std::string>& texts() const { return texts_; }

private:
    std::vector<std::string> texts_;
};

// Built on the first call, which both benchmarks make before their timed loop, so generating the
// sources is never measured and both work on the same ones.
const Sources& sources() {
    static Sources s;
    return s;
}

void BM_CompileGame(benchmark::State& state) {
    const Sources& s = sources();
    std::size_t files = 0;
    for (auto _ : state) {
        auto out = compiler::compileGame(s.root());
        // Overwritten in each iteration: the counter reports the size of one compiled result, not
        // a sum.
        files = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["files"] = double(files);
    // kIsRate divides the total by the elapsed time: 10 iterations in 2 s would show 100,000 / 2 =
    // 50,000 actors/s.
    state.counters["actors/s"] =
        benchmark::Counter(double(kScenes * kActors) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CompileGame)->Unit(benchmark::kMillisecond);

void BM_ParseSourcesOnly(benchmark::State& state) {
    const Sources& s = sources();
    for (auto _ : state)
        for (auto& text : s.texts()) {
            // The arguments after the text are: no callback, throw on a syntax error, and skip
            // comments. ordered_json keeps the keys in file order.
            auto j = nlohmann::ordered_json::parse(text, nullptr, true, true);
            benchmark::DoNotOptimize(j);
        }
}
BENCHMARK(BM_ParseSourcesOnly)->Unit(benchmark::kMillisecond);

// A scene that changes every actor of its template (n of them), against the
// same scene written whole: a template costs about what its changes do, so
// twice the actors take about twice the time of either.
class TemplateSources : public Scratch {
public:
    TemplateSources(int actors, bool onTemplate) {
        write(root_ / "config/game-config.json", R"({"stageWidth": 640, "stageHeight": 480, "scales": ["1x"]})");
        write(root_ / "game.json", R"({"initialScene": 0})");
        write(root_ / "resources/actors.json", R"({"actorTypes": [{"id": 1, "name": "Card"}]})");
        std::string base = R"({"size": [640, 480], "layers": [{"id": 0, "name": "Main"}], "actors": [)";
        std::string scene = onTemplate ? R"({"extends": "board.json", "id": 0, "name": "Board", "actors": [)"
                                       : R"({"id": 0, "name": "Board", "size": [640, 480],
  "layers": [{"id": 0, "name": "Main"}], "actors": [)";
        for (int a = 0; a < actors; ++a) {
            const std::string sep = a ? "," : "";
            base += sep + "\n {\"type\": \"Card\", \"layer\": \"Main\", \"x\": 0, \"y\": 0}";
            // On a template an entry holds just its id and the changed x; written whole, it
            // repeats the type, layer and y that the template would supply. The remainder keeps x
            // within the width: actor 641 gets x = 1.
            scene += sep + "\n {\"id\": " + std::to_string(a) +
                     (onTemplate ? "" : ", \"type\": \"Card\", \"layer\": \"Main\", \"y\": 0") +
                     ", \"x\": " + std::to_string(a % 640) + "}";
        }
        // The whole variant gets no board.json, so its compile has no second scene file to read.
        if (onTemplate) write(root_ / "scenes/board.json", base + "]}");
        write(root_ / "scenes/scene.json", scene + "]}");
    }
};

void compileScene(benchmark::State& state, bool onTemplate) {
    // Made afresh for each call and outside the loop, so neither writing nor removing the folder
    // is timed.
    TemplateSources s(int(state.range(0)), onTemplate);
    for (auto _ : state) {
        auto out = compiler::compileGame(s.root());
        benchmark::DoNotOptimize(out);
    }
    // The rate makes the sizes comparable: while the cost grows in step with the actors, it stays
    // about level from 4,000 to 16,000.
    state.counters["actors/s"] =
        benchmark::Counter(double(state.range(0)) * double(state.iterations()), benchmark::Counter::kIsRate);
}
void BM_SceneChangingItsTemplate(benchmark::State& state) { compileScene(state, true); }
void BM_SceneWrittenWhole(benchmark::State& state) { compileScene(state, false); }
BENCHMARK(BM_SceneChangingItsTemplate)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneWrittenWhole)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace
