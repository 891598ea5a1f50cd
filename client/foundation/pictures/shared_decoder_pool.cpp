#include "client/foundation/pictures/shared_decoder_pool.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <charconv>
#include <mutex>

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

void postToMainThread(std::function<void()> call) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return;
    QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}

}  // namespace ostrel
