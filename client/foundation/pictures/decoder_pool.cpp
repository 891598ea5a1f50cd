#include "client/foundation/pictures/decoder_pool.h"

#include <algorithm>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ostrel {

DecodedPicture decodeJob(JpegDecoder& decoder, DecodeJob job) {
    DecodedPicture out;
    out.buffer = std::move(job.buffer);
    if (!job.jpeg) return out;
    const ByteView jpeg(*job.jpeg);
    int scale = job.scale;
    JpegInfo full;
    if (scale == 0) {
        scale = 1;
        if (job.minWidth > 0 && job.minHeight > 0) {
            // A bad header fails the same way at any scale: the decode says so.
            const JpegHeaderResult header = decoder.readHeader(jpeg);
            if (header.status == JpegStatus::Ok) {
                full = header.info;
                scale = jpegScaleForSize(full.width, full.height, job.minWidth, job.minHeight);
            }
        }
    }
    const JpegDecodeResult result = decoder.decode(
        jpeg, scale, PixelLayout::Bgrx32TopDown, [&out](int width, int height) -> PixelRows {
            const std::int64_t stride = paddedStride(width, 32);
            if (!reservePixels(out.buffer, static_cast<std::size_t>(stride * height))) return {};
            return {out.buffer.memory.get(), static_cast<std::ptrdiff_t>(stride)};
        });
    out.status = result.status;
    if (!result.ok()) return out;
    out.width = result.width;
    out.height = result.height;
    out.scale = scale;
    // A reduced side cannot be scaled back up exactly (it was rounded):
    // the header knows the full size.
    if (scale == 1) {
        full.width = result.width;
        full.height = result.height;
    } else if (full.width == 0) {
        full = decoder.readHeader(jpeg).info;
    }
    out.fullWidth = full.width;
    out.fullHeight = full.height;
    return out;
}

int DecoderPool::defaultThreadCount() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::max(cores - 1, 1);
}

namespace {

// glibc gives every thread that allocates while another holds the lock an
// arena of its own, which keeps what it once held resident for good. The
// decoder threads allocate little (their pixel memory is mapped on its
// own), so they share the program's arenas instead of growing one each.
void shareAllocatorArenas() {
#if defined(__GLIBC__)
    static const bool once = [] { return mallopt(M_ARENA_MAX, 2) == 1; }();
    (void)once;
#endif
}

}  // namespace

DecoderPool::DecoderPool(int threads, Post post)
    : threadCount_(std::max(threads, 0)), post_(std::move(post)) {
    if (threadCount_ > 0) shareAllocatorArenas();
    threads_.reserve(static_cast<std::size_t>(threadCount_));
    for (int i = 0; i < threadCount_; ++i) threads_.emplace_back([this] { run(); });
}

DecoderPool::~DecoderPool() { shutdown(); }

std::uint64_t DecoderPool::newClient() {
    const std::lock_guard lock(mutex_);
    return nextClient_++;
}

void DecoderPool::submit(std::uint64_t client, DecodeJob job, DecodeDone done) {
    {
        std::unique_lock lock(mutex_);
        if (!stopping_ && threadCount_ > 0) {
            if (replaceLocked(client, job, done)) return;
            queue_.push_back({client, std::move(job), std::move(done)});
            lock.unlock();
            wake_.notify_one();
            return;
        }
    }
    // No threads (any more): the caller waits for its own picture.
    JpegDecoder decoder;
    DecodedPicture picture = decodeJob(decoder, std::move(job));
    {
        const std::lock_guard lock(mutex_);
        ++decoded_;
    }
    if (done) done(std::move(picture));
}

bool DecoderPool::replaceLocked(std::uint64_t client, DecodeJob& job, DecodeDone& done) {
    for (Entry& waiting : queue_) {
        if (waiting.client != client) continue;
        // Superseded before it started: it takes the old one's turn, and its
        // memory when it brings none (the old job's is freed outside the lock).
        if (job.buffer.memory == nullptr) std::swap(job.buffer, waiting.job.buffer);
        std::swap(waiting.job, job);
        std::swap(waiting.done, done);
        ++dropped_;
        return true;
    }
    return false;
}

bool DecoderPool::replaceWaiting(std::uint64_t client, DecodeJob job, DecodeDone done) {
    const std::lock_guard lock(mutex_);
    if (stopping_ || threadCount_ <= 0) return false;
    return replaceLocked(client, job, done);
}

void DecoderPool::cancel(std::uint64_t client) {
    std::deque<Entry> gone;  // freed outside the lock
    const std::lock_guard lock(mutex_);
    for (auto it = queue_.begin(); it != queue_.end();) {
        if (it->client == client) {
            gone.push_back(std::move(*it));
            it = queue_.erase(it);
            ++dropped_;
        } else {
            ++it;
        }
    }
}

void DecoderPool::shutdown() {
    std::deque<Entry> gone;
    {
        const std::lock_guard lock(mutex_);
        if (stopping_ && threads_.empty()) return;
        stopping_ = true;
        dropped_ += static_cast<std::int64_t>(queue_.size());
        gone.swap(queue_);
    }
    wake_.notify_all();
    {
        const std::lock_guard lock(postMutex_);
        posting_ = false;
    }
    for (std::thread& t : threads_) t.join();
    threads_.clear();
}

std::size_t DecoderPool::waiting() const {
    const std::lock_guard lock(mutex_);
    return queue_.size();
}

std::int64_t DecoderPool::decodedCount() const {
    const std::lock_guard lock(mutex_);
    return decoded_;
}

std::int64_t DecoderPool::droppedCount() const {
    const std::lock_guard lock(mutex_);
    return dropped_;
}

void DecoderPool::run() {
    JpegDecoder decoder;
    for (;;) {
        Entry entry;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            entry = std::move(queue_.front());
            queue_.pop_front();
        }
        auto picture = std::make_shared<DecodedPicture>(decodeJob(decoder, std::move(entry.job)));
        {
            const std::lock_guard lock(mutex_);
            ++decoded_;
        }
        if (!entry.done) continue;
        // The call is a std::function and must be copyable: the picture
        // travels in a shared pointer that only the user-interface thread
        // opens.
        std::function<void()> deliver = [done = std::move(entry.done), picture]() {
            done(std::move(*picture));
        };
        const std::lock_guard lock(postMutex_);
        if (posting_ && post_) post_(std::move(deliver));
    }
}

}  // namespace ostrel
