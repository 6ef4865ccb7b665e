/*
 * Runs a level's button from its medal to the scene switch. Creation reads MedalsPerLevel once and
 * places the medal, then mouse listeners handle hover and click, and an update listener picks the
 * colour from LevelNumber. The card and the restore flag are asked of the scene's behaviour at
 * each use, so a button may exist before either is ready. A click writes progress only when it
 * restores.
 */
#include "game/scripts/menus/MapButton.h"

#include <algorithm>

#include "game/scripts/kit/GameHelpers.h"
#include "game/scripts/menus/MenuHelpers.h"
#include "trelvox/base/Trace.h"
#include "trelvox/data/Scene.h"
#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::TimedTask;
using trelvox::utils::motion::Easing;
using namespace menus;

// The card the scene keeps for the map; none without the scene's script.
ActorPtr card() { return actorOf(Script::sayToScene("SceneEvents_6", "_customBlock_GetAchievmentActor")); }

// Asked at the click and not at creation, because the prompt can switch it on while the buttons
// are already there.
bool restoreOn() { return flag(Script::sayToScene("SceneEvents_6", "_customBlock_GetCheatStatus")); }

// The level's entry of a list; none beyond its ends.
Value levelEntry(const std::string& list, int index) {
    Value v = Script::getGameAttribute(list);
    // The test for a negative index comes before the cast, which would turn -1 into a huge size.
    // In a list of 37 entries, 36 is the last index that gives a value.
    if (!v.isList() || index < 0 || std::size_t(index) >= v.listRef()->size()) return {};
    return (*v.listRef())[std::size_t(index)];
}

}  // namespace

TRELVOX_SCRIPT_MEMBERS(MapButton, ActorScript) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_ATTRIBUTE(_SCENE);
    TRELVOX_ATTRIBUTE(_level);
    TRELVOX_ATTRIBUTE(_StarBonus);
    TRELVOX_ATTRIBUTE(_StarsNumber);
    TRELVOX_METHOD(_customBlock_Cheat);
}

void MapButton::init() {
    if (!actor) return;
    actor->setAlpha(1);
    // Stays null when there is no engine or no "stars" layer; the code that draws the medal tests
    // for that.
    _StarBonus = nullptr;
    if (engine)
        if (auto layer = engine->getLayerByName("stars")) {
            createRecycledActorOnLayer(getActorType(MEDAL_TYPE), actor->getXCenter(),
                                       actor->getY() + actor->getHeight(), *layer);
            _StarBonus = getLastCreatedActor();
        }
    // Shifts the medal back by half its own size and one unit further up: one of 20 by 20 moves by
    // -10 and -11.
    if (_StarBonus)
        _StarBonus->moveBy(-0.5 * _StarBonus->getWidth(), -1 - 0.5 * _StarBonus->getHeight(), 0, &Easing::linear);
    // A text that is no number, or any other kind, counts as no medal.
    _StarsNumber = number(levelEntry("MedalsPerLevel", whole(_level)));
    // Uses the number just read. Medals written later, by a restore for instance, do not change
    // this button's picture or its hover card.
    showMedal();

    auto self = weakSelf<MapButton>();
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (s && state == MOUSE_RELEASE && s->isEnabled()) s->click();
    });
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (!s || state != MOUSE_ENTER || !s->isEnabled() || attributeFlag("HelpShown")) return;
        if (s->_StarsNumber < 3) return;
        sayTo(card(), "ActorEvents_720", "_customBlock_ShowAchievmentAt",
              {Value(s->_level), Value(s->actor->getY() + 32)});
    });
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (!s || state != MOUSE_LEAVE || !s->isEnabled() || attributeFlag("HelpShown")) return;
        sayTo(card(), "ActorEvents_720", "_customBlock_HideAchievment");
    });
    addWhenUpdatedListener([self](double, auto&) {
        auto s = self.lock();
        if (!s || !s->isEnabled()) return;
        // Chosen again at each update, so a change of LevelNumber shows without a new button. With
        // LevelNumber 4, levels up to 4 are "vert" and level 5 is "rouge". The restore does not
        // count here: a button it would open still looks locked.
        s->actor->setAnimation(attributeNumber("LevelNumber") >= s->_level ? "vert" : "rouge");
    });
}

void MapButton::showMedal() {
    if (!_StarBonus) return;
    // With no medal the actor keeps the animation it came with.
    if (_StarsNumber == 1) _StarBonus->setAnimation("un");
    if (_StarsNumber == 2) _StarBonus->setAnimation("deux");
    if (_StarsNumber != 3) return;
    // Later, once the scene's card exists to answer.
    auto self = weakSelf<MapButton>();
    runLater(
        100,
        [self](TimedTask&) {
            auto s = self.lock();
            if (!s || !s->_StarBonus) return;
            // Without a card to answer, the flag is false and the plain "trois" is shown.
            const bool red = flag(sayTo(card(), "Achievment_Text", "_customBlock_GetRedStar", {Value(s->_level)}));
            s->_StarBonus->setAnimation(red ? "troisDeath" : "trois");
        },
        actor);
}

void MapButton::click() {
    if (attributeFlag("HelpShown")) return;
    const double reached = attributeNumber("LevelNumber");
    // With no level reached and the restore on, level 12 opens; once LevelNumber is 1, the flag
    // has no effect and level 12 is refused.
    const bool restoring = reached < 1 && restoreOn();
    const bool opens = reached >= _level || restoring;
    if (!opens) {
        shoutToScene("_customEvent_SoundClickFalse");
        startShakingScreen(0.005, 0.1);
        return;
    }
    // A button without its level's scene opens nothing, and restores nothing.
    if (!_SCENE) {
        TRACE("The button of level " + Value(_level).toString() + " has no scene: it opens nothing");
        return;
    }
    // Written before the switch starts, so that the next scene finds the medals and help pages.
    // LevelNumber itself is left alone.
    if (restoring) _customBlock_Cheat();
    shoutToScene("_customEvent_SoundClick");
    actor->growTo(1.5, 1.5, 0.2, &Easing::linear);
    auto self = weakSelf<MapButton>();
    // Starts at 0.1 seconds and lasts 0.1, so the button vanishes just as its growth ends.
    runLater(
        100,
        [self](TimedTask&) {
            if (auto s = self.lock()) s->actor->fadeTo(0, 0.1, &Easing::linear);
        },
        actor);
    switchToScene(_SCENE->getID(), 1, 1);
}

void MapButton::_customBlock_Cheat() {
    // The list has one entry per level: a level number beyond it writes no further.
    const int below = std::clamp(whole(_level), 0, LEVELS);
    trelvox::base::ListRef medals = levelList("MedalsPerLevel");
    // Level 5 fills entries 0 to 4 and leaves its own entry; level 0 fills none.
    for (int i = 0; i < below; ++i) setEntry(*medals, std::size_t(i), Value(3));
    setGameAttribute("MaxHelpV", 4);
    setGameAttribute("MaxHelpR", 6);
}

}  // namespace game::scripts
