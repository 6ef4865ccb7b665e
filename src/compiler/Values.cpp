/*
 * Turns JSON values into the engine's typed values and gathers the behaviors attached to an actor
 * or a scene. It works in two stages: readAttached and giveValues resolve behaviors and pair each
 * value's node with its attribute definition, and writeAttached later encodes these pairs through
 * encodeValue. Between the stages an attached value holds pointers to its AttributeDef and
 * SceneNames, so the definitions in the Build and the scene's names must stay in place until
 * writing is done.
 */
#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "compiler/Build.h"

namespace compiler {

namespace {

// The same types that encodeValue handles; a new one has to be added in both places. The size must
// match too: a larger one would leave empty entries, and an empty type would then count as known.
constexpr std::array<std::string_view, 21> kAttributeTypes = {
    "int",       "float", "number",     "bool",    "boolean", "color",     "sound",
    "actortype", "font",  "actorgroup", "control", "effect",  "animation", "game-attribute",
    "scene",     "text",  "list",       "map",     "actor",   "joint",     "region"};

base::Value wholeNumber(const Node& value) { return base::Value(int(value.asInt())); }

// A placement, region or joint of the scene: by id, or inside a scene by name.
base::Value sceneThing(const Node& value, const Names* names, const char* kind) {
    // Names are looked up only when a scene's table is given; without one, a string has nothing to
    // be resolved against.
    if (names) return base::Value(int(names->resolve(value)));
    if (value.isString()) value.fail(std::string("names ") + kind + " by name outside a scene; give its id");
    return wholeNumber(value);
}

}  // namespace

bool knownAttributeType(const std::string& type) {
    return std::find(kAttributeTypes.begin(), kAttributeTypes.end(), type) != kAttributeTypes.end();
}

// The first call builds the lookup tables, although the method is const, so it must not run on two
// threads at once. Attributes have to be complete by then: ones added later are not indexed.
const AttributeDef* BehaviorDef::find(const std::string& key) const {
    // Walks from the last attribute to the first, each assignment replacing the one before: if 0
    // and 3 share a name, 3 is stored and then overwritten by 0.
    if (byName_.empty() && !attributes.empty())
        for (std::size_t i = attributes.size(); i-- > 0;) {
            // The first of a name or an id wins, as a walk in order finds it.
            byName_[attributes[i].name] = i;
            byId_[attributes[i].id] = i;
        }
    // Names go before ids, so an attribute named "7" hides the one whose id is 7.
    if (auto it = byName_.find(key); it != byName_.end()) return &attributes[it->second];
    bool digits = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
    // At most nine digits, so stoi cannot overflow. Comparing the text again refuses other
    // spellings of an id, such as "07" for 7.
    if (digits && key.size() < 10)
        if (auto it = byId_.find(std::stoi(key)); it != byId_.end() && std::to_string(attributes[it->second].id) == key)
            return &attributes[it->second];
    return nullptr;
}

std::int32_t colorOf(const Node& value) {
    if (value.isString()) {
        const std::string& s = value.asString();
        bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' && std::all_of(s.begin() + 1, s.end(), [](char c) {
                       return std::isxdigit(static_cast<unsigned char>(c));
                   });
        if (!hex) value.fail("must be a colour \"#RRGGBB\" or \"#AARRGGBB\"");
        // Without alpha digits the top byte stays 0: "#FF8000" gives 16744448. With them the value
        // may turn negative: "#FFFF8000" gives -32768.
        return std::int32_t(std::uint32_t(std::stoul(s.substr(1), nullptr, 16)));
    }
    // Accepts a colour in signed or unsigned form: -1 and 4294967295 end as the same 32 bits.
    return std::int32_t(std::uint32_t(std::int64_t(value.asInt(INT32_MIN, UINT32_MAX)) & 0xFFFFFFFF));
}

// Encodes by the JSON type alone, for the contents of lists and maps, where no attribute type is
// declared. Arrays and objects recurse, so nesting may be of any depth the stack allows.
base::Value encodeAny(const Writer& w, const Node& value) {
    const Json& j = value.json();
    switch (j.type()) {
        case Json::value_t::null:
            return base::Value();
        case Json::value_t::boolean:
            return base::Value(j.get<bool>());
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return wholeNumber(value);
        case Json::value_t::number_float:
            return base::Value(j.get<double>());
        case Json::value_t::string:
            return base::Value(j.get<std::string>());
        case Json::value_t::array: {
            auto items = value.items();
            auto list = std::make_shared<qio::QelDynamicList>(w);
            // The list is given its size first and then filled with exactly that many objects.
            list->allocateNew(std::int32_t(items.size()));
            for (auto& item : items) list->writeObject(encodeAny(w, item));
            return base::Value(base::ObjectRef(list));
        }
        case Json::value_t::object: {
            auto members = value.members();
            // An object becomes a list of key and value elements, in the order in which members()
            // gives them.
            auto list = rq::snippet::QelMapElement::new_QelMapElement_list(w);
            list->allocateNew(std::int32_t(members.size()));
            for (auto& [key, item] : members) {
                // The item is encoded before its element is taken, so a nested list is finished
                // before the element that holds it is filled.
                base::Value v = encodeAny(w, item);
                auto& e = list->getNextObject();
                e.setKey(key);
                e.setValue(v);
            }
            return base::Value(base::ObjectRef(list));
        }
        default:
            value.fail("cannot be stored");
    }
}

base::Value encodeValue(Build& b, const Writer& w, const std::string& type, const Node& value,
                        const SceneNames* scene) {
    // Stands before the type is looked at, so null is accepted for every type and stored as an
    // empty value.
    if (value.isNull()) return base::Value();
    if (type == "int") return wholeNumber(value);
    if (type == "float") return base::Value(value.asNumber());
    // Keeps the kind of number that was written: 5 is stored as an int and 2.5 as a double, where
    // "float" stores both as doubles.
    if (type == "number") {
        if (value.isInteger()) return wholeNumber(value);
        return base::Value(value.asNumber());
    }
    if (type == "bool" || type == "boolean") return base::Value(value.asBool());
    if (type == "color") return base::Value(int(colorOf(value)));
    if (type == "text" || type == "effect" || type == "animation") return base::Value(value.asString());
    // Controls and game attributes are stored by name and only checked to exist, while sounds,
    // fonts, actor types, groups and scenes are stored as the ids their names resolve to.
    if (type == "control") {
        const std::string& name = value.asString();
        if (!b.controls.count(name)) value.fail("no control is named \"" + name + "\"");
        return base::Value(name);
    }
    if (type == "game-attribute") {
        const std::string& name = value.asString();
        if (!b.gameAttributes.count(name)) value.fail("no game attribute is named \"" + name + "\"");
        return base::Value(name);
    }
    if (type == "sound") return base::Value(int(b.sounds.resolve(value)));
    if (type == "font") return base::Value(int(b.fonts.resolve(value)));
    if (type == "actortype") return base::Value(int(b.actorTypes.resolve(value)));
    if (type == "actorgroup") return base::Value(int(b.groups.resolve(value)));
    if (type == "scene") return base::Value(int(b.scenes.resolve(value)));
    // The shape is checked here because encodeAny would take any JSON value.
    if (type == "list") {
        if (!value.isArray()) value.fail("must be a list");
        return encodeAny(w, value);
    }
    if (type == "map") {
        if (!value.isObject()) value.fail("must be an object");
        return encodeAny(w, value);
    }
    // Outside a scene there is no table to pass, and sceneThing then takes ids only.
    if (type == "actor") return sceneThing(value, scene ? &scene->actors : nullptr, "an actor");
    if (type == "region") return sceneThing(value, scene ? &scene->regions : nullptr, "a region");
    if (type == "joint") return sceneThing(value, scene ? &scene->joints : nullptr, "a joint");
    value.fail("has the unknown attribute type \"" + type + "\"");
}

namespace {

// The kind is compared after the reference was resolved, so the fault can say what the behavior
// really is.
const BehaviorDef& checkedKind(Build& b, std::int32_t id, const Node& at, bool actor) {
    const BehaviorDef& def = b.behaviorDefs.at(id);
    if (def.actor != actor)
        at.fail("\"" + def.name + "\" is " + (def.actor ? "an actor" : "a scene") + " behavior; it cannot go on " +
                (actor ? "an actor" : "a scene"));
    return def;
}

}  // namespace

// Keys of a JSON object are strings, so an id arrives as text. A behavior's name is tried first,
// then the key as a number if it has at most nine digits; a longer one is reported as an unknown
// name.
std::int32_t behaviorOfKey(Build& b, const std::string& key, const Node& at) {
    bool digits = !key.empty() && key.size() < 10 &&
                  std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (auto id = b.behaviors.idOf(key)) return *id;
    if (digits && b.behaviors.hasId(std::stoi(key))) return std::stoi(key);
    at.fail(digits ? "no behavior has the id " + key : "no behavior is named \"" + key + "\"");
}

// Can be called again on the same attachment: values from an earlier call are replaced where the
// keys meet and kept otherwise. Nothing is encoded yet.
void giveValues(Build& b, Attached& onto, const Node& values, const SceneNames* scene) {
    const BehaviorDef& def = b.behaviorDefs.at(onto.id);
    // Found through sets, not searched: a behaviour may be given many values.
    std::unordered_set<const AttributeDef*> given;
    // Maps an attribute to its position in the attached values, those of earlier calls included.
    // Positions stay valid while the vector grows, which pointers into it would not.
    std::unordered_map<const AttributeDef*, std::size_t> had;
    for (std::size_t i = 0; i < onto.values.size(); ++i) had.emplace(onto.values[i].attribute, i);
    // The engine would drop these values without a word.
    if (def.event && !values.members().empty())
        values.fail("the event script \"" + def.name +
                    "\" takes no values: the engine sets none of an event script's attributes (a behavior with "
                    "\"event\": false takes them)");
    for (auto& [key, node] : values.members()) {
        const AttributeDef* a = def.find(key);
        if (!a) node.fail("the behavior \"" + def.name + "\" has no attribute \"" + key + "\"");
        // Compares definitions, not keys: if "Speed" has id 3, giving both "Speed" and "3" in one
        // object is refused at the second.
        if (!given.insert(a).second) node.fail("gives the attribute \"" + a->name + "\" a second value");
        if (auto it = had.find(a); it != had.end()) {
            // Replaced in place, so the attribute keeps its position in the order of writing.
            onto.values[it->second] = {a, node, scene};
        } else {
            had.emplace(a, onto.values.size());
            onto.values.push_back({a, node, scene});
        }
    }
}

// Behaviors keep the order of their entries. The event is held apart from them, because only
// writeAttached decides whether it joins their list.
AttachedList readAttached(Build& b, const std::vector<Node>& entries, const std::optional<Node>& event, bool actor,
                          const SceneNames* scene) {
    AttachedList out;
    for (const Node& entry : entries) {
        Fields f(entry);
        Node ref = f.req("behavior");
        std::int32_t id = b.behaviors.resolve(ref);
        checkedKind(b, id, ref, actor);
        Attached a{id, f.boolean("enabled", true), {}};
        if (auto v = f.opt("values")) giveValues(b, a, *v, scene);
        f.finish();
        out.behaviors.push_back(std::move(a));
    }
    if (event) {
        // The event is either a bare reference or an object with "behavior" and perhaps "values";
        // the fields exist, and are finished, only in the second form.
        Node ref = *event;
        std::optional<Node> values;
        std::optional<Fields> f;
        if (event->isObject()) {
            f.emplace(*event);
            ref = f->req("behavior");
            values = f->opt("values");
        }
        // An event has no "enabled" field and is always attached as enabled.
        Attached e{b.behaviors.resolve(ref), true, {}};
        if (b.behaviorDefs.at(e.id).actor != actor)
            ref.fail(actor ? "names a scene behavior; an actor type's events are an actor's"
                           : "names an actor behavior; a scene's events are a scene's");
        if (values) giveValues(b, e, *values, scene);
        if (f) f->finish();
        out.event = std::move(e);
    }
    return out;
}

// Gives the event's id when the event was left out of the list, else -1, which also stands for no
// event at all.
std::int32_t writeAttached(Build& b, const Writer& w,
                           const std::function<qio::QelTypedList<rq::snippet::QelSnippet>&(std::int32_t)>& create,
                           const AttachedList& attached, bool eventAmongBehaviors) {
    std::vector<const Attached*> written;
    for (auto& a : attached.behaviors) written.push_back(&a);
    // An event with values has to go into the list, since a bare id could not carry them. Event 12
    // without values, and not asked for among the behaviors, is left out and 12 is returned; with
    // one value it is written last and the result is -1.
    bool eventWritten = attached.event && (eventAmongBehaviors || !attached.event->values.empty());
    if (eventWritten) written.push_back(&*attached.event);
    // The list is created with its final size, so what goes into it must be settled before this
    // call.
    auto& list = create(std::int32_t(written.size()));
    for (const Attached* a : written) {
        auto& e = list.getNextObject();
        e.setEnabled(a->enabled);
        e.setId(a->id);
        auto& props = e.createProperties(std::int32_t(a->values.size()));
        for (auto& v : a->values) {
            // This is where a value of the wrong type is found, its fault still pointing at the
            // node it was read from. The scene is the one stored with the value, so values given
            // with different scenes can share an attachment.
            base::Value value = encodeValue(b, w, v.attribute->type, v.value, v.scene);
            auto& p = props.getNextObject();
            p.setId(v.attribute->id);
            p.setType(v.attribute->type);
            p.setValue(value);
        }
    }
    return attached.event && !eventWritten ? attached.event->id : -1;
}

}  // namespace compiler
