// Fonts, links and text helpers from scripts: the fonts of the data by id,
// links handed to the browser, web requests answered on the engine's thread
// by a server inside the test, and texts with their characters escaped.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "support/LoopbackServer.h"
#include "support/RecordCapture.h"
#include "support/ScriptEngine.h"

namespace {

using platform::net::HttpAnswer;
using trelvox::behavior::Script;
using trelvox::testing::ScriptEngine;

// Checks what scripts can do with links, web requests, fonts and escaped text, using a recording
// link opener and a server inside the test in place of a browser and the network. SetUp puts the
// opener and the HTTP client into the harness but does not start the engine; tests do that
// themselves, as some first swap the opener or write font data. Requests are answered on a worker
// thread, and the handlers hear of it only when frames run, so tests drive frames until the
// answers are in. Traces and the run record show the rest.
class ScriptWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        s.harness.urlOpener = opener;
        // The timeout of 1500 ms has to stay above the 600 ms of the late answer and well below
        // the 30 seconds framesUntil waits, or the timeout test could not tell its two requests
        // apart.
        s.harness.http = std::make_shared<platform::net::HttpClient>(
            platform::net::HttpLimits{std::chrono::milliseconds(1500), 1 << 16, 5});
        s.scene("[]");
    }

    // Frames of 50 ms on the engine's clock until the condition holds,
    // sleeping a little between them so the server and the client's worker
    // get on.
    bool framesUntil(const std::function<bool()>& done) {
        // The limit is in real time, since the server and the worker run in real time, while the
        // engine's clock moves by a fixed 50 ms a frame. If the condition already holds, no frame
        // runs at all.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            s.harness.clock.advance(50);
            s.harness.stage->dispatchEvent("enterFrame");
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    bool tracedLine(const std::string& line) const {
        const auto& m = s.traces.messages();
        // Compares whole messages, so a line with anything before or after the text does not
        // count.
        return std::find(m.begin(), m.end(), line) != m.end();
    }

    // Shared with the harness, so a test can still ask it afterwards what was opened and what was
    // refused.
    std::shared_ptr<platform::system::RecordingUrlOpener> opener =
        std::make_shared<platform::system::RecordingUrlOpener>();
    ScriptEngine s;
    trelvox::testing::LoopbackServer server;
};

TEST_F(ScriptWebTest, OnlyWebLinksReachTheBrowser) {
    s.start();
    // The scheme decides, in upper or lower case, but an http or https link with a space in it is
    // refused too.
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"http://example.org/a", true},
        {"https://example.org/a?b=c", true},
        {"HTTPS://example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"trelvox-game://level/3", false},
        {"https://example.org/a b", false},  // two words to a shell
        {"", false},
    };
    trelvox::testing::RecordCapture record;
    for (const Case& c : cases) Script::openURLInBrowser(c.url);
    std::vector<std::string> opened, refused, recorded;
    // The expected lists are built from the same table in the same order, so a link that is
    // missing, doubled or out of place fails the comparison.
    for (const Case& c : cases) {
        (c.opened ? opened : refused).push_back(c.url);
        recorded.push_back(std::string("\"event\":\"") + (c.opened ? "urlOpened" : "urlRefused") +
                           "\",\"url\":" + trelvox::base::Record::quote(c.url) + "}");
        // Quoted, so that what a script wrote cannot reach the terminal raw.
        if (!c.opened) {
            EXPECT_EQ(s.traces.count("Refused to open " + trelvox::base::Record::quote(c.url) +
                                     ": only http and https links are opened"),
                      1u)
                << c.url;
        }
    }
    EXPECT_EQ(opener->opened(), opened);
    EXPECT_EQ(opener->refused(), refused);
    std::vector<std::string> lines;
    // Drops what comes before the event's name in each line, so only the event and its link are
    // compared.
    for (const auto& l : record.lines()) lines.push_back(l.substr(l.find("\"event\"")));
    EXPECT_EQ(lines, recorded) << "each link once, in order";
}

TEST_F(ScriptWebTest, ALinkTheSystemCannotOpenIsTracedAndNotRecordedAsOpened) {
    // The link passes the check for web links here and fails afterwards, when the launcher reports
    // false. The opener must be swapped before the start.
    s.harness.urlOpener = std::make_shared<platform::system::SystemUrlOpener>([](const std::string&) { return false; });
    s.start();
    trelvox::testing::RecordCapture record;
    Script::openURLInBrowser("https://example.org/a");
    EXPECT_TRUE(s.traces.contains("Could not open \"https://example.org/a\" in the browser"));
    // Neither opened nor refused: a failed launch leaves just the trace.
    EXPECT_TRUE(record.lines().empty());
}

TEST_F(ScriptWebTest, ASharedTextGoesToTheSharePageEncoded) {
    s.start();
    // Text and link are joined by a space and then encoded as one value. The à becomes its two
    // UTF-8 bytes, %C3%A0, and the link's own ?, = and / are escaped as well, so they cannot end
    // the status parameter or start another.
    Script::simpleTweet("Grippe à 50% & plus?", "https://ex.org/a?b=1");
    ASSERT_EQ(opener->opened().size(), 1u);
    EXPECT_EQ(opener->opened()[0],
              std::string(Script::SHARE_PAGE) +
                  "?status=Grippe%20%C3%A0%2050%25%20%26%20plus%3F%20https%3A%2F%2Fex.org%2Fa%3Fb%3D1");
}

TEST_F(ScriptWebTest, AnAnswerArrivesWithAFrameAndNeverBefore) {
    s.start();
    std::vector<std::string> heard;
    Script::visitURL(server.url("/page"), [&](const HttpAnswer& a) { heard.push_back(a.body); });
    Script::visitURL(server.url("/plain"));  // the default handler
    Script::visitURL(server.url("/status?code=404"), [&](const HttpAnswer& a) { heard.push_back(a.body); });
    // No frame runs while the requests go out, so nothing may be heard yet.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits in real time without running a frame, until the server has seen all three requests.
    while (server.requests().size() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Without this check the test for silence below could pass simply because the requests had not
    // gone out yet.
    ASSERT_EQ(server.requests().size(), 3u);
    // Answered, but not heard until the engine's thread takes the answers.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(heard.empty());
    ASSERT_TRUE(framesUntil([&] { return s.harness.http->pending() == 0; }));
    // One more frame, so that an answer finished last also gets its turn to be heard.
    s.frame();
    EXPECT_EQ(heard, std::vector<std::string>{"answer to /page"}) << "an error status calls nothing";
    // Without a handler of its own, a visit writes the answer's body to the trace.
    EXPECT_TRUE(tracedLine("Visited URL: answer to /plain"));
    for (const auto& r : server.requests()) EXPECT_EQ(r.method, "GET");
}

TEST_F(ScriptWebTest, APostSendsItsDataAsAWellFormedForm) {
    s.start();
    struct Case {
        const char* data;
        const char* sent;
    };
    // Escapes that are already valid stay, and a plus counts as a space and is sent as %20. Empty
    // pairs between two & are dropped, while a name without a value is kept. A stray % becomes
    // %25, so %4 turns into %254, and a second = within a pair becomes %3D.
    const Case cases[] = {
        {"score=12&name=Ann", "score=12&name=Ann"},
        {"name=Jean Dupont&city=Orl%C3%A9ans", "name=Jean%20Dupont&city=Orl%C3%A9ans"},
        {"a=1+2&&b=&flag", "a=1%202&b=&flag"},
        {"q=50%&r=x=y&t=%4", "q=50%25&r=x%3Dy&t=%254"},
        {"", ""},
    };
    int answered = 0;
    for (const Case& c : cases) Script::postToURL(server.url("/post"), c.data, [&](const HttpAnswer&) { ++answered; });
    ASSERT_TRUE(framesUntil([&] { return answered == int(std::size(cases)); }));
    const auto requests = server.requests();
    // The server must have received exactly one request per case; a post sent twice would show up
    // here.
    ASSERT_EQ(requests.size(), std::size(cases));
    std::vector<std::string> sent, expected;
    for (const auto& r : requests) {
        EXPECT_EQ(r.method, "POST");
        sent.push_back(r.body);
    }
    for (const Case& c : cases) expected.push_back(c.sent);
    // The worker may send them in any order.
    std::sort(sent.begin(), sent.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sent, expected);
}

TEST_F(ScriptWebTest, ALateAnswerIsHeardAndOneThatNeverComesEndsAtTheTimeout) {
    s.start();
    // Engine time is static and already running, so the late answer is measured from this point.
    const int startTime = trelvox::engine::Engine::totalElapsedTime;
    int lateAt = -1;
    bool neverHeard = false;
    // Later than half a second, within the client's timeout.
    Script::postToURL(server.url("/late?ms=600"), "a=1",
                      [&](const HttpAnswer&) { lateAt = trelvox::engine::Engine::totalElapsedTime - startTime; });
    // This request stops being pending at the client's timeout, without its handler being called.
    // That is what lets the wait below come to an end.
    Script::visitURL(server.url("/never"), [&](const HttpAnswer&) { neverHeard = true; });
    ASSERT_TRUE(framesUntil([&] { return s.harness.http->pending() == 0; }));
    s.frame();
    // The start value of -1 makes this fail as well if the late answer is never heard.
    EXPECT_GT(lateAt, 500) << "engine time when the late answer was heard";
    EXPECT_FALSE(neverHeard);
}

TEST_F(ScriptWebTest, AListenerThatThrowsLeavesTheOthersTheirAnswers) {
    s.start();
    int heard = 0;
    // The exception must end with this handler: its text goes to the trace, and the answer to the
    // other request is still delivered.
    Script::visitURL(server.url("/one"), [](const HttpAnswer&) { throw trelvox::base::ScriptText("no thanks"); });
    Script::visitURL(server.url("/two"), [&](const HttpAnswer&) { ++heard; });
    ASSERT_TRUE(framesUntil([&] { return s.harness.http->pending() == 0; }));
    s.frame();
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(tracedLine("no thanks"));
}

TEST_F(ScriptWebTest, LinksThatAreNotWebLinksSendNothing) {
    s.start();
    bool heard = false;
    // Three links, each tried with a visit and a post, make the six traced lines counted below.
    for (const char* url : {"file:///etc/hosts", "javascript:void(0)", "ftp://127.0.0.1/x"}) {
        Script::visitURL(url, [&](const HttpAnswer&) { heard = true; });
        Script::postToURL(url, "a=1", [&](const HttpAnswer&) { heard = true; });
    }
    s.frame();
    EXPECT_EQ(std::count(s.traces.messages().begin(), s.traces.messages().end(), "Cannot open URL."), 6);
    // Nothing may even be waiting, which shows that the links were turned down before a request
    // was made.
    EXPECT_EQ(s.harness.http->pending(), 0u);
    EXPECT_FALSE(heard);
}

TEST_F(ScriptWebTest, FontsByIdAreTheFontsOfTheData) {
    // The font and its list must be written before the start. The path in the list is relative to
    // the resources folder, so ../fonts/sans.ttf leads to the file copied here.
    s.src.copyFont("fonts/sans.ttf");
    s.src.write("resources/fonts.json",
                R"({"fonts": [{"id": 7, "name": "Body", "file": "../fonts/sans.ttf", "size": 8}]})");
    s.start();
    auto font = Script::getFont(7);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->ID, 7);
    // Asking again gives the same font object, not a second one loaded from the file.
    EXPECT_EQ(Script::getFont(7), font);
    EXPECT_FALSE(Script::getFont(20)) << "an actor type";
    EXPECT_FALSE(Script::getFont(999)) << "no resource";
}

TEST(ScriptTextHelpers, PseudoUnicodeEscapesWhatTheFontsCanReadBack) {
    struct Case {
        const char* text;
        const char* escaped;
    };
    // A character beyond ASCII becomes ~x and four upper-case hex digits: the bytes C3 A9 are
    // U+00E9, so ~x00E9. The literal with "bloqu" is split because the b would otherwise be read
    // as another hex digit of \xA9. One invalid byte leaves the whole text as it was, including
    // the valid é after it.
    const Case cases[] = {
        {"abc", "abc"},
        {"", ""},
        {"\xC3\xA9", "~x00E9"},
        {"Succ\xC3\xA8s d\xC3\xA9"
         "bloqu\xC3\xA9 !",
         "Succ~x00E8s d~x00E9bloqu~x00E9 !"},
        {"\xE2\x82\xAC 5", "~x20AC 5"},
        {"~x00E9 stays", "~x00E9 stays"},
        // Past four hex digits: kept as UTF-8, which a font reads whole.
        {"a\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x80"},
        // Not UTF-8: the text as it came.
        {"caf\xE9 \xC3\xA9", "caf\xE9 \xC3\xA9"},
        {"cut \xC3", "cut \xC3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Script::convertToPseudoUnicode(c.text), c.escaped);
    }
}

}  // namespace
