// The new-game question: OK clears the progress and saves it cleared, or
// keeps it whole when the save fails; Back changes nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "MenusFixture.h"
#include "platform/storage/SaveStore.h"
#include "trelvox/utils/SharedObject.h"
#include "trelvox/utils/Utils.h"

namespace {

using menus_test::MenusGame;
using trelvox::base::ListRef;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::Script;

// The question (7) with OK at (10, 10) and Back at (40, 10), the story's
// start (78) and the title (3).
struct Question {
    // Both buttons are 8 x 8, so the tests press their centres: (14, 14) for OK and (44, 14) for
    // Back.
    Question() {
        g.game();
        g.type(101, "ActorEvents_101");
        g.type(267, "ActorEvents_267");
        g.scene(7, "newgame", R"("eventBehavior": "SceneEvents_7", "actors": [
            {"id": 1, "type": "Type101", "x": 10, "y": 10}, {"id": 2, "type": "Type267", "x": 40, "y": 10}])");
        // The target scenes have to exist for a switch to be requested, even where a test never
        // enters them.
        g.scene(78, "Story");
        g.scene(3, "Title");
    }
    // A player well into the game: ten medal entries of 3, forty scores.
    void progress() {
        // The lengths lie on either side of 37: the medals have to grow and the scores have
        // entries beyond the part that is cleared. The references are kept so that tests can tell
        // a changed list from a replaced one.
        medals = std::make_shared<ValueList>(10, Value(3));
        scores = std::make_shared<ValueList>(40, Value(100));
        const std::pair<const char*, Value> values[] = {
            {"LevelNumber", Value(12)},
            {"MaxHelpR", Value(6)},
            {"MaxHelpV", Value(4)},
            {"DisplayedLastAchievment", Value(true)},
            {"MedalsPerLevel", Value(medals)},
            {"ScorePerLevel", Value(scores)},
            {"Langage", Value(1)},
            {"HelpShown", Value(true)},
            {"phase", Value(2)},
            {"GamePlay", Value(true)},
            {"Cinematic", Value(true)},
        };
        for (const auto& [name, v] : values) Script::setGameAttribute(name, v);
    }
    // The progress as text, to compare before and after.
    static std::string snapshot() {
        // Holds just the six attributes that OK clears. Lists are written out by content, so a
        // list emptied in place changes the text although the reference is the same.
        std::string out;
        for (const char* name :
             {"LevelNumber", "MaxHelpR", "MaxHelpV", "DisplayedLastAchievment", "MedalsPerLevel", "ScorePerLevel"})
            out += std::string(name) + "=" + Script::getGameAttribute(name).toString() + ";";
        return out;
    }
    void enter() {
        g.start();
        // The progress is set after the engine starts and before scene 7 is entered, so the scene
        // meets GamePlay and Cinematic as true and its turning them off can be seen.
        progress();
        g.enter(7);
    }

    MenusGame g;
    ListRef medals, scores;
};

TEST(NewGame, OkClearsTheProgressSavesItClearedAndStartsTheStory) {
    Question q;
    q.enter();
    // Checked before the press: entering the question ends play, whichever button follows.
    EXPECT_EQ(Script::getGameAttribute("GamePlay"), Value(false));
    EXPECT_EQ(Script::getGameAttribute("Cinematic"), Value(false));
    // Pressing is enough; the button acts without waiting for the release.
    q.g.press(14, 14);
    EXPECT_EQ(q.g.requested(), (MenusGame::Switch{78, 0.5, 1}));

    // Run on both the live attributes and the saved ones, so the two cannot drift apart. An ASSERT
    // failing inside leaves the lambda alone, and the checks after the call still run.
    auto check = [&](const trelvox::base::ValueMap& attributes, const char* where) {
        SCOPED_TRACE(where);
        EXPECT_EQ(attributes.get("LevelNumber"), Value(0));
        EXPECT_EQ(attributes.get("MaxHelpR"), Value(-1));
        EXPECT_EQ(attributes.get("MaxHelpV"), Value(-1));
        EXPECT_EQ(attributes.get("DisplayedLastAchievment"), Value(false));
        EXPECT_EQ(attributes.get("Langage"), Value(1)) << "kept";
        EXPECT_EQ(attributes.get("HelpShown"), Value(true)) << "kept";
        EXPECT_EQ(attributes.get("phase"), Value(2)) << "kept";
        ListRef m = attributes.get("MedalsPerLevel").listRef(), s = attributes.get("ScorePerLevel").listRef();
        ASSERT_TRUE(m && s);
        EXPECT_EQ(*m, ValueList(37, Value(0))) << "ten entries grown to 37";
        ASSERT_EQ(s->size(), 40u);
        // Clearing covers the first 37 scores. The three beyond, at indexes 37 to 39, keep their
        // 100, and the list is not cut short.
        for (std::size_t i = 0; i < 40; ++i) EXPECT_EQ((*s)[i], Value(i < 37 ? 0 : 100)) << i;
    };
    trelvox::base::ValueMap now;
    for (const char* name : {"LevelNumber", "MaxHelpR", "MaxHelpV", "DisplayedLastAchievment", "Langage", "HelpShown",
                             "phase", "MedalsPerLevel", "ScorePerLevel"})
        now.set(name, Script::getGameAttribute(name));
    check(now, "in the game");
    // The list object must survive, so that whatever else holds a reference to it sees the zeros
    // too.
    EXPECT_EQ(Script::getGameAttribute("MedalsPerLevel").listRef(), q.medals) << "changed in place";
    check(q.g.saved(), "in the slot, as the next run reads it");
    EXPECT_EQ(q.g.enterRequested(), 78);
}

TEST(NewGame, WhenTheSaveFailsTheProgressStaysAndTheTitleReturns) {
    Question q;
    // enter() is not used here, because the old progress must be saved and the slot blocked
    // between setting the attributes and opening the question.
    q.g.start();
    q.progress();
    ASSERT_TRUE(q.g.saveProgress());
    const std::string before = Question::snapshot();
    // A folder in the slot's place: the save is refused as it is handed over.
    trelvox::utils::Utils::waitForSaves();
    const std::filesystem::path slot = platform::storage::SaveStore(q.g.saves.path()).slotPath("mySave");
    // The good save is moved aside rather than deleted, so it can be put back and read at the end.
    // The wait above comes first, so that the file is complete before it is renamed.
    const std::filesystem::path kept = slot.string() + ".kept";
    std::filesystem::rename(slot, kept);
    std::filesystem::create_directory(slot);
    q.g.enter(7);

    q.g.press(14, 14);
    // The failure leads to the title (3), not the story (78), with the same fades as Back.
    EXPECT_EQ(q.g.requested(), (MenusGame::Switch{3, 0.5, 0.5}));
    EXPECT_EQ(Question::snapshot(), before);
    // The text comparison above would also accept a fresh copy; this one demands the original
    // list, refilled with its threes.
    EXPECT_EQ(Script::getGameAttribute("MedalsPerLevel").listRef(), q.medals) << "the same list, its entries back";
    EXPECT_TRUE(q.g.traces.contains("New game not saved: the progress is kept"));
    // The directory must go before the file can be renamed back to its path. Removal throws if the
    // directory is not empty, so it also shows that nothing was written inside.
    std::filesystem::remove(slot);
    std::filesystem::rename(kept, slot);
    EXPECT_EQ(q.g.saved().get("LevelNumber"), Value(12)) << "the slot holds the old progress";
}

TEST(NewGame, ADamagedListIsReplacedByOneOfZeros) {
    Question q;
    q.enter();
    // One list becomes text and the other null, after the scene is entered, so it is the press on
    // OK that has to cope with them.
    Script::setGameAttribute("MedalsPerLevel", Value("lost"));
    Script::setGameAttribute("ScorePerLevel", Value());
    q.g.press(14, 14);
    EXPECT_EQ(*Script::getGameAttribute("MedalsPerLevel").listRef(), ValueList(37, Value(0)));
    // 37 entries this time, not 40: there was no old list whose extra scores could be kept.
    EXPECT_EQ(*Script::getGameAttribute("ScorePerLevel").listRef(), ValueList(37, Value(0)));
    EXPECT_EQ(q.g.requested().scene, 78);
}

TEST(NewGame, BackReturnsToTheTitleAndChangesNothing) {
    Question q;
    q.enter();
    const std::string before = Question::snapshot();
    q.g.press(44, 14);
    EXPECT_EQ(q.g.requested(), (MenusGame::Switch{3, 0.5, 0.5}));
    EXPECT_EQ(Question::snapshot(), before);
    // enter() saves nothing itself, so a LevelNumber in the slot could have come from the Back
    // button alone.
    EXPECT_FALSE(q.g.saved().find("LevelNumber")) << "nothing saved";
}

}  // namespace
