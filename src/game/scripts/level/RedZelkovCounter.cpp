/*
 * Keeps the count of red tokens and shows it as an icon with a text beside it, both hidden until
 * the first token arrives. Tokens leave in two ways: a decrease makes some evaporate one after
 * another, and the transfer to the gauge sends one for each token counted and adds them to the
 * score. The count changes at once, while the animations follow on timers, so delayed steps must
 * cope with a count that has moved on.
 */
#include "game/scripts/level/RedZelkovCounter.h"

#include <cmath>

#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::utils::motion::Easing;

std::string countText(double count) { return "x " + flow::numberText(count); }

}  // namespace

TRELVOX_SCRIPT_MEMBERS(RedZelkovCounter, Timed) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_ATTRIBUTE(_TextCount);
    TRELVOX_ATTRIBUTE(_RedZelkovCount);
    TRELVOX_ATTRIBUTE(_TempNumber);
    TRELVOX_ATTRIBUTE(_FirstFailure);
    TRELVOX_METHOD(_customBlock_AddOneRedZelkov);
    TRELVOX_METHOD(_customBlock_UpdateCountText);
    TRELVOX_METHOD(_customBlock_DecreaseRedZelkov);
    TRELVOX_METHOD(_customBlock_LooseOneZelkov);
    TRELVOX_METHOD(_customBlock_SendRedZelkovsToJauge);
    TRELVOX_METHOD(_customBlock_GetRedProtectionZelkovCount);
}

void RedZelkovCounter::init() {
    _RedZelkovCount = 0;
    // The creation point becomes the centre. This comes before the text is made, because the text
    // and later the tokens are placed from the centre.
    actor->setXCenter(actor->getX());
    actor->setYCenter(actor->getY());
    const Value bonus = flow::askManager("_customBlock_GetRedZelkovBonus");
    if (bonus.isNull() || whole(bonus) == 0) actor->growTo(0, 0, 0);
    actor->disableActorDrawing();
    _TextCount = flow::createOnLayer(flow::TEXT_TYPE, actor->getXCenter() + 40, actor->getYCenter() - 10, "grille");
    sayTo(_TextCount, flow::TEXT_HELP, "_customBlock_SetTypeAndText", {Value(9), Value(countText(_RedZelkovCount))});
    if (_TextCount) _TextCount->growTo(0, 0, 0);
    flow::askManager("_customBlock_SetRedZelkov", {Value(actor->self())});
}

void RedZelkovCounter::_customBlock_AddOneRedZelkov() {
    // Tested before the count goes up, so below 1 means the first token: icon and text spring up
    // from nothing. Later tokens only give a short pulse that settles back to the same sizes. A
    // counter that fell to 0 springs up again.
    if (_RedZelkovCount < 1) {
        actor->growTo(0.95, 0.95, 0.2, &Easing::backOut);
        if (_TextCount) _TextCount->growTo(1, 1, 0.2, &Easing::backOut);
        actor->enableActorDrawing();
    } else {
        actor->growTo(1, 1, 0.2);
        if (_TextCount) _TextCount->growTo(1.1, 1.1, 0.2);
        later(200, [](RedZelkovCounter& r) {
            r.actor->growTo(0.95, 0.95, 0.2);
            if (r._TextCount) r._TextCount->growTo(1, 1, 0.2);
        });
    }
    _RedZelkovCount += 1;
    _customBlock_UpdateCountText();
}

void RedZelkovCounter::_customBlock_UpdateCountText() {
    sayTo(_TextCount, flow::TEXT_HELP, "_customBlock_SetText", {Value(countText(_RedZelkovCount))});
}

void RedZelkovCounter::_customBlock_DecreaseRedZelkov() {
    if (!(_RedZelkovCount > 0)) {
        flow::askManager("_customBlock_ResetZeklov");
        return;
    }
    _TempNumber = 0;
    // The loss is the whole part of the square root, spread 200 ms apart: 10 tokens lose 3, at 0,
    // 200 and 400 ms, while 3 lose only 1. With none left, the manager's reset is called instead.
    const int n = whole(std::floor(std::sqrt(_RedZelkovCount)));
    for (int i = 0; i < n; ++i) {
        later(_TempNumber * 0.2 * 1000, [](RedZelkovCounter& r) { r._customBlock_LooseOneZelkov(); });
        _TempNumber += 1;
    }
}

void RedZelkovCounter::_customBlock_LooseOneZelkov() {
    // Losses planned by two decreases may outnumber the tokens left.
    if (!(_RedZelkovCount > 0)) return;
    _RedZelkovCount -= 1;
    ActorPtr token = newToken();
    sayTo(token, flow::TOKEN, "_customBlock_MakeRed");
    sayTo(token, flow::TOKEN, "_customBlock_EvaporateZelkov", {Value(135), Value(225)});
    _customBlock_UpdateCountText();
}

ActorPtr RedZelkovCounter::newToken() const {
    return flow::createOnLayer(flow::TOKEN_TYPE, actor->getXCenter(), actor->getYCenter(), "zelkov");
}

void RedZelkovCounter::_customBlock_SendRedZelkovsToJauge() {
    const int n = whole(_RedZelkovCount);
    for (int i = 0; i < n; ++i) {
        // The real score is told of every token within this loop, so it does not wait for the
        // animation. The visible score follows as the tokens leave 50 ms apart: four go at 0, 50,
        // 100 and 150 ms. The count itself is not lowered.
        flow::askManager("_customBlock_AddOneToScoreReal");
        later(i * 0.05 * 1000, [](RedZelkovCounter& r) {
            ActorPtr token = r.newToken();
            sayTo(token, flow::TOKEN, "_customBlock_MakeRed");
            sayTo(token, flow::TOKEN, "_customBlock_SendZelkovToJauge");
            flow::askManager("_customBlock___AddOneToScore", {Value(false), Value(0.7)});
        });
    }
}

double RedZelkovCounter::_customBlock_GetRedProtectionZelkovCount() { return _RedZelkovCount; }

}  // namespace game::scripts
