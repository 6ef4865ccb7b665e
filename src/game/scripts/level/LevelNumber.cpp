/*
 * Turns the rising score of one board into a medal and carries the result into the saved progress.
 * Each reported score can raise the medal and show its star; once the board is won, the medal, the
 * score and the unlocked level go into game attributes. Recording may run again for a better
 * medal, but _Saved lets one save through per board, whichever of the timer, the end of the scene
 * or the move to the next scene asks first.
 */
#include "game/scripts/level/LevelNumber.h"

#include "trelvox/base/Trace.h"
#include "trelvox/data/Scene.h"

namespace game::scripts {

namespace {

using trelvox::base::ListRef;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::Script;

double askManagerNumber(const char* msg) { return number(flow::askManager(msg)); }

// One of the per-level lists of the progress. Anything else under its name
// would lose the progress recorded into it: it becomes a list of zeros.
ListRef levelList(const std::string& name) {
    // The callers change the returned list in place and do not store it again, so it has to be the
    // list the attribute holds, not a copy.
    const Value v = Script::getGameAttribute(name);
    if (v.isList()) return v.listRef();
    TRACE("Game attribute " + name + " is not a list; it starts again as " + std::to_string(LEVELS) + " zeros");
    auto list = std::make_shared<ValueList>(LEVELS, Value(0));
    Script::setGameAttribute(name, Value(list));
    return list;
}

// An index outside the list reads as 0, so a level without a record loses to any positive medal or
// score.
double entry(const ListRef& list, int i) {
    if (i < 0 || std::size_t(i) >= list->size()) return 0;
    return number((*list)[i]);
}

// Grows the list up to the entry.
void setEntry(const ListRef& list, int i, double value) {
    if (i < 0) return;
    // The gap is filled with zeros: writing entry 40 of a 37-entry list makes it 41 long, with
    // entries 37 to 39 at 0.
    if (std::size_t(i) >= list->size()) list->resize(std::size_t(i) + 1, Value(0));
    (*list)[i] = Value(value);
}

}  // namespace

TRELVOX_SCRIPT_MEMBERS(LevelNumber, Timed) {
    TRELVOX_ATTRIBUTE_AS(_LevelNumero, "Level to unlock");
    TRELVOX_ATTRIBUTE(_NEXTscene);
    TRELVOX_ATTRIBUTE(_Medal);
    TRELVOX_ATTRIBUTE(_Saved);
    TRELVOX_ATTRIBUTE(_UnlockedGoldMedal);
    TRELVOX_ATTRIBUTE(_NewHighScore);
    TRELVOX_ATTRIBUTE(_FirstWin);
    TRELVOX_METHOD(_customBlock_CheckMedalFromScore);
    TRELVOX_METHOD(_customBlock_SetMedalLevelToGlobal);
    TRELVOX_METHOD(_customBlock_GetLevelNumber);
    TRELVOX_METHOD(_customBlock_GetUnlockedGoldMedal);
    TRELVOX_METHOD(_customBlock_GetNewHighScore);
    TRELVOX_METHOD(_customBlock_DebugSetGoldMedal);
    TRELVOX_METHOD(_customEvent_NextScene);
}

void LevelNumber::init() {
    _Saved = false;
    _UnlockedGoldMedal = false;
    // Only ever raises the attribute: at 3 on level 5 it becomes 5, while at 8 it stays 8.
    if (number(getGameAttribute("LevelNumber")) <= _LevelNumero) setGameAttribute("LevelNumber", _LevelNumero);
    auto self = weakSelf<LevelNumber>();
    addKeyStateListener("right", [self](bool pressed, bool, auto&) {
        auto s = self.lock();
        if (s && s->isEnabled() && pressed) sayToScene(flow::LEVEL_NUMBER, "_customEvent_NextScene");
    });
    // A board left (a retry, any switch) or a run ended before the delayed
    // save would lose the win it recorded: it is written first.
    addSceneEndListener([self](auto&) {
        auto s = self.lock();
        if (s && s->recorded_) s->saveOnce();
    });
}

void LevelNumber::_customBlock_CheckMedalFromScore(double score) {
    const char* star = nullptr;
    // Tested from gold down, so a score that jumps several targets gives one star, the highest.
    // With targets 5, 10 and 15, a score of 12 sets _Medal to 2, and the bronze branch can no
    // longer run. A medal already held is not awarded twice.
    if (_Medal < 3 && askManagerNumber("_customBlock_GetGoldTargetScore") <= score) {
        _Medal = 3;
        star = "_customBlock_CreateGoldStar";
    } else if (_Medal < 2 && askManagerNumber("_customBlock_GetSilverTargetScore") <= score) {
        _Medal = 2;
        star = "_customBlock_CreateSilverStar";
    } else if (_Medal < 1 && askManagerNumber("_customBlock_GetBronzeTargetScore") <= score) {
        _Medal = 1;
        star = "_customBlock_CreateBronzeStar";
    }
    if (!star) return;
    sayTo(flow::managerSyringe(), flow::SYRINGE, star);
    // Won already, the score still counting up: the new medal is recorded too.
    if (sameAs(getGameAttribute("Etat"), Value("victoire"))) _customBlock_SetMedalLevelToGlobal();
}

void LevelNumber::_customBlock_SetMedalLevelToGlobal() {
    recorded_ = true;
    const int i = whole(_LevelNumero);
    const double medal = _Medal;
    ListRef medals = levelList("MedalsPerLevel");
    // Records only rise: a replay with a lower medal leaves the entry and the gold flag alone.
    if (entry(medals, i) < medal) {
        setEntry(medals, i, medal);
        if (_LevelNumero > 0 && medal == 3) _UnlockedGoldMedal = true;
    }
    // True only for the first win of the furthest level: at 4 on level 4 it becomes 5. A second
    // recording on the same board then skips this, but _FirstWin stays set, so a first win is not
    // also announced as a high score.
    if (number(getGameAttribute("LevelNumber")) <= _LevelNumero) {
        _FirstWin = true;
        setGameAttribute("LevelNumber", _LevelNumero + 1);
    }
    const double score = askManagerNumber("_customBlock_GetScore");
    ListRef scores = levelList("ScorePerLevel");
    if (entry(scores, i) < score) {
        setEntry(scores, i, askManagerNumber("_customBlock_GetScore"));
        if (!_FirstWin) _NewHighScore = true;
    }
    // The second's wait lets a medal that arrives just after the win be recorded before the save.
    later(1000, [](LevelNumber& l) {
        if (l._Saved) {
            // The one save of the board is made; the scratch list is emptied all the same.
            setGameAttribute("TempList", Value(std::make_shared<ValueList>()));
            return;
        }
        l.saveOnce();
    });
}

void LevelNumber::saveOnce() {
    if (_Saved) return;
    _Saved = true;
    saveProgress();
}

double LevelNumber::_customBlock_GetLevelNumber() { return _LevelNumero; }
bool LevelNumber::_customBlock_GetUnlockedGoldMedal() { return _UnlockedGoldMedal; }
bool LevelNumber::_customBlock_GetNewHighScore() { return _NewHighScore; }
void LevelNumber::_customBlock_DebugSetGoldMedal() { _UnlockedGoldMedal = true; }

// Saves even when no win was recorded, and does so before the switch, so the scene-end listener
// finds _Saved set. Without a next scene the board stays open.
void LevelNumber::_customEvent_NextScene() {
    saveOnce();
    if (!_NEXTscene) {
        TRACE("Level_Number: no next scene to switch to");
        return;
    }
    switchScene(_NEXTscene->getID(), createFadeOut(1, 0), createFadeIn(1, 0));
}

}  // namespace game::scripts
