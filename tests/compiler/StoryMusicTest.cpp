// The music of the story as a whole play mixes it: the boards' base stem
// plays on under the help loop, under every cinematic's loop and under the
// ending's, each of them started wherever the base happens to be. Loops heard
// together are one piece only if they keep one tempo and bar: measured here
// on the compiled sounds, mixed at the levels the play gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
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
// story scenes fade it out over their first two seconds, into which the help
// loop of the board before also sounds. The stems of one recipe (the boards'
// four, the closing theme's three) are in step by being one score, and are
// left out.
struct Mix {
    const char* where;
    std::vector<Heard> loops;
};
const Mix kMixes[] = {
    {"a board, its help open", {{325, 0.5}, {207, 0.5}}},
    {"the prologue and its slides (scenes 78, 2)", {{325, 0.5}, {850, 0.6}}},
    {"the spread (scenes 79, 102), the help loop still sounding", {{325, 0.5}, {851, 0.6}, {207, 0.5}}},
    {"the news (scenes 103, 104), the help loop still sounding", {{325, 0.5}, {852, 0.6}, {207, 0.5}}},
    {"the hope (scene 123)", {{325, 0.5}, {853, 0.6}}},
    {"the ending's vigil (scene 124)", {{325, 0.5}, {424, 1.0}}},
    {"the ending's dawn rising over the vigil (scene 124)", {{424, 1.0}, {425, 1.0}}},
    {"the ending's dawn and the Zelkov tokens (scene 124)", {{425, 1.0}, {348, 0.2}}},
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

// Where notes start in the mix: frames of 23 ms, 11.6 ms apart, in which
// some tenth of the spectrum's loudness is new, each band measured against
// its loudest neighbour over the five frames before. A vibrato sliding a
// partial from band to band, or two close partials beating, brings little
// that is new; a note's start brings a lot.
std::vector<Onset> onsetsOf(const std::vector<float>& x) {
    constexpr std::size_t kHop = 512, kBack = 5, kAround = 3;
    constexpr double kNew = 0.1;
    std::vector<double> window(kSize);
    for (std::size_t i = 0; i < kSize; ++i) window[i] = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / kSize);
    std::vector<std::vector<double>> spectra, spread;  // spread: the loudest of each band and its neighbours
    std::vector<double> re(kSize), im(kSize);
    for (std::size_t start = 0; start + kSize <= x.size(); start += kHop) {
        for (std::size_t i = 0; i < kSize; ++i) re[i] = window[i] * x[start + i], im[i] = 0;
        transform(re, im);
        std::vector<double> now(kSize / 2), wide(kSize / 2, 0.0);
        for (std::size_t k = 0; k < now.size(); ++k) now[k] = std::hypot(re[k], im[k]);
        for (std::size_t k = 1; k + 1 < now.size(); ++k) wide[k] = std::max({now[k - 1], now[k], now[k + 1]});
        spectra.push_back(std::move(now));
        spread.push_back(std::move(wide));
    }
    std::vector<double> fresh(spectra.size(), 0.0);
    for (std::size_t f = kBack; f < spectra.size(); ++f) {
        double rise = 0, total = 0;
        for (std::size_t k = 1; k + 1 < kSize / 2; ++k) {
            double before = 0;
            for (std::size_t b = 1; b <= kBack; ++b) before = std::max(before, spread[f - b][k]);
            rise += std::max(0.0, spectra[f][k] - before);
            total += spectra[f][k];
        }
        if (total > 0 && rise >= kNew * total) fresh[f] = rise / total;
    }
    std::vector<Onset> out;
    for (std::size_t f = kAround; f + kAround < fresh.size(); ++f) {
        bool peak = fresh[f] > 0;
        for (std::size_t j = f - kAround; j <= f + kAround && peak; ++j)
            peak = j == f || fresh[j] < fresh[f] || (fresh[j] == fresh[f] && j > f);
        // A note is first heard when it reaches the middle of a frame.
        if (peak) out.push_back({(double(f * kHop) + kSize / 2.0) / 44100.0, fresh[f]});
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
    struct Stretch {
        const Mix* mix;
        double tempo;
        std::size_t from;
        std::future<std::vector<Onset>> onsets;  // found on a thread of its own
    };
    std::vector<Stretch> stretches;
    for (const Mix& m : kMixes) {
        SCOPED_TRACE(m.where);
        for (const Heard& h : m.loops) ASSERT_TRUE(loops.sounds.count(h.id)) << h.id;
        // The score the others meet: the base stem where it sounds, else the
        // first loop.
        const bool base = std::any_of(m.loops.begin(), m.loops.end(), [](const Heard& h) { return h.id == kBase; });
        const double tempo = loops.tempo.at(base ? kBase : m.loops.front().id);
        const auto bar = std::size_t(std::lround(4 * 60 / tempo * 44100));
        std::vector<std::size_t> seams;
        for (const Heard& h : m.loops) {
            SCOPED_TRACE(h.id);
            const double ratio = loops.tempo.at(h.id) / tempo;
            EXPECT_TRUE(ratio == 0.5 || ratio == 1 || ratio == 2) << loops.tempo.at(h.id) << " against " << tempo;
            const std::size_t n = loops.sounds.at(h.id)->frames();
            EXPECT_EQ(n % bar, 0u) << n << " frames, bars of " << bar;
            if (!std::count(seams.begin(), seams.end(), n)) seams.push_back(n);
        }
        // Two loops of one tempo keep the distance their starts gave them, so
        // started together they stay together: then every note of the mix
        // starts on a sixteenth of the one tempo. Heard over the four bars
        // about each loop's seam, where a loop of no whole bars would slip.
        for (const std::size_t seam : seams) {
            const std::size_t from = seam - 2 * bar;
            stretches.push_back({&m, tempo, from, std::async(std::launch::async, [&loops, &m, from, bar] {
                                     return onsetsOf(mixOf(loops, m, from, 4 * bar));
                                 })});
        }
    }
    for (Stretch& s : stretches) {
        SCOPED_TRACE(std::string(s.mix->where) + ", from frame " + std::to_string(s.from));
        const auto onsets = s.onsets.get();
        EXPECT_GE(onsets.size(), 8u);
        EXPECT_GE(shareOnGrid(onsets, s.tempo, double(s.from) / 44100), 0.85) << onsets.size() << " onsets";
    }
}

}  // namespace
}  // namespace compiler::testing
