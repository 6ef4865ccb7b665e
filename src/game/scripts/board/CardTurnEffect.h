#pragma once

#include <string>
#include <vector>

#include "game/scripts/kit/GameHelpers.h"
#include "game/scripts/kit/Timed.h"
#include "trelvox/behavior/ActorScript.h"
#include "trelvox/engine/TimedTask.h"

namespace game::scripts {

// A card's end of the click: it takes the press and release on the card,
// asks the board whether the card may turn, flips it face up with a lift
// and an overshoot and reports it to the referee (at once, or when its
// speech bubble is closed). It also turns the card back on request, shows
// it for a while in the memorising phase, takes a matched card off the
// board and carries the card's character.
class CardTurnEffect : public Timed<CardTurnEffect, trelvox::behavior::ActorScript> {
public:
    TRELVOX_SCRIPT_CLASS("Design_95_95_CardTurnEffect")

    explicit CardTurnEffect(trelvox::engine::Actor* actor);

    ActorTypePtr _CharacType;
    // -1 no character, 0 face down, 3 turning, 1 face up, 2 off the board.
    double _CardStatus = -1;
    ActorPtr _CharacterActor;
    double _Xinitial = 0;
    double _Yinitial = 0;
    bool _OnBoard = true;
    trelvox::base::ListRef _HintCardsShape;
    ActorPtr _tempActor;
    bool _CardBeingPressed = false;
    trelvox::base::ListRef _HintCardsColor;
    bool _MouvementIdle = false;
    bool _BubbleCreated = false;
    ActorPtr _CardBubble;
    bool _ShowingTheSick = false;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    // Without a character nothing is attached.
    void _customBlock_AttachCharacter(ActorPtr character);
    ActorPtr _customBlock_GetCharacter() { return _CharacterActor; }
    ActorTypePtr _customBlock_GetCharacterType() { return _CharacType; }
    // None for a card without a character.
    ActorPtr _customBlock_GetTwin();
    bool _customBlock_IsOnBoard() { return _OnBoard; }
    bool _customBlock_IsCardTurned() { return _CardStatus == 1 && _OnBoard; }
    void _customBlock_TurnToRecto();
    void _customBlock_TurnToVerso();
    // The early end of the memorising: the card goes face down, and its
    // pending timed turn-down goes.
    void _customBlock_HideCard();
    void _customEvent_TurnToVerso() { _customBlock_TurnToVerso(); }
    void _customBlock_ShowCard(double seconds);
    void _customBlock_ShowTheSick();
    void _customBlock_RemoveCard();
    void _customBlock_CreateBubble();

private:
    // The memorising's timed turn-downs of this card still pending.
    std::vector<trelvox::engine::TimedTaskPtr> showEnds_;
    bool turningUp_ = false;
    // Hidden while it turned face up: it goes down once it is up.
    bool hideWhenUp_ = false;

    void dropShowEnds();
    void released();
    bool mayTurn();
    void closeBubble();
    ActorPtr card() const;
};

}  // namespace game::scripts
