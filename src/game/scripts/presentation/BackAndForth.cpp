/*
 * Steers an actor by setting its velocity along one axis and reversing it at limits or on contact.
 * init fixes the limits from the starting centre, sets the first velocity and adds three
 * listeners: the update checks the limits, the collision picks a direction from the side touched,
 * and the drawing shows the range. An Axis record supplies the class name, the field names and the
 * choice of coordinate, so the same methods serve both directions.
 */
#include "game/scripts/presentation/BackAndForth.h"

#include "trelvox/engine/Engine.h"
#include "trelvox/engine/graphics/G.h"
#include "trelvox/models/actor/Collision.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::behavior::MemberTable;
using trelvox::behavior::Script;

constexpr const char* kDebugger = "Game Debugger";

// The distances to the limits go by the axis's names.
MemberTable makeTable(const BackAndForth::Axis& axis) {
    using Self = BackAndForth;
    MemberTable m(&trelvox::behavior::ActorScript::table());
    TRELVOX_ATTRIBUTE(_Speed);
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    // Both movers store their distances in the same two fields under different names: "Distance
    // Left" and "Distance Up" both fill lowerDistance.
    m.field(axis.lowerField, &Self::lowerDistance, axis.lowerName);
    m.field(axis.upperField, &Self::upperDistance, axis.upperName);
    TRELVOX_ATTRIBUTE_AS(_InitialDirection, "Initial Direction");
    TRELVOX_ATTRIBUTE_AS(_ChangeDirectiononCollision, "Change Direction on Collision");
    TRELVOX_ATTRIBUTE(_Start);
    TRELVOX_ATTRIBUTE(_End);
    return m;
}

// A value the debugger gives, as a whole number: 0 for none.
int32_t wholeNumber(const Value& v) { return trelvox::base::truncateToInt(v.asNumber()); }

}  // namespace

const BackAndForth::Axis BackAndForth::HORIZONTAL{"Design_86_86_BackandForthHorizontally",
                                                  false,
                                                  "Distance Left",
                                                  "_DistanceLeft",
                                                  "Distance Right",
                                                  "_DistanceRight"};
// Up counts as the lower side because its distance is subtracted from the centre: y grows
// downwards.
const BackAndForth::Axis BackAndForth::VERTICAL{
    "Design_53_53_BackandForthVertically", true, "Distance Up", "_DistanceUp", "Distance Down", "_DistanceDown"};

// The axis is kept by reference, so it must outlive the script, as the two static constants do.
BackAndForth::BackAndForth(trelvox::engine::Actor* actor, const Axis& axis) : ActorScript(actor), axis_(axis) {}

// Each table is built once, on the first call, and stays in place, so the returned reference
// remains valid. The choice rests on the vertical flag alone; an Axis with other names would still
// get one of these two tables.
const MemberTable& BackAndForth::tableOf(const Axis& axis) {
    static const MemberTable horizontal = makeTable(HORIZONTAL);
    static const MemberTable vertical = makeTable(VERTICAL);
    return axis.vertical ? vertical : horizontal;
}

// Needs an actor. init returns before adding any listener when there is none, so the callbacks can
// rely on it.
double BackAndForth::centre() const { return axis_.vertical ? actor->getYCenter() : actor->getXCenter(); }

void BackAndForth::setVelocity(double v) {
    if (axis_.vertical)
        actor->setYVelocity(v);
    else
        actor->setXVelocity(v);
}

void BackAndForth::init() {
    if (!actor) return;
    actor->makeAlwaysSimulate();
    // A centre at 400 with both distances at 100 gives limits of 300 and 500. They are computed
    // once, so changing a distance later does not move them.
    _Start = centre() - lowerDistance;
    _End = centre() + upperDistance;
    // A direction of -1 starts at full speed towards the lower limit and 0.5 at half speed towards
    // the upper; turns then use the full speed. With 0 the actor gets no velocity here.
    setVelocity(_InitialDirection * _Speed);
    // The listeners hold the script weakly: they go quiet once it is gone.
    std::weak_ptr<BackAndForth> self = weakSelf<BackAndForth>();
    // The returned pointer keeps the script alive for the length of the call; it is null when the
    // script is gone or disabled.
    auto enabled = [self]() -> std::shared_ptr<BackAndForth> {
        std::shared_ptr<BackAndForth> s = self.lock();
        return s && s->isEnabled() ? s : nullptr;
    };
    addWhenUpdatedListener([enabled](double, auto&) {
        if (auto s = enabled()) s->turnAtLimits();
    });
    addCollisionListener(actor, [enabled](const Value& collision, auto&) {
        if (auto s = enabled()) s->turnAtContact(collision);
    });
    addWhenDrawingListener([enabled](const Value& g, double, double, auto&) {
        if (auto s = enabled()) s->drawRange(g);
    });
}

void BackAndForth::turnAtLimits() {
    // Strictly past a limit: a centre on it turns nothing.
    if (centre() > _End)
        setVelocity(-_Speed);
    else if (centre() < _Start)
        setVelocity(_Speed);
}

void BackAndForth::turnAtContact(const Value& collision) {
    if (!_ChangeDirectiononCollision) return;
    auto c = collision.as<trelvox::models::actor::Collision>();
    if (!c) return;
    // The two checks are independent, so when a contact reports both sides, the second wins and
    // the actor heads for the lower limit.
    if (axis_.vertical ? c->thisFromTop : c->thisFromLeft) setVelocity(_Speed);
    if (axis_.vertical ? c->thisFromBottom : c->thisFromRight) setVelocity(-_Speed);
}

void BackAndForth::drawRange(const Value& value) {
    if (!Script::sceneHasBehavior(kDebugger)) return;
    const Value on = Script::getValueForScene(kDebugger, "_Enabled");
    // The setting counts as on either as a boolean or as the text "true".
    if (!(on.equals(Value(true)) || on.toString() == "true")) return;
    auto g = value.as<trelvox::engine::graphics::G>();
    if (!g) return;
    g->strokeColor = wholeNumber(Script::getValueForScene(kDebugger, "_CustomColor"));
    g->strokeSize = wholeNumber(Script::getValueForScene(kDebugger, "_StrokeThickness"));
    g->translateToScreen();
    // The view's top-left corner in scene pixels.
    const double sx = Script::getScreenX();
    const double sy = Script::getScreenY();
    if (axis_.vertical) {
        const double cx = actor->getXCenter();
        g->drawLine(cx - sx, _Start - sy, cx - sx, _End - sy);
    } else {
        const double cy = actor->getYCenter();
        g->drawLine(_Start - sx, cy - sy, _End - sx, cy - sy);
    }
}

void registerBackAndForth(trelvox::behavior::ClassRegistry& registry) {
    for (const BackAndForth::Axis* axis : {&BackAndForth::HORIZONTAL, &BackAndForth::VERTICAL})
        registry.add(
            axis->className,
            [axis](const trelvox::base::ValueList& args) -> std::shared_ptr<Script> {
                // The actor is the second argument. Without one the script is still created, with
                // a null actor, and init then does nothing.
                return std::make_shared<BackAndForth>(
                    args.size() > 1 ? trelvox::behavior::Convert<trelvox::engine::Actor*>::from(args[1]) : nullptr,
                    *axis);
            },
            &BackAndForth::tableOf(*axis));
}

}  // namespace game::scripts
