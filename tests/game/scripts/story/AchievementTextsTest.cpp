// The table of achievements: its getters by entry and language, the date
// lines with their counts, the links, and the game's definition of it.
#include "game/scripts/story/AchievementTexts.h"

#include <gtest/gtest.h>

#include <optional>

#include "StoryFixture.h"

namespace {

using game::scripts::AchievementTexts;
using story_test::StoryGame;
using trelvox::base::Value;
using trelvox::behavior::Script;

// Asks the table of achievements for its answers through the blocks of one actor and compares them
// with known entries. SetUp starts a game, then keeps the actor for calls by name through ask()
// and text(), and its script for the lists and the scratch number. The language is taken from the
// game attribute "Langage" at the time of the call, so tests set it before they ask. Entries count
// from 1, while positions in the lists count from 0.
class AchievementTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g.type(40, {"Achievment_Text"}, false);
        g.startScene(R"("layers": [{"id": 0, "name": "Main"}])");
        g.start();
        holder = g.create(40);
        ASSERT_TRUE(holder);
        texts = g.actorScript<AchievementTexts>(*holder, "Achievment_Text");
        ASSERT_TRUE(texts);
    }
    Value ask(const std::string& block, const trelvox::base::ValueList& args) {
        return holder->say("Achievment_Text", block, args);
    }
    // Turns the answer into text, so a check compares characters whatever type the Value holds.
    // The entry is a double, which lets a case pass 2.5.
    std::string text(const std::string& block, double entry) { return ask(block, {entry}).toString(); }

    StoryGame g;
    trelvox::engine::ActorPtr holder;
    std::shared_ptr<AchievementTexts> texts;
};

TEST_F(AchievementTextsTest, EachGetterAnswersByEntryAndLanguage) {
    struct Answer {
        const char* title;
        const char* dateLine;
        const char* autor;
    };
    struct Case {
        double entry;
        Answer english, french;
        bool counted;
        const char* link;
    };
    const Answer none{"", "", ""};
    // Entries run from 1 to 37, so 0 and 38 lie just outside and give empty texts and false flags
    // in every language.
    const Case cases[] = {
        {0, none, none, false, ""},
        {1,
         {"My apologies to the pangolin", "19th of March 1986", "A wildlife column, in a regional weekly (France)"},
         {"Mes excuses au pangolin", "19/03/1986", "Une chronique nature, dans un hebdomadaire r~x00e9gional"},
         false,
         "https://trelvox.example/videos/pangolin-apology"},
        {14,
         {"French Zelkov", "17th of March 2020", "Various calls, on social networks (France)"},
         {"French Zelkov", "17/03/2020", "Divers appels, sur les r~x00e9seaux sociaux"},
         false,
         ""},
        {36,
         {"Living with the virus", "11th of May 2020 - 26,642 deaths in France, +263 in 24h...",
          "A town hall leaflet, on the day the lockdown ended (France)"},
         {"Vivre avec le virus", "11/05/2020 - 26,642 d~x00e9c~x00e8s en France, +263 en 24h...",
          "Un tract de la mairie, le jour de la fin du confinement"},
         true,
         ""},
        {37,
         {"The revenge of the Pangolin", "18th of September 1985",
          "The narrator of a nature documentary, on television (France)"},
         {"La revanche du pangolin", "18/09/1985",
          "Le narrateur d~x2019un documentaire animalier, ~x00e0 la t~x00e9l~x00e9vision"},
         false,
         "https://trelvox.example/videos/pangolin-revenge"},
        {38, none, none, false, ""},
        // The whole part of the position: entry 2, whose author line is empty.
        {2.5,
         {"Once upon a time, a pneumonia...", "12th of March 2003", ""},
         {"Il ~x00e9tait une fois, une pneumonie...", "12/03/2003", ""},
         false,
         ""},
    };
    // Missing, English, French, none.
    const std::optional<int> languages[] = {std::nullopt, 0, 1, 2};
    for (const Case& c : cases) {
        for (const auto& language : languages) {
            SCOPED_TRACE("entry " + std::to_string(c.entry) + ", Langage " +
                         (language ? std::to_string(*language) : "missing"));
            Script::setGameAttribute("Langage", language ? Value(*language) : Value());
            // A missing attribute counts as 0, English, and 1 is French. 2 has no texts, so even
            // an entry that exists answers with empty strings.
            const Answer& a = !language || *language == 0 ? c.english : *language == 1 ? c.french : none;
            EXPECT_EQ(text("_customBlock_GetTitle", c.entry), a.title);
            EXPECT_EQ(text("_customBlock_GetDateAndCount", c.entry), a.dateLine);
            EXPECT_EQ(text("_customBlock_GetAutor", c.entry), a.autor);
            // Neither flags nor links depend on the language.
            EXPECT_EQ(ask("_customBlock_GetDisplayCount", {c.entry}), Value(c.counted));
            EXPECT_EQ(ask("_customBlock_GetRedStar", {c.entry}), Value(c.counted));
            EXPECT_EQ(text("_customBlock_GetLink", c.entry), c.link);
            // This getter gives the French date whatever the language, without the count. For
            // entry 36 the first ten characters of the line are 11/05/2020, which leaves out the
            // deaths. Comparing with std::string() looks at the characters, not at the pointer.
            EXPECT_EQ(text("_customBlock_GetDateFR", c.entry),
                      c.french.dateLine == std::string() ? "" : std::string(c.french.dateLine).substr(0, 10));
        }
    }
}

TEST_F(AchievementTextsTest, DateLinesCountsAndLinksFollowTheirNumbers) {
    Script::setGameAttribute("Langage", Value(1));
    EXPECT_EQ(text("_customBlock_GetTitle", 6), "La France est pr~x00eate - 1/2");
    EXPECT_EQ(text("_customBlock_GetDateAndCount", 6), "18/02/2020 - 1er d~x00e9c~x00e8s en France");
    Script::setGameAttribute("Langage", Value(0));
    EXPECT_EQ(text("_customBlock_GetDate", 15), "16rh of March 2020");
    EXPECT_EQ(text("_customBlock_GetDateAndCount", 7), "26th of February 2020") << "a death index shows no count";
    // This block takes a position in the lists where the other takes an entry, so position 5 and
    // entry 6 must give the same line.
    EXPECT_EQ(ask("_customBlock_GetDateAndCountFromLists", {Value(5), Value(texts->_DateEN), Value(texts->_CountEN)}),
              ask("_customBlock_GetDateAndCount", {Value(6)}));
    // One before the first position, which is where entry 0 would fall.
    EXPECT_EQ(text("_customBlock_GetDateAndCountFromLists", -1), "");
    EXPECT_EQ(ask("_customBlock_GetTextFromList", {Value(1), Value(texts->_CountEN)}),
              Value("10 deaths in France, +4 in 24h"));
    // The seven counts sit at positions 0 to 6, so 7 is the first one past the end and gives an
    // empty text, not an error.
    EXPECT_EQ(ask("_customBlock_GetTextFromList", {Value(7), Value(texts->_CountEN)}), Value(""));

    EXPECT_EQ(text("_customBlock_GetLink", 15), "https://trelvox.example/videos/quarantine-schedule");
    EXPECT_EQ(text("_customBlock_GetLink", 16), "");
    EXPECT_EQ(text("_customBlock_GetLink", 19), "https://trelvox.example/videos/stay-at-home");
    // The lookup for entry 19 leaves its link number in the scratch field: 2, the third link,
    // after those of entries 1 and 15.
    EXPECT_EQ(texts->_tempNumber, 2);
    ask("_customBlock_GetRedStar", {Value(6)});
    EXPECT_EQ(texts->_tempNumber, 2) << "the red star leaves the scratch number";

    // Numbers that name no element of their list: the date alone, no link.
    (*texts->_CountIndex)[0] = Value(9);
    (*texts->_LinkIndex)[1] = Value(9);
    // Element 0 of the index list belongs to entry 1. Its count number is now 9 while the counts
    // end at 6, so the line has no count part.
    EXPECT_EQ(text("_customBlock_GetDateAndCount", 1), "19th of March 1986");
    // Element 1 belongs to entry 2, and the five links end at number 4.
    EXPECT_EQ(text("_customBlock_GetLink", 2), "");
    // No argument is entry 0.
    EXPECT_EQ(ask("_customBlock_GetTitle", {}), Value(""));
}

TEST_F(AchievementTextsTest, TheDefaultTableKeepsItsShape) {
    // These columns run side by side with one element for each entry, so an entry added to one
    // needs an element in all of them. The count and link texts are shorter lists, reached by the
    // numbers in Count_Index and LinkIndex.
    for (const char* column : {"Title_EN", "Date_EN", "Text_EN", "Title_FR", "Date_FR", "Text_FR", "Count_Index",
                               "Death_Index", "LinkIndex", "Autor_EN", "Autor_FR"})
        EXPECT_EQ(AchievementTexts::defaultColumn(column)->size(), 37u) << column;
    EXPECT_EQ(AchievementTexts::defaultColumn("Count_EN")->size(), 7u);
    EXPECT_EQ(AchievementTexts::defaultColumn("Count_FR")->size(), 7u);
    EXPECT_EQ(AchievementTexts::defaultColumn("LinkText")->size(), 5u);
    // Each count and each link is used once, in entry order.
    for (const auto& [column, used] : {std::pair{"Count_Index", 7}, std::pair{"LinkIndex", 5}}) {
        int next = 0;
        // Named before the loop because, before C++23, a range-for straight over
        // *defaultColumn(column) would not keep the returned pointer alive, should that pointer
        // own the list.
        const auto numbers = AchievementTexts::defaultColumn(column);
        for (const Value& v : *numbers) {
            // -1 marks an entry that has no count or no link.
            if (v.asNumber() == -1) continue;
            EXPECT_EQ(v.asNumber(), next) << column;
            ++next;
        }
        // Counts numbered 0 to 6 leave next at 7, the size of the count lists, and links 0 to 4
        // leave it at 5. A repeated or skipped number fails inside the loop, and a text that no
        // entry uses fails here.
        EXPECT_EQ(next, used) << column;
    }
    const auto links = AchievementTexts::defaultColumn("LinkText");
    // With position 0, rfind can match at the very start alone, so a result of 0 means that the
    // text begins with the prefix.
    for (const Value& link : *links) EXPECT_EQ(link.text().rfind("https://trelvox.example/", 0), 0u) << link.text();
}

}  // namespace
