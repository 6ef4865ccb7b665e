/*
 * Writes a Markdown catalogue of the behaviour classes by joining two sources: the definitions
 * read from a source folder and the classes registered in the engine. One instance of each class
 * is made where possible, to learn its C++ name, whether it is for actors and what its fields
 * start as. Definitions are matched to classes by registered name, and classes left over get a
 * section of their own. The command prints the result or puts it between two marker lines of an
 * existing file, and the whole catalogue is built before that file is read or replaced.
 */
#include "BehaviorCatalogue.h"

#include <cxxabi.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <typeinfo>
#include <vector>

#include "compiler/Compiler.h"
#include "compiler/Source.h"
#include "game/Scripts.h"
#include "platform/storage/FileWriter.h"
#include "platform/storage/RegularFile.h"
#include "trelvox/behavior/ActorScript.h"
#include "trelvox/behavior/Behavior.h"
#include "trelvox/behavior/Script.h"

namespace qel {

namespace {

namespace fs = std::filesystem;
using compiler::CompileError;
using compiler::Fields;
using compiler::Json;
using compiler::Node;
using trelvox::behavior::ClassRegistry;
using trelvox::behavior::Script;

// Values longer than this are summed up rather than shown whole.
constexpr std::size_t kShownLength = 60;

struct Attribute {
    std::string name, type;
    // Empty when the source gives no default; a JSON null is also possible, and the catalogue
    // shows both as a dash.
    std::optional<Json> fallback;
    bool hidden = false;
    std::string description;
};

struct Definition {
    std::string file, name, className;
    bool actor = false, event = false;
    std::vector<Attribute> attributes;
    std::optional<Node> classNode;  // where errors about the class point
};

// What an instance of a registered class tells of it.
struct ClassInfo {
    // Stays empty, and actor stays false, when no instance could be made, so check the instance
    // before relying on either.
    std::string cppName;
    bool actor = false;
    std::shared_ptr<Script> instance;
};

// typeid of a reference to a polymorphic object gives the class it really is, which is why an
// instance is needed at all.
std::string cppNameOf(const Script& script) {
    const char* mangled = typeid(script).name();
    int status = 0;
    // The returned buffer comes from malloc and belongs to the caller, hence the free below, which
    // also accepts null. If demangling fails, the mangled name is used instead.
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    for (const char* scope : {"game::scripts::", "trelvox::behavior::"})
        if (name.rfind(scope, 0) == 0) return name.substr(std::strlen(scope));
    return name;
}

// A class without a create function, or whose function returns null, gives an empty ClassInfo
// instead of an error.
ClassInfo inspect(const ClassRegistry::Class& c) {
    ClassInfo info;
    // Made as the engine may make one, with no actor.
    if (c.create) info.instance = c.create({trelvox::base::Value(0), trelvox::base::Value(), trelvox::base::Value()});
    if (!info.instance) return info;
    info.cppName = cppNameOf(*info.instance);
    info.actor = dynamic_cast<const trelvox::behavior::ActorScript*>(info.instance.get()) != nullptr;
    return info;
}

// "Design_92_92_BoardCardSelection" without its registry prefix.
std::string shortName(const std::string& fullName) {
    const std::string prefix = ClassRegistry::PREFIX;
    return fullName.rfind(prefix, 0) == 0 ? fullName.substr(prefix.size()) : fullName;
}

// Names in the order a reader expects: "ActorEvents_88" before "ActorEvents_101".
bool naturalLess(const std::string& a, const std::string& b) {
    // Splits off the digits at the end: "ActorEvents_88" becomes ("ActorEvents_", 88), which sorts
    // before ("ActorEvents_", 101). A name without digits gets -1 and so comes before the same
    // name followed by 0.
    auto split = [](const std::string& s) {
        std::size_t end = s.size();
        while (end > 0 && s[end - 1] >= '0' && s[end - 1] <= '9') --end;
        std::string digits = s.substr(end);
        // Eighteen digits always fit a long long. With more, std::stoll could throw, so the name
        // is then compared as plain text.
        if (digits.size() > 18) return std::make_pair(s, -1LL);
        return std::make_pair(s.substr(0, end), digits.empty() ? -1LL : std::stoll(digits));
    };
    auto x = split(a), y = split(b);
    if (x != y) return x < y;
    // "a1" and "a01" split into equal pairs. Comparing the full text keeps different names from
    // counting as equal, so their order doesn't depend on the input.
    return a < b;
}

// A text as a code span of a table cell.
std::string code(const std::string& text) {
    // A backtick inside the text would close a single-backtick span early, so the fence is doubled
    // and set off by spaces.
    std::string fence = text.find('`') == std::string::npos ? "`" : "``";
    std::string pad = fence.size() > 1 ? " " : "";
    std::string out = fence + pad + text + pad + fence;
    std::string cell;
    for (char c : out) {
        // A bare pipe would start a new cell even within a code span, and a line break would end
        // the table row.
        if (c == '|')
            cell += "\\|";
        else if (c == '\n' || c == '\r')
            cell += ' ';
        else
            cell += c;
    }
    return cell;
}

// A text as plain words of a table cell.
std::string cellText(const std::string& text) {
    std::string cell;
    for (char c : text) {
        if (c == '|')
            cell += "\\|";
        else if (c == '\n' || c == '\r')
            cell += ' ';
        else
            cell += c;
    }
    return cell;
}

// The first `count` characters of a UTF-8 text, never cutting one in two.
std::string prefixOf(const std::string& text, std::size_t count) {
    // Counts characters but moves in bytes. Bytes of the form 10xxxxxx continue a character, so
    // they are taken along with the byte before them. A text shorter than the count comes back
    // whole.
    std::size_t at = 0, seen = 0;
    while (at < text.size() && seen < count) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
        ++seen;
    }
    return text.substr(0, at);
}

std::string plural(std::size_t n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string shownDefault(const std::optional<Json>& value) {
    if (!value || value->is_null()) return "—";
    const Json& v = *value;
    // With the default handler, dump throws on invalid UTF-8; replacing the bad bytes lets one odd
    // text through without losing the whole catalogue.
    const std::string dumped = v.dump(-1, ' ', false, Json::error_handler_t::replace);
    // The limit counts bytes of the JSON form, with quotes and escapes included.
    if (dumped.size() <= kShownLength) return code(dumped);
    if (v.is_string()) {
        const std::string text = v.get<std::string>();
        // The first 50 characters are dumped again so that quotes and escapes stay valid after the
        // cut. The size given after them is that of the full text, in bytes.
        return code(Json(prefixOf(text, kShownLength - 10)).dump(-1, ' ', false, Json::error_handler_t::replace)) +
               " … (" + plural(text.size(), "byte", "bytes") + ")";
    }
    if (v.is_array()) {
        // all_of is true for an empty array, but that never gets here: its JSON form "[]" is short
        // enough to have been shown already.
        auto all = [&v](auto test) { return std::all_of(v.begin(), v.end(), test); };
        if (all([](const Json& e) { return e.is_string(); })) return "a list of " + plural(v.size(), "text", "texts");
        if (all([](const Json& e) { return e.is_number(); }))
            return "a list of " + plural(v.size(), "number", "numbers");
        if (all([](const Json& e) { return e.is_boolean(); })) return "a list of " + plural(v.size(), "flag", "flags");
        return "a list of " + plural(v.size(), "value", "values");
    }
    // Numbers, booleans and null are too short to get past the length check, which leaves objects.
    return "a map of " + plural(v.size(), "value", "values");
}

// What a field of a fresh instance holds, as the catalogue shows it.
std::string shownStart(const trelvox::base::Value& v) {
    using Kind = trelvox::base::Value::Kind;
    switch (v.kind()) {
        case Kind::Null:
            return "none";
        case Kind::Bool:
        case Kind::Int:
        case Kind::Float:
            return code(v.toString());
        case Kind::Text:
            // Goes through JSON so that long texts are shortened in the same way as defaults.
            return shownDefault(Json(v.text()));
        case Kind::List:
            // A list value may hold no list at all; that reads as an empty list too.
            return v.listRef() && !v.listRef()->empty() ? "a list of " + plural(v.listRef()->size(), "value", "values")
                                                        : "an empty list";
        case Kind::Map:
            return "a map";
        default:
            return "an object";
    }
}

// Keeps the definitions in the order of the files and of the entries in them. Whether a class
// exists in the engine is not checked here but by behaviorCatalogue.
std::vector<Definition> readDefinitions(const fs::path& sourceDir) {
    std::vector<Definition> out;
    for (const auto& file : compiler::sourceFilesIn(sourceDir, "behaviors")) {
        Fields f(Node(file, &file->root(), ""));
        for (const Node& entry : f.list("behaviors")) {
            Fields e(entry);
            Definition d;
            d.file = file->name();
            d.name = e.reqName("name");
            // The node is kept beside its text so that a class missing from the registry can still
            // be reported at its place in the source.
            d.classNode = e.req("class");
            d.className = d.classNode->asNonEmptyString();
            const Node type = e.req("type");
            if (type.asString() != "actor" && type.asString() != "scene") type.fail("must be \"actor\" or \"scene\"");
            d.actor = type.asString() == "actor";
            d.event = e.boolean("event", false);
            for (const Node& a : e.list("attributes")) {
                Fields af(a);
                Attribute attribute;
                attribute.name = af.reqName("name");
                attribute.type = af.req("type").asString();
                if (auto v = af.opt("default")) attribute.fallback = v->json();
                attribute.hidden = af.boolean("hidden", false);
                attribute.description = af.text("description");
                d.attributes.push_back(std::move(attribute));
            }
            out.push_back(std::move(d));
        }
    }
    return out;
}

// What the catalogue says of an attribute besides its description.
std::string noteOf(const Attribute& a, const ClassInfo& info) {
    // The cases are tried in order: a hidden attribute is noted as such even if the class has no
    // member for it. Without an instance, nothing is said about the engine, since there is nothing
    // to look the member up in.
    std::string note;
    if (a.hidden) {
        note = "hidden: the engine does not set it";
    } else if (info.instance && !trelvox::behavior::Behavior::attributeMember(*info.instance, a.name, a.type)) {
        note = a.type == "actor" ? "the actor it is attached to, not set from data" : "not set by the engine";
    }
    if (!a.description.empty()) note += (note.empty() ? "" : "; ") + a.description;
    // The escaping comes last, so it covers the description as well as the fixed words.
    return cellText(note);
}

}  // namespace

std::string behaviorCatalogue(const fs::path& sourceDir, const ClassRegistry& registry) {
    // With an error code, is_directory returns false instead of throwing, so a folder that can't
    // be examined gives the same message as a missing one.
    std::error_code ec;
    if (!fs::is_directory(sourceDir, ec)) throw CompileError(sourceDir.string() + ": no such folder");
    std::vector<Definition> definitions = readDefinitions(sourceDir);

    // Keyed by the full registered name. The instances in it stay alive to the end of the
    // function, as the last section still reads their fields.
    std::map<std::string, ClassInfo> classes;
    for (const auto& [name, c] : registry.classes()) classes.emplace(name, inspect(c));

    // These point into definitions, which must not grow or be reordered from here on; sorting
    // moves only the pointers.
    std::vector<const Definition*> behaviours, events;
    std::map<std::string, bool> defined;
    for (const Definition& d : definitions) {
        auto it = classes.find(d.className);
        if (it == classes.end())
            d.classNode->fail("no behavior class \"" + d.className + "\" is registered in the engine");
        defined[d.className] = true;
        (d.event ? events : behaviours).push_back(&d);
    }
    auto byName = [](const Definition* a, const Definition* b) { return naturalLess(a->name, b->name); };
    // Stable, so definitions with the same name keep their source order and the output is the same
    // on each run.
    std::stable_sort(behaviours.begin(), behaviours.end(), byName);
    std::stable_sort(events.begin(), events.end(), byName);

    std::ostringstream out;
    out << "### Behaviours\n";
    for (const Definition* d : behaviours) {
        const ClassInfo& info = classes.at(d->className);
        out << "\n#### " << d->name << "\n\n"
            << code(d->className) << ", the class " << code(info.cppName) << "; for "
            << (d->actor ? "actors" : "scenes") << "; defined in " << code(d->file) << ".\n\n";
        if (d->attributes.empty()) {
            out << "No attributes.\n";
            continue;
        }
        out << "| attribute | type | default | unit, meaning |\n| --- | --- | --- | --- |\n";
        for (const Attribute& a : d->attributes)
            out << "| " << code(a.name) << " | " << cellText(a.type) << " | " << shownDefault(a.fallback) << " | "
                << noteOf(a, info) << " |\n";
    }

    out << "\n### Event scripts\n\n";
    if (events.empty()) {
        out << "None.\n";
    } else {
        out << "| event script | class | C++ class | for | defined in |\n| --- | --- | --- | --- | --- |\n";
        for (const Definition* d : events)
            out << "| " << code(d->name) << " | " << code(d->className) << " | "
                << code(classes.at(d->className).cppName) << " | " << (d->actor ? "actors" : "scenes") << " | "
                << code(d->file) << " |\n";
    }

    // The classes no source defines, by their C++ class.
    std::map<std::string, std::vector<std::string>> undefined;
    // One flag per C++ class is enough: names that share a class made instances of the same type,
    // so writing it again doesn't change it.
    std::map<std::string, bool> undefinedActor;
    for (const auto& [name, info] : classes) {
        if (defined.count(name)) continue;
        // Classes that gave no instance have no known C++ name and are gathered under one "?" row.
        const std::string cpp = info.instance ? info.cppName : "?";
        undefined[cpp].push_back(shortName(name));
        undefinedActor[cpp] = info.actor;
    }
    out << "\n### Classes no source defines a behaviour of\n\n";
    if (undefined.empty()) {
        out << "None.\n";
    } else {
        out << "| C++ class | for | registered as |\n| --- | --- | --- |\n";
        for (auto& [cpp, names] : undefined) {
            // Sorts the stored lists in place. The loop below uses the first name of each, so it
            // depends on this having run.
            std::sort(names.begin(), names.end(), naturalLess);
            std::string list;
            for (const std::string& n : names)
                list += (list.empty() ? "" : ", ") + code(std::string(ClassRegistry::PREFIX) + n);
            out << "| " << code(cpp) << " | " << (undefinedActor[cpp] ? "actors" : "scenes") << " | " << list << " |\n";
        }
        // What such a class takes, by the names it answers to: the fields of
        // a fresh instance and what they start as.
        for (const auto& [cpp, names] : undefined) {
            // One registration stands for all names of the same C++ class. The names were stored
            // without the prefix, so it is put back to form the key; at() throws if that isn't a
            // registered name.
            const ClassInfo& info = classes.at(ClassRegistry::PREFIX + names.front());
            if (!info.instance) continue;
            std::ostringstream rows;
            for (const auto& [attribute, member] : info.instance->memberTable().attributes()) {
                // The table also lists members that are not fields. Those are left out, as is the
                // field "actor".
                const auto* m = info.instance->memberTable().find(member);
                if (!m || !m->isField() || member == "actor") continue;
                rows << "| " << code(attribute) << " | " << code(member) << " | "
                     << shownStart(info.instance->getByName(member)) << " |\n";
            }
            // The rows are collected first so that a class with nothing to show gets no heading
            // and no empty table.
            if (rows.str().empty()) continue;
            out << "\n#### " << cpp << "\n\n| attribute | field | starts as |\n| --- | --- | --- |\n" << rows.str();
        }
    }
    return out.str();
}

// Both marker lines stay in the result, so the same file can be updated again. The catalogue ends
// with a line break, which keeps the end marker on a line of its own. The argument shown is the
// file name used in the errors.
std::string replaceCatalogue(const std::string& text, const std::string& catalogue, const std::string& shown) {
    auto lineAt = [&text](const std::string& line, std::size_t from) {
        // A marker counts only as a whole line. A match inside other text, such as a sentence that
        // quotes it, is passed over and the search goes on one character later. Both "\n" and
        // "\r\n" line ends are accepted.
        for (std::size_t at = text.find(line, from); at != std::string::npos; at = text.find(line, at + 1)) {
            const bool starts = at == 0 || text[at - 1] == '\n';
            const std::size_t end = at + line.size();
            const bool ends = end == text.size() || text[end] == '\n' || text.compare(end, 2, "\r\n") == 0;
            if (starts && ends) return at;
        }
        return std::string::npos;
    };
    const std::string begin = kCatalogueBegin, end = kCatalogueEnd;
    const std::size_t b = lineAt(begin, 0);
    if (b == std::string::npos) throw std::runtime_error(shown + ": no line " + begin + " to put the catalogue after");
    const std::size_t content = text.find('\n', b) + 1;
    const std::size_t e = lineAt(end, content);
    if (e == std::string::npos) throw std::runtime_error(shown + ": no line " + end + " after the line " + begin);
    return text.substr(0, content) + catalogue + text.substr(e);
}

// Returns 0 on success and 1 on failure. Errors thrown below, by the sources, the registry or the
// file access, end up as one message on standard error.
int behaviorsCommand(const std::string& sourceDir, const std::optional<std::string>& writeTo) {
    try {
        ClassRegistry registry;
        game::registerScripts(registry);
        const std::string catalogue = behaviorCatalogue(sourceDir, registry);
        if (!writeTo) {
            // Cleared so that a value found after a failed write isn't left over from an earlier
            // call.
            errno = 0;
            std::cout << catalogue;
            // Output may still sit in a buffer; without the flush, a full disk or a closed pipe
            // could go unnoticed and the command would report success.
            std::cout.flush();
            if (!std::cout)
                throw std::runtime_error(std::string("can't write the catalogue: ") +
                                         (errno ? std::strerror(errno) : "the output refused the bytes"));
            return 0;
        }
        const fs::path target = *writeTo;
        std::vector<std::uint8_t> bytes;
        std::string message;
        // The size limit is 16 shifted left by 20 bits, that is 16777216 bytes or 16 MiB.
        switch (platform::storage::readRegularFile(target, std::uintmax_t(16) << 20, "file", bytes, message)) {
            case platform::storage::ReadStatus::Ok:
                break;
            case platform::storage::ReadStatus::Missing:
                throw std::runtime_error(target.string() + ": no such file");
            case platform::storage::ReadStatus::Unreadable:
                throw std::runtime_error(message);
        }
        const std::string text = replaceCatalogue(std::string(bytes.begin(), bytes.end()), catalogue, target.string());
        // Written beside it, then put in its place: a failed write leaves the file as it was.
        std::error_code ec;
        platform::storage::ReplaceOptions options;
        const auto perms = fs::status(target, ec).permissions();
        // Passes on the target's permission bits so that the replacement keeps them. If they can't
        // be read, the mode keeps the default of the options. The mask drops bits beyond read,
        // write and execute.
        if (!ec) options.mode = mode_t(perms & fs::perms::all);
        const auto written = platform::storage::replaceFile(target, text, "catalogue file", options);
        if (!written.ok) throw std::runtime_error(written.message);
        return 0;
    } catch (const std::bad_alloc&) {
        // bad_alloc is itself a std::exception, so its handler has to come first to be reached.
        std::cerr << "qel behaviors: out of memory\n";
    } catch (const std::exception& e) {
        std::cerr << "qel behaviors: " << e.what() << "\n";
    }
    return 1;
}

}  // namespace qel
