// The player's saved progress on the game the build writes, played by the
// game's scripts: a win kept when its board is left at once, the game's own
// web pages whatever a save holds, damaged saved values kept where they can
// be, damaged save files kept up to their damage as the level select shows,
// and a save whose lists hold themselves freed.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "BoardPlayer.h"
#include "game/scripts/kit/GameHelpers.h"
#include "game/scripts/menus/MapButton.h"
#include "platform/storage/SaveStore.h"
#include "support/CompiledGame.h"
#include "support/RecordCapture.h"
#include "support/TraceCapture.h"
#include "trelvox/base/Value.h"
#include "trelvox/behavior/BehaviorManager.h"
#include "trelvox/behavior/Script.h"
#include "trelvox/data/GameModel.h"
#include "trelvox/utils/SaveFormat.h"
#include "trelvox/utils/SharedObject.h"
#include "trelvox/utils/Utils.h"

namespace {

using game::testing::BoardPlayer;
using game::testing::GameRun;
using trelvox::base::ListRef;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::base::ValueMap;
using trelvox::behavior::Script;
using trelvox::engine::ActorPtr;
using trelvox::utils::SharedObjectStore;
namespace fs = std::filesystem;
namespace gs = game::scripts;

constexpr int kAbout = 0, kTitle = 3, kLoader = 4, kLevelSelect = 6, kFirstBoard = 80;
constexpr int kMapButton = 2106;
constexpr int kRetry = 161, kGamePage = 611, kDevlog = 619, kSocial = 435;

// The slot as an earlier run left it, holding these values alone.
void writeSave(const GameRun& run, const ValueMap& values) {
    SharedObjectStore store{platform::storage::SaveStore(run.saves.path())};
    auto& so = store.getLocal(gs::SAVE_SLOT);
    so.data = std::make_shared<ValueMap>(values);
    ASSERT_TRUE(so.flush().flushed);
}

// What the slot holds on disk, as the next run reads it.
ValueMap saved(const GameRun& run) {
    SharedObjectStore store{platform::storage::SaveStore(run.saves.path())};
    return *store.getLocal(gs::SAVE_SLOT).data;
}

// The loader entered as a new run enters it, on a store opened afresh: it
// loads the slot.
void load(GameRun& run) {
    trelvox::utils::Utils::setSharedObjectStore(
        std::make_shared<SharedObjectStore>(platform::storage::SaveStore(run.saves.path())));
    Script::switchScene(kLoader);
    run.wait(50);
    ASSERT_EQ(Script::getCurrentScene(), kLoader);
}

void enter(GameRun& run, int scene) {
    Script::switchScene(scene);
    run.wait(1000);
    ASSERT_EQ(Script::getCurrentScene(), scene);
}

ActorPtr live(int type) {
    auto actors = gs::liveActorsOfType(type);
    return actors.empty() ? nullptr : actors.front();
}

double entry(const Value& list, std::size_t i) {
    return list.isList() && i < list.listRef()->size() ? (*list.listRef())[i].asNumber() : -1;
}

// The first board won and retried at once, long before the second its save
// waits after the victory: the save holds the win, and the board starts again.
TEST(SavedProgress, AWinIsKeptWhenItsBoardIsRetriedAtOnce) {
    BoardPlayer p(kFirstBoard, 1);
    ASSERT_TRUE(p.start()) << "the board never opened";
    std::string why;
    ASSERT_TRUE(p.clear(why)) << why;
    const auto state = [] { return Script::getGameAttribute("Etat").toString(); };
    ASSERT_TRUE(p.waitFor([&] { return state() == "victoire"; }, 5000)) << "the board was not won";
    const double medal = entry(Script::getGameAttribute("MedalsPerLevel"), 0);
    const double score = entry(Script::getGameAttribute("ScorePerLevel"), 0);
    ASSERT_GT(score, 0);
    EXPECT_EQ(Script::getGameAttribute("LevelNumber").asNumber(), 1);

    trelvox::testing::RecordCapture record;
    ActorPtr retry = live(kRetry);
    ASSERT_TRUE(retry);
    p.clickOn(retry);
    ASSERT_TRUE(p.waitFor([&] { return state() == "defaite"; }, 1000)) << "the board did not start again";
    const ValueMap slot = saved(p.run);
    EXPECT_EQ(slot.get("LevelNumber").asNumber(), 1);
    EXPECT_EQ(entry(slot.get("MedalsPerLevel"), 0), medal);
    EXPECT_EQ(entry(slot.get("ScorePerLevel"), 0), score);

    // Once: the board that starts again saves nothing of its own, and it plays on.
    EXPECT_TRUE(p.start()) << "the retried board never opened";
    EXPECT_EQ(record.of("saveWritten").size(), 1u);
}

// A save that carries other pages, loaded as a run starts: every link still
// opens the page the game's data gives.
TEST(SavedProgress, TheLinksOpenTheGamesOwnPagesWhateverTheSaveHolds) {
    GameRun run(kAbout, 1);
    const char* names[] = {gs::GAME_PAGE_ATTRIBUTE, gs::DEVLOG_ATTRIBUTE, gs::SOCIAL_PAGE_ATTRIBUTE};
    ValueMap hostile;
    for (const char* name : names) hostile.set(name, Value("https://elsewhere.example/" + std::string(name)));
    hostile.set("LevelNumber", Value(4));
    writeSave(run, hostile);
    ASSERT_NO_FATAL_FAILURE(load(run));
    EXPECT_EQ(Script::getGameAttribute("LevelNumber").asNumber(), 4) << "the rest of the save is loaded";

    std::vector<std::string> expected;
    for (const char* name : names) {
        const Value page = gs::gameDataValue(name);
        ASSERT_TRUE(page.isText()) << name;
        EXPECT_EQ(page.toString().rfind("https://", 0), 0u) << page.toString();
        EXPECT_EQ(Script::getGameAttribute(name).toString(), page.toString()) << name << " as the data gives it";
        expected.push_back(R"("event":"urlOpened","url":)" + trelvox::base::Record::quote(page.toString()) + "}");
    }
    trelvox::testing::RecordCapture record;
    ASSERT_NO_FATAL_FAILURE(enter(run, kAbout));
    for (int type : {kGamePage, kDevlog}) {
        ActorPtr link = live(type);
        ASSERT_TRUE(link) << type;
        run.clickAt(link->getXCenter(), link->getYCenter());
    }
    ASSERT_NO_FATAL_FAILURE(enter(run, kTitle));
    ActorPtr social = live(kSocial);
    ASSERT_TRUE(social);
    run.clickAt(social->getXCenter(), social->getYCenter());
    EXPECT_EQ(record.of("urlOpened"), expected);
}

// A damaged save keeps what can be kept: a number out of its range is
// brought into it, and only what is no number takes the default.
TEST(SavedProgress, ADamagedSaveKeepsWhatCanBeKept) {
    GameRun run(kAbout, 1);
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        int index;  // -1: the attribute itself, else an entry of its list
        Value saved;
        double loaded;
    };
    const Case cases[] = {
        {"LevelNumber", -1, Value(7.5), 7},  {"LevelNumber", -1, Value(38), 37},
        {"LevelNumber", -1, Value(-3), 0},   {"LevelNumber", -1, Value(kNaN), 0},
        {"Langage", -1, Value(1.5), 1},      {"MedalsPerLevel", 4, Value(2.9), 2},
        {"MedalsPerLevel", 4, Value(7), 3},  {"MedalsPerLevel", 4, Value("gold"), 0},
        {"ScorePerLevel", 2, Value(-12), 0}, {"ScorePerLevel", 2, Value(12.5), 12.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "[" + std::to_string(c.index) + "] " + c.saved.toString());
        ValueMap save;
        if (c.index < 0) {
            save.set(c.name, c.saved);
        } else {
            auto list = std::make_shared<ValueList>(std::size_t(gs::LEVELS), Value(1));
            (*list)[c.index] = c.saved;
            save.set(c.name, Value(list));
        }
        writeSave(run, save);
        trelvox::testing::TraceCapture traces;
        ASSERT_NO_FATAL_FAILURE(load(run));
        const Value now = Script::getGameAttribute(c.name);
        EXPECT_EQ(c.index < 0 ? now.asNumber() : entry(now, c.index), c.loaded);
        if (c.index >= 0) {
            EXPECT_EQ(entry(now, c.index + 1), 1) << "its neighbour kept";
        }
        int changes = 0;
        for (const auto& m : traces.messages()) changes += m.rfind("Saved ", 0) == 0;
        EXPECT_EQ(changes, c.saved.isNumber() && c.saved.asNumber() == c.loaded ? 0 : 1);
    }
}

// What the level select shows of the progress: the levels whose buttons
// are open, and the medal under each of the first three.
struct Shown {
    std::set<int> open;
    std::vector<int> medals;
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& s) {
    out << "open {";
    for (int l : s.open) out << ' ' << l;
    out << " }, medals";
    for (int m : s.medals) out << ' ' << m;
    return out;
}

Shown levelSelect(GameRun& run) {
    enter(run, kLevelSelect);
    Shown shown;
    shown.medals.assign(3, -1);
    for (const ActorPtr& b : Script::getActorsOfType(Script::getActorType(kMapButton))) {
        auto& m = dynamic_cast<trelvox::behavior::BehaviorManager&>(*b->behaviors);
        auto map = std::dynamic_pointer_cast<game::scripts::MapButton>(m.cache.at("Selection_Level")->script);
        if (!map) continue;
        const int level = int(map->_level);
        if (b->getAnimation() == "vert") shown.open.insert(level);
        if (level < 3 && map->_StarBonus) {
            const std::string& a = map->_StarBonus->getAnimation();
            shown.medals[std::size_t(level)] = a == "un" ? 1 : a == "deux" ? 2 : a.rfind("trois", 0) == 0 ? 3 : 0;
        }
    }
    return shown;
}

// A save file damaged in each way a disk or a hand leaves one: every entry
// before the damage still reaches the level select, and the file is kept
// aside; a value of the wrong kind alone takes its default, the file kept in
// place. One error says each time what happened.
TEST(SavedProgress, TheLevelSelectShowsWhatADamagedSaveStillHolds) {
    GameRun run(kAbout, 1);
    // Five levels open, gold, silver and bronze on the first three.
    auto save = [](const Value& level, const Value& medals, const Value& language, const Value& help) {
        auto scores = std::make_shared<ValueList>(std::size_t(gs::LEVELS), Value(0));
        ValueMap m;
        m.set("LevelNumber", level);
        m.set("MedalsPerLevel", medals);
        m.set("Langage", language);
        m.set("HelpShown", help);
        m.set("ScorePerLevel", Value(scores));
        return trelvox::utils::SaveFormat::encode(m);
    };
    auto medals = std::make_shared<ValueList>(std::size_t(gs::LEVELS), Value(0));
    (*medals)[0] = Value(3);
    (*medals)[1] = Value(2);
    (*medals)[2] = Value(1);
    const Value won(medals), five(5), french(1), closed(false);
    const std::string sound = save(five, won, french, closed);
    const auto at = [&](const std::string& needle) { return sound.find(needle); };
    const auto flipped = [&](std::size_t offset, char to) {
        std::string s = sound;
        s[offset] = to;
        return s;
    };
    std::string twice = sound;  // an older LevelNumber ahead of the newer one
    twice.insert(std::string(R"({"data":[)").size(), R"(["LevelNumber",2],)");

    const Shown progress{{0, 1, 2, 3, 4, 5}, {3, 2, 1}}, noMedals{{0, 1, 2, 3, 4, 5}, {0, 0, 0}},
        nothing{{0}, {0, 0, 0}}, medalsOnly{{0}, {3, 2, 1}};
    struct Case {
        const char* name;
        std::string bytes;
        Shown shown;
        bool keptAside;
        const char* error;  // what the one error line holds
    };
    const Case cases[] = {
        {"a sound save", sound, progress, false, nullptr},
        {"cut in its first entry", sound.substr(0, at(",5]")), nothing, true, "Failed to read save file"},
        {"cut in the medals", sound.substr(0, at("[3,2,1") + 4), noMedals, true,
         "is damaged, 1 entry (LevelNumber) read"},
        {"cut after the medals", sound.substr(0, at(R"(["Langage")") + 5), progress, true,
         "is damaged, 2 entries (LevelNumber, MedalsPerLevel) read"},
        {"a byte flipped in the language", flipped(at(R"(["Langage")"), '{'), progress, true,
         "is damaged, 2 entries (LevelNumber, MedalsPerLevel) read"},
        {"its header lost", sound.substr(0, at(R"(,"format")")) + "}", progress, true, "/format: not a trelvox save"},
        {"a key given twice", twice, progress, true, R"(key "LevelNumber" given twice)"},
        {"LevelNumber as a text", save(Value("5"), won, french, closed), medalsOnly, false, "LevelNumber is String"},
        {"Langage as a text", save(five, won, Value("fr"), closed), progress, false, "Langage is String"},
        {"MedalsPerLevel as a number", save(five, Value(3), french, closed), noMedals, false,
         "MedalsPerLevel is Int, expected Array; it takes its default (a list of 37)"},
        {"HelpShown as 1", save(five, won, french, Value(1)), progress, false,
         "HelpShown is Int, expected Bool; it takes its default false"},
    };
    const fs::path slot = platform::storage::SaveStore(run.saves.path()).slotPath(gs::SAVE_SLOT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new start: the game's own values, and the slot as the case has it.
        for (const auto& [name, value] : *trelvox::data::GameModel::get().gameAttributes)
            Script::setGameAttribute(name, trelvox::utils::Utils::clone(value));
        for (const auto& e : fs::directory_iterator(run.saves.path())) fs::remove(e.path());
        { std::ofstream(slot, std::ios::binary) << c.bytes; }
        trelvox::testing::ErrorCapture errors;
        ASSERT_NO_FATAL_FAILURE(load(run));
        EXPECT_FALSE(Script::getGameAttribute("HelpShown").asBoolean());
        if (c.error) {
            ASSERT_EQ(errors.errors().size(), 1u);
            EXPECT_NE(errors.errors()[0].find(c.error), std::string::npos) << errors.errors()[0];
        } else {
            EXPECT_TRUE(errors.errors().empty()) << errors.errors()[0];
        }
        EXPECT_EQ(fs::exists(slot.string() + ".corrupt-1"), c.keptAside);
        EXPECT_EQ(fs::exists(slot), !c.keptAside);
        EXPECT_EQ(levelSelect(run), c.shown);
    }
}

// Lists of a save that hold themselves, at the top, inside a level's list
// and deep in a map: the game's copies and the slot's own are freed, the
// first when the game loads them, the others when the game saves over them.
TEST(SavedProgress, ASaveWhoseListsHoldThemselvesIsFreed) {
    std::weak_ptr<ValueList> copies[3], slotCopy;
    {
        GameRun run(kAbout, 1);
        auto scratch = std::make_shared<ValueList>();
        scratch->push_back(Value(scratch));
        auto medals = std::make_shared<ValueList>(std::size_t(gs::LEVELS), Value(2));
        (*medals)[5] = Value(medals);
        auto deep = std::make_shared<ValueList>();
        auto notes = std::make_shared<ValueMap>();
        notes->set("again", Value(deep));
        deep->push_back(Value(notes));
        deep->push_back(Value(deep));
        ValueMap save;
        save.set("TempList", Value(scratch));
        save.set("MedalsPerLevel", Value(medals));
        save.set("Notes", Value(notes));
        writeSave(run, save);
        // The test's own cycles go too.
        trelvox::utils::Utils::breakCycles(Value(std::make_shared<ValueMap>(save)));

        ASSERT_NO_FATAL_FAILURE(load(run));
        copies[0] = Script::getGameAttribute("TempList").listRef();
        copies[1] = Script::getGameAttribute("MedalsPerLevel").listRef();
        ASSERT_TRUE(Script::getGameAttribute("Notes").isMap());
        copies[2] = Script::getGameAttribute("Notes").mapRef()->get("again").listRef();
        for (const auto& c : copies) EXPECT_FALSE(c.expired()) << "loaded";
        ListRef loadedMedals = copies[1].lock();
        EXPECT_EQ(entry(Value(loadedMedals), 5), 0) << "the entry that held its list";
        EXPECT_EQ(entry(Value(loadedMedals), 6), 2);
        loadedMedals.reset();

        slotCopy = trelvox::utils::Utils::openSharedObject(gs::SAVE_SLOT)->data->get("TempList").listRef();
        ASSERT_FALSE(slotCopy.expired());
        // The game's save point replaces the scratch list and what the slot held.
        gs::saveProgress();
        EXPECT_TRUE(copies[0].expired()) << "the loaded scratch list, replaced";
        EXPECT_TRUE(slotCopy.expired()) << "the slot's old scratch list, saved over";
    }
    for (const auto& c : copies) EXPECT_TRUE(c.expired()) << "gone with the run";
}

}  // namespace
