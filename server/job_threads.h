#pragma once

// The threads that work out the searches, counts and graphs of the
// connections, so that an I/O thread never computes one and no request
// holds up another session's live pictures. A connection posts the work and
// is woken when its answer is ready; work whose connection no longer wants
// it (cancelled before it started) is skipped. The threads start with the
// first work and stop with the object; work still queued then is dropped.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ostrel::server {

class JobThreads {
public:
    explicit JobThreads(int threads = 2);
    ~JobThreads();
    JobThreads(const JobThreads&) = delete;
    JobThreads& operator=(const JobThreads&) = delete;

    void post(std::function<void()> work);
    void stop();

    // Tests: while held, posted work waits in the queue (the I/O threads go
    // on); releasing lets the threads take it.
    void hold(bool held);
    std::size_t queued() const;
    // Harnesses that drive a connection without a loop: work runs at once
    // on the thread that posts it.
    void runInline(bool inlineWork);

private:
    void run();

    const int threadCount_;
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
    bool held_ = false;
    bool inline_ = false;
};

}  // namespace ostrel::server
