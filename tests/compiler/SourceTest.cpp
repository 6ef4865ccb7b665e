// Source files: the line of every value, comments, keys given twice, and the
// place of a syntax error.
#include <gtest/gtest.h>

#include "compiler/Source.h"

namespace compiler::testing {
namespace {

// Only a CompileError becomes text here; an exception of another type leaves the helper and fails
// the test that called it. The name "f.json" is fixed, so every expected message begins with it.
std::string errorOf(const std::string& text, bool comments = true) {
    try {
        SourceFile::parse(text, "f.json", comments);
    } catch (const CompileError& e) {
        return e.what();
    }
    // No expected message reads like this, so a faulty text that is accepted shows up as a plain
    // mismatch.
    return "(parsed)";
}

TEST(Source, EveryValueKnowsItsLine) {
    auto f = SourceFile::parse(R"({
  // a line comment
  "a": 12,
  "b": [1,
        /* a block
           comment */ "two",
        {"c": true}
  ],
  "odd key": null, "d": 3.5
  ,"e": {}
})",
                               "f.json");
    // The empty path is the root. A key with a space is written in brackets and quotes. The last
    // path goes below c, which is only true, and gets c's own line, 7.
    struct Case {
        std::string path;
        int line;
    } cases[] = {{"", 1},     {"a", 3},    {"b", 4},       {"b[0]", 4},
                 {"b[1]", 6}, {"b[2]", 7}, {"b[2].c", 7},  {"[\"odd key\"]", 9},
                 {"d", 9},    {"e", 10},   {"b[2].c.x", 7}};
    for (auto& c : cases) EXPECT_EQ(f->lineOfPath(c.path), c.line) << c.path;
    EXPECT_EQ(f->root()["b"][1], "two");
}

TEST(Source, FaultsNameTheirPlace) {
    struct Case {
        const char* name;
        std::string text;
        bool comments;
        // Syntax errors give line and column, the column being where the parser stopped: in the
        // second line of the missing comma case, the string "b" ends at column 4. The other faults
        // give the line alone, followed by the path where one is named.
        std::string error;
    } cases[] = {
        {"a key twice, nested", "{\"a\": {\"x\": 1,\n\"x\": 2}}", true, "f.json:2: a.x: the key is given twice"},
        {"a missing comma", "{\"a\": 1\n \"b\": 2}", true,
         "f.json:2:4: not valid JSON: syntax error while parsing object - unexpected string literal; expected '}'"},
        {"an unclosed string", "[\"abc\n]", true,
         "f.json:1:6: not valid JSON: syntax error while parsing value - invalid string: control character U+000A "
         "(LF) must be escaped to \\u000A or \\n; last read: '\"abc<U+000A>'"},
        {"a comment where comments are not allowed", "{\"a\": 1 // no\n}", false,
         "f.json:1:9: not valid JSON: syntax error while parsing object - invalid literal; last read: '1 /'; expected "
         "'}'"},
        {"nesting without end", "[\n" + std::string(200, '[') + std::string(200, ']') + "]", true,
         "f.json:2: lists and objects are nested more than 100 deep"},
        // The engine's texts write four hex digits a character.
        {"a text beyond U+FFFF", "{\"a\": [1,\n\"ok \xF0\x9F\x98\x80\"]}", true,
         "f.json:2: a[1]: holds a character beyond U+FFFF, which the engine's texts cannot write"},
        {"a key beyond U+FFFF", "{\"a\": {\n\"\\ud83d\\ude00\": 1}}", true,
         "f.json:2: a[\"\xF0\x9F\x98\x80\"]: holds a character beyond U+FFFF, which the engine's texts cannot write"},
        {"nothing at all", "", true,
         "f.json:1:1: not valid JSON: syntax error while parsing value - unexpected end of input; expected '[', '{', "
         "or a literal"},
    };
    // The whole message is compared, the JSON parser's own wording included, so a change in that
    // wording breaks these cases.
    for (auto& c : cases) EXPECT_EQ(errorOf(c.text, c.comments), c.error) << c.name;
}

// An object of many keys: each value knows its line, and a key given twice
// at the very end is still found.
TEST(Source, AnObjectOfManyKeysKnowsEveryLine) {
    // Both objects are left open, so the same text can be closed for the good parse and extended
    // with a second k5 for the bad one.
    std::string text = "{\"values\": {";
    const int n = 100000;
    for (int i = 0; i < n; ++i)
        text += std::string(i ? "," : "") + "\n\"k" + std::to_string(i) + "\": " + std::to_string(i);
    auto f = SourceFile::parse(text + "}}", "big.json");
    EXPECT_EQ(f->root()["values"].size(), std::size_t(n));
    for (int i : {0, 777, n - 1}) EXPECT_EQ(f->lineOfPath("values.k" + std::to_string(i)), i + 2) << i;
    EXPECT_EQ(errorOf(text + ",\n\"k5\": 0}}"),
              "f.json:" + std::to_string(n + 2) + ": values.k5: the key is given twice");
}

// Texts as the engine's texts hold them: every character outside ASCII as
// "~x" and four hex digits, escapes already written left as they are.
TEST(Source, EngineTextsEscapeWhatIsNotAscii) {
    // An escape stands for a whole character, not a UTF-8 byte: U+00E9 takes two bytes but gives
    // the single ~x00e9, in lower case and padded to four digits.
    struct Case {
        std::string utf8, engine;
    } cases[] = {
        {"", ""},
        {"plain ~ ASCII ~x", "plain ~ ASCII ~x"},
        {"La tourn\u00e9e", "La tourn~x00e9e"},
        {"d\u2019un caf\u00e9\u00a0!", "d~x2019un caf~x00e9~x00a0!"},
        {"\u0152uvre \u2026 \uffff", "~x0152uvre ~x2026 ~xffff"},
        {"d\u00e9j\u00e0 ~x00e9crit", "d~x00e9j~x00e0 ~x00e9crit"},
    };
    for (auto& c : cases) EXPECT_EQ(engineText(c.utf8), c.engine) << c.utf8;
}

TEST(Source, FieldsRefuseWhatTheyDoNotKnow) {
    auto f = SourceFile::parse("{\"name\": \"A\",\n \"size\": [1, 2.5],\n \"colour\": 3}", "f.json");
    Node root(f, &f->root(), "");
    Fields fields(root);
    EXPECT_EQ(fields.reqName("name"), "A");
    try {
        // 2.5 lies between 0 and 10, so it is refused for its fraction, and the message points at
        // element 1 rather than the whole list.
        fields.req("size").asIntPair(0, 10);
        // Reached only when nothing was thrown; without it a missing error would pass unnoticed.
        ADD_FAILURE();
    } catch (const CompileError& e) {
        EXPECT_STREQ(e.what(), "f.json:2: size[1]: must be a whole number");
    }
    try {
        // Comes after the reads, since what was asked for by then counts as known: size is not
        // reported, though its conversion failed, and colour is.
        fields.finish();
        ADD_FAILURE();
    } catch (const CompileError& e) {
        EXPECT_STREQ(e.what(), "f.json:3: colour: unknown field");
    }
}

}  // namespace
}  // namespace compiler::testing
