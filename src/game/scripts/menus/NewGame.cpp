#include "game/scripts/menus/NewGame.h"

#include <array>
#include <utility>
#include <vector>

#include "game/scripts/kit/GameHelpers.h"
#include "game/scripts/menus/MenuHelpers.h"
#include "trelvox/base/Trace.h"

namespace game::scripts {

namespace {

using trelvox::base::ListRef;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::Script;
using namespace menus;

// What a new game clears, as it was: the values, and the entries of the
// lists (which are cleared in place, so the list objects alone keep nothing).
class Progress {
public:
    static Progress take() {
        Progress p;
        for (const char* name : kValues) p.values_.emplace_back(name, Script::getGameAttribute(name));
        for (const char* name : kLists) {
            Value v = Script::getGameAttribute(name);
            p.lists_.push_back({name, v, v.isList() ? *v.listRef() : ValueList()});
        }
        return p;
    }
    void restore() const {
        for (const auto& [name, v] : values_) Script::setGameAttribute(name, v);
        for (const auto& l : lists_) {
            if (l.value.isList()) *l.value.listRef() = l.entries;
            Script::setGameAttribute(l.name, l.value);
        }
    }

private:
    static constexpr std::array kValues = {"DisplayedLastAchievment", "LevelNumber", "MaxHelpR", "MaxHelpV"};
    static constexpr std::array kLists = {"MedalsPerLevel", "ScorePerLevel"};
    struct List {
        std::string name;
        Value value;
        ValueList entries;
    };
    std::vector<std::pair<std::string, Value>> values_;
    std::vector<List> lists_;
};

void clearLevels(const std::string& name) {
    ListRef list = levelList(name);
    for (std::size_t i = 0; i < std::size_t(LEVELS); ++i) setEntry(*list, i, Value(0));
}

}  // namespace

TRELVOX_SCRIPT_MEMBERS(NewGame, SceneScript) {
    TRELVOX_METHOD(_customEvent_ButtonOk);
    TRELVOX_METHOD(_customEvent_ButtonBack);
    TRELVOX_METHOD(_customBlock_ResetMedalsPerLevel);
}

void NewGame::init() {
    setGameAttribute("GamePlay", false);
    setGameAttribute("Cinematic", false);
}

void NewGame::_customEvent_ButtonOk() {
    // Cleared first and saved cleared: a confirmed new game survives a quit.
    const Progress before = Progress::take();
    setGameAttribute("DisplayedLastAchievment", false);
    setGameAttribute("LevelNumber", 0);
    setGameAttribute("MaxHelpR", -1);
    setGameAttribute("MaxHelpV", -1);
    _customBlock_ResetMedalsPerLevel();
    bool saved = false;
    saveProgress([&saved](bool ok) { saved = ok; });
    if (saved) {
        switchToScene(STORY_START_SCENE, 0.5, 1);
        return;
    }
    // The slot still holds the old progress: the game goes on with it.
    before.restore();
    TRACE("New game not saved: the progress is kept");
    switchToScene(TITLE_SCENE, 0.5, 0.5);
}

void NewGame::_customEvent_ButtonBack() { switchToScene(TITLE_SCENE, 0.5, 0.5); }

void NewGame::_customBlock_ResetMedalsPerLevel() {
    clearLevels("MedalsPerLevel");
    clearLevels("ScorePerLevel");
}

}  // namespace game::scripts
