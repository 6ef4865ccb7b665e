#include "compiler/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace compiler::synth {

namespace {

constexpr double kKnee = 0.8;

double openLevel(const Envelope& e, double t) {
    if (t < e.attack) return t / e.attack;
    t -= e.attack;
    if (t < e.decay) return 1 - (1 - e.sustain) * t / e.decay;
    return e.sustain;
}

std::int64_t releaseFrames(const Instrument& i) { return std::llround(i.envelope.release * kSampleRate); }

// Frames of a note that can be heard: a note that decays to silence while
// its key is held adds nothing after that, however long it is held.
std::int64_t audibleFrames(const Envelope& e, std::int64_t gate, std::int64_t release) {
    if (e.sustain > 0) return gate + release;
    const std::int64_t open = std::int64_t(std::ceil((e.attack + e.decay) * kSampleRate)) + 1;
    return open < gate ? open : gate + release;
}

// Noise must not depend on what else is rendered: each note has its own
// generator, seeded from where it stands in the recipe.
struct Noise {
    std::uint64_t state;
    Noise(std::size_t voice, std::size_t note) : state((std::uint64_t(voice) << 32) ^ std::uint64_t(note)) {}
    double next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return double(z >> 11) * (2.0 / 9007199254740992.0) - 1.0;
    }
};

// Rounds off the step of a saw or square edge, which would otherwise fold
// harmonics above half the sample rate back down as audible noise.
double blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Each wave is centred on 0: a pulse high for a share d of its period
// averages 2d - 1, which is taken off, so that a narrow pulse adds no constant
// to the mix. Every wave but that pulse starts at 0, so a note with no attack
// starts without a step.
double oscillate(const Instrument& ins, double p, double dt) {
    switch (ins.wave) {
        case Wave::Sine:
            return std::sin(2 * std::numbers::pi * p);
        case Wave::Saw:
            return 2 * p - 1 - blep(p, dt);
        case Wave::Square: {
            // The falling edge's phase decides the level too: testing p
            // against the duty apart could round the other way, and a sample
            // at the edge would then jump to twice full scale.
            double q = p + 1 - ins.duty, v = 1;
            if (q >= 1) {
                q -= 1;
                v = -1;
            }
            return v - (2 * ins.duty - 1) + blep(p, dt) - blep(q, dt);
        }
        case Wave::Triangle:
            return p < 0.25 ? 4 * p : p < 0.75 ? 2 - 4 * p : 4 * p - 4;
        case Wave::Noise:
            break;
    }
    return 0;
}

struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    Filter kind;
    double q;

    explicit Biquad(const Instrument& ins) : kind(ins.filter), q(ins.resonance) { tune(ins.cutoff); }
    // New coefficients keep the state, so a moving cutoff sweeps smoothly.
    void tune(double cutoff) {
        if (kind == Filter::None) return;
        const double w = 2 * std::numbers::pi * std::clamp(cutoff, 10.0, 20000.0) / kSampleRate;
        const double c = std::cos(w), alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        const double k = kind == Filter::Lowpass ? (1 - c) / 2 : (1 + c) / 2;
        b0 = k / a0;
        b1 = (kind == Filter::Lowpass ? 2 * k : -2 * k) / a0;
        b2 = k / a0;
        a1 = -2 * c / a0;
        a2 = (1 - alpha) / a0;
    }
    double step(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The share of a slide or sweep done `t` seconds into a note.
double shareOf(double t, double seconds) { return seconds > 0 ? std::min(t / seconds, 1.0) : 1.0; }

float shape(float x) {
    double a = std::fabs(double(x));
    if (a <= kKnee) return x;
    return float(std::copysign(kKnee + (1 - kKnee) * std::tanh((a - kKnee) / (1 - kKnee)), double(x)));
}

// Adds one note to the output. A note is rendered alone with state of its
// own (phase, filter, noise), so the output is a plain sum of notes and a
// loop's wrapped tail is the very sound that would have followed. An echo is
// the note again, later and quieter, with the same noise.
void renderNote(const Recipe& r, const Voice& v, std::size_t voiceIndex, std::size_t noteIndex, const Note& n,
                double beatShift, double gain, Rendered& out, std::int64_t length) {
    const Instrument& ins = v.instrument;
    const std::int64_t start = frameOfBeat(r, n.beat + beatShift);
    const std::int64_t gate = frameOfBeat(r, n.beat + beatShift + n.beats) - start;
    const double gateSeconds = double(gate) / kSampleRate;
    const std::int64_t total = audibleFrames(ins.envelope, gate, releaseFrames(ins));
    const double slideSeconds = ins.slideTime.value_or(gateSeconds);
    const double sweepSeconds = ins.sweepTime.value_or(gateSeconds);
    const int channels = out.channels;
    double gains[2] = {1, 1};
    if (channels == 2) {
        gains[0] = std::min(1.0, 1.0 - v.pan);
        gains[1] = std::min(1.0, 1.0 + v.pan);
    }
    const double level = n.velocity * v.volume * r.volume * gain;
    const bool noise = ins.wave == Wave::Noise;
    const std::vector<double> unpitched{0};
    const std::vector<double>& pitches = noise || n.frequencies.empty() ? unpitched : n.frequencies;
    // A moving pitch or cutoff is worked out every kStep samples (0.7 ms), the
    // pitch in straight lines between: as smooth to the ear, and it saves the
    // exponentials and the trigonometry of every sample.
    constexpr std::int64_t kStep = 32;
    const bool gliding = !noise && (ins.slide != 0 || ins.vibrato != 0);
    for (double f0 : pitches) {
        auto pitchAt = [&](std::int64_t k) {
            const double t = double(k) / kSampleRate;
            double semitones = ins.slide * shareOf(t, slideSeconds);
            if (ins.vibrato != 0) semitones += ins.vibrato * std::sin(2 * std::numbers::pi * ins.vibratoRate * t);
            return f0 * std::exp2(semitones / 12);
        };
        Noise gen(voiceIndex, noteIndex);
        Biquad filter(ins);
        double phase = 0, f = f0, fStep = 0;
        for (std::int64_t k = 0; k < total; ++k) {
            std::int64_t at = start + k;
            if (at >= length) {
                if (!r.loop) break;
                at %= length;
            }
            const double t = double(k) / kSampleRate;
            if (k % kStep == 0) {
                if (ins.sweep != 0) filter.tune(ins.cutoff * std::exp2(ins.sweep * shareOf(t, sweepSeconds) / 12));
                if (gliding) {
                    f = pitchAt(k);
                    fStep = (pitchAt(k + kStep) - f) / kStep;
                }
            }
            double s;
            if (noise) {
                s = gen.next();
            } else {
                const double dt = std::clamp(f / kSampleRate, 0.0, 0.45);
                s = oscillate(ins, phase, dt);
                phase += dt;
                if (phase >= 1) phase -= 1;
                f += fStep;
            }
            s = filter.step(s) * envelopeLevel(ins.envelope, t, gateSeconds) * level;
            float* frame = &out.samples[std::size_t(at) * std::size_t(channels)];
            for (int c = 0; c < channels; ++c) frame[c] += float(s * gains[c]);
        }
    }
}

}  // namespace

double envelopeLevel(const Envelope& e, double t, double gate) {
    if (t < 0) return 0;
    if (t < gate) return openLevel(e, t);
    const double r = t - gate;
    if (r >= e.release) return 0;
    return openLevel(e, gate) * (1 - r / e.release);
}

int echoRepeats(const Voice& v) {
    if (!(v.echo > 0) || !(v.echoLevel > 0) || v.echoLevel >= 1) return 0;
    // A repeat of just a hundredth still sounds, whatever the rounding.
    return int(std::floor(std::log(0.01) / std::log(v.echoLevel) + 1e-9));
}

int channelsOf(const Recipe& r) {
    return std::any_of(r.voices.begin(), r.voices.end(), [](const Voice& v) { return v.pan != 0; }) ? 2 : 1;
}

std::int64_t frameOfBeat(const Recipe& r, double beat) { return std::llround(beat * (60.0 * kSampleRate) / r.tempo); }

std::int64_t lengthOf(const Recipe& r) {
    if (r.lengthBeats) return frameOfBeat(r, *r.lengthBeats);
    std::int64_t end = 0;
    for (const Voice& v : r.voices) {
        // A loop's echoes go on at its start; a sound's ring out past its notes.
        const double echoes = r.loop ? 0 : v.echo * echoRepeats(v);
        for (const Note& n : v.notes)
            end = std::max(end, frameOfBeat(r, n.beat + echoes + n.beats) + (r.loop ? 0 : releaseFrames(v.instrument)));
    }
    return end;
}

std::uint64_t workOf(const Recipe& r) {
    std::uint64_t work = 0;
    for (const Voice& v : r.voices)
        for (const Note& n : v.notes) {
            const std::int64_t frames =
                frameOfBeat(r, n.beat + n.beats) - frameOfBeat(r, n.beat) + releaseFrames(v.instrument);
            const std::size_t pitches =
                v.instrument.wave == Wave::Noise ? 1 : std::max<std::size_t>(1, n.frequencies.size());
            work += std::uint64_t(std::max<std::int64_t>(frames, 0)) * pitches * std::uint64_t(1 + echoRepeats(v));
        }
    return work;
}

Rendered render(const Recipe& r, const std::vector<std::size_t>& voices) {
    std::vector<std::size_t> chosen = voices;
    if (chosen.empty())
        for (std::size_t i = 0; i < r.voices.size(); ++i) chosen.push_back(i);
    // The sum's rounding depends on its order: always add voices in recipe order.
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());

    Rendered out;
    out.channels = channelsOf(r);
    const std::int64_t length = lengthOf(r);
    out.samples.assign(std::size_t(length) * std::size_t(out.channels), 0.0f);
    if (length == 0) return out;
    for (std::size_t vi : chosen) {
        if (vi >= r.voices.size()) continue;
        const Voice& v = r.voices[vi];
        const int repeats = echoRepeats(v);
        for (std::size_t ni = 0; ni < v.notes.size(); ++ni)
            for (int k = 0; k <= repeats; ++k)
                renderNote(r, v, vi, ni, v.notes[ni], v.echo * k, std::pow(v.echoLevel, k), out, length);
    }
    for (float& s : out.samples) s = shape(s);
    return out;
}

std::optional<double> noteFrequency(std::string_view name) {
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
    int semitone = kSemitone[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#')
        ++semitone, ++i;
    else if (name[i] == 'b')
        --semitone, ++i;
    bool negative = i < name.size() && name[i] == '-';
    if (negative) ++i;
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return std::nullopt;
    int octave = name[i] - '0';
    if (negative) {
        if (octave != 1) return std::nullopt;
        octave = -1;
    }
    const int midi = (octave + 1) * 12 + semitone;
    return 440.0 * std::exp2((midi - 69) / 12.0);
}

}  // namespace compiler::synth
