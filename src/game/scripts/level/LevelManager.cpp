#include "game/scripts/level/LevelManager.h"

#include <algorithm>

#include "game/scripts/help/HelpDisplay.h"
#include "trelvox/models/actor/ActorType.h"

namespace game::scripts {

namespace {

using trelvox::base::ListRef;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::MemberTable;
using trelvox::behavior::Script;

// By number of pairs on the board.
constexpr double kGoldSteps[] = {0, 1, 3, 6, 10, 15, 21, 22, 29, 37, 46, 47, 57, 68, 69, 81, 94, 95, 109};
constexpr double kSilverSteps[] = {0, 1, 3, 6, 7, 11, 12, 17, 18, 24, 25, 32, 33, 41, 42, 51, 52, 62, 74};

// A match shows at most this many tokens; the others count without one.
constexpr int kMaxTokens = 11;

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
    nameMap.set("CardsSuccession", "_CardsSuccession");
    nameMap.set("CardsDuration", "_CardsDuration");
    nameMap.set("CardsSet", "_CardsSet");
    nameMap.set("IsActiveCardLeft", "_IsActiveCardLeft");
    nameMap.set("ScoreVisual", "_ScoreVisual");
    nameMap.set("ZelkovSequence", "_ZelkovSequence");
    nameMap.set("TempNumber", "_TempNumber");
    nameMap.set("LaunchedZelkov", "_LaunchedZelkov");
    nameMap.set("TargetScore", "_TargetScore");
    nameMap.set("CanPlay_LevelManager", "_CanPlayLevelManager");
    nameMap.set("ShowScore", "_ShowScore");
    nameMap.set("InitialInfectionNumber", "_InitialInfectionNumber");
    nameMap.set("IntroText_FR", "_IntroText_FR");
    nameMap.set("ShowStyle", "_ShowStyle");
    nameMap.set("InfectionType", "_InfectionType");
    nameMap.set("TextActor", "_TextActor");
    nameMap.set("IntroText_En", "_IntroTextEn");
    nameMap.set("TimeBar", "_TimeBar");
    nameMap.set("ScoreStepsGold", "_ScoreStepsGold");
    nameMap.set("ScoreStepsSilver", "_ScoreStepsSilver");
    nameMap.set("Syringe", "_Syringe");
    nameMap.set("HelpDisplay", "_HelpDisplay");
    nameMap.set("ShowHelp", "_ShowHelp");
    nameMap.set("JustLaunchedHelp", "_JustLaunchedHelp");
    nameMap.set("TempActor", "_TempActor");
    nameMap.set("Titre_EN", "_TitreEN");
    nameMap.set("Titre_FR", "_TitreFR");
    nameMap.set("Bubble1_EN", "_Bubble1EN");
    nameMap.set("Bubble2_EN", "_Bubble2EN");
    nameMap.set("Bubble2_FR", "_Bubble2FR");
    nameMap.set("Bubble1_FR", "_Bubble1FR");
    nameMap.set("ZelkovNumber", "_ZelkovNumber");
    nameMap.set("RedZelkovCount", "_RedZelkovCount");
    nameMap.set("NextLevelButton", "_NextLevelButton");
    nameMap.set("YellowZelkovNumber", "_YellowZelkovNumber");
    nameMap.set("YellowZelkovNumberTemp", "_YellowZelkovNumberTemp");
    nameMap.set("PlacementDone", "_PlacementDone");
    nameMap.set("TempText", "_TempText");
    nameMap.set("ScoreRedZelkov", "_ScoreRedZelkov");
    nameMap.set("TempBoolean", "_TempBoolean");
    nameMap.set("ScoreReal", "_ScoreReal");
    nameMap.set("NoPillBonus", "_NoPillBonus");
    nameMap.set("NoRedZelkovBonus", "_NoRedZelkovBonus");
    _ScoreStepsGold = listOf(std::begin(kGoldSteps), std::end(kGoldSteps));
    _ScoreStepsSilver = listOf(std::begin(kSilverSteps), std::end(kSilverSteps));
}

const MemberTable& LevelManager::table() {
    static const MemberTable t = [] {
        using L = LevelManager;
        MemberTable m(&SceneScript::table());
        m.field("_CardsSuccession", &L::_CardsSuccession)
            .field("_CardsDuration", &L::_CardsDuration)
            .field("_CardsSet", &L::_CardsSet)
            .field("_IsActiveCardLeft", &L::_IsActiveCardLeft)
            .field("_ScoreVisual", &L::_ScoreVisual)
            .field("_ZelkovSequence", &L::_ZelkovSequence)
            .field("_TempNumber", &L::_TempNumber)
            .field("_LaunchedZelkov", &L::_LaunchedZelkov)
            .field("_TargetScore", &L::_TargetScore)
            .field("_CanPlayLevelManager", &L::_CanPlayLevelManager)
            .field("_ShowScore", &L::_ShowScore)
            .field("_InitialInfectionNumber", &L::_InitialInfectionNumber)
            .field("_IntroText_FR", &L::_IntroText_FR)
            .field("_ShowStyle", &L::_ShowStyle)
            .field("_InfectionType", &L::_InfectionType)
            .field("_TextActor", &L::_TextActor)
            .field("_IntroTextEn", &L::_IntroTextEn)
            .field("_TimeBar", &L::_TimeBar)
            .field("_ScoreStepsGold", &L::_ScoreStepsGold)
            .field("_ScoreStepsSilver", &L::_ScoreStepsSilver)
            .field("_Syringe", &L::_Syringe)
            .field("_HelpDisplay", &L::_HelpDisplay)
            .field("_ShowHelp", &L::_ShowHelp)
            .field("_JustLaunchedHelp", &L::_JustLaunchedHelp)
            .field("_TempActor", &L::_TempActor)
            .field("_TitreEN", &L::_TitreEN)
            .field("_TitreFR", &L::_TitreFR)
            .field("_Bubble1EN", &L::_Bubble1EN)
            .field("_Bubble2EN", &L::_Bubble2EN)
            .field("_Bubble2FR", &L::_Bubble2FR)
            .field("_Bubble1FR", &L::_Bubble1FR)
            .field("_ZelkovNumber", &L::_ZelkovNumber)
            .field("_RedZelkovCount", &L::_RedZelkovCount)
            .field("_NextLevelButton", &L::_NextLevelButton)
            .field("_YellowZelkovNumber", &L::_YellowZelkovNumber)
            .field("_YellowZelkovNumberTemp", &L::_YellowZelkovNumberTemp)
            .field("_PlacementDone", &L::_PlacementDone)
            .field("_TempText", &L::_TempText)
            .field("_ScoreRedZelkov", &L::_ScoreRedZelkov)
            .field("_TempBoolean", &L::_TempBoolean)
            .field("_ScoreReal", &L::_ScoreReal)
            .field("_NoPillBonus", &L::_NoPillBonus)
            .field("_NoRedZelkovBonus", &L::_NoRedZelkovBonus)
            .method("_customEvent_ButtonOk", &L::_customEvent_ButtonOk)
            .method("_customEvent_RemoveHelp", &L::_customEvent_RemoveHelp)
            .method("_customBlock_LaunchHelp", &L::_customBlock_LaunchHelp)
            .method("_customBlock_LaunchGame", &L::_customBlock_LaunchGame)
            .method("_customEvent_BoardPlacementDone", &L::_customEvent_BoardPlacementDone)
            .method("_customBlock_StartTimeBar", &L::_customBlock_StartTimeBar)
            .method("_customBlock_CalculateInfectionRatio", &L::_customBlock_CalculateInfectionRatio)
            .method("_customBlock_GetInfectionType", &L::_customBlock_GetInfectionType)
            .method("_customBlock_AddZelkov", &L::_customBlock_AddZelkov)
            .method("_customBlock_UpdateScoreDisplay", &L::_customBlock_UpdateScoreDisplay)
            .method("_customBlock_GetScore", &L::_customBlock_GetScore)
            .method("_customBlock___AddOneToScore", &L::_customBlock___AddOneToScore)
            .method("_customBlock_AddOneToScoreReal", &L::_customBlock_AddOneToScoreReal)
            .method("_customBlock_ResetZeklov", &L::_customBlock_ResetZeklov)
            .method("_customBlock_AddRedZelkov", &L::_customBlock_AddRedZelkov)
            .method("_customBlock_UpdateRedZelkov", &L::_customBlock_UpdateRedZelkov)
            .method("_customEvent_CheckEndGame", &L::_customEvent_CheckEndGame)
            .method("_customBlock_CanPlayLevelManager", &L::_customBlock_CanPlayLevelManager)
            .method("_customBlock_GetBronzeTargetScore", &L::_customBlock_GetBronzeTargetScore)
            .method("_customBlock_GetSilverTargetScore", &L::_customBlock_GetSilverTargetScore)
            .method("_customBlock_GetGoldTargetScore", &L::_customBlock_GetGoldTargetScore)
            .method("_customBlock_SetSyringe", &L::_customBlock_SetSyringe)
            .method("_customBlock_GetSyringe", &L::_customBlock_GetSyringe)
            .method("_customBlock_SetRedZelkov", &L::_customBlock_SetRedZelkov)
            .method("_customBlock_GetRedZelkovCount", &L::_customBlock_GetRedZelkovCount)
            .method("_customBlock_SetNextLevelButton", &L::_customBlock_SetNextLevelButton)
            .method("_customBlock_GetNextLevelButton", &L::_customBlock_GetNextLevelButton)
            .method("_customBlock_GetEndLevelText", &L::_customBlock_GetEndLevelText)
            .method("_customBlock_GetScoreText", &L::_customBlock_GetScoreText)
            .method("_customBlock_GetBubbleTextNumber", &L::_customBlock_GetBubbleTextNumber)
            .method("_customBlock_GetPillBonus", &L::_customBlock_GetPillBonus)
            .method("_customBlock_GetRedZelkovBonus", &L::_customBlock_GetRedZelkovBonus)
            .method("init", &L::init)
            .method("forwardMessage", &L::forwardMessage);
        return m;
    }();
    return t;
}

// ---- start ----

void LevelManager::init() {
    setGameAttribute("GamePlay", true);
    setGameAttribute("Cinematic", false);
    _PlacementDone = false;
    _JustLaunchedHelp = false;
    _customBlock_ResetZeklov();
    if (_CardsDuration > 3) _TimeBar = flow::createInFront(flow::TIME_BAR_TYPE, 65, 40);
    later(100, [](LevelManager& m) {
        if (m.isEnabled()) m.setUp();
    });
}

void LevelManager::setUp() {
    auto texts = game::scripts::liveActorsOfType(flow::INTRO_TEXT_TYPE);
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
    ask(flow::PLACEMENT, "_customBlock_intializesCharactersSet", {Value(_CardsSet)});
    ask(flow::PLACEMENT, "_customBlock_SetCards");
}

// ---- OK, help and the start of play ----

void LevelManager::_customEvent_ButtonOk() {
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
    ask(flow::SHOW, "_customBlock_ShowCards", {Value(_CardsSuccession), Value(_CardsDuration), Value(_ShowStyle)});
    _CanPlayLevelManager = true;
    _ShowScore = true;
    _customBlock_UpdateScoreDisplay();
}

void LevelManager::_customEvent_BoardPlacementDone() {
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
    if (cards.isNull() || number(cards) <= 0) {
        setGameAttribute("InfectionRatio", 0);
        return;
    }
    const double sick = number(ask(flow::INFECTION, "_customBlock_CountInfectedOrSickCards"));
    const double again = number(ask(flow::SELECTION, "_customBlock_CountCardsOnBoard"));
    setGameAttribute("InfectionRatio", again > 0 ? sick / again : 0.0);
}

double LevelManager::_customBlock_GetInfectionType() {
    if (_InfectionType == 2) return 2;
    if (_InitialInfectionNumber != 0) return _InfectionType;
    for (const ActorPtr& card : game::scripts::liveCards())
        if (flag(sayTo(card, flow::CARD_INFECTION, "_customBlock_IsCardInfectedAtStart"))) return _InfectionType;
    return -1;
}

// ---- scoring ----

double LevelManager::_customBlock_AddZelkov(const ActorPtr& card) {
    _CanPlayLevelManager = false;
    _ZelkovNumber += 1;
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
    _TempBoolean = _YellowZelkovNumber <= i;
    _customBlock___AddOneToScore(_TempBoolean, 0.7);
    if (i >= kMaxTokens || !card) return;
    ActorPtr token = flow::createOnLayer(flow::TOKEN_TYPE, card->getXCenter(), card->getYCenter(), "zelkov");
    if (!token) return;
    const int launched = _LaunchedZelkov ? int(_LaunchedZelkov->size()) : 0;
    token->setZIndex(token->getZIndex() - launched);
    sayTo(token, flow::TOKEN,
          _YellowZelkovNumber > i ? "_customBlock_SendToJaugeYellow" : "_customBlock_SendZelkovToJauge");
    if (!_LaunchedZelkov) _LaunchedZelkov = std::make_shared<ValueList>();
    _LaunchedZelkov->push_back(Value(token));
}

void LevelManager::_customBlock_UpdateScoreDisplay() {
    if (!_Syringe) return;
    sayTo(_Syringe, flow::SYRINGE, "_customBlock_SetJaugeHeight", {Value(_ScoreVisual), Value(_ScoreRedZelkov)});
}

double LevelManager::_customBlock_GetScore() { return _ScoreReal; }

void LevelManager::_customBlock___AddOneToScore(bool plain, double delay) {
    later(delay * 1000, [plain](LevelManager& m) {
        if (!plain) m._ScoreRedZelkov += 1;
        m._ScoreVisual += 1;
        m._customBlock_UpdateScoreDisplay();
        ask(flow::LEVEL_NUMBER, "_customBlock_CheckMedalFromScore", {Value(m._ScoreVisual)});
    });
}

void LevelManager::_customBlock_AddOneToScoreReal() { _ScoreReal += 1; }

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
    const double x = number(sayTo(_Syringe, flow::SYRINGE, "_customBlock_GetJaugeCenterX"));
    const double y = number(sayTo(_Syringe, flow::SYRINGE, "_customBlock_GetJaugeCenterY"));
    ActorPtr token = flow::createInFront(flow::TOKEN_TYPE, x, y);
    if (_YellowZelkovNumber > i) sayTo(token, flow::TOKEN, "_customBlock_MakeYellow");
    sayTo(token, flow::TOKEN, "_customBlock_EvaporateZelkov", {Value(135), Value(225)});
}

void LevelManager::_customBlock_AddRedZelkov() {
    _ZelkovNumber += 1;
    _YellowZelkovNumber += 1;
}

void LevelManager::_customBlock_UpdateRedZelkov() {
    _ZelkovNumber += _YellowZelkovNumberTemp;
    _YellowZelkovNumber += _YellowZelkovNumberTemp;
    _YellowZelkovNumberTemp = 0;
}

// ---- the end of the board ----

void LevelManager::_customEvent_CheckEndGame() {
    if (ended_) return;
    _IsActiveCardLeft = false;
    for (const ActorPtr& card : game::scripts::liveCards())
        if (flag(sayTo(card, flow::CARD_INFECTION, "_customBlock_IsHealthy"))) {
            _IsActiveCardLeft = true;
            return;
        }
    ended_ = true;
    _CanPlayLevelManager = false;
    later(320, [](LevelManager&) {
        for (const ActorPtr& card : game::scripts::liveCards())
            sayTo(card, flow::TURN_EFFECT, "_customBlock_ShowTheSick");
    });
    later(600, [](LevelManager& m) {
        const Value left = ask(flow::SELECTION, "_customBlock_CountCardsOnBoard");
        const bool empty = left.isNull() || number(left) == 0;
        shoutToScene(m._ScoreReal >= m._TargetScore && empty ? "_customEvent_Victory" : "_customEvent_Looser");
    });
}

bool LevelManager::_customBlock_CanPlayLevelManager() { return _CanPlayLevelManager && !ended_; }

// ---- medal targets ----

double LevelManager::pairs(bool& answered) {
    const Value v = ask(flow::PLACEMENT, "_customBlock_GetPairsCount");
    answered = !v.isNull();
    return number(v);
}

double LevelManager::target(const ListRef& list) {
    if (!list || list->empty()) return 0;
    bool answered = false;
    const int index = std::clamp(whole(pairs(answered)), 0, int(list->size()) - 1);
    return number((*list)[index]);
}

double LevelManager::_customBlock_GetBronzeTargetScore() {
    bool answered = false;
    const double p = pairs(answered);
    return answered ? p + 1 : 1;
}

double LevelManager::_customBlock_GetSilverTargetScore() {
    return std::max(target(_ScoreStepsSilver), _customBlock_GetBronzeTargetScore());
}

double LevelManager::_customBlock_GetGoldTargetScore() {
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
    if (lang < 0) return "";
    const Value level = ask(flow::LEVEL_NUMBER, "_customBlock_GetLevelNumber");
    if (!level.isNull() && number(level) != 0) {
        const std::string n = flow::numberText(number(level));
        return lang == 0 ? " Level " + n + " - " + _TitreEN : "Niveau " + n + " - " + _TitreFR;
    }
    return "Introduction - " + (lang == 0 ? _TitreEN : _TitreFR);
}

std::string LevelManager::_customBlock_GetScoreText() {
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
    switch (flow::language()) {
        case 0:
            return n == 1 ? _Bubble1EN : n == 2 ? _Bubble2EN : "";
        case 1:
            return n == 1 ? _Bubble1FR : n == 2 ? _Bubble2FR : "";
        default:
            return "";
    }
}

bool LevelManager::_customBlock_GetPillBonus() { return !_NoPillBonus; }
bool LevelManager::_customBlock_GetRedZelkovBonus() { return !_NoRedZelkovBonus; }

void registerLevelManager(trelvox::behavior::ClassRegistry& registry) {
    registry.addSceneScript<LevelManager>(LevelManager::CLASS_NAME);
}

}  // namespace game::scripts
