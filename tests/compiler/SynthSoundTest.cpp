// Sounds and music made from recipes in the sources, read back through the
// engine's decoder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "../platform/audio/OggFixture.h"
#include "CompilerFixture.h"
#include "platform/audio/Sound.h"
#include "trelvox/models/Sound.h"

namespace compiler::testing {
namespace {

using platform::audio::Sound;

// A score of one 8-beat loop at 120 beats a minute (4 s), five voices, one
// of them panned and one of them noise.
const char* kScore = R"({
  // Shared by every stem.
  "tempo": 120, "length": 8, "loop": true,
  "instruments": {
    "pad": {"wave": "triangle", "attack": 0.05, "release": 0.4},
    "pluck": {"wave": "saw", "decay": 0.2, "sustain": 0.2, "release": 0.1, "filter": "lowpass", "cutoff": 1800},
    "kick": {"wave": "sine", "slide": -24, "slideTime": 0.1, "decay": 0.15, "sustain": 0, "release": 0.02},
    "hat": {"wave": "noise", "decay": 0.04, "sustain": 0, "release": 0.01, "filter": "highpass", "cutoff": 6000}
  },
  "voices": [
    {"name": "pad", "instrument": "pad", "volume": 0.3, "notes": ["C3+E3+G3:4", "A2+C3+E3:4"]},
    {"name": "bass", "instrument": "pluck", "volume": 0.4, "pan": -0.3, "notes": "C2:1 C2 G1 G1 A1 A1 E2 E2"},
    {"name": "kick", "instrument": "kick", "notes": "C3:1 r C3 r", "repeat": 2},
    {"name": "hat", "instrument": "hat", "volume": 0.2, "notes": "r:1/2 x x@0.5 x x x@0.5 x r x x@0.5 x x x@0.5 x x"},
    {"name": "lead", "instrument": {"wave": "square", "duty": 0.25, "release": 0.2}, "volume": 0.15,
     "notes": "E4:1/2 G4 C5:1 B4:1/3 A4 G4 E4:2 r:1 D4:1/2 E4"}
  ]
})";

// Paths are relative to the folder of sounds.json, so "../music/score.jsonc" in resources/ is
// music/score.jsonc. The four stems share that one score and differ in "voices"; their ids run
// from 325 to 328 without a gap because a test below counts through them.
const char* kStems = R"({"music": [
  {"id": 325, "name": "Music base", "synth": "../music/score.jsonc", "voices": ["pad", "bass"]},
  {"id": 326, "name": "Music beat", "synth": "../music/score.jsonc", "voices": ["kick"]},
  {"id": 327, "name": "Music hats", "synth": "../music/score.jsonc", "voices": ["hat"]},
  {"id": 328, "name": "Music lead", "synth": "../music/score.jsonc", "voices": ["lead"]}
], "sounds": [
  {"id": 20, "name": "Click", "synth": "../sfx/click.jsonc", "volume": 80}
]})";

// With no tempo given a recipe runs at 60 beats a minute, so a beat is a second and A5:0.04 is
// held for 40 ms. No voice is panned, which makes the result mono.
const char* kClick = R"({"voices": [{"instrument": {"wave": "sine", "attack": 0.001, "decay": 0.03, "sustain": 0,
  "release": 0.01, "slide": 12}, "notes": "A5:0.04"}]})";

// The two recipes must lie where the "../" paths of kStems lead, or the build stops at a missing
// file.
void writeSynthGame(const SourceFolder& src) {
    src.write("music/score.jsonc", kScore);
    src.write("sfx/click.jsonc", kClick);
    src.write("resources/sounds.json", kStems);
}

// Looks a built file up by its path in the game and decodes it from memory. A file the build did
// not make throws with its path, so the failure names it and no caller has to check for null.
std::shared_ptr<const Sound> decoded(const GameFiles& files, const std::string& path) {
    auto it = files.find(path);
    if (it == files.end()) throw std::runtime_error("missing " + path);
    return Sound::fromBytes(it->second, path);
}

// The whole maps are compared, paths as well as contents. Anything that changes from run to run,
// such as a time or a random Ogg stream serial, would fail here even if the sound were the same.
TEST(SynthSound, TwoBuildsOfARecipeAreByteForByteTheSame) {
    SourceFolder src;
    writeSynthGame(src);
    const GameFiles first = src.compile();
    const GameFiles second = src.compile();
    EXPECT_EQ(first, second);
    auto click = decoded(first, "assets/sfx/sound-20.ogg");
    EXPECT_EQ(click->channels(), 1);
    EXPECT_EQ(click->sampleRate(), 44100);
    // 0.05 s at 44100 Hz is 2205 frames: the decoder must give back the exact length, without
    // padding from the codec's blocks.
    EXPECT_EQ(click->frames(), std::size_t(0.05 * 44100));  // 40 ms held and a 10 ms release
    // And the engine reads the records as it reads those of sound files.
    Installed installed(first);
    // The lookup reads the game installed just above, so it has to follow that line. The cast
    // gives null for a record of another type, and the assertion then stops the test before the
    // pointer is used.
    auto sound = std::dynamic_pointer_cast<trelvox::models::Sound>(trelvox::data::Data::get().resources.get(20));
    ASSERT_TRUE(sound);
    EXPECT_FALSE(sound->streaming);
    EXPECT_EQ(sound->volume, 80);
    // The audio in src is looked at only after this call; the checks above need nothing but the
    // record's own fields.
    sound->loadGraphics();
    ASSERT_TRUE(sound->src);
    EXPECT_EQ(sound->src->frames(), click->frames());
}

// Entries that name one recipe and the same voices are one file, rendered
// and encoded once: the first entry's, linked under the others' names.
TEST(SynthSound, ARecipeNamedTwiceIsBuiltOnce) {
    SourceFolder src;
    src.write("music/score.jsonc", kScore);
    // Entries 40, 41 and 44 take every voice, 42 and 43 take the bass alone, so two different
    // files are expected. Entry 41 sets its own "loop" to false and still shares the file: the
    // samples follow the recipe's "loop", not the entry's. Entry 44 shows that music and sounds
    // share too.
    src.write("resources/sounds.json", R"({"music": [
  {"id": 40, "name": "Theme", "synth": "../music/score.jsonc"},
  {"id": 41, "name": "Theme again", "synth": "../music/score.jsonc", "loop": false},
  {"id": 42, "name": "Bass", "synth": "../music/score.jsonc", "voices": ["bass"]},
  {"id": 43, "name": "Bass again", "synth": "../music/score.jsonc", "voices": ["bass"]}
], "sounds": [{"id": 44, "name": "Theme as a sound", "synth": "../music/score.jsonc"}]})");
    const GameFiles files = src.compile();
    // A reference into the map, so files must outlive it. Builds repeat byte for byte, so equal
    // contents would not prove sharing: identity() is compared where one file is expected, and the
    // contents where two builds or two selections are.
    const FileBytes& theme = files.at("assets/music/sound-40.ogg");
    EXPECT_EQ(files.at("assets/music/sound-41.ogg").identity(), theme.identity());
    EXPECT_EQ(files.at("assets/sfx/sound-44.ogg").identity(), theme.identity());
    EXPECT_EQ(files.at("assets/music/sound-43.ogg").identity(), files.at("assets/music/sound-42.ogg").identity());
    // Another choice of voices must not be taken for the same recipe.
    EXPECT_NE(files.at("assets/music/sound-42.ogg"), theme);
    // The bytes of the first entry built alone.
    SourceFolder alone;
    alone.write("music/score.jsonc", kScore);
    alone.write("resources/sounds.json",
                R"({"music": [{"id": 40, "name": "Theme", "synth": "../music/score.jsonc"}]})");
    // The other entries must leave no trace in the shared file, neither in its samples nor in its
    // encoding.
    EXPECT_EQ(alone.compile().at("assets/music/sound-40.ogg"), theme);
    // On disk, one file of several names.
    trelvox::testing::TempFolder out{"trelvox-built"};
    buildGame(src.path(), out.path() / "game");
    // The word struct is needed, because stat is also the name of the function called below.
    struct stat st {};
    ASSERT_EQ(::stat((out.path() / "game/assets/music/sound-41.ogg").c_str(), &st), 0);
    // The three names are sound-40, sound-41 and the effect sound-44. A link count belongs to the
    // file, so asking through any one of them gives the same answer; separate copies would each
    // have 1.
    EXPECT_EQ(st.st_nlink, 3u);
}

// Length and channel count come from the whole score, not from the voices chosen. The lead's notes
// end at beat 7 and the hats' at 7.5, yet both stems last the full 8 beats; only the bass is
// panned, yet the kick alone is stereo too. So stems started together stay together.
TEST(SynthSound, StemsOfOneScoreHaveOneLengthAndDifferentVoices) {
    SourceFolder src;
    writeSynthGame(src);
    const GameFiles files = src.compile();
    std::vector<std::shared_ptr<const Sound>> stems;
    for (int id = 325; id <= 328; ++id)
        stems.push_back(decoded(files, "assets/music/sound-" + std::to_string(id) + ".ogg"));
    for (auto& s : stems) {
        SCOPED_TRACE(s->name());
        EXPECT_EQ(s->frames(), std::size_t(4 * 44100));  // 8 beats at 120 a minute
        EXPECT_EQ(s->channels(), 2);                     // one voice of the score is panned
        // The sum of squares over both channels, 352800 samples in all. Silence gives 0, so a stem
        // that lost its voice fails, while a quiet one still passes.
        double energy = 0;
        for (float v : s->samples()) energy += double(v) * v;
        EXPECT_GT(energy, 1.0);
    }
    // Starting b after a meets each of the six pairs once and never compares a stem with itself.
    for (std::size_t a = 0; a < stems.size(); ++a)
        for (std::size_t b = a + 1; b < stems.size(); ++b) EXPECT_NE(stems[a]->samples(), stems[b]->samples());
}

// The largest step between neighbouring samples of the first channel, and
// the step from the last sample back to the first.
struct Steps {
    double inside = 0, seam = 0;
};
// Samples are interleaved, so frame i of the first channel is at i * c. The sound must have at
// least one frame, as n - 1 would wrap round at 0.
Steps steps(const Sound& s) {
    const auto& x = s.samples();
    const std::size_t c = std::size_t(s.channels()), n = s.frames();
    Steps out;
    for (std::size_t i = 1; i < n; ++i) out.inside = std::max(out.inside, double(std::fabs(x[i * c] - x[(i - 1) * c])));
    // A player that loops goes straight from the last frame to the first, so this is the step
    // heard there.
    out.seam = std::fabs(x[0] - x[(n - 1) * c]);
    return out;
}

TEST(SynthSound, ALoopsEndMeetsItsStartWithoutAClick) {
    // A chord held through the end: its release goes on at the start, under the next attack.
    const std::string recipe = R"({"tempo": 120, "length": 4, "loop": LOOP, "voices": [
      {"instrument": {"wave": "triangle", "attack": 0.02, "release": 0.3}, "volume": 0.3,
       "notes": "C3+E3+G3:2 D3+F3+A3:2"}]})";
    // Builds the recipe with "loop" on or off and nothing else changed. Two chords of 2 beats fill
    // the 4 beats exactly, so the 0.3 s release of the second falls past the end and has to be
    // either wrapped or cut.
    auto built = [&](bool loop) {
        SourceFolder src;
        std::string r = recipe;
        // Done on a copy, so the second call still finds the placeholder. The search is
        // case-sensitive and passes over the key "loop".
        r.replace(r.find("LOOP"), 4, loop ? "true" : "false");
        src.write("music/loop.jsonc", r);
        src.write("resources/m.json", R"({"music": [{"id": 9, "name": "Loop", "synth": "../music/loop.jsonc"}]})");
        return decoded(src.compile(), "assets/music/sound-9.ogg");
    };
    const Steps loop = steps(*built(true));
    // The seam need not be zero: a step no larger than those within the sound does not stand out.
    EXPECT_LE(loop.seam, loop.inside);
    // Cut instead of wrapped, the same sound clicks: the check can tell.
    const Steps cut = steps(*built(false));
    // Here the last sample lies in a chord still held, while the first is at the start of an
    // attack from silence.
    EXPECT_GT(cut.seam, 4 * cut.inside);
}

TEST(SynthSound, FaultsAreNamedWithTheirFileLineAndField) {
    struct Case {
        const char* name;
        std::string sounds;  // resources/sounds.json
        std::string recipe;  // sfx/r.jsonc
        std::string error;
    };
    const std::string one = R"({"sounds": [
  {"id": 1, "name": "Beep", "synth": "../sfx/r.jsonc"}]})";
    // A recipe with no fault, for the cases where the fault is in sounds.json.
    const std::string tone = R"({"voices": [{"notes": "A4:0.1"}]})";
    // Several cases rest on sums. 301 beats at 60 a minute in stereo are 301 * 88200 = 26548200
    // samples, over the limit; without the pan they would be half and pass. An echo level of 0.9
    // repeats 43 times, and 43 * 64 beats is about 46 minutes. Eleven notes repeated 10000 times
    // make 110000; two voices of 6 * 9000 make 54000 each, so the second one crosses 100000 and is
    // the one named.
    const std::vector<Case> cases = {
        {"a file and a recipe", R"({"sounds": [
  {"id": 1, "name": "Beep", "file": "b.ogg", "synth": "../sfx/r.jsonc"}]})",
         tone,
         "resources/sounds.json:2: sounds[0]: needs either \"file\" (an OGG Vorbis file) or \"synth\" (a recipe to "
         "render)"},
        {"voices of a file", R"({"sounds": [{"id": 1, "name": "Beep", "file": "../sfx/b.ogg",
  "voices": ["a"]}]})",
         tone, "resources/sounds.json:2: sounds[0].voices: only a sound made from a \"synth\" recipe has voices"},
        {"no recipe file", R"({"sounds": [
  {"id": 1, "name": "Beep", "synth": "../sfx/none.jsonc"}]})",
         tone, "resources/sounds.json:2: sounds[0].synth: sfx/none.jsonc: no such file"},
        {"a voice the recipe has not", R"({"sounds": [{"id": 1, "name": "Beep", "synth": "../sfx/r.jsonc",
  "voices": ["drums"]}]})",
         R"({"voices": [{"name": "bass", "notes": "A2:1"}]})",
         "resources/sounds.json:2: sounds[0].voices[0]: sfx/r.jsonc has no voice \"drums\""},
        {"a voice named twice", R"({"sounds": [{"id": 1, "name": "Beep", "synth": "../sfx/r.jsonc",
  "voices": ["bass", "bass"]}]})",
         R"({"voices": [{"name": "bass", "notes": "A2:1"}]})",
         "resources/sounds.json:2: sounds[0].voices[1]: names the voice \"bass\" twice"},
        {"an effect too long to decode whole", one, R"({"length": 301, "voices": [{"pan": 0.5, "notes": "A4:1"}]})",
         "resources/sounds.json:2: sounds[0].synth: sfx/r.jsonc renders 26548200 samples; a sound effect has at most "
         "26460000 (5 minutes of 44.1 kHz stereo): make it music"},
        {"not a note", one, R"({"voices": [
  {"notes": ["A4:1", "C4 H4"]}]})",
         "sfx/r.jsonc:2: voices[0].notes[1]: note 2 \"H4\": \"H4\" is not a note (C4, F#3, Bb2), a frequency from 20 "
         "to 20000 Hz, \"x\" (a noise hit) or \"r\" (a rest)"},
        {"a bad length", one, R"({"voices": [
  {"notes": "A4:0"}]})",
         "sfx/r.jsonc:2: voices[0].notes: note 1 \"A4:0\": the length after \":\" must be a number of beats above 0, "
         "such as 1, 0.5 or 1/3"},
        {"a bad velocity", one, R"({"voices": [{"notes": "A4:1@2"}]})",
         "sfx/r.jsonc:1: voices[0].notes: note 1 \"A4:1@2\": the velocity after \"@\" must be a number from 0 to 1"},
        {"a note past the length", one, R"({"length": 2, "voices": [
  {"notes": "A4:1 B4 C5"}]})",
         "sfx/r.jsonc:2: voices[0].notes: a note starts at beat 2, at or after the recipe's length of 2 beats"},
        {"an unknown instrument", one, R"({"voices": [
  {"instrument": "organ", "notes": "A4"}]})",
         "sfx/r.jsonc:2: voices[0].instrument: the recipe has no instrument \"organ\""},
        {"an unknown wave", one, R"({"voices": [{"instrument": {
  "wave": "pulse"}, "notes": "A4"}]})",
         "sfx/r.jsonc:2: voices[0].instrument.wave: must be one of \"sine\", \"square\", \"saw\", \"triangle\", "
         "\"noise\""},
        {"a cutoff without a filter", one, R"({"instruments": {"hat": {"wave": "noise",
  "cutoff": 5000}}, "voices": []})",
         "sfx/r.jsonc:2: instruments.hat.cutoff: needs a \"filter\""},
        {"a vibrato pace without a vibrato", one, R"({"voices": [{"instrument": {"vibratoRate": 4},
  "notes": "A4"}]})",
         "sfx/r.jsonc:1: voices[0].instrument.vibratoRate: needs a \"vibrato\" to pace"},
        {"a sweep without a filter", one, R"({"voices": [{"instrument": {"wave": "noise",
  "sweep": 12}, "notes": "x"}]})",
         "sfx/r.jsonc:2: voices[0].instrument.sweep: needs a \"filter\""},
        {"a sweep time without a sweep", one, R"({"voices": [{"instrument": {"filter": "lowpass",
  "sweepTime": 0.2}, "notes": "A4"}]})",
         "sfx/r.jsonc:2: voices[0].instrument.sweepTime: needs a \"sweep\" to time"},
        {"an echo level without an echo", one, R"({"voices": [{"notes": "A4",
  "echoLevel": 0.5}]})",
         "sfx/r.jsonc:2: voices[0].echoLevel: needs an \"echo\" to repeat"},
        {"an echo that never fades", one, R"({"voices": [{"notes": "A4", "echo": 1,
  "echoLevel": 0.95}]})",
         "sfx/r.jsonc:2: voices[0].echoLevel: must be a number from 0.01 to 0.9"},
        {"echoes past ten minutes", one, R"({"voices": [{"notes": "A4", "echo": 64, "echoLevel": 0.9}]})",
         "sfx/r.jsonc:1: lasts more than 10 minutes with the echoes of its last notes"},
        {"a noise hit on a tone", one, R"({"voices": [{"notes": "x:1"}]})",
         "sfx/r.jsonc:1: voices[0].notes: note 1 \"x:1\": \"x\" is a hit without a pitch, for a noise instrument"},
        {"a misspelt field", one, R"({"voices": [{"notes": "A4",
  "panning": 1}]})",
         "sfx/r.jsonc:2: voices[0].panning: unknown field"},
        {"a voice name twice", one, R"({"voices": [{"name": "a", "notes": "A4"},
  {"name": "a", "notes": "B4"}]})",
         "sfx/r.jsonc:2: voices[1]: the voice name \"a\" is taken (sfx/r.jsonc:1)"},
        {"nothing to hear", one, R"({"voices": []})",
         "sfx/r.jsonc:1: makes no sound: it needs notes, or a \"length\" of silence"},
        {"hours of notes", one, R"({"voices": [{"instrument": {"release": 60}, "notes": "A4:1/64", "repeat": 10000}]})",
         "sfx/r.jsonc:1: asks for more than 101 minutes of notes in all, releases included"},
        // A few bytes must not ask for gigabytes of notes.
        {"notes shorter than a sample", one, R"({"voices": [{"instrument": {"release": 0},
  "notes": "A4:1/4 A4:1e-9 A4", "repeat": 10000}]})",
         "sfx/r.jsonc:2: voices[0].notes: note 2 \"A4:1e-9\": lasts less than one sample (1/44100 s) at 60 beats a "
         "minute"},
        {"too many notes repeated", one,
         R"({"tempo": 1000, "voices": [{"notes": "A4:1/32 B4 C5 D5 E5 F5 G5 A5 B5 C6 D6",
  "repeat": 10000}]})",
         "sfx/r.jsonc:2: voices[0].repeat: makes more than 100000 notes in all, repeats included"},
        {"too many notes in all", one,
         R"({"tempo": 1000, "voices": [{"notes": "A4:1/32 B4 C5 D5 E5 F5", "repeat": 9000},
  {"notes": "C4:1/32 D4 E4 F4 G4 A4", "repeat": 9000}]})",
         "sfx/r.jsonc:2: voices[1].repeat: makes more than 100000 notes in all, repeats included"},
        {"a recipe that is not JSON", one, "{\"voices\": [\n}",
         "resources/sounds.json:2: sounds[0].synth: sfx/r.jsonc:2:1: not valid JSON: syntax error while parsing "
         "value - unexpected '}'; expected '[', '{', or a literal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SourceFolder src;
        src.write("resources/sounds.json", c.sounds);
        // Written for every case, even where the entry names another file. The sound files b.ogg
        // named in the first two cases are never written: the clash of fields is expected, not a
        // missing file.
        src.write("sfx/r.jsonc", c.recipe);
        EXPECT_EQ(src.error(), c.error);
    }
}

TEST(SynthSound, ADamagedSoundFileIsRefusedByName) {
    SourceFolder src;
    src.write("resources/sounds.json", R"({"sounds": [
  {"id": 1, "name": "Beep", "file": "../sfx/beep.ogg"}]})");
    // The first 40 bytes of a good file: its first page cut.
    auto good = platform::audio::testing::encodeOgg(platform::audio::testing::sine(440, 0.5, 50, 1, 22050), 1, 22050);
    // An Ogg page header with one segment takes 28 bytes and the Vorbis identification packet
    // after it 30, so a cut at 40 leaves the header whole and the packet short.
    src.writeBytes("sfx/beep.ogg", std::vector<std::uint8_t>(good.begin(), good.begin() + 40));
    // The offset is where the cut page starts, not the 40 bytes where the file ends.
    EXPECT_EQ(
        src.error(),
        "resources/sounds.json:2: sounds[0].file: sfx/beep.ogg is cut short: it ends inside the page at offset 0");
}

}  // namespace
}  // namespace compiler::testing
