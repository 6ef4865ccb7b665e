/*
 * Builds stocks of twin characters and deals them to the live cards. A set number picks lists of
 * actor type numbers, and each type becomes two undrawn actors pushed at the same index of a home
 * stock and a work stock. Dealing draws a random index for a home card, moves the twin at that
 * index to a waiting list, and then lets work cards draw from that list. The stocks must be filled
 * before the deal, which removes what it hands out. The stocks, the waiting list and the two-sets
 * flag are the state these steps share.
 */
#include "game/scripts/board/CardsPlacement.h"

#include "game/scripts/board/BoardKit.h"
#include "trelvox/base/Trace.h"

namespace game::scripts {

namespace {

using trelvox::base::ListRef;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::Script;
using namespace board;

ListRef newList() { return std::make_shared<ValueList>(); }

// Where a character waits before a card takes it.
constexpr double kStockX = 100;
constexpr double kStockY = 100;

// Takes entry i out of the list and gives it; none past the end.
Value take(const ListRef& list, int i) {
    if (!list || i < 0 || std::size_t(i) >= list->size()) return {};
    // Copied out before the erase, which shifts later entries down by one: taking entry 1 of {A,
    // B, C} gives B and leaves {A, C}.
    Value v = (*list)[std::size_t(i)];
    list->erase(list->begin() + i);
    return v;
}

void attach(const ActorPtr& card, const Value& character) {
    sayTo(card, TURN_EFFECT, "_customBlock_AttachCharacter", {character});
}

}  // namespace

TRELVOX_SCRIPT_MEMBERS(CardsPlacement, SceneScript) {
    TRELVOX_ATTRIBUTE(_CharactersStockHome);
    TRELVOX_ATTRIBUTE(_CharactersStockWork);
    TRELVOX_ATTRIBUTE_AS(_CharactersStockHomeBleu, "CharactersStockHome_Bleu");
    TRELVOX_ATTRIBUTE_AS(_CharactersStockWorkBleu, "CharactersStockWork_Bleu");
    TRELVOX_ATTRIBUTE(_CharacterToBePlaceWork);
    TRELVOX_ATTRIBUTE(_TempNumber);
    TRELVOX_ATTRIBUTE(_TempCharacter1);
    TRELVOX_ATTRIBUTE(_TempCharacter2);
    TRELVOX_ATTRIBUTE(_TwoSets);
    TRELVOX_ATTRIBUTE(_TempList);
    TRELVOX_ATTRIBUTE(_SimilaritiesHint);
    TRELVOX_ATTRIBUTE(_PairsNumber);
    TRELVOX_METHOD(_customBlock_intializesCharactersSet);
    TRELVOX_METHOD(_customBlock_InitializeCharacter);
    TRELVOX_METHOD(_customBlock_InitializeCharacter_);
    TRELVOX_METHOD(_customBlock_SetCards);
    TRELVOX_METHOD(_customBlock_GetPairsCount);
    TRELVOX_METHOD(_customBlock_SetHasSimilaritiesHint);
    TRELVOX_METHOD(_customBlock_StoreCharacter);
    TRELVOX_METHOD(_customBlock_GetBleuHomeCharactersStock);
    TRELVOX_METHOD(_customBlock_GetBleuWorkCharactersStock);
}

void CardsPlacement::init() {
    // The stocks must exist before any set is built, because createTwins returns at once when a
    // list is null.
    _CharactersStockHome = newList();
    _CharactersStockWork = newList();
    _CharactersStockHomeBleu = newList();
    _CharactersStockWorkBleu = newList();
    // The listener holds the script weakly, so it neither keeps it alive nor touches it once it is
    // gone.
    std::weak_ptr<CardsPlacement> self = weakSelf<CardsPlacement>();
    addKeyStateListener("enter", [self](bool pressed, bool, auto&) {
        auto s = self.lock();
        if (!s || !s->isEnabled() || !pressed) return;
        reloadCurrentScene(createFadeOut(0.2, 0), createFadeIn(0.2, 0));
    });
}

// ---- the character sets ----

const CardsPlacement::CharacterSet& CardsPlacement::characterSet(double set) {
    // Built once and returned by reference. The row position is the set number, so rows must not
    // be reordered. Set 4, for example, has six main and six blue types, which makes twelve pairs.
    static const CharacterSet sets[] = {
        {false, false, {8, 38, 42, 46}, {}},
        {false, false, {58, 60, 42, 44, 74, 76}, {}},
        {false, false, {8, 32, 46, 38, 40, 42, 44, 34}, {}},
        {true, false, {8, 32, 46, 38, 40, 42, 44, 34, 64, 66, 68, 70, 72, 74, 76, 78}, {}},
        {false, true, {58, 60, 42, 44, 74, 76}, {54, 56, 38, 40, 70, 72}},
        {true, true, {58, 60, 48, 50, 42, 44, 8, 32, 74, 76, 64, 66}, {52, 54, 56, 62, 46, 38, 40, 34, 68, 70, 72, 78}},
        {true,
         false,
         {48, 50, 52, 54, 56, 58, 60, 62, 8, 32, 46, 38, 40, 42, 44, 34, 64, 66, 68, 70, 72, 74, 76, 78},
         {}},
        {true, false, {52, 54, 56, 46, 38, 40, 68, 70, 72}, {}},
    };
    // By exact equality; 6 and every other value take the full set.
    for (int n : {0, 1, 2, 3, 4, 5, 7})
        if (set == n) return sets[n];
    // A value such as 2.5 or -1 also ends here with 24 types, so no row outside the table is read.
    return sets[6];
}

// Adds to the stocks without emptying them: building set 0 twice leaves eight entries in each main
// stock, two for each of its four types.
void CardsPlacement::_customBlock_intializesCharactersSet(double set) {
    const CharacterSet& s = characterSet(set);
    _SimilaritiesHint = s.similaritiesHint;
    // Only ever raised here. Building set 0 after set 4 leaves it true, and blue cards go on
    // drawing from the blue stocks.
    if (s.twoSets) _TwoSets = true;
    for (int type : s.main) _customBlock_InitializeCharacter(Script::getActorType(type), 0);
    for (int type : s.blue) _customBlock_InitializeCharacter(Script::getActorType(type), 1);
}

void CardsPlacement::createTwins(const ActorTypePtr& type, const ListRef& home, const ListRef& work) {
    // A type the data lacks makes no twins rather than two empty places.
    if (!type || !home || !work) return;
    _TempCharacter1 = createRecycledActor(type, kStockX, kStockY, FRONT);
    // All waiting characters stand on one point, so drawn they would show as a pile there.
    if (_TempCharacter1) _TempCharacter1->disableActorDrawing();
    // Pushed even when no actor was made, so both stocks grow together and one index keeps naming
    // one pair.
    home->push_back(Value(_TempCharacter1));
    _TempCharacter2 = createRecycledActor(type, kStockX, kStockY, FRONT);
    if (_TempCharacter2) _TempCharacter2->disableActorDrawing();
    work->push_back(Value(_TempCharacter2));
    // Each twin is told of the other, which is possible only once both have been created.
    sayTo(_TempCharacter2, CHARACTER, "_customBlock_RememberTwinCharacter", {Value(_TempCharacter1)});
    sayTo(_TempCharacter1, CHARACTER, "_customBlock_RememberTwinCharacter", {Value(_TempCharacter2)});
}

// Kind 0 fills the main stocks, any other number the blue ones.
void CardsPlacement::_customBlock_InitializeCharacter(ActorTypePtr type, double stockKind) {
    const bool main = stockKind == 0;
    _TempList = main ? _CharactersStockHome : _CharactersStockHomeBleu;
    // Keeps hold of the home stock, since _TempList is pointed at the work stock next.
    ListRef home = _TempList;
    _TempList = main ? _CharactersStockWork : _CharactersStockWorkBleu;
    createTwins(type, home, _TempList);
}

void CardsPlacement::_customBlock_InitializeCharacter_(ActorTypePtr type) {
    createTwins(type, _CharactersStockHome, _CharactersStockWork);
}

// ---- dealing ----

bool CardsPlacement::dealHomeCards(int cardType, const ListRef& home, const ListRef& work) {
    bool enough = true;
    // An empty stock does not stop the loop. With four characters and six cards, four cards are
    // served, two stay bare, _PairsNumber rises by four and the result is false.
    for (const ActorPtr& card : liveActorsOfType(cardType)) {
        const int i = randomIndex(home ? home->size() : 0);
        _TempNumber = i;
        if (i < 0) {
            enough = false;
            continue;
        }
        // Both takes must use the same index before the next draw; removing from one stock only
        // would shift every later pair apart.
        attach(card, take(home, i));
        // The stocks are aligned: the twin sits at the same place.
        if (Value twin = take(work, i); !twin.isNull()) _CharacterToBePlaceWork->push_back(twin);
        _PairsNumber += 1;
    }
    return enough;
}

bool CardsPlacement::dealWorkCards(int cardType) {
    bool enough = true;
    for (const ActorPtr& card : liveActorsOfType(cardType)) {
        const int i = randomIndex(_CharacterToBePlaceWork->size());
        _TempNumber = i;
        if (i < 0) {
            enough = false;
            continue;
        }
        attach(card, take(_CharacterToBePlaceWork, i));
    }
    return enough;
}

void CardsPlacement::_customBlock_SetCards() {
    // The selection script hears false before the first draw and true after the last, even when
    // characters ran short.
    sayToScene(SELECTION, "_customBlock_SetCardsCreated", {Value(false)});
    _CharacterToBePlaceWork = newList();
    _PairsNumber = 0;
    // Home cards go first, as they fill the waiting list that the work cards empty.
    bool enough = dealHomeCards(HOME_CARD, _CharactersStockHome, _CharactersStockWork);
    // The call stands before the && so that work cards are dealt even when the home deal fell
    // short.
    enough = dealWorkCards(WORK_CARD) && enough;
    // Starts afresh so that a twin left over from the first half cannot land on a blue work card.
    _CharacterToBePlaceWork = newList();
    // Without two sets the blue cards draw from what the main deal left in the main stocks.
    enough = dealHomeCards(HOME_CARD_BLUE, _TwoSets ? _CharactersStockHomeBleu : _CharactersStockHome,
                           _TwoSets ? _CharactersStockWorkBleu : _CharactersStockWork) &&
             enough;
    enough = dealWorkCards(WORK_CARD_BLUE) && enough;
    if (!enough) TRACE("Not enough characters for the cards of scene " + getCurrentSceneName());
    sayToScene(SELECTION, "_customBlock_SetCardsCreated", {Value(true)});
}

void CardsPlacement::_customBlock_StoreCharacter(ActorPtr character, ActorPtr card) {
    if (!character) return;
    const int type = typeIDOf(card);
    // Characters return to the main stocks, also from blue cards. They go to the end of the list,
    // so twins share an index again only if both are stored in the same order.
    const ListRef& stock = type == HOME_CARD || type == HOME_CARD_BLUE ? _CharactersStockHome : _CharactersStockWork;
    if (stock) stock->push_back(Value(character));
}

ListRef CardsPlacement::_customBlock_GetBleuHomeCharactersStock() {
    // Hands out the shared list itself, so a caller that changes it changes the stock.
    return _TwoSets ? _CharactersStockHomeBleu : _CharactersStockHome;
}

ListRef CardsPlacement::_customBlock_GetBleuWorkCharactersStock() {
    return _TwoSets ? _CharactersStockWorkBleu : _CharactersStockWork;
}

}  // namespace game::scripts
