// The synthesiser on its own: recipes built in code, rendered and measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "compiler/Synth.h"

namespace compiler::synth {
namespace {

Note note(double beat, double beats, std::vector<double> frequencies, double velocity = 1) {
    Note n;
    n.beat = beat;
    n.beats = beats;
    n.frequencies = std::move(frequencies);
    n.velocity = velocity;
    return n;
}

Voice voice(Instrument ins, std::vector<Note> notes, double volume = 1, double pan = 0) {
    Voice v;
    v.instrument = ins;
    v.notes = std::move(notes);
    v.volume = volume;
    v.pan = pan;
    return v;
}

Instrument plain(Wave wave) {
    Instrument i;
    i.wave = wave;
    i.envelope = {0, 0, 1, 0};
    return i;
}

// Rising zero crossings: one a period for each of the waves.
std::size_t risingCrossings(const std::vector<float>& s) {
    std::size_t n = 0;
    for (std::size_t i = 1; i < s.size(); ++i) n += s[i - 1] < 0 && s[i] >= 0;
    return n;
}

float peak(const std::vector<float>& s, std::size_t from, std::size_t to) {
    float p = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

TEST(Synth, EachWaveSoundsAtItsNotesFrequency) {
    struct Case {
        Wave wave;
        double hz;
    };
    const Case cases[] = {{Wave::Sine, 55},       {Wave::Sine, 440}, {Wave::Sine, 3520},
                          {Wave::Square, 440},    {Wave::Saw, 440},  {Wave::Triangle, 440},
                          {Wave::Square, 261.63}, {Wave::Saw, 1000}, {Wave::Triangle, 110}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.wave)) + " at " + std::to_string(c.hz));
        Recipe r;
        r.voices = {voice(plain(c.wave), {note(0, 1, {c.hz})}, 0.5)};
        Rendered out = render(r);
        ASSERT_EQ(out.frames(), std::size_t(kSampleRate));
        EXPECT_NEAR(double(risingCrossings(out.samples)), c.hz, 1.0);
        EXPECT_GT(peak(out.samples, 0, out.frames()), 0.4f);
    }
    // Below the knee a sine is the sine itself, from phase 0.
    Recipe r;
    r.voices = {voice(plain(Wave::Sine), {note(0, 0.1, {440})}, 0.5)};
    Rendered out = render(r);
    for (std::size_t k = 0; k < out.frames(); k += 97)
        ASSERT_NEAR(out.samples[k], 0.5 * std::sin(2 * std::numbers::pi * 440 * double(k) / kSampleRate), 1e-4) << k;
}

// A pulse of any duty is centred: over whole periods its samples average 0,
// and it still swings the full 2 (times its level) from its low to its high.
TEST(Synth, APulseOfAnyDutyIsCentredOnZero) {
    for (double duty : {0.1, 0.25, 0.3, 0.5, 0.7, 0.9}) {
        SCOPED_TRACE(duty);
        Instrument ins = plain(Wave::Square);
        ins.duty = duty;
        Recipe r;
        // 441 Hz: a period of exactly 100 samples, a second of 441 of them.
        r.voices = {voice(ins, {note(0, 1, {441})}, 0.4)};
        const Rendered out = render(r);
        double sum = 0;
        for (float v : out.samples) sum += v;
        EXPECT_NEAR(sum / double(out.samples.size()), 0.0, 1e-3);
        auto [lo, hi] = std::minmax_element(out.samples.begin(), out.samples.end());
        EXPECT_NEAR(double(*hi - *lo), 0.8, 0.05);
        EXPECT_NEAR(double(*hi), 0.4 * 2 * (1 - duty), 0.05);
    }
}

TEST(Synth, EnvelopeLevelsAtGivenTimes) {
    const Envelope adsr{0.1, 0.2, 0.5, 0.4};
    const Envelope gateOnly{0, 0, 1, 0};
    struct Case {
        Envelope e;
        double t, gate, level;
    };
    const Case cases[] = {
        {adsr, -0.1, 1, 0},
        {adsr, 0, 1, 0},
        {adsr, 0.05, 1, 0.5},
        {adsr, 0.1, 1, 1},
        {adsr, 0.2, 1, 0.75},
        {adsr, 0.3, 1, 0.5},
        {adsr, 0.9, 1, 0.5},
        {adsr, 1.2, 1, 0.25},
        {adsr, 1.4, 1, 0},
        {adsr, 3, 1, 0},
        // Let go during the attack: the release starts from where the level was.
        {adsr, 0.05, 0.05, 0.5},
        {adsr, 0.25, 0.05, 0.25},
        {adsr, 0.45, 0.05, 0},
        {gateOnly, 0, 1, 1},
        {gateOnly, 0.999, 1, 1},
        {gateOnly, 1, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(envelopeLevel(c.e, c.t, c.gate), c.level, 1e-9) << "t " << c.t << " gate " << c.gate;

    // The rendered note follows it: the peak of a 2205 Hz sine over two periods.
    Instrument ins = plain(Wave::Sine);
    ins.envelope = adsr;
    Recipe r;
    r.voices = {voice(ins, {note(0, 1, {2205})}, 0.6)};
    Rendered out = render(r);
    ASSERT_EQ(out.frames(), std::size_t(kSampleRate + 17640));  // the release of 0.4 s
    for (double t : {0.05, 0.25, 0.6, 1.2}) {
        const std::size_t at = std::size_t(t * kSampleRate);
        EXPECT_NEAR(peak(out.samples, at - 20, at + 20), 0.6 * envelopeLevel(adsr, t, 1), 0.03) << t;
    }
}

TEST(Synth, LengthsAreExactInSamples) {
    Instrument ins = plain(Wave::Sine);
    ins.envelope.release = 0.25;
    struct Case {
        const char* what;
        double tempo;
        std::optional<double> length;
        bool loop;
        std::vector<Note> notes;
        std::int64_t frames;
    };
    const std::vector<Case> cases = {
        {"a given length", 120, 16, false, {note(0, 1, {440})}, 352800},
        {"beats that are not whole samples", 97, 7, true, {note(0, 1, {440})}, 190948},
        {"the last note with its release", 60, std::nullopt, false, {note(0, 1, {440}), note(1, 1, {220})}, 99225},
        {"a loop ends where its last note does", 60, std::nullopt, true, {note(0, 1, {440}), note(1, 1, {220})}, 88200},
        {"triplets",
         100,
         std::nullopt,
         true,
         {note(0, 1.0 / 3, {440}), note(1.0 / 3, 1.0 / 3, {440}), note(2.0 / 3, 1.0 / 3, {440})},
         26460},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recipe r;
        r.tempo = c.tempo;
        r.lengthBeats = c.length;
        r.loop = c.loop;
        r.voices = {voice(ins, c.notes)};
        EXPECT_EQ(lengthOf(r), c.frames);
        EXPECT_EQ(render(r).frames(), std::size_t(c.frames));
    }
    // Every selection of a recipe's voices has the recipe's length and shape.
    Recipe r;
    r.tempo = 90;
    r.voices = {voice(ins, {note(0, 4, {110})}), voice(ins, {note(0, 8, {220})}, 1, -0.5)};
    for (std::vector<std::size_t> chosen : {std::vector<std::size_t>{0}, {1}, {}}) {
        Rendered out = render(r, chosen);
        EXPECT_EQ(out.channels, 2);
        EXPECT_EQ(out.frames(), std::size_t(lengthOf(r)));
    }
}

Recipe everyKind() {
    Recipe r;
    r.tempo = 132;
    Instrument noise = plain(Wave::Noise);
    noise.envelope = {0.001, 0.05, 0, 0.02};
    noise.filter = Filter::Highpass;
    noise.cutoff = 5000;
    Instrument lead = plain(Wave::Saw);
    lead.filter = Filter::Lowpass;
    lead.cutoff = 1200;
    lead.resonance = 4;
    lead.slide = -12;
    lead.slideTime = 0.1;
    Instrument pad = plain(Wave::Square);
    pad.duty = 0.3;
    pad.envelope = {0.2, 0.1, 0.7, 0.5};
    r.voices = {voice(noise, {note(0, 0.5, {}), note(1, 0.5, {}, 0.5), note(2, 0.5, {})}, 0.4),
                voice(lead, {note(0, 1, {440}), note(1.5, 1, {660})}, 0.3, 0.4),
                voice(pad, {note(0, 3, {261.63, 329.63, 392})}, 0.2, -0.3)};
    return r;
}

TEST(Synth, RenderingIsDeterministic) {
    const Recipe r = everyKind();
    const Rendered first = render(r);
    // Other work in between leaves no state behind.
    render(r, {1});
    Recipe other = everyKind();
    other.voices[0].notes.push_back(note(2.5, 0.5, {}));
    render(other);
    EXPECT_EQ(render(r).samples, first.samples);
    EXPECT_EQ(render(r, {2, 0}).samples, render(r, {0, 2}).samples);
    // The noise changes from hit to hit but not from run to run.
    const Rendered drums = render(r, {0});
    ASSERT_EQ(drums.channels, 2);
    const auto third = drums.samples.begin() + 2 * frameOfBeat(r, 2);
    EXPECT_NE(std::vector<float>(drums.samples.begin(), drums.samples.begin() + 400),
              std::vector<float>(third, third + 400));
}

TEST(Synth, LoudMixesStayWithinFullScale) {
    Recipe r;
    Instrument loud = plain(Wave::Square);
    for (int i = 0; i < 8; ++i) r.voices.push_back(voice(loud, {note(0, 0.25, {110.0 * (i + 1), 97.0 * (i + 2)})}, 4));
    r.volume = 4;
    Rendered out = render(r);
    auto [lo, hi] = std::minmax_element(out.samples.begin(), out.samples.end());
    EXPECT_GE(*lo, -1.0f);
    EXPECT_LE(*hi, 1.0f);
    EXPECT_GT(*hi, 0.95f);
    // The bend keeps order: a louder mix is nowhere quieter, and no sample folds over to the other sign.
    Recipe quieter = r;
    quieter.volume = 1;
    Rendered q = render(quieter);
    for (std::size_t i = 0; i < out.samples.size(); ++i) {
        ASSERT_GE(std::fabs(out.samples[i]), std::fabs(q.samples[i])) << i;
        ASSERT_GE(out.samples[i] * q.samples[i], 0.0f) << i;
    }
}

TEST(Synth, ALoopsTailGoesOnFromItsStart) {
    Instrument ins = plain(Wave::Triangle);
    ins.envelope.release = 0.2;
    Recipe once;
    once.voices = {voice(ins, {note(0.5, 0.5, {330})}, 0.5)};
    Recipe loop = once;
    loop.loop = true;
    const Rendered a = render(once), b = render(loop);
    const std::size_t length = std::size_t(kSampleRate), tail = std::size_t(0.2 * kSampleRate);
    ASSERT_EQ(a.frames(), length + tail);
    ASSERT_EQ(b.frames(), length);
    // The start of the loop is the tail the sound once had past its end.
    for (std::size_t k = 0; k < tail; ++k) ASSERT_EQ(b.samples[k], a.samples[length + k]) << k;
    EXPECT_GT(peak(b.samples, 0, 100), 0.1f);
    EXPECT_EQ(std::vector<float>(b.samples.begin() + long(tail), b.samples.end()),
              std::vector<float>(a.samples.begin() + long(tail), a.samples.begin() + long(length)));
}

// Zero crossings a second between two times of a rendered mono sound.
double frequencyBetween(const std::vector<float>& s, double from, double to) {
    const auto a = std::size_t(from * kSampleRate), b = std::size_t(to * kSampleRate);
    std::vector<float> part(s.begin() + long(a), s.begin() + long(b));
    return double(risingCrossings(part)) / (to - from);
}

TEST(Synth, VibratoSwingsThePitchAboutTheNote) {
    // Three semitones either way twice a second: highest a quarter of a swing
    // in, lowest three quarters in.
    Instrument ins = plain(Wave::Sine);
    ins.vibrato = 3;
    ins.vibratoRate = 2;
    Recipe r;
    r.voices = {voice(ins, {note(0, 1, {440})}, 0.5)};
    const Rendered out = render(r);
    EXPECT_NEAR(frequencyBetween(out.samples, 0.1, 0.15), 440 * std::exp2(3.0 / 12), 25);
    EXPECT_NEAR(frequencyBetween(out.samples, 0.35, 0.4), 440 * std::exp2(-3.0 / 12), 25);
    EXPECT_NEAR(frequencyBetween(out.samples, 0, 1), 440, 8);
    // It swings about the slid pitch: a slide of an octave still ends an octave up.
    ins.slide = 12;
    ins.slideTime = 0.5;
    r.voices = {voice(ins, {note(0, 1, {440})}, 0.5)};
    EXPECT_NEAR(frequencyBetween(render(r).samples, 0.5, 1), 880, 15);
}

// Mean square of the step between neighbouring samples: how bright a part is.
double brightness(const std::vector<float>& s, double from, double to) {
    const auto a = std::size_t(from * kSampleRate), b = std::size_t(to * kSampleRate);
    double e = 0;
    for (std::size_t i = a + 1; i < b; ++i) e += double(s[i] - s[i - 1]) * double(s[i] - s[i - 1]);
    return e / double(b - a);
}

// Mean square of the average of every 32 samples: how much low sound a part has.
double lowness(const std::vector<float>& s, double from, double to) {
    const auto a = std::size_t(from * kSampleRate), b = std::size_t(to * kSampleRate);
    double e = 0;
    for (std::size_t i = a + 32; i < b; ++i) {
        double m = 0;
        for (std::size_t k = i - 32; k < i; ++k) m += s[k];
        e += (m / 32) * (m / 32);
    }
    return e / double(b - a);
}

TEST(Synth, ASweepMovesTheFiltersCutoffDuringTheNote) {
    using Measure = double (*)(const std::vector<float>&, double, double);
    struct Case {
        const char* what;
        Filter filter;
        double cutoff, sweep;
        Measure measure;
        double lateOverEarlyMin, lateOverEarlyMax;
    };
    const Case cases[] = {
        {"a lowpass opening", Filter::Lowpass, 200, 48, brightness, 20, 1e9},
        {"a lowpass closing", Filter::Lowpass, 3200, -48, brightness, 0, 0.05},
        {"a highpass rising", Filter::Highpass, 200, 48, lowness, 0, 0.2},
        {"a highpass falling", Filter::Highpass, 3200, -48, lowness, 5, 1e9},
        {"no sweep", Filter::Lowpass, 800, 0, brightness, 0.7, 1.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Instrument ins = plain(Wave::Noise);
        ins.filter = c.filter;
        ins.cutoff = c.cutoff;
        ins.sweep = c.sweep;
        Recipe r;
        r.voices = {voice(ins, {note(0, 1, {})}, 0.5)};
        const Rendered out = render(r);
        const double ratio = c.measure(out.samples, 0.8, 1) / c.measure(out.samples, 0.02, 0.2);
        EXPECT_GE(ratio, c.lateOverEarlyMin);
        EXPECT_LE(ratio, c.lateOverEarlyMax);
    }
    // Swept past the top, the cutoff stops at 20 kHz and the filter stays stable.
    Instrument ins = plain(Wave::Saw);
    ins.filter = Filter::Lowpass;
    ins.cutoff = 12000;
    ins.resonance = 8;
    ins.sweep = 48;
    ins.sweepTime = 0.1;
    Recipe r;
    r.voices = {voice(ins, {note(0, 1, {3000})}, 0.2)};
    for (float v : render(r).samples) ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 1.0f);
}

TEST(Synth, EchoesRepeatEachNoteQuieterUntilAHundredth) {
    struct Case {
        double level;
        int repeats;
    };
    for (const Case& c : {Case{0.5, 6}, Case{0.4, 5}, Case{0.1, 2}, Case{0.9, 43}, Case{0.01, 1}}) {
        Voice v;
        v.echo = 1;
        v.echoLevel = c.level;
        EXPECT_EQ(echoRepeats(v), c.repeats) << c.level;
    }
    EXPECT_EQ(echoRepeats(Voice{}), 0);

    // A short tone with an echo every half beat at half the level before.
    Instrument ins = plain(Wave::Sine);
    ins.envelope = {0.001, 0, 1, 0.01};
    Recipe r;
    r.voices = {voice(ins, {note(0, 0.1, {1000})}, 0.8)};
    Recipe dry = r;
    r.voices[0].echo = 0.5;
    r.voices[0].echoLevel = 0.5;
    const Rendered out = render(r);
    // The sound lasts to the end of the last repeat, its release included.
    EXPECT_EQ(out.frames(), std::size_t(std::llround((6 * 0.5 + 0.1 + 0.01) * kSampleRate)));
    EXPECT_EQ(workOf(r), 7 * workOf(dry));
    const std::size_t half = kSampleRate / 2, tone = kSampleRate / 10;
    for (int k = 0; k <= 6; ++k)
        EXPECT_NEAR(peak(out.samples, std::size_t(k) * half, std::size_t(k) * half + tone), 0.8 * std::pow(0.5, k),
                    0.01)
            << k;
    EXPECT_LT(peak(out.samples, tone + 500, half), 1e-6f);

    // In a loop the repeats that fall past the end come round at the start:
    // from 0.8 every 0.3 beats, at 0.1, 0.4, 0.7, 0, 0.3 and 0.6.
    Recipe loop = r;
    loop.loop = true;
    loop.lengthBeats = 1;
    loop.voices[0].echo = 0.3;
    loop.voices[0].notes = {note(0.8, 0.05, {1000})};
    const Rendered round = render(loop);
    ASSERT_EQ(round.frames(), std::size_t(kSampleRate));
    const std::size_t blip = kSampleRate / 20;
    const double at[] = {0.8, 0.1, 0.4, 0.7, 0, 0.3, 0.6};
    for (int k = 0; k <= 6; ++k) {
        const auto from = std::size_t(std::llround(at[k] * kSampleRate));
        EXPECT_NEAR(peak(round.samples, from, from + blip), 0.8 * std::pow(0.5, k), 0.01) << k;
    }
    EXPECT_LT(peak(round.samples, std::size_t(0.17 * kSampleRate), std::size_t(0.29 * kSampleRate)), 1e-6f);
}

TEST(Synth, NoteNames) {
    struct Case {
        const char* name;
        double hz;  // 0: not a note
    };
    const Case cases[] = {{"A4", 440},
                          {"C4", 261.6256},
                          {"C#4", 277.1826},
                          {"Db4", 277.1826},
                          {"A-1", 8.175799 * std::exp2(9.0 / 12)},
                          {"B9", 15804.27},
                          {"Cb4", 246.9417},
                          {"A0", 27.5},
                          {"H4", 0},
                          {"a4", 0},
                          {"A", 0},
                          {"A10", 0},
                          {"A#-2", 0},
                          {"A4 ", 0},
                          {"", 0}};
    for (const Case& c : cases) {
        auto f = noteFrequency(c.name);
        if (c.hz == 0) {
            EXPECT_FALSE(f) << c.name;
        } else {
            ASSERT_TRUE(f) << c.name;
            EXPECT_NEAR(*f, c.hz, c.hz * 1e-5) << c.name;
        }
    }
}

}  // namespace
}  // namespace compiler::synth
