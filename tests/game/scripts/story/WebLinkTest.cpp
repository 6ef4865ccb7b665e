// The web-link buttons: the page each opens, their hover and pulse, and
// addresses that are not web pages, which never reach the browser.
#include "game/scripts/story/WebLink.h"

#include <gtest/gtest.h>

#include "StoryFixture.h"
#include "support/RecordCapture.h"

namespace {

using story_test::ShoutLog;
using story_test::StoryGame;
using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::ActorPtr;

// The three buttons on a scene as wide as the test's screen, their pages the
// game data's values of the attributes given.
void links(StoryGame& g, const std::string& game, const std::string& devlog, const std::string& social) {
    g.game(R"({"WebLinkGamePage": {"type": "text", "default": ")" + game +
           R"("}, "WebLinkDevlogArticle": {"type": "text", "default": ")" + devlog +
           R"("}, "WebLinkSocialPage": {"type": "text", "default": ")" + social + R"("}})");
    for (int id : {611, 619, 435}) g.type(id);
    g.startScene(R"("layers": [{"id": 0, "name": "Main"}], "behaviors": [{"behavior": "Shouts"}],
                    "actors": [{"type": "T611", "layer": "Main", "x": 4, "y": 4},
                               {"type": "T619", "layer": "Main", "x": 20, "y": 4},
                               {"type": "T435", "layer": "Main", "x": 0, "y": 30}])",
                 "Links", "[64, 48]");
}

TEST(WebLink, EachButtonOpensItsPage) {
    StoryGame g;
    links(g, "https://trelvox.example/game", "https://trelvox.example/devlog/telling-the-early-epidemic",
          "https://trelvox.example/social");
    g.start();
    // What the attributes hold now (a save's, say) is not what opens: the data's pages are.
    for (const char* name : {"WebLinkGamePage", "WebLinkDevlogArticle", "WebLinkSocialPage"})
        Script::setGameAttribute(name, Value("https://elsewhere.example/"));
    trelvox::testing::RecordCapture record;
    for (int id : {611, 619, 435}) g.click(g.live(id).front());
    EXPECT_EQ(record.of("urlOpened").size(), 3u);
    EXPECT_EQ(g.opened(), (std::vector<std::string>{"https://trelvox.example/game",
                                                    "https://trelvox.example/devlog/telling-the-early-epidemic",
                                                    "https://trelvox.example/social"}));
    EXPECT_EQ(ShoutLog::count("_customEvent_SoundClick"), 3);
    // Every press opens the page again.
    g.click(g.live(611).front());
    EXPECT_EQ(g.opened().size(), 4u);
}

TEST(WebLink, AddressesThatAreNoWebPagesNeverReachTheBrowser) {
    StoryGame g;
    links(g, "javascript:alert(1)", "file:///etc/passwd", "https://trelvox.example/social x");
    g.start();
    trelvox::testing::RecordCapture record;
    for (int id : {611, 619, 435}) g.click(g.live(id).front());
    EXPECT_EQ(g.opened(), std::vector<std::string>{});
    EXPECT_EQ(record.of("urlOpened"), std::vector<std::string>{});
    EXPECT_EQ(record.of("urlRefused").size(), 3u);
    EXPECT_TRUE(g.traces.contains(R"x(Refused to open "javascript:alert(1)": only http and https links are opened)x"));
    EXPECT_EQ(ShoutLog::count("_customEvent_SoundClick"), 3) << "the presses themselves happen";
}

TEST(WebLink, TheHoverButtonLightsUpAndSettlesBack) {
    StoryGame g;
    links(g, "https://trelvox.example/game", "https://trelvox.example/devlog", "https://trelvox.example/social");
    g.start();
    ActorPtr b = g.live(611).front();
    EXPECT_NEAR(b->alpha(), 0.7, 1e-9);
    EXPECT_EQ(b->realScaleX, 0.95);
    g.point(b);
    g.wait(100);
    EXPECT_NEAR(b->alpha(), 1, 1e-9);
    EXPECT_EQ(b->realScaleX, 0.95) << "no change of size";
    g.pointAt(60, 40);
    g.wait(100);
    EXPECT_NEAR(b->alpha(), 0.7, 1e-9);

    // A press, the pointer staying: bigger and bright, then back a second on.
    g.click(b);
    g.wait(500);
    EXPECT_NEAR(b->realScaleX, 1.1, 1e-9);
    EXPECT_NEAR(b->alpha(), 1, 1e-9);
    g.wait(1000);
    EXPECT_NEAR(b->realScaleX, 0.95, 1e-9);
    EXPECT_NEAR(b->alpha(), 0.7, 1e-9);
}

TEST(WebLink, ThePulsingButtonIsCentredAndPulsesEveryFiveSeconds) {
    StoryGame g;
    links(g, "https://trelvox.example/game", "https://trelvox.example/devlog", "https://trelvox.example/social");
    g.start();
    ActorPtr b = g.live(435).front();
    EXPECT_NEAR(b->getXCenter(), 32, 1e-9);
    struct Row {
        int ms;
        double scale;
    };
    // 0.5 in a second, then 0.6; at 5 s towards 0.5 for half a second, then 0.6 over one.
    const Row rows[] = {{1000, 0.5}, {2010, 0.6}, {4990, 0.6}, {5510, 0.6 - 0.1 * 0.5}, {6520, 0.6}};
    for (const Row& r : rows) {
        g.until(r.ms);
        EXPECT_NEAR(b->realScaleX, r.scale, 0.01) << r.ms;
    }
    g.click(b);
    g.wait(110);
    EXPECT_NEAR(b->realScaleX, 0.7, 1e-9) << "a press grows it until the next pulse";
}

}  // namespace
