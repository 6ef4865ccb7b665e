/*
 * Plays the closing show of a board once its outcome is shouted to the scene. Victory and Looser
 * share ended_, so the first of them to arrive decides and a later one does nothing. A victory
 * stores the result at once and spreads the rest over timed tasks: tokens, then stars, then texts,
 * then possibly a banner. Those tasks hold the script weakly and so do nothing once it is gone.
 * Positions and texts are asked of the level manager, the syringe and the level-number behaviour
 * when they are needed.
 */
#include "game/scripts/level/BoardVictory.h"

#include "trelvox/base/Trace.h"
#include "trelvox/models/scene/Layers.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::behavior::Script;

// The tokens leave 20 ms apart, so the twelfth starts 220 ms after the victory. The bursts make 5
// * 25 = 125 particles in one go.
constexpr int kTokens = 12;
constexpr int kBursts = 5;
constexpr int kParticlesPerBurst = 25;

void fadeBlack(double alpha, double seconds) {
    if (auto layer = flow::layerNamed("black")) Script::fadeTileLayerTo(*layer, alpha, seconds);
}

Value askLevel(const char* msg) { return Script::sayToScene(flow::LEVEL_NUMBER, msg); }

}  // namespace

TRELVOX_SCRIPT_MEMBERS(BoardVictory, Timed) {
    TRELVOX_ATTRIBUTE(_ZelkovSequence);
    TRELVOX_ATTRIBUTE(_artifice1x);
    TRELVOX_ATTRIBUTE(_artifice1y);
    TRELVOX_METHOD(_customEvent_Victory);
    TRELVOX_METHOD(_customEvent_Looser);
    TRELVOX_METHOD(_customBlock_CenterActor);
}

void BoardVictory::init() {
    // The attribute reads as a defeat from the start of the board, and only a victory changes it.
    // The black layer is cleared with a fade of zero seconds, so play starts undimmed.
    setGameAttribute("Etat", "defaite");
    fadeBlack(0, 0);
}

void BoardVictory::_customEvent_Victory() {
    if (ended_) return;
    ended_ = true;
    setGameAttribute("Etat", "victoire");
    TRACE("Victory");
    TRACE(flow::numberText(number(flow::askManager("_customBlock_GetScore"))));
    // The result is stored before the show begins, so the high-score and medal questions that
    // writeTexts puts to the same behaviour come a second after it.
    sayToScene(flow::LEVEL_NUMBER, "_customBlock_SetMedalLevelToGlobal");
    for (int k = 0; k < kTokens; ++k) later(k * 20, [](BoardVictory& b) { b.sendToken(); });
    later(700, [](BoardVictory&) {
        for (const ActorPtr& syringe : game::scripts::liveActorsOfType(flow::SYRINGE_TYPE))
            sayTo(syringe, flow::SYRINGE, "_customBlock_SendStarsToVictory", {Value(255), Value(288)});
    });
    playSoundOnChannel(getSound(615), 18);
    fadeBlack(0.8, 1);
    if (ActorPtr picture = flow::createInFront(flow::VICTORY_PICTURE_TYPE, 255, 128)) {
        picture->setXCenter(255);
        picture->setYCenter(128);
    }
    // One random centre serves all 25 particles of a burst. They spread because BurstParticle
    // pushes each one off in its own random direction. The two fields keep the centre of the last
    // burst.
    for (int burst = 0; burst < kBursts; ++burst) {
        _artifice1x = randomInt(190, 315);
        _artifice1y = randomInt(113, 143);
        for (int p = 0; p < kParticlesPerBurst; ++p) flow::createInFront(flow::BURST_TYPE, _artifice1x, _artifice1y);
    }
    later(1000, [](BoardVictory& b) { b.writeTexts(); });
}

void BoardVictory::sendToken() {
    // Without a syringe the tokens start from the corner: the show goes on.
    ActorPtr syringe = flow::managerSyringe();
    const double x = number(sayTo(syringe, flow::SYRINGE, "_customBlock_GetJaugeCenterX"));
    const double y = number(sayTo(syringe, flow::SYRINGE, "_customBlock_GetJaugeCenterY"));
    // The token centres itself on the point it is created at.
    sayTo(flow::createInFront(flow::TOKEN_TYPE, x, y), flow::TOKEN, "_customBlock_SendToNextLevel");
}

void BoardVictory::writeTexts() {
    sayTo(flow::createInFront(flow::TEXT_TYPE, 64, 207), flow::TEXT_HELP, "_customBlock_SetTypeAndText",
          {Value(5), flow::askManager("_customBlock_GetEndLevelText")});
    ActorPtr score = flow::createInFront(flow::TEXT_TYPE, 64, 227);
    sayTo(score, flow::TEXT_HELP, "_customBlock_SetTypeAndText",
          {Value(17), flow::askManager("_customBlock_GetScoreText")});
    if (flag(askLevel("_customBlock_GetNewHighScore"))) sayTo(score, flow::TEXT_HELP, "_customBlock_GlowText");
    // The banner waits another 1.5 s after the texts, so it slides in 2.5 s after the victory was
    // announced.
    if (flag(askLevel("_customBlock_GetUnlockedGoldMedal")))
        later(1500, [](BoardVictory&) {
            sayTo(flow::createInFront(flow::BANNER_TYPE, 895, 340), flow::BANNER, "_customBlock_SetAchivementText",
                  {askLevel("_customBlock_GetLevelNumber")});
        });
}

void BoardVictory::_customEvent_Looser() {
    if (ended_) return;
    ended_ = true;
    for (const ActorPtr& retry : game::scripts::liveActorsOfType(flow::RETRY_TYPE))
        shoutTo(retry, "_customEvent_reloadButton");
    // Written again although init already set it, so the defeat does not depend on what the
    // attribute held meanwhile.
    setGameAttribute("Etat", "defaite");
    startShakingScreen(0.005, 1);
    sayTo(flow::managerSyringe(), flow::SYRINGE, "_customBlock_BreakSyringeOnFailure");
}

void BoardVictory::_customBlock_CenterActor(const ActorPtr& actor) {
    if (!actor) return;
    actor->setXCenter(actor->getX());
    actor->setYCenter(actor->getY());
}

}  // namespace game::scripts
