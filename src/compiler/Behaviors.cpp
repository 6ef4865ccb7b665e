// Behaviour definition sets: behaviors.qel.
#include <algorithm>

#include "compiler/Build.h"

namespace compiler {

// Turns the entries of "behaviors" lists into assets/data/behaviors.qel in two steps. Declaring
// registers an entry's id and name and keeps a BehaviorDef with its attributes' ids, names and
// types, in source order. Writing then reads the same nodes again for the remaining fields and
// takes names and types from those definitions. So a file must be declared before it is written:
// the lookup by id throws for an entry without a definition, and attributes of the two steps are
// matched by position alone.
void declareBehaviors(Build& b, const Node& file) {
    Fields f(file);
    for (auto& entry : f.list("behaviors")) {
        Fields e(entry);
        std::int32_t id = e.reqInteger("id", 0);
        std::string name = e.reqName("name");
        Node typeNode = e.req("type");
        const std::string& type = typeNode.asString();
        if (type != "actor" && type != "scene") typeNode.fail("must be \"actor\" or \"scene\"");
        b.behaviors.add(id, name, entry);
        BehaviorDef def(id, name, type == "actor");
        def.event = e.boolean("event", false);
        auto attributes = e.list("attributes");
        auto ids = listIds(attributes);
        Names names("attribute");
        for (std::size_t i = 0; i < attributes.size(); ++i) {
            Fields af(attributes[i]);
            std::string attrName = af.reqName("name");
            names.add(ids[i], attrName, attributes[i]);
            Node attrType = af.req("type");
            if (!knownAttributeType(attrType.asString()))
                attrType.fail(
                    "is not an attribute type (int, float, number, bool, boolean, color, text, list, map, "
                    "sound, font, actortype, actorgroup, scene, actor, region, joint, control, effect, "
                    "animation or game-attribute)");
            def.attributes.push_back({ids[i], attrName, attrType.asString()});
        }
        b.behaviorDefs[id] = std::move(def);
    }
    f.finish();
}

// Entries are gathered from all files before anything is written, because the list needs its
// length up front and is ordered by id across files.
void writeBehaviors(Build& b, const std::vector<Node>& files) {
    std::vector<std::pair<std::int32_t, Node>> entries;
    for (auto& file : files) {
        Fields f(file);
        for (auto& entry : f.list("behaviors")) entries.emplace_back(Fields(entry).reqInteger("id", 0), entry);
    }
    // Ids, not the order of files, decide the order in the output: entries 7 and 2 from one file
    // and 5 from another come out as 2, 5, 7.
    std::sort(entries.begin(), entries.end(), [](auto& x, auto& y) { return x.first < y.first; });

    Writer w = newWriter("assets/data/behaviors.qel");
    auto list = rq::snippet::QelSnippetDef::new_QelSnippetDef_list(w);
    // The length must equal the number of getNextObject calls below, one for an entry.
    list->allocateNew(std::int32_t(entries.size()));
    for (auto& [id, entry] : entries) {
        Fields f(entry);
        const BehaviorDef& def = b.behaviorDefs.at(id);
        // These results are dropped, since the values come from def. The fields are asked for so
        // that this Fields object has met them before finish().
        f.opt("id");
        f.opt("name");
        f.opt("type");
        bool event = f.boolean("event", false);
        Node classNode = f.req("class");
        std::string classname = classNode.asNonEmptyString();
        if (b.classes && !b.classes->has(classname))
            classNode.fail("no behavior class \"" + classname + "\" is registered in the engine");
        std::string description = f.text("description"), package = f.text("package");
        auto attributes = f.list("attributes");
        f.finish();

        auto& d = list->getNextObject();
        d.setAttachedEvent(event);
        d.setActorID(-1);
        d.setClassname(classname);
        d.setDescription(description);
        // An event behaviour and a design behaviour exclude each other, so one source flag sets
        // both.
        d.setDesign(!event);
        d.setDrawOrder(0);
        d.setId(id);
        d.setName(def.name);
        d.setPackageName(package);
        d.setSceneID(-1);
        d.setType(def.actor ? "actor" : "scene");
        auto& attrList = d.createAttributes(std::int32_t(attributes.size()));
        for (std::size_t i = 0; i < attributes.size(); ++i) {
            // The same index serves both lists, as declareBehaviors pushed one AttributeDef for
            // each item of "attributes".
            const AttributeDef& a = def.attributes[i];
            Fields af(attributes[i]);
            af.opt("id");
            af.opt("name");
            af.opt("type");
            base::Value value;
            // Without a "default" the value stays a default-constructed one. The declared type,
            // not the form of the JSON, decides how a given default is encoded.
            if (auto v = af.opt("default")) value = encodeValue(b, w, a.type, *v, nullptr);
            std::string fullname = af.text("fullname", a.name), attrDescription = af.text("description"),
                        dropdown = af.text("dropdown");
            bool hidden = af.boolean("hidden", false);
            af.finish();
            // The engine sets what is not hidden; a value without a field is lost.
            if (b.classes && !event && !hidden && !b.classes->takes(classname, a.name, a.type))
                Fields(attributes[i])
                    .req("name")
                    .fail("the class \"" + classname + "\" has no field for the attribute \"" + a.name + "\"");
            auto& e = attrList.getNextObject();
            e.setType(a.type);
            e.setDefaultValue(value);
            e.setDescription(attrDescription);
            e.setDropdown(dropdown);
            e.setFullname(fullname);
            e.setHidden(hidden);
            e.setId(a.id);
            e.setName(a.name);
            e.setOrder(std::int32_t(i));
        }
        d.createBlocks(0);
        d.createEvents(0);
    }
    b.put("assets/data/behaviors.qel", finish(w, base::Value(base::ObjectRef(list))));
}

}  // namespace compiler
