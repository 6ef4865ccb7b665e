#pragma once

#include <string>
#include <vector>

#include "game/scripts/kit/GameHelpers.h"
#include "trelvox/behavior/Script.h"

namespace game::scripts {

// Deals a board: every character of the level's set is made twice, as two
// twins kept at one index of a home stock and a work stock; each home card
// draws a character and sends its twin to a waiting list, from which the
// work cards of the same set draw. So a pair is always one home and one work
// card of one set. The "enter" control restarts the board.
class CardsPlacement : public trelvox::behavior::SceneScript {
public:
    TRELVOX_SCRIPT_CLASS("Design_96_96_BoardCardsPlacement")

    trelvox::base::ListRef _CharactersStockHome;
    trelvox::base::ListRef _CharactersStockWork;
    trelvox::base::ListRef _CharactersStockHomeBleu;
    trelvox::base::ListRef _CharactersStockWorkBleu;
    trelvox::base::ListRef _CharacterToBePlaceWork;
    double _TempNumber = 0;
    ActorPtr _TempCharacter1;
    ActorPtr _TempCharacter2;
    bool _TwoSets = false;
    trelvox::base::ListRef _TempList;
    bool _SimilaritiesHint = false;
    double _PairsNumber = 0;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    void _customBlock_intializesCharactersSet(double set);
    void _customBlock_InitializeCharacter(ActorTypePtr type, double stockKind);
    void _customBlock_InitializeCharacter_(ActorTypePtr type);
    // A card left without a character when a stock runs out is traced once
    // per deal, naming the scene.
    void _customBlock_SetCards();
    double _customBlock_GetPairsCount() { return _PairsNumber; }
    bool _customBlock_SetHasSimilaritiesHint() { return _SimilaritiesHint; }
    void _customBlock_StoreCharacter(ActorPtr character, ActorPtr card);
    trelvox::base::ListRef _customBlock_GetBleuHomeCharactersStock();
    trelvox::base::ListRef _customBlock_GetBleuWorkCharactersStock();

    // The character types of a set: its main list and its blue list.
    struct CharacterSet {
        bool similaritiesHint;
        bool twoSets;  // else the flag is kept
        std::vector<int> main;
        std::vector<int> blue;
    };
    static const CharacterSet& characterSet(double set);

private:
    void createTwins(const ActorTypePtr& type, const trelvox::base::ListRef& home, const trelvox::base::ListRef& work);
    // False when a card found the stock empty.
    bool dealHomeCards(int cardType, const trelvox::base::ListRef& home, const trelvox::base::ListRef& work);
    bool dealWorkCards(int cardType);
};

}  // namespace game::scripts
