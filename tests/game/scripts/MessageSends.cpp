/*
 * Reads the C++ sources below a folder as tokens, without compiling them, and works out which
 * messages they send to behaviours and from where. Each file is cut into tokens, its brackets are
 * paired, and its functions and constants are found; only then are includes resolved, because that
 * needs the list of files complete. The scan first learns which functions pass their parameters on
 * to a send, repeating until a pass adds none, and then goes through the calls once more to record
 * the sends. Lastly the sends can be held against the behaviour definitions and the class
 * registry.
 */
#include "MessageSends.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "trelvox/behavior/ClassRegistry.h"
#include "trelvox/behavior/MemberTable.h"

namespace game::testing {

namespace {

namespace fs = std::filesystem;

// ---- tokens ----

enum class Kind { Ident, Text, Other };

// The line is the one on which the token starts, counted from 1, even when a literal runs over
// several lines.
struct Token {
    Kind kind;
    std::string text;  // a text's value, unquoted
    int line;
};

// The cast is needed because isalpha and isalnum are undefined for negative values, which a plain
// char can hold for bytes above 127.
bool identStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The tokens of a C++ source without comments and preprocessor lines, and
// the files its "..." includes name.
std::vector<Token> tokenize(const std::string& s, std::vector<std::string>& includes) {
    std::vector<Token> out;
    // Operators kept whole so that their parts are not misread: "==" must not look like the "=" of
    // an assignment, nor "::" like the ":" that ends a label. A ">>" is one token too, which
    // splitAtCommas allows for when it closes templates.
    static const char* const kPunct[] = {"...", "::", "->", "==", "!=", "<=", ">=", "&&", "||", "++", "--",
                                         "+=",  "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<", ">>"};
    static const std::regex kInclude(R"re(^#\s*include\s*"([^"]+)")re");
    int line = 1;
    bool lineStart = true;
    std::size_t i = 0;
    const std::size_t n = s.size();
    // Shares i and line with the main loop and leaves i behind the closing quote. Used for
    // character literals as well as strings.
    auto readQuoted = [&](char quote) {
        // At the opening quote; escapes kept as the character they stand for.
        std::string value;
        ++i;
        while (i < n && s[i] != quote) {
            // Taking the backslash together with the next character keeps an escaped quote from
            // ending the literal. Only n, t and 0 are translated; any other character stands for
            // itself, so \" gives a plain quote.
            if (s[i] == '\\' && i + 1 < n) {
                const char e = s[i + 1];
                value += e == 'n' ? '\n' : e == 't' ? '\t' : e == '0' ? '\0' : e;
                if (e == '\n') ++line;
                i += 2;
                continue;
            }
            if (s[i] == '\n') ++line;
            value += s[i++];
        }
        ++i;
        return value;
    };
    while (i < n) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
            ++i;
            lineStart = true;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        // Stops at the newline without taking it, so that the newline case above counts the line
        // and sets lineStart again.
        if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            while (i < n && s[i] != '\n') ++i;
            continue;
        }
        // The comparison adds one to the line for each newline passed. lineStart stays as it was,
        // so a directive behind a comment at the start of a line is still seen as one.
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            i += 2;
            while (i + 1 < n && !(s[i] == '*' && s[i + 1] == '/')) line += s[i++] == '\n';
            i += 2;
            continue;
        }
        // A directive is skipped to the end of its line, and a backslash before the newline
        // carries it on to the next. The bodies of macros therefore give no tokens; only a quoted
        // include leaves a trace.
        if (c == '#' && lineStart) {
            const std::size_t start = i;
            while (i < n && s[i] != '\n') {
                if (s[i] == '\\' && i + 1 < n && s[i + 1] == '\n') ++line, ++i;
                ++i;
            }
            std::smatch m;
            const std::string directive = s.substr(start, i - start);
            if (std::regex_search(directive, m, kInclude)) includes.push_back(m[1]);
            continue;
        }
        lineStart = false;
        // Kept before reading on, since readQuoted and the raw string case move line forward.
        const int at = line;
        if (identStart(c)) {
            std::size_t end = i;
            while (end < n && identChar(s[end])) ++end;
            const std::string word = s.substr(i, end - i);
            // Must come before the plain identifier case, which would take the prefix as a name
            // and then read the raw text with escapes.
            if (end < n && s[end] == '"' &&
                (word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR")) {
                // R"delim( ... )delim"
                const std::size_t open = s.find('(', end);
                if (open == std::string::npos) break;
                // For R"re(a"b)re" the delimiter between the quote and the bracket is re, so the
                // text ends at )re" and not at the quote after a. The value is a"b.
                const std::string close = ")" + s.substr(end + 1, open - end - 1) + "\"";
                const std::size_t stop = s.find(close, open);
                // A raw string that is not closed runs to the end of the file, and the min below
                // keeps i from going past it.
                const std::size_t last = stop == std::string::npos ? n : stop;
                const std::string value = s.substr(open + 1, last - open - 1);
                line += int(std::count(value.begin(), value.end(), '\n'));
                out.push_back({Kind::Text, value, at});
                i = std::min(n, last + close.size());
                continue;
            }
            // The encoding prefix is dropped, so L"a" and "a" give the same text.
            if (end < n && s[end] == '"' && (word == "u8" || word == "u" || word == "U" || word == "L")) {
                i = end;
                out.push_back({Kind::Text, readQuoted('"'), at});
                continue;
            }
            out.push_back({Kind::Ident, word, at});
            i = end;
            continue;
        }
        if (c == '"') {
            out.push_back({Kind::Text, readQuoted('"'), at});
            continue;
        }
        // The character itself is thrown away for a fixed placeholder, so that a literal such as
        // '(' or ';' cannot pass for a bracket or the end of a statement.
        if (c == '\'') {
            readQuoted('\'');
            out.push_back({Kind::Other, "'c'", at});
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            std::size_t end = i;
            // The digit separator has to be taken here, or the quote in 1'000 would open a
            // character literal. A sign belongs to the number only behind an exponent letter: 1e-5
            // is one token, 1-5 is three.
            while (end < n && (identChar(s[end]) || s[end] == '.' || s[end] == '\'' ||
                               ((s[end] == '+' || s[end] == '-') && std::strchr("eEpP", s[end - 1]))))
                ++end;
            out.push_back({Kind::Other, s.substr(i, end - i), at});
            i = end;
            continue;
        }
        std::string punct(1, c);
        for (const char* p : kPunct)
            if (s.compare(i, std::strlen(p), p) == 0) {
                punct = p;
                break;
            }
        out.push_back({Kind::Other, punct, at});
        i += punct.size();
    }
    return out;
}

// ---- the shape of a file: functions and constants ----

struct Function {
    std::string name;                 // empty for a lambda
    std::vector<std::string> params;  // their names; empty for one without
    // Indices into the file's tokens, not positions in its text.
    std::size_t open = 0, close = 0;  // the body's braces
};

// The tokens of the value of a constant of a namespace or a class.
struct Constant {
    std::size_t begin = 0, end = 0;
};

// What is known of one file. Files refer to each other by their index in the reader's list, and
// tokens by their index in this one.
struct SourceFile {
    std::string name;
    fs::path path;
    std::vector<Token> tokens;
    std::vector<std::string> includes;
    std::vector<std::size_t> match;  // of each bracket, its partner; else npos
    // Evaluations and senders point at elements of this vector, so it must not change once
    // findFunctions has filled it.
    std::vector<Function> functions;
    std::map<std::string, std::vector<Constant>> constants;
    std::vector<std::size_t> visible;  // the other files whose declarations it sees
    std::vector<bool> inBody;          // whether a token is inside a function's body

    // Compares the text whatever the token's kind, and gives false outside the tokens. Callers can
    // thus look ahead, or back from index 0 where the subtraction wraps round, without a bounds
    // check of their own.
    bool is(std::size_t i, const char* text) const { return i < tokens.size() && tokens[i].text == text; }
    bool ident(std::size_t i) const { return i < tokens.size() && tokens[i].kind == Kind::Ident; }
};

// The largest index there is, so is() and ident() answer false for it.
constexpr std::size_t kNone = std::size_t(-1);

std::set<std::string> wordsOf(const char* text) {
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// Words before a "(" that name no function.
const std::set<std::string> kNotFunctions = wordsOf(
    "if for while switch catch return sizeof alignof decltype noexcept requires alignas typeid throw new delete case "
    "else do operator template static_assert static_cast const_cast dynamic_cast reinterpret_cast co_return co_await "
    "and or not using typename");

// Fills match in both directions, which lets the later steps jump over a bracketed group in one
// move. A bracket left without a partner keeps kNone, so callers test for that before they jump.
void matchBrackets(SourceFile& f) {
    f.match.assign(f.tokens.size(), kNone);
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < f.tokens.size(); ++i) {
        const std::string& t = f.tokens[i].text;
        // A literal whose whole text is a bracket is not one.
        if (f.tokens[i].kind != Kind::Other) continue;
        if (t == "(" || t == "[" || t == "{") {
            open.push_back(i);
        } else if (t == ")" || t == "]" || t == "}") {
            // Openers of another kind above the wanted one are dropped without a partner: in "( [
            // )" the round brackets pair up and the "[" keeps kNone.
            const char want = t == ")" ? '(' : t == "]" ? '[' : '{';
            while (!open.empty() && f.tokens[open.back()].text[0] != want) open.pop_back();
            if (open.empty()) continue;
            f.match[open.back()] = i;
            f.match[i] = open.back();
            open.pop_back();
        }
    }
}

// The ranges of [begin, end) split at the commas outside brackets; angle
// brackets count when `angles` (parameter lists, where templates hold commas).
std::vector<std::pair<std::size_t, std::size_t>> splitAtCommas(const SourceFile& f, std::size_t begin, std::size_t end,
                                                               bool angles) {
    std::vector<std::pair<std::size_t, std::size_t>> parts;
    // An empty range has no parts at all, which is how a call without arguments comes to have
    // none.
    if (begin >= end) return parts;
    std::size_t start = begin;
    int angle = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const std::string& t = f.tokens[i].text;
        if (f.tokens[i].kind != Kind::Other) continue;
        // Jumps to the closing bracket, so f(a, g(b, c)) has the two arguments a and g(b, c). The
        // partner must lie inside the range, or the jump would leave it.
        if ((t == "(" || t == "[" || t == "{") && f.match[i] != kNone && f.match[i] < end) {
            i = f.match[i];
        } else if (angles && t == "<") {
            ++angle;
        } else if (angles && t == ">") {
            angle = std::max(0, angle - 1);
        } else if (angles && t == ">>") {
            // In "std::map<int, std::vector<int>> m, int n" the depth goes to 1, the first comma
            // is passed over, then it goes to 2 and back to 0 at ">>", so the split falls before
            // "int n". The max keeps a stray ">" from making the depth negative, which would hide
            // later commas.
            angle = std::max(0, angle - 2);
        } else if (t == "," && angle == 0) {
            parts.emplace_back(start, i);
            start = i + 1;
        }
    }
    parts.emplace_back(start, end);
    return parts;
}

// Takes the last identifier before a default as the name, so "const char* name = nullptr" gives
// name. A parameter of a single token, such as int, gives an empty name but keeps its place,
// because callers match parameters to arguments by index.
std::vector<std::string> readParams(const SourceFile& f, std::size_t open, std::size_t close) {
    std::vector<std::string> params;
    for (auto [b, e] : splitAtCommas(f, open + 1, close, true)) {
        std::size_t cut = e;
        for (std::size_t i = b; i < e; ++i)
            if (f.is(i, "=")) {
                cut = i;
                break;
            }
        // A lone void means no parameters.
        if (cut == b || (cut - b == 1 && f.is(b, "void"))) continue;
        params.push_back(cut - b >= 2 && f.ident(cut - 1) ? f.tokens[cut - 1].text : "");
    }
    return params;
}

// Where the body of a function whose parameters close at `close` opens;
// none when what follows is not a body.
std::size_t bodyAfter(const SourceFile& f, std::size_t close, bool named) {
    // Words that may stand between the parameter list and the body, in any order.
    static const std::set<std::string> specifiers = {"const", "override", "final", "noexcept", "mutable", "volatile"};
    std::size_t k = close + 1;
    while (k < f.tokens.size()) {
        const Token& t = f.tokens[k];
        if (t.kind == Kind::Ident && specifiers.count(t.text)) {
            ++k;
            // Skips the condition of noexcept(...), whose brackets would otherwise end the search.
            if (t.text == "noexcept" && f.is(k, "(") && f.match[k] != kNone) k = f.match[k] + 1;
        } else if (t.text == "&" || t.text == "&&") {
            ++k;
        } else if (t.text == "->") {
            // A trailing return type, up to the body.
            ++k;
            // Bracketed groups in the return type are jumped over. A ";" ends the search, as what
            // stands there is a declaration.
            while (k < f.tokens.size() && !f.is(k, "{") && !f.is(k, ";")) {
                if ((f.is(k, "(") || f.is(k, "[")) && f.match[k] != kNone) k = f.match[k];
                ++k;
            }
        } else {
            break;
        }
    }
    if (f.is(k, "{")) return k;
    // Only a named function can be a constructor. The ":" may also belong to a conditional: in "x
    // ? f(a) : g(b);" the search goes on from f, passes g(b), meets ";" and gives kNone.
    if (!named || !f.is(k, ":")) return kNone;
    // A constructor's initialisers: names, each with its (...) or {...}.
    ++k;
    while (k < f.tokens.size()) {
        while (k < f.tokens.size() && (f.ident(k) || f.is(k, "::") || f.is(k, "<") || f.is(k, ">"))) ++k;
        if (!(f.is(k, "(") || f.is(k, "{")) || f.match[k] == kNone) return kNone;
        // After an initialiser's closing bracket a "{" is the body and a "," means one more. For
        // ": a(1), b{2} {" the braces of b are passed as an initialiser, because they follow a
        // name, and the last "{" is returned.
        k = f.match[k] + 1;
        // An initialiser may be a pack expansion, as in Bases(args)...
        if (f.is(k, "...")) ++k;
        if (f.is(k, "{")) return k;
        if (!f.is(k, ",")) return kNone;
        ++k;
    }
    return kNone;
}

// Goes by shape: a name or a "]" before a bracket pair that a body follows. Calls fall out because
// no body comes after them. A lambda without a parameter list is not listed, and its code counts
// as that of the function around it.
void findFunctions(SourceFile& f) {
    for (std::size_t i = 1; i < f.tokens.size(); ++i) {
        if (!f.is(i, "(") || f.match[i] == kNone) continue;
        const bool lambda = f.is(i - 1, "]");
        const bool named = f.ident(i - 1) && !kNotFunctions.count(f.tokens[i - 1].text);
        if (!lambda && !named) continue;
        const std::size_t body = bodyAfter(f, f.match[i], named);
        if (body == kNone || f.match[body] == kNone) continue;
        Function fn;
        if (named) fn.name = f.tokens[i - 1].text;
        fn.params = readParams(f, i, f.match[i]);
        fn.open = body;
        fn.close = f.match[body];
        f.functions.push_back(std::move(fn));
    }
    // Both braces count as inside. This has to be filled before findConstants runs, which leaves
    // out assignments in bodies.
    f.inBody.assign(f.tokens.size(), false);
    for (const Function& fn : f.functions)
        for (std::size_t i = fn.open; i <= fn.close; ++i) f.inBody[i] = true;
}

// Constants outside functions: `... const ... NAME = value;` (or NAME[]).
void findConstants(SourceFile& f) {
    for (std::size_t i = 1; i + 1 < f.tokens.size(); ++i) {
        if (!f.is(i, "=") || f.inBody[i]) continue;
        std::size_t nameAt = i - 1;
        // Steps back over the empty brackets of NAME[] to the name itself.
        if (f.is(nameAt, "]") && f.is(nameAt - 1, "[")) nameAt -= 2;
        if (!f.ident(nameAt)) continue;
        // A parameter's default (after "(" or ",") is none.
        bool isConst = false;
        // Walks back through the declaration to where it starts, looking for const or constexpr.
        // In "void f(const char* a = nullptr)" the const is met first, but the "(" then clears it
        // again, so a is not taken for a constant.
        for (std::size_t k = nameAt; k-- > 0;) {
            const std::string& t = f.tokens[k].text;
            if (t == "(" || t == ",") isConst = false;
            if (t == ";" || t == "{" || t == "}" || t == ":" || t == "(" || t == ",") break;
            isConst = isConst || t == "const" || t == "constexpr";
        }
        if (!isConst) continue;
        std::size_t end = i + 1;
        // The value ends at the first ";", "," or "}" outside brackets; the commas of a braced
        // list are jumped over with the list.
        while (end < f.tokens.size() && !f.is(end, ";") && !f.is(end, ",") && !f.is(end, "}")) {
            if ((f.is(end, "(") || f.is(end, "{") || f.is(end, "[")) && f.match[end] != kNone) end = f.match[end];
            ++end;
        }
        // Kept as a list, because several classes or namespaces of one file may use the same name.
        // constantValue compares them.
        f.constants[f.tokens[nameAt].text].push_back({i + 1, end});
    }
}

// ---- what a name evaluates to ----

// The texts an expression may give, the parameter of the function around it
// that it hands on, or neither.
struct Eval {
    // Several texts mean that the expression may give any one of them, as a conditional does.
    enum class Kind { Texts, Param, Unknown } kind = Kind::Unknown;
    std::vector<SourceText> texts;
    const Function* fn = nullptr;  // Param: the function
    std::size_t param = 0;
    // Lets the scan tell the literals that reached a send from those that did not.
    std::vector<std::pair<std::size_t, std::size_t>> used;  // (file, token) of the texts

    static Eval unknown() { return {}; }
};

// What a sender does with its arguments: the message and, for a say, the
// behaviour, each an argument (by index), fixed texts or not known.
struct Role {
    Eval::Kind kind = Eval::Kind::Unknown;
    std::size_t param = 0;
    std::vector<SourceText> texts;
    std::vector<std::pair<std::size_t, std::size_t>> used;
    // Compares only what counts for the kind. For texts the place counts as well as the value, so
    // equal texts from two lines are two roles; the tokens used are left out.
    bool operator==(const Role& o) const {
        if (kind != o.kind) return false;
        if (kind == Eval::Kind::Param) return param == o.param;
        if (kind == Eval::Kind::Unknown) return true;
        if (texts.size() != o.texts.size()) return false;
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (texts[i].value != o.texts[i].value || texts[i].where() != o.texts[i].where()) return false;
        return true;
    }
};

// One way in which a function sends. A function that sends twice with different arguments has two
// of these. A shout goes to no named behaviour, so equality leaves the behaviour out for it.
struct Roles {
    bool shout = false;
    Role message, behavior;
    bool operator==(const Roles& o) const {
        return shout == o.shout && message == o.message && (shout || behavior == o.behavior);
    }
};

// A function that sends: the scripting API's own, or one of the sources
// that hands its parameters on to a send.
struct Sender {
    std::string name;
    std::size_t file = kNone;      // kNone: the scripting API's
    const Function* fn = nullptr;  // of the sources
    std::vector<Roles> roles;
    // The defaults of a function's parameters may be given where it is
    // declared rather than defined: a call may leave out any after those
    // that the roles take.
    bool takes(std::size_t args) const {
        // The scripting API's own functions are accepted with any number of arguments.
        if (!fn) return true;
        if (args > fn->params.size()) return false;
        // For a function (target, message, delay) whose roles take the parameters 0 and 1, calls
        // with two or three arguments fit. One argument does not, as parameter 1 would be missing,
        // and four are more than it has.
        for (const Roles& r : roles)
            for (const Role* role : {&r.message, &r.behavior})
                if (role->kind == Eval::Kind::Param && role->param >= args) return false;
        return true;
    }
};

Role paramRole(std::size_t index) {
    Role r;
    r.kind = Eval::Kind::Param;
    r.param = index;
    return r;
}

std::vector<Sender> apiSenders() {
    auto say = [](const char* name, std::size_t behavior, std::size_t message) {
        Sender s;
        s.name = name;
        // The API takes the behaviour before the message, while Roles holds the message first.
        s.roles.push_back({false, paramRole(message), paramRole(behavior)});
        return s;
    };
    auto shout = [](const char* name) {
        Sender s;
        s.name = name;
        s.roles.push_back({true, paramRole(0), {}});
        return s;
    };
    return {say("sayToScene", 0, 1), say("say", 0, 1), shout("shoutToScene"), shout("shout")};
}

// Holds the files as read and the senders known so far. The constructor does all the reading;
// scan() works on the tokens alone and adds to the senders as it learns of them.
class Reader {
    using Args = std::vector<std::pair<std::size_t, std::size_t>>;

public:
    Reader(const fs::path& root, const std::string& folder) : root_(root) {
        std::vector<fs::path> paths;
        std::error_code ec;
        // The error code form ends the loop on a failure instead of throwing, so that the message
        // below can name the folder.
        for (fs::recursive_directory_iterator it(root / folder, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path& p = it->path();
            if (it->is_regular_file() && (p.extension() == ".h" || p.extension() == ".cpp")) paths.push_back(p);
        }
        if (ec) throw std::runtime_error("cannot read " + (root / folder).string() + ": " + ec.message());
        // The order in which directories are listed is not fixed. Sorting gives the files the same
        // indices, and the results the same order, on each run.
        std::sort(paths.begin(), paths.end());
        for (const fs::path& p : paths) {
            SourceFile f;
            f.path = p;
            // Relative to the root and with forward slashes, so that reports read alike on all
            // platforms.
            f.name = p.lexically_relative(root).generic_string();
            std::ifstream in(p, std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            f.tokens = tokenize(text, f.includes);
            matchBrackets(f);
            findFunctions(f);
            findConstants(f);
            files_.push_back(std::move(f));
        }
        // Must wait until the files are all read, and must come before visibleFrom, which looks
        // includes up here. Normalised paths let "a/../b.h" find b.h.
        for (std::size_t i = 0; i < files_.size(); ++i) byPath_[files_[i].path.lexically_normal()] = i;
        for (SourceFile& f : files_) f.visible = visibleFrom(f);
        senders_ = apiSenders();
    }

    MessageScan scan() {
        // Every function that hands a parameter on to a send sends too: found
        // until no call adds one.
        for (bool grew = true; grew;) {
            grew = false;
            forEachCall([&](std::size_t file, std::size_t, const Sender&, const Roles& roles, const Args& args) {
                // For a function tell(m) that calls sayToScene("Door", m), the message is
                // parameter 0 of tell and the behaviour the text Door. So tell becomes a sender
                // with that role and that fixed text, and the next pass looks at calls of tell.
                const Eval message = argument(file, roles.message, args);
                const Eval behavior = roles.shout ? Eval::unknown() : argument(file, roles.behavior, args);
                // When the two arguments are parameters of different functions, the message's
                // function is taken, and asRole makes the other argument unknown.
                const Function* fn = message.kind == Eval::Kind::Param    ? message.fn
                                     : behavior.kind == Eval::Kind::Param ? behavior.fn
                                                                          : nullptr;
                if (!fn) return;
                Roles derived{roles.shout, asRole(message, fn), roles.shout ? Role{} : asRole(behavior, fn)};
                // addSender stands first so that it runs even when grew is already true. It gives
                // false for roles already known, which is what lets the loop end.
                grew = addSender(file, fn, derived) || grew;
            });
        }

        MessageScan out;
        std::set<std::pair<std::size_t, std::size_t>> used;
        // The senders are complete now, so this pass adds none and sees the calls of the helpers
        // too.
        forEachCall([&](std::size_t file, std::size_t at, const Sender& sender, const Roles& roles, const Args& args) {
            const Eval message = argument(file, roles.message, args);
            const Eval behavior = roles.shout ? Eval::unknown() : argument(file, roles.behavior, args);
            // Here a helper hands its parameter on; the texts are given where the helper is
            // called, and the send is recorded there.
            if (message.kind == Eval::Kind::Param || behavior.kind == Eval::Kind::Param) return;  // a helper's
            // A say needs both its message and its behaviour spelt out, a shout only its message.
            if (message.kind != Eval::Kind::Texts || (!roles.shout && behavior.kind != Eval::Kind::Texts)) {
                out.unspelt.push_back({sender.name, files_[file].name, files_[file].tokens[at].line});
                return;
            }
            // Each text the message may have becomes a send of its own, with all the behaviours it
            // may go to.
            for (const SourceText& m : message.texts)
                out.sends.push_back({roles.shout, behavior.texts, m, sender.name});
            used.insert(message.used.begin(), message.used.end());
        });
        // Matched against the whole literal, so a longer text that merely contains such a name is
        // not listed.
        static const std::regex kMessage("_custom(Block|Event)_\\w+");
        for (std::size_t file = 0; file < files_.size(); ++file)
            for (std::size_t i = 0; i < files_[file].tokens.size(); ++i) {
                const Token& t = files_[file].tokens[i];
                if (t.kind == Kind::Text && std::regex_match(t.text, kMessage) && !used.count({file, i}))
                    out.loose.push_back({t.text, files_[file].name, t.line});
            }
        // The calls are visited in several passes, and the set has kept each problem once.
        out.problems.assign(problems_.begin(), problems_.end());
        return out;
    }

private:
    using CallFn = std::function<void(std::size_t file, std::size_t at, const Sender&, const Roles&, const Args&)>;

    std::vector<std::size_t> visibleFrom(const SourceFile& f) const {
        // The headers it includes, through one another, and the source file
        // beside each header, which defines what the header declares.
        std::vector<std::size_t> seen;
        // Starts from the file itself and follows includes through one another. The check against
        // seen ends the walk where headers include each other in a circle.
        std::vector<std::size_t> queue{index(f.path)};
        while (!queue.empty()) {
            const std::size_t at = queue.back();
            queue.pop_back();
            for (const std::string& inc : files_[at].includes) {
                // The folder of the including file is tried before src, and the first one found is
                // taken, since an include names a single file.
                for (const fs::path& candidate : {files_[at].path.parent_path() / inc, root_ / "src" / inc}) {
                    const std::size_t found = index(candidate);
                    if (found == kNone) continue;
                    if (std::find(seen.begin(), seen.end(), found) == seen.end()) {
                        seen.push_back(found);
                        queue.push_back(found);
                    }
                    break;
                }
            }
        }
        // These sources are added after the walk, so what they include in turn is not made
        // visible.
        std::vector<std::size_t> out = seen;
        for (std::size_t h : seen) {
            fs::path source = files_[h].path;
            source.replace_extension(".cpp");
            const std::size_t found = index(source);
            if (found != kNone && std::find(out.begin(), out.end(), found) == out.end()) out.push_back(found);
        }
        // The file can get in as the source beside its own header or through a circle of includes.
        // It is taken out because callers look at the file itself first and apart from these.
        const std::size_t self = index(f.path);
        out.erase(std::remove(out.begin(), out.end(), self), out.end());
        return out;
    }

    // Gives kNone for a path that was not read, such as a library header or a file outside the
    // folder.
    std::size_t index(const fs::path& p) const {
        auto it = byPath_.find(p.lexically_normal());
        return it == byPath_.end() ? kNone : it->second;
    }

    void problem(std::size_t file, std::size_t at, const std::string& what) {
        problems_.insert(files_[file].name + ":" + std::to_string(files_[file].tokens[at].line) + ": " + what);
    }

    bool addSender(std::size_t file, const Function* fn, const Roles& roles) {
        // Told apart by the function's address and not its name, so overloads and functions of the
        // same name in other files stay separate senders.
        for (Sender& s : senders_)
            if (s.fn == fn) {
                if (std::find(s.roles.begin(), s.roles.end(), roles) != s.roles.end()) return false;
                s.roles.push_back(roles);
                return true;
            }
        Sender s;
        s.name = fn->name;
        s.file = file;
        s.fn = fn;
        s.roles.push_back(roles);
        senders_.push_back(std::move(s));
        return true;
    }

    // The senders a call of that name in the file reaches: the file's own,
    // else those it sees, else the scripting API's; of them those that take
    // that many arguments.
    std::vector<const Sender*> sendersFor(std::size_t file, const std::string& name, std::size_t args) const {
        std::vector<const Sender*> own, seen, api;
        const auto& visible = files_[file].visible;
        for (const Sender& s : senders_) {
            if (s.name != name) continue;
            if (s.file == file)
                own.push_back(&s);
            else if (s.file == kNone)
                api.push_back(&s);
            else if (std::find(visible.begin(), visible.end(), s.file) != visible.end())
                seen.push_back(&s);
        }
        // The nearest group is chosen before the arguments are counted, so a file's own function
        // hides the API's of the same name. If none of the chosen group takes that many arguments
        // the result is empty, and the call is passed over.
        std::vector<const Sender*> found = !own.empty() ? own : !seen.empty() ? seen : api;
        found.erase(std::remove_if(found.begin(), found.end(), [&](const Sender* s) { return !s->takes(args); }),
                    found.end());
        return found;
    }

    // Whether the name before a "(" is declared or defined there rather than
    // called: what comes before it in its statement is a type alone.
    bool declaredAt(const SourceFile& f, std::size_t nameAt) const {
        // Needs a "(" with a partner right behind the name, which forEachCall checks first. A body
        // after the brackets makes it a definition.
        if (bodyAfter(f, f.match[nameAt + 1], true) != kNone) return true;
        std::size_t k = nameAt;
        while (k >= 2 && f.is(k - 1, "::") && f.ident(k - 2)) k -= 2;
        // Something reached through an object is called, whatever stands before it.
        if (k > 0 && (f.is(k - 1, ".") || f.is(k - 1, "->"))) return false;
        static const std::set<std::string> beforeCalls = wordsOf("return else case throw co_return do new and or not");
        static const std::set<std::string> inTypes = wordsOf(":: < > >> , * & && ~");
        // Walks back over the tokens a type can be made of. In "; void say(" it stops at the ";"
        // and finds a declaration. In "f(a, say(" it passes the comma and a, stops at the "(", and
        // finds a call.
        std::size_t j = k;
        for (; j > 0; --j) {
            const Token& t = f.tokens[j - 1];
            if (t.kind == Kind::Ident && beforeCalls.count(t.text)) return false;
            if (t.kind != Kind::Ident && !(t.kind == Kind::Other && inTypes.count(t.text))) break;
        }
        // With nothing like a type before the name it is a call, except at the very start of the
        // file.
        if (j == k) return k == 0;
        return j == 0 || f.is(j - 1, ";") || f.is(j - 1, "{") || f.is(j - 1, "}") || f.is(j - 1, ":");
    }

    void forEachCall(const CallFn& fn) {
        std::set<std::string> names;
        // Collected once at the start, so a sender with a new name that is added during the pass
        // is met only in the next one.
        for (const Sender& s : senders_) names.insert(s.name);
        for (std::size_t file = 0; file < files_.size(); ++file) {
            const SourceFile& f = files_[file];
            for (std::size_t i = 0; i + 1 < f.tokens.size(); ++i) {
                if (!f.ident(i) || !names.count(f.tokens[i].text) || !f.is(i + 1, "(") || f.match[i + 1] == kNone)
                    continue;
                if (declaredAt(f, i)) continue;
                // Angle brackets do not count here, because in an argument "<" may be a
                // comparison.
                const Args args = splitAtCommas(f, i + 2, f.match[i + 1], false);
                const std::size_t count = args.size() == 1 && args[0].first == args[0].second ? 0 : args.size();
                const std::vector<const Sender*> senders = sendersFor(file, f.tokens[i].text, count);
                if (senders.empty()) continue;
                // Overloads that send alike are no problem. When they differ the problem is noted
                // and the first one is used.
                for (const Sender* s : senders)
                    if (s->roles != senders.front()->roles) {
                        problem(file, i, "cannot tell which " + f.tokens[i].text + " is called");
                        break;
                    }
                // The roles are copied: a call may add senders, which moves them.
                const Sender sender = *senders.front();
                for (const Roles& roles : sender.roles) fn(file, i, sender, roles, args);
            }
        }
    }

    Eval argument(std::size_t file, const Role& role, const Args& args) {
        // A text fixed in the helper holds for each call of it, whatever the arguments are.
        if (role.kind == Eval::Kind::Texts) {
            Eval v;
            v.kind = Eval::Kind::Texts;
            v.texts = role.texts;
            v.used = role.used;
            return v;
        }
        // Too few arguments mean that a default is used, whose value is not followed.
        if (role.kind != Eval::Kind::Param || role.param >= args.size()) return Eval::unknown();
        return evaluate(file, args[role.param].first, args[role.param].second, 0);
    }

    static Role asRole(const Eval& v, const Function* fn) {
        Role r;
        // A parameter of another function would have a meaningless index here, so it falls through
        // to an unknown role.
        if (v.kind == Eval::Kind::Param && v.fn == fn) return paramRole(v.param);
        if (v.kind == Eval::Kind::Texts) {
            r.kind = Eval::Kind::Texts;
            r.texts = v.texts;
            r.used = v.used;
        }
        return r;
    }

    static Eval texts(std::vector<SourceText> t, std::vector<std::pair<std::size_t, std::size_t>> used) {
        Eval v;
        v.kind = Eval::Kind::Texts;
        v.texts = std::move(t);
        v.used = std::move(used);
        return v;
    }

    // The functions whose bodies hold the token, the innermost first.
    std::vector<const Function*> around(const SourceFile& f, std::size_t at) const {
        std::vector<const Function*> out;
        for (const Function& fn : f.functions)
            if (fn.open < at && at < fn.close) out.push_back(&fn);
        // Of nested functions the inner one has the shorter body, so sorting by length puts the
        // innermost first.
        std::sort(out.begin(), out.end(),
                  [](const Function* a, const Function* b) { return a->close - a->open < b->close - b->open; });
        return out;
    }

    // Tries the forms an expression may have, the loosest binding first: a conditional, a sum,
    // literals side by side, a string built from one value, and a name. Brackets around the whole
    // are taken off before that. What fits none of them is unknown, which is not an error.
    Eval evaluate(std::size_t file, std::size_t b, std::size_t e, int depth) {
        const SourceFile& f = files_[file];
        // The limit ends the search where a variable or constant is given by way of itself;
        // without it the calls would not return.
        if (b >= e || depth > 8) return Eval::unknown();
        while (f.is(b, "(") && f.match[b] == e - 1) ++b, --e;
        // cond ? a : b gives either.
        for (std::size_t i = b; i < e; ++i) {
            if ((f.is(i, "(") || f.is(i, "[") || f.is(i, "{")) && f.match[i] != kNone) {
                i = f.match[i];
                continue;
            }
            if (!f.is(i, "?")) continue;
            // Counts inner conditionals, so that the matching ":" is found. In x ? y ? "a" : "b" :
            // "c" the inner "?" makes it 1, the first ":" brings it back to 0, and the second one
            // splits. The result is the three texts a, b and c.
            int nested = 0;
            for (std::size_t k = i + 1; k < e; ++k) {
                if ((f.is(k, "(") || f.is(k, "[") || f.is(k, "{")) && f.match[k] != kNone) {
                    k = f.match[k];
                    continue;
                }
                if (f.is(k, "?")) ++nested;
                if (f.is(k, ":") && nested-- == 0) {
                    Eval one = evaluate(file, i + 1, k, depth + 1), other = evaluate(file, k + 1, e, depth + 1);
                    // Both branches must give texts; a parameter in one of them makes the whole
                    // unknown.
                    if (one.kind != Eval::Kind::Texts || other.kind != Eval::Kind::Texts) return Eval::unknown();
                    one.texts.insert(one.texts.end(), other.texts.begin(), other.texts.end());
                    one.used.insert(one.used.end(), other.used.begin(), other.used.end());
                    return one;
                }
            }
            return Eval::unknown();
        }
        // a + b joins texts.
        std::vector<std::pair<std::size_t, std::size_t>> parts;
        std::size_t start = b;
        for (std::size_t i = b; i < e; ++i) {
            if ((f.is(i, "(") || f.is(i, "[") || f.is(i, "{")) && f.match[i] != kNone) {
                i = f.match[i];
            } else if (f.is(i, "+")) {
                parts.emplace_back(start, i);
                start = i + 1;
            }
        }
        if (!parts.empty()) {
            parts.emplace_back(start, e);
            // Starts with a single empty text, because the first part needs something to be joined
            // to; an empty list would give no results at all.
            Eval joined = texts({SourceText{}}, {});
            bool first = true;
            for (auto [pb, pe] : parts) {
                Eval part = evaluate(file, pb, pe, depth + 1);
                if (part.kind != Eval::Kind::Texts) return Eval::unknown();
                // Joins each text so far with each text of the part: (c ? "a" : "b") + "_x" gives
                // a_x and b_x. The place reported is that of the first part.
                std::vector<SourceText> next;
                for (const SourceText& left : joined.texts)
                    for (const SourceText& right : part.texts)
                        next.push_back(
                            {left.value + right.value, first ? right.file : left.file, first ? right.line : left.line});
                joined.texts = std::move(next);
                joined.used.insert(joined.used.end(), part.used.begin(), part.used.end());
                first = false;
            }
            return joined;
        }
        // "a" "b": the texts side by side.
        if (std::all_of(f.tokens.begin() + std::ptrdiff_t(b), f.tokens.begin() + std::ptrdiff_t(e),
                        [](const Token& t) { return t.kind == Kind::Text; })) {
            // The compiler joins such literals into one, so they are one text, placed at the line
            // of the first.
            SourceText t{"", f.name, f.tokens[b].line};
            std::vector<std::pair<std::size_t, std::size_t>> used;
            for (std::size_t i = b; i < e; ++i) {
                t.value += f.tokens[i].text;
                used.emplace_back(file, i);
            }
            return texts({t}, used);
        }
        // std::string(x) and std::string{x} are x.
        std::size_t k = b;
        if (f.is(k, "std") && f.is(k + 1, "::")) k += 2;
        if ((f.is(k, "string") || f.is(k, "string_view")) && (f.is(k + 1, "(") || f.is(k + 1, "{")) &&
            f.match[k + 1] == e - 1)
            return evaluate(file, k + 2, e - 1, depth + 1);
        // A name: a parameter, a local variable, a constant.
        std::size_t last = b;
        while (last + 2 < e && f.ident(last) && f.is(last + 1, "::")) last += 2;
        if (last + 1 != e || !f.ident(last)) return Eval::unknown();
        const std::string& name = f.tokens[last].text;
        const bool qualified = last != b;
        // A qualified name cannot be a parameter or a local variable, so it goes straight to the
        // constants.
        if (!qualified) {
            const Function* named = nullptr;
            // From the inside out, as an inner parameter hides an outer one of the same name.
            for (const Function* fn : around(f, b)) {
                for (std::size_t p = 0; p < fn->params.size(); ++p)
                    if (fn->params[p] == name) {
                        // What a lambda is called with is not followed, so its parameters stay
                        // unknown rather than being taken for those of the function around it.
                        if (fn->name.empty()) return Eval::unknown();  // a lambda's
                        Eval v;
                        v.kind = Eval::Kind::Param;
                        v.fn = fn;
                        v.param = p;
                        return v;
                    }
                // The innermost function with a name. Its body includes the lambdas in it, so
                // their variables are looked for there too.
                if (!named && !fn->name.empty()) named = fn;
            }
            if (named) {
                std::optional<Eval> local = localValue(file, *named, name, depth);
                // An empty optional lets the search go on to the constants, while an unknown value
                // ends it here: the function does assign the name.
                if (local) return *local;
            }
        }
        return constantValue(file, name, b, depth);
    }

    // The texts a variable of the function is given, when it is given texts
    // (or nullptr) alone; none when the function gives it nothing.
    std::optional<Eval> localValue(std::size_t file, const Function& fn, const std::string& name, int depth) {
        const SourceFile& f = files_[file];
        Eval all = texts({}, {});
        bool given = false;
        // Looks at the whole body without regard to order or branches. For m = nullptr followed by
        // m = "x" in one branch and m = "y" in the other, the texts are x and y.
        for (std::size_t i = fn.open + 1; i + 1 < fn.close; ++i) {
            if (!f.ident(i) || f.tokens[i].text != name) continue;
            // A member of some other object that happens to have the same name.
            if (f.is(i - 1, ".") || f.is(i - 1, "->") || f.is(i - 1, "::")) continue;
            // Changed in place: no text alone.
            if (f.is(i + 1, "+=") || f.is(i + 1, ".") || f.is(i + 1, "[")) return Eval::unknown();
            if (!f.is(i + 1, "=")) continue;
            std::size_t end = i + 2;
            while (end < fn.close && !f.is(end, ";") && !f.is(end, ",") && !f.is(end, ")") && !f.is(end, "}")) {
                if ((f.is(end, "(") || f.is(end, "{") || f.is(end, "[")) && f.match[end] != kNone) end = f.match[end];
                ++end;
            }
            given = true;
            // Counts as given but adds no text, since nullptr usually stands only until a branch
            // sets the value.
            if (end == i + 3 && f.is(i + 2, "nullptr")) continue;
            Eval v = evaluate(file, i + 2, end, depth + 1);
            if (v.kind != Eval::Kind::Texts) return Eval::unknown();
            all.texts.insert(all.texts.end(), v.texts.begin(), v.texts.end());
            all.used.insert(all.used.end(), v.used.begin(), v.used.end());
        }
        if (!given) return std::nullopt;
        // Given nothing but nullptr, so there is no text to send.
        if (all.texts.empty()) return Eval::unknown();
        return all;
    }

    Eval constantValue(std::size_t file, const std::string& name, std::size_t at, int depth) {
        std::vector<std::size_t> where{file};
        // A constant of the file itself goes before those it sees elsewhere, which are searched
        // only when it has none of that name.
        if (!files_[file].constants.count(name)) where = files_[file].visible;
        std::optional<Eval> found;
        for (std::size_t other : where) {
            auto it = files_[other].constants.find(name);
            if (it == files_[other].constants.end()) continue;
            for (const Constant& c : it->second) {
                // Evaluated in the file that defines it, so that names inside the value are looked
                // up from there.
                Eval v = evaluate(other, c.begin, c.end, depth + 1);
                if (v.kind != Eval::Kind::Texts) return Eval::unknown();
                // Only the values are compared, not their places. The sizes have to be equal
                // first, because std::equal reads as many elements from the second list as the
                // first one has. The first value found stays the result.
                if (found && (found->texts.size() != v.texts.size() ||
                              !std::equal(v.texts.begin(), v.texts.end(), found->texts.begin(),
                                          [](const SourceText& x, const SourceText& y) { return x.value == y.value; })))
                    problem(file, at, "the constant " + name + " has more than one value");
                if (!found) found = v;
            }
        }
        return found ? *found : Eval::unknown();
    }

    fs::path root_;
    // Not changed after the constructor: indices, and pointers to the functions inside, refer into
    // it.
    std::vector<SourceFile> files_;
    std::map<fs::path, std::size_t> byPath_;
    std::vector<Sender> senders_;
    // A set, so that a problem met in several passes is listed once, in sorted order.
    std::set<std::string> problems_;
};

}  // namespace

// Throws std::runtime_error when the folder cannot be listed.
MessageScan scanMessages(const fs::path& projectRoot, const std::string& folder) {
    return Reader(projectRoot, folder).scan();
}

std::map<std::string, std::string> behaviorClasses(const fs::path& behaviorsFolder) {
    std::map<std::string, std::string> out;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(behaviorsFolder))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // When two files define the same behaviour name the later one replaces the earlier, so the
    // order must be fixed for the result to be.
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
        std::ifstream in(p);
        // The last two arguments let the parser throw on malformed JSON and accept comments. A
        // missing key throws as well, through at().
        const auto json = nlohmann::json::parse(in, nullptr, true, true);
        for (const auto& def : json.at("behaviors"))
            out[def.at("name").get<std::string>()] = def.at("class").get<std::string>();
    }
    return out;
}

bool anyClassHas(const trelvox::behavior::ClassRegistry& registry, const std::string& member) {
    // A class may have no member table, so the pointer is tested before it is searched.
    for (const auto& [name, cls] : registry.classes())
        if (const auto* table = cls.members(); table && table->find(member)) return true;
    return false;
}

std::vector<std::string> strayMessages(const MessageScan& scan, const std::map<std::string, std::string>& behaviorClass,
                                       const trelvox::behavior::ClassRegistry& registry,
                                       const std::set<std::string>& unansweredOnPurpose) {
    std::vector<std::string> out;
    for (const MessageSend& send : scan.sends) {
        const std::string& msg = send.message.value;
        // Skipped for says and shouts alike, whichever behaviour they go to.
        if (unansweredOnPurpose.count(msg)) continue;
        const std::string at = send.message.where() + ": ";
        // A shout names no receiver, so one class with such a member is enough.
        if (send.shout) {
            if (!anyClassHas(registry, msg))
                out.push_back(at + "shout \"" + msg + "\" (" + send.via + "): no game class has such a member");
            continue;
        }
        // Each behaviour the send may go to is checked on its own, so one send can add several
        // lines.
        for (const SourceText& behavior : send.behaviors) {
            const std::string said = "say \"" + msg + "\" to \"" + behavior.value + "\" (" + send.via + ")";
            auto it = behaviorClass.find(behavior.value);
            if (it == behaviorClass.end()) {
                out.push_back(at + said + ": the game defines no such behaviour");
                continue;
            }
            const trelvox::behavior::ClassRegistry::Class* cls = registry.find(it->second);
            // Null both when the registry does not have the class and when the class has no table;
            // the two are reported alike.
            const auto* table = cls ? cls->members() : nullptr;
            if (!table)
                out.push_back(at + said + ": its class " + it->second + " is not registered");
            else if (!table->find(msg))
                out.push_back(at + said + ": its class " + it->second + " has no such member");
        }
    }
    return out;
}

}  // namespace game::testing
