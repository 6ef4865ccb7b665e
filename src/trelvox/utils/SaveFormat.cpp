/*
 * Turns a map of script values into JSON bytes and back, keeping lists and maps that are shared or
 * contain themselves. Encoding walks the values, gives a list or map an id on first meeting and
 * writes a reference afterwards. Reading has two stages: a parser handler builds a JSON tree that
 * survives a break in the bytes, then a decoder turns the finished entries into values, resolving
 * references by id. Reading either reports damage beside what could be recovered or, in the strict
 * form, throws and leaves nothing.
 */
#include "trelvox/utils/SaveFormat.h"

#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

namespace trelvox::utils {

using base::Value;
using base::ValueList;
using base::ValueMap;
using nlohmann::json;

namespace {

constexpr const char* kFormat = "trelvox-save";
constexpr int kVersion = 1;

// A strict check, because the JSON library throws when asked to write a string that is not UTF-8;
// texts that fail here are stored as hex.
bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t len;
        std::uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            // Six bits per following byte: E2 82 AC gives 2, then 0x82, then 0x20AC.
            cp = cp << 6 | (d & 0x3F);
        }
        // Refuses forms longer than needed (C1 BF would give 0x7F, which fits one byte), values
        // past 0x10FFFF and the surrogate range.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

struct TooLarge {};

std::string toHex(std::string_view s) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(s.size() * 2);
    for (unsigned char c : s) {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

// One encoder serves one document, since the ids, counted from 1, and the running size belong to
// it. Containers are recognised by address, so the data must not change while it is walked.
class Encoder {
public:
    explicit Encoder(std::size_t maxBytes) : maxBytes_(maxBytes) {}

    // Each use of a text is written out, shared or not: the texts' sizes are
    // a floor of the encoded size, counted as they come, so that a save far
    // over the bound is refused before it is built.
    void count(std::size_t bytes) {
        written_ += bytes;
        if (written_ > maxBytes_) throw TooLarge{};
    }

    // Gives a plain JSON string, or {"x": hex} for bytes that are not UTF-8. The raw size is
    // counted, and the written form is never shorter than that.
    json text(const std::string& s) {
        count(s.size());
        if (validUtf8(s)) return s;
        return json{{"x", toHex(s)}};
    }

    // Plain kinds map to bare JSON; floats, hex texts and containers become small tagged objects
    // that Decoder::tagged tells apart by their keys. The argument where is a readable path for
    // errors, such as field "hero".items[0], and depth counts the containers around the value,
    // starting at 1 for the top entries.
    json value(const Value& v, const std::string& where, int depth) {
        switch (v.kind()) {
            case Value::Kind::Null:
                return nullptr;
            case Value::Kind::Bool:
                return v.boolValue();
            case Value::Kind::Int:
                return v.intValue();
            case Value::Kind::Float: {
                double d = v.floatValue();
                // JSON has no NaN or infinity, and the library would write null for them, so they
                // go out as words. Finite floats carry the tag too, so their kind does not rest on
                // how the number is spelled.
                if (std::isnan(d)) return json{{"f", "NaN"}};
                if (std::isinf(d)) return json{{"f", d > 0 ? "Infinity" : "-Infinity"}};
                return json{{"f", d}};
            }
            case Value::Kind::Text:
                return text(v.text());
            case Value::Kind::List: {
                const void* key = v.listRef().get();
                if (auto it = ids_.find(key); it != ids_.end()) return json{{"ref", it->second}};
                if (depth >= SaveFormat::kMaxDepth)
                    throw SaveFormatError("Cannot save " + where + ": nested too deeply");
                int id = next_++;
                // Registered before the items are walked: a list that holds itself then becomes
                // {"id": 1, "list": [{"ref": 1}]} instead of recursing until the depth limit.
                ids_.emplace(key, id);
                json items = json::array();
                const ValueList& list = *v.listRef();
                for (std::size_t i = 0; i < list.size(); ++i)
                    items.push_back(value(list[i], where + "[" + std::to_string(i) + "]", depth + 1));
                return json{{"id", id}, {"list", std::move(items)}};
            }
            case Value::Kind::Map: {
                const void* key = v.mapRef().get();
                if (auto it = ids_.find(key); it != ids_.end()) return json{{"ref", it->second}};
                if (depth >= SaveFormat::kMaxDepth)
                    throw SaveFormatError("Cannot save " + where + ": nested too deeply");
                int id = next_++;
                ids_.emplace(key, id);
                return json{{"id", id}, {"map", entries(*v.mapRef(), where, depth + 1)}};
            }
            case Value::Kind::Object:
                throw SaveFormatError("Cannot save " + where + ": an object (" + v.objectRef()->typeName() +
                                      ") has no saved form");
            case Value::Kind::Function:
                throw SaveFormatError("Cannot save " + where + ": a function has no saved form");
        }
        throw SaveFormatError("Cannot save " + where);
    }

    // Pairs in an array rather than a JSON object: the order of the walk is kept, and a key that
    // is not UTF-8 can take the hex form.
    json entries(const ValueMap& map, const std::string& where, int depth) {
        json out = json::array();
        for (const auto& [k, v] : map) {
            std::string inner = where.empty() ? "field \"" + k + "\"" : where + "." + k;
            out.push_back(json::array({text(k), value(v, inner, depth)}));
        }
        return out;
    }

private:
    std::unordered_map<const void*, int> ids_;
    int next_ = 1;
    std::size_t maxBytes_;
    std::size_t written_ = 0;
};

// Builds the document as the parser reads it, so that what came before a
// fault is there when the fault stops the read. A key given twice in an
// object keeps its last value, as a plain parse would, and is noted.
class Builder {
public:
    // JSON depth allowed for the deepest value the format can hold.
    static constexpr std::size_t kMaxJsonDepth = 4 * SaveFormat::kMaxDepth + 8;

    json root;
    // The containers still open where the read stopped, outermost first.
    std::vector<json*> open;
    std::string fault;  // what stopped the read: " at offset N: ...", ": nested too deeply"
    std::vector<std::string> repeated;

    bool null() { return place(nullptr); }
    bool boolean(bool v) { return place(v); }
    bool number_integer(json::number_integer_t v) { return place(v); }
    bool number_unsigned(json::number_unsigned_t v) { return place(v); }
    bool number_float(json::number_float_t v, const std::string&) { return place(v); }
    bool string(std::string& v) { return place(std::move(v)); }
    bool binary(json::binary_t&) { return place(nullptr); }
    bool start_object(std::size_t) { return enter(json::object()); }
    bool start_array(std::size_t) { return enter(json::array()); }
    // Held until the value arrives. A nested object may overwrite it, but the slot for the outer
    // key exists by then.
    bool key(std::string& k) {
        key_ = std::move(k);
        return true;
    }
    bool end_object() {
        open.pop_back();
        return true;
    }
    bool end_array() {
        open.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        fault = " at offset " + std::to_string(position) + ": " + e.what();
        return false;
    }

private:
    json* put(json v) {
        if (open.empty()) {
            root = std::move(v);
            return &root;
        }
        json& top = *open.back();
        if (top.is_array()) {
            // Only the innermost open container grows, and the children it already has are closed,
            // so a reallocation here moves nothing that open points to.
            top.push_back(std::move(v));
            return &top.back();
        }
        // Asked first, because top[key_] below creates the key.
        if (top.contains(key_)) repeated.push_back(key_);
        json& slot = top[key_];
        slot = std::move(v);
        return &slot;
    }
    bool place(json v) {
        put(std::move(v));
        return true;
    }
    bool enter(json v) {
        // Tested before the node is made. A map level in the format takes three JSON levels
        // (object, entry array, pair), within the four allowed for each. The parser reports no
        // error for a false returned from here, so the fault is set by hand.
        if (open.size() >= kMaxJsonDepth) {
            fault = ": nested too deeply";
            return false;
        }
        open.push_back(put(std::move(v)));
        return true;
    }
    std::string key_;
};

// Turns the JSON tree into values. A fault throws with the path of the node, such as /data/0/1; a
// repeated key is only noted. seen_ keeps each list and map by id, for references and for release.
class Decoder {
public:
    explicit Decoder(const std::string& file) : file_(file) {}

    std::string message(const std::string& where, const std::string& what) const {
        return "Malformed save file " + file_ + " at " + (where.empty() ? "/" : where) + ": " + what;
    }
    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        throw SaveFormatError(message(where, what));
    }

    std::string text(const json& j, const std::string& where) const {
        if (j.is_string()) return j.get<std::string>();
        if (j.is_object() && j.size() == 1 && j.contains("x") && j["x"].is_string()) {
            const std::string& h = j["x"].get_ref<const std::string&>();
            // An even length gives h[i] a partner in h[i + 1] below; "e9" becomes 14 * 16 + 9 =
            // 233.
            if (h.size() % 2) fail(where, "odd hex text");
            std::string out;
            for (std::size_t i = 0; i < h.size(); i += 2) {
                auto digit = [&](char c) -> int {
                    if (c >= '0' && c <= '9') return c - '0';
                    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
                    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
                    fail(where, "bad hex digit");
                };
                out += char(digit(h[i]) * 16 + digit(h[i + 1]));
            }
            return out;
        }
        fail(where, "expected a text");
    }

    Value value(const json& j, const std::string& where, int depth) {
        switch (j.type()) {
            case json::value_t::null:
                return Value();
            case json::value_t::boolean:
                return Value(j.get<bool>());
            case json::value_t::number_integer:
            case json::value_t::number_unsigned: {
                // The parser gives non-negative integers as unsigned. Read as signed,
                // 18446744073709551615 would turn into -1 and pass the range test, so that branch
                // compares unsigned.
                if (j.is_number_unsigned() ? j.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max())
                                           : (j.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                              j.get<std::int64_t>() > std::numeric_limits<int>::max()))
                    fail(where, "integer out of range");
                return Value(int(j.get<std::int64_t>()));
            }
            case json::value_t::number_float:
                // The encoder writes floats under a tag, so a bare 1.5 is refused; so is an
                // integer too long for 64 bits, which the parser delivers as a float.
                fail(where, "untagged float");
            case json::value_t::string:
                return Value(j.get<std::string>());
            case json::value_t::object:
                return tagged(j, where, depth);
            default:
                fail(where, "unexpected JSON value");
        }
    }

    // The key counts are exact, so an object with an extra key matches no form and fails at the
    // end.
    Value tagged(const json& j, const std::string& where, int depth) {
        if (j.size() == 1 && j.contains("f")) {
            const json& f = j["f"];
            if (f.is_number()) return Value(f.get<double>());
            if (f == "NaN") return Value(std::numeric_limits<double>::quiet_NaN());
            if (f == "Infinity") return Value(std::numeric_limits<double>::infinity());
            if (f == "-Infinity") return Value(-std::numeric_limits<double>::infinity());
            fail(where + "/f", "bad float");
        }
        if (j.size() == 1 && j.contains("x")) return Value(text(j, where));
        if (j.size() == 1 && j.contains("ref")) {
            const json& r = j["ref"];
            if (!r.is_number_integer()) fail(where + "/ref", "bad reference");
            // Only ids read earlier are known. That suffices, because the encoder writes a
            // container in full where it first meets it and refers back afterwards.
            auto it = seen_.find(r.get<std::int64_t>());
            if (it == seen_.end()) fail(where + "/ref", "reference to an unknown id");
            return it->second;
        }
        if (j.size() == 2 && j.contains("id") && (j.contains("list") || j.contains("map"))) {
            if (depth >= SaveFormat::kMaxDepth) fail(where, "nested too deeply");
            const json& id = j["id"];
            if (!id.is_number_integer()) fail(where + "/id", "bad id");
            std::int64_t n = id.get<std::int64_t>();
            if (seen_.count(n)) fail(where + "/id", "id used twice");
            if (j.contains("list")) {
                const json& items = j["list"];
                if (!items.is_array()) fail(where + "/list", "expected an array");
                auto list = std::make_shared<ValueList>();
                seen_.emplace(n, Value(list));  // before the items, so cycles resolve
                list->reserve(items.size());
                for (std::size_t i = 0; i < items.size(); ++i)
                    list->push_back(value(items[i], where + "/list/" + std::to_string(i), depth + 1));
                return Value(list);
            }
            auto map = std::make_shared<ValueMap>();
            // In place before its entries are read, as with lists, and also if one of them throws,
            // so that release can find it.
            seen_.emplace(n, Value(map));
            const json& entries = j["map"];
            if (!entries.is_array()) fail(where + "/map", "expected an array of entries");
            for (std::size_t i = 0; i < entries.size(); ++i)
                entry(*map, entries[i], where + "/map/" + std::to_string(i), depth + 1);
            return Value(map);
        }
        fail(where, "unknown tagged value");
    }

    // One [key, value] pair into the map. A key given twice keeps its last
    // value, as JSON objects do, and is noted; what the first held stays
    // known by its id to references that follow.
    void entry(ValueMap& map, const json& e, const std::string& at, int depth) {
        if (!e.is_array() || e.size() != 2) fail(at, "expected a [key, value] pair");
        std::string key = text(e[0], at + "/0");
        // Key and value are both read before the map is touched, so a fault in either leaves the
        // map as it was.
        Value v = value(e[1], at + "/1", depth);
        if (map.has(key)) repeated.push_back(message(at + "/0", "key \"" + key + "\" given twice, the last kept"));
        map.set(key, std::move(v));
    }

    // Empties every list and map read that `root` does not reach (all of
    // them without a root), so that cycles among them do not outlive the read.
    void release(const ValueMap* root) {
        std::unordered_set<const void*> reached;
        if (root) {
            std::vector<Value> todo;
            for (const auto& [k, v] : *root) todo.push_back(v);
            while (!todo.empty()) {
                Value v = std::move(todo.back());
                todo.pop_back();
                const void* id = v.isList()  ? static_cast<const void*>(v.listRef().get())
                                 : v.isMap() ? static_cast<const void*>(v.mapRef().get())
                                             : nullptr;
                // Plain values are passed over, and a container met before is not walked again,
                // which ends the walk on cycles.
                if (!id || !reached.insert(id).second) continue;
                if (v.isList())
                    for (const Value& item : *v.listRef()) todo.push_back(item);
                else
                    for (const auto& [k, item] : *v.mapRef()) todo.push_back(item);
            }
        }
        // Containers that hold each other keep their own counts above zero and would never be
        // freed; clearing them breaks the ring. seen_ still holds a reference to each, so clearing
        // one cannot free another during the loop.
        for (auto& [id, v] : seen_) {
            if (v.isList() && !reached.count(v.listRef().get()))
                v.listRef()->clear();
            else if (v.isMap() && !reached.count(v.mapRef().get()))
                v.mapRef()->clear();
        }
    }

    std::vector<std::string> repeated;

private:
    std::string file_;
    std::unordered_map<std::int64_t, Value> seen_;
};

}  // namespace

std::string SaveFormat::encode(const ValueMap& data, std::size_t maxBytes) {
    auto tooLarge = [&] {
        return SaveTooLargeError("the save would be larger than " + std::to_string(maxBytes) +
                                 " bytes, the most a save file may be");
    };
    Encoder enc(maxBytes);
    json doc;
    try {
        // The library keeps object keys sorted, so the bytes hold data first, then format and
        // version, whatever the order here.
        doc = {{"format", kFormat}, {"version", kVersion}, {"data", enc.entries(data, "", 1)}};
    } catch (const TooLarge&) {
        throw tooLarge();
    }
    std::string bytes = doc.dump();
    // The running count covers only text bytes; brackets, tags, numbers and escapes are in by now,
    // so the real size is tested too. A save of exactly maxBytes passes.
    if (bytes.size() > maxBytes) throw tooLarge();
    return bytes;
}

namespace {

// `whole`: a damaged file gives nothing, every list and map read emptied.
SaveFormat::Reading readSave(std::string_view bytes, const std::string& fileName, bool whole) {
    Builder doc;
    json::sax_parse(bytes.begin(), bytes.end(), &doc);
    Decoder dec(fileName);
    SaveFormat::Reading r;
    r.data = std::make_shared<ValueMap>();
    std::vector<std::string> faults;
    for (const std::string& k : doc.repeated)
        faults.push_back("Malformed save file " + fileName + ": key \"" + k +
                         "\" given twice in an object, the last kept");
    auto finish = [&](std::string stop) {
        // The fault that stopped the read leads, ahead of the ones merely noted. With three in
        // all, damage is the first followed by "(and 2 more faults)".
        if (!stop.empty()) faults.insert(faults.begin(), std::move(stop));
        faults.insert(faults.end(), dec.repeated.begin(), dec.repeated.end());
        if (!faults.empty()) {
            r.damage = faults.front();
            if (faults.size() > 1) r.damage += " (and " + std::to_string(faults.size() - 1) + " more faults)";
        }
        // Cleared before release, which then reaches nothing from the root and empties every
        // container read.
        if (whole && !r.damage.empty()) r.data->clear();
        dec.release(r.data.get());
        return r;
    };
    const std::string readFault = doc.fault.empty() ? "" : "Malformed save file " + fileName + doc.fault;
    // Nothing of it can be read: it is not a save, not one of this version,
    // or it stops before its data (then the fault that stopped it says why).
    auto nothing = [&](const std::string& why) {
        r.data->clear();
        faults.clear();
        dec.repeated.clear();
        return finish(why);
    };
    const json& root = doc.root;
    if (!root.is_object()) return nothing(readFault.empty() ? dec.message("", "expected an object") : readFault);
    // A save that stops short lacks its header (written after the data): the data alone will do.
    if (root.contains("format") && root["format"] != kFormat)
        return nothing(dec.message("/format", "not a trelvox save"));
    // Another integer version is refused outright; a missing or non-integer one is only noted
    // below and the data still read.
    if (root.contains("version") && root["version"].is_number_integer() &&
        root["version"].get<std::int64_t>() != kVersion)
        return nothing(dec.message("/version", "unsupported version " + root["version"].dump()));
    if (!root.contains("data")) return nothing(readFault.empty() ? dec.message("/data", "missing data") : readFault);
    const json& data = root["data"];
    if (!data.is_array()) return nothing(dec.message("/data", "expected an array of entries"));
    // After a broken read an absent header is not counted as a fault of its own; the break is
    // reported already.
    if (doc.fault.empty()) {
        if (!root.contains("format")) faults.push_back(dec.message("/format", "not a trelvox save"));
        if (!root.contains("version") || !root["version"].is_number_integer())
            faults.push_back(dec.message("/version", "missing version"));
    }
    // Every entry the read finished, up to the first that does not read.
    const std::unordered_set<const json*> unfinished(doc.open.begin(), doc.open.end());
    for (std::size_t i = 0; i < data.size(); ++i) {
        // Matched by address with the containers left open: if the bytes end inside the fourth
        // entry, the first three are kept.
        if (unfinished.count(&data[i])) break;
        try {
            dec.entry(*r.data, data[i], "/data/" + std::to_string(i), 1);
        } catch (const SaveFormatError& e) {
            // The entries before this one stay in r.data; those after it are not tried.
            return finish(e.what());
        }
    }
    return finish(readFault);
}

}  // namespace

// Damage comes back as text beside whatever entries were read, not as an exception.
SaveFormat::Reading SaveFormat::read(std::string_view bytes, const std::string& fileName) {
    return readSave(bytes, fileName, false);
}

// All or nothing: even a repeated key, which read merely mentions, makes this throw.
base::MapRef SaveFormat::decode(std::string_view bytes, const std::string& fileName) {
    Reading r = readSave(bytes, fileName, true);
    if (!r.damage.empty()) throw SaveFormatError(r.damage);
    return r.data;
}

}  // namespace trelvox::utils
