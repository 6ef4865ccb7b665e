/*
 * Steps a cinematic scene through its texts and then leaves the scene. A delayed start and each OK
 * press both go through _customBlock_PrintNextText, which picks the list for the player's
 * language, sends one text to the box and advances the shared index. When there is no box, no list
 * or no text left, control passes to endSequence, which chooses between the special ending and the
 * timed switch to the next scene. The phase is only a counter kept here for other scripts to raise
 * and read.
 */
#include "game/scripts/story/CinematicControl.h"

#include "game/scripts/story/StoryHelpers.h"
#include "trelvox/base/Trace.h"
#include "trelvox/data/Scene.h"
#include "trelvox/models/Sound.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::base::ValueList;

}  // namespace

CinematicControl::CinematicControl() {
    // Only the English list gets a default. The French one stays null until an attribute fills it,
    // and a null list ends the sequence at the first print.
    _TextSequence_En = std::make_shared<ValueList>(ValueList{Value("Hello World")});
}

TRELVOX_SCRIPT_MEMBERS(CinematicControl, SceneScript) {
    TRELVOX_ATTRIBUTE(_NextScene);
    TRELVOX_ATTRIBUTE(_TextSequence_En);
    TRELVOX_ATTRIBUTE(_TextIndex);
    TRELVOX_ATTRIBUTE(_TextBox);
    TRELVOX_ATTRIBUTE(_phase);
    TRELVOX_ATTRIBUTE(_CinematicSound);
    TRELVOX_ATTRIBUTE(_CinematicSoundLevel);
    TRELVOX_ATTRIBUTE_AS(_TriggerSceneEventOnEnd, "TriggerSpecialSceneEnding");
    TRELVOX_ATTRIBUTE_AS(_TextSequenceFr, "TextSequence_Fr");
    TRELVOX_METHOD(_customBlock_PrintNextText);
    TRELVOX_METHOD(_customBlock_GoToNextLevel);
    TRELVOX_METHOD(_customBlock_KillButtonOk);
    TRELVOX_METHOD(_customBlock_GetPhase);
    TRELVOX_METHOD(_customBlock_IncrementPhase);
    TRELVOX_METHOD(_customEvent_ButtonOk);
}

void CinematicControl::init() {
    setGameAttribute("Cinematic", true);
    auto self = weakSelf<CinematicControl>();
    // The timer holds only a weak reference, so a script that is gone or disabled after the 100 ms
    // shows no text and starts no music.
    runLater(START_MS, [self](trelvox::engine::TimedTask&) {
        auto s = self.lock();
        if (!s || !s->isEnabled()) return;
        s->takeTextBox();
        s->_customBlock_PrintNextText();
        if (hasValue(Value(s->_CinematicSound)))
            sayToScene("Sound_Manager", "_customBlock__PlayLoop",
                       {Value(s->_CinematicSound), Value(1), Value(s->_CinematicSoundLevel)});
    });
}

void CinematicControl::takeTextBox() {
    const auto boxes = game::scripts::liveActorsOfType(TEXT_BOX_TYPE);
    // With no live box, the previous choice is kept, so _TextBox can still be null afterwards and
    // callers must test it.
    if (!boxes.empty()) _TextBox = boxes.back();
}

void CinematicControl::_customBlock_PrintNextText() {
    // A press before the start finds no box chosen yet: it is a press like
    // any other, on the box the start would have chosen, so the texts and
    // the slides' phase stay in step.
    if (!_TextBox) takeTextBox();
    // Without a box to show them on, the texts would wait for presses that
    // show nothing: the sequence ends at once instead.
    if (!_TextBox) {
        endSequence();
        return;
    }
    ValueList* texts = nullptr;
    switch (story::language()) {
        case story::Language::ENGLISH:
            texts = _TextSequence_En.get();
            break;
        case story::Language::FRENCH:
            texts = _TextSequenceFr.get();
            break;
        default:
            break;
    }
    // With two texts, indexes 0 and 1 are shown and the third call finds 2 < 2 false. As the start
    // prints the first text, that is the second press. The index stays put here, so a later call
    // ends up in this branch too.
    if (!texts || !(_TextIndex < double(texts->size()))) {
        endSequence();
        return;
    }
    // An index below 0 names no text: the box shows none, and the index goes on.
    const int at = whole(_TextIndex);
    const std::string text = at >= 0 ? story::textOf((*texts)[std::size_t(at)]) : std::string();
    sayTo(_TextBox, "Text_Code", "_customBlock_SetText", {text});
    _TextIndex += 1;
}

void CinematicControl::endSequence() {
    const bool special = _TriggerSceneEventOnEnd;
    _customBlock_KillButtonOk();
    sayTo(_TextBox, "Text_Code", "_customBlock_FadeTextOut");
    if (special)
        shoutToScene(std::string("_customEvent_") + "specialSceneEnding");
    else
        _customBlock_GoToNextLevel();
}

void CinematicControl::_customBlock_GoToNextLevel() {
    shoutToScene(std::string("_customEvent_") + "ExitScene");
    auto self = weakSelf<CinematicControl>();
    runLater(EXIT_MS, [self](trelvox::engine::TimedTask&) {
        auto s = self.lock();
        if (!s) return;
        if (!s->_NextScene) {
            TRACE("The cinematic names no next scene: it stays");
            return;
        }
        // The scene's ID is read when the timer fires, so a _NextScene set during the 500 ms still
        // counts.
        story::switchWhenSettled(s->_NextScene->getID(), FADE_SECONDS, FADE_SECONDS);
    });
}

void CinematicControl::_customBlock_KillButtonOk() {
    for (const auto& button : game::scripts::liveActorsOfType(OK_BUTTON_TYPE)) recycleActor(button);
}

double CinematicControl::_customBlock_GetPhase() { return _phase; }

void CinematicControl::_customBlock_IncrementPhase() { _phase += 1; }

void CinematicControl::_customEvent_ButtonOk() { _customBlock_PrintNextText(); }

}  // namespace game::scripts
