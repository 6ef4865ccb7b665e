/*
 * Scripts for the pictures of cinematic scenes, most of which react to the OK press. Such a slide
 * first raises the phase held by "Cine_Control", then reads it back to choose its picture, size,
 * sound or layer fade, so raising must come before any test. The phase is shared: each slide that
 * handles a press adds 1 to it. Some slides read the phase again after a delay, once their folding
 * is over, while others decide at the press. Several also flicker through a common base that keeps
 * redrawing a random opacity.
 */
#include "game/scripts/story/CinematicSlides.h"

#include "game/scripts/story/StoryHelpers.h"
#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::Actor;
using trelvox::utils::motion::Easing;

constexpr double kFoldSeconds = 0.2;
constexpr int kReactionMs = 500;

void raisePhase() { Script::sayToScene("Cine_Control", "_customBlock_IncrementPhase"); }

// Asked anew for every test: a scene without "Cine_Control" has no phase.
Value phase() { return Script::sayToScene("Cine_Control", "_customBlock_GetPhase"); }

// A missing phase equals no number, so every test made through here fails without one.
bool phaseIs(double k) {
    const Value v = phase();
    return v.isNumber() && v.asNumber() == k;
}

// True below the threshold (or at it, with `orAt`), and when there is no phase at all.
bool phaseBelowOrNone(double threshold, bool orAt = false) {
    const Value v = phase();
    return !v.isNumber() || v.asNumber() < threshold || (orAt && v.asNumber() == threshold);
}

// Only the first scale factor goes to 0 here, and only the second in flatten. reopen brings both
// back to 1, so it undoes either.
void foldToLine(Actor& a) { a.growTo(0, 1, kFoldSeconds, &Easing::linear); }
void flatten(Actor& a) { a.growTo(1, 0, kFoldSeconds, &Easing::linear); }
void reopen(Actor& a) { a.growTo(1, 1, kFoldSeconds, &Easing::linear); }

}  // namespace

// ---- shared ----

TRELVOX_SCRIPT_MEMBERS(FlickeringSlide, ActorScript) {
    TRELVOX_ATTRIBUTE(_phase);
    TRELVOX_ATTRIBUTE(_opacity);
}

void FlickeringSlide::flicker(int lowest, double seconds) {
    // The draw is a percentage: with a lowest of 95, a draw of 97 fades the actor to 0.97.
    _opacity = randomInt(lowest, 100);
    actor->fadeTo(_opacity / 100, seconds, &Easing::linear);
}

// The interval is in milliseconds and the fade in seconds. Callers pass matching lengths, such as
// 200 and 0.2, so one fade is due to finish as the next begins.
void FlickeringSlide::flickerEvery(int intervalMs, int lowest, double seconds) {
    auto self = weakSelf<FlickeringSlide>();
    runPeriodically(
        intervalMs,
        [self, lowest, seconds](trelvox::engine::TimedTask&) {
            auto s = self.lock();
            if (s && s->isEnabled()) s->flicker(lowest, seconds);
        },
        actor);
}

// ---- 335 ----

TRELVOX_SCRIPT_MEMBERS(ComputerSlide, FlickeringSlide) { TRELVOX_METHOD(_customEvent_ButtonOk); }

void ComputerSlide::init() {
    if (!actor) return;
    flicker(95, 0.2);
    flickerEvery(200, 95, 0.2);
}

void ComputerSlide::_customEvent_ButtonOk() {
    raisePhase();
    // The first four presses, phases 1 to 4, flatten the picture before the swap. From phase 5 on
    // it is left open, since no new picture follows.
    if (phaseBelowOrNone(5)) flatten(*actor);
    // The phase is read when the delay ends, not at the press. Two presses within 500 ms that
    // bring it to 2 make both callbacks show "trois", and "deux" is skipped.
    story::later(actor, kReactionMs, [](Actor& a) {
        static const char* const kPictures[] = {"deux", "trois", "quatre", "cinq"};
        for (int k = 1; k <= 4; ++k) {
            if (!phaseIs(k)) continue;
            // Phase 1 takes index 0, "deux", and phase 4 takes index 3, "cinq".
            a.setAnimation(kPictures[k - 1]);
            reopen(a);
            if (k == 4) {
                story::fadeLayer("backOrdi", 0, 2);
                story::fadeLayer("backDOC", 0, 2);
            }
            return;
        }
        // Phase 5 changes nothing. Phase 6 brings back the two layers that phase 4 faded out.
        if (phaseIs(6)) {
            story::fadeLayer("backOrdi", 1, 2);
            story::fadeLayer("backDOC", 1, 2);
        }
    });
}

// ---- 97 ----

TRELVOX_SCRIPT_MEMBERS(ProjectorSlide, FlickeringSlide) { TRELVOX_METHOD(_customEvent_ButtonOk); }

void ProjectorSlide::init() {
    if (!actor) return;
    // A zero duration folds the slide at once, so that the delayed reopen unfolds it from a line.
    actor->growTo(0, 1, 0, &Easing::linear);
    flicker(95, 0.2);
    story::later(actor, kReactionMs, [](Actor& a) { reopen(a); });
    flickerEvery(200, 95, 0.2);
}

void ProjectorSlide::_customEvent_ButtonOk() {
    raisePhase();
    if (phaseBelowOrNone(2, true))
        shoutToScene(std::string("_customEvent_") + "SoundDiapositive");
    else if (phaseIs(3))
        shoutToScene(std::string("_customEvent_") + "SoundDiapositive2");
    // Every press folds the slide, but only phases 1 and 2 reopen it. From the third press on it
    // stays folded.
    foldToLine(*actor);
    story::later(actor, kReactionMs, [](Actor& a) {
        if (phaseIs(1)) {
            a.setAnimation("un");
            reopen(a);
        } else if (phaseIs(2)) {
            a.setAnimation("deux");
            reopen(a);
        }
    });
}

// ---- 316 ----

TRELVOX_SCRIPT_MEMBERS(FadingSlide, FlickeringSlide) {
    TRELVOX_ATTRIBUTE(_alignementDroite);
    TRELVOX_METHOD(_customEvent_ButtonOk);
}

void FadingSlide::init() {
    if (actor) flicker(95, 0.2);
}

void FadingSlide::_customEvent_ButtonOk() {
    raisePhase();
    // The picture is chosen now, so two quick presses show both in turn.
    auto change = [this](const char* picture) {
        actor->fadeTo(0, kFoldSeconds, &Easing::linear);
        foldToLine(*actor);
        // The 200 ms match kFoldSeconds, so the animation changes when the picture is folded and
        // faded out. The callback keeps only the picture's name, a string literal that outlives
        // the press.
        story::later(actor, 200, [picture](Actor& a) {
            a.setAnimation(picture);
            a.fadeTo(1, kFoldSeconds, &Easing::linear);
            reopen(a);
        });
    };
    if (phaseIs(1)) change("deux");
    if (phaseIs(2)) change("trois");
}

// ---- 338 ----

TRELVOX_SCRIPT_MEMBERS(FlickerSlide, FlickeringSlide) { TRELVOX_METHOD(_customEvent_ButtonOk); }

void FlickerSlide::init() {
    if (!actor) return;
    flicker(95, 0.2);
    flickerEvery(500, 70, 0.5);
}

// The picture itself does not change, but the press must still advance the phase for whatever else
// reads it.
void FlickerSlide::_customEvent_ButtonOk() { raisePhase(); }

// ---- 330 ----

TRELVOX_SCRIPT_MEMBERS(GrowingSlide, ActorScript) {
    TRELVOX_ATTRIBUTE(_SetBig);
    TRELVOX_METHOD(_customEvent_ButtonOk);
}

void GrowingSlide::init() {
    if (actor) actor->growTo(0.75, 0.75, 0, &Easing::linear);
}

void GrowingSlide::_customEvent_ButtonOk() {
    raisePhase();
    // Phase 2 enlarges the picture to full size and phase 4 returns it to its starting 0.75. Other
    // phases leave the size as it is.
    if (phaseIs(2)) {
        _SetBig = true;
        actor->growTo(1, 1, 0.3, &Easing::linear);
    } else if (phaseIs(4)) {
        _SetBig = false;
        actor->growTo(0.75, 0.75, 0.2, &Easing::linear);
    }
}

// ---- 450 ----

TRELVOX_SCRIPT_MEMBERS(LanguagePicture, ActorScript) {}

void LanguagePicture::init() {
    if (!actor) return;
    const story::Language l = story::language();
    // For a language other than these two, the actor keeps the animation it already has.
    if (l == story::Language::FRENCH)
        actor->setAnimation("un");
    else if (l == story::Language::ENGLISH)
        actor->setAnimation("deux");
    actor->setAlpha(0);
    actor->growTo(0, 0, 0, &Easing::linear);
    actor->fadeTo(1, 0.5, &Easing::linear);
    actor->growTo(1, 1, 0.5, &Easing::linear);
    // The 500 ms let the half-second growth reach full size before the picture settles back to
    // 0.95.
    story::later(actor, 500, [](Actor& a) { a.growTo(0.95, 0.95, 0.2, &Easing::linear); });
}

// ---- 340 ----

TRELVOX_SCRIPT_MEMBERS(ShowcasePicture, ActorScript) {}

void ShowcasePicture::init() {
    // The scene's name is tested once, at the start, and sets the opacity to 0.4 or 1 without a
    // fade.
    if (actor) actor->setAlpha(getCurrentSceneName() == DIMMED_SCENE ? 0.4 : 1);
}

}  // namespace game::scripts
