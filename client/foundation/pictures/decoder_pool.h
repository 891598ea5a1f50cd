#pragma once

// Pictures decoded beside the user-interface thread: a fixed set of decoder
// threads, each with a JPEG decoder of its own, taking work from one queue
// and handing each finished picture back through the program's event loop.
// Plain C++; the event loop is reached only through the `post` function the
// owner gives.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "base/byte_string.h"
#include "client/foundation/pictures/jpeg_decoder.h"
#include "client/foundation/pictures/pixel_memory.h"

namespace ostrel {

// One picture to decode. The bytes are shared, never copied again: the
// receiver that sent them may keep them for a later decode at another size.
struct DecodeJob {
    std::shared_ptr<const ByteString> jpeg;
    // The smallest size wanted; the decode takes the largest JPEG reduction
    // that still covers it (0, 0: full size). Ignored when `scale` is set.
    std::int32_t minWidth = 0;
    std::int32_t minHeight = 0;
    int scale = 0;  // 1, 2, 4 or 8 to decode at that reduction
    // Memory to decode into (a picture the receiver no longer shows); the
    // decode allocates when it is missing or too small.
    PixelBuffer buffer;
};

// A finished decode: 32-bit B, G, R, 0xFF pixels, top row first, rows
// paddedStride apart, in `buffer`.
struct DecodedPicture {
    JpegStatus status = JpegStatus::Unreadable;
    PixelBuffer buffer;
    int width = 0;  // the surface decoded
    int height = 0;
    int scale = 0;
    int fullWidth = 0;  // the picture's own size
    int fullHeight = 0;
    bool ok() const { return status == JpegStatus::Ok; }
};

// Decodes one job on the calling thread with the given decoder.
DecodedPicture decodeJob(JpegDecoder& decoder, DecodeJob job);

// Called on the user-interface thread with a finished picture.
using DecodeDone = std::function<void(DecodedPicture&&)>;

// Where a receiver sends its pictures. Each receiver has a client number;
// a client has at most one job waiting: a newer one takes the waiting one's
// place, and the older one is dropped unstarted (its `done` is never called).
// A job already running finishes and is delivered; the receiver tells stale
// results apart by what it bound into `done`.
class PictureDecoder {
public:
    virtual ~PictureDecoder() = default;
    // 0: no threads; receivers decode inline when they are polled.
    virtual int threadCount() const = 0;
    virtual std::uint64_t newClient() = 0;
    virtual void submit(std::uint64_t client, DecodeJob job, DecodeDone done) = 0;
    // Puts the job in the place of the client's waiting one, which is dropped
    // unstarted (its memory goes on with the new job when that brings none).
    // False, and the job dropped, when none of the client's jobs waits: the
    // caller keeps the bytes and submits them when it is its turn.
    virtual bool replaceWaiting(std::uint64_t client, DecodeJob job, DecodeDone done) = 0;
    // Drops the client's waiting job, if any.
    virtual void cancel(std::uint64_t client) = 0;
};

class DecoderPool final : public PictureDecoder {
public:
    // Hands a call over to the user-interface thread's event loop.
    using Post = std::function<void(std::function<void()>)>;

    // The thread count the machine suggests: its cores less one for the
    // user-interface thread, at least 1.
    static int defaultThreadCount();

    DecoderPool(int threads, Post post);
    ~DecoderPool() override;
    DecoderPool(const DecoderPool&) = delete;
    DecoderPool& operator=(const DecoderPool&) = delete;

    int threadCount() const override { return threadCount_; }
    std::uint64_t newClient() override;
    void submit(std::uint64_t client, DecodeJob job, DecodeDone done) override;
    bool replaceWaiting(std::uint64_t client, DecodeJob job, DecodeDone done) override;
    void cancel(std::uint64_t client) override;

    // Drops every waiting job and joins the threads, each after at most the
    // decode it is running; nothing is posted after it returns. Later
    // submits decode at once on the calling thread.
    void shutdown();

    // Jobs waiting (for tests and benchmarks).
    std::size_t waiting() const;
    // Jobs decoded, and jobs dropped unstarted, so far.
    std::int64_t decodedCount() const;
    std::int64_t droppedCount() const;

private:
    struct Entry {
        std::uint64_t client = 0;
        DecodeJob job;
        DecodeDone done;
    };
    void run();
    // The client's waiting entry takes the job; false when none waits.
    bool replaceLocked(std::uint64_t client, DecodeJob& job, DecodeDone& done);

    const int threadCount_;
    Post post_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Entry> queue_;
    bool stopping_ = false;
    std::uint64_t nextClient_ = 1;
    std::int64_t decoded_ = 0;
    std::int64_t dropped_ = 0;
    // Held while a result is posted, so that shutdown never returns while a
    // thread is still talking to the event loop.
    std::mutex postMutex_;
    bool posting_ = true;
    std::vector<std::thread> threads_;
};

}  // namespace ostrel
