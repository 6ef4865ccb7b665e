/*
 * Moves a point token through one short animation per message, chaining timers whose delays follow
 * the tweens. The flights to the gauge and the red counter look up their target and then send
 * _customBlock_SendToTarget to the last created actor, so they must be called before another actor
 * is created. The other movements act on the token that receives the message.
 */
#include "game/scripts/level/ZelkovToken.h"

#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::utils::motion::Easing;

double ask(const ActorPtr& actor, const char* behavior, const char* msg) { return number(sayTo(actor, behavior, msg)); }

// The flier is the actor created last: every sender creates the token just
// before it sends the flight.
void flyLastCreatedTo(double x, double y) {
    sayTo(Script::getLastCreatedActor(), flow::TOKEN, "_customBlock_SendToTarget", {Value(x), Value(y)});
}

}  // namespace

TRELVOX_SCRIPT_MEMBERS(ZelkovToken, Timed) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_ATTRIBUTE(_randomGrow);
    TRELVOX_ATTRIBUTE(_Syringe);
    TRELVOX_ATTRIBUTE(_TempActor);
    TRELVOX_ATTRIBUTE(_VirusToBeKilled);
    TRELVOX_ATTRIBUTE(_TempNumber);
    TRELVOX_METHOD(_customBlock_SendZelkovToJauge);
    TRELVOX_METHOD(_customBlock_SendToJaugeYellow);
    TRELVOX_METHOD(_customBlock_SendZelkovToRedZelkovCount);
    TRELVOX_METHOD(_customBlock_SendToTarget);
    TRELVOX_METHOD(_customBlock_SendToScore);
    TRELVOX_METHOD(_customBlock_SendToNextLevel);
    TRELVOX_METHOD(_customBlock_ExplodingZelkov);
    TRELVOX_METHOD(_customBlock_EvaporateZelkov);
    TRELVOX_METHOD(_customBlock_SpawnOnEndScreen);
    TRELVOX_METHOD(_customBlock_MakeRed);
    TRELVOX_METHOD(_customBlock_MakeYellow);
}

void ZelkovToken::init() {
    // Created with its corner on the point, the token centres itself there.
    actor->setXCenter(actor->getX());
    actor->setYCenter(actor->getY());
}

void ZelkovToken::launch(double lowDirection, double highDirection, double lowSpeed, double highSpeed, double size) {
    flow::moveToLayerNamed(*actor, "zelkov");
    const double direction = randomFloatBetween(lowDirection, highDirection);
    actor->setVelocity(direction, randomFloatBetween(lowSpeed, highSpeed));
    // Shrinks to nothing at once, so the second growTo pops the token up from zero while it drifts
    // off.
    actor->growTo(0, 0, 0);
    actor->growTo(size, size, 0.3);
}

void ZelkovToken::sparkles(int count) {
    for (int i = 0; i < count; ++i)
        flow::createOnLayer(flow::SPARKLE_TYPE, actor->getXCenter(), actor->getYCenter(), "zelkov");
}

void ZelkovToken::recycle() { recycleActor(actor->self()); }

// ---- flights ----

void ZelkovToken::_customBlock_SendToTarget(double x, double y) {
    // The token scatters for 200 ms, flies for 500 and is recycled at 700; the red counter's delay
    // of 650 ms depends on this.
    launch(180, 360, 5, 25, 0.6);
    later(200, [x, y](ZelkovToken& z) {
        trelvox::engine::Actor& a = *z.actor;
        // moveTo places the corner, so half the size is taken off to bring the centre to the
        // point.
        a.moveTo(x - a.getWidth() / 2, y - a.getHeight() / 2, 0.5, &Easing::backIn);
        a.growTo(0.2, 0.2, 0.5);
        z.later(500, [](ZelkovToken& t) {
            setGameAttribute("animationScore", true);
            // Sparkles take the token's position, so they come before the recycling.
            t.sparkles(3);
            t.recycle();
        });
    });
}

void ZelkovToken::_customBlock_SendZelkovToJauge() {
    // The surface is read once at sending; a rise during the flight doesn't move the target.
    const double x = ask(flow::managerSyringe(), flow::SYRINGE, "_customBlock_GetJaugeCenterX");
    const double y = ask(flow::managerSyringe(), flow::SYRINGE, "_customBlock_GetJaugeCenterY");
    flyLastCreatedTo(x, y);
}

void ZelkovToken::_customBlock_SendToJaugeYellow() {
    actor->setAnimation("Yellow");
    const double x = ask(flow::managerSyringe(), flow::SYRINGE, "_customBlock_GetJaugeCenterX");
    const double y = ask(flow::managerSyringe(), flow::SYRINGE, "_customBlock_GetYellowJaugeCenterY");
    flyLastCreatedTo(x, y);
}

void ZelkovToken::_customBlock_SendZelkovToRedZelkovCount() {
    actor->setAnimation("Red");
    // The counter is asked for again when the token arrives, as it may have changed since the
    // launch. Without one at launch the flight goes to (0, 0).
    auto counter = [] { return actorOf(flow::askManager("_customBlock_GetRedZelkovCount")); };
    ActorPtr target = counter();
    flyLastCreatedTo(target ? target->getXCenter() : 0, target ? target->getYCenter() : 0);
    later(650, [counter](ZelkovToken&) { sayTo(counter(), flow::RED_COUNTER, "_customBlock_AddOneRedZelkov"); });
}

void ZelkovToken::_customBlock_SendToScore() {
    // The scatter lasts 400 ms here, so the token is recycled at 900; its corner, not its centre,
    // goes to (450, 40).
    launch(180, 360, 5, 25, 0.6);
    later(400, [](ZelkovToken& z) {
        z.actor->moveTo(450, 40, 0.5, &Easing::backIn);
        z.actor->growTo(0.01, 0.01, 0.5);
        z.later(500, [](ZelkovToken& t) {
            setGameAttribute("animationScore", true);
            t.sparkles(2);
            t.recycle();
        });
    });
}

void ZelkovToken::_customBlock_SendToNextLevel() {
    launch(0, 360, 5, 15, 0.3);
    later(200, [](ZelkovToken& z) {
        trelvox::engine::Actor& a = *z.actor;
        auto button = [] { return actorOf(flow::askManager("_customBlock_GetNextLevelButton")); };
        // Without a button the token ends where it is.
        const ActorPtr forX = button();
        const ActorPtr forY = button();
        if (forX && forY)
            a.moveTo(forX->getXCenter() - a.getWidth() / 2, forY->getYCenter() - a.getHeight() / 2, 0.5,
                     &Easing::backIn);
        // The shrink and the recycling run with or without a button, so the token doesn't linger.
        a.growTo(0.01, 0.01, 0.5);
        z.later(500, [](ZelkovToken& t) {
            t.sparkles(2);
            t.recycle();
        });
    });
}

// ---- on the spot ----

void ZelkovToken::_customBlock_ExplodingZelkov() {
    actor->setAnimation("Yellow");
    flow::moveToLayerNamed(*actor, "zelkov");
    actor->growTo(0, 0, 0);
    // The token is recycled at 850 ms, before the growth and the fade reach their ends at 1000.
    actor->growTo(4, 4, 1);
    later(150, [](ZelkovToken& z) { z.actor->fadeTo(0, 0.85); });
    later(850, [](ZelkovToken& z) { z.recycle(); });
}

void ZelkovToken::_customBlock_EvaporateZelkov(double lowest, double highest) {
    flow::moveToLayerNamed(*actor, "zelkov");
    actor->setLinearDamping(1);
    const double direction = randomFloatBetween(lowest, highest);
    actor->setVelocity(direction, randomFloatBetween(15, 20));
    actor->growTo(0.15, 0.15, 0);
    shoutToScene("_customEvent_SoundClickFalse");
    startShakingScreen(0.002, 0.1);
    // The 500 ms of growing and fading start at 200, so they end as the token is recycled at 700.
    later(200, [](ZelkovToken& z) {
        z.actor->growTo(0.4, 0.4, 0.5);
        z.actor->fadeTo(0, 0.5);
    });
    later(700, [](ZelkovToken& z) { z.recycle(); });
}

void ZelkovToken::_customBlock_SpawnOnEndScreen() {
    actor->growTo(0, 0, 0);
    // A random tilt to either side: a roll of 20 gives 5, a roll of 0 gives -15.
    actor->spinBy(randomInt(0, 30) - 15, 0);
    _randomGrow = randomInt(30, 80);
    // _randomGrow is a double, so the division keeps its fraction: 45 gives a scale of 0.45.
    actor->growTo(_randomGrow / 100, _randomGrow / 100, 0.5);
}

void ZelkovToken::_customBlock_MakeRed() { actor->setAnimation("Red"); }
void ZelkovToken::_customBlock_MakeYellow() { actor->setAnimation("Yellow"); }

}  // namespace game::scripts
