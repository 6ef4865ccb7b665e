// Writes the scripted inputs of the whole plays for a compiled game folder:
//   playthrough_inputs GAME_FOLDER OUT_FOLDER
// OUT_FOLDER gets whole-game.txt, new-game.txt and french-start.txt, and
// frames.txt with each run's frame count ("whole-game 17000").
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "playthrough/Playthrough.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: playthrough_inputs GAME_FOLDER OUT_FOLDER\n";
        return 2;
    }
    try {
        const std::filesystem::path out = argv[2];
        std::filesystem::create_directories(out);
        const playthrough::GameMap game = playthrough::readGame(argv[1]);
        if (!game.broken.empty()) std::cerr << "Warning: the story breaks off: " << game.broken << "\n";
        std::ofstream frames(out / "frames.txt");
        for (const auto& [name, script] :
             {std::pair{"whole-game", playthrough::wholeGame(game)}, std::pair{"new-game", playthrough::newGame(game)},
              std::pair{"french-start", playthrough::frenchStart(game)}}) {
            std::ofstream(out / (std::string(name) + ".txt")) << script.text();
            frames << name << " " << script.frames << "\n";
        }
        if (!frames) throw std::runtime_error("cannot write into " + out.string());
    } catch (const std::exception& e) {
        std::cerr << "Error : " << e.what() << "\n";
        return 1;
    }
    return 0;
}
