// Utils: saving, loading, deep copies, embedded resources and local files.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/storage/SaveWriter.h"
#include "trelvox/base/Record.h"
#include "trelvox/base/ScriptText.h"
#include "trelvox/base/Trace.h"
#include "trelvox/utils/SharedObject.h"
#include "trelvox/utils/Utils.h"

namespace trelvox::utils {

using base::Value;
using base::ValueList;
using base::ValueMap;
namespace fs = std::filesystem;

namespace {

std::shared_ptr<SharedObjectStore>& currentStore() {
    static std::shared_ptr<SharedObjectStore> store;
    return store;
}

SharedObjectStore& requireStore() {
    auto& s = currentStore();
    if (!s) throw base::ScriptText("No save store is set up");
    return *s;
}

// The table holds views, not copies: registered bytes must stay in memory, unchanged, for as long
// as they can be looked up.
std::unordered_map<std::string, std::string_view>& embedded() {
    static std::unordered_map<std::string, std::string_view> table;
    return table;
}

struct LocalFolders {
    fs::path game;
    fs::path save;
};
LocalFolders& localFolders() {
    static LocalFolders f{".", ""};
    return f;
}

// Local files are read whole; a larger one is refused rather than loaded.
constexpr std::uintmax_t kMaxLocalFile = 256u << 20;

}  // namespace

// ---- saving and loading ----

void Utils::setSharedObjectStore(std::shared_ptr<SharedObjectStore> store) { currentStore() = std::move(store); }
const std::shared_ptr<SharedObjectStore>& Utils::sharedObjectStore() { return currentStore(); }

SharedObject* Utils::openSharedObject(const std::string& name) {
    const auto& store = currentStore();
    if (!store) {
        TRACE_ERROR("Error: No save store is set up");
        return nullptr;
    }
    try {
        return &store->getLocal(name);
    } catch (const base::ScriptText& e) {
        TRACE_ERROR(std::string("Error: ") + e.what());
        return nullptr;
    }
}

void Utils::saveToSharedObject(SharedObject& store, const std::string& name, const Value& value) {
    // The old value is held across the set so that its cycles can be broken once the slot holds
    // the new copy. Cloning comes first, so a value that shares containers with the old one is
    // copied before any entry is emptied.
    Value old = store.data->get(name);
    store.data->set(name, clone(value));
    // The store's values are copies of its own: one replaced goes whole,
    // though it held itself.
    breakCycles(old);
}

Value Utils::loadFromSharedObject(const SharedObject& store, const std::string& name) {
    return clone(store.data->get(name));
}

void Utils::flushSharedObject(SharedObject& store, const Completion& onComplete) {
    // The answer is the hand-over's: the bytes are encoded and the slot can
    // be written; the write itself ends on the writer's thread, and a failure
    // there is traced in a later frame, the slot keeping its last save.
    auto r = store.flush();
    if (!r.flushed) {
        // A refused save is always reported, never left as a silent pending answer.
        TRACE_ERROR("Error: Failed to flush save file: " + r.message);
        if (onComplete) onComplete(false);
        return;
    }
    base::Record::event("saveWritten", {{"slot", store.name()}});
    if (onComplete) onComplete(true);
}

void Utils::saveMap(const ValueMap& map, const std::string& fileName, const Completion& onComplete) {
    SharedObject& so = requireStore().getLocal(fileName);
    // This merges: names already in the save but absent from the map keep their stored values.
    for (const auto& [k, v] : map) so.data->set(k, v);
    flushSharedObject(so, onComplete);
}

void Utils::loadMap(ValueMap& map, const std::string& fileName, const Completion& onComplete) {
    SharedObject& so = requireStore().getLocal(fileName);
    // Entries of the map that the save does not name are kept. The copying runs even after a load
    // error, and the callback then gets false.
    for (const auto& [k, v] : *so.data) map.set(k, v);
    // A save that could not be read back is not reported as loaded.
    if (onComplete) onComplete(so.loadError().empty());
}

void Utils::waitForSaves() {
    platform::storage::SaveWriter::get().waitForAll();
    SharedObjectStore::reportWriteFailures();
}

void Utils::reportSaveFailures() { SharedObjectStore::reportWriteFailures(); }

// Copies in two steps: copyOf makes an empty list or map and queues it, and the loop below fills
// it later. For [1, [2]] the first pass adds 1 and an empty inner list, and the second adds 2 to
// that list. The seen table leads from a source container to its copy, so one that occurs twice is
// still shared in the result, and one that holds itself yields a copy that holds itself.
Value Utils::clone(const Value& value) {
    // Iterative, so that deep nesting cannot exhaust the stack.
    std::unordered_map<const void*, Value> seen;
    // Raw pointers are enough here: the sources live through the value being copied and the copies
    // through seen.
    std::vector<std::pair<const ValueList*, ValueList*>> lists;
    std::vector<std::pair<const ValueMap*, ValueMap*>> maps;
    auto copyOf = [&](const Value& v) -> Value {
        switch (v.kind()) {
            case Value::Kind::Function:
                // A function becomes an empty value, so in a list the items after it keep their
                // positions.
                return Value();
            case Value::Kind::List: {
                const void* key = v.listRef().get();
                if (auto it = seen.find(key); it != seen.end()) return it->second;
                auto copy = std::make_shared<ValueList>();
                seen.emplace(key, Value(copy));
                lists.emplace_back(v.listRef().get(), copy.get());
                return Value(copy);
            }
            case Value::Kind::Map: {
                const void* key = v.mapRef().get();
                if (auto it = seen.find(key); it != seen.end()) return it->second;
                auto copy = std::make_shared<ValueMap>();
                seen.emplace(key, Value(copy));
                maps.emplace_back(v.mapRef().get(), copy.get());
                return Value(copy);
            }
            default:
                // Scalars, texts and object references (engine objects have no
                // generic copy) are kept as they are.
                return v;
        }
    };
    Value root = copyOf(value);
    while (!lists.empty() || !maps.empty()) {
        if (!lists.empty()) {
            auto [src, dst] = lists.back();
            lists.pop_back();
            dst->reserve(src->size());
            for (const Value& item : *src) dst->push_back(copyOf(item));
        } else {
            auto [src, dst] = maps.back();
            maps.pop_back();
            for (const auto& [k, item] : *src) dst->set(k, copyOf(item));
        }
    }
    return root;
}

// Containers are held by shared pointers, so a ring of them would not be freed. With a = [b] and b
// = [a], the walk from a enters b, finds a on the path and empties that entry; a still holds b,
// and both can go when a is released.
void Utils::breakCycles(const Value& root) {
    auto container = [](const Value& v) -> const void* {
        if (v.isList()) return v.listRef().get();
        if (v.isMap()) return v.mapRef().get();
        return nullptr;
    };
    // A walk in depth without recursion: an entry that leads to a container
    // on the current path closes a cycle; dropping all such entries leaves
    // none, and every container is still reached through the others.
    struct Frame {
        const void* id;
        // Only entries that are containers themselves. They point into the live list or map, so
        // nothing may be inserted or removed there during the walk.
        std::vector<Value*> entries;
        std::size_t next = 0;
    };
    std::vector<Frame> path;
    // A finished container met again is merely shared and closes no cycle, so the entry is kept
    // and the container is not walked twice.
    std::unordered_set<const void*> onPath, finished;
    std::vector<Value*> closing;
    auto enter = [&](Value& v) {
        Frame f{container(v), {}};
        if (v.isList()) {
            for (Value& e : *v.listRef())
                if (container(e)) f.entries.push_back(&e);
        } else {
            ValueMap& map = *v.mapRef();
            for (const auto& [k, e] : map)
                if (container(e)) f.entries.push_back(map.find(k));
        }
        onPath.insert(f.id);
        path.push_back(std::move(f));
    };
    Value start = root;
    if (!container(start)) return;
    enter(start);
    while (!path.empty()) {
        Frame& f = path.back();
        if (f.next == f.entries.size()) {
            onPath.erase(f.id);
            finished.insert(f.id);
            path.pop_back();
            continue;
        }
        // The index moves on before enter is called, because adding a frame may reallocate path
        // and leave f dangling.
        Value* e = f.entries[f.next++];
        const void* id = container(*e);
        if (onPath.count(id))
            closing.push_back(e);
        else if (!finished.count(id))
            enter(*e);
    }
    for (Value* e : closing) *e = Value();
}

// ---- embedded resources ----

std::string Utils::getFlatName(std::string_view name) {
    // "img/icon-2.png" becomes "img_icon_2_png". Names that differ only in these characters share
    // one key.
    std::string s(name);
    for (char& c : s)
        if (c == '/' || c == '.' || c == '-') c = '_';
    return s;
}

void Utils::registerEmbedded(std::string_view flatName, std::string_view bytes) {
    // The key is stored as given, while lookups flatten theirs: a name registered with a slash,
    // dot or dash would not be found. Registering a name again replaces its bytes.
    embedded()[std::string(flatName)] = bytes;
}

std::optional<std::string> Utils::getConfigText(std::string_view name) { return getConfigBytes(name); }

std::optional<std::string> Utils::getConfigBytes(std::string_view name) {
    auto it = embedded().find(getFlatName(name));
    if (it == embedded().end()) return std::nullopt;
    return std::string(it->second);
}

// ---- files beside the executable ----

void Utils::setLocalFolders(std::string gameFolder, std::string saveFolder) {
    localFolders() = LocalFolders{fs::path(std::move(gameFolder)), fs::path(std::move(saveFolder))};
}

std::string Utils::localSaveFolder() { return localFolders().save.string(); }

// The game folder wins when both hold the file. A file found in neither still resolves to its game
// path, so a non-empty result means that the path was accepted, not that the file exists.
std::string Utils::resolveLocalPath(std::string_view path) {
    if (path.empty() || path.find('\0') != std::string_view::npos) return {};
    fs::path p{std::string(path)};
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return {};
    for (const auto& part : p)
        if (part == "..") return {};
    const LocalFolders& f = localFolders();
    fs::path inGame = f.game / p;
    std::error_code ec;
    if (!f.save.empty() && !fs::exists(inGame, ec)) {
        fs::path inSave = f.save / p;
        if (fs::exists(inSave, ec)) return inSave.string();
    }
    return inGame.string();
}

// An empty result stands for a refused path, a missing or unreadable file, one over the limit, and
// also a file with no content; callers cannot tell them apart.
std::string Utils::loadBytes(std::string_view path) {
    std::string file = resolveLocalPath(path);
    if (file.empty()) {
        TRACE_ERROR("Refused local path: " + std::string(path));
        return {};
    }
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st {};
    // The check uses the open descriptor, so it is about the very file that is read below, even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || std::uintmax_t(st.st_size) > kMaxLocalFile) {
        ::close(fd);
        return {};
    }
    std::string bytes;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // The size is checked again because the file may grow after fstat. A failed read drops
        // what was gathered, so a partial file is not returned.
        if (n < 0 || bytes.size() + std::size_t(n) > kMaxLocalFile) {
            bytes.clear();
            break;
        }
        if (n == 0) break;
        bytes.append(buf, std::size_t(n));
    }
    ::close(fd);
    return bytes;
}

std::string Utils::loadText(std::string_view path) { return loadBytes(path); }

}  // namespace trelvox::utils
