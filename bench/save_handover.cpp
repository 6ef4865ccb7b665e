// links: trelvox_utils platform_storage
// What a save costs the frame that asks for it: the game's save point hands
// a record of the game's size (its attributes, two lists of 37 levels) to the
// writer's thread and goes on, in wall-clock time. The peer is the write the
// frame used to do itself, temporary file, sync, rename and sync of the
// folder, of the same bytes into the same folder. The save folder is under
// $TMPDIR (or /tmp); point it at the disk the saves live on to measure that
// disk.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/storage/SaveStore.h"
#include "platform/storage/SaveWriter.h"
#include "trelvox/base/Value.h"
#include "trelvox/utils/SaveFormat.h"
#include "trelvox/utils/SharedObject.h"
#include "trelvox/utils/Utils.h"

namespace {

namespace fs = std::filesystem;
using trelvox::base::Value;
using trelvox::base::ValueList;

fs::path folder() {
    static const fs::path f = fs::temp_directory_path() / ("trelvox-bench-saves-" + std::to_string(::getpid()));
    return f;
}

// The game's attributes at the end of its story, near enough.
void fill(trelvox::utils::SharedObject& so, int round) {
    auto medals = std::make_shared<ValueList>(37, Value(3));
    auto scores = std::make_shared<ValueList>(37, Value(1234.5 + round));
    so.data->set("LevelNumber", Value(37));
    so.data->set("MedalsPerLevel", Value(medals));
    so.data->set("ScorePerLevel", Value(scores));
    for (const char* flag : {"GamePlay", "Cinematic", "HelpShown", "DisplayedLastAchievment", "animationScore"})
        so.data->set(flag, Value(false));
    for (const char* number : {"Langage", "MaxHelpV", "MaxHelpR", "InfectionRatio", "TempNumber", "phase"})
        so.data->set(number, Value(round));
    so.data->set("Etat", Value("victoire"));
    so.data->set("TempList", Value(std::make_shared<ValueList>()));
    so.data->set("WebLinkGamePage", Value(std::string("https://example.org/game")));
}

// The save point as the game calls it: the record encoded and handed over.
void BM_SaveHandedOver(benchmark::State& state) {
    trelvox::utils::SharedObjectStore store{platform::storage::SaveStore(folder())};
    auto& so = store.getLocal("mySave");
    int round = 0;
    for (auto _ : state) {
        fill(so, ++round);
        benchmark::DoNotOptimize(so.flush());
    }
    // Out of the timed loop: the writer finishes its last write.
    store.waitForWrites();
}
BENCHMARK(BM_SaveHandedOver)->UseRealTime()->Unit(benchmark::kMillisecond);

// The peer: the same record encoded and written before the call returns.
void BM_SaveWrittenInTheFrame(benchmark::State& state) {
    trelvox::utils::SharedObjectStore store{platform::storage::SaveStore(folder())};
    auto& so = store.getLocal("mySave");
    int round = 0;
    for (auto _ : state) {
        fill(so, ++round);
        const std::string bytes = trelvox::utils::SaveFormat::encode(*so.data);
        benchmark::DoNotOptimize(store.files().write("mySave", bytes));
    }
}
BENCHMARK(BM_SaveWrittenInTheFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

struct RemoveFolder {
    ~RemoveFolder() {
        platform::storage::SaveWriter::get().waitForAll();
        std::error_code ec;
        fs::remove_all(folder(), ec);
    }
} removeFolder;

}  // namespace
