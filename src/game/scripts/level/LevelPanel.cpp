/*
 * Builds and runs the controls beside a board. The speech bubble answers OK by fading out and
 * creating the buttons, counter and syringe in two timed stages, then removes itself. The buttons
 * take their behaviour from the shared game attributes Etat and HelpShown, read afresh at each
 * event, and ask the level manager for the virus kind, so they hold little state of their own. A
 * small decoration that changes its opacity at random is here too.
 */
#include "game/scripts/level/LevelPanel.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::behavior::Script;

bool etatIs(const char* state) { return Script::sameAs(Script::getGameAttribute("Etat"), Value(state)); }
bool helpShown() { return flag(Script::getGameAttribute("HelpShown")); }

// The dimmed look of a panel button, and its highlight under the pointer.
void dim(trelvox::engine::Actor& a) {
    // The same size and opacity that appear() ends on, so a button left by the pointer returns to
    // its resting look.
    a.growTo(0.8, 0.8, 0.2);
    a.fadeTo(0.7, 0.1);
}
void highlight(trelvox::engine::Actor& a) {
    a.growTo(0.9, 0.9, 0.2);
    a.fadeTo(0.9, 0.1);
}
void appear(trelvox::engine::Actor& a) {
    a.setAlpha(0);
    a.fadeTo(0.7, 0.5);
    a.growTo(0.8, 0.8, 0.2);
}

}  // namespace

// ---- speech bubble ----

TRELVOX_SCRIPT_MEMBERS(SpeechBubble, Timed) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_ATTRIBUTE(_Alone);
    TRELVOX_ATTRIBUTE(_Done);
    TRELVOX_METHOD(_customEvent_ButtonOk);
    TRELVOX_METHOD(_customBlock_SetAlone);
}

void SpeechBubble::init() {
    // The tokens mark their arrival; the bubble takes the mark back.
    onUpdate([](SpeechBubble&) {
        if (flag(getGameAttribute("animationScore"))) setGameAttribute("animationScore", false);
    });
}

void SpeechBubble::_customEvent_ButtonOk() {
    // An OK that comes before GamePlay is set does not use up _Done, so a later one can still
    // build the panel. After that, further presses are ignored and the panel is not created twice.
    if (!flag(getGameAttribute("GamePlay")) || _Done) return;
    _Done = true;
    actor->fadeTo(0, 0.5);
    // The wait matches the half-second fade, so the buttons appear when the bubble is gone from
    // view.
    later(500, [](SpeechBubble& b) { b.buildButtons(); });
}

void SpeechBubble::buildButtons() {
    flow::createOnLayer(flow::NEXT_LEVEL_TYPE, 497, 252, "bulle");
    flow::createOnLayer(flow::RETRY_TYPE, 568, 252, "bulle");
    flow::createOnLayer(flow::RED_COUNTER_TYPE, 532, 325, "grille");
    flow::createOnLayer(flow::SYRINGE_TYPE, 501, 36, "TILES");
    later(500, [](SpeechBubble& b) { b.buildHelpRow(); });
}

void SpeechBubble::buildHelpRow() {
    // One limit of 0 or more is enough for the help button: -1 and 0 create it, -1 and -1 do not.
    if (number(getGameAttribute("MaxHelpR")) >= 0 || number(getGameAttribute("MaxHelpV")) >= 0)
        flow::createOnLayer(flow::HELP_BUTTON_TYPE, 529, 394, "grille");
    const double infection = number(flow::askManager("_customBlock_GetInfectionType"));
    // An infection type of -1 means there is no kind to name, so both the icon and its text are
    // left out.
    if (infection > -1) {
        if (ActorPtr icon = flow::createOnLayer(flow::VIRUS_ICON_TYPE, 498, 366, "grille")) {
            // The position given at creation is applied again as the centre, so the icon sits
            // around that point whatever its size.
            icon->setXCenter(498);
            icon->setYCenter(366);
        }
        ActorPtr text = flow::createOnLayer(flow::TEXT_TYPE, 514, 356, "grille");
        const Value name =
            sayTo(actor, flow::HELP_TOOLS, "_customBlock_GetVirusNameFromInfectionType", {Value(infection)});
        sayTo(text, flow::TEXT_HELP, "_customBlock_SetTypeAndText",
              {Value(6), Value(" : " + trelvox::behavior::Convert<std::string>::from(name))});
    }
    // The bubble has to last until here: both delayed stages run on this script, and its actor is
    // the one asked for the virus name.
    recycleActor(actor->self());
}

void SpeechBubble::_customBlock_SetAlone() {
    actor->setAnimation("deux");
    _Alone = true;
}

// ---- next-level button ----

TRELVOX_SCRIPT_MEMBERS(NextLevelButton, Timed) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_ATTRIBUTE(_Active);
    TRELVOX_ATTRIBUTE(_Entered);
}

void NextLevelButton::init() {
    _Entered = false;
    appear(*actor);
    later(100,
          [](NextLevelButton& b) { flow::askManager("_customBlock_SetNextLevelButton", {Value(b.actor->self())}); });
    onMouse([](NextLevelButton& b, int state) { b.mouse(state); });
    onUpdate([](NextLevelButton& b) { b.step(); });
    // Half a second of growing and half a second of shrinking fill the one-second period, so the
    // pulse runs without a pause once the board is won.
    every(1000, [](NextLevelButton& b) {
        if (!etatIs("victoire")) return;
        b.actor->growTo(1.2, 1.2, 0.5);
        b.later(500, [](NextLevelButton& n) { n.actor->growTo(1, 1, 0.5); });
    });
}

// State 3 acts, 1 highlights and -1 dims. Hovering counts only under "defaite"; after a win the
// pulse owns the button's size, and the pointer must not disturb it.
void NextLevelButton::mouse(int state) {
    switch (state) {
        case 3:
            if (etatIs("victoire")) {
                actor->fadeTo(1, 0.2);
                shoutToScene("_customEvent_SoundClick");
                shoutToScene("_customEvent_ExitScene");
                // LevelNumber answers this event: it makes the save if still due and switches the
                // scene.
                shoutToScene("_customEvent_NextScene");
            }
            if (etatIs("defaite")) {
                shoutToScene("_customEvent_SoundClickFalse");
                actor->fadeTo(1, 0.1);
                actor->growTo(1, 1, 0.1);
                startShakingScreen(0.005, 0.1);
            }
            break;
        case 1:
            if (!etatIs("defaite") || helpShown()) return;
            _Entered = true;
            highlight(*actor);
            break;
        case -1:
            // HelpShown is not tested here, so a button highlighted before the help opened can
            // still be dimmed.
            if (!etatIs("defaite") || !_Entered) return;
            _Entered = false;
            dim(*actor);
            break;
        default:
            break;
    }
}

void NextLevelButton::step() {
    if (etatIs("defaite") && _Active) actor->setAnimation("rouge");
    if (etatIs("victoire") && !_Active) {
        // Set before the delay, not inside it: this runs on every update, and each one during the
        // half second would otherwise plan another change to green.
        _Active = true;
        later(500, [](NextLevelButton& b) {
            b.actor->setAnimation("vert");
            b.actor->growTo(1.2, 1.2, 0.1);
        });
    }
}

// ---- help button ----

TRELVOX_SCRIPT_MEMBERS(HelpButton, Timed) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_ATTRIBUTE(_TempActor);
    TRELVOX_ATTRIBUTE(_Entered);
}

void HelpButton::init() {
    _Entered = false;
    appear(*actor);
    onMouse([](HelpButton& b, int state) { b.mouse(state); });
}

void HelpButton::mouse(int state) {
    switch (state) {
        case 1:
            if (etatIs("victoire") || helpShown()) return;
            _Entered = true;
            highlight(*actor);
            break;
        case -1:
            // Only a highlight given earlier is taken back, and that works even if the board was
            // won or the help opened in the meantime.
            if (!_Entered) return;
            _Entered = false;
            dim(*actor);
            break;
        case 3: {
            if (etatIs("victoire") || helpShown()) return;
            const Value infection = flow::askManager("_customBlock_GetInfectionType");
            // The virus kind selects the panel's actor type through the help tools on this
            // button's own actor; without a type no panel is created.
            ActorTypePtr type =
                actorTypeOf(sayTo(actor, flow::HELP_TOOLS, "_customBlock_GetHelpDiplayFromInfectionType", {infection}));
            ActorPtr panel = type ? createRecycledActor(type, 50, 530, FRONT) : nullptr;
            sayTo(panel, flow::HELP_CODE, "_customBlock_InitializeNewHelpDisplay",
                  {flow::askManager("_customBlock_GetInfectionType")});
            break;
        }
        default:
            break;
    }
}

// ---- flickering decoration ----

TRELVOX_SCRIPT_MEMBERS(FlickeringDecoration, Timed) {}

void FlickeringDecoration::init() {
    // Dividing by 100.0 keeps the fraction: 73 gives an opacity of 0.73. Each fade lasts as long
    // as the timer's period, so one drift runs straight into the next.
    auto flicker = [](FlickeringDecoration& d) { d.actor->fadeTo(randomInt(50, 100) / 100.0, 0.5); };
    flicker(*this);
    every(500, flicker);
}

}  // namespace game::scripts
