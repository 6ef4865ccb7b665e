#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"

namespace qel {

// One picture of the sheet: an animation of an actor type, or a background.
struct SheetEntry {
    std::int32_t owner;     // the actor type's or the background's id
    std::string ownerName;  // its name
    std::string name;       // the animation's name; empty for a background
    int frames;             // drawn side by side, each frameWidth by frameHeight
    int frameWidth, frameHeight;
    int x, y;           // the first frame's top left in the sheet
    std::string image;  // the game file the frames come from (the first, for a background)
};

struct ContactSheet {
    platform::display::BitmapData image{0, 0};
    std::vector<SheetEntry> entries;
};

// Every animation of every actor type of a game folder, frame by frame at
// the 1x scale, type after type in id order with its id and name, and then
// every background, on one picture. Frames are painted over a neutral plate,
// so that their opaque pixels show as they are.
ContactSheet makeContactSheet(const std::filesystem::path& gameFolder);

// qel sheet GAME_FOLDER OUT.png: writes the sheet (replacing OUT.png) and
// lists what it holds, one picture a line.
int sheetCommand(const std::string& gameFolder, const std::string& out);

}  // namespace qel
