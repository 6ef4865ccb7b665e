/*
 * Merges a scene with the chain of templates it extends into one JSON value, and keeps beside it a
 * table of where the values were written, so errors on the result can still name the right file
 * and path. resolve passes the scene to pieceOf, which follows "extends" through load down to a
 * template without one, then runs Merge once per file from there back to the scene. Merge changes
 * the value and the origin table together: a field is overwritten whole unless it is one of the
 * lists, behaviour values or event scripts that merge piece by piece.
 */
#include "compiler/SceneTemplates.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "compiler/Build.h"

namespace compiler {

namespace {

using Origins = SourceFile::Origins;

// The lists of a scene whose elements have ids: an element of the extending
// file with the id of a template's element changes that element.
constexpr const char* kListsById[] = {"layers", "actors", "regions", "terrainRegions", "joints"};

// Where the value at `path` came from: the nearest recorded ancestor, and
// below it the same path in that file.
SourceFile::Origin originAt(const Origins& origins, const std::string& path) {
    // Shortens the path at its last '.' or '[' until a record is found, then puts the cut part
    // back. With only "actors" recorded, as "actors" of board.json, "actors[2].x" is tried, then
    // "actors[2]", then "actors", which gives "actors[2].x" in board.json. The empty path is tried
    // last.
    std::string p = path;
    for (;;) {
        auto it = origins.find(p);
        if (it != origins.end()) return {it->second.file, it->second.path + path.substr(p.size())};
        if (p.empty()) return {};
        auto cut = p.find_last_of(".[");
        p.resize(cut == std::string::npos ? 0 : cut);
    }
}

// An absent key gives nullopt, but a key holding null still gives a Node, which points into the
// object's JSON.
std::optional<Node> member(const Node& object, const char* key) {
    auto it = object.json().find(key);
    if (it == object.json().end()) return std::nullopt;
    return Node(object.fileRef(), &*it, memberPath(object.path(), key));
}

// Puts the extending file's values over a template's, keeping where each came from.
class Merge {
public:
    Merge(Build& b, Origins& origins) : b_(b), origins_(origins) {}

    void scene(Json& out, const Node& child) {
        // The template's own fields keep their places once the whole is the child's.
        for (auto it = out.begin(); it != out.end(); ++it) {
            std::string path = memberPath("", it.key());
            // Must run before "" is given to the child below. Records made by an earlier merge
            // stay; the other fields get one while "" still means the template.
            if (!origins_.count(path)) origins_[path] = originAt(origins_, path);
        }
        // These belong to the file that states them, so a child without a name does not inherit
        // one. Their records go too, or a missing field would be traced to the template.
        for (const char* own : {"id", "name", "extends"}) {
            out.erase(own);
            forget(memberPath("", own));
        }
        origins_[""] = {child.fileRef(), child.path()};
        for (auto& [key, node] : child.members()) {
            if (key == "extends") continue;
            std::string path = memberPath("", key);
            if (!out.contains(key)) {
                place(out[key], path, node);
            } else if (std::find(std::begin(kListsById), std::end(kListsById), key) != std::end(kListsById)) {
                listById(out[key], path, node);
            } else if (key == "terrain" && out[key].is_array() && node.isArray()) {
                // Two terrain lists add up, the template's entries first; in any other form the
                // child's terrain replaces the template's.
                for (auto& item : node.items()) append(out[key], path, item);
            } else if (key == "behaviors") {
                behaviorList(out[key], path, node);
            } else if (key == "eventBehavior") {
                event(out[key], path, node);
            } else {
                place(out[key], path, node);
            }
        }
    }

private:
    // The path and the paths below it: `path.…` and `path[…]` lie in two
    // runs of the ordered paths, '/' and '\\' right after '.' and '['.
    void forget(const std::string& path) {
        if (path.empty()) return origins_.clear();
        origins_.erase(path);
        // Forgetting "actors[1]" leaves "actors[10]" alone, because the text after the path has to
        // start with '.' or '['.
        for (const char* next : {"./", "[\\"}) {
            origins_.erase(origins_.lower_bound(path + next[0]), origins_.lower_bound(path + next[1]));
        }
    }
    void place(Json& slot, const std::string& path, const Node& from) {
        slot = from.json();
        // Records below the path describe the old value; being nearer than the new record, they
        // would win in originAt.
        forget(path);
        origins_[path] = {from.fileRef(), from.path()};
    }
    void append(Json& list, const std::string& path, const Node& from) {
        list.push_back(nullptr);
        place(list.back(), elementPath(path, list.size() - 1), from);
    }

    // A behaviour the template names: by name or id; none when it names none
    // (the scene's writer then says so).
    std::optional<std::int32_t> behaviorOf(const Json& ref) const {
        if (ref.is_string()) return b_.behaviors.idOf(ref.get<std::string>());
        if (ref.is_number_integer()) {
            auto v = ref.get<std::int64_t>();
            // The range is checked before the cast, so a large number cannot wrap round to the id
            // of another behaviour.
            if (v >= 0 && v <= INT32_MAX && b_.behaviors.hasId(std::int32_t(v))) return std::int32_t(v);
        }
        return std::nullopt;
    }
    std::optional<std::int32_t> behaviorOfKey(const std::string& key) const {
        if (auto id = b_.behaviors.idOf(key)) return id;
        // A name wins over an id, so "7" is read as id 7 only when no behaviour has that name.
        // Nine digits at most, up to 999999999, fit an int32 and cannot overflow stoll.
        if (!key.empty() && key.size() < 10 &&
            std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return behaviorOf(Json(std::stoll(key)));
        return std::nullopt;
    }

    // {attribute: value} of one behaviour: by attribute, named or by id.
    void attributes(Json& base, const std::string& path, const Node& child, std::int32_t behavior) {
        if (!base.is_object() || !child.isObject()) return place(base, path, child);
        const BehaviorDef& def = b_.behaviorDefs.at(behavior);
        for (auto& [key, node] : child.members()) {
            const AttributeDef* a = def.find(key);
            std::string at = key;
            // The template may spell the same attribute differently, by id where the child uses
            // the name. Writing under the template's key avoids two entries for one attribute.
            if (a)
                for (auto it = base.begin(); it != base.end(); ++it)
                    if (def.find(it.key()) == a) at = it.key();
            place(base[at], memberPath(path, at), node);
        }
    }

    // A placement's {behaviour: {attribute: value}}.
    void valuesByBehavior(Json& base, const std::string& path, const Node& child) {
        if (!base.is_object() || !child.isObject()) return place(base, path, child);
        for (auto& [key, node] : child.members()) {
            // Qualified because the member of the same name would otherwise hide the free
            // function, which also takes the node.
            std::int32_t id = compiler::behaviorOfKey(b_, key, node);
            std::string at = key;
            for (auto it = base.begin(); it != base.end(); ++it)
                if (behaviorOfKey(it.key()) == id) at = it.key();
            if (base.contains(at))
                attributes(base[at], memberPath(path, at), node, id);
            else
                place(base[at], memberPath(path, at), node);
        }
    }

    // [{"behavior", "enabled", "values"}]: by behaviour.
    void behaviorList(Json& base, const std::string& path, const Node& child) {
        if (!base.is_array() || !child.isArray()) return place(base, path, child);
        for (auto& entry : child.items()) {
            auto ref = entry.isObject() ? member(entry, "behavior") : std::nullopt;
            std::optional<std::size_t> match;
            std::int32_t id = -1;
            if (ref) {
                id = b_.behaviors.resolve(*ref);
                // The list is searched again for each entry, so entries appended earlier in this
                // loop can match too. Of several matches the last is changed.
                for (std::size_t j = 0; j < base.size(); ++j)
                    if (base[j].is_object() && base[j].contains("behavior") && behaviorOf(base[j]["behavior"]) == id)
                        match = j;
            }
            if (!match) {
                append(base, path, entry);
                continue;
            }
            std::string at = elementPath(path, *match);
            for (auto& [key, node] : entry.members()) {
                if (key == "values" && base[*match].contains(key))
                    attributes(base[*match][key], memberPath(at, key), node, id);
                else
                    place(base[*match][key], memberPath(at, key), node);
            }
        }
    }

    // A name or id, or {"behavior", "values"}: the same event script takes
    // the values given; another replaces it.
    void event(Json& base, const std::string& path, const Node& child) {
        auto ref = child.isObject() ? member(child, "behavior") : std::optional<Node>(child);
        if (!ref) return place(base, path, child);
        std::int32_t id = b_.behaviors.resolve(*ref);
        // A template event whose behaviour is unknown gives nullopt, which differs from every id,
        // so the child's event replaces it.
        if (behaviorOf(base.is_object() && base.contains("behavior") ? base["behavior"] : base) != id)
            return place(base, path, child);
        // Naming the same script without values changes nothing: the template's values stay.
        if (!child.isObject()) return;
        if (!base.is_object()) return place(base, path, child);
        for (auto& [key, node] : child.members()) {
            if (key == "values" && base.contains(key))
                attributes(base[key], memberPath(path, key), node, id);
            else
                place(base[key], memberPath(path, key), node);
        }
    }

    // Layers, placements, regions, joints: the template's elements keep the
    // ids they have in the template; the file's elements of those ids change
    // them, the others are added.
    void listById(Json& base, const std::string& path, const Node& child) {
        if (!base.is_array() || !child.isArray()) return place(base, path, child);
        // Wider than an id, so one past INT32_MAX can be held without overflow; no more ids are
        // given out then.
        std::int64_t next = 0;
        auto idOf = [](const Json& e) -> std::optional<std::int64_t> {
            if (!e.is_object() || !e.contains("id") || !e.at("id").is_number_integer()) return std::nullopt;
            auto v = e.at("id").get<std::int64_t>();
            if (v < 0 || v > INT32_MAX) return std::nullopt;
            return v;
        };
        for (auto& e : base)
            if (auto id = idOf(e)) next = std::max(next, *id + 1);
        // Numbers the template's elements before the child's are looked at, so the child can
        // address them and its own ids do not shift the numbering. Elements with ids 4, none, 2,
        // none get 5 and 6 in the gaps.
        for (auto& e : base)
            if (e.is_object() && (!e.contains("id") || e["id"].is_null()) && next <= INT32_MAX) e["id"] = next++;
        // Where each id is (the last element of an id, added ones too): a
        // scene may change thousands of them.
        std::unordered_map<std::int64_t, std::size_t> at;
        for (std::size_t j = 0; j < base.size(); ++j)
            if (auto id = idOf(base[j])) at[*id] = j;
        std::unordered_set<std::int64_t> changed;
        for (auto& element : child.items()) {
            auto id = idOf(element.json());
            auto found = id ? at.find(*id) : at.end();
            if (found == at.end()) {
                // Noted before the append, while the size is still the index the new element will
                // take.
                if (id) at[*id] = base.size();
                append(base, path, element);
                continue;
            }
            const std::size_t match = found->second;
            // Without this the later of two changes to one element would silently win.
            if (!changed.insert(*id).second)
                element.fail("changes the template's element " + std::to_string(*id) + " a second time");
            std::string where = elementPath(path, match);
            for (auto& [key, node] : element.members()) {
                if (key == "values" && base[match].contains(key))
                    valuesByBehavior(base[match][key], memberPath(where, key), node);
                else if (key == "behaviors" && base[match].contains(key))
                    behaviorList(base[match][key], memberPath(where, key), node);
                else
                    place(base[match][key], memberPath(where, key), node);
            }
        }
    }

    Build& b_;
    // Belongs to the Piece being built, and has to describe the same JSON value that is passed to
    // scene.
    Origins& origins_;
};

}  // namespace

bool isSceneTemplate(const Node& source) {
    if (!source.isObject()) return false;
    auto it = source.json().find("id");
    return it == source.json().end() || it->is_null();
}

std::shared_ptr<const SourceFile> SceneTemplates::load(const Node& extends, std::string& shown) {
    auto path = resolveSourcePath(extends, b_.sourceDir);
    shown = shownPath(path, b_.sourceDir);
    // The shown name is the cache key and is set before the lookup, so the caller has it for its
    // cycle check on a cached file too.
    auto it = loaded_.find(shown);
    if (it != loaded_.end()) return it->second;
    std::vector<std::uint8_t> bytes;
    try {
        bytes = readSourceBytes(path, shown, SourceFile::kMaxBytes);
    } catch (const CompileError& e) {
        // A file that cannot be read is reported at the "extends" value that asked for it. Parsing
        // stays outside the try, so its errors are not moved there.
        extends.fail(e.what());
    }
    auto file = SourceFile::parse(std::string(bytes.begin(), bytes.end()), shown, true, path.parent_path());
    loaded_[shown] = file;
    return file;
}

SceneTemplates::Piece SceneTemplates::pieceOf(const Node& source) {
    // The chain from the scene to the template that extends nothing, walked
    // in a loop: a chain may be thousands of templates long.
    std::vector<Node> chain{source};
    std::vector<std::string> names{source.file().name()};
    // Maps each name to its place in names, so a cycle is listed from where it starts: if a
    // extends b, b extends c and c extends b, the message reads "b, c, b".
    std::unordered_map<std::string, std::size_t> seen{{names.back(), 0}};
    for (;;) {
        auto extends = member(chain.back(), "extends");
        if (!extends) break;
        std::string shown;
        auto file = load(*extends, shown);
        if (auto it = seen.find(shown); it != seen.end()) {
            std::string cycle;
            for (std::size_t i = it->second; i < names.size(); ++i) cycle += names[i] + ", ";
            extends->fail("the templates extend each other in a cycle: " + cycle + shown);
        }
        // Indirect templates are recorded as well, not just the one the scene names.
        extended_.insert(shown);
        Node root(file, &file->root(), "");
        if (!root.isObject()) root.fail("must be an object");
        seen.emplace(shown, names.size());
        names.push_back(shown);
        chain.push_back(root);
    }
    const Node& base = chain.back();
    Piece piece{base.json(), {{"", {base.fileRef(), base.path()}}}};
    // Starts next to the base and ends at the scene, so the nearer file has the last word. With
    // three files it merges chain[1], then chain[0]; with one it does not run.
    for (std::size_t i = chain.size() - 1; i-- > 0;) Merge(b_, piece.origins).scene(piece.value, chain[i]);
    return piece;
}

Node SceneTemplates::resolve(const Node& scene) {
    if (!scene.isObject() || !scene.json().contains("extends")) return scene;
    Piece piece = pieceOf(scene);
    // The composed file carries the scene's own name and folder, while the origins lead back to
    // the templates. No "extends" is left in it, since Merge drops that key.
    auto file = SourceFile::compose(std::move(piece.value), scene.file().name(), scene.file().folder(),
                                    std::move(piece.origins));
    return Node(file, &file->root(), "");
}

}  // namespace compiler
