/*
 * Keeps the score as two column heights and paints them in a drawing listener, while the stars and
 * written scores are separate actors steered by messages. init must run first: it reads the medal
 * targets, which set the scale for heights and marks, and starts the listener and the drain timer.
 * _customBlock_SetJaugeHeight then changes the heights and passes the new surface to the stars in
 * _Stars, whose order also fixes their timing and final places. _TempNumber is scratch reused by
 * several methods, while _TempNumber2 must last across the timers of a victory.
 */
#include "game/scripts/level/Syringe.h"

#include "trelvox/engine/graphics/G.h"
#include "trelvox/models/scene/Layers.h"
#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::Script;
using trelvox::utils::motion::Easing;

constexpr int kOrange = 0xFF9900;
constexpr int kYellow = 0xFFFF00;
// Two degrees a second, in radians.
constexpr double kStarTurn = 2 * 0.01745329251994278;

void star(const ActorPtr& s, const char* block, const trelvox::base::ValueList& args = {}) {
    sayTo(s, flow::STAR, block, args);
}

}  // namespace

TRELVOX_SCRIPT_MEMBERS(Syringe, Timed) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_ATTRIBUTE(_Jauge_X_BottomLeft);
    TRELVOX_ATTRIBUTE_AS(_JaugeXBottomRight, "Jauge_X_BottomRight");
    TRELVOX_ATTRIBUTE_AS(_JaugeYBottom, "Jauge_Y_Bottom");
    TRELVOX_ATTRIBUTE_AS(_JaugeMaxHeight, "Jauge_MaxHeight");
    TRELVOX_ATTRIBUTE(_ScoreBronze);
    TRELVOX_ATTRIBUTE(_ScoreSilver);
    TRELVOX_ATTRIBUTE(_ScoreGold);
    TRELVOX_ATTRIBUTE(_tempX);
    TRELVOX_ATTRIBUTE(_tempY);
    TRELVOX_ATTRIBUTE(_JaugeHeight);
    TRELVOX_ATTRIBUTE(_CalcJaugeWidth);
    TRELVOX_ATTRIBUTE(_TempNumber);
    TRELVOX_ATTRIBUTE(_Stars);
    TRELVOX_ATTRIBUTE(_NewStar);
    TRELVOX_ATTRIBUTE(_previousJauge);
    TRELVOX_ATTRIBUTE(_StarWidth);
    TRELVOX_ATTRIBUTE(_TempNumber2);
    TRELVOX_ATTRIBUTE(_ScoreDisplay);
    TRELVOX_ATTRIBUTE(_ScoreDisplayed);
    TRELVOX_ATTRIBUTE(_YellowJaugeHeight);
    TRELVOX_ATTRIBUTE(_PreviousHighscore);
    TRELVOX_ATTRIBUTE(_HighScoreDipslay);
    TRELVOX_ATTRIBUTE(_DropJauge);
    TRELVOX_METHOD(_customBlock_SetJaugeHeight);
    TRELVOX_METHOD(_customBlock_GetJaugeCenterX);
    TRELVOX_METHOD(_customBlock_GetJaugeCenterY);
    TRELVOX_METHOD(_customBlock_GetYellowJaugeCenterY);
    TRELVOX_METHOD(_customBlock_ScoreToHeight);
    TRELVOX_METHOD(_customBlock_SetJaugeLevels);
    TRELVOX_METHOD(_customBlock_PlaceGraduation);
    TRELVOX_METHOD(_customBlock_UpdateWrittenScore);
    TRELVOX_METHOD(_customBlock_AddOneStar);
    TRELVOX_METHOD(_customBlock_CreateStarAtDistance);
    TRELVOX_METHOD(_customBlock_CreateBronzeStar);
    TRELVOX_METHOD(_customBlock_CreateSilverStar);
    TRELVOX_METHOD(_customBlock_CreateGoldStar);
    TRELVOX_METHOD(_customBlock_PlayStarSoundNumber);
    TRELVOX_METHOD(_customBlock_SendStarsToVictory);
    TRELVOX_METHOD(_customBlock_BreakSyringeOnFailure);
    TRELVOX_METHOD(_customBlock_TurnAllStarsIntoVirus);
}

void Syringe::init() {
    _Stars = std::make_shared<ValueList>();
    actor->setAlpha(0);
    actor->fadeTo(1, 0.5);
    const double bronze = number(flow::askManager("_customBlock_GetBronzeTargetScore"));
    const double silver = number(flow::askManager("_customBlock_GetSilverTargetScore"));
    const double gold = number(flow::askManager("_customBlock_GetGoldTargetScore"));
    _customBlock_SetJaugeLevels(bronze, silver, gold);
    flow::askManager("_customBlock_SetSyringe", {Value(actor->self())});
    // Both edges belong to the column, hence the + 1: 24 - 8 + 1 gives a width of 17.
    _CalcJaugeWidth = _JaugeXBottomRight - _Jauge_X_BottomLeft + 1;

    const int level = whole(sayToScene(flow::LEVEL_NUMBER, "_customBlock_GetLevelNumber"));
    const Value scores = getGameAttribute("ScorePerLevel");
    _PreviousHighscore = 0;
    // A missing list or a level outside it leaves the best score at 0, and then no line is made
    // for it below.
    if (scores.isList() && level >= 0 && std::size_t(level) < scores.listRef()->size())
        _PreviousHighscore = number((*scores.listRef())[level]);

    const double x = actor->getX() + 28, y = actor->getY() + 10;
    _ScoreDisplay = flow::createOnLayer(flow::TEXT_TYPE, x, y, "grille");
    sayTo(_ScoreDisplay, flow::TEXT_HELP, "_customBlock_SetTypeAndText", {Value(18), Value("")});
    // Flattened to no height, the text stays hidden until _customBlock_UpdateWrittenScore lets it
    // pop up.
    if (_ScoreDisplay) _ScoreDisplay->growTo(1, 0, 0);
    if (_PreviousHighscore > 0) {
        if (_ScoreDisplay) _ScoreDisplay->setY(_ScoreDisplay->getY(false) - 14);
        _HighScoreDipslay = flow::createOnLayer(flow::TEXT_TYPE, x, y, "grille");
        sayTo(_HighScoreDipslay, flow::TEXT_HELP, "_customBlock_SetTypeAndText", {Value(19), Value("")});
        if (_HighScoreDipslay) _HighScoreDipslay->growTo(1, 0, 0);
    }

    // The listener holds a weak reference, so it doesn't keep the script alive, and it draws
    // nothing once the script is gone or disabled.
    auto self = weakSelf<Syringe>();
    addWhenDrawingListener([self](const Value& g, double, double, auto&) {
        auto s = self.lock();
        auto context = g.as<trelvox::engine::graphics::G>();
        if (s && context && s->isEnabled()) s->draw(*context);
    });
    // One pixel every 20 ms: a full column of 121 empties in about 2.4 seconds.
    every(20, [](Syringe& s) { s.drain(); });
}

void Syringe::draw(trelvox::engine::graphics::G& g) {
    if (auto grille = flow::layerNamed("grille")) setDrawingLayer(grille.get());
    g.fillColor = kOrange;
    // The + 1 makes the bottom row part of the column: a height of 121 starts at 165 - 121 + 1 =
    // 45 and fills rows 45 to 165.
    g.fillRect(_Jauge_X_BottomLeft, _JaugeYBottom - _JaugeHeight + 1, _CalcJaugeWidth, _JaugeHeight);
    g.fillColor = kYellow;
    g.fillRect(_Jauge_X_BottomLeft, _JaugeYBottom - _YellowJaugeHeight + 1, _CalcJaugeWidth, _YellowJaugeHeight);
}

void Syringe::drain() {
    if (!_DropJauge) return;
    if (_JaugeHeight > 0) _JaugeHeight -= 1;
    if (_YellowJaugeHeight > 0) _YellowJaugeHeight -= 1;
    // The yellow column stays where it is once the orange one is empty.
    if (_JaugeHeight <= 0) _DropJauge = false;
}

// ---- heights ----

double Syringe::_customBlock_ScoreToHeight(double score) {
    // Scores at or above gold fill the column, so it can't overflow, and a score of 0 against a
    // gold target of 0 is not divided. With gold at 1000, a score of 500 gives 121 * 500 / 1000 =
    // 60.5.
    return score < _ScoreGold ? _JaugeMaxHeight * score / _ScoreGold : _JaugeMaxHeight;
}

void Syringe::_customBlock_SetJaugeHeight(double score, double second) {
    _previousJauge = _JaugeHeight;
    _JaugeHeight = _customBlock_ScoreToHeight(score);
    _YellowJaugeHeight = _customBlock_ScoreToHeight(second);
    _customBlock_UpdateWrittenScore(score);
    _TempNumber = 0;
    // The liquid's surface, taken after the new height is set. A star that is already higher
    // ignores it, so stars don't sink with a falling score.
    const double top = actor->getY() + _JaugeYBottom - _JaugeHeight;
    for (const ActorPtr& s : stars()) {
        _TempNumber += 1;
        star(s, "_customBlock_SetNewYTarget", {Value(top)});
    }
}

double Syringe::_customBlock_GetJaugeCenterX() { return actor->getX() + _Jauge_X_BottomLeft + _CalcJaugeWidth * 0.5; }
// The answer is the surface of the liquid, not its middle, so tokens aimed here meet the top of
// the column.
double Syringe::_customBlock_GetJaugeCenterY() { return actor->getY() + _JaugeYBottom - _JaugeHeight; }
double Syringe::_customBlock_GetYellowJaugeCenterY() { return actor->getY() + _JaugeYBottom - _YellowJaugeHeight; }

// The gold score is stored before any mark is placed, because _customBlock_PlaceGraduation scales
// by it; placing first would measure against the old target.
void Syringe::_customBlock_SetJaugeLevels(double bronze, double silver, double gold) {
    _ScoreBronze = bronze;
    _ScoreSilver = silver;
    _ScoreGold = gold;
    _customBlock_PlaceGraduation(bronze);
    _customBlock_PlaceGraduation(silver);
    _customBlock_PlaceGraduation(gold);
}

void Syringe::_customBlock_PlaceGraduation(double score) {
    // The mark is placed 7 pixels inside the right edge, and the + 1 in its y matches draw, so it
    // lines up with the top row of a column at that score.
    _tempX = _JaugeXBottomRight - 7 + actor->getX();
    _tempY = actor->getY() + _JaugeYBottom - _customBlock_ScoreToHeight(score) + 1;
    flow::createOnLayer(flow::GRADUATION_TYPE, _tempX, _tempY, "Layer 0");
}

void Syringe::_customBlock_UpdateWrittenScore(double score) {
    if (score < _ScoreGold) return;
    if (!_ScoreDisplayed) {
        // Set before the timer fires, so further scores within that second don't start another
        // pop-up.
        _ScoreDisplayed = true;
        later(1000, [](Syringe& s) {
            if (s._ScoreDisplay) s._ScoreDisplay->growTo(1, 1, 0.2, &Easing::backOut);
            if (s._PreviousHighscore > 0) {
                sayTo(s._HighScoreDipslay, flow::TEXT_HELP, "_customBlock_SetText",
                      {Value("(best: " + flow::numberText(s._PreviousHighscore) + ")")});
                if (s._HighScoreDipslay) s._HighScoreDipslay->growTo(1, 1, 0.2, &Easing::backOut);
            }
        });
    }
    sayTo(_ScoreDisplay, flow::TEXT_HELP, "_customBlock_SetText", {Value("score: " + flow::numberText(score))});
}

// ---- stars ----

std::vector<ActorPtr> Syringe::stars() const {
    std::vector<ActorPtr> out;
    if (!_Stars) return out;
    for (const Value& v : *_Stars)
        if (auto a = actorOf(v)) out.push_back(std::move(a));
    return out;
}

ActorPtr Syringe::_customBlock_CreateStarAtDistance(double distance) {
    _NewStar = flow::createInFront(flow::STAR_TYPE, actor->getX() + actor->getWidth() + distance,
                                   actor->getY() + _JaugeYBottom - _JaugeHeight + 1);
    if (_NewStar) {
        // The actor was made with its corner on the point; moving it back by half its size centres
        // it on the surface.
        _NewStar->setX(_NewStar->getX(false) - _NewStar->getWidth() / 2);
        _NewStar->setY(_NewStar->getY(false) - _NewStar->getHeight() / 2);
    }
    return _NewStar;
}

void Syringe::_customBlock_AddOneStar() {
    _TempNumber = 0;
    if (!_Stars) _Stars = std::make_shared<ValueList>();
    const std::size_t n = _Stars->size();
    if (n >= 3) return;
    if (n == 0) {
        _customBlock_CreateStarAtDistance(10);
        star(_NewStar, "_customBlock_CreateAsBronze");
        _Stars->push_back(Value(_NewStar));
        return;
    }
    // Existing stars turn first, 300 ms apart, and the new one appears last: with two stars, the
    // turns come at 300 and 600 ms and the gold star at 900.
    const char* turn = n == 1 ? "_customBlock_TurnToSilver" : "_customBlock_TurnToGold";
    for (const ActorPtr& s : stars()) {
        _TempNumber += 1;
        later(_TempNumber * 300, [s, turn](Syringe&) { star(s, turn); });
    }
    // Created after the loop, so it gets no turn message, and stored at once, so addStarsUpTo can
    // call again before the timers fire. With a width of 32 the three distances are 10, 42 and 74.
    _customBlock_CreateStarAtDistance(double(n) * _StarWidth + 10);
    _Stars->push_back(Value(_NewStar));
    const std::size_t index = n;
    const char* create = n == 1 ? "_customBlock_CreateAsSilver" : "_customBlock_CreateAsGold";
    // The star is looked up by index when the timer fires, and nothing is sent if the list has
    // become too short by then.
    later(double(n + 1) * 300, [index, create](Syringe& s) {
        if (s._Stars && index < s._Stars->size()) star(actorOf((*s._Stars)[index]), create);
    });
}

void Syringe::addStarsUpTo(std::size_t count) {
    const std::size_t n = _Stars ? _Stars->size() : 0;
    for (std::size_t k = n; k < count; ++k) _customBlock_AddOneStar();
}

void Syringe::_customBlock_CreateBronzeStar() {
    _customBlock_AddOneStar();
    shoutToScene("_customEvent_StarDo");  // nobody answers it
}

void Syringe::_customBlock_CreateSilverStar() {
    addStarsUpTo(2);
    shoutToScene("_customEvent_StarRe");  // nobody answers it
}

void Syringe::_customBlock_CreateGoldStar() {
    addStarsUpTo(3);
    shoutToScene("_customEvent_StarMi");  // nobody answers it
}

void Syringe::_customBlock_PlayStarSoundNumber(double n) {
    if (n == 0)
        shoutToScene("_customEvent_StarDo");  // nobody answers it
    else if (n == 1)
        shoutToScene("_customEvent_StarRe");  // nobody answers it
    else if (n == 2)
        shoutToScene("_customEvent_StarMi");  // nobody answers it
}

// ---- the end of the board ----

void Syringe::_customBlock_SendStarsToVictory(double x, double y) {
    _TempNumber = 0;
    _TempNumber2 = 0;
    for (const ActorPtr& s : stars()) {
        later(_TempNumber * 300, [s, x, y](Syringe& self) { self.sendStar(s, x, y); });
        _TempNumber += 1;
    }
    // Three stars leave at 0, 300 and 600 ms and fly for 500, so the last has landed by about 1100
    // ms, before the texts fade.
    later(1500, [](Syringe& s) {
        if (!s._ScoreDisplayed) return;
        if (s._ScoreDisplay) s._ScoreDisplay->fadeTo(0, 1);
        if (s._PreviousHighscore > 0 && s._HighScoreDipslay) s._HighScoreDipslay->fadeTo(0, 1);
    });
}

// The next star in line: the row is centred on (x, y), one star width
// between centres, the first leftmost.
void Syringe::sendStar(const ActorPtr& s, double x, double y) {
    _customBlock_PlayStarSoundNumber(_TempNumber2);
    // Sent before the move, or a climb still under way could keep pushing the star up and set it
    // back on its old target.
    star(s, "_customBlock_StopClimbing");
    const double n = double(stars().size());
    // Three stars of width 32 get offsets of -32, 0 and 32; two get -16 and 16.
    _tempX = _StarWidth * _TempNumber2 - 0.5 * _StarWidth * (n - 1);
    s->moveTo(_tempX + x - s->getWidth() / 2, y - s->getHeight() / 2, 0.5, &Easing::backInOut);
    _TempNumber2 += 1;
    later(550, [s](Syringe&) { s->setAngularVelocity(kStarTurn); });
}

void Syringe::_customBlock_BreakSyringeOnFailure() {
    // drain picks this up on its next tick while the stars turn 100 ms apart. A repeated call
    // changes no star's look twice, as StarMarker checks for it.
    _DropJauge = true;
    _TempNumber = 0;
    for (const ActorPtr& s : stars()) {
        later(_TempNumber * 100, [s](Syringe&) { star(s, "_customBlock_TurnToVirus"); });
        _TempNumber += 1;
    }
}

void Syringe::_customBlock_TurnAllStarsIntoVirus() { _customBlock_BreakSyringeOnFailure(); }

}  // namespace game::scripts
