#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace platform::net {

// What a request came to. `ok` is set for an answer with a status below 400;
// otherwise `error` says what went wrong (no answer in time, an answer too
// large, a refused connection, an error status).
struct HttpAnswer {
    bool ok = false;
    long status = 0;
    std::string body;
    std::string error;
};

struct HttpLimits {
    std::chrono::milliseconds timeout{15000};  // the whole exchange
    std::size_t maxAnswerBytes = std::size_t(1) << 20;
    long maxRedirects = 5;
};

// HTTP requests sent on a worker thread; their answers wait until the
// owner's thread calls deliver(), so callbacks never run on the worker.
// Only http and https links are sent, redirects included.
class HttpClient {
public:
    using Callback = std::function<void(const HttpAnswer&)>;

    explicit HttpClient(HttpLimits limits = {});
    // Stops the worker at once; requests still running and answers not yet
    // delivered are dropped without a callback.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // False, sending nothing, for a link that is not http or https.
    bool get(const std::string& url, Callback onAnswer);
    // The body is sent as form data ("a=1&b=2").
    bool post(const std::string& url, const std::string& form, Callback onAnswer);

    // Runs the callbacks of the answers that have arrived, in arrival order;
    // returns how many ran.
    int deliver();
    // Requests sent whose answers have not been delivered yet.
    std::size_t pending() const;

private:
    struct Worker;
    bool send(const std::string& url, const std::string* form, Callback onAnswer);
    std::unique_ptr<Worker> worker_;
};

}  // namespace platform::net
