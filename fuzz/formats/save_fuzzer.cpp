// Reads one input as a save file, as far as it reads: nothing may come out of
// the reader, and the strict reader must refuse exactly the damaged files.
// Whatever reads must write again, and that text must read back sound to the
// same structure: the same kinds and values, and the same sharing of lists
// and maps (so cycles and repeated references survive).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "trelvox/utils/SaveFormat.h"

using trelvox::base::ListRef;
using trelvox::base::MapRef;
using trelvox::base::Value;
using trelvox::base::ValueMap;
using trelvox::utils::SaveFormat;
using trelvox::utils::SaveFormatError;

namespace {

// Structural equality that follows sharing: each container of one side must
// pair with exactly one container of the other, every time it is met.
class Same {
public:
    bool maps(const ValueMap& a, const ValueMap& b) {
        if (a.size() != b.size()) return false;
        auto ib = b.begin();
        for (auto ia = a.begin(); ia != a.end(); ++ia, ++ib)
            if (ia->first != ib->first || !values(ia->second, ib->second)) return false;
        return true;
    }

    bool values(const Value& a, const Value& b) {
        if (a.kind() != b.kind()) return false;
        switch (a.kind()) {
            case Value::Kind::Null:
                return true;
            case Value::Kind::Bool:
                return a.boolValue() == b.boolValue();
            case Value::Kind::Int:
                return a.intValue() == b.intValue();
            case Value::Kind::Float: {
                double x = a.floatValue(), y = b.floatValue();
                if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
                return std::memcmp(&x, &y, sizeof x) == 0;  // keeps -0 apart from 0
            }
            case Value::Kind::Text:
                return a.text() == b.text();
            case Value::Kind::List: {
                const void *pa = a.listRef().get(), *pb = b.listRef().get();
                if (int seen = pair(pa, pb)) return seen > 0;
                const auto &la = *a.listRef(), &lb = *b.listRef();
                if (la.size() != lb.size()) return false;
                for (std::size_t i = 0; i < la.size(); ++i)
                    if (!values(la[i], lb[i])) return false;
                return true;
            }
            case Value::Kind::Map: {
                if (int seen = pair(a.mapRef().get(), b.mapRef().get())) return seen > 0;
                return maps(*a.mapRef(), *b.mapRef());
            }
            default:
                return false;  // a save never holds objects or functions
        }
    }

private:
    // 0 when neither was met before (now paired), 1 when met as a pair, -1 when paired otherwise.
    int pair(const void* a, const void* b) {
        auto ia = ab_.find(a);
        auto ib = ba_.find(b);
        if (ia == ab_.end() && ib == ba_.end()) {
            ab_.emplace(a, b);
            ba_.emplace(b, a);
            return 0;
        }
        return ia != ab_.end() && ia->second == b ? 1 : -1;
    }
    std::unordered_map<const void*, const void*> ab_, ba_;
};

// Cycles keep shared_ptr containers alive; empty every container so the
// leak checker sees only real leaks.
void breakCycles(const MapRef& root) {
    std::vector<Value> all{Value(root)};
    std::unordered_set<const void*> seen{root.get()};
    for (std::size_t i = 0; i < all.size(); ++i) {
        auto visit = [&](const Value& v) {
            const void* p = v.isList()  ? static_cast<const void*>(v.listRef().get())
                            : v.isMap() ? static_cast<const void*>(v.mapRef().get())
                                        : nullptr;
            if (p && seen.insert(p).second) all.push_back(v);
        };
        if (all[i].isList())
            for (const Value& e : *all[i].listRef()) visit(e);
        else
            for (const auto& [k, e] : *all[i].mapRef()) visit(e);
    }
    for (Value& v : all) {
        if (v.isList())
            v.listRef()->clear();
        else
            v.mapRef()->clear();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Whatever the bytes, the reader keeps what it can and throws nothing.
    SaveFormat::Reading first = SaveFormat::read(input, "fuzz.save");
    // The strict reader takes the sound files alone, and reads them the same.
    MapRef strict;
    try {
        strict = SaveFormat::decode(input, "fuzz.save");
    } catch (const SaveFormatError&) {}
    if (bool(strict) != first.damage.empty()) std::abort();
    if (strict && !Same().maps(*first.data, *strict)) std::abort();
    // From here on nothing may throw: what reads must write, and the text
    // written must read back sound, to the same structure.
    std::string text = SaveFormat::encode(*first.data);
    SaveFormat::Reading second = SaveFormat::read(text, "again.save");
    if (!second.damage.empty()) std::abort();
    if (!Same().maps(*first.data, *second.data)) std::abort();
    if (SaveFormat::encode(*second.data) != text) std::abort();
    breakCycles(first.data);
    breakCycles(second.data);
    if (strict) breakCycles(strict);
    return 0;
}
