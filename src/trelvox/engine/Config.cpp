/*
 * Turns the JSON configuration into the static fields of Config and works out what a later change
 * of it calls for. A text is parsed, its "config-" sections are folded into one flat object, and
 * the types are checked before the stored data is replaced, so a text refused by then leaves the
 * earlier configuration in place. The fields are then filled from one table of settings. When
 * changes are asked for, old and new data are compared key by key, and the result is both returned
 * and collected until takePendingChanges fetches it.
 */
#include "trelvox/engine/Config.h"

#include <cmath>
#include <limits>
#include <variant>

#include "trelvox/base/Trace.h"
#include "trelvox/base/Value.h"

namespace trelvox::engine {

namespace {

// Selects both the JSON test in mismatch and the conversion in assign. It is separate from the
// field's type because several kinds share one: a scale mode name is a text in the JSON but an int
// in its field.
enum class Kind { Bool, Int, Float, ScaleModeName, PhysicsModeName, Keys, Scales, Text, Any };

using Target = std::variant<bool*, int*, double*, KeyMap*, std::vector<Scale>*, std::optional<std::string>*, Json*>;

// Ties a JSON key to the address of its static field. The pointer type must be the one assign
// expects for the kind, or std::get throws.
struct Setting {
    const char* key;
    Kind kind;
    Target target;
};

// Every setting, in declaration order.
const std::vector<Setting>& settings() {
    // A new setting needs a row here to be checked and assigned. A key without a row is still kept
    // in the data and compared for changes, but reaches no field.
    static const std::vector<Setting> table = {
        {"landscape", Kind::Bool, &Config::landscape},
        {"autorotate", Kind::Bool, &Config::autorotate},
        {"scaleMode", Kind::ScaleModeName, &Config::scaleMode},
        {"stageWidth", Kind::Int, &Config::stageWidth},
        {"stageHeight", Kind::Int, &Config::stageHeight},
        {"initSceneID", Kind::Int, &Config::initSceneID},
        {"physicsMode", Kind::PhysicsModeName, &Config::physicsMode},
        {"gameScale", Kind::Float, &Config::gameScale},
        {"forceHiResAssets", Kind::Bool, &Config::forceHiResAssets},
        {"antialias", Kind::Bool, &Config::antialias},
        {"pixelsnap", Kind::Bool, &Config::pixelsnap},
        {"startInFullScreen", Kind::Bool, &Config::startInFullScreen},
        {"disposeImages", Kind::Bool, &Config::disposeImages},
        {"keys", Kind::Keys, &Config::keys},
        {"scales", Kind::Scales, &Config::scales},
        {"toolsetInterfaceHost", Kind::Text, &Config::toolsetInterfaceHost},
        {"toolsetInterfacePort", Kind::Int, &Config::toolsetInterfacePort},
        {"buildConfig", Kind::Any, &Config::buildConfig},
        {"adPositionBottom", Kind::Bool, &Config::adPositionBottom},
        {"testAds", Kind::Bool, &Config::testAds},
        {"releaseMode", Kind::Bool, &Config::releaseMode},
        {"useGciLogging", Kind::Bool, &Config::useGciLogging},
        {"showConsole", Kind::Bool, &Config::showConsole},
        {"debugDraw", Kind::Bool, &Config::debugDraw},
        {"disableBackButton", Kind::Bool, &Config::disableBackButton},
    };
    return table;
}

// Accepts 640 and also 640.0 or 6.4e2, but not 640.5. Unsigned values are compared as unsigned,
// since one above the signed 64-bit range would turn negative if read as signed and could slip
// through.
bool isWholeInt(const Json& v) {
    if (v.is_number_integer()) {
        if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max());
        auto i = v.get<std::int64_t>();
        return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        return std::isfinite(d) && d == std::trunc(d) && d >= std::numeric_limits<int>::min() &&
               d <= std::numeric_limits<int>::max();
    }
    return false;
}

bool isTextList(const Json& v) {
    if (!v.is_array()) return false;
    for (const auto& e : v)
        if (!e.is_string()) return false;
    return true;
}

// What a value of the kind must be, for the error text; empty when it is one.
std::string mismatch(Kind kind, const Json& v) {
    // Null passes for every kind because field() treats it like a missing key.
    if (v.is_null()) return {};
    switch (kind) {
        case Kind::Bool:
            return v.is_boolean() ? "" : "a boolean";
        case Kind::Int:
            return isWholeInt(v) ? "" : "a whole number in the 32-bit range";
        case Kind::Float:
            return v.is_number() ? "" : "a number";
        case Kind::ScaleModeName:
            return v.is_string() ? "" : "a scale mode name";
        case Kind::PhysicsModeName:
            return v.is_string() ? "" : "a physics mode name";
        case Kind::Text:
            return v.is_string() ? "" : "a text";
        case Kind::Scales:
            return isTextList(v) ? "" : "a list of scale names";
        case Kind::Keys:
            if (!v.is_object()) return "a map from control names to lists of key names";
            for (const auto& [name, list] : v.items())
                if (!isTextList(list)) return "a map from control names to lists of key names";
            return {};
        case Kind::Any:
            return {};
    }
    return {};
}

// The result points into data, so it must not outlive a change of it.
const Json* field(const Json& data, const char* key) {
    auto it = data.find(key);
    if (it == data.end() || it->is_null()) return nullptr;
    return &*it;
}

// A null v writes the field's zero or empty value rather than leaving it alone, so a key dropped
// from a new configuration does not keep its old setting. The conversions rely on checkTypes
// having accepted the data.
void assign(const Setting& s, const Json* v, const std::string& fileName) {
    switch (s.kind) {
        case Kind::Bool:
            *std::get<bool*>(s.target) = v && v->get<bool>();
            break;
        // Read through double because a whole number may be stored as a float; a double holds
        // every 32-bit int exactly.
        case Kind::Int:
            *std::get<int*>(s.target) = v ? int(v->get<double>()) : 0;
            break;
        case Kind::Float:
            *std::get<double*>(s.target) = v ? v->get<double>() : 0.0;
            break;
        case Kind::ScaleModeName:
            *std::get<int*>(s.target) = v ? ScaleMode::fromString(v->get<std::string>()) : 0;
            break;
        case Kind::PhysicsModeName:
            *std::get<int*>(s.target) = v ? PhysicsMode::fromString(v->get<std::string>()) : 0;
            break;
        case Kind::Keys:
            *std::get<KeyMap*>(s.target) = v ? Config::asMap(*v, fileName) : KeyMap{};
            break;
        case Kind::Scales: {
            auto& out = *std::get<std::vector<Scale>*>(s.target);
            // Cleared first, or the scales of the previous load would stay in front of the new
            // ones.
            out.clear();
            if (v)
                for (const auto& e : *v) out.push_back(Scale::fromString(e.get<std::string>()));
            break;
        }
        case Kind::Text: {
            // The optional keeps a missing text apart from an empty one.
            auto& out = *std::get<std::optional<std::string>*>(s.target);
            if (v)
                out = v->get_ref<const std::string&>();
            else
                out.reset();
            break;
        }
        case Kind::Any:
            *std::get<Json*>(s.target) = v ? *v : Json();
            break;
    }
}

base::Value toValue(const Json& v) {
    switch (v.type()) {
        case Json::value_t::boolean:
            return v.get<bool>();
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            // A number outside the int range, such as 5000000000, becomes a double.
            if (isWholeInt(v)) return v.get<int>();
            return v.get<double>();
        case Json::value_t::number_float:
            return v.get<double>();
        case Json::value_t::string:
            return v.get<std::string>();
        case Json::value_t::array: {
            base::ValueList items;
            for (const auto& e : v) items.push_back(toValue(e));
            return base::Value::list(std::move(items));
        }
        case Json::value_t::object: {
            base::Value m = base::Value::map();
            for (const auto& [k, e] : v.items()) m.mapRef()->set(k, toValue(e));
            return m;
        }
        default:
            return {};
    }
}

// Copies plain keys into target and opens the sections whose name after "config-" is a define.
// {"config-desktop": {"debugDraw": true}} therefore sets debugDraw in target itself. A value
// replaces an earlier one of the same key whole, without merging inside it, so when a key occurs
// both in a section and outside, the one met later in the iteration wins.
Json& mergeInto(const Json& source, Json& target, const std::string& fileName) {
    static const std::string prefix = "config-";
    for (const auto& [name, value] : source.items()) {
        if (name.compare(0, prefix.size(), prefix) == 0) {
            // An inactive section is skipped before its shape is looked at, so it may hold a value
            // of any type.
            if (!Config::defines.count(name.substr(prefix.size()))) continue;
            if (!value.is_object())
                throw ConfigError(fileName, name, fileName + ": section \"" + name + "\" must be an object");
            // The same target is passed on, so a section nested in another applies only when both
            // names are defined.
            mergeInto(value, target, fileName);
        } else {
            target[name] = value;
        }
    }
    return target;
}

}  // namespace

ConfigError::ConfigError(std::string file, std::string key, const std::string& what)
    : std::runtime_error(what), file_(std::move(file)), key_(std::move(key)) {}

// Flags are only ever switched on, and the reload with the higher enum value wins, so the order of
// ReloadAction's values matters. A key changed in both sets is listed twice.
void ConfigChanges::merge(const ConfigChanges& later) {
    changedKeys.insert(changedKeys.end(), later.changedKeys.begin(), later.changedKeys.end());
    debugDraw |= later.debugDraw;
    inputKeys |= later.inputKeys;
    tracing |= later.tracing;
    showConsole |= later.showConsole;
    if (int(later.reload) > int(reload)) reload = later.reload;
}

std::map<std::string, std::string> Config::defines = Config::buildDefines();

// mergeInto looks only at the names; the values play no part in choosing sections.
std::map<std::string, std::string> Config::buildDefines() { return {{"desktop", "1"}, {"cpp", "1"}, {"linux", "1"}}; }

// A textSource that is not set and one that finds no text end in the same error, with an empty key
// because no single setting is to blame.
void Config::load() {
    std::optional<std::string> text;
    if (textSource) text = textSource(FILE_NAME);
    if (!text) throw ConfigError(FILE_NAME, "", std::string(FILE_NAME) + ": configuration not found");
    loadFromString(*text);
}

Json& Config::loadMap(const Json& source, Json& target) { return mergeInto(source, target, FILE_NAME); }

// Runs over the whole table before anything is assigned, so a wrong type cannot leave the fields
// half updated. Only the first mismatch is reported.
void Config::checkTypes(const Json& merged, const std::string& fileName) {
    for (const Setting& s : settings()) {
        auto it = merged.find(s.key);
        if (it == merged.end()) continue;
        std::string want = mismatch(s.kind, *it);
        if (!want.empty())
            throw ConfigError(fileName, s.key,
                              fileName + ": key \"" + s.key + "\" must be " + want + ", not " + it->dump());
    }
}

// Without data every setting is treated as missing and gets its zero or empty value. The types are
// checked here as well because assign converts without testing.
void Config::setStaticFields(const std::string& fileName) {
    static const Json empty = Json::object();
    const Json& d = data ? *data : empty;
    checkTypes(d, fileName);
    for (const Setting& s : settings()) assign(s, field(d, s.key), fileName);
}

// Null gives an empty map, as it passes mismatch and has no items. The bindings keep the order in
// which the object yields its names.
KeyMap Config::asMap(const Json& object, const std::string& fileName) {
    if (mismatch(Kind::Keys, object).size())
        throw ConfigError(fileName, "keys",
                          fileName + ": key \"keys\" must be a map from control names to lists of key names");
    KeyMap out;
    for (const auto& [name, list] : object.items()) {
        KeyBinding b{name, {}};
        for (const auto& k : list) b.keyNames.push_back(k.get<std::string>());
        out.push_back(std::move(b));
    }
    return out;
}

// The form detectChanges compares and traces; two values that print alike count as unchanged.
std::string Config::textForm(const Json& value) { return toValue(value).toString(); }

ConfigChanges Config::loadFromString(const std::string& text, bool checkChanges, const std::string& fileName) {
    Json parsed;
    // Far deeper than any configuration; much deeper text runs out of stack
    // where the value is copied, compared or printed.
    constexpr int kMaxDepth = 256;
    // The callback stops the parser as soon as the nesting goes past the limit. Its ConfigError is
    // not a JSON exception, so it passes both handlers below unchanged. The parse_error handler
    // must come first, since the second one would catch that type too.
    try {
        parsed = Json::parse(text, [&](int depth, Json::parse_event_t, Json&) {
            if (depth > kMaxDepth)
                throw ConfigError(fileName, "",
                                  fileName + ": nested deeper than " + std::to_string(kMaxDepth) + " levels");
            return true;
        });
    } catch (const Json::parse_error& e) {
        throw ConfigError(fileName, "",
                          fileName + ": not valid JSON at byte " + std::to_string(e.byte) + ": " + e.what());
    } catch (const Json::exception& e) {
        // A number past the double range (2e308) is refused this way, without an offset.
        throw ConfigError(fileName, "", fileName + ": not valid JSON: " + e.what());
    }
    if (!parsed.is_object()) throw ConfigError(fileName, "", fileName + ": the configuration must be a JSON object");
    Json merged = Json::object();
    mergeInto(parsed, merged, fileName);
    checkTypes(merged, fileName);

    // Must be worked out before data is replaced, because afterwards data has a value even on the
    // first load. That load has nothing to compare with and reports no changes.
    bool check = checkChanges && data.has_value();
    std::optional<Json> old = std::move(data);
    data = std::move(merged);
    // Reads the settings from data, so it has to follow the assignment above.
    setStaticFields(fileName);
    if (!check) return {};

    ConfigChanges changes = detectChanges(*old, *data);
    // Several loads may happen before anyone fetches the changes, so they add up in pending_,
    // while the caller gets those of this load alone.
    if (!changes.empty()) {
        if (pending_)
            pending_->merge(changes);
        else
            pending_ = changes;
    }
    return changes;
}

ConfigChanges Config::detectChanges(const Json& oldData, const Json& newData) {
    ConfigChanges c;
    bool gameReload = false, screenReload = false;
    for (const auto& [key, oldValue] : oldData.items()) {
        std::string before = textForm(oldValue);
        auto it = newData.find(key);
        // A key that is gone from the new data is compared as the text "null".
        std::string after = it == newData.end() ? "null" : textForm(*it);
        if (before == after) continue;
        TRACE("value of " + key + " changed: " + before + " -> " + after);
        // Listed even when no branch below knows the key, as with landscape, which sets no flag
        // and asks for no reload.
        c.changedKeys.push_back(key);
        if (key == "debugDraw")
            c.debugDraw = true;
        else if (key == "disposeImages" || key == "physicsMode")
            gameReload = true;
        else if (key == "antialias" || key == "forceHiResAssets" || key == "gameScale" || key == "scaleMode" ||
                 key == "scales" || key == "stageHeight" || key == "stageWidth")
            screenReload = true;
        else if (key == "keys")
            c.inputKeys = true;
        else if (key == "releaseMode" || key == "useGciLogging")
            c.tracing = true;
        else if (key == "showConsole")
            c.showConsole = true;
    }
    // The game reload outranks the screen reload: if physicsMode and stageWidth change together,
    // the result is Game.
    c.reload = gameReload ? ReloadAction::Game : screenReload ? ReloadAction::Screen : ReloadAction::None;
    return c;
}

// Tests the fields rather than the JSON, so it belongs after a load. A missing size passes the
// type check and becomes 0, which is caught here: a width of 640 without a height is reported
// under "stageHeight". With both wrong, the width is named.
void Config::checkStage(const std::string& fileName) {
    if (stageWidth <= 0 || stageHeight <= 0)
        throw ConfigError(fileName, stageWidth <= 0 ? "stageWidth" : "stageHeight",
                          fileName +
                              ": the game has no stage: \"stageWidth\" and \"stageHeight\" must give the "
                              "size of the game area in scene pixels, whole numbers above 0 (it gives " +
                              std::to_string(stageWidth) + " by " + std::to_string(stageHeight) + ")");
    // Written as a negation so that NaN fails too; infinity needs the second test.
    if (!(gameScale > 0) || !std::isfinite(gameScale))
        throw ConfigError(fileName, "gameScale",
                          fileName +
                              ": \"gameScale\" must be a number above 0, the window's pixels for each "
                              "pixel of the stage (it gives " +
                              base::formatFloat(gameScale) + ")");
}

ConfigChanges Config::takePendingChanges() {
    ConfigChanges c = pending_ ? std::move(*pending_) : ConfigChanges{};
    // Moving the content out leaves the optional engaged, so it is emptied here; otherwise the
    // next load would merge into the leftover.
    pending_.reset();
    return c;
}

// The data must go first, so that setStaticFields sees none and clears the settings instead of
// assigning the old ones again. The next load then counts as a first one and reports no changes.
void Config::reset() {
    data.reset();
    pending_.reset();
    setStaticFields();
    data.reset();
}

}  // namespace trelvox::engine
