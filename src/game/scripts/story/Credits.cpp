/*
 * Balances two sound levels against each other as the pointer enters and leaves one actor. Enter
 * takes channel 1 down to 10 and the actor's own loop up to 50; leave puts them back to 50 and 0.
 * init sets this up once, and its callbacks hold the script weakly, so one that fires after the
 * script is gone does nothing.
 */
#include "game/scripts/story/Credits.h"

#include "game/scripts/story/StoryHelpers.h"
#include "trelvox/models/Sound.h"
#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::utils::motion::Easing;

void fadeSpecial(double index, double level, double seconds) {
    Script::sayToScene("Sound_Manager", "_customBlock_FadeSpecialToLevel",
                       {Value(index), Value(level), Value(seconds)});
}

}  // namespace

TRELVOX_SCRIPT_MEMBERS(Credits, ActorScript) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_ATTRIBUTE(_Music);
    TRELVOX_ATTRIBUTE(_SpecialChannel);
}

void Credits::init() {
    if (!actor) return;
    auto self = weakSelf<Credits>();
    // The loop starts at as many percent as its index: just audible.
    story::later(actor, 100, [self](trelvox::engine::Actor&) {
        if (auto s = self.lock())
            sayToScene("Sound_Manager", "_customBlock__PlayLoop",
                       {Value(s->_Music), Value(s->_SpecialChannel), Value(s->_SpecialChannel)});
    });
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (!s || !s->isEnabled() || state != story::MOUSE_ENTER) return;
        s->actor->growTo(1, 1, 0.5, &Easing::elasticOut);
        fadeSpecial(MAIN_MUSIC, 10, 1);
        fadeSpecial(s->_SpecialChannel, 50, 1);
    });
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (!s || !s->isEnabled() || state != story::MOUSE_LEAVE) return;
        s->actor->growTo(0.8, 0.8, 0.5, &Easing::backOut);
        fadeSpecial(MAIN_MUSIC, 50, 1);
        // The loop is faded to 0 rather than stopped, because it is started just once, in init;
        // the next enter only has to raise it again.
        fadeSpecial(s->_SpecialChannel, 0, 1);
    });
}

}  // namespace game::scripts
