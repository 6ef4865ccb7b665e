#pragma once

// A small synthesiser for sounds written as recipes: voices of notes played
// by oscillators or noise through an envelope, a pitch slide and a filter.
// Rendering is deterministic: the same recipe gives the same samples, bit for
// bit, whatever else is rendered and in whatever order.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace compiler::synth {

constexpr int kSampleRate = 44100;

enum class Wave { Sine, Square, Saw, Triangle, Noise };
enum class Filter { None, Lowpass, Highpass };

// Times in seconds, the sustain a level 0 to 1. Every segment is a straight line.
struct Envelope {
    double attack = 0.005;
    double decay = 0;
    double sustain = 1;
    double release = 0.05;
};

// The envelope's level `t` seconds after the note starts, its key held for
// `gate` seconds: the release starts from wherever the level was then.
double envelopeLevel(const Envelope& e, double t, double gate);

struct Instrument {
    Wave wave = Wave::Sine;
    double duty = 0.5;  // of a square: the share of a period spent high
    Envelope envelope;
    double slide = 0;                 // semitones the pitch moves over slideTime
    std::optional<double> slideTime;  // seconds; none: the note's own length
    double vibrato = 0;               // semitones the pitch swings either way
    double vibratoRate = 5;           // swings a second
    Filter filter = Filter::None;
    double cutoff = 1000;  // Hz
    double resonance = 0.7071;
    double sweep = 0;                 // semitones the cutoff moves over sweepTime
    std::optional<double> sweepTime;  // seconds; none: the note's own length
};

struct Note {
    double beat = 0;                  // where it starts
    double beats = 1;                 // how long the key is held
    std::vector<double> frequencies;  // a chord; empty for an unpitched (noise) hit
    double velocity = 1;
};

struct Voice {
    std::string name;
    Instrument instrument;
    double volume = 1;
    double pan = 0;          // -1 left to 1 right
    double echo = 0;         // beats between a note and its repeat; 0: none
    double echoLevel = 0.4;  // of each repeat, to the one before
    std::vector<Note> notes;
};

// How many times each note of the voice comes back: while a repeat is at
// least a hundredth of its note.
int echoRepeats(const Voice& v);

struct Recipe {
    double tempo = 60;  // beats per minute
    std::optional<double> lengthBeats;
    bool loop = false;  // notes sounding past the end go on from the start
    double volume = 1;
    std::vector<Voice> voices;
};

// Stereo as soon as one voice of the recipe is panned, so that every
// selection of its voices has the same shape.
int channelsOf(const Recipe& r);
// Frames of a beat position: the same rounding for every voice, so notes
// that meet in beats meet in samples.
std::int64_t frameOfBeat(const Recipe& r, double beat);
// The whole recipe's length in frames, whichever voices are rendered: the
// given length, else where the last note ends (with its release, unless
// the recipe loops).
std::int64_t lengthOf(const Recipe& r);
// Frames rendered for all notes together (a chord counts each of its
// notes), for bounding the work before it is done.
std::uint64_t workOf(const Recipe& r);

struct Rendered {
    int channels = 1;
    std::vector<float> samples;  // interleaved
    std::size_t frames() const { return samples.size() / std::size_t(channels); }
};

// Renders the voices of the given indices (all when empty). Levels past 0.8
// bend smoothly towards 1, so a loud mix never leaves [-1, 1].
Rendered render(const Recipe& r, const std::vector<std::size_t>& voices = {});

// The frequency of a note name ("A4" = 440 Hz, "C#3", "Bb2", octaves -1 to
// 9), none when the text is not one.
std::optional<double> noteFrequency(std::string_view name);

}  // namespace compiler::synth
