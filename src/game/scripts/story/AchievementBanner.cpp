/*
 * Runs an achievement banner from its arrival to its removal. The call that sets the text creates
 * two text actors over the banner, fills them in the current language and slides all three actors
 * left together; timers then slide them out and recycle the banner. The title comes from the text
 * script on the same actor, and the looks come from the numbered styles of the text actors'
 * script.
 */
#include "game/scripts/story/AchievementBanner.h"

#include "game/scripts/story/StoryHelpers.h"
#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::Actor;
using trelvox::engine::ActorPtr;
using trelvox::utils::motion::Easing;

// Applied twice, in and out: a banner created at x 700 rests at 60 and leaves for -580.
constexpr double kSlide = -640;
constexpr double kSlideSeconds = 0.4;

ActorPtr textActor(double x, double y) {
    auto type = Script::getActorType(AchievementBanner::TEXT_TYPE);
    if (!type) return nullptr;
    Script::createRecycledActor(type, x, y, Script::FRONT);
    // Read straight after the creation above; another actor created in between would be returned
    // instead.
    return Script::getLastCreatedActor();
}

void slide(const ActorPtr& a, const trelvox::utils::motion::EasingFunction* easing) {
    if (a) a->moveBy(kSlide, 0, kSlideSeconds, easing);
}

}  // namespace

TRELVOX_SCRIPT_MEMBERS(AchievementBanner, ActorScript) {
    TRELVOX_ATTRIBUTE(_AchievementTitle);
    TRELVOX_ATTRIBUTE(_Unlocked);
    TRELVOX_ATTRIBUTE(_LeaveScene);
    TRELVOX_METHOD(_customBlock_SetAchivementText);
    TRELVOX_METHOD(_customBlock_SetLeaveScene);
}

void AchievementBanner::init() {
    if (!actor) return;
    actor->setXCenter(actor->getX());
    auto self = weakSelf<AchievementBanner>();
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (s && s->isEnabled() && state == story::MOUSE_PRESS) game::scripts::switchToScene(LEVEL_SELECT, 0.8, 0.8);
    });
}

void AchievementBanner::_customBlock_SetAchivementText(double index) {
    // Read before the slide begins, so the texts start in line with the banner and keep their
    // offsets of 10 and 28 while all three move by the same amount.
    const double x = actor->getX();
    const double y = actor->getY();
    _AchievementTitle = textActor(x, y + 10);
    switch (story::language()) {
        case story::Language::ENGLISH:
            sayTo(_AchievementTitle, "TextHelp_Code", "_customBlock_SetTypeAndText", {10, "Achievment unlocked!"});
            break;
        case story::Language::FRENCH:
            sayTo(_AchievementTitle, "TextHelp_Code", "_customBlock_SetTypeAndText",
                  {10, "Succ~x00e8s d~x00e9bloqu~x00e9 !"});
            break;
        default:
            break;
    }
    _Unlocked = textActor(x, y + 28);
    // The index counts from 1, as the title lookup subtracts 1 to get a list position.
    const std::string title = story::textOf(actor->say("Achievment_Text", "_customBlock_GetTitle", {index}));
    sayTo(_Unlocked, "TextHelp_Code", "_customBlock_SetTypeAndText", {11, title});

    slide(actor->self(), &Easing::backOut);
    slide(_AchievementTitle, &Easing::backOut);
    slide(_Unlocked, &Easing::backOut);
    auto self = weakSelf<AchievementBanner>();
    // The slide out starts at 4000 ms and takes 400 ms; the banner is recycled at 4500 ms, 100 ms
    // after it has come to rest. The weak pointer lets the step do nothing if the script is
    // already gone.
    story::later(actor, SHOWN_MS, [self](Actor& banner) {
        auto s = self.lock();
        if (!s) return;
        slide(banner.self(), &Easing::backIn);
        slide(s->_AchievementTitle, &Easing::backIn);
        slide(s->_Unlocked, &Easing::backIn);
        story::later(&banner, GONE_MS, [](Actor& b) { Script::recycleActor(b.self()); });
    });
}

void AchievementBanner::_customBlock_SetLeaveScene() { _LeaveScene = true; }

}  // namespace game::scripts
