/*
 * Turns presses on a card into flips, reports them to the scene's selection script, and animates
 * the card together with its character. A press arms the card and a release over it starts the
 * turn, which is reported at once or, for a bubble card, when the bubble closes. _CardStatus
 * guards the flips: turning up starts only from 0, turning down only from 1, and both hold 3 for
 * 300 ms while their delayed steps run. A card cannot turn until _customBlock_AttachCharacter has
 * set its status to 0.
 */
#include "game/scripts/board/CardTurnEffect.h"

#include "game/scripts/board/BoardKit.h"
#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::behavior::Convert;
using trelvox::behavior::Script;
using trelvox::engine::Actor;
using trelvox::engine::TimedTask;
using trelvox::utils::motion::Easing;
using namespace board;

constexpr int kPressed = 3;
constexpr int kReleased = 5;
constexpr int kLeft = -1;

constexpr double kLift = 32;
constexpr double kPhase = 0.05;
constexpr double kOvershoot = 1.5;
// Matches the 300 ms after which _customBlock_RemoveCard hides the actors; a longer shrink would
// be cut off.
constexpr double kRemoveSeconds = 0.3;

const auto* const kLinear = &Easing::linear;

void growBoth(Actor& card, const ActorPtr& character, double sx, double sy, double seconds) {
    card.growTo(sx, sy, seconds, kLinear);
    if (character) character->growTo(sx, sy, seconds, kLinear);
}

}  // namespace

CardTurnEffect::CardTurnEffect(Actor* actor) : Timed(actor) { _CharacType = Script::getActorType(WORK_CARD); }

TRELVOX_SCRIPT_MEMBERS(CardTurnEffect, Timed) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_ATTRIBUTE(_CharacType);
    TRELVOX_ATTRIBUTE(_CardStatus);
    TRELVOX_ATTRIBUTE(_CharacterActor);
    TRELVOX_ATTRIBUTE(_Xinitial);
    TRELVOX_ATTRIBUTE(_Yinitial);
    TRELVOX_ATTRIBUTE(_OnBoard);
    TRELVOX_ATTRIBUTE(_HintCardsShape);
    TRELVOX_ATTRIBUTE(_tempActor);
    TRELVOX_ATTRIBUTE(_CardBeingPressed);
    TRELVOX_ATTRIBUTE(_HintCardsColor);
    TRELVOX_ATTRIBUTE(_MouvementIdle);
    TRELVOX_ATTRIBUTE(_BubbleCreated);
    TRELVOX_ATTRIBUTE(_CardBubble);
    TRELVOX_ATTRIBUTE(_ShowingTheSick);
    TRELVOX_METHOD(_customBlock_AttachCharacter);
    TRELVOX_METHOD(_customBlock_GetCharacter);
    TRELVOX_METHOD(_customBlock_GetCharacterType);
    TRELVOX_METHOD(_customBlock_GetTwin);
    TRELVOX_METHOD(_customBlock_IsOnBoard);
    TRELVOX_METHOD(_customBlock_IsCardTurned);
    TRELVOX_METHOD(_customBlock_TurnToRecto);
    TRELVOX_METHOD(_customBlock_TurnToVerso);
    TRELVOX_METHOD(_customBlock_HideCard);
    TRELVOX_METHOD(_customEvent_TurnToVerso);
    TRELVOX_METHOD(_customBlock_ShowCard, {Value(0)});
    TRELVOX_METHOD(_customBlock_ShowTheSick);
    TRELVOX_METHOD(_customBlock_RemoveCard);
    TRELVOX_METHOD(_customBlock_CreateBubble);
}

ActorPtr CardTurnEffect::card() const { return actor ? actor->self() : nullptr; }

void CardTurnEffect::init() {
    _BubbleCreated = false;
    // Drops the type set by the constructor. A character has to be attached after this call, or
    // its type would be lost.
    _CharacType.reset();
    if (!actor) return;
    _Xinitial = actor->getX();
    _Yinitial = actor->getY();
    // The listeners hold only a weak reference, so they do not keep the script alive and do
    // nothing once it is gone or disabled.
    std::weak_ptr<CardTurnEffect> self = weakSelf<CardTurnEffect>();
    auto enabled = [self]() -> std::shared_ptr<CardTurnEffect> {
        auto s = self.lock();
        return s && s->isEnabled() ? s : nullptr;
    };
    addMouseOverActorListener(actor, [enabled](int state, auto&) {
        if (state != kReleased) return;
        if (auto s = enabled()) s->released();
    });
    // Leaving the card disarms it, so dragging off and back before the release does not turn it.
    addMouseOverActorListener(actor, [enabled](int state, auto&) {
        if (state != kLeft) return;
        if (auto s = enabled()) s->_CardBeingPressed = false;
    });
    addMouseOverActorListener(actor, [enabled](int state, auto&) {
        if (state != kPressed) return;
        // With the help open the press does not arm the card, and the release that follows neither
        // turns nor refuses it.
        if (auto s = enabled(); s && !flag(getGameAttribute("HelpShown"))) s->_CardBeingPressed = true;
    });
    // Listens to presses anywhere, not just over the card, so a press beside the bubble closes it
    // too.
    addMousePressedListener([enabled](auto&) {
        if (auto s = enabled()) s->closeBubble();
    });
}

// ---- the click ----

bool CardTurnEffect::mayTurn() {
    // Every condition must hold, and the card's own status is tested first, before the scene is
    // asked. The last one also refuses a card off the board, since _customBlock_IsUninfected
    // includes that test.
    return _CardStatus == 0 && askScene(SELECTION, "_customBlock_CheckCanPlay_Cards") &&
           askScene(SHOW, "_customBlock_CanPlay_Show") && askScene(LEVEL_MANAGER, "_customBlock_CanPlayLevelManager") &&
           ask(card(), CARD_INFECTION, "_customBlock_IsUninfected");
}

void CardTurnEffect::released() {
    const ActorPtr self = card();
    // A long press shows hints: the card neither turns nor refuses.
    if (_CardBeingPressed && !ask(self, HINT, "_customBlock_ShowingHint")) {
        if (mayTurn()) {
            shoutToScene("_customEvent_SoundClick");
            _customBlock_TurnToRecto();
            // A yes makes the selection script lock the board and hold this card as the open
            // bubble; the report then waits for closeBubble.
            if (askScene(SELECTION, "_customBlock_CheckBubble", {Value(self)}))
                _customBlock_CreateBubble();
            else
                sayToScene(SELECTION, "_customBlock_PlayerTurnedCard", {Value(self)});
        } else {
            shoutToScene("_customEvent_SoundClickFalse");
            startShakingScreen(0.005, 0.1);
        }
    }
    // Reached by long presses and refused clicks too, so the card is disarmed and its hints are
    // released after any release.
    _CardBeingPressed = false;
    sayTo(self, HINT, "_customBlock_ReleaseHints");
}

void CardTurnEffect::closeBubble() {
    // Each card hears every press, so this flag singles out the one whose bubble is open. It is
    // lowered before the report, so one bubble gives one report.
    if (!_BubbleCreated) return;
    sayTo(_CardBubble, BULLE, "_customBlock_KillSelf");
    _BubbleCreated = false;
    sayToScene(SELECTION, "_customBlock_PlayerTurnedCard", {Value(card())});
}

// ---- flips ----

void CardTurnEffect::_customBlock_TurnToRecto() {
    if (_CardStatus != 0 || !actor) return;
    // Counted before the 50 ms step reads the number, so the first card of a turn finds 1 there.
    sayToScene(SELECTION, "_customBlock_AddOneCardShown");
    shoutToScene("_customEvent_SoundCardFlip");
    _CardStatus = 3;
    turningUp_ = true;
    hideWhenUp_ = false;
    moveToLayerNamed(*actor, "bulle");
    // Only the width shrinks to 0 while the height stays, so the card seems to turn edge-on.
    growBoth(*actor, _CharacterActor, 0, 1, kPhase);
    // The position is read again so that the card comes down where it stands now, not where it
    // stood at init. The speech bubble is placed from these values too.
    _Xinitial = actor->getX();
    _Yinitial = actor->getY();
    actor->moveTo(_Xinitial, _Yinitial - kLift, kPhase, kLinear);
    if (_CharacterActor) _CharacterActor->moveTo(actor->getX(), actor->getY() - kLift, kPhase, kLinear);

    // At 50 ms the width has reached 0, so the picture changes and the character appears while
    // nothing of the card is seen.
    later(50, [](CardTurnEffect& s) {
        Actor& a = *s.actor;
        const ActorPtr& character = s._CharacterActor;
        a.moveTo(s._Xinitial, s._Yinitial, kPhase, kLinear);
        if (character) character->moveTo(s._Xinitial, s._Yinitial, kPhase, kLinear);
        a.setAnimation(CARD_FACE);
        // The first card of a turn shows its character's sickness.
        if (!s._ShowingTheSick && number(sayToScene(SELECTION, "_customBlock_GetCardShownNumber")) == 1 &&
            ask(s.card(), HINT, "_customBlock_HasSickHintToShow"))
            sayTo(character, CHARACTER, "_customBlock_SetSickHint", {Value(true)});
        if (character) {
            character->enableActorDrawing();
            moveToLayerNamed(*character, "text");
        }
        growBoth(a, character, kOvershoot, kOvershoot, 0.1);
    });
    // The return to normal size starts halfway through the 100 ms overshoot and takes 200 ms, so
    // it ends at 300 ms, just as the status becomes 1.
    later(100, [](CardTurnEffect& s) { growBoth(*s.actor, s._CharacterActor, 1, 1, 0.2); });
    later(300, [](CardTurnEffect& s) {
        s._CardStatus = 1;
        s.turningUp_ = false;
        moveToLayerNamed(*s.actor, "TILES");
        // Runs after the status is 1, because _customBlock_TurnToVerso ignores a card in any other
        // state.
        if (s.hideWhenUp_) {
            s.hideWhenUp_ = false;
            s._customBlock_TurnToVerso();
        }
    });
}

void CardTurnEffect::_customBlock_TurnToVerso() {
    // A card still turning up is left alone here; _customBlock_HideCard is the call that remembers
    // the wish and carries it out later.
    if (_CardStatus != 1 || !actor) return;
    _CardStatus = 3;
    hideWhenUp_ = false;
    growBoth(*actor, _CharacterActor, 0, 1, kPhase);
    later(50, [](CardTurnEffect& s) {
        sayTo(s.card(), HINT, "_customBlock_SetVersoAnimation");
        const ActorPtr& character = s._CharacterActor;
        if (character) character->disableActorDrawing();
        if (ask(character, CHARACTER, "_customBlock_GetShowingSickQR"))
            sayTo(character, CHARACTER, "_customBlock_SetSickHint", {Value(false)});
        moveToLayerNamed(*s.actor, "bulle");
        // Only the card overshoots, as the character is already hidden. The next step still brings
        // both back to 1, so the character has its full size for the next turn.
        s.actor->growTo(kOvershoot, kOvershoot, 0.1, kLinear);
    });
    later(100, [](CardTurnEffect& s) {
        growBoth(*s.actor, s._CharacterActor, 1, 1, 0.2);
        moveToLayerNamed(*s.actor, "TILES");
    });
    later(300, [](CardTurnEffect& s) { s._CardStatus = 0; });
}

void CardTurnEffect::_customBlock_ShowCard(double seconds) {
    _customBlock_TurnToRecto();
    // A negative or NaN time leaves the card face up with no timed turn-down.
    if (!(seconds >= 0)) return;
    std::weak_ptr<CardTurnEffect> self = weakSelf<CardTurnEffect>();
    // The time runs from the start of the turn-up, which itself takes 300 ms, so it must be longer
    // than that: at 2 seconds the card is up and goes down, while at 0.1 it would still be turning
    // and the turn-down would be ignored. The task is kept so that _customBlock_HideCard can
    // cancel it.
    showEnds_.push_back(runLater(
        seconds * 1000,
        [self](TimedTask& task) {
            auto s = self.lock();
            if (!s || !s->actor) return;
            // The task takes itself out first, so the list holds only turn-downs that are still to
            // come.
            std::erase_if(s->showEnds_, [&](const auto& t) { return t.get() == &task; });
            s->_customBlock_TurnToVerso();
        },
        actor));
}

void CardTurnEffect::_customBlock_HideCard() {
    // The memorising is cut short: its own turn-down must not come later, on
    // a card the player may have turned by then. A card still turning face up
    // goes down once it is up.
    dropShowEnds();
    // Status 3 covers both directions, so turningUp_ tells them apart. A card already turning down
    // takes the other branch, where the call does nothing.
    if (_CardStatus == 3 && turningUp_)
        hideWhenUp_ = true;
    else
        _customBlock_TurnToVerso();
}

void CardTurnEffect::dropShowEnds() {
    // Clearing the list would only let go of these references, so each task is first marked as
    // done.
    for (const auto& task : showEnds_) task->done = true;
    showEnds_.clear();
}

void CardTurnEffect::_customBlock_ShowTheSick() {
    if (!ask(card(), CARD_INFECTION, "_customBlock_IsSickButUninfected")) return;
    // Set before the turn, because the 50 ms step reads it and then leaves out the sick hint of an
    // ordinary first card.
    _ShowingTheSick = true;
    _customBlock_TurnToRecto();
}

void CardTurnEffect::_customBlock_RemoveCard() {
    if (!actor) return;
    // Lowered at once, although the status becomes 2 only after 300 ms: during the shrink the card
    // already counts as off the board and not turned, and neighbour heals skip it.
    _OnBoard = false;
    growBoth(*actor, _CharacterActor, 0, 0, kRemoveSeconds);
    sayTo(card(), CARD_INFECTION, "_customBlock_HealNeighbours");
    later(300, [](CardTurnEffect& s) {
        s.actor->disableActorDrawing();
        if (s._CharacterActor) s._CharacterActor->disableActorDrawing();
        // The character is handed over before this card lets go of it.
        sayToScene(PLACEMENT, "_customBlock_StoreCharacter", {Value(s._CharacterActor), Value(s.card())});
        s._CharacterActor.reset();
        s._CardStatus = 2;
    });
}

// ---- the character ----

void CardTurnEffect::_customBlock_AttachCharacter(ActorPtr character) {
    if (!character || !actor) return;
    _CharacType = character->getType();
    _CharacterActor = character;
    sayTo(character, CHARACTER, "_customBlock_RememberCard", {Value(card())});
    character->disableActorDrawing();
    // A card 100 wide and a character 60 wide give 20 beyond the card's x, which centres the
    // character; the next line aligns the bottom edges. Since the move is relative, the character
    // must start at 0, 0 to land on the card.
    const double dx = actor->getX() + actor->getWidth() * 0.5 - character->getWidth() * 0.5;
    const double dy = actor->getY() + actor->getHeight() - character->getHeight();
    character->moveBy(dx, dy, 0, kLinear);
    actor->setAnimation("Verso");
    actor->enableActorDrawing();
    _CardStatus = 0;
}

// Goes through the characters: this card's character, its twin, and the card that one belongs to.
// Both cards therefore need their characters attached first.
ActorPtr CardTurnEffect::_customBlock_GetTwin() {
    const ActorPtr twin = actorOf(sayTo(_CharacterActor, CHARACTER, "_customBlock_GetTwin"));
    return actorOf(sayTo(twin, CHARACTER, "_customBlock_GetCard"));
}

// ---- the speech bubble ----

void CardTurnEffect::_customBlock_CreateBubble() {
    // A card with no actor makes no bubble.
    if (!actor) return;
    // Waits for the face to appear. A card at 100, 200 gets its bubble at 85, 138.
    later(50, [](CardTurnEffect& s) {
        s._CardBubble = createOnLayer(CARD_BUBBLE_TYPE, s._Xinitial - 15, s._Yinitial - 62, "zelkov");
        const Value text = sayToScene(SELECTION, "_customBlock_GetBubbleText");
        sayTo(s._CardBubble, BULLE, "_customBlock_SetText", {Value(Convert<std::string>::from(text))});
        // Presses are ignored until the bubble has been up for 500 ms, so a quick second click
        // does not close it unread.
        s.later(500, [](CardTurnEffect& t) { t._BubbleCreated = true; });
    });
}

}  // namespace game::scripts
