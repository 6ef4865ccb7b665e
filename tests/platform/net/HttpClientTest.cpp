// Web requests on a worker thread, answered by a server inside the test
// process: answers come back on the caller's thread, late answers within
// the timeout still arrive, and missing or oversized answers end as errors.
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackServer.h"

namespace {

using platform::net::HttpAnswer;
using platform::net::HttpClient;
using platform::net::HttpLimits;
using namespace std::chrono_literals;

// Delivers until `answers` holds `count` answers; gives up after a long
// while, so a request that never ends fails the test instead of hanging it.
void deliverUntil(HttpClient& client, const std::vector<HttpAnswer>& answers, std::size_t count) {
    // The steady clock keeps the deadline unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (answers.size() < count && std::chrono::steady_clock::now() < deadline) {
        client.deliver();
        std::this_thread::sleep_for(5ms);
    }
}

// Tests create their client as a local, so it is destroyed before the fixture whose members its
// callbacks write to.
class HttpClientTest : public ::testing::Test {
protected:
    // The callback appends without a lock. That holds only while callbacks run on the test's own
    // thread, which is checked on each call.
    HttpClient::Callback record() {
        return [this](const HttpAnswer& a) {
            EXPECT_EQ(std::this_thread::get_id(), testThread);
            answers.push_back(a);
        };
    }
    trelvox::testing::LoopbackServer server;
    std::vector<HttpAnswer> answers;
    std::thread::id testThread = std::this_thread::get_id();
};

TEST_F(HttpClientTest, AnAnswerIsDeliveredOnTheCallersThreadOnly) {
    HttpClient client;
    ASSERT_TRUE(client.get(server.url("/hello"), record()));
    EXPECT_EQ(client.pending(), 1u);
    // Nothing runs until deliver is called, however long the answer has been there.
    while (server.requests().empty()) std::this_thread::sleep_for(5ms);
    // The server has seen the request but its answer may still be on the way; the pause gives it
    // time to reach the client, so that an early callback would show.
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(answers.empty());
    deliverUntil(client, answers, 1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].ok) << answers[0].error;
    EXPECT_EQ(answers[0].status, 200);
    EXPECT_EQ(answers[0].body, "answer to /hello");
    // A request counts as pending until its callback has been run, not merely until the answer
    // arrives.
    EXPECT_EQ(client.pending(), 0u);
    EXPECT_EQ(server.requests().at(0).method, "GET");
}

TEST_F(HttpClientTest, APostSendsItsFormData) {
    HttpClient client;
    ASSERT_TRUE(client.post(server.url("/form"), "name=Zelkov&score=12", record()));
    deliverUntil(client, answers, 1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].ok) << answers[0].error;
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "name=Zelkov&score=12");
    EXPECT_NE(requests[0].headers.find("application/x-www-form-urlencoded"), std::string::npos);
}

TEST_F(HttpClientTest, ALateAnswerWithinTheTimeoutArrives) {
    // The answer takes 700 ms against a limit of 20 s, which leaves wide room for a slow machine.
    HttpClient client(HttpLimits{20s});
    ASSERT_TRUE(client.get(server.url("/late?ms=700"), record()));
    deliverUntil(client, answers, 1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].ok) << answers[0].error;
    EXPECT_EQ(answers[0].body, "answer to /late");
}

TEST_F(HttpClientTest, ARequestWithoutAnswerEndsAtTheTimeoutWhileOthersGoOn) {
    HttpClient client(HttpLimits{300ms});
    ASSERT_TRUE(client.get(server.url("/never"), record()));
    ASSERT_TRUE(client.get(server.url("/quick"), record()));
    deliverUntil(client, answers, 2);
    ASSERT_EQ(answers.size(), 2u);
    // The two may finish in either order, so they are told apart by their outcome and not by
    // position.
    const HttpAnswer& quick = answers[0].ok ? answers[0] : answers[1];
    const HttpAnswer& never = answers[0].ok ? answers[1] : answers[0];
    EXPECT_EQ(quick.body, "answer to /quick");
    EXPECT_FALSE(never.ok);
    EXPECT_EQ(never.error, "no answer within 300 ms");
}

// Each request is delivered before the next is sent, so answers[0] to answers[3] match the order
// of sending.
TEST_F(HttpClientTest, FailuresAreAnswersWithAnError) {
    HttpLimits limits;
    // The limit is inclusive: 1000 bytes pass and 1001 fail. The refused answer carries no partial
    // body.
    limits.maxAnswerBytes = 1000;
    HttpClient client(limits);
    ASSERT_TRUE(client.get(server.url("/big?bytes=1000"), record()));
    deliverUntil(client, answers, 1);
    ASSERT_TRUE(client.get(server.url("/big?bytes=1001"), record()));
    deliverUntil(client, answers, 2);
    ASSERT_TRUE(client.get(server.url("/status?code=404"), record()));
    deliverUntil(client, answers, 3);
    // A port nothing listens on.
    ASSERT_TRUE(client.get("http://127.0.0.1:1/", record()));
    deliverUntil(client, answers, 4);
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_TRUE(answers[0].ok);
    EXPECT_EQ(answers[0].body.size(), 1000u);
    EXPECT_FALSE(answers[1].ok);
    EXPECT_EQ(answers[1].error, "the answer is larger than 1000 bytes");
    EXPECT_TRUE(answers[1].body.empty());
    EXPECT_FALSE(answers[2].ok);
    // An error status still reports its number, so a caller can tell it from a connection that
    // failed.
    EXPECT_EQ(answers[2].status, 404);
    EXPECT_FALSE(answers[3].ok);
    EXPECT_FALSE(answers[3].error.empty());
}

TEST_F(HttpClientTest, ACallbackThatThrowsLosesNoOtherAnswer) {
    HttpClient client;
    std::vector<std::string> heard;
    for (const char* path : {"/first", "/second", "/third"})
        ASSERT_TRUE(client.get(server.url(path), [&](const HttpAnswer& a) {
            // Recorded before the throw, so heard counts the callbacks that ran, whatever happens
            // to the exception.
            heard.push_back(a.body);
            throw std::runtime_error("a script failed");
        }));
    // Let all three answers wait together, so that one deliver takes them as a batch.
    while (server.requests().size() < 3) std::this_thread::sleep_for(5ms);
    // The server has the requests by now; this leaves time for their answers to reach the client.
    std::this_thread::sleep_for(200ms);
    int throws = 0;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // An exception leaves deliver early, so it is called again until nothing is pending. The
    // answers not yet handed out must survive each throw.
    while (client.pending() > 0 && std::chrono::steady_clock::now() < deadline) {
        try {
            client.deliver();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "a script failed");
            ++throws;
        }
    }
    // Three throws for three callbacks: each exception reaches the caller of deliver on its own,
    // neither swallowed nor merged with another.
    EXPECT_EQ(throws, 3);
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_EQ(client.pending(), 0u);
}

// A refused link makes get return false at once. It leaves nothing pending and its callback is not
// called, so the caller must act on the return value.
TEST_F(HttpClientTest, OnlyWebLinksAreSent) {
    HttpClient client;
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://127.0.0.1/", "trelvox://level/2",
                            "gopher://127.0.0.1/", "", "/relative"})
        EXPECT_FALSE(client.get(url, record())) << url;
    EXPECT_EQ(client.pending(), 0u);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpClientTest, StoppingWithARequestUnansweredReturnsAndCallsNothing) {
    {
        // The 60 s timeout is far longer than the test should take, so the client is destroyed at
        // the end of this block while its request is still open. Waiting for the server to see the
        // request makes sure it is really under way.
        HttpClient client(HttpLimits{60s});
        ASSERT_TRUE(client.get(server.url("/never"), record()));
        while (server.requests().empty()) std::this_thread::sleep_for(5ms);
    }
    // Checked after the block, so a callback run from the client's destructor would be noticed
    // too.
    EXPECT_TRUE(answers.empty());
}

}  // namespace
