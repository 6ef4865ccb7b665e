#pragma once

// What the window system shows of a real window, for the tests that open one
// where a display is: read from the X server, so that it is what a user sees
// and not what the program meant to draw.
//
//   if (auto shot = trelvox::testing::captureGlWindow()) EXPECT_EQ(shot->at(0, 0), 0x000000u);

#include <cstdint>
#include <optional>
#include <vector>

namespace trelvox::testing {

struct WindowPixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row
    std::uint32_t at(int x, int y) const { return rgb[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// The window whose OpenGL context is current, as the X server has it; none
// when it is no X11 window or cannot be read.
std::optional<WindowPixels> captureGlWindow();

// That window's size as the X server has it (SDL reports the size it asked
// for, which a window system without a window manager may not have given).
struct WindowGeometry {
    int width = 0, height = 0;
};
std::optional<WindowGeometry> glWindowGeometry();

// Whether a window manager runs on that window's display: without one a
// maximise or a full-screen switch is asked for and never carried out.
bool windowManagerRuns();

// Keeps every library loaded now mapped to the end of the process. The
// drivers a window loads leave caches they never free; unloaded with the
// window, they could no longer be named by the leak suppressions.
void keepLoadedLibraries();

}  // namespace trelvox::testing
