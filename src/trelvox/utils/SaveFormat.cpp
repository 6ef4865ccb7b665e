#include "trelvox/utils/SaveFormat.h"

#include <cmath>
#include <limits>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace trelvox::utils {

using base::Value;
using base::ValueList;
using base::ValueMap;
using nlohmann::json;

namespace {

constexpr const char* kFormat = "trelvox-save";
constexpr int kVersion = 1;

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
            cp = cp << 6 | (d & 0x3F);
        }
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

    json text(const std::string& s) {
        count(s.size());
        if (validUtf8(s)) return s;
        return json{{"x", toHex(s)}};
    }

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

class Decoder {
public:
    explicit Decoder(const std::string& file) : file_(file) {}

    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        throw SaveFormatError("Malformed save file " + file_ + " at " + (where.empty() ? "/" : where) + ": " + what);
    }

    std::string text(const json& j, const std::string& where) const {
        if (j.is_string()) return j.get<std::string>();
        if (j.is_object() && j.size() == 1 && j.contains("x") && j["x"].is_string()) {
            const std::string& h = j["x"].get_ref<const std::string&>();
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
                if (j.is_number_unsigned() ? j.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max())
                                           : (j.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                              j.get<std::int64_t>() > std::numeric_limits<int>::max()))
                    fail(where, "integer out of range");
                return Value(int(j.get<std::int64_t>()));
            }
            case json::value_t::number_float:
                fail(where, "untagged float");
            case json::value_t::string:
                return Value(j.get<std::string>());
            case json::value_t::object:
                return tagged(j, where, depth);
            default:
                fail(where, "unexpected JSON value");
        }
    }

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
            seen_.emplace(n, Value(map));
            fill(*map, j["map"], where + "/map", depth + 1);
            return Value(map);
        }
        fail(where, "unknown tagged value");
    }

    void fill(ValueMap& map, const json& entries, const std::string& where, int depth) {
        if (!entries.is_array()) fail(where, "expected an array of entries");
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const json& e = entries[i];
            std::string at = where + "/" + std::to_string(i);
            if (!e.is_array() || e.size() != 2) fail(at, "expected a [key, value] pair");
            std::string key = text(e[0], at + "/0");
            // Never written so; a value it would replace could hold ids used later.
            if (map.has(key)) fail(at + "/0", "key used twice");
            map.set(key, value(e[1], at + "/1", depth));
        }
    }

    // Empties every list and map read so far, so that cycles among them do
    // not outlive a failed read.
    void release() {
        for (auto& [id, v] : seen_) {
            if (v.isList())
                v.listRef()->clear();
            else if (v.isMap())
                v.mapRef()->clear();
        }
    }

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
        doc = {{"format", kFormat}, {"version", kVersion}, {"data", enc.entries(data, "", 1)}};
    } catch (const TooLarge&) {
        throw tooLarge();
    }
    std::string bytes = doc.dump();
    if (bytes.size() > maxBytes) throw tooLarge();
    return bytes;
}

base::MapRef SaveFormat::decode(std::string_view bytes, const std::string& fileName) {
    json doc;
    // JSON depth allowed for the deepest value the format can hold.
    constexpr int kMaxJsonDepth = 4 * kMaxDepth + 8;
    try {
        doc = json::parse(bytes.begin(), bytes.end(), [&](int depth, json::parse_event_t, json&) {
            if (depth > kMaxJsonDepth) throw SaveFormatError("Malformed save file " + fileName + ": nested too deeply");
            return true;
        });
    } catch (const json::parse_error& e) {
        throw SaveFormatError("Malformed save file " + fileName + " at offset " + std::to_string(e.byte) + ": " +
                              e.what());
    } catch (const json::exception& e) {
        // A number past the double range (2e308) is refused this way, without an offset.
        throw SaveFormatError("Malformed save file " + fileName + ": " + e.what());
    }
    Decoder dec(fileName);
    if (!doc.is_object()) dec.fail("", "expected an object");
    if (!doc.contains("format") || doc["format"] != kFormat) dec.fail("/format", "not a trelvox save");
    if (!doc.contains("version") || !doc["version"].is_number_integer()) dec.fail("/version", "missing version");
    if (doc["version"].get<std::int64_t>() != kVersion)
        dec.fail("/version", "unsupported version " + doc["version"].dump());
    if (!doc.contains("data")) dec.fail("/data", "missing data");
    auto data = std::make_shared<ValueMap>();
    try {
        dec.fill(*data, doc["data"], "/data", 1);
    } catch (...) {
        dec.release();
        throw;
    }
    return data;
}

}  // namespace trelvox::utils
