#pragma once

// Scripted input for whole plays of the game by the trelvox executable, built
// from the compiled game folder: the scenes' chain and their cards come from
// its scene data, the buttons' places from its scenes run by the game's own
// scripts (some buttons are placed by code). Nothing here knows a deal.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace playthrough {

// The headless run's virtual clock.
inline constexpr double kFramesPerSecond = 65;
// Clicks stand this far apart.
inline constexpr double kClickMillis = 700;

long frameAt(double millis);

struct Point {
    double x = 0, y = 0;
};

// One scene of the story's chain, as its data says.
struct Step {
    enum class Kind { Cinematic, Transition, Board, Other };
    int scene = 0;
    Kind kind = Kind::Other;
    int next = -1;         // the scene it leads to; -1 for none
    int level = -1;        // a board's level number
    bool special = false;  // a cinematic that ends in the special ending
    bool showHelp = false;
    int texts[2] = {0, 0};          // cinematic texts in English and French
    Point ok;                       // the OK button's place, where the scene has one
    Point beside;                   // a board's empty place, below its cards
    std::vector<Point> home, work;  // a board's card centres, by kind of card
    std::vector<int> sets;          // the set (0 first, 1 second) of each home card, then of each work card
};

// How a board to play opens after the click on its intro, in ms from there.
struct Opening {
    double help = -1;      // its help panel at rest (-1: none)
    Point close;           // the help's close button
    double memorise = -1;  // from the intro's click, or from the help's close: the cards shown to memorise
    double ready = -1;     // from the click that cuts the memorising short: the board open for play
};

// What the generator reads once from the compiled game.
struct GameMap {
    std::vector<Step> chain;              // from the story's start to the special ending
    std::string broken;                   // where the chain breaks off before its end, if it does
    std::vector<Step> ending;             // the end of story, the closing story and the about screen
    std::map<std::string, Point> places;  // "scene/type" -> centre of a live actor there
    std::map<int, Opening> openings;      // of the boards to play, by scene
    Point place(int scene, int type) const;
};

// The first `playedBoards` boards of the story are to be played.
GameMap readGame(const std::filesystem::path& gameFolder, int playedBoards = 3);

// An input file and what its run is expected to go through.
struct Script {
    std::vector<std::string> lines;
    std::vector<int> scenes;  // the scenes the run enters, in order
    std::vector<int> playedBoards;
    long frames = 0;  // frames the run lasts
    std::string text() const;
};

// A fresh start through the whole game: the loader, the title, the story,
// the first boards played and every later one left with "right", the ending,
// the link of the about screen and back to the title.
Script wholeGame(const GameMap& game);
// On a finished game: Play, the new-game confirmation, OK, the story start.
Script newGame(const GameMap& game);
// The French flag, Play, and the first text of the story shown.
Script frenchStart(const GameMap& game);

}  // namespace playthrough
