#pragma once

#include <string>

#include "game/scripts/kit/GameHelpers.h"
#include "game/scripts/kit/Timed.h"
#include "trelvox/behavior/Script.h"

namespace game::scripts {

// The referee of a board: the cards still on it, the turn that takes at
// most two face-up cards, and the resolution of each pair in timed steps
// (a match takes both cards off and heals, a mismatch turns them back and
// lets the infection spread). It also draws the pair whose cards open a
// speech bubble, and refreshes the hints of the cards.
class CardSelection : public Timed<CardSelection, trelvox::behavior::SceneScript> {
public:
    TRELVOX_SCRIPT_CLASS("Design_92_92_BoardCardSelection")

    ActorPtr _FirstCard;
    ActorPtr _SecondCard;
    // -1 not ready, 0 waiting for a first card, 1 one card up, 2 resolving.
    double _MemoryCardsStatus = -1;
    trelvox::base::ListRef _CardsDisplayed;
    trelvox::base::ListRef _CardsHidden;
    ActorPtr _CharacterActor;
    double _AnimationLenght = 0;
    ActorTypePtr _BubbleCharacter;
    trelvox::base::ListRef _BubbleCardList;
    ActorPtr _TempActor;
    double _TempNumber = 0;
    double _NumberOfChainedSuccess = 0;
    trelvox::base::ListRef _TempList;
    trelvox::base::ListRef _VirusToBeKilled;
    double _NumberCardShow = 0;

    void init() override { _NumberOfChainedSuccess = 0; }
    void forwardMessage(const std::string& /*msg*/) override {}

    void _customBlock_PlayerTurnedCard(ActorPtr card);
    // False while a pair resolves, and while a bubble card waits for its
    // bubble to close: the bubble is modal.
    bool _customBlock_CheckCanPlay_Cards();
    void _customBlock_SetCardsCreated(bool created);
    double _customBlock_CountCardsOnBoard();
    trelvox::base::ListRef _customBlock_GetDisplayedCardList() { return _CardsDisplayed; }
    void _customBlock_ChooseBubbleCharacter();
    bool _customBlock_CheckBubble(ActorPtr card);
    std::string _customBlock_GetBubbleText();
    void _customBlock_DsiplayHints();
    void _customBlock_AddOneCardShown() { _NumberCardShow += 1; }
    void _customBlock_ResetCardShown() { _NumberCardShow = 0; }
    double _customBlock_GetCardShownNumber() { return _NumberCardShow; }

private:
    void resolveMatch();
    void followUpMatch();
    void turnBackMismatch();
    void returnVirus();

    // The bubble card whose bubble is open: it is reported when it closes.
    ActorPtr bubbleCard_;
};

}  // namespace game::scripts
