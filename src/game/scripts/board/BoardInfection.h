#pragma once

#include <string>
#include <vector>

#include "game/scripts/kit/GameHelpers.h"
#include "trelvox/behavior/Script.h"

namespace game::scripts {

// The infection rules of a board: the level's infection kind, the infected
// cards, the infections at the start and the spread after each failed pair,
// the viruses killed one after another after a match, the rescue of the last
// pair, the virus that comes back, and the pill. Each card's own state is
// its "Card_Infection"; this behaviour reaches the cards by message only.
class BoardInfection : public trelvox::behavior::SceneScript {
public:
    TRELVOX_SCRIPT_CLASS("Design_91_91_BoardInfection")

    // 0 benign, 1 normal, 2 omnipresent, 3 serious, 4 insidious.
    double _InfectionType = 0;
    trelvox::base::ListRef _InfectedCards;
    trelvox::base::ListRef _VirusToBeKilled;
    trelvox::base::ListRef _NeighbourOfInfectedCard;
    trelvox::base::ListRef _TempCardsList;
    double _TempListIndex = 0;
    ActorPtr _TempActor;
    bool _TempBool = false;
    double _TempNumber = 0;
    bool _VirusKilledPreviousTurn = false;
    ActorPtr _NextRandomHeal;
    ActorPtr _Pill;
    bool _BonusButNoVirus = false;
    trelvox::base::ListRef _ZelkovSequence;
    trelvox::base::ListRef _LaunchedZelkov;
    ActorPtr _Syringe;
    double _ZelkovNumber = 0;
    double _NumberOfChainedSuccess = 0;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    void _customBlock_PrepareInfection(double infectionType);
    // Extra draws beyond the candidates infect nothing.
    void _customBlock_InfectRandomCardsAtStart(double count);
    void _customEvent_Propagate();
    void _customBlock_FindNeighboursToInfectedCards();
    void _customBlock_InfectNeighbour();
    void _customBlock_InfectRandomCard();
    bool _customBlock_InfectTwin();
    void _customBlock_AddInfectedCardToList(ActorPtr card);
    void _customBlock_RemoveFromInfectedCardLlist(ActorPtr card);
    double _customBlock_CountInfectedCards();
    double _customBlock_CountInfectedOrSickCards();
    bool _customBlock_LastWinnablePairRemaining();
    double _customBlock_GetInfectionType() { return _InfectionType; }
    void _customBlock_AddVirusToBeKilled(ActorPtr virus);
    // A virus whose kill is already scheduled is not scheduled again.
    double _customBlock_KillVirusInList();
    void _customBlock_CleanAllJustHealedStatus();
    void _customBlock_SetVirusToResurect();
    bool _customBlock_HasVirusToResurect() { return _VirusKilledPreviousTurn; }
    void _customBlock_ResurectVirus();
    void _customBlock_FindNextRandomHeal();
    void _customBlock_HealRandomCard(ActorPtr ignored);
    void _customBlock_ReleaseNextRandomHeal();

private:
    void lastPairRescue();
    bool protectedByRedTokens();
    bool alreadyDying(const ActorPtr& virus) const;

    // The viruses whose kill is pending, until the rescue empties the list.
    std::vector<std::weak_ptr<trelvox::engine::Actor>> dying_;
};

}  // namespace game::scripts
