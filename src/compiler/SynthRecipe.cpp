/*
 * Reads the JSON of a sound recipe into a checked synth::Recipe and turns voice names into indices
 * of its voices. Control runs from readRecipe down through readVoice to readNotes, which parses
 * the note text; a fault found on the way ends the reading through the fail of the node at fault.
 * The order matters: the tempo comes first because the time limits are worked out from it, and
 * named instruments come before the voices that refer to them. The running note count is passed
 * from voice to voice, so its limit holds for the whole recipe, while total length and work are
 * checked once the voices are complete.
 */
#include "compiler/SynthRecipe.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>
#include <string_view>

namespace compiler {

namespace {

using namespace synth;

// A recipe renders at most 10 minutes, and all its notes together at most
// this many frames: a short file must not ask for hours of work.
constexpr double kMaxSeconds = 600;
// 268435456 frames, which the fault in readRecipe shows as 101 minutes: divided by 44100 and then
// by 60, rounded down.
constexpr std::uint64_t kMaxWork = std::uint64_t(256) << 20;
// Notes of a recipe, each repeat counted: a few bytes of text must not ask
// for gigabytes of notes (the game's longest piece has under a thousand).
constexpr std::size_t kMaxNotes = 100000;

std::string tooManyNotes() {
    return "makes more than " + std::to_string(kMaxNotes) + " notes in all, repeats included";
}

// Stream formatting drops trailing zeros, so a limit reads "0.01" where std::to_string would give
// "0.010000".
std::string shown(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

// The test is written as a negation so that NaN, which fails both comparisons, is refused too.
double ranged(const Node& n, double lo, double hi) {
    double v = n.asNumber();
    if (!(v >= lo && v <= hi)) n.fail("must be a number from " + shown(lo) + " to " + shown(hi));
    return v;
}

// The fallback is returned as it is, without a check against the range.
double ranged(Fields& f, std::string_view key, double fallback, double lo, double hi) {
    auto n = f.opt(key);
    return n ? ranged(*n, lo, hi) : fallback;
}

// The whole text must be the number: from_chars takes no leading space or "+", and anything left
// after the number, as in "2x", gives none. It does read "inf" and "nan", which isfinite turns
// away.
std::optional<double> parseNumber(std::string_view text) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// "1.5" or a fraction "1/3", above 0.
std::optional<double> parseBeats(std::string_view text) {
    auto slash = text.find('/');
    if (slash == std::string_view::npos) {
        auto v = parseNumber(text);
        return v && *v > 0 ? v : std::nullopt;
    }
    // Only the first slash splits, so "1/3/4" fails on its second part "3/4". A quotient that
    // underflows to 0 or overflows to infinity passes here; readNotes then refuses it as shorter
    // than a sample or past the time limit.
    auto a = parseNumber(text.substr(0, slash)), b = parseNumber(text.substr(slash + 1));
    if (!a || !b || !(*a > 0) || !(*b > 0)) return std::nullopt;
    return *a / *b;
}

// T is named by the caller, since it cannot be deduced from nested braces. The list for the fault
// is gathered while searching, so it is complete exactly when no name matched.
template <class T>
T pick(const Node& n, std::initializer_list<std::pair<const char*, T>> names) {
    std::string all;
    for (auto& [name, value] : names) {
        if (n.asString() == name) return value;
        all += std::string(all.empty() ? "" : ", ") + "\"" + name + "\"";
    }
    n.fail("must be one of " + all);
}

// Starts from the defaults of Instrument and replaces what the node gives. Fields that others
// depend on are read first: wave before duty, slide before slideTime, vibrato before its rate,
// filter before its settings.
Instrument readInstrument(const Node& node) {
    Fields f(node);
    Instrument i;
    if (auto w = f.opt("wave"))
        i.wave = pick<Wave>(*w, {{"sine", Wave::Sine},
                                 {"square", Wave::Square},
                                 {"saw", Wave::Saw},
                                 {"triangle", Wave::Triangle},
                                 {"noise", Wave::Noise}});
    if (auto d = f.opt("duty")) {
        if (i.wave != Wave::Square) d->fail("only a square wave has a duty");
        i.duty = ranged(*d, 0.01, 0.99);
    }
    i.envelope.attack = ranged(f, "attack", i.envelope.attack, 0, 60);
    i.envelope.decay = ranged(f, "decay", i.envelope.decay, 0, 60);
    i.envelope.sustain = ranged(f, "sustain", i.envelope.sustain, 0, 1);
    i.envelope.release = ranged(f, "release", i.envelope.release, 0, 60);
    i.slide = ranged(f, "slide", 0, -96, 96);
    // A slide written as 0 counts as no slide, so a time beside it is refused as well.
    if (auto t = f.opt("slideTime")) {
        if (i.slide == 0) t->fail("needs a \"slide\" to time");
        i.slideTime = ranged(*t, 0, 60);
    }
    i.vibrato = ranged(f, "vibrato", 0, 0, 12);
    if (auto v = f.opt("vibratoRate")) {
        if (i.vibrato == 0) v->fail("needs a \"vibrato\" to pace");
        i.vibratoRate = ranged(*v, 0.1, 20);
    }
    if (auto k = f.opt("filter"))
        i.filter =
            pick<Filter>(*k, {{"none", Filter::None}, {"lowpass", Filter::Lowpass}, {"highpass", Filter::Highpass}});
    // Runs before the four are read, because afterwards a default and a given value look alike. An
    // explicit "none" is treated like a missing filter.
    for (const char* key : {"cutoff", "resonance", "sweep", "sweepTime"})
        if (i.filter == Filter::None && f.has(key)) f.req(key).fail("needs a \"filter\"");
    i.cutoff = ranged(f, "cutoff", i.cutoff, 10, 20000);
    i.resonance = ranged(f, "resonance", i.resonance, 0.1, 20);
    i.sweep = ranged(f, "sweep", 0, -96, 96);
    if (auto t = f.opt("sweepTime")) {
        if (i.sweep == 0) t->fail("needs a \"sweep\" to time");
        i.sweepTime = ranged(*t, 0, 60);
    }
    f.finish();
    return i;
}

// The notes of one text, from beat `at` on; gives the beat after the last.
// `earlier` notes of the recipe come before these, against its bound.
double readNotes(const Recipe& r, const Voice& v, const Node& text, double at, double& lastBeats,
                 std::vector<Note>& out, std::size_t earlier) {
    const std::string& s = text.asString();
    std::size_t index = 0;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r') {
            ++i;
            continue;
        }
        std::size_t end = s.find_first_of(" \t\n\r", i);
        if (end == std::string::npos) end = s.size();
        const std::string token = s.substr(i, end - i);
        i = end;
        // Counts from 1 within this text, rests included, so a fault points at the token as a
        // reader would count it.
        ++index;
        auto bad = [&](const std::string& what) {
            text.fail("note " + std::to_string(index) + " \"" + token + "\": " + what);
        };
        std::string_view rest(token);
        std::optional<double> velocity;
        if (auto a = rest.find('@'); a != std::string_view::npos) {
            velocity = parseNumber(rest.substr(a + 1));
            if (!velocity || *velocity < 0 || *velocity > 1)
                bad("the velocity after \"@\" must be a number from 0 to 1");
            rest = rest.substr(0, a);
        }
        if (auto c = rest.find(':'); c != std::string_view::npos) {
            auto beats = parseBeats(rest.substr(c + 1));
            if (!beats) bad("the length after \":\" must be a number of beats above 0, such as 1, 0.5 or 1/3");
            // The length stays in force for later tokens, rests included, and through the
            // reference for the voice's next text too.
            lastBeats = *beats;
            rest = rest.substr(0, c);
        }
        // Tested for inherited lengths as well. At tempo 1000 a beat is 2646 frames, so anything
        // under 1/2646 of a beat is refused.
        if (lastBeats * 60 / r.tempo * kSampleRate < 1)
            bad("lasts less than one sample (1/" + std::to_string(kSampleRate) + " s) at " + shown(r.tempo) +
                " beats a minute");
        Note n;
        n.beat = at;
        n.beats = lastBeats;
        n.velocity = velocity.value_or(1);
        at += lastBeats;
        // Comes before the rest is skipped, so silence counts towards the limit: 600 beats at
        // tempo 60, 1200 at tempo 120.
        if (at * 60 / r.tempo > kMaxSeconds) bad("ends past " + shown(kMaxSeconds / 60) + " minutes");
        if (rest == "r") {
            if (velocity) bad("a rest has no velocity");
            continue;
        }
        bool unpitched = false;
        // The bound includes the end, so an empty last piece is still looked at: "C4+" yields "C4"
        // and then "", which is refused, as is the empty pitch of ":2".
        for (std::size_t p = 0; p <= rest.size();) {
            std::size_t plus = rest.find('+', p);
            if (plus == std::string_view::npos) plus = rest.size();
            std::string_view pitch = rest.substr(p, plus - p);
            p = plus + 1;
            if (pitch == "x") {
                unpitched = true;
            } else if (auto f = noteFrequency(pitch)) {
                n.frequencies.push_back(*f);
            } else if (auto hz = parseNumber(pitch); hz && *hz >= 20 && *hz <= 20000) {
                n.frequencies.push_back(*hz);
            } else {
                bad(std::string("\"").append(pitch).append(
                    "\" is not a note (C4, F#3, Bb2), a frequency from 20 to 20000 Hz, \"x\" (a noise hit) or \"r\" "
                    "(a rest)"));
            }
        }
        // Waits until all pieces are read, so "x+C4" and "C4+x" fail alike.
        if (unpitched && !n.frequencies.empty()) bad("\"x\" is a hit without a pitch; it takes no other notes");
        if (unpitched && v.instrument.wave != Wave::Noise)
            bad("\"x\" is a hit without a pitch, for a noise instrument");
        if (n.frequencies.size() > 16) bad("a chord has at most 16 notes");
        // A chord counts as one note here and rests as none. Keeping the sum within the limit is
        // also what lets readVoice subtract from it.
        if (earlier + out.size() >= kMaxNotes) text.fail(tooManyNotes());
        out.push_back(std::move(n));
    }
    return at;
}

// `counted`: the recipe's notes so far, this voice's added.
Voice readVoice(const Recipe& r, const Node& node, const std::map<std::string, Instrument>& instruments,
                std::size_t& counted) {
    Fields f(node);
    Voice v;
    v.name = f.text("name");
    if (auto i = f.opt("instrument")) {
        // A named instrument is copied into the voice, an inline one is read on the spot, and a
        // voice with neither keeps the default.
        if (i->isString()) {
            auto it = instruments.find(i->asString());
            if (it == instruments.end()) i->fail("the recipe has no instrument \"" + i->asString() + "\"");
            v.instrument = it->second;
        } else {
            v.instrument = readInstrument(*i);
        }
    }
    v.volume = ranged(f, "volume", 1, 0, 4);
    v.pan = ranged(f, "pan", 0, -1, 1);
    v.echo = ranged(f, "echo", 0, 0, 64);
    if (auto e = f.opt("echoLevel")) {
        if (v.echo == 0) e->fail("needs an \"echo\" to repeat");
        v.echoLevel = ranged(*e, 0.01, 0.9);
    }
    const int repeat = f.integer("repeat", 1, 1, 10000);
    Node notes = f.req("notes");
    std::vector<Node> texts = notes.isArray() ? notes.items() : std::vector<Node>{notes};
    std::vector<Note> once;
    // Position and length carry over between texts, so they join into one line: after "C4:2", a
    // second text "E4" starts at beat 2 and lasts 2 beats.
    double at = 0, lastBeats = 1;
    for (auto& t : texts) at = readNotes(r, v, t, at, lastBeats, once, counted);
    // Checked before any copy is made. Asking for "repeat" by name is sound here, since a value
    // above 1 can only have come from that field.
    if (repeat > 1 && at * repeat * 60 / r.tempo > kMaxSeconds)
        f.req("repeat").fail("makes the voice end past " + shown(kMaxSeconds / 60) + " minutes");
    // The subtraction cannot wrap, because the count never passes the limit.
    if (repeat > 1 && once.size() * std::size_t(repeat) > kMaxNotes - counted) f.req("repeat").fail(tooManyNotes());
    counted += once.size() * std::size_t(repeat);
    v.notes.reserve(once.size() * std::size_t(repeat));
    // Each pass is shifted by the full length, rests at the end included: with 4 beats a pass, a
    // note at beat 1 returns at 5 and 9.
    for (int k = 0; k < repeat; ++k)
        for (const Note& n : once) {
            v.notes.push_back(n);
            v.notes.back().beat += at * k;
        }
    f.finish();
    return v;
}

}  // namespace

synth::Recipe readRecipe(const Node& root) {
    Fields f(root);
    Recipe r;
    r.tempo = ranged(f, "tempo", 60, 1, 1000);
    std::optional<Node> length = f.opt("length");
    if (length) {
        r.lengthBeats = length->asNumber();
        if (!(*r.lengthBeats > 0) || *r.lengthBeats * 60 / r.tempo > kMaxSeconds)
            length->fail("must be a number of beats above 0 and at most " + shown(kMaxSeconds / 60) + " minutes long");
        // No voice is in the recipe yet, so the given length alone decides the result.
        if (lengthOf(r) == 0) length->fail("is shorter than one sample");
    }
    r.loop = f.boolean("loop", false);
    r.volume = ranged(f, "volume", 1, 0, 4);
    std::map<std::string, Instrument> instruments;
    if (auto all = f.opt("instruments"))
        for (auto& [name, node] : all->members()) instruments[name] = readInstrument(node);
    std::map<std::string, std::string> names;  // voice name to where it is
    // Kept beside the recipe's voices, index for index, so the length check further down can point
    // at the notes of the right voice.
    const std::vector<Node> voiceNodes = f.list("voices");
    std::size_t notes = 0;
    for (auto& node : voiceNodes) {
        r.voices.push_back(readVoice(r, node, instruments, notes));
        const Voice& v = r.voices.back();
        if (v.name.empty()) continue;
        // emplace leaves the first entry in place, so the fault tells where the name was first
        // used. Unnamed voices never get here and may be many.
        auto [it, fresh] =
            names.emplace(v.name, node.file().name() + ":" + std::to_string(node.file().lineOfPath(node.path())));
        if (!fresh) node.fail("the voice name \"" + v.name + "\" is taken (" + it->second + ")");
    }
    f.finish();

    // Starts are compared after repeats are laid out: with length 8 and a 4-beat pattern repeated
    // 3 times, the note at beat 8 is refused. A note that starts earlier may sound past the
    // length.
    if (r.lengthBeats)
        for (std::size_t vi = 0; vi < r.voices.size(); ++vi)
            for (const Note& n : r.voices[vi].notes)
                if (n.beat >= *r.lengthBeats)
                    Node(root.fileRef(), &voiceNodes[vi].json().at("notes"), memberPath(voiceNodes[vi].path(), "notes"))
                        .fail("a note starts at beat " + shown(n.beat) + ", at or after the recipe's length of " +
                              shown(*r.lengthBeats) + " beats");
    // A given length was already found to be above zero, so only a recipe with neither length nor
    // notes ends here.
    if (lengthOf(r) == 0) root.fail("makes no sound: it needs notes, or a \"length\" of silence");
    if (double(lengthOf(r)) > kMaxSeconds * kSampleRate)
        root.fail("lasts more than " + shown(kMaxSeconds / 60) + " minutes with the echoes of its last notes");
    // The note limit alone does not bound the work: a 16-note chord held for 10 minutes is one
    // note but 160 minutes of frames.
    if (workOf(r) > kMaxWork)
        root.fail("asks for more than " + std::to_string(kMaxWork / kSampleRate / 60) +
                  " minutes of notes in all, releases included");
    return r;
}

// An empty result stands for all voices, which is why an empty list of names is refused. Otherwise
// the indices keep the order in which the names were given.
std::vector<std::size_t> selectVoices(const synth::Recipe& recipe, const std::optional<Node>& names,
                                      const std::string& recipeName) {
    std::vector<std::size_t> out;
    if (!names) return out;
    auto items = names->items();
    if (items.empty()) names->fail("needs at least one voice");
    for (auto& n : items) {
        const std::string& name = n.asNonEmptyString();
        std::size_t i = 0;
        while (i < recipe.voices.size() && recipe.voices[i].name != name) ++i;
        if (i == recipe.voices.size()) n.fail(recipeName + " has no voice \"" + name + "\"");
        if (std::find(out.begin(), out.end(), i) != out.end()) n.fail("names the voice \"" + name + "\" twice");
        out.push_back(i);
    }
    return out;
}

}  // namespace compiler
