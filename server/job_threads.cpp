/*
 * Runs posted work first in, first out on a fixed set of threads that share one mutex, queue and
 * condition variable. A thread takes work under the lock and runs it outside, so the queue stays
 * free meanwhile. After stop() new work is dropped and no thread starts again.
 */
#include "server/job_threads.h"

#include <algorithm>

namespace ostrel::server {

JobThreads::JobThreads(int threads) : threadCount_(std::max(1, threads)) {}

JobThreads::~JobThreads() { stop(); }

void JobThreads::post(std::function<void()> work) {
    {
        std::unique_lock lock(mutex_);
        if (stopping_) return;
        if (inline_) {
            // Unlocked first because the work may itself post, and the mutex is not recursive.
            lock.unlock();
            work();
            return;
        }
        queue_.push_back(std::move(work));
        if (threads_.empty()) {
            for (int i = 0; i < threadCount_; ++i) threads_.emplace_back([this] { run(); });
        }
    }
    ready_.notify_one();
}

void JobThreads::run() {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return stopping_ || (!held_ && !queue_.empty()); });
            if (stopping_) return;
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        work();
    }
}

void JobThreads::stop() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
        // Joined outside the lock, which each thread needs to wake and see `stopping_`. Work
        // already running is finished first.
        threads.swap(threads_);
    }
    ready_.notify_all();
    for (std::thread& thread : threads) thread.join();
}

void JobThreads::hold(bool held) {
    {
        std::lock_guard lock(mutex_);
        held_ = held;
    }
    ready_.notify_all();
}

std::size_t JobThreads::queued() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void JobThreads::runInline(bool inlineWork) {
    std::lock_guard lock(mutex_);
    inline_ = inlineWork;
}

}  // namespace ostrel::server
