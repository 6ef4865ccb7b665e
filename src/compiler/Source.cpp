/*
 * Reads JSON sources into a value tree that remembers where its values stood, so an error can name
 * file, line and path. SourceFile::load fetches the text and parse runs the parser, whose events
 * TreeBuilder turns into the tree and a list of path hashes with offsets; a counter moved by
 * CountingIterator supplies the offsets. Node is a value with its path and reports errors through
 * fail. Fields wraps an object, notes the keys asked for and refuses the rest in finish, which
 * must therefore come last. A composed file passes questions about places on to the files its
 * parts came from.
 */
#include "compiler/Source.h"

#include "compiler/Timings.h"
#include "platform/storage/RegularFile.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <tuple>
#include <system_error>

namespace compiler {

namespace fs = std::filesystem;

namespace {

// The reader's message names the full path; the sources are named from their folder.
std::string shownMessage(std::string message, const fs::path& file, const std::string& shown) {
    // Replaces the first occurrence only, and leaves a message without the path as it is.
    auto at = message.find(file.string());
    if (at != std::string::npos) message.replace(at, file.string().size(), shown);
    return message;
}

}  // namespace

std::vector<std::uint8_t> readSourceBytes(const fs::path& file, const std::string& shown, std::size_t maxBytes) {
    std::vector<std::uint8_t> bytes;
    std::string message;
    auto status = platform::storage::readRegularFile(file, maxBytes, "file", bytes, message);
    // A missing file gets a short message of its own; other failures keep the reader's message
    // with the path shortened. Either way the caller sees a CompileError.
    if (status == platform::storage::ReadStatus::Missing) throw CompileError(shown + ": no such file");
    if (status != platform::storage::ReadStatus::Ok) throw CompileError(shownMessage(message, file, shown));
    return bytes;
}

namespace {

// Tells which keys may stand bare in a path. "tile-size" may; "2x", "-a", "a.b" and the empty key
// may not, and memberPath puts those in brackets and quotes.
bool plainKey(std::string_view key) {
    if (key.empty() || (key[0] >= '0' && key[0] <= '9') || key[0] == '-') return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// Walks the text for the parser and tells how many characters it has taken,
// which is how far the parser is when it reports a value.
struct CountingIterator {
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    // `at` moves while `begin` stays, and their distance is the count. The count lies outside the
    // iterator, behind `taken`, so that copies made by the parser go on updating the same number.
    const char* at;
    const char* begin;
    std::size_t* taken;

    reference operator*() const { return *at; }
    CountingIterator& operator++() {
        ++at;
        *taken = std::size_t(at - begin);
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    // Compares positions only, which is what the parser needs to notice the end of the text.
    bool operator==(const CountingIterator& o) const { return at == o.at; }
    bool operator!=(const CountingIterator& o) const { return at != o.at; }
};

// Builds the value tree and the offsets of its values; a key given twice in
// one object is an error, since the parser would silently keep one of them.
class TreeBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    // Keeps references to all three, so they must outlive the parse. `taken` changes underneath
    // while the parser moves on.
    TreeBuilder(Json& root, std::vector<SourceFile::Offset>& offsets, const std::size_t& taken)
        : root_(root), offsets_(offsets), taken_(taken) {}

    // Deeper values would only ask for deep recursion of whoever reads them.
    static constexpr std::size_t kMaxDepth = 100;
    // At most one of these is set, since the builder returns false with it and the parser stops
    // there. SourceFile::parse looks at them to tell a refusal from a syntax error.
    std::optional<std::size_t> duplicateAt, tooDeepAt, tooWideAt;
    std::string duplicatePath, tooWidePath;

    bool null() { return place(Json(nullptr), 1); }
    bool boolean(bool v) { return place(Json(v), 1); }
    bool number_integer(number_integer_t v) { return place(Json(v), 2); }
    bool number_unsigned(number_unsigned_t v) { return place(Json(v), 2); }
    bool number_float(number_float_t v, const string_t&) { return place(Json(v), 2); }
    bool string(string_t& v) {
        // Checked before the value is placed, and with nextStep, which names the path without
        // adding a slot to the tree as next() would.
        if (beyondBmp(v)) return tooWide(pathOf(nextStep()));
        return place(Json(std::move(v)), 1);
    }
    bool binary(binary_t&) { return false; }

    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    // Arrives before the member's value. It creates the slot and keeps the step, and the next
    // value or container takes both up through next().
    bool key(string_t& k) {
        Open& top = stack_.back();
        std::string step = memberPath("", k);
        // The steps joined together must give the same text as memberPath and elementPath, or
        // lineOfPath would not find the hash. Inside layers[0] the key "size" becomes ".size",
        // while "a b" becomes ["a b"] without a dot.
        if (!top.atRoot && step[0] != '[') step.insert(0, ".");
        if (beyondBmp(k)) return tooWide(pathOf(step));
        // Must come before the operator[] below, which creates the member and would make every key
        // look like a duplicate.
        if (top.value->contains(k)) {
            // The parser has just taken the key's closing quote, so one character back is still on
            // the key.
            duplicateAt = taken_ > 0 ? taken_ - 1 : 0;
            duplicatePath = pathOf(step);
            return false;
        }
        pendingSlot_ = &(*top.value)[k];
        pendingStep_ = std::move(step);
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        errorAt = position;
        error = e.what();
        return false;
    }
    // Set only when the parser itself finds a fault, not when the builder refuses something.
    std::optional<std::size_t> errorAt;
    std::string error;

private:
    // Containers being filled, outermost first. A container changes only
    // while it is the innermost, so the pointers to the outer ones hold.
    // Each keeps the last step of its path and the hash of the whole path.
    struct Open {
        Json* value;
        // With the hash of the container's path at hand, a child's hash needs only its own step.
        // The full path text is put together just for error messages.
        std::uint64_t hash;
        std::string step;
        bool atRoot;  // the root itself: its members' paths have no "."
    };

    // The engine's texts write a character as four hex digits ("~x00e9"):
    // one of four UTF-8 bytes has no such form.
    static bool beyondBmp(const std::string& text) {
        // In UTF-8 only the first byte of a four-byte character is 0xF0 or above; following bytes
        // lie between 0x80 and 0xBF. U+00E9 is C3 A9 and passes, U+1F600 starts with F0 and does
        // not.
        return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xF0; });
    }
    bool tooWide(std::string path) {
        tooWideAt = taken_ > 0 ? taken_ - 1 : 0;
        tooWidePath = std::move(path);
        return false;
    }
    // The last step of the path of the value about to be placed.
    std::string nextStep() const {
        // The root has no step, so a fault in it gives an empty path.
        if (stack_.empty()) return "";
        const Open& top = stack_.back();
        return top.value->is_array() ? elementPath("", top.value->size()) : pendingStep_;
    }

    // The full path text of a member of the innermost container.
    std::string pathOf(const std::string& last) const {
        std::string path;
        for (const Open& o : stack_) path += o.step;
        return path + last;
    }

    // Gives the slot for the value being reported, its path hash and its step. In an array it
    // appends the slot, taking the size beforehand as the index; in an object it uses what key()
    // left. In the braced returns the hash is worked out before the step is moved away, as braces
    // evaluate from left to right.
    std::tuple<Json*, std::uint64_t, std::string> next() {
        if (stack_.empty()) return {&root_, SourceFile::kEmptyPathHash, ""};
        Open& top = stack_.back();
        if (top.value->is_array()) {
            std::string step = elementPath("", top.value->size());
            top.value->push_back(nullptr);
            return {&top.value->back(), SourceFile::pathHash(step, top.hash), std::move(step)};
        }
        return {pendingSlot_, SourceFile::pathHash(pendingStep_, top.hash), std::move(pendingStep_)};
    }
    void record(std::uint64_t hash, std::size_t at) { offsets_.push_back({hash, std::uint32_t(at)}); }
    // A value's offset is its last character: after a number the parser has
    // read one character further.
    bool place(Json&& v, std::size_t back) {
        auto [slot, hash, step] = next();
        *slot = std::move(v);
        // In {"a": 12} the number is reported after the closing brace was read to see where it
        // ends, so 9 characters are taken; 9 - 2 = 7 is the place of the "2".
        record(hash, taken_ >= back ? taken_ - back : 0);
        return true;
    }
    bool open(Json&& v) {
        // The stack holds the containers already open, so 100 levels are accepted and the 101st is
        // refused.
        if (stack_.size() >= kMaxDepth) {
            tooDeepAt = taken_ > 0 ? taken_ - 1 : 0;
            return false;
        }
        // Asked before the push, when an empty stack still means that this container is the root.
        bool atRoot = stack_.empty();
        auto [slot, hash, step] = next();
        *slot = std::move(v);
        record(hash, taken_ > 0 ? taken_ - 1 : 0);
        stack_.push_back({slot, hash, std::move(step), atRoot});
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }

    Json& root_;
    std::vector<SourceFile::Offset>& offsets_;
    const std::size_t& taken_;
    std::vector<Open> stack_;
    Json* pendingSlot_ = nullptr;
    std::string pendingStep_;
};

// The parser's own message without its prefix and its position, which we
// give as line and column.
std::string parseMessage(const std::string& what) {
    auto at = what.find(": ", what.find("column"));
    if (at != std::string::npos) return what.substr(at + 2);
    at = what.find("] ");
    return at == std::string::npos ? what : what.substr(at + 2);
}

}  // namespace

// Gives "b" for an empty parent, a.b for a plain key and a["x y"] for any other. dump supplies the
// quotes and escapes those inside the key.
std::string memberPath(const std::string& parent, std::string_view key) {
    if (plainKey(key)) return parent.empty() ? std::string(key) : parent + "." + std::string(key);
    return parent + "[" + Json(std::string(key)).dump() + "]";
}

std::string elementPath(const std::string& parent, std::size_t index) {
    return parent + "[" + std::to_string(index) + "]";
}

// Works byte by byte, so hashing ".size" on top of the hash of "layers[0]" gives the hash of
// "layers[0].size". TreeBuilder builds hashes step by step and lineOfPath hashes whole texts, and
// the two meet because of this.
std::uint64_t SourceFile::pathHash(std::string_view text, std::uint64_t parent) {
    // FNV-1a, which goes on from the hash of the text before.
    std::uint64_t h = parent;
    for (char c : text) {
        h ^= std::uint8_t(c);
        h *= 1099511628211ull;
    }
    return h;
}

std::shared_ptr<const SourceFile> SourceFile::load(const fs::path& file, std::string shown, bool comments) {
    Timed timed(Phase::Sources);
    // Read straight into the text the parser walks: no second copy of it.
    auto read = platform::storage::readRegularFile(file, kMaxBytes, "file");
    if (read.status == platform::storage::ReadStatus::Missing) throw CompileError(shown + ": no such file");
    if (read.status != platform::storage::ReadStatus::Ok) throw CompileError(shownMessage(read.message, file, shown));
    // The file's folder is kept along with the tree, and the name used in messages is the shown
    // one.
    return parse(std::move(read.bytes), std::move(shown), comments, file.parent_path());
}

std::shared_ptr<const SourceFile> SourceFile::parse(std::string text, std::string shown, bool comments,
                                                    fs::path folder) {
    std::shared_ptr<SourceFile> f(new SourceFile());
    f->name_ = std::move(shown);
    f->folder_ = std::move(folder);
    // Offsets are kept in 32 bits; the loader's bound keeps files far below.
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        throw CompileError(f->name_ + ": larger than " + std::to_string(kMaxBytes) + " bytes");
    // Entry k is the offset at which line k + 1 begins: "a\nb" gives 0 and 2.
    f->lineStarts_.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') f->lineStarts_.push_back(std::uint32_t(i + 1));
    f->lineStarts_.shrink_to_fit();

    // The one number shared by both sides: the iterators write it and the builder reads it.
    std::size_t taken = 0;
    TreeBuilder builder(f->root_, f->offsets_, taken);
    const char* begin = text.data();
    CountingIterator first{begin, begin, &taken}, last{begin + text.size(), begin, &taken};
    // False means either a syntax error or a refusal by the builder. The refusals are handled
    // first below, since they would otherwise be reported as invalid JSON. The `true` makes
    // anything after the root value an error.
    bool ok = Json::sax_parse(first, last, &builder, Json::input_format_t::json, true, comments);
    if (builder.duplicateAt) {
        int line = f->lineOf(*builder.duplicateAt);
        throw CompileError(f->name_ + ":" + std::to_string(line) + ": " + builder.duplicatePath +
                           ": the key is given twice");
    }
    if (builder.tooWideAt)
        throw CompileError(f->name_ + ":" + std::to_string(f->lineOf(*builder.tooWideAt)) + ": " +
                           (builder.tooWidePath.empty() ? std::string("the text") : builder.tooWidePath) +
                           ": holds a character beyond U+FFFF, which the engine's texts cannot write");
    if (builder.tooDeepAt)
        throw CompileError(f->name_ + ":" + std::to_string(f->lineOf(*builder.tooDeepAt)) +
                           ": lists and objects are nested more than " + std::to_string(TreeBuilder::kMaxDepth) +
                           " deep");
    if (!ok) {
        // The parser's position counts the characters read, the faulty one included.
        std::size_t at = std::min(builder.errorAt.value_or(taken), text.size());
        std::size_t last = at > 0 ? at - 1 : 0;
        int line = f->lineOf(last);
        // Counts bytes from 1: offset 14 in a line that starts at offset 10 is column 5.
        std::size_t column = last - f->lineStarts_[std::size_t(line - 1)] + 1;
        throw CompileError(f->name_ + ":" + std::to_string(line) + ":" + std::to_string(column) + ": not valid JSON: " +
                           parseMessage(builder.error.empty() ? "unexpected value" : builder.error));
    }
    // lineOfPath searches by halving and finds nothing reliably in an unsorted list.
    std::sort(f->offsets_.begin(), f->offsets_.end());
    f->offsets_.shrink_to_fit();
    return f;
}

int SourceFile::lineOf(std::size_t offset) const {
    auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    return int(it - lineStarts_.begin());
}

int SourceFile::lineOfPath(const std::string& path) const {
    // Every node's path was recorded; a made-up path falls back to its parents.
    std::string_view p = path;
    for (;;) {
        auto it = std::lower_bound(offsets_.begin(), offsets_.end(), Offset{pathHash(p), 0});
        // lower_bound gives the first entry that is not smaller, which may belong to another path,
        // so the hash is compared once more.
        if (it != offsets_.end() && it->path == pathHash(p)) return lineOf(it->at);
        // Reached when not even the root was recorded, as in a composed file.
        if (p.empty()) return 1;
        // Drops the last step: "layers[0].foo" is tried as "layers[0]", then "layers", then "". A
        // cut inside a quoted key such as a["x.y"] leaves a["x, which normally matches nothing and
        // is cut again to "a".
        auto cut = p.find_last_of(".[");
        p = p.substr(0, cut == std::string_view::npos ? 0 : cut);
    }
}

std::shared_ptr<const SourceFile> SourceFile::compose(Json root, std::string shown, fs::path folder, Origins origins) {
    std::shared_ptr<SourceFile> f(new SourceFile());
    f->name_ = std::move(shown);
    f->folder_ = std::move(folder);
    f->root_ = std::move(root);
    // A composed tree has no text and no offsets, so its own lines all come out as 1. Useful
    // places come from `origins_`, which placeOf asks first.
    f->lineStarts_.push_back(0);
    f->origins_ = std::move(origins);
    return f;
}

std::string SourceFile::placeOf(const std::string& path, bool withPath) const {
    if (!origins_.empty()) {
        // The nearest recorded ancestor; what lies below it was copied as it stood.
        std::string p = path;
        for (;;) {
            auto it = origins_.find(p);
            // With "layers" recorded as coming from "layers" of another file, "layers[1].name" is
            // asked there as "layers" plus "[1].name". That file may be composed as well, in which
            // case the search goes on in it.
            if (it != origins_.end())
                return it->second.file->placeOf(it->second.path + path.substr(p.size()), withPath);
            if (p.empty()) break;
            auto cut = p.find_last_of(".[");
            p.resize(cut == std::string::npos ? 0 : cut);
        }
    }
    std::string w = name_ + ":" + std::to_string(lineOfPath(path));
    if (withPath && !path.empty()) w += ": " + path;
    return w;
}

// ---- Node --------------------------------------------------------------------

std::string Node::where() const { return file_->placeOf(path_, true) + ": "; }

// Never returns. The checks in this file rely on that and carry on after the call as if the value
// were fine.
void Node::fail(const std::string& message) const { throw CompileError(where() + message); }

std::int32_t Node::asInt(std::int64_t min, std::int64_t max) const {
    std::int64_t v = 0;
    if (value_->is_number_integer()) {
        // A larger unsigned number would turn negative in the conversion below and could slip
        // through the range check.
        if (value_->is_number_unsigned() && value_->get<std::uint64_t>() > std::uint64_t(INT64_MAX))
            fail("must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
        v = value_->get<std::int64_t>();
    } else if (value_->is_number_float()) {
        double d = value_->get<double>();
        // Takes 3.0 as 3 and refuses 3.5. The bound lies just below 2^53, up to which a double
        // holds each whole number exactly, and keeps the cast within 64 bits.
        if (!(std::floor(d) == d) || std::fabs(d) > 9e15) fail("must be a whole number");
        v = std::int64_t(d);
    } else {
        fail("must be a whole number");
    }
    if (v < min || v > max) fail("must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    // The caller's range must lie within 32 bits, as the value is cut to that here.
    return std::int32_t(v);
}

double Node::asNumber() const {
    if (!value_->is_number()) fail("must be a number");
    return value_->get<double>();
}

bool Node::asBool() const {
    if (!value_->is_boolean()) fail("must be true or false");
    return value_->get<bool>();
}

// The reference points into the value tree and is good only as long as that tree lives.
const std::string& Node::asString() const {
    if (!value_->is_string()) fail("must be a text");
    return value_->get_ref<const std::string&>();
}

std::string Node::asNonEmptyString() const {
    const std::string& s = asString();
    if (s.empty()) fail("must not be empty");
    return s;
}

std::vector<Node> Node::items(std::optional<std::size_t> count) const {
    if (!value_->is_array())
        fail(count ? "must be a list of " + std::to_string(*count) : std::string("must be a list"));
    if (count && value_->size() != *count) fail("must be a list of " + std::to_string(*count));
    std::vector<Node> out;
    out.reserve(value_->size());
    // The nodes point into the tree and do not copy it; each gets its own path so that a later
    // fail names the element.
    for (std::size_t i = 0; i < value_->size(); ++i) out.emplace_back(file_, &(*value_)[i], elementPath(path_, i));
    return out;
}

std::vector<std::pair<std::string, Node>> Node::members() const {
    if (!value_->is_object()) fail("must be an object");
    std::vector<std::pair<std::string, Node>> out;
    // Includes members whose value is null, which Fields::opt would treat as missing.
    for (auto it = value_->begin(); it != value_->end(); ++it)
        out.emplace_back(it.key(), Node(file_, &it.value(), memberPath(path_, it.key())));
    return out;
}

std::pair<double, double> Node::asPair() const {
    auto two = items(2);
    return {two[0].asNumber(), two[1].asNumber()};
}

std::pair<std::int32_t, std::int32_t> Node::asIntPair(std::int64_t min, std::int64_t max) const {
    auto two = items(2);
    return {two[0].asInt(min, max), two[1].asInt(min, max)};
}

// ---- Fields ------------------------------------------------------------------

Fields::Fields(const Node& node) : node_(node) {
    if (!node.isObject()) node.fail("must be an object");
}

// Also true for a key with the value null, and it does not mark the key as used.
bool Fields::has(std::string_view key) const { return node_.json().contains(key); }

std::optional<Node> Fields::opt(std::string_view key) {
    // Marked even if the key is missing or null, so "name": null passes finish and acts as if it
    // had been left out.
    used_.emplace_back(key);
    auto it = node_.json().find(key);
    if (it == node_.json().end() || it->is_null()) return std::nullopt;
    return Node(node_.fileRef(), &*it, memberPath(node_.path(), key));
}

Node Fields::req(std::string_view key) {
    auto n = opt(key);
    if (!n) node_.fail("needs \"" + std::string(key) + "\"");
    return *n;
}

std::int32_t Fields::integer(std::string_view key, std::int32_t fallback, std::int64_t min, std::int64_t max) {
    auto n = opt(key);
    // The range applies to a given value only; the fallback is returned unchecked.
    return n ? n->asInt(min, max) : fallback;
}

std::int32_t Fields::reqInteger(std::string_view key, std::int64_t min, std::int64_t max) {
    return req(key).asInt(min, max);
}

double Fields::number(std::string_view key, double fallback) {
    auto n = opt(key);
    return n ? n->asNumber() : fallback;
}

bool Fields::boolean(std::string_view key, bool fallback) {
    auto n = opt(key);
    return n ? n->asBool() : fallback;
}

std::string Fields::text(std::string_view key, const std::string& fallback) {
    auto n = opt(key);
    // An empty text that was given stays empty and does not bring in the fallback.
    return n ? n->asString() : fallback;
}

std::string Fields::reqName(std::string_view key) { return req(key).asNonEmptyString(); }

std::vector<Node> Fields::list(std::string_view key) {
    auto n = opt(key);
    // A missing or null key gives an empty list, while a value of another type fails in items.
    return n ? n->items() : std::vector<Node>{};
}

// Refuses the first key that was not asked for, even one whose value is null. Reading a key only
// in some branch is thus a check as well: in the other branches the key is unknown.
void Fields::finish() const {
    for (auto it = node_.json().begin(); it != node_.json().end(); ++it)
        if (std::find(used_.begin(), used_.end(), it.key()) == used_.end())
            Node(node_.fileRef(), &it.value(), memberPath(node_.path(), it.key())).fail("unknown field");
}

// Leaves ASCII as it is and writes other characters as "~x" with four hex digits: the bytes C3 A9
// give (0x03 << 6) | 0x29 = 0xE9 and so "~x00e9".
std::string engineText(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out += char(b);
            ++i;
            continue;
        }
        // The sources' parser has checked the UTF-8 and refused four-byte characters.
        int extra = b >= 0xE0 ? 2 : 1;
        // Strips the length marker from the first byte, leaving 4 data bits in a three-byte
        // character and 5 in a two-byte one.
        std::uint32_t c = b & (extra == 2 ? 0x0F : 0x1F);
        for (int k = 1; k <= extra && i + std::size_t(k) < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + std::size_t(k)]) & 0x3F);
        i += std::size_t(extra) + 1;
        out += "~x";
        // Takes the highest four bits first, so small codes get leading zeros.
        for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
    }
    return out;
}

std::vector<char32_t> decodeUtf8(const std::string& text, const Node& at) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        // The top bits of the first byte tell how many bytes follow; -1 marks a byte that cannot
        // start a character, such as a following byte.
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        // The second test catches a character cut off by the end of the text before its bytes are
        // read.
        if (extra < 0 || i + std::size_t(extra) >= text.size()) at.fail("is not valid UTF-8 text");
        // The mask shrinks with the length: 0x1F, 0x0F and 0x07 for one, two and three following
        // bytes.
        char32_t c = extra == 0 ? b : char32_t(b & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k) {
            auto n = static_cast<unsigned char>(text[i + std::size_t(k)]);
            if ((n >> 6) != 0x2) at.fail("is not valid UTF-8 text");
            c = (c << 6) | (n & 0x3F);
        }
        // Surrogates are halves of UTF-16 pairs and not characters, and Unicode ends at 0x10FFFF.
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) at.fail("is not valid UTF-8 text");
        out.push_back(c);
        i += std::size_t(extra) + 1;
    }
    return out;
}

}  // namespace compiler
