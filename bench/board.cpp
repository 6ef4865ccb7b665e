// links: trelvox_engine trelvox_behavior trelvox_game compiler platform_app
// The card board's cost per frame.
//
// BM_BoardFrame: a dealt board of 36 cards (18 pairs of the full character
// set, with its similarity hints), six of them infected, so that six virus
// bubbles pulse over them, and one card after another shown for 0.3 s, so
// that a flip is under way most of the time. Each iteration is one engine
// frame of a 60 Hz game, headless: its steps, the actor pass and the
// drawing pass. The level manager and its neighbours are the stand-ins.
//
// BM_EmptySceneFrame: the same frame of the same engine on an empty scene:
// the peer the board's figure is read against.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "EngineRun.h"
#include "FrameBench.h"
#include "GameScripts.h"
#include "compiler/Compiler.h"
#include "game/Scripts.h"
#include "platform/assets/AssetSource.h"
#include "platform/display/BitmapData.h"
#include "trelvox/base/Trace.h"
#include "trelvox/behavior/BehaviorFactory.h"
#include "trelvox/behavior/ClassRegistry.h"
#include "trelvox/behavior/Script.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/Config.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/Universal.h"
#include "trelvox/data/Data.h"
#include "trelvox/models/GameAssets.h"

namespace {

namespace fs = std::filesystem;
using namespace trelvox::engine;
using trelvox::base::Value;
using trelvox::behavior::Script;

constexpr int kCols = 6, kRows = 6;

std::string png(int w, int h, std::uint32_t argb) {
    const auto bytes = platform::display::BitmapData(w, h, true, argb).encodePng();
    return std::string(bytes.begin(), bytes.end());
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A board scene of 6 x 6 cards, home cards in the upper half; or, with no
// cards, the same game on an empty scene.
compiler::GameFiles compileBoardGame(bool cards) {
    const fs::path dir = fs::temp_directory_path() / ("trelvox-bench-board-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    auto write = [&](const std::string& file, const std::string& text) {
        fs::create_directories((dir / file).parent_path());
        std::ofstream(dir / file, std::ios::binary) << text;
    };
    write("config/game-config.json", R"({"stageWidth": 640, "stageHeight": 480, "scales": ["1x"]})");
    write("game.json", R"({"initialScene": 0, "groups": [{"id": 5, "name": "Cards"}],
        "attributes": {"GamePlay": {"type": "boolean", "default": true},
                       "HelpShown": {"type": "boolean", "default": false}}})");
    write("behaviors/board.json", readFile(fs::path(TRELVOX_SOURCE_DIR) / "game/behaviors/board.json"));
    write("behaviors/neighbours.json", R"({"behaviors": [
      {"id": 94, "name": "Board_LevelManager", "class": "scripts.Design_94_94_BoardLevelManager", "type": "scene"},
      {"id": 86, "name": "Back and Forth Horizontally", "class": "scripts.Design_86_86_BackandForthHorizontally",
       "type": "actor", "attributes": [{"name": "Speed", "type": "number", "default": 10},
        {"name": "Distance Left", "type": "number", "default": 4}, {"name": "Distance Right", "type": "number", "default": 4}]}
    ]})");
    write("art/card-1x.png", png(40, 40, 0xFF2040A0));
    write("art/face-1x.png", png(24, 20, 0xFFE0C080));
    write("art/virus-1x.png", png(24, 24, 0xC030C030));
    auto anims = [](std::initializer_list<const char*> names, const char* image, bool loop = true) {
        std::string out;
        for (const char* n : names)
            out += std::string(out.empty() ? "" : ", ") + R"({"name": ")" + n + R"(", "image": "../art/)" + image +
                   R"(-{scale}.png", "durations": [100], "loop": )" + (loop ? "true" : "false") + "}";
        return out;
    };
    std::string types = R"({"id": 2, "name": "Home", "group": "Cards", "physics": "simple",
        "sprite": {"id": 901, "name": "Card", "animations": [)" +
                        anims({"Verso", "Recto", "Verso Vert", "Verso Jaune", "Verso Rouge"}, "card") + R"(]},
        "behaviors": [{"behavior": "Card_TurnEffect"}, {"behavior": "Card_Hint"}, {"behavior": "Card_Infection"}]},
      {"id": 6, "name": "Work", "group": "Cards", "physics": "simple", "sprite": 901,
        "behaviors": [{"behavior": "Card_TurnEffect"}, {"behavior": "Card_Hint"}, {"behavior": "Card_Infection"}]},
      {"id": 88, "name": "Virus", "physics": "simple", "sprite": {"id": 903, "name": "Virus", "animations": [)" +
                        anims({"Benin"}, "virus") + ", " + anims({"BeninHeal"}, "virus", false) + R"(]},
        "behaviors": [{"behavior": "Virus_Code"}, {"behavior": "Back and Forth Horizontally"}],
        "eventBehavior": "ActorEvents_88"})";
    const int characters[] = {48, 50, 52, 54, 56, 58, 60, 62, 8,  32, 46, 38,
                              40, 42, 44, 34, 64, 66, 68, 70, 72, 74, 76, 78};
    bool first = true;
    for (int id : characters) {
        types += R"(, {"id": )" + std::to_string(id) + R"(, "name": "C)" + std::to_string(id) +
                 R"(", "physics": "simple", "sprite": )" +
                 (first ? R"({"id": 902, "name": "Face", "animations": [)" +
                              anims({"Normal", "Sick", "SickHint"}, "face") + "]}"
                        : std::string("902")) +
                 R"(, "behaviors": [{"behavior": "Character_Code", "values": {"Shape": )" + std::to_string(id % 4) +
                 R"(, "Color": )" + std::to_string(id % 5) + "}}]}";
        first = false;
    }
    write("resources/board.json", R"({"actorTypes": [)" + types + "]}");
    std::string actors;
    if (cards)
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                actors += std::string(actors.empty() ? "" : ", ") + R"({"type": )" + (r < kRows / 2 ? "2" : "6") +
                          R"(, "layer": "TILES", "x": )" + std::to_string(80 + c * 48) + R"(, "y": )" +
                          std::to_string(20 + r * 48) + "}";
    write("scenes/board.json", std::string(R"({"id": 0, "name": "Board", "size": [640, 480],
        "layers": [{"id": 0, "name": "zelkov"}, {"id": 1, "name": "text"}, {"id": 2, "name": "bulle"},
                   {"id": 3, "name": "TILES"}],
        "actors": [)") + actors + "], " +
                                   (cards ? R"("behaviors": [{"behavior": "Board_LevelManager"},
        {"behavior": "Board_Infection"}, {"behavior": "Board_CardsPlacement"}, {"behavior": "Board_CardSelection"},
        {"behavior": "Board_CardsShow"}]})"
                                          : R"("behaviors": []})"));
    compiler::GameFiles files = compiler::compileGame(dir);
    fs::remove_all(dir);
    return files;
}

// The board's game with the game's scripts, on a headless application.
class EngineRun {
public:
    explicit EngineRun(const compiler::GameFiles& files)
        : app_(bench::openApplication(false, bench::unpaced(60))), run_(app_->stage(), app_->clock(), files) {}
    Engine& engine() { return run_.engine(); }

private:
    std::unique_ptr<platform::app::Application> app_;
    bench::GameScripts scripts_;
    bench::EngineRun run_;
};

// The level manager's part at the start: the cards' neighbours, the
// characters dealt, the hints shown, play open; then six work cards infected.
void startBoard() {
    Script::sayToScene("Board_Infection", "_customBlock_PrepareInfection", {Value(0)});
    Script::sayToScene("Board_CardsPlacement", "_customBlock_intializesCharactersSet", {Value(6)});
    Script::sayToScene("Board_CardsPlacement", "_customBlock_SetCards");
    Script::sayToScene("Board_CardsShow", "_customBlock_ShowCards", {Value(0), Value(0), Value(0)});
    const auto& works = Script::getActorsOfType(Script::getActorType(6));
    for (int i = 0; i < 6; ++i) works[std::size_t(i * 3)]->say("Card_Infection", "_customBlock_InfectCard");
    Script::sayToScene("Board_CardSelection", "_customBlock_DsiplayHints");
}

void BM_BoardFrame(benchmark::State& state) {
    static const compiler::GameFiles files = compileBoardGame(true);
    EngineRun run(files);
    Engine& engine = run.engine();
    startBoard();
    const auto& cards = Script::getActorsOfType(Script::getActorType(2));
    if (cards.size() != std::size_t(kCols * kRows / 2) ||
        Script::getActorsOfType(Script::getActorType(88)).size() != 6) {
        state.SkipWithError("the board was not dealt as it should be");
        return;
    }
    double now = engine.now();
    std::size_t frame = 0, next = 0;
    for (auto _ : state) {
        // A card shown every 0.4 s: a flip under way most of the time.
        if (frame++ % 24 == 0)
            cards[next++ % cards.size()]->say("Card_TurnEffect", "_customBlock_ShowCard", {Value(0.3)});
        engine.advanceFrame(now += 1000.0 / 60);
    }
}
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMicrosecond);

void BM_EmptySceneFrame(benchmark::State& state) {
    static const compiler::GameFiles files = compileBoardGame(false);
    EngineRun run(files);
    Engine& engine = run.engine();
    double now = engine.now();
    for (auto _ : state) engine.advanceFrame(now += 1000.0 / 60);
}
BENCHMARK(BM_EmptySceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
