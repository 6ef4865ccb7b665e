// The game's own sounds (game/resources/sounds.json and the recipes in
// game/sounds), built on their own and measured as the engine decodes them:
// what can be checked of a sound without listening to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

struct Entry {
    int id = 0;
    std::string name;
    bool music = false;
    std::string recipe;  // the path as the source gives it
    std::vector<std::string> voices;
};

std::vector<Entry> soundEntries() {
    std::ifstream in(kGame / "resources" / "sounds.json");
    std::stringstream text;
    text << in.rdbuf();
    const auto root = nlohmann::json::parse(text.str(), nullptr, true, true);
    std::vector<Entry> out;
    for (const char* list : {"sounds", "music"})
        for (const auto& e : root.at(list)) {
            Entry x;
            x.id = e.at("id").get<int>();
            x.name = e.at("name").get<std::string>();
            x.music = std::string(list) == "music";
            x.recipe = e.value("synth", "");
            if (e.contains("voices")) x.voices = e.at("voices").get<std::vector<std::string>>();
            out.push_back(x);
        }
    return out;
}

std::string fileOf(const Entry& e) {
    return std::string(e.music ? "assets/music" : "assets/sfx") + "/sound-" + std::to_string(e.id) + ".ogg";
}

// What a sound's samples tell without listening to them.
struct Stats {
    double seconds = 0;
    float peak = 0;
    double rms = 0;
    double firstHeard = 0;  // seconds until a tenth of the peak
    // Per channel, the largest step between neighbouring samples, and the
    // step from the last sample back to the first.
    std::vector<double> largestStep, seamStep;
    std::vector<double> mean;  // per channel: the constant the sound carries
};

Stats statsOf(const Sound& s) {
    const auto& x = s.samples();
    const std::size_t c = std::size_t(s.channels()), n = s.frames();
    Stats out;
    out.seconds = double(n) / s.sampleRate();
    double energy = 0;
    for (float v : x) {
        out.peak = std::max(out.peak, std::fabs(v));
        energy += double(v) * v;
    }
    out.rms = std::sqrt(energy / double(std::max<std::size_t>(1, x.size())));
    std::size_t first = 0;
    while (first < x.size() && std::fabs(x[first]) < 0.1f * out.peak) ++first;
    out.firstHeard = double(first / c) / s.sampleRate();
    out.largestStep.assign(c, 0);
    out.seamStep.assign(c, 0);
    out.mean.assign(c, 0);
    for (std::size_t ch = 0; ch < c && n > 0; ++ch) {
        double largest = 0, sum = 0;
        for (std::size_t i = 0; i < n; ++i) sum += x[i * c + ch];
        out.mean[ch] = sum / double(n);
        for (std::size_t i = 1; i < n; ++i)
            largest = std::max(largest, double(std::fabs(x[i * c + ch] - x[(i - 1) * c + ch])));
        out.largestStep[ch] = largest;
        out.seamStep[ch] = std::fabs(x[ch] - x[(n - 1) * c + ch]);
    }
    return out;
}

// The sound sources alone, in a game of one empty scene, each sound decoded
// and measured once.
struct Built {
    std::vector<Entry> entries = soundEntries();
    std::map<int, std::shared_ptr<const Sound>> sounds;
    std::map<int, Stats> stats;
    GameFiles files;

    Built() {
        SourceFolder src;
        fs::create_directories(src.path() / "resources");
        fs::copy_file(kGame / "resources" / "sounds.json", src.path() / "resources" / "sounds.json");
        fs::copy(kGame / "sounds", src.path() / "sounds", fs::copy_options::recursive);
        files = src.compile();
        for (const Entry& e : entries) {
            auto it = files.find(fileOf(e));
            if (it == files.end()) continue;
            sounds[e.id] = Sound::fromBytes(it->second, fileOf(e));
            stats[e.id] = statsOf(*sounds[e.id]);
        }
    }
    const Entry* entry(int id) const {
        for (const Entry& e : entries)
            if (e.id == id) return &e;
        return nullptr;
    }
};

// The sounds the game's code plays by id, and whether each loops as music.
struct Played {
    int id;
    bool music;
};
const Played kPlayed[] = {
    {203, false}, {204, false}, {205, false}, {206, false}, {209, false}, {212, false}, {213, false},
    {434, false}, {452, false}, {615, false}, {207, true},  {325, true},  {326, true},  {327, true},
    {328, true},  {348, true},  {424, true},  {425, true},  {616, true},
};

void everySoundIsThere(const Built& b) {
    for (const Entry& e : b.entries) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(b.sounds.count(e.id)) << fileOf(e);
        EXPECT_EQ(b.sounds.at(e.id)->sampleRate(), 44100);
        EXPECT_GT(b.sounds.at(e.id)->frames(), 0u);
    }
    for (const Played& p : kPlayed) {
        SCOPED_TRACE(p.id);
        const Entry* e = b.entry(p.id);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->music, p.music);
    }
}

void theStemsAreOneScore(const Built& b) {
    std::vector<const Sound*> stems;
    for (int id = 325; id <= 328; ++id) {
        SCOPED_TRACE(id);
        const Entry* e = b.entry(id);
        ASSERT_TRUE(e && b.sounds.count(id));
        EXPECT_EQ(e->recipe, b.entry(325)->recipe);
        EXPECT_FALSE(e->voices.empty());
        stems.push_back(b.sounds.at(id).get());
        EXPECT_EQ(stems.back()->frames(), stems[0]->frames());
        EXPECT_EQ(stems.back()->channels(), stems[0]->channels());
        EXPECT_GT(b.stats.at(id).rms, 0.01);
    }
    EXPECT_GE(b.stats.at(325).seconds, 30.0);
    EXPECT_LE(b.stats.at(325).seconds, 60.0);
    // All four at the levels the board gives them when the infection is at
    // its height (the base and the next two at half, the last at full): the
    // sum stays below full scale.
    const double levels[] = {0.5, 0.5, 0.5, 1.0};
    float top = 0;
    for (std::size_t i = 0; i < stems[0]->samples().size(); ++i) {
        double sum = 0;
        for (std::size_t k = 0; k < stems.size(); ++k) sum += levels[k] * stems[k]->samples()[i];
        top = std::max(top, float(std::fabs(sum)));
    }
    EXPECT_LT(top, 1.0f);
}

void everyLoopMeetsItsStart(const Built& b) {
    for (const Entry& e : b.entries) {
        if (!e.music) continue;
        SCOPED_TRACE(e.name);
        const Stats& s = b.stats.at(e.id);
        for (std::size_t ch = 0; ch < s.seamStep.size(); ++ch) EXPECT_LE(s.seamStep[ch], s.largestStep[ch]) << ch;
    }
}

void levelsAreInTheirBand(const Built& b) {
    for (const Entry& e : b.entries) {
        SCOPED_TRACE(e.name);
        const Stats& s = b.stats.at(e.id);
        EXPECT_LT(s.peak, 0.95f);
        if (e.music) {
            // Loops play for minutes under everything else: present, never loud.
            EXPECT_GT(s.rms, 0.015);
            EXPECT_LT(s.rms, 0.2);
        } else {
            EXPECT_GT(s.peak, 0.2f);
        }
    }
}

void noSoundCarriesAConstant(const Built& b) {
    for (const Entry& e : b.entries) {
        SCOPED_TRACE(e.name);
        const Stats& s = b.stats.at(e.id);
        for (std::size_t ch = 0; ch < s.mean.size(); ++ch) EXPECT_LE(std::fabs(s.mean[ch]), 0.01) << ch;
    }
}

void effectsAreShortAndPrompt(const Built& b) {
    for (const Entry& e : b.entries) {
        if (e.music) continue;
        SCOPED_TRACE(e.name);
        EXPECT_LE(b.stats.at(e.id).seconds, 2.0);
        EXPECT_LE(b.stats.at(e.id).firstHeard, 0.005);
    }
}

// One test, so that the sounds are built once: each part names itself when it fails.
TEST(GameSounds, EverySoundBuildsAndMeasuresAsItsKindAsks) {
    const Built b;
    {
        SCOPED_TRACE("every sound is there, and every sound the code plays as its kind");
        everySoundIsThere(b);
    }
    if (::testing::Test::HasFatalFailure()) return;
    {
        SCOPED_TRACE("the board's stems are one score of one length, and together below full scale");
        theStemsAreOneScore(b);
    }
    {
        SCOPED_TRACE("every loop's end meets its start without a click");
        everyLoopMeetsItsStart(b);
    }
    {
        SCOPED_TRACE("peaks below full scale, loops neither silent nor loud, effects heard");
        levelsAreInTheirBand(b);
    }
    {
        SCOPED_TRACE("every sound is centred on 0, in every channel");
        noSoundCarriesAConstant(b);
    }
    {
        SCOPED_TRACE("effects are short and start at once");
        effectsAreShortAndPrompt(b);
    }
}

}  // namespace
}  // namespace compiler::testing
