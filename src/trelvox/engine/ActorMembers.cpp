// The actor's members by name: what scripts fetch and call on an actor they
// hold as a value.
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/graphics/G.h"
#include "trelvox/models/actor/Group.h"
#include "trelvox/models/scene/Layers.h"
#include "trelvox/utils/motion/EasingValue.h"

namespace trelvox::base {

// A script value of whatever kind ends as a mode: a number and a name each go through their own
// lookup, and other kinds go through neither.
platform::display::BlendMode Convert<platform::display::BlendMode>::from(const Value& v) {
    // Stays empty until a lookup succeeds, so one fallback at the end covers an unknown number, an
    // unknown name and a value of another kind.
    std::optional<platform::display::BlendMode> mode;
    if (v.isNumber()) mode = platform::display::blendModeFromNumber(v.asInt());
    if (v.isText()) mode = platform::display::blendModeFromName(v.text());
    // For example, a text that names no mode leaves the optional empty and gives NORMAL, so a
    // script's misspelt name shows the actor plainly instead of failing.
    return mode.value_or(platform::display::BlendMode::NORMAL);
}

}  // namespace trelvox::base

namespace trelvox::engine {

namespace {

using base::Value;
using base::ValueList;

// A single empty value that lives as long as the program. The function below returns a reference,
// which must not point at a temporary.
const Value kNone;
// Reads a script argument without trusting the count: with one argument passed, index 0 gives that
// argument and index 1 gives the empty value. The reference into the list is good only while the
// list lives.
const Value& arg(const ValueList& args, std::size_t i) { return i < args.size() ? args[i] : kNone; }

}  // namespace

// One table serves all actors. It is built on the first call and is const from then on, so its
// entries hold pointers to members and no actor; the three functions at the end of the file pass
// the actor in with each lookup. The names are what scripts spell, so renaming a C++ method must
// leave its string alone.
const Actor::MemberTable& Actor::table() {
    static const MemberTable t = [] {
        // Filled in a lambda so that the static can be const and still be built by many calls. A
        // pointer to member carries no default arguments, so entries such as moveTo list theirs
        // again in braces: 1 and an empty value. Such a list has to follow the method's own
        // parameters when these change.
        MemberTable m;
        // Plain state that scripts may read and write.
        m.field("killLeaveScreen", &Actor::killLeaveScreen);
        // Identity, layers and pausing.
        m.method("getID", &Actor::getID)
            .method("getName", &Actor::getName)
            .method("getGroupID", &Actor::getGroupID)
            .method("getGroup", &Actor::getGroup)
            .method("getLayer", &Actor::getLayer)
            .method("getLayerID", &Actor::getLayerID)
            .method("getLayerName", &Actor::getLayerName)
            .method("getLayerOrder", &Actor::getLayerOrder)
            .method("getType", &Actor::getType)
            .method("isPausable", &Actor::isPausable)
            .method("isPaused", &Actor::isPaused)
            .method("getIsRegion", &Actor::getIsRegion)
            .method("getIsTerrainRegion", &Actor::getIsTerrainRegion)
            .method("pause", &Actor::pause)
            .method("unpause", &Actor::unpause)
            .method("moveToLayer", &Actor::moveToLayer)
            .method("bringToFront", &Actor::bringToFront)
            .method("sendToBack", &Actor::sendToBack)
            .method("bringForward", &Actor::bringForward)
            .method("sendBackward", &Actor::sendBackward)
            .method("moveToTop", &Actor::moveToTop)
            .method("moveToBottom", &Actor::moveToBottom)
            .method("moveUp", &Actor::moveUp)
            .method("moveDown", &Actor::moveDown)
            .method("getZIndex", &Actor::getZIndex)
            .method("setZIndex", &Actor::setZIndex);
        // The pointer.
        m.method("isMouseOver", &Actor::isMouseOver)
            .method("isMouseHover", &Actor::isMouseHover)
            .method("isMouseDown", &Actor::isMouseDown)
            .method("isMousePressed", &Actor::isMousePressed)
            .method("isMouseReleased", &Actor::isMouseReleased);
        // Tweens: an easing that is no curve is none, the linear one.
        m.method("moveTo", &Actor::moveTo, {1, Value()})
            .method("moveBy", &Actor::moveBy, {1, Value()})
            .method("spinTo", &Actor::spinTo, {1, Value()})
            .method("spinBy", &Actor::spinBy, {1, Value()})
            .method("fadeTo", &Actor::fadeTo, {1, Value()})
            .method("growTo", &Actor::growTo, {1, 1, 1, Value()})
            .method("cancelTweens", &Actor::cancelTweens);
        // Drawing, filters, blending and the screen anchor.
        m.method("enableActorDrawing", &Actor::enableActorDrawing)
            .method("disableActorDrawing", &Actor::disableActorDrawing)
            .method("drawsImage", &Actor::drawsImage)
            .method("getCurrentImage", &Actor::getCurrentImage)
            .method("setFilter", &Actor::setFilter)
            .method("clearFilters", &Actor::clearFilters)
            .method("setBlendMode", &Actor::setBlendMode)
            .method("resetBlendMode", &Actor::resetBlendMode)
            .method("anchorToScreen", &Actor::anchorToScreen)
            .method("unanchorFromScreen", &Actor::unanchorFromScreen)
            .method("isAnchoredToScreen", &Actor::isAnchoredToScreen)
            .call("drawImage", [](Actor& a, const ValueList& args) {
                // Another value than a drawing context draws nothing.
                if (auto g = arg(args, 0).as<graphics::G>()) a.drawImage(*g);
                // The drawing method returns nothing, yet an entry made with call must give a
                // value, so the empty one goes back whether or not anything was drawn.
                return Value();
            });
        // Behaviours, values, messages, listeners and death.
        m.method("addBehavior", &Actor::addBehavior)
            .method("hasBehavior", &Actor::hasBehavior)
            .method("enableBehavior", &Actor::enableBehavior)
            .method("disableBehavior", &Actor::disableBehavior)
            .method("isBehaviorEnabled", &Actor::isBehaviorEnabled)
            .method("enableAllBehaviors", &Actor::enableAllBehaviors)
            .method("getValue", &Actor::getValue)
            .method("setValue", &Actor::setValue)
            .method("say", &Actor::say)
            .method("shout", &Actor::shout)
            .method("setActorValue", &Actor::setActorValue)
            .method("getActorValue", &Actor::getActorValue)
            .method("hasActorValue", &Actor::hasActorValue)
            .method("removeAllListeners", &Actor::removeAllListeners)
            .method("die", &Actor::die)
            .method("isDying", &Actor::isDying)
            .method("isAlive", &Actor::isAlive)
            .method("toString", &Actor::toString);
        // Simulation flags and status.
        m.method("makeAlwaysSimulate", &Actor::makeAlwaysSimulate, {true})
            .method("makeSometimesSimulate", &Actor::makeSometimesSimulate, {true})
            .method("alwaysSimulates", &Actor::alwaysSimulates)
            .method("killSelfAfterLeavingScreen", &Actor::killSelfAfterLeavingScreen)
            .method("isOnScreen", &Actor::isOnScreen)
            .method("isInScene", &Actor::isInScene)
            .function("getLastCollidedActor", &Actor::getLastCollidedActor);
        // Initialises the static above. The language runs this once, even if two threads make the
        // first call together.
        return m;
    }();
    return t;
}

// Reading is the one lookup that also takes self(), beside the plain reference that writing and
// calling use.
base::Value Actor::getByName(const std::string& name) { return table().getIn(*this, self(), name); }

// Only killLeaveScreen is entered as a field in the table; the other entries are methods and
// functions.
void Actor::setByName(const std::string& name, const base::Value& value) { table().setIn(*this, name, value); }

// The result alone can't tell a missing name from a method with nothing to return, as drawImage
// gives an empty value too. The found flag is handed on to the table for that.
base::Value Actor::callByName(const std::string& name, const base::ValueList& args, bool& found) {
    return table().callIn(*this, name, args, found);
}

}  // namespace trelvox::engine
