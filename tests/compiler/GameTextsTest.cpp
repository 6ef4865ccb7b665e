// The game's own texts, as its sources write them: UTF-8 as they read (no
// "~x" escapes left for a translator to decode), and English in English
// typography, with no space before a colon, a semicolon, "!" or "?".
// French keeps its own, with its no-break space.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "compiler/Source.h"

namespace compiler::testing {
namespace {

namespace fs = std::filesystem;

// Texts the game's code and data take as written elsewhere, letter for
// letter: kept as they are.
const std::set<std::string> kKeptAsGiven = {
    "Get Ready !",
    "Mask ? Meeh...",
    "We will never close !",
    "Let's talk of the 'Time after' ?",
};

// A key that says its value is English: "en", "Title_EN", "IntroText_En", "EN_Title".
bool englishKey(const std::string& key) {
    static const std::regex english("(^|_)(en|En|EN)(_|$)");
    return std::regex_search(key, english);
}

struct Found {
    std::string where, text;
};

void walk(const Node& node, bool english, std::vector<Found>& escaped, std::vector<Found>& spaced) {
    if (node.isString()) {
        const std::string& s = node.asString();
        if (s.find("~x") != std::string::npos) escaped.push_back({node.where(), s});
        static const std::regex spaceBefore("( |\xC2\xA0|\xE2\x80\xAF)[:;!?]");
        if (english && std::regex_search(s, spaceBefore) && !kKeptAsGiven.count(s)) spaced.push_back({node.where(), s});
    } else if (node.isArray()) {
        for (auto& item : node.items()) walk(item, english, escaped, spaced);
    } else if (node.isObject()) {
        // An attribute's default is in the language its name says.
        bool named = node.json().contains("name") && node.json()["name"].is_string() &&
                     englishKey(node.json()["name"].get<std::string>());
        for (auto& [key, value] : node.members())
            walk(value, english || englishKey(key) || (named && key == "default"), escaped, spaced);
    }
}

TEST(GameTexts, AreUtf8AndEnglishInEnglishTypography) {
    std::vector<Found> escaped, spaced;
    std::size_t files = 0;
    for (auto& e : fs::recursive_directory_iterator(TRELVOX_GAME_SOURCES)) {
        const auto ext = e.path().extension();
        if (!e.is_regular_file() || (ext != ".json" && ext != ".jsonc")) continue;
        auto file = SourceFile::load(e.path(), e.path().lexically_relative(TRELVOX_GAME_SOURCES).generic_string());
        walk(Node(file, &file->root(), ""), false, escaped, spaced);
        ++files;
    }
    EXPECT_GT(files, 50u);
    for (auto& f : escaped) ADD_FAILURE() << f.where << "writes \"~x\" escapes; write the characters: " << f.text;
    for (auto& f : spaced) ADD_FAILURE() << f.where << "English puts no space before : ; ! or ?: " << f.text;
}

}  // namespace
}  // namespace compiler::testing
