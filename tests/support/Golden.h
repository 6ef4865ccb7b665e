#pragma once

// Images compared with golden PNGs checked in next to their tests, within a
// small difference per channel. To write them anew from what the code draws
// now, run the tests with TRELVOX_UPDATE_GOLDEN=1 in the environment, look at
// the new images and commit them:
//
//     TRELVOX_UPDATE_GOLDEN=1 build/check/src/trelvox/test_trelvox_engine --gtest_filter='SceneRender*'

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/display/BitmapData.h"

namespace trelvox::testing {

// path is relative to the source tree ("tests/trelvox/engine/golden/x.png").
// A mismatch writes the drawn image beside the build's working folder as
// <name>.actual.png, to look at.
inline ::testing::AssertionResult matchesGolden(const platform::display::BitmapData& image, const std::string& path,
                                                int tolerance = 2) {
    const std::filesystem::path file = std::filesystem::path(TRELVOX_SOURCE_DIR) / path;
    const char* update = std::getenv("TRELVOX_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(file.parent_path());
        image.savePng(file.string());
        return ::testing::AssertionSuccess() << "wrote " << file;
    }
    if (!std::filesystem::exists(file))
        return ::testing::AssertionFailure() << "no golden image " << file << "; run with TRELVOX_UPDATE_GOLDEN=1";
    auto golden = platform::display::BitmapData::loadPng(file.string());
    const std::string actual = file.stem().string() + ".actual.png";
    if (!golden || golden->width() != image.width() || golden->height() != image.height()) {
        image.savePng(actual);
        return ::testing::AssertionFailure() << "the golden image " << file << " has another size; drawn: " << actual;
    }
    int differing = 0, worst = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const std::uint32_t a = image.getPixel32(x, y), b = golden->getPixel32(x, y);
            int d = 0;
            for (int shift = 0; shift < 32; shift += 8)
                d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
            if (d <= tolerance) continue;
            if (differing++ == 0) {
                firstX = x;
                firstY = y;
            }
            worst = std::max(worst, d);
        }
    if (differing == 0) return ::testing::AssertionSuccess();
    image.savePng(actual);
    return ::testing::AssertionFailure() << differing << " pixels differ from " << file << " by up to " << worst
                                         << " (first at " << firstX << ", " << firstY << "); drawn: " << actual;
}

}  // namespace trelvox::testing
