// The share buttons: the two share addresses with the entry's texts encoded
// whole, the escaping and shortening blocks, and when a press shares.
#include "game/scripts/story/ShareAchievement.h"

#include <gtest/gtest.h>

#include <map>

#include "StoryFixture.h"
#include "game/scripts/story/AchievementTexts.h"
#include "platform/system/UrlOpener.h"
#include "support/RecordCapture.h"

namespace {

using game::scripts::AchievementTexts;
using game::scripts::ShareAchievement;
using story_test::StoryGame;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::Script;
using trelvox::engine::ActorPtr;

// The query of an address, each value percent-decoded.
std::map<std::string, std::string> query(const std::string& url) {
    std::map<std::string, std::string> out;
    const std::size_t q = url.find('?');
    // An address without a query gives an empty map, so a later look at a key reads an empty text
    // and the comparison fails cleanly.
    if (q == std::string::npos) return out;
    std::size_t at = q + 1;
    // The last pair has no & after it, so its end is the end of the address; the position then
    // becomes size + 1, which stops the loop.
    while (at <= url.size()) {
        std::size_t end = url.find('&', at);
        if (end == std::string::npos) end = url.size();
        const std::string pair = url.substr(at, end - at);
        const std::size_t eq = pair.find('=');
        std::string value;
        const std::string raw = eq == std::string::npos ? "" : pair.substr(eq + 1);
        for (std::size_t i = 0; i < raw.size(); ++i) {
            // Both digits must lie inside the value, so a cut-off % at the end is kept as a plain
            // character and not read past the end.
            if (raw[i] == '%' && i + 2 < raw.size()) {
                // Each escape gives one byte: %2B is 43, the plus sign, and %C3%AA gives the two
                // UTF-8 bytes of ê one after the other. A raw plus stays a plus, so an unescaped
                // one is not silently read as a space.
                value += char(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                value += raw[i];
            }
        }
        // Without an equals sign the whole pair becomes the key with an empty value. A repeated
        // key keeps its last value.
        out[pair.substr(0, eq)] = value;
        at = end + 1;
    }
    return out;
}

// Gives each test a shown-ready facebook and twitter button with known texts and scores. Entries
// count from 1: their texts sit one index lower, so entry 9 is set at index 8, 15 at 14 and 37 at
// 36.
class ShareAchievementTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a Media value a button shares to Facebook; 1 is Twitter and 2 a network the
        // script does not know. Type 42 has no text behavior, for the test of a button whose texts
        // are missing.
        g.type(837, {"ShareAchievement_Code", "Achievment_Text"}, false);
        g.type(839, {R"({"behavior": "ShareAchievement_Code", "values": {"Media": 1}})", "Achievment_Text"}, false);
        g.type(41, {R"({"behavior": "ShareAchievement_Code", "values": {"Media": 2}})", "Achievment_Text"}, false);
        g.type(42, {"ShareAchievement_Code"}, false);
        g.startScene(R"("layers": [{"id": 0, "name": "Main"}])");
        g.start();
        facebook = g.create(837, 4, 4);
        twitter = g.create(839, 20, 4);
        // Checked here because the lines below and every test use both buttons without asking
        // again.
        ASSERT_TRUE(facebook && twitter);
        // Scores are indexed by the level itself, unlike the texts: entry 9 reads index 9. The 37
        // places run from 0 to 36, so entry 37 has no score at all.
        auto scores = std::make_shared<ValueList>(37, Value(0));
        (*scores)[9] = Value(42);
        (*scores)[15] = Value(7);
        Script::setGameAttribute("ScorePerLevel", Value(scores));
        // Texts that hold what an address must carry: & # +4 % ' and escapes.
        for (const ActorPtr& b : {facebook, twitter}) {
            // Each button carries its own copy of the texts, so both must be filled. An escape
            // takes exactly four hex digits after ~x: in "for~x00eats" they are 00ea, and the
            // rest, "ts", completes "forêts".
            auto t = g.actorScript<AchievementTexts>(*b, "Achievment_Text");
            (*t->_TitleEN)[8] = Value("Rock & roll #9");
            (*t->_TextEN)[8] = Value("'We~x2019re 100% open'");
            (*t->_AutorEN)[8] = Value("A theatre manager (France)");
            (*t->_TitleEN)[14] = Value("Q&A: 50% off #15");
            (*t->_TextEN)[14] = Value("'+4 hours of yoga, l~x2019art du pain'");
            (*t->_AutorEN)[14] = Value("");
            (*t->_TitleFR)[36] = Value("La revanche d~x2019un pangolin & co #37");
            (*t->_TextFR)[36] = Value("'+4 % de for~x00eats'");
            (*t->_AutorFR)[36] = Value("Un narrateur (France)");
        }
    }
    std::shared_ptr<ShareAchievement> share(const ActorPtr& b) {
        return g.actorScript<ShareAchievement>(*b, "ShareAchievement_Code");
    }
    void show(const ActorPtr& b, double entry) {
        // Goes through the actor by block name, as another script would call it, so the passing of
        // the entry as a Value is tested too.
        b->say("ShareAchievement_Code", "_customBlock__ShowShareAchievement", {Value(entry)});
    }

    // Declared before the buttons and therefore destroyed after them, so the actor pointers are
    // released while the game still exists.
    StoryGame g;
    ActorPtr facebook, twitter;
};

TEST_F(ShareAchievementTest, BothAddressesCarryTheEntryEncodedWhole) {
    // The full address pins the exact encoding, and the decoded text shows what a reader gets. A
    // difference in only the first points at the escaping, a difference in both at the wording.
    struct Case {
        double entry;
        int language;
        const char* facebookAddress;
        const char* facebookQuote;  // what the network reads, decoded
        const char* twitterAddress;
        const char* twitterText;
    };
    const Case cases[] = {
        // A count with its "+4", an author, no link.
        {9, 0,
         "https://www.facebook.com/sharer/sharer.php?u=https%3A%2F%2Ftrelvox.example%2F&quote=lvl%209%20-%2042pt%20-"
         "%20Unlocked%20%22ROCK%20%26%20ROLL%20%239%22%0A%0A6th%20of%20March%202020%20-%2010%20deaths%20in%20France%"
         "2C%20%2B4%20in%2024h%0A%27We%E2%80%99re%20100%25%20open%27%0AA%20theatre%20manager%20%28France%29%0A%0ATry%"
         "20Trelvox%21%20A%20memory%20card%20game%20about%20an%20epidemic%2C%20where%20every%20pair%20you%20find%"
         "20heals%20its%20neighbours.",
         "lvl 9 - 42pt - Unlocked \"ROCK & ROLL #9\"\n\n6th of March 2020 - 10 deaths in France, +4 in 24h\n"
         "'We\u2019re 100% open'\nA theatre manager (France)\n\nTry Trelvox! A memory card game about an epidemic, "
         "where every pair you find heals its neighbours.",
         "https://twitter.com/intent/tweet?text=Lvl%209%20-%20%22ROCK%20%26%20ROLL%20%239%22%0A06%2F03%2F2020%20-%20%"
         "27We%E2%80%99re%20100%25%20open%27%0AA%20theatre%20manager%20%28France%29%0A%0ATry%20Trelvox%21%0A&"
         "url=https%3A%2F%2Ftrelvox.example%2F",
         "Lvl 9 - \"ROCK & ROLL #9\"\n06/03/2020 - 'We\u2019re 100% open'\nA theatre manager (France)\n\n"
         "Try Trelvox!\n"},
        // A link, no author.
        {15, 0,
         "https://www.facebook.com/sharer/sharer.php?u=https%3A%2F%2Ftrelvox.example%2F&quote=lvl%2015%20-%207pt%20-"
         "%20Unlocked%20%22Q%26A%3A%2050%25%20OFF%20%2315%22%0A%0A16rh%20of%20March%202020%0A%27%2B4%20hours%20of%"
         "20yoga%2C%20l%E2%80%99art%20du%20pain%27%0AMedia%3A%20https%3A%2F%2Ftrelvox.example%2Fvideos%2Fquarantine-"
         "schedule%0A%0ATry%20Trelvox%21%20A%20memory%20card%20game%20about%20an%20epidemic%2C%20where%20every%"
         "20pair%20you%20find%20heals%20its%20neighbours.",
         "lvl 15 - 7pt - Unlocked \"Q&A: 50% OFF #15\"\n\n16rh of March 2020\n'+4 hours of yoga, l\u2019art du pain'\n"
         "Media: https://trelvox.example/videos/quarantine-schedule\n\nTry Trelvox! A memory card game about an "
         "epidemic, where every pair you find heals its neighbours.",
         "https://twitter.com/intent/tweet?text=Lvl%2015%20-%20%22Q%26A%3A%2050%25%20OFF%20%2315%22%0A16%2F03%2F2020%"
         "20-%20%27%2B4%20hours%20of%20yoga%2C%20l%E2%80%99art%20du%20pain%27%0A%0Ahttps%3A%2F%2Ftrelvox.example%"
         "2Fvideos%2Fquarantine-schedule%0A%0ATry%20Trelvox%21%0A&url=https%3A%2F%2Ftrelvox.example%2F",
         "Lvl 15 - \"Q&A: 50% OFF #15\"\n16/03/2020 - '+4 hours of yoga, l\u2019art du pain'\n\n"
         "https://trelvox.example/videos/quarantine-schedule\n\nTry Trelvox!\n"},
        // The end of the story, in French: no level, so no score.
        {37, 1,
         "https://www.facebook.com/sharer/sharer.php?u=https%3A%2F%2Ftrelvox.example%2F&quote=lvl%2037%20-%"
         "20Unlocked%20%22LA%20REVANCHE%20D%E2%80%99UN%20PANGOLIN%20%26%20CO%20%2337%22%0A%0A18%2F09%2F1985%0A%27%"
         "2B4%20%25%20de%20for%C3%AAts%27%0AUn%20narrateur%20%28France%29%0AMedia%3A%20https%3A%2F%2Ftrelvox.example%"
         "2Fvideos%2Fpangolin-revenge%0A%0ATestez%20Trelvox%20%21%20Un%20jeu%20de%20m%C3%A9moire%20sur%20une%20%C3%"
         "A9pid%C3%A9mie%2C%20o%C3%B9%20chaque%20paire%20trouv%C3%A9e%20gu%C3%A9rit%20ses%20voisins.",
         "lvl 37 - Unlocked \"LA REVANCHE D\u2019UN PANGOLIN & CO #37\"\n\n18/09/1985\n'+4 % de for\u00eats'\n"
         "Un narrateur (France)\nMedia: https://trelvox.example/videos/pangolin-revenge\n\nTestez Trelvox ! Un jeu de "
         "m\u00e9moire sur une \u00e9pid\u00e9mie, o\u00f9 chaque paire trouv\u00e9e gu\u00e9rit ses voisins.",
         "https://twitter.com/intent/tweet?text=Lvl%2037%20-%20%22LA%20REVANCHE%20D%E2%80%99UN%20PANGOLIN%20%26%20CO%"
         "20%2337%22%0A18%2F09%2F1985%20-%20%27%2B4%20%25%20de%20for%C3%AAts%27%0AUn%20narrateur%20%28France%29%"
         "0Ahttps%3A%2F%2Ftrelvox.example%2Fvideos%2Fpangolin-revenge%0A%0ATestez%20Trelvox%20%21%0A&url=https%"
         "3A%2F%2Ftrelvox.example%2F",
         "Lvl 37 - \"LA REVANCHE D\u2019UN PANGOLIN & CO #37\"\n18/09/1985 - '+4 % de for\u00eats'\n"
         "Un narrateur (France)\nhttps://trelvox.example/videos/pangolin-revenge\n\nTestez Trelvox !\n"},
    };
    // Must exist before the first click, since it can only hold events recorded during its
    // lifetime.
    trelvox::testing::RecordCapture record;
    std::vector<std::string> recorded;
    for (const Case& c : cases) {
        SCOPED_TRACE("entry " + std::to_string(int(c.entry)));
        // Set before the entry is shown, so that the title, the text and the closing words are in
        // one language.
        Script::setGameAttribute("Langage", Value(c.language));
        show(facebook, c.entry);
        show(twitter, c.entry);
        // The list of opened addresses keeps growing across the cases, so each case looks only at
        // the two entries past this mark, Facebook first because it is clicked first.
        const std::size_t before = g.opened().size();
        g.click(facebook);
        g.click(twitter);
        ASSERT_EQ(g.opened().size(), before + 2) << "both opened";
        const std::string fb = g.opened()[before], tw = g.opened()[before + 1];
        EXPECT_EQ(fb, c.facebookAddress);
        EXPECT_EQ(tw, c.twitterAddress);
        // The button keeps the last address it shared; it must be the very string that was handed
        // to the opener.
        EXPECT_EQ(share(facebook)->_sharedURL, fb);
        // The opener accepts only web addresses, so a badly formed one would be refused and never
        // reach the player's browser.
        for (const std::string& address : {fb, tw}) EXPECT_TRUE(platform::system::isWebUrl(address)) << address;
        auto fbQuery = query(fb), twQuery = query(tw);
        EXPECT_EQ(fbQuery["u"], "https://trelvox.example/");
        EXPECT_EQ(fbQuery["quote"], c.facebookQuote);
        EXPECT_EQ(twQuery["text"], c.twitterText);
        EXPECT_EQ(twQuery["url"], "https://trelvox.example/");
        // Exactly two keys show that nothing in the texts broke the query apart: a raw & in "ROCK
        // & ROLL" would start a third pair.
        EXPECT_EQ(fbQuery.size(), 2u);
        EXPECT_EQ(twQuery.size(), 2u);
        // The same addresses are written as the event record should hold them, in click order, for
        // the comparison after the loop.
        for (const std::string& address : {fb, tw})
            recorded.push_back(R"("event":"urlOpened","url":)" + trelvox::base::Record::quote(address) + "}");
    }
    EXPECT_EQ(g.urls->refused(), std::vector<std::string>{});
    EXPECT_EQ(record.of("urlOpened"), recorded);
}

TEST_F(ShareAchievementTest, ClosingWordsFollowTheLanguageAtThePress) {
    // The language changes between showing and pressing, so the closing words can match it only if
    // they are chosen at the press. Language 2 has none.
    show(twitter, 16);
    Script::setGameAttribute("Langage", Value(2));
    g.click(twitter);
    ASSERT_EQ(g.opened().size(), 1u);
    // No closing line: three line breaks in a row, then the game's page.
    const std::string end = "%0A%0A%0A&url=https%3A%2F%2Ftrelvox.example%2F";
    // Compares only the tail, as the texts of entry 16 are not set by the fixture and are of no
    // interest here.
    EXPECT_EQ(g.opened()[0].substr(g.opened()[0].size() - end.size()), end);
    // Titles are put in capitals. If that happened before the escapes were decoded, ~x2019 would
    // become ~X2019, no longer be recognised, and show up in the address.
    EXPECT_EQ(g.opened()[0].find("~X"), std::string::npos);
}

TEST_F(ShareAchievementTest, OnlyAShownButtonOfAKnownNetworkShares) {
    // Hidden: the press opens nothing, the pointer still grows the button.
    show(facebook, 9);
    // Hidden after having been shown, so the button does hold an entry and only its hidden state
    // can stop the press.
    facebook->say("ShareAchievement_Code", "_customBlock_HideShareAchievement");
    EXPECT_FALSE(facebook->drawsImage());
    EXPECT_EQ(share(facebook)->_sharedURL, "");
    g.click(facebook);
    // The click leaves the pointer over the button, which grows to 1.1 within 150 ms. Moving the
    // pointer away below brings it back to 1.
    g.wait(150);
    EXPECT_NEAR(facebook->realScaleX, 1.1, 1e-9);
    g.pointAt(60, 40);
    g.wait(150);
    EXPECT_NEAR(facebook->realScaleX, 1, 1e-9);

    // A network the button does not know.
    auto other = g.create(41, 36, 4);
    show(other, 9);
    g.click(other);
    // Still empty after both presses, which covers the hidden button above as well as the unknown
    // network.
    EXPECT_EQ(g.opened(), std::vector<std::string>{});

    // Without the texts on the button every text reads "null".
    auto bare = g.create(42, 4, 24);
    show(bare, 9);
    // A missing text behavior does not stop the sharing: the word "null" takes the place of each
    // text, and the title then appears in capitals in the quote.
    EXPECT_EQ(share(bare)->_title, "null");
    g.click(bare);
    ASSERT_EQ(g.opened().size(), 1u);
    EXPECT_NE(query(g.opened()[0])["quote"].find("Unlocked \"NULL\""), std::string::npos);
}

TEST_F(ShareAchievementTest, EscapingAndShorteningKeepTheirRules) {
    auto s = share(facebook);
    // Small é and à become their UTF-8 bytes in percent form, the colon becomes %3A and the slash
    // %2F. The space and the escape for capital É stay as they are, so this block covers less than
    // encodeQueryValue does.
    const std::string escaped = "%C3%A9 %C3%A012%3A30%2F~x00c9";
    EXPECT_EQ(s->_customBlock_MakeTextUrlCompatible("~x00e9 ~x00e012:30/~x00c9"), escaped);
    // The result is also kept in the field, where it remains after the call.
    EXPECT_EQ(s->_TempTextUrl, escaped);
    // The percent sign itself is not escaped here, which is why a second pass finds nothing left
    // to change.
    EXPECT_EQ(s->_customBlock_MakeTextUrlCompatible(escaped), escaped) << "escaping twice changes nothing";

    struct Case {
        double limit;
        const char* shortened;
    };
    // Ten letters are cut only when the limit is below ten and above 3. Limit 8 keeps four letters
    // and adds three dots, seven characters in all; 3.5 leaves room for the dots alone; at 3 the
    // text is returned whole.
    const Case cases[] = {{8, "abcd..."}, {10, "abcdefghij"}, {12, "abcdefghij"}, {3, "abcdefghij"}, {3.5, "..."}};
    for (const Case& c : cases)
        EXPECT_EQ(facebook->say("ShareAchievement_Code", "_customBlock_ShortenText", {"abcdefghij", c.limit}),
                  Value(c.shortened))
            << c.limit;

    // The escapes, as the addresses read them.
    EXPECT_EQ(ShareAchievement::decodeEscapes("caf~x00e9 ~x2019 ~xzz12 ~x00"), "caf\u00e9 \u2019 ~xzz12 ~x00");
    // Four valid hex digits are not enough: d800 is half of a surrogate pair and has no UTF-8
    // form, so the replacement character stands in for it and the address stays valid text.
    EXPECT_EQ(ShareAchievement::decodeEscapes("~xd800"), "\ufffd") << "a lone surrogate is no character";
    // Letters, digits, hyphen, underscore, dot and tilde pass unchanged. A space becomes %20 and a
    // plus %2B, because many readers of a query take a raw plus for a space and would lose the
    // plus in "+4".
    EXPECT_EQ(ShareAchievement::encodeQueryValue("a-z_0.9~ +&#%/"), "a-z_0.9~%20%2B%26%23%25%2F");
}

}  // namespace
