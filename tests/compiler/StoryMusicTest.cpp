// The music of the story as a whole play mixes it: the boards' base stem
// plays on under the help loop, under every cinematic's loop and under the
// ending's, each of them started wherever the base happens to be. Loops heard
// together are one piece only if they keep one tempo and bar: measured here
// on the compiled sounds, mixed at the levels the play gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "CompilerFixture.h"
#include "platform/audio/Sound.h"

namespace compiler::testing {
namespace {

using platform::audio::Sound;

const fs::path kGame = fs::path(TRELVOX_SOURCE_DIR) / "game";
constexpr int kBase = 325;

nlohmann::json readJsonc(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str(), nullptr, true, true);
}

struct Heard {
    int id;
    double level;  // the channel's level while the loops sound together
};

// Which loops sound at once, and how loud, as the record of the whole
// scripted play shows them (its soundStarted and channelVolume events). The
// base stem goes on at half level from the boards into the cinematics; most
// story scenes fade it out over their first two seconds, which the help loop
// of the board before also sounds into.
struct Mix {
    const char* where;
    std::vector<Heard> loops;
};
const Mix kMixes[] = {
    {"a board at the height of the infection, its help open",
     {{325, 0.5}, {326, 0.5}, {327, 0.5}, {328, 1.0}, {207, 0.5}}},
    {"a board before its play starts, its help open", {{325, 0.5}, {207, 0.5}}},
    {"the prologue and its slides (scenes 78, 2)", {{325, 0.5}, {850, 0.6}}},
    {"the spread (scenes 79, 102), the help loop still sounding", {{325, 0.5}, {851, 0.6}, {207, 0.5}}},
    {"the news (scenes 103, 104), the help loop still sounding", {{325, 0.5}, {852, 0.6}, {207, 0.5}}},
    {"the hope (scene 123)", {{325, 0.5}, {853, 0.6}}},
    {"the ending's vigil (scene 124)", {{325, 0.5}, {424, 1.0}}},
    {"the ending's dawn rising over the vigil (scene 124)", {{424, 1.0}, {425, 1.0}}},
    {"the ending's dawn and the Zelkov tokens (scene 124)", {{425, 1.0}, {348, 0.2}}},
    {"the end of the story and its credits (scene 5)", {{616, 0.5}, {854, 0.5}, {855, 0.5}}},
    {"the epilogue (scene 126)", {{325, 0.5}, {853, 0.6}, {616, 0.5}}},
};

// The loops the mixes take, compiled from the game's own entries and
// recipes, and decoded as the engine decodes them.
struct Loops {
    std::map<int, std::shared_ptr<const Sound>> sounds;
    std::map<int, double> tempo;  // of each loop's recipe

    Loops() {
        std::vector<int> ids;
        for (const Mix& m : kMixes)
            for (const Heard& h : m.loops) ids.push_back(h.id);
        const auto entries = readJsonc(kGame / "resources" / "sounds.json");
        nlohmann::json music = nlohmann::json::array();
        for (const auto& e : entries.at("music")) {
            const int id = e.at("id").get<int>();
            if (!std::count(ids.begin(), ids.end(), id)) continue;
            music.push_back(e);
            tempo[id] = readJsonc(kGame / "resources" / e.at("synth").get<std::string>()).value("tempo", 60.0);
        }
        SourceFolder src;
        src.write("resources/sounds.json", nlohmann::json{{"music", music}}.dump());
        fs::copy(kGame / "sounds", src.path() / "sounds", fs::copy_options::recursive);
        const GameFiles files = src.compile();
        for (const auto& e : music) {
            const int id = e.at("id").get<int>();
            const std::string file = "assets/music/sound-" + std::to_string(id) + ".ogg";
            if (files.count(file)) sounds[id] = Sound::fromBytes(files.at(file), file);
        }
    }
};

// A stretch of the mix, mono, every loop started at frame 0 and looping.
std::vector<float> mixOf(const Loops& loops, const Mix& m, std::size_t from, std::size_t frames) {
    std::vector<float> out(frames, 0.0f);
    for (const Heard& h : m.loops) {
        const Sound& s = *loops.sounds.at(h.id);
        const std::size_t c = std::size_t(s.channels()), n = s.frames();
        const float gain = float(h.level / double(c));
        for (std::size_t i = 0; i < frames; ++i) {
            const std::size_t at = (from + i) % n;
            for (std::size_t ch = 0; ch < c; ++ch) out[i] += gain * s.samples()[at * c + ch];
        }
    }
    return out;
}

struct Onset {
    double seconds;
    double strength;
};

// An in-place radix-2 transform of `re` and `im`, of kSize values.
constexpr std::size_t kSize = 1024;
void transform(std::vector<double>& re, std::vector<double>& im) {
    static const auto turns = [] {
        std::vector<std::pair<double, double>> out(kSize / 2);
        for (std::size_t k = 0; k < out.size(); ++k)
            out[k] = {std::cos(-2 * M_PI * double(k) / kSize), std::sin(-2 * M_PI * double(k) / kSize)};
        return out;
    }();
    for (std::size_t i = 1, j = 0; i < kSize; ++i) {
        std::size_t bit = kSize >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(re[i], re[j]), std::swap(im[i], im[j]);
    }
    for (std::size_t len = 2; len <= kSize; len <<= 1)
        for (std::size_t k = 0; k < len / 2; ++k) {
            const auto [wr, wi] = turns[k * (kSize / len)];
            for (std::size_t i = k; i < kSize; i += len) {
                const std::size_t j = i + len / 2;
                const double tr = re[j] * wr - im[j] * wi, ti = re[j] * wi + im[j] * wr;
                re[j] = re[i] - tr, im[j] = im[i] - ti;
                re[i] += tr, im[i] += ti;
            }
        }
}

// Where notes start in the mix: the rise of its spectrum's loudness, band by
// band, from one short frame to the next. A band is measured against the
// loudest of its neighbours a frame before, so that a vibrato sliding a
// partial from band to band is no new note.
std::vector<Onset> onsetsOf(const std::vector<float>& x) {
    const std::size_t kHop = std::getenv("HOP") ? std::size_t(std::atoi(std::getenv("HOP"))) : 512;
    std::vector<double> window(kSize);
    for (std::size_t i = 0; i < kSize; ++i) window[i] = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / kSize);
    std::vector<std::vector<double>> spectra;
    std::vector<double> re(kSize), im(kSize);
    double loudest = 0;
    for (std::size_t start = 0; start + kSize <= x.size(); start += kHop) {
        for (std::size_t i = 0; i < kSize; ++i) re[i] = window[i] * x[start + i], im[i] = 0;
        transform(re, im);
        std::vector<double> now(kSize / 2);
        for (std::size_t k = 0; k < now.size(); ++k) loudest = std::max(loudest, now[k] = std::hypot(re[k], im[k]));
        spectra.push_back(std::move(now));
    }
    const std::size_t back = std::getenv("BACK") ? std::size_t(std::atoi(std::getenv("BACK"))) : 3;
    const double minRel = std::getenv("MINREL") ? std::atof(std::getenv("MINREL")) : 0.1;
    std::vector<std::vector<double>> spread(spectra.size());
    for (std::size_t f = 0; f < spectra.size(); ++f) {
        const auto& s = spectra[f];
        spread[f].assign(s.size(), 0.0);
        for (std::size_t k = 1; k + 1 < s.size(); ++k) spread[f][k] = std::max({s[k - 1], s[k], s[k + 1]});
    }
    std::vector<double> flux(spectra.size(), 0.0);
    for (std::size_t f = back; f < spectra.size(); ++f) {
        const auto& now = spectra[f];
        double rise = 0, total = 0;
        for (std::size_t k = 1; k + 1 < now.size(); ++k) {
            double before = 0;
            for (std::size_t b = 1; b <= back; ++b) before = std::max(before, spread[f - b][k]);
            rise += std::max(0.0, now[k] - before);
            total += now[k];
        }
        const double rel = total > 0 ? rise / total : 0;
        flux[f] = rel >= minRel ? rel : 0;
    }
    (void)loudest;
    const double top = flux.empty() ? 0 : *std::max_element(flux.begin(), flux.end());
    std::vector<Onset> out;
    const std::size_t kAround = std::getenv("AROUND") ? std::size_t(std::atoi(std::getenv("AROUND"))) : 3;
    const double threshold = std::getenv("THRESH") ? std::atof(std::getenv("THRESH")) : 0.1;
    for (std::size_t k = kAround; k + kAround < flux.size(); ++k) {
        if (flux[k] < threshold * top) continue;
        bool peak = true;
        for (std::size_t j = k - kAround; j <= k + kAround && peak; ++j)
            peak = j == k || flux[j] < flux[k] || (flux[j] == flux[k] && j > k);
        // The frame's middle has moved onto the note.
        if (peak) out.push_back({(double(k * kHop) + kSize / 2.0) / 44100.0, flux[k]});
    }
    return out;
}

// The share of the onsets' strength that falls on the grid of sixteenths of
// the given tempo, starting at `from` seconds.
double shareOnGrid(const std::vector<Onset>& onsets, double tempo, double from) {
    const double sixteenth = 60 / tempo / 4, slack = 0.02;
    double on = 0, all = 0;
    for (const Onset& o : onsets) {
        const double t = from + o.seconds, off = t - std::round(t / sixteenth) * sixteenth;
        all += o.strength;
        if (std::fabs(off) <= slack) on += o.strength;
    }
    return all > 0 ? on / all : 0;
}

TEST(StoryMusic, LoopsHeardTogetherKeepOneTempoAndBar) {
    const Loops loops;
    if (std::getenv("SINGLE")) {
        for (const auto& [id, s] : loops.sounds) {
            if (std::getenv("ONLY") && std::string(std::getenv("ONLY")).find(std::to_string(id)) == std::string::npos) continue;
            Mix one{"single", {{id, 1.0}}};
            const auto onsets = onsetsOf(mixOf(loops, one, 0, s->frames()));
            std::printf("ALONE %d %.3f %zu\n", id, shareOnGrid(onsets, loops.tempo.at(id), 0), onsets.size());
            if (std::atoi(std::getenv("SINGLE")) == id)
                for (const Onset& o : onsets) {
                    const double g = 60 / loops.tempo.at(id) / 4;
                    std::printf("  %.4f off %+.4f  %.5f\n", o.seconds, o.seconds - std::round(o.seconds / g) * g, o.strength);
                }
        }
        return;
    }
    for (const Mix& m : kMixes) {
        SCOPED_TRACE(m.where);
        for (const Heard& h : m.loops) ASSERT_TRUE(loops.sounds.count(h.id)) << h.id;
        // The score the others meet: the base stem where it sounds, else the
        // first loop.
        const int lead = std::any_of(m.loops.begin(), m.loops.end(), [](const Heard& h) { return h.id == kBase; })
                             ? kBase
                             : m.loops.front().id;
        const double tempo = loops.tempo.at(lead), bar = 4 * 60 / tempo;
        const auto barFrames = std::size_t(std::lround(bar * 44100));
        for (const Heard& h : m.loops) {
            SCOPED_TRACE(h.id);
            const double ratio = loops.tempo.at(h.id) / tempo;
            EXPECT_TRUE(ratio == 0.5 || ratio == 1 || ratio == 2) << loops.tempo.at(h.id) << " against " << tempo;
            const std::size_t n = loops.sounds.at(h.id)->frames();
            EXPECT_EQ(n % barFrames, 0u) << n << " frames, bars of " << barFrames;
        }
        // Heard over four bars about each loop's seam (where a loop whose
        // length is no whole bar would slip), the mix's onsets all fall on
        // the sixteenths of the one tempo. Two loops that keep one tempo keep
        // the distance their starts gave them, so started together they stay
        // together.
        std::vector<std::size_t> seams;
        for (const Heard& h : m.loops)
            if (!std::count(seams.begin(), seams.end(), loops.sounds.at(h.id)->frames()))
                seams.push_back(loops.sounds.at(h.id)->frames());
        for (const Heard& h : m.loops) {
            const std::size_t seam = loops.sounds.at(h.id)->frames();
            if (std::find(seams.begin(), seams.end(), seam) == seams.end()) continue;
            seams.erase(std::find(seams.begin(), seams.end(), seam));
            const std::size_t from = seam - 2 * barFrames;
            const auto onsets = onsetsOf(mixOf(loops, m, from, 4 * barFrames));
            SCOPED_TRACE("about the seam of " + std::to_string(h.id));
            EXPECT_GT(onsets.size(), 8u);
            const double share = shareOnGrid(onsets, tempo, double(from) / 44100);
            if (std::getenv("DEBUG_ONSETS")) {
                const double g = 60 / tempo / 4, f0 = double(from) / 44100;
                for (const Onset& o : onsets) {
                    const double tt = f0 + o.seconds;
                    std::printf("  %.4f off %+.4f  %.5f\n", tt, tt - std::round(tt / g) * g, o.strength);
                }
            }
            std::printf("SHARE %-60s %d %.3f %zu\n", m.where, h.id, share, onsets.size());
            EXPECT_GE(share, 0.9);
        }
    }
}

}  // namespace
}  // namespace compiler::testing
