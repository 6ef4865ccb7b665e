// links: trelvox_records
// Reading every record of a scene file with 100,000 customised actor
// placements (two behaviours of three attribute values each), against a
// baseline that only touches the same bytes. And reading the values of game
// attributes that all name one long stored text, against attributes of the
// same count whose texts are all different and as many bytes in all.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "trelvox/records/QelRecords.h"
#include "trelvox/qel/io/QelReader.h"
#include "trelvox/qel/io/QelWriter.h"

namespace {

using namespace trelvox::records;
using trelvox::base::ObjectRef;
using trelvox::base::Value;

// Two files are built in memory with the writer and read back through the record classes, so the
// timings need nothing from disk. sceneFile() and attributeFile() build their bytes once and keep
// them for the whole run. Each reading benchmark parses its file and takes the root before the
// timed loop, so the loop measures the getters and list walks, not the opening. TouchSameBytes
// goes over the scene bytes without any record class, and both scene benchmarks report records/s
// and bytes/s so that the two can be compared.
constexpr int kActors = 100000;
constexpr int kSnippets = 2;
constexpr int kAttributes = 3;
// One scene plus, for each actor, itself and its two snippets with three attributes each: 1 +
// 100000 * (1 + 2 * (1 + 3)) = 900001. ReadEveryRecord counts the same records one by one, so a
// level added to the file has to be added here and in its loops.
constexpr int64_t kRecords = 1 + int64_t(kActors) * (1 + kSnippets * (1 + kAttributes));

const std::vector<uint8_t>& sceneFile() {
    // The static is filled on the first call and later calls return the same vector. Both
    // benchmarks make their first call before their timed loop, so the building is not measured.
    static const std::vector<uint8_t> bytes = [] {
        auto w = std::make_shared<trelvox::qel::io::QelWriter>(Typedefs::get());
        auto s = std::make_shared<scene::QelScene>(w);
        s->allocateNew();
        s->setName("Bench");
        auto& actors = s->createActorInstances(kActors);
        for (int i = 0; i < kActors; ++i) {
            auto& a = actors.getNextObject();
            a.setAid(i);
            a.setId(i % 50);
            a.setCustomized(true);
            a.setX(i);
            a.setY(-i);
            a.setScaleX(1.0);
            a.setScaleY(1.0);
            auto& snippets = a.createSnippets(kSnippets);
            for (int j = 0; j < kSnippets; ++j) {
                auto& sn = snippets.getNextObject();
                sn.setEnabled(true);
                sn.setId(100 + j);
                auto& props = sn.createProperties(kAttributes);
                for (int k = 0; k < kAttributes; ++k) {
                    auto& p = props.getNextObject();
                    p.setId(k);
                    p.setType(k == 0 ? "number" : k == 1 ? "int" : "boolean");
                    // The three attributes carry a double, an int and a bool, so the reader meets
                    // three kinds of value. Actor 3 gets 1.5, 3 and false.
                    p.setValue(k == 0 ? Value(i * 0.5) : k == 1 ? Value(i) : Value(i % 2 == 0));
                }
            }
        }
        // The root is set and the file finished only after the whole tree is filled in.
        w->setRoot(Value(ObjectRef(s)));
        return w->finish();
    }();
    return bytes;
}

void ReadEveryRecord(benchmark::State& state) {
    auto reader = std::make_shared<trelvox::qel::io::QelReader>(Typedefs::get(), false, true);
    reader->readData(sceneFile(), "bench.qel");
    auto root = reader->getRoot().as<scene::QelScene>();
    // Counts over all iterations together, unlike kRecords, which is one pass.
    int64_t records = 0;
    for (auto _ : state) {
        double sum = 0;
        sum += root->getWidth();
        ++records;
        // The same root is walked again in every iteration, so this relies on the list starting
        // from its first element each time it is asked for. The loop takes exactly length()
        // objects from it.
        auto& actors = root->getActorInstances();
        for (int i = 0, n = actors.length(); i < n; ++i) {
            auto& a = actors.getNextObject();
            sum += a.getAngle() + a.getAid() + a.getCustomized() + a.getGroupID() + a.getId() + a.getScaleX() +
                   a.getScaleY() + a.getX() + a.getY() + a.getZ() + a.getOrderInLayer() + double(a.getName().size());
            ++records;
            auto& snippets = a.getSnippets();
            for (int j = 0, m = snippets.length(); j < m; ++j) {
                auto& sn = snippets.getNextObject();
                sum += sn.getEnabled() + sn.getId();
                ++records;
                auto& props = sn.getProperties();
                for (int k = 0, l = props.length(); k < l; ++k) {
                    auto& p = props.getNextObject();
                    // The value is taken out as a Value and then turned into a number, so both
                    // costs are in the figure.
                    Value v = p.getValue();
                    sum += p.getId() + double(p.getType().size()) + v.asNumber();
                    ++records;
                }
            }
        }
        // Every field read went into sum, and handing sum over here keeps the compiler from
        // dropping the reads.
        benchmark::DoNotOptimize(sum);
    }
    // The count already covers all iterations, so it is divided by the time as it stands.
    state.counters["records/s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
    state.counters["records"] = double(kRecords);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sceneFile().size()));
}
BENCHMARK(ReadEveryRecord)->Unit(benchmark::kMillisecond);

// The memory-bandwidth limit: every byte of the file read once, as
// big-endian words, with no decoding. Its records/s is the same record count
// over this time.
void TouchSameBytes(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = sceneFile();
    for (auto _ : state) {
        uint64_t sum = 0;
        const uint8_t* p = bytes.data();
        // Rounded down to a multiple of four so that p[i + 3] stays inside the buffer: a size of
        // 10 gives 8.
        std::size_t n = bytes.size() & ~std::size_t(3);
        // The bytes are widened to 32 bits unsigned before the shift, since a byte of 0x80 or more
        // shifted by 24 would not fit a signed int.
        for (std::size_t i = 0; i < n; i += 4)
            sum += (uint32_t(p[i]) << 24) | (uint32_t(p[i + 1]) << 16) | (uint32_t(p[i + 2]) << 8) | p[i + 3];
        benchmark::DoNotOptimize(sum);
    }
    // kRecords is one pass, so it is multiplied by the iterations here.
    state.counters["records/s"] =
        benchmark::Counter(double(kRecords) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(TouchSameBytes)->Unit(benchmark::kMillisecond);

constexpr int kAttributeCount = 2000;
// 262144 bytes. Divided among 2000 attributes that is 131 each after rounding down, so the
// different texts come to 262000 bytes in all.
constexpr int kLongText = 256 << 10;

// A game file whose attributes' values are texts: all one text of
// kLongText bytes, or each a different one of kLongText / kAttributeCount.
const std::vector<uint8_t>& attributeFile(bool oneText) {
    auto make = [](bool one) {
        auto w = std::make_shared<trelvox::qel::io::QelWriter>(Typedefs::get());
        auto game = std::make_shared<game::QelGame>(w);
        game->allocateNew();
        auto& attributes = game->createGameAttributes(kAttributeCount);
        const std::string shared(kLongText, 's');
        for (int i = 0; i < kAttributeCount; ++i) {
            auto& a = attributes.getNextObject();
            a.setKey("attribute" + std::to_string(i));
            std::string own = std::to_string(i);
            // The number is padded with 'd' to 131 bytes. No two texts are equal, because the
            // digits before the first 'd' differ: 1 and 11 part at the second character.
            own.resize(kLongText / kAttributeCount, 'd');
            a.setValue(Value(one ? shared : own));
        }
        w->setRoot(Value(ObjectRef(game)));
        return w->finish();
    };
    // Both files are built on the first call, whichever is asked for, and that call comes before
    // the timed loop.
    static const std::vector<uint8_t> one = make(true), distinct = make(false);
    return oneText ? one : distinct;
}

// Every attribute's value taken out, as the game model keeps them.
void ReadAttributeTexts(benchmark::State& state, bool oneText) {
    auto reader = std::make_shared<trelvox::qel::io::QelReader>(Typedefs::get(), false, true);
    reader->readData(attributeFile(oneText), "attributes.qel");
    auto game = reader->getRoot().as<game::QelGame>();
    std::vector<Value> values;
    // With the room reserved, and kept by clear(), push_back never reallocates inside the timed
    // loop. Destroying the values of the previous pass is timed, though.
    values.reserve(kAttributeCount);
    for (auto _ : state) {
        values.clear();
        auto& attributes = game->getGameAttributes();
        for (int i = 0, n = attributes.length(); i < n; ++i) values.push_back(attributes.getNextObject().getValue());
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["file bytes"] = double(attributeFile(oneText).size());
}
BENCHMARK_CAPTURE(ReadAttributeTexts, OneTextNamedByAll, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ReadAttributeTexts, EachTextItsOwn, false)->Unit(benchmark::kMicrosecond);

}  // namespace
