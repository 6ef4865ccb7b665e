// The scripting API's statics: scene behaviours, messages, game attributes,
// timing, value helpers, tile-layer display and the statics reset.
#include "trelvox/behavior/Script.h"
#include "trelvox/models/scene/Layers.h"

namespace trelvox::behavior {

// ---- scene behaviours and messages ----

bool Script::sceneHasBehavior(const std::string& behaviorName) {
    // The null test comes first, so without an engine the answer is false and behaviors is not
    // touched. The other statics in this group guard the same way, which lets a script call them
    // before an engine exists.
    return engine && engine->behaviors->hasBehavior(behaviorName);
}

void Script::enableBehaviorForScene(const std::string& behaviorName) {
    if (engine) engine->behaviors->enableBehavior(behaviorName);
}

void Script::disableBehaviorForScene(const std::string& behaviorName) {
    if (engine) engine->behaviors->disableBehavior(behaviorName);
}

bool Script::isBehaviorEnabledForScene(const std::string& behaviorName) {
    return engine && engine->behaviors->isBehaviorEnabled(behaviorName);
}

base::Value Script::getValueForScene(const std::string& behaviorName, const std::string& attributeName) {
    // Without an engine the caller gets an empty Value rather than an error, just as sayToScene,
    // shoutToScene and getGameAttribute do.
    return engine ? engine->getValue(behaviorName, attributeName) : base::Value();
}

void Script::setValueForScene(const std::string& behaviorName, const std::string& attributeName,
                              const base::Value& value) {
    // Without an engine the value is dropped: nothing is queued, so a later getValueForScene will
    // not see it.
    if (engine) engine->setValue(behaviorName, attributeName, value);
}

base::Value Script::sayToScene(const std::string& behaviorName, const std::string& msg, const base::ValueList& args) {
    return engine ? engine->say(behaviorName, msg, args) : base::Value();
}

base::Value Script::shoutToScene(const std::string& msg, const base::ValueList& args) {
    return engine ? engine->shout(msg, args) : base::Value();
}

// ---- game attributes ----

void Script::setGameAttribute(const std::string& name, const base::Value& value) {
    if (engine) engine->setGameAttribute(name, value);
}

base::Value Script::getGameAttribute(const std::string& name) {
    return engine ? engine->getGameAttribute(name) : base::Value();
}

// ---- timing ----

namespace {

// Shared by runLater and runPeriodically, which differ only in the repeats flag. The delay goes
// through truncateToInt, so the task holds whole milliseconds. An actor is passed on as the
// reference from self(), and no actor as null.
TimedTaskPtr schedule(double ms, TimedTask::Callback toExecute, bool repeats, eng::Actor* actor) {
    auto task = std::make_shared<TimedTask>(std::move(toExecute), base::truncateToInt(ms), repeats,
                                            actor ? actor->self() : nullptr);
    // The task is returned even when there is no engine to add it to. The caller then holds a
    // valid pointer, but this function has queued nothing that would run it.
    if (Script::engine) Script::engine->addTask(task);
    return task;
}

}  // namespace

// The delay is in milliseconds, unlike fadeTileLayerTo, which takes seconds. A one-second wait is
// 1000 here.
TimedTaskPtr Script::runLater(double delay, TimedTask::Callback toExecute, eng::Actor* actor) {
    return schedule(delay, std::move(toExecute), false, actor);
}

TimedTaskPtr Script::runPeriodically(double interval, TimedTask::Callback toExecute, eng::Actor* actor) {
    return schedule(interval, std::move(toExecute), true, actor);
}

int Script::getStepSize() { return Engine::STEP_SIZE; }

// ---- value helpers ----

bool Script::sameAs(const base::Value& one, const base::Value& two) { return one.equals(two); }

bool Script::sameAsAny(const base::Value& o, const base::Value& one, const base::Value& two) {
    // The second comparison runs only when the first fails, and o is the left side of equals in
    // both.
    return o.equals(one) || o.equals(two);
}

bool Script::asBoolean(const base::Value& o) { return o.asBoolean(); }

bool Script::strCompare(const std::string& one, const std::string& two, int whichWay) {
    // The comparison goes by character code, not by dictionary order: "apple" against "Banana"
    // gives a positive result, since 'a' is 97 and 'B' is 66, so "apple" comes after.
    const int c = one.compare(two);
    // Equal strings give 0 and so false in both directions. A whichWay of 0 is treated like a
    // positive one and asks for "after".
    return whichWay < 0 ? c < 0 : c > 0;
}

bool Script::strCompareBefore(const std::string& a, const std::string& b) { return strCompare(a, b, -1); }
bool Script::strCompareAfter(const std::string& a, const std::string& b) { return strCompare(a, b, 1); }

double Script::asNumber(const base::Value& o) { return o.asNumber(); }

bool Script::hasValue(const base::Value& o) {
    // False and 0 count as values. Testing the kind before the content keeps them from being
    // mistaken for missing ones, as a plain truth test would do.
    if (o.isBool() || o.isNumber()) return true;
    // Empty text counts as no value, while text of blanks counts as one.
    if (o.isText()) return !o.text().empty();
    return !o.isNull();
}

bool Script::isPrimitive(const base::Value& o) { return o.isBool() || o.isNumber(); }

// The result keeps the kind of the argument, so a float yields 0.0 and an integer 0. Objects, null
// and other kinds yield an empty Value.
base::Value Script::getDefaultValue(const base::Value& o) {
    if (o.isBool()) return false;
    if (o.isFloat()) return 0.0;
    if (o.isInt()) return 0;
    if (o.isText()) return std::string();
    return {};
}

// ---- tile-layer display ----

void Script::setBlendModeForLayer(models::scene::RegularLayer& layer,
                                  std::optional<platform::display::BlendMode> blendMode) {
    // No blend mode given means NORMAL, so passing nullopt takes an earlier mode off again.
    const platform::display::BlendMode mode = blendMode.value_or(platform::display::BlendMode::NORMAL);
    layer.setBlendMode(mode);
    // A layer of the Layer class holds its tiles in a separate object, which needs the mode as
    // well. Other kinds of layer, and a Layer without tiles, get only the first call.
    if (auto* actorLayer = dynamic_cast<models::scene::Layer*>(&layer); actorLayer && actorLayer->tiles)
        actorLayer->tiles->setBlendMode(mode);
}

void Script::showTileLayer(models::scene::RegularLayer& layer) { layer.setAlpha(1); }
void Script::hideTileLayer(models::scene::RegularLayer& layer) { layer.setAlpha(0); }

void Script::fadeTileLayerTo(models::scene::RegularLayer& layer, double alpha, double seconds,
                             const utils::motion::EasingFunction* easing) {
    // The tween is made on the first fade and used again for later ones, so the update callback is
    // registered once per layer and not once per fade.
    if (!layer.alphaTween) {
        layer.alphaTween = std::make_shared<utils::motion::TweenFloat>();
        // The layer owns its tween, so the tween goes with the layer.
        models::scene::RegularLayer* target = &layer;
        // The callback holds plain pointers. A shared pointer to the tween, stored inside that
        // same tween, would keep it alive for good.
        utils::motion::TweenFloat* tween = layer.alphaTween.get();
        tween->doOnUpdate([target, tween] { target->setAlpha(tween->value); });
    }
    // The fade starts from the alpha the layer has now, so a new fade begun halfway through
    // another does not jump. A time of 1.5 seconds is passed as 1500 milliseconds.
    layer.alphaTween->tween(layer.alpha(), alpha, easing, base::truncateToInt(seconds * 1000));
}

// Opacity is read as a percentage, though fadeTileLayerTo takes the plain alpha: a layer faded to
// 0.25 reports 25 here.
double Script::getTileLayerOpacity(const models::scene::RegularLayer& layer) { return layer.alpha() * 100; }

// ---- the statics reset ----

void Script::resetStatics() { eng::ScriptState::reset(); }

}  // namespace trelvox::behavior
