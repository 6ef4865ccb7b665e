/*
 * Runs a small HTTP responder on threads of its own, so that a test can make real socket requests
 * and then inspect them. One thread accepts connections and starts a handler thread for each,
 * which reads one request, records it, picks an answer by path and closes the connection. The
 * record, the served bodies and the stop flag are shared between the threads under one mutex. A
 * condition variable holds back delayed answers and a pipe interrupts the accept loop, so the
 * destructor can end both kinds of waiting before it joins the threads.
 */
#pragma once

// An HTTP server on 127.0.0.1 inside the test process, for tests of web
// requests that must never reach the network. What it answers depends on
// the path:
//   /late?ms=N     the answer after N milliseconds
//   /never         no answer at all (the connection stays open)
//   /big?bytes=N   an answer of N bytes
//   /status?code=N an answer with that status
//   a served path  the body given to serve()
//   anything else  "answer to " + the path, at once
// Every request is recorded (method, target, headers, body).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace trelvox::testing {

class LoopbackServer {
public:
    struct Request {
        std::string method, target, headers, body;
    };

    LoopbackServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port, which getsockname reads back below for url().
        a.sin_port = 0;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listen_, 16);
        socklen_t len = sizeof a;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        ::pipe(wake_);
        // Started last, since the loop uses the listening socket and the pipe at once.
        acceptor_ = std::thread([this] { acceptLoop(); });
    }

    ~LoopbackServer() {
        {
            // Set under the mutex so that a handler about to wait cannot miss the change and sleep
            // through the notification.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        cv_.notify_all();
        char c = 0;
        (void)::write(wake_[1], &c, 1);
        // The acceptor is joined first: after that nothing adds to handlers_, and the loop over it
        // needs no lock.
        acceptor_.join();
        for (auto& t : handlers_) t.join();
        ::close(listen_);
        ::close(wake_[0]);
        ::close(wake_[1]);
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Answers `path` with `body` from now on.
    void serve(const std::string& path, std::string body) {
        std::lock_guard lock(mutex_);
        served_[path] = std::move(body);
    }

    std::vector<Request> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void acceptLoop() {
        for (;;) {
            pollfd fds[2] = {{listen_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) continue;
            // The pipe is checked before the socket, so a connection still pending at shutdown is
            // not accepted.
            if (fds[1].revents) return;
            const int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            std::lock_guard lock(mutex_);
            handlers_.emplace_back([this, fd] { handle(fd); });
        }
    }

    // For "/late?ms=20&x=1" and "ms", the key is found at 6 and the '&' at 11, giving the 2
    // characters from 9, "20". A missing key gives "", which the callers' atol and atoi turn into
    // 0.
    static std::string query(const std::string& target, const std::string& key) {
        const auto at = target.find(key + "=");
        if (at == std::string::npos) return "";
        const auto end = target.find('&', at);
        return target.substr(at + key.size() + 1,
                             end == std::string::npos ? std::string::npos : end - at - key.size() - 1);
    }

    void handle(int fd) {
        std::string in;
        char buf[4096];
        std::size_t headerEnd;
        // A read can end anywhere, even inside the blank line that closes the headers, so the
        // whole text gathered so far is searched again.
        while ((headerEnd = in.find("\r\n\r\n")) == std::string::npos) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) return finish(fd);
            in.append(buf, std::size_t(n));
        }
        Request r;
        const std::string head = in.substr(0, headerEnd);
        // In "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 2 characters from
        // 4.
        const auto sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
        r.method = head.substr(0, sp1);
        r.target = head.substr(sp1 + 1, sp2 - sp1 - 1);
        r.headers = head;
        std::size_t length = 0;
        // Matched in exactly this spelling; without it the length stays 0 and the body is only
        // what arrived along with the headers.
        if (auto at = head.find("Content-Length: "); at != std::string::npos)
            length = std::size_t(std::atol(head.c_str() + at + 16));
        r.body = in.substr(headerEnd + 4);
        while (r.body.size() < length) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) break;
            r.body.append(buf, std::size_t(n));
        }
        {
            // Recorded before any answer, so a client that has its answer finds its request in
            // requests(), and "/never" requests are listed too.
            std::lock_guard lock(mutex_);
            requests_.push_back(r);
        }
        const std::string path = r.target.substr(0, r.target.find('?'));
        int status = 200;
        std::string body = "answer to " + path;
        // The waits below release this lock while they sleep, so other handlers and serve() can go
        // on.
        std::unique_lock lock(mutex_);
        if (path == "/never") {
            cv_.wait(lock, [this] { return stopping_; });
            lock.unlock();
            return finish(fd);
        }
        if (path == "/late") {
            const auto ms = std::chrono::milliseconds(std::atol(query(r.target, "ms").c_str()));
            // True means the server is stopping, and the connection closes unanswered; false means
            // the delay has passed, and the normal answer follows.
            if (cv_.wait_for(lock, ms, [this] { return stopping_; })) {
                lock.unlock();
                return finish(fd);
            }
        }
        // Looked up after the delay, so a body served for "/late" during the wait is the one sent.
        if (auto it = served_.find(path); it != served_.end()) body = it->second;
        lock.unlock();
        if (path == "/big") body.assign(std::size_t(std::atol(query(r.target, "bytes").c_str())), 'x');
        if (path == "/status") status = std::atoi(query(r.target, "code").c_str());
        const std::string out = "HTTP/1.1 " + std::to_string(status) +
                                " X\r\nContent-Length: " + std::to_string(body.size()) +
                                "\r\nConnection: close\r\n\r\n" + body;
        // send may take only part of a large answer, so it continues from what was sent.
        // MSG_NOSIGNAL makes a client that has gone away an error here instead of a SIGPIPE that
        // would end the test process.
        for (std::size_t sent = 0; sent < out.size();) {
            const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += std::size_t(n);
        }
        finish(fd);
    }

    static void finish(int fd) { ::close(fd); }

    int listen_ = -1;
    int wake_[2] = {-1, -1};
    int port_ = 0;
    std::thread acceptor_;
    std::list<std::thread> handlers_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool stopping_ = false;
    std::vector<Request> requests_;
    std::map<std::string, std::string> served_;
};

}  // namespace trelvox::testing
