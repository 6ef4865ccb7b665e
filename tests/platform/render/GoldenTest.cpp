// The renderer's cairo path on the scene catalogue, pinned by digests
// recorded from the cairo-only renderer the frame path used to go through
// before draw lists, direct compositing and bands. The digests
// hold for the cairo and pixman versions they were recorded with; other
// versions may round differently, so the comparison is skipped there.
#include <cairo.h>
#include <gtest/gtest.h>
#include <pixman.h>

#include <cstdio>
#include <map>
#include <string>

#include "Scenes.h"

using platform::render::SoftwareSettings;
using platform::render::Surface;

namespace {

const char* kCairo = "1.16.0";
const char* kPixman = "0.42.2";

const std::map<std::string, std::uint64_t> kDigests = {
    {"blend modes", 0xE751595ABE2CA2ADull},
    {"alpha down the tree", 0x880801FBDD07CA7Bull},
    {"moved, snapped and flipped bitmaps", 0xD6E939AD1D5CA263ull},
    {"scaled and turned bitmaps", 0x39F536A10E1E731Aull},
    {"colour transforms and filters", 0x1EEBCBC518B64D52ull},
    {"vector drawing", 0xEB5158CF00C0A525ull},
    {"tile maps", 0xA70D42E78D6922DEull},
    {"nested groups and masks", 0xE375027D76F0533Dull},
    {"clipped, recoloured and blended draw", 0x4DE33661988F3138ull},
    {"capture with smoothing", 0x4AB49C1C7AA3CAD2ull},
    {"a crowd of sprites", 0xFA3A2E6F3C2FB4B9ull},
    {"a turned crowd", 0x7A65C70D092EB950ull},
    {"far away objects", 0x7F33112970992968ull},
    {"a bare image with options", 0xFC46A61816DBF480ull},
    {"a bare image scaled and smoothed", 0x61A4F75593066996ull},
    {"scrolled and cut containers", 0x36C04963BEA25F85ull},
};

TEST(RenderGolden, CatalogueMatchesTheRecordedDigests) {
    if (std::string(cairo_version_string()) != kCairo || std::string(pixman_version_string()) != kPixman)
        GTEST_SKIP() << "digests were recorded with cairo " << kCairo << " and pixman " << kPixman;
    for (const auto& s : scenes::all()) {
        SCOPED_TRACE(s.name);
        Surface target(s.width, s.height);
        // Every quad through cairo, in one pass: the renderer as it was.
        SoftwareSettings cairoOnly;
        cairoOnly.directCompositing = false;
        cairoOnly.bands = 1;
        scenes::render(s, target, cairoOnly);
        std::uint64_t got = scenes::digest(target.width(), target.height(), target.data(), target.strideBytes());
        char text[32];
        std::snprintf(text, sizeof text, "0x%016llXull", static_cast<unsigned long long>(got));
        auto it = kDigests.find(s.name);
        if (it == kDigests.end())
            ADD_FAILURE() << "no digest recorded; this one is " << text;
        else
            EXPECT_EQ(it->second, got) << "this one is " << text;
    }
}

}  // namespace
