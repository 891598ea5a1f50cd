#include "client/foundation/pictures/shared_decoder_pool.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <charconv>
#include <mutex>
#include <vector>

#include "client/foundation/core/settings_store.h"

namespace ostrel {

namespace {

std::mutex& poolMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<DecoderPool>& poolSlot() {
    static std::shared_ptr<DecoderPool> pool;
    return pool;
}

// Qt calls this from the application's destructor: the threads stop before
// the event loop they post to is gone.
void shutDownAtExit() { shutdownSharedDecoderPool(); }

}  // namespace

int decoderThreadsFromSetting(int suggested, ByteView setting) {
    int wanted = 0;
    const char* first = setting.data();
    const char* last = first + setting.size();
    const auto [end, error] = std::from_chars(first, last, wanted);
    if (setting.empty() || error != std::errc() || end != last || wanted < 0) return suggested;
    return std::min(wanted, suggested);
}

std::shared_ptr<DecoderPool> sharedDecoderPool() {
    const std::lock_guard lock(poolMutex());
    std::shared_ptr<DecoderPool>& pool = poolSlot();
    if (pool) return pool;
    int threads = 0;
    if (QCoreApplication::instance() != nullptr) {
        threads = decoderThreadsFromSetting(DecoderPool::defaultThreadCount(),
                                            GetAppSetting("DecoderThreads", ""));
        qAddPostRoutine(shutDownAtExit);
    }
    pool = std::make_shared<DecoderPool>(threads, postToMainThread);
    return pool;
}

void shutdownSharedDecoderPool() {
    std::shared_ptr<DecoderPool> pool;
    {
        const std::lock_guard lock(poolMutex());
        pool.swap(poolSlot());
    }
    // Receivers may still hold it; those then decode on their own thread.
    if (pool) pool->shutdown();
}

namespace {

// Posted calls wait in a queue of our own; the event loop only gets a
// call without data that runs whatever waits. The hand-over between the
// threads thus goes through a standard mutex, which a thread checker sees.
struct PostedCalls {
    std::mutex mutex;
    std::vector<std::function<void()>> calls;
};

PostedCalls& postedCalls() {
    static PostedCalls posted;
    return posted;
}

void runPostedCalls() {
    std::vector<std::function<void()>> now;
    {
        const std::lock_guard lock(postedCalls().mutex);
        now.swap(postedCalls().calls);
    }
    for (std::function<void()>& call : now) call();
}

}  // namespace

void postToMainThread(std::function<void()> call) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return;
    bool wake = false;
    {
        const std::lock_guard lock(postedCalls().mutex);
        // One wake-up of the event loop runs every call waiting by then: only
        // the call that finds none waiting asks for one.
        wake = postedCalls().calls.empty();
        postedCalls().calls.push_back(std::move(call));
    }
    if (wake) QMetaObject::invokeMethod(app, &runPostedCalls, Qt::QueuedConnection);
}

}  // namespace ostrel
