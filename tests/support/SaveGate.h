#pragma once

// A save writer made slow on purpose: installed as a save store's hook, every
// write stops before its rename until the test opens the gate, and the gate
// keeps what each write put in its file, in order. A gate left shut opens by
// itself after a long while, so that a test that never opens it fails rather
// than hangs.
//
//   SaveGate gate;
//   store.setBeforeRenameHook(gate.hook());
//   store.submit("slot", "bytes");
//   gate.waitForAWrite();   // one is held before its rename
//   gate.open();

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace trelvox::testing {

class SaveGate {
public:
    // The hook runs on the writer's thread; the gate must outlive the writes.
    std::function<bool(const std::filesystem::path&)> hook() {
        return [this](const std::filesystem::path& temporary) { return pass(temporary); };
    }
    bool pass(const std::filesystem::path& temporary) {
        std::ifstream in(temporary, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::unique_lock lock(m_);
        ++waiting_;
        arrived_.notify_all();
        if (!opened_.wait_for(lock, std::chrono::seconds(60), [&] { return open_; })) timedOut_ = true;
        --waiting_;
        written_.push_back(std::move(bytes));
        return answer_;
    }
    // Until a write is held at the gate.
    void waitForAWrite() {
        std::unique_lock lock(m_);
        arrived_.wait_for(lock, std::chrono::seconds(60), [&] { return waiting_ > 0; });
    }
    // Lets every write through from now on; `answer` false makes them fail there.
    void open(bool answer = true) {
        std::lock_guard lock(m_);
        open_ = true;
        answer_ = answer;
        opened_.notify_all();
    }
    std::vector<std::string> written() {
        std::lock_guard lock(m_);
        return written_;
    }
    bool timedOut() {
        std::lock_guard lock(m_);
        return timedOut_;
    }

private:
    std::mutex m_;
    std::condition_variable arrived_, opened_;
    int waiting_ = 0;
    bool open_ = false, answer_ = true, timedOut_ = false;
    std::vector<std::string> written_;
};

}  // namespace trelvox::testing
