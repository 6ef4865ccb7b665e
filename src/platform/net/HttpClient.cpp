/*
 * Runs HTTP transfers on one worker thread and hands their answers back on the thread that calls
 * deliver(). A request goes from send() into the incoming queue, becomes a Transfer driven by
 * curl's multi handle, and ends as a Done entry that deliver() takes out. The two queues and the
 * pending count are shared under the mutex, while the running transfers belong to the worker
 * thread. The destructor has to stop and join that thread before the multi handle goes.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <deque>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/system/UrlOpener.h"

namespace platform::net {

namespace {

struct Request {
    std::string url;
    bool post = false;
    std::string form;
    HttpClient::Callback onAnswer;
};

// curl keeps raw pointers to this object, its error buffer and its form, so it must not move while
// its handle lives. That is why the transfers sit in a std::list, where adding or removing others
// leaves addresses alone.
struct Transfer {
    CURL* easy = nullptr;
    std::string form;  // curl reads the posted body from here while it sends
    std::string body;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    HttpClient::Callback onAnswer;
    char error[CURL_ERROR_SIZE] = {};
};

struct Done {
    HttpAnswer answer;
    HttpClient::Callback onAnswer;
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // A body that reaches the limit exactly is accepted. With a limit of 1000, 900 bytes held and
    // 101 arriving, the sum 1001 is refused; returning a count other than n makes curl fail the
    // transfer, and tooLarge tells finish() why.
    if (t->body.size() + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // ends the transfer
    }
    t->body.append(data, n);
    return n;
}

void startCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct HttpClient::Worker {
    HttpLimits limits;
    CURLM* multi = nullptr;
    mutable std::mutex mutex;
    std::deque<Request> incoming;
    std::deque<Done> done;
    // Counts a request from send() until deliver() takes its answer, so it covers queued, running
    // and finished ones.
    std::size_t pending = 0;
    std::atomic<bool> stopping{false};
    std::list<Transfer> running;
    std::thread thread;

    void start(Request r) {
        Transfer& t = running.emplace_back();
        t.maxBytes = limits.maxAnswerBytes;
        t.onAnswer = std::move(r.onAnswer);
        t.form = std::move(r.form);
        CURL* e = t.easy = curl_easy_init();
        // Even without a handle the request gets an answer through finish(), which keeps the
        // pending count right and lets the callback hear of the failure.
        if (!e) {
            finish(t, CURLE_FAILED_INIT);
            running.pop_back();
            return;
        }
        // curl copies the URL, so r may end with this call. The posted form is not copied, which
        // is why it was moved into the Transfer first.
        curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, limits.maxRedirects);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(limits.timeout.count()));
        // Keeps curl from using signals for timeouts, which don't suit a process with several
        // threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // Stops early when the server announces a size over the limit; collect() covers answers
        // whose length isn't known beforehand.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxAnswerBytes));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &collect);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        if (r.post) {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.form.c_str());
            // The explicit size lets the form hold zero bytes, where curl would otherwise stop at
            // the first one.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t.form.size()));
        }
        curl_multi_add_handle(multi, e);
    }

    void finish(Transfer& t, CURLcode result) {
        Done d;
        d.onAnswer = std::move(t.onAnswer);
        HttpAnswer& a = d.answer;
        if (t.easy) curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &a.status);
        a.body = std::move(t.body);
        if (result == CURLE_OK) {
            // A 404 is a completed transfer for curl but not ok here: it gets an error text, and
            // its body is kept for the callback.
            a.ok = a.status < 400;
            if (!a.ok) a.error = "the server answered with status " + std::to_string(a.status);
        } else if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            a.error = "the answer is larger than " + std::to_string(limits.maxAnswerBytes) + " bytes";
            a.body.clear();
        } else if (result == CURLE_OPERATION_TIMEDOUT) {
            a.error = "no answer within " + std::to_string(limits.timeout.count()) + " ms";
        } else {
            // curl may leave the buffer empty, so the general text for the code stands in.
            a.error = t.error[0] ? t.error : curl_easy_strerror(result);
        }
        std::lock_guard lock(mutex);
        done.push_back(std::move(d));
    }

    void run() {
        while (!stopping) {
            std::deque<Request> fresh;
            {
                std::lock_guard lock(mutex);
                // Swapping keeps the lock short: the transfers are set up without holding up a
                // thread in send() or deliver().
                fresh.swap(incoming);
            }
            for (Request& r : fresh) start(std::move(r));
            int active = 0;
            curl_multi_perform(multi, &active);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                CURL* e = msg->easy_handle;
                const CURLcode result = msg->data.result;
                Transfer* t = nullptr;
                curl_easy_getinfo(e, CURLINFO_PRIVATE, &t);
                // The order matters: finish() still asks the handle for its status, and the
                // Transfer may go only after the handle that points into it is cleaned up. The
                // result was copied out earlier because removing the handle invalidates msg.
                finish(*t, result);
                curl_multi_remove_handle(multi, e);
                curl_easy_cleanup(e);
                running.remove_if([t](const Transfer& x) { return &x == t; });
            }
            // Sleeps until there is network activity, a wakeup from send() or the destructor, or
            // one second has passed.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        for (Transfer& t : running) {
            curl_multi_remove_handle(multi, t.easy);
            curl_easy_cleanup(t.easy);
        }
        running.clear();
    }
};

HttpClient::HttpClient(HttpLimits limits) : worker_(std::make_unique<Worker>()) {
    startCurl();
    worker_->limits = limits;
    worker_->multi = curl_multi_init();
    // Started last, because run() uses the limits and the multi handle at once.
    worker_->thread = std::thread([w = worker_.get()] { w->run(); });
}

HttpClient::~HttpClient() {
    // The flag is set before the wakeup, so a worker roused from its poll sees it and leaves the
    // loop.
    worker_->stopping = true;
    curl_multi_wakeup(worker_->multi);
    worker_->thread.join();
    curl_multi_cleanup(worker_->multi);
}

// A null form means GET; an empty but present form is still a POST. When the link is refused,
// nothing is queued and the callback is never called.
bool HttpClient::send(const std::string& url, const std::string* form, Callback onAnswer) {
    if (!system::isWebUrl(url)) return false;
    {
        std::lock_guard lock(worker_->mutex);
        worker_->incoming.push_back(Request{url, form != nullptr, form ? *form : std::string(), std::move(onAnswer)});
        ++worker_->pending;
    }
    curl_multi_wakeup(worker_->multi);
    return true;
}

bool HttpClient::get(const std::string& url, Callback onAnswer) { return send(url, nullptr, std::move(onAnswer)); }

bool HttpClient::post(const std::string& url, const std::string& form, Callback onAnswer) {
    return send(url, &form, std::move(onAnswer));
}

int HttpClient::deliver() {
    std::deque<Done> ready;
    {
        std::lock_guard lock(worker_->mutex);
        ready.swap(worker_->done);
        // The batch leaves the count before its callbacks run. They run without the lock, so a
        // callback may itself call get(), post() or pending().
        worker_->pending -= ready.size();
    }
    for (std::size_t i = 0; i < ready.size(); ++i) {
        try {
            if (ready[i].onAnswer) ready[i].onAnswer(ready[i].answer);
        } catch (...) {
            // The answers after the one that threw wait for the next call
            // rather than being dropped with the batch.
            std::lock_guard lock(worker_->mutex);
            worker_->done.insert(worker_->done.begin(), std::make_move_iterator(ready.begin() + std::ptrdiff_t(i) + 1),
                                 std::make_move_iterator(ready.end()));
            // If the second of 5 answers throws, i is 1 and 5 - 1 - 1 = 3 answers go back to the
            // front, ahead of newer arrivals. The one that threw is used up.
            worker_->pending += ready.size() - i - 1;
            throw;
        }
    }
    return int(ready.size());
}

std::size_t HttpClient::pending() const {
    std::lock_guard lock(worker_->mutex);
    return worker_->pending;
}

}  // namespace platform::net
