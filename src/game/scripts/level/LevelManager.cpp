/*
 * Runs a board from set-up to verdict. OK opens play directly or after the help panel, and the end
 * of card placement brings the first infection. Matches then raise a running count of tokens and
 * the score, and the end check shouts victory or defeat to the scene. _ScoreReal grows at once and
 * decides the outcome, while _ScoreVisual follows with the tokens and feeds the gauge, the medal
 * check and the score text. Most steps are timed tasks, so the counters they read must stay valid
 * until the last one has run.
 */
#include "game/scripts/level/LevelManager.h"

#include <algorithm>

#include "game/scripts/help/HelpDisplay.h"
#include "trelvox/models/actor/ActorType.h"

namespace game::scripts {

namespace {

using trelvox::base::ListRef;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::Script;

// By number of pairs on the board.
constexpr double kGoldSteps[] = {0, 1, 3, 6, 10, 15, 21, 22, 29, 37, 46, 47, 57, 68, 69, 81, 94, 95, 109};
// Both tables have 19 entries, for 0 to 18 pairs. Their values can lie below the target of the
// medal beneath, which the getters for silver and gold correct.
constexpr double kSilverSteps[] = {0, 1, 3, 6, 7, 11, 12, 17, 18, 24, 25, 32, 33, 41, 42, 51, 52, 62, 74};

// A match shows at most this many tokens; the others count without one.
constexpr int kMaxTokens = 11;

// Builds a fresh list on each call, so every manager owns its own steps and a change to one leaves
// the others alone.
ListRef listOf(const double* first, const double* last) {
    auto list = std::make_shared<ValueList>();
    for (const double* d = first; d != last; ++d) list->push_back(Value(*d));
    return list;
}

Value ask(const char* behavior, const std::string& msg, const ValueList& args = {}) {
    return Script::sayToScene(behavior, msg, args);
}

}  // namespace

LevelManager::LevelManager() {
    _ScoreStepsGold = listOf(std::begin(kGoldSteps), std::end(kGoldSteps));
    _ScoreStepsSilver = listOf(std::begin(kSilverSteps), std::end(kSilverSteps));
}

TRELVOX_SCRIPT_MEMBERS(LevelManager, Timed) {
    TRELVOX_ATTRIBUTE(_CardsSuccession);
    TRELVOX_ATTRIBUTE(_CardsDuration);
    TRELVOX_ATTRIBUTE(_CardsSet);
    TRELVOX_ATTRIBUTE(_IsActiveCardLeft);
    TRELVOX_ATTRIBUTE(_ScoreVisual);
    TRELVOX_ATTRIBUTE(_ZelkovSequence);
    TRELVOX_ATTRIBUTE(_TempNumber);
    TRELVOX_ATTRIBUTE(_LaunchedZelkov);
    TRELVOX_ATTRIBUTE(_TargetScore);
    // Registered under the quoted name, which differs from the field's. Scripts and scene data
    // must use the quoted one.
    TRELVOX_ATTRIBUTE_AS(_CanPlayLevelManager, "CanPlay_LevelManager");
    TRELVOX_ATTRIBUTE(_ShowScore);
    TRELVOX_ATTRIBUTE(_InitialInfectionNumber);
    TRELVOX_ATTRIBUTE(_IntroText_FR);
    TRELVOX_ATTRIBUTE(_ShowStyle);
    TRELVOX_ATTRIBUTE(_InfectionType);
    TRELVOX_ATTRIBUTE(_TextActor);
    TRELVOX_ATTRIBUTE_AS(_IntroTextEn, "IntroText_En");
    TRELVOX_ATTRIBUTE(_TimeBar);
    TRELVOX_ATTRIBUTE(_ScoreStepsGold);
    TRELVOX_ATTRIBUTE(_ScoreStepsSilver);
    TRELVOX_ATTRIBUTE(_Syringe);
    TRELVOX_ATTRIBUTE(_HelpDisplay);
    TRELVOX_ATTRIBUTE(_ShowHelp);
    TRELVOX_ATTRIBUTE(_JustLaunchedHelp);
    TRELVOX_ATTRIBUTE(_TempActor);
    TRELVOX_ATTRIBUTE_AS(_TitreEN, "Titre_EN");
    TRELVOX_ATTRIBUTE_AS(_TitreFR, "Titre_FR");
    TRELVOX_ATTRIBUTE_AS(_Bubble1EN, "Bubble1_EN");
    TRELVOX_ATTRIBUTE_AS(_Bubble2EN, "Bubble2_EN");
    TRELVOX_ATTRIBUTE_AS(_Bubble2FR, "Bubble2_FR");
    TRELVOX_ATTRIBUTE_AS(_Bubble1FR, "Bubble1_FR");
    TRELVOX_ATTRIBUTE(_ZelkovNumber);
    TRELVOX_ATTRIBUTE(_RedZelkovCount);
    TRELVOX_ATTRIBUTE(_NextLevelButton);
    TRELVOX_ATTRIBUTE(_YellowZelkovNumber);
    TRELVOX_ATTRIBUTE(_YellowZelkovNumberTemp);
    TRELVOX_ATTRIBUTE(_PlacementDone);
    TRELVOX_ATTRIBUTE(_TempText);
    TRELVOX_ATTRIBUTE(_ScoreRedZelkov);
    TRELVOX_ATTRIBUTE(_TempBoolean);
    TRELVOX_ATTRIBUTE(_ScoreReal);
    TRELVOX_ATTRIBUTE(_NoPillBonus);
    TRELVOX_ATTRIBUTE(_NoRedZelkovBonus);
    TRELVOX_METHOD(_customEvent_ButtonOk);
    TRELVOX_METHOD(_customEvent_RemoveHelp);
    TRELVOX_METHOD(_customBlock_LaunchHelp);
    TRELVOX_METHOD(_customBlock_LaunchGame);
    TRELVOX_METHOD(_customEvent_BoardPlacementDone);
    TRELVOX_METHOD(_customBlock_StartTimeBar);
    TRELVOX_METHOD(_customBlock_CalculateInfectionRatio);
    TRELVOX_METHOD(_customBlock_GetInfectionType);
    TRELVOX_METHOD(_customBlock_AddZelkov);
    TRELVOX_METHOD(_customBlock_UpdateScoreDisplay);
    TRELVOX_METHOD(_customBlock_GetScore);
    TRELVOX_METHOD(_customBlock___AddOneToScore);
    TRELVOX_METHOD(_customBlock_AddOneToScoreReal);
    TRELVOX_METHOD(_customBlock_ResetZeklov);
    TRELVOX_METHOD(_customBlock_AddRedZelkov);
    TRELVOX_METHOD(_customBlock_UpdateRedZelkov);
    TRELVOX_METHOD(_customEvent_CheckEndGame);
    TRELVOX_METHOD(_customBlock_CanPlayLevelManager);
    TRELVOX_METHOD(_customBlock_GetBronzeTargetScore);
    TRELVOX_METHOD(_customBlock_GetSilverTargetScore);
    TRELVOX_METHOD(_customBlock_GetGoldTargetScore);
    TRELVOX_METHOD(_customBlock_SetSyringe);
    TRELVOX_METHOD(_customBlock_GetSyringe);
    TRELVOX_METHOD(_customBlock_SetRedZelkov);
    TRELVOX_METHOD(_customBlock_GetRedZelkovCount);
    TRELVOX_METHOD(_customBlock_SetNextLevelButton);
    TRELVOX_METHOD(_customBlock_GetNextLevelButton);
    TRELVOX_METHOD(_customBlock_GetEndLevelText);
    TRELVOX_METHOD(_customBlock_GetScoreText);
    TRELVOX_METHOD(_customBlock_GetBubbleTextNumber);
    TRELVOX_METHOD(_customBlock_GetPillBonus);
    TRELVOX_METHOD(_customBlock_GetRedZelkovBonus);
}

// ---- start ----

void LevelManager::init() {
    setGameAttribute("GamePlay", true);
    setGameAttribute("Cinematic", false);
    _PlacementDone = false;
    _JustLaunchedHelp = false;
    // With a count of zero this launches no token and only schedules the clearing of the counters,
    // 100 ms later.
    _customBlock_ResetZeklov();
    // A show of three seconds or less gets no time bar.
    if (_CardsDuration > 3) _TimeBar = flow::createInFront(flow::TIME_BAR_TYPE, 65, 40);
    // A task run once fires even when the behaviour is off, so the check is made here, at the
    // moment set-up is due.
    later(100, [](LevelManager& m) {
        if (m.isEnabled()) m.setUp();
    });
}

void LevelManager::setUp() {
    auto texts = game::scripts::liveActorsOfType(flow::INTRO_TEXT_TYPE);
    // When several intro texts are alive the last in the list is used. For a language other than 0
    // or 1 it keeps the text it has.
    if (!texts.empty()) _TextActor = texts.back();
    switch (flow::language()) {
        case 0:
            sayTo(_TextActor, flow::TEXT_CODE, "_customBlock_SetText", {Value(_IntroTextEn)});
            break;
        case 1:
            sayTo(_TextActor, flow::TEXT_CODE, "_customBlock_SetText", {Value(_IntroText_FR)});
            break;
        default:
            break;
    }
    ask(flow::INFECTION, "_customBlock_PrepareInfection", {Value(_InfectionType)});
    // The character set is handed over before the cards are set, since the second message carries
    // no set of its own.
    ask(flow::PLACEMENT, "_customBlock_intializesCharactersSet", {Value(_CardsSet)});
    ask(flow::PLACEMENT, "_customBlock_SetCards");
}

// ---- OK, help and the start of play ----

void LevelManager::_customEvent_ButtonOk() {
    // The intro text goes away on either path. Help is shown only if the level wants it, a panel
    // type exists, and neither the game attribute nor the help class says it was already seen. In
    // that case the game starts from _customEvent_RemoveHelp instead of here.
    sayTo(_TextActor, flow::TEXT_CODE, "_customBlock_Die");
    // Without a panel type there is no help to wait for: the board starts.
    if (_ShowHelp && _HelpDisplay && !flag(getGameAttribute("HelpShown")) &&
        !HelpDisplay::_customBlock_GlobalHasHelpBeenShown(_HelpDisplay)) {
        later(500, [](LevelManager& m) { m._customBlock_LaunchHelp(); });
        return;
    }
    _customBlock_LaunchGame();
}

void LevelManager::_customEvent_RemoveHelp() {
    // Only the closing of a panel opened by _customBlock_LaunchHelp starts the game. The flag is
    // cleared first, so a repeated event cannot launch it twice.
    if (!_JustLaunchedHelp) return;
    _JustLaunchedHelp = false;
    _customBlock_LaunchGame();
}

void LevelManager::_customBlock_LaunchHelp() {
    _JustLaunchedHelp = true;
    ActorPtr panel = _HelpDisplay ? createRecycledActor(_HelpDisplay, 50, 530, FRONT) : nullptr;
    sayTo(panel, flow::HELP_CODE, "_customBlock_InitializeNewHelpDisplay", {Value(_customBlock_GetInfectionType())});
}

void LevelManager::_customBlock_LaunchGame() {
    // The card show is requested first, then play is opened without waiting for an answer, and the
    // gauge is drawn with the current scores.
    ask(flow::SHOW, "_customBlock_ShowCards", {Value(_CardsSuccession), Value(_CardsDuration), Value(_ShowStyle)});
    _CanPlayLevelManager = true;
    _ShowScore = true;
    _customBlock_UpdateScoreDisplay();
}

void LevelManager::_customEvent_BoardPlacementDone() {
    // Placement may be reported more than once, but the starting infection must happen once. The
    // ratio is computed last so that it includes the cards just infected.
    if (_PlacementDone) return;
    _PlacementDone = true;
    ask(flow::INFECTION, "_customBlock_InfectRandomCardsAtStart", {Value(_InitialInfectionNumber)});
    ask(flow::SELECTION, "_customBlock_DsiplayHints");
    _customBlock_CalculateInfectionRatio();
}

void LevelManager::_customBlock_StartTimeBar(double seconds) {
    sayTo(_TimeBar, flow::TIME_BAR, "_customBlock_StartTimeCounter", {Value(seconds)});
}

void LevelManager::_customBlock_CalculateInfectionRatio() {
    const Value cards = ask(flow::SELECTION, "_customBlock_CountCardsOnBoard");
    // No answer or an empty board gives a ratio of 0, which also keeps the division below from a
    // zero divisor.
    if (cards.isNull() || number(cards) <= 0) {
        setGameAttribute("InfectionRatio", 0);
        return;
    }
    const double sick = number(ask(flow::INFECTION, "_customBlock_CountInfectedOrSickCards"));
    // The cards are counted again after the question about the sick, and this later count is the
    // divisor. With 3 sick of 12 the ratio is 0.25.
    const double again = number(ask(flow::SELECTION, "_customBlock_CountCardsOnBoard"));
    setGameAttribute("InfectionRatio", again > 0 ? sick / again : 0.0);
}

double LevelManager::_customBlock_GetInfectionType() {
    // Type 2 is reported even without infected cards. Any other type needs either a starting
    // infection or at least one live card that was infected at the start; otherwise the answer is
    // -1, meaning no infection to show.
    if (_InfectionType == 2) return 2;
    if (_InitialInfectionNumber != 0) return _InfectionType;
    for (const ActorPtr& card : game::scripts::liveCards())
        if (flag(sayTo(card, flow::CARD_INFECTION, "_customBlock_IsCardInfectedAtStart"))) return _InfectionType;
    return -1;
}

// ---- scoring ----

double LevelManager::_customBlock_AddZelkov(const ActorPtr& card) {
    // Each match raises the count by one and pays that many points, so matches in a row earn 1, 2,
    // 3 and so on until a reset. For the third, _ScoreReal gains 3 at once, the steps run at 0, 50
    // and 100 ms, and play is closed for 3 * 0.05 + 0.5 = 0.65 s. That time is also returned to
    // the caller in seconds.
    _CanPlayLevelManager = false;
    _ZelkovNumber += 1;
    // A new list for this match, because tokenStep uses its size to stack the tokens.
    _LaunchedZelkov = std::make_shared<ValueList>();
    _TempNumber = 0;
    later(700, [](LevelManager&) { shoutToScene("_customEvent_SoundMatchPair"); });
    const int n = whole(_ZelkovNumber);
    for (int i = 0; i < n; ++i) {
        _ScoreReal += 1;
        later(i * 50, [i, card](LevelManager& m) { m.tokenStep(i, card); });
        _TempNumber += 1;
    }
    const double blocked = _TempNumber * 0.05 + 0.5;
    later(blocked * 1000, [](LevelManager& m) {
        // An ended level lets no card turn again.
        if (!m.ended_) m._CanPlayLevelManager = true;
    });
    return blocked;
}

void LevelManager::tokenStep(int i, const ActorPtr& card) {
    // The first _YellowZelkovNumber steps are yellow: with 2 yellow out of 5, steps 0 and 1 are
    // yellow and the rest plain. The point is added before the early return, so steps beyond the
    // token limit or without a card still count.
    _TempBoolean = _YellowZelkovNumber <= i;
    _customBlock___AddOneToScore(_TempBoolean, 0.7);
    if (i >= kMaxTokens || !card) return;
    ActorPtr token = flow::createOnLayer(flow::TOKEN_TYPE, card->getXCenter(), card->getYCenter(), "zelkov");
    if (!token) return;
    const int launched = _LaunchedZelkov ? int(_LaunchedZelkov->size()) : 0;
    // Each token goes lower than the previous ones by the number already launched: the first keeps
    // its z index, the third drops by 2.
    token->setZIndex(token->getZIndex() - launched);
    sayTo(token, flow::TOKEN,
          _YellowZelkovNumber > i ? "_customBlock_SendToJaugeYellow" : "_customBlock_SendZelkovToJauge");
    if (!_LaunchedZelkov) _LaunchedZelkov = std::make_shared<ValueList>();
    _LaunchedZelkov->push_back(Value(token));
}

void LevelManager::_customBlock_UpdateScoreDisplay() {
    // Without a syringe the scores still grow; they are sent with the first update after one is
    // set.
    if (!_Syringe) return;
    sayTo(_Syringe, flow::SYRINGE, "_customBlock_SetJaugeHeight", {Value(_ScoreVisual), Value(_ScoreRedZelkov)});
}

double LevelManager::_customBlock_GetScore() { return _ScoreReal; }

void LevelManager::_customBlock___AddOneToScore(bool plain, double delay) {
    // The kind is passed by value because _TempBoolean is overwritten by the next step, 50 ms
    // later, long before this task runs. Both counters are raised before the gauge and the medal
    // check read them.
    later(delay * 1000, [plain](LevelManager& m) {
        if (!plain) m._ScoreRedZelkov += 1;
        m._ScoreVisual += 1;
        m._customBlock_UpdateScoreDisplay();
        ask(flow::LEVEL_NUMBER, "_customBlock_CheckMedalFromScore", {Value(m._ScoreVisual)});
    });
}

// Raises only the score that decides the outcome. The shown score moves through
// _customBlock___AddOneToScore, so a point that should count and be seen needs both.
void LevelManager::_customBlock_AddOneToScoreReal() { _ScoreReal += 1; }

// Lets the collected tokens evaporate 100 ms apart and then empties the counts. With 4 tokens the
// steps run at 0 to 300 ms and the clearing at (4 * 0.1 + 0.1) * 1000 = 500 ms. It must come last,
// because evaporationStep still reads the yellow count.
void LevelManager::_customBlock_ResetZeklov() {
    _TempNumber = 0;
    const int n = whole(_ZelkovNumber);
    for (int i = 0; i < n; ++i) {
        _TempNumber += 1;
        later(i * 100, [i](LevelManager& m) { m.evaporationStep(i); });
    }
    later((_TempNumber * 0.1 + 0.1) * 1000, [](LevelManager& m) {
        m._ZelkovNumber = 0;
        m._YellowZelkovNumberTemp = 0;
        m._YellowZelkovNumber = 0;
    });
}

void LevelManager::evaporationStep(int i) {
    // The gauge centre is asked at each step, so the tokens follow a gauge whose level has
    // changed. As in tokenStep, the lowest indices are the yellow ones.
    const double x = number(sayTo(_Syringe, flow::SYRINGE, "_customBlock_GetJaugeCenterX"));
    const double y = number(sayTo(_Syringe, flow::SYRINGE, "_customBlock_GetJaugeCenterY"));
    ActorPtr token = flow::createInFront(flow::TOKEN_TYPE, x, y);
    if (_YellowZelkovNumber > i) sayTo(token, flow::TOKEN, "_customBlock_MakeYellow");
    sayTo(token, flow::TOKEN, "_customBlock_EvaporateZelkov", {Value(135), Value(225)});
}

void LevelManager::_customBlock_AddRedZelkov() {
    // A yellow token is part of the total, so both counts rise together; raising only the yellow
    // one would recolour a token instead of adding one to the next match.
    _ZelkovNumber += 1;
    _YellowZelkovNumber += 1;
}

void LevelManager::_customBlock_UpdateRedZelkov() {
    // Moves the yellow tokens held back in the temporary count into both counts. Emptying it
    // afterwards keeps a second call from adding them again.
    _ZelkovNumber += _YellowZelkovNumberTemp;
    _YellowZelkovNumber += _YellowZelkovNumberTemp;
    _YellowZelkovNumberTemp = 0;
}

// ---- the end of the board ----

void LevelManager::_customEvent_CheckEndGame() {
    // One healthy card is enough to let play go on. With none left, or no cards at all, the level
    // ends once and for good.
    if (ended_) return;
    _IsActiveCardLeft = false;
    for (const ActorPtr& card : game::scripts::liveCards())
        if (flag(sayTo(card, flow::CARD_INFECTION, "_customBlock_IsHealthy"))) {
            _IsActiveCardLeft = true;
            return;
        }
    // Set before the tasks below, so that a reopening still pending from _customBlock_AddZelkov
    // leaves play closed.
    ended_ = true;
    _CanPlayLevelManager = false;
    later(320, [](LevelManager&) {
        for (const ActorPtr& card : game::scripts::liveCards())
            sayTo(card, flow::TURN_EFFECT, "_customBlock_ShowTheSick");
    });
    later(600, [](LevelManager& m) {
        const Value left = ask(flow::SELECTION, "_customBlock_CountCardsOnBoard");
        // Victory needs both the target score and an empty board: reaching the target with one
        // sick card left is a defeat. No answer to the count is taken as an empty board. The real
        // score is used because the shown one may still be catching up.
        const bool empty = left.isNull() || number(left) == 0;
        shoutToScene(m._ScoreReal >= m._TargetScore && empty ? "_customEvent_Victory" : "_customEvent_Looser");
    });
}

// ended_ is tested as well, since _customBlock_LaunchGame sets the flag without looking at it.
bool LevelManager::_customBlock_CanPlayLevelManager() { return _CanPlayLevelManager && !ended_; }

// ---- medal targets ----

double LevelManager::pairs(bool& answered) {
    // The flag tells a missing answer apart from a real count of zero.
    const Value v = ask(flow::PLACEMENT, "_customBlock_GetPairsCount");
    answered = !v.isNull();
    return number(v);
}

double LevelManager::target(const ListRef& list) {
    if (!list || list->empty()) return 0;
    bool answered = false;
    // Counts beyond the table use its last entry, so 25 pairs read index 18, which is 109 for gold
    // by default. The list must not be empty here, or the upper bound would be -1.
    const int index = std::clamp(whole(pairs(answered)), 0, int(list->size()) - 1);
    return number((*list)[index]);
}

double LevelManager::_customBlock_GetBronzeTargetScore() {
    bool answered = false;
    const double p = pairs(answered);
    // Bronze asks for one point more than one per pair: 6 pairs give 7.
    return answered ? p + 1 : 1;
}

double LevelManager::_customBlock_GetSilverTargetScore() {
    // Never below bronze. With 1 pair the table says 1 but bronze is 2, so silver is 2; with 6
    // pairs the table's 12 stands.
    return std::max(target(_ScoreStepsSilver), _customBlock_GetBronzeTargetScore());
}

double LevelManager::_customBlock_GetGoldTargetScore() {
    // Never below silver, which itself includes bronze, so the three targets cannot fall out of
    // order. An empty gold list simply repeats the silver target.
    return std::max(target(_ScoreStepsGold), _customBlock_GetSilverTargetScore());
}

// ---- the panel's actors ----

void LevelManager::_customBlock_SetSyringe(const ActorPtr& syringe) { _Syringe = syringe; }
ActorPtr LevelManager::_customBlock_GetSyringe() { return _Syringe; }
void LevelManager::_customBlock_SetRedZelkov(const ActorPtr& counter) { _RedZelkovCount = counter; }
ActorPtr LevelManager::_customBlock_GetRedZelkovCount() { return _RedZelkovCount; }
void LevelManager::_customBlock_SetNextLevelButton(const ActorPtr& button) { _NextLevelButton = button; }
ActorPtr LevelManager::_customBlock_GetNextLevelButton() { return _NextLevelButton; }

// ---- texts ----

std::string LevelManager::_customBlock_GetEndLevelText() {
    const int lang = flow::language();
    // An unsupported language gets an empty text. A missing level number or 0 is the introduction;
    // level 7 in French gives "Niveau 7 - " and the title.
    if (lang < 0) return "";
    const Value level = ask(flow::LEVEL_NUMBER, "_customBlock_GetLevelNumber");
    if (!level.isNull() && number(level) != 0) {
        const std::string n = flow::numberText(number(level));
        return lang == 0 ? " Level " + n + " - " + _TitreEN : "Niveau " + n + " - " + _TitreFR;
    }
    return "Introduction - " + (lang == 0 ? _TitreEN : _TitreFR);
}

std::string LevelManager::_customBlock_GetScoreText() {
    // Shows the score as the gauge has counted it, not _ScoreReal. The plain line is the same in
    // every language, while the high-score line is empty for an unsupported one.
    const std::string score = flow::numberText(_ScoreVisual);
    if (!flag(ask(flow::LEVEL_NUMBER, "_customBlock_GetNewHighScore"))) return "score: " + score;
    switch (flow::language()) {
        case 0:
            return "!!NEW HIGHSCORE!! - " + score + " pt";
        case 1:
            return "!!NOUVEAU HIGHSCORE!! - " + score + " pt";
        default:
            return "";
    }
}

std::string LevelManager::_customBlock_GetBubbleTextNumber(double n) {
    // Only bubbles 1 and 2 exist; any other number gives an empty text.
    switch (flow::language()) {
        case 0:
            return n == 1 ? _Bubble1EN : n == 2 ? _Bubble2EN : "";
        case 1:
            return n == 1 ? _Bubble1FR : n == 2 ? _Bubble2FR : "";
        default:
            return "";
    }
}

// The attributes say that a bonus is absent, so both getters answer the opposite.
bool LevelManager::_customBlock_GetPillBonus() { return !_NoPillBonus; }
bool LevelManager::_customBlock_GetRedZelkovBonus() { return !_NoRedZelkovBonus; }

}  // namespace game::scripts
