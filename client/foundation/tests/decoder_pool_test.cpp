/*
 * Checks a pool that decodes JPEG pictures on worker threads and delivers each result through a
 * posted call. The tests play the event loop themselves: a worker can be held inside its post,
 * which makes it certain which jobs run and which still wait. On that basis they check replacing,
 * cancelling and shutting down by the pool's counters and by the widths that arrive, each job
 * having its own width where that matters. The later tests call decodeJob directly, for the choice
 * of scale and for the way pixel memory travels from job to picture to bitmap and back.
 */
#include "client/foundation/pictures/decoder_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "client/foundation/pictures/cdib_section.h"
#include "client/foundation/pictures/shared_decoder_pool.h"
#include "platform/tests/support/test_jpeg.h"

namespace ostrel {
namespace {

// The bytes are shared and constant, so many jobs can refer to one picture without copying it.
std::shared_ptr<const ByteString> jpegOf(int width, int height, std::uint8_t shade = 128) {
    return std::make_shared<const ByteString>(test::makeJpeg(width, height, shade));
}

// With both minimum sizes left at 0 the job asks for the full size.
DecodeJob jobOf(std::shared_ptr<const ByteString> jpeg, int minWidth = 0, int minHeight = 0) {
    DecodeJob job;
    job.jpeg = std::move(jpeg);
    job.minWidth = minWidth;
    job.minHeight = minHeight;
    return job;
}

// The program's event loop, played by the test: posted calls wait until
// `run`. With `holdPosts` the posting thread blocks until `release`, which
// keeps a one-thread pool busy so that later work stays queued.
class TestLoop {
public:
    DecoderPool::Post post() {
        return [this](std::function<void()> call) {
            std::unique_lock lock(mutex_);
            calls_.push_back(std::move(call));
            // Counted and announced before the wait below, so waitForPosts sees the call while its
            // thread is still held.
            ++posted_;
            changed_.notify_all();
            // The wait gives up the mutex, so the test can go on using the loop while a decoder
            // thread is stuck here. Without a hold it returns at once.
            changed_.wait(lock, [this] { return !hold_; });
        };
    }
    void holdPosts() {
        const std::lock_guard lock(mutex_);
        hold_ = true;
    }
    void release() {
        const std::lock_guard lock(mutex_);
        hold_ = false;
        changed_.notify_all();
    }
    // Waits for a total since the loop was made, not for calls still pending: after one post, the
    // next one is waited for with 2.
    void waitForPosts(int n) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return posted_ >= n; });
    }
    // Takes the pending calls out under the lock and makes them after it is released, so a call
    // may itself post without locking up. Calls that arrive meanwhile stay for the next run.
    int run() {
        std::vector<std::function<void()>> now;
        {
            const std::lock_guard lock(mutex_);
            now.swap(calls_);
        }
        for (auto& call : now) call();
        return static_cast<int>(now.size());
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::function<void()>> calls_;
    // Only ever grows; run() does not reset it.
    int posted_ = 0;
    bool hold_ = false;
};

TEST(DecoderPool, ResultsComeBackOnlyThroughTheEventLoop) {
    TestLoop loop;
    DecoderPool pool(2, loop.post());
    EXPECT_EQ(pool.threadCount(), 2);
    std::vector<int> widths;
    const std::thread::id self = std::this_thread::get_id();
    const auto a = pool.newClient();
    const auto b = pool.newClient();
    EXPECT_NE(a, b);
    for (const auto& [client, width] : {std::pair{a, 64}, std::pair{b, 32}}) {
        pool.submit(client, jobOf(jpegOf(width, 16)), [&](DecodedPicture&& p) {
            // The callback must run on the thread that called run(), not on the one that decoded.
            EXPECT_EQ(std::this_thread::get_id(), self);
            ASSERT_TRUE(p.ok());
            widths.push_back(p.width);
        });
    }
    loop.waitForPosts(2);
    EXPECT_TRUE(widths.empty());  // nothing runs on the decoder threads' side
    EXPECT_EQ(loop.run(), 2);
    // Two threads may finish in either order, so the widths are sorted before comparing.
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(widths, (std::vector<int>{32, 64}));
}

TEST(DecoderPool, ANewerJobTakesTheWaitingOnesPlaceWhichIsNeverDecoded) {
    TestLoop loop;
    DecoderPool pool(1, loop.post());
    const auto busy = pool.newClient();
    const auto client = pool.newClient();
    // Has to come before the first job, or the thread could finish posting and take the next job
    // too early.
    loop.holdPosts();
    // The one thread decodes this and then blocks in the post.
    pool.submit(busy, jobOf(jpegOf(8, 8)), [](DecodedPicture&&) {});
    loop.waitForPosts(1);
    std::vector<int> shown;
    // 16 waits, 24 takes its place, then 40 takes that one: one job left waiting and two dropped.
    for (int width : {16, 24, 40}) {
        pool.submit(client, jobOf(jpegOf(width, 8)),
                    [&shown](DecodedPicture&& p) { shown.push_back(p.width); });
    }
    EXPECT_EQ(pool.waiting(), 1u);
    EXPECT_EQ(pool.droppedCount(), 2);
    // Another client's job keeps its own place.
    const auto other = pool.newClient();
    pool.submit(other, jobOf(jpegOf(8, 8)), [](DecodedPicture&&) {});
    // Cancelling takes out only this client's job; the one of width 40 still waits.
    pool.cancel(other);
    EXPECT_EQ(pool.waiting(), 1u);
    loop.release();
    // Makes sure the second decode was posted before the shutdown, which would drop it if it still
    // waited.
    loop.waitForPosts(2);
    pool.shutdown();
    loop.run();
    EXPECT_EQ(shown, (std::vector<int>{40}));
    // The blocking job and the one of width 40; the dropped ones cost no decoding.
    EXPECT_EQ(pool.decodedCount(), 2);
}

TEST(DecoderPool, ReplacingTakesOnlyAWaitingJobsPlaceAndItsMemory) {
    TestLoop loop;
    DecoderPool pool(1, loop.post());
    const auto client = pool.newClient();
    std::vector<int> shown;
    const auto show = [&shown](DecodedPicture&& p) { shown.push_back(p.width); };
    loop.holdPosts();
    // Nothing of the client waits: the job is not taken.
    EXPECT_FALSE(pool.replaceWaiting(client, jobOf(jpegOf(8, 8)), show));
    EXPECT_EQ(pool.waiting(), 0u);
    // The one thread decodes this and then blocks in the post.
    pool.submit(client, jobOf(jpegOf(16, 8)), show);
    loop.waitForPosts(1);
    EXPECT_FALSE(pool.replaceWaiting(client, jobOf(jpegOf(8, 8)), show));  // it runs
    DecodeJob queued = jobOf(jpegOf(24, 8));
    // 64 * 8 * 4 is 2048 bytes, while the 40 x 8 picture that replaces this job needs 1280. The
    // memory is therefore large enough to be used again, and the addresses can be compared at the
    // end.
    ASSERT_TRUE(reservePixels(queued.buffer, 64 * 8 * 4));
    const std::uint8_t* memory = queued.buffer.memory.get();
    // The client's first job has left the queue, so this one waits beside it and replaces nothing.
    pool.submit(client, std::move(queued), show);
    std::uint8_t* decodedInto = nullptr;
    EXPECT_TRUE(pool.replaceWaiting(client, jobOf(jpegOf(40, 8)), [&](DecodedPicture&& p) {
        decodedInto = p.buffer.memory.get();
        shown.push_back(p.width);
    }));
    EXPECT_EQ(pool.waiting(), 1u);
    EXPECT_EQ(pool.droppedCount(), 1);
    loop.release();
    loop.waitForPosts(2);
    pool.shutdown();
    loop.run();
    // 24 is missing because its callback was replaced together with its job.
    EXPECT_EQ(shown, (std::vector<int>{16, 40}));
    EXPECT_EQ(decodedInto, memory);  // the replaced job's memory went on with the new one
}

TEST(DecoderPool, ShutdownWithAFullQueueJoinsAfterTheRunningDecodeAndPostsNothingMore) {
    TestLoop loop;
    // Kept by pointer so the test can destroy the pool while the loop is still there to be
    // checked.
    auto pool = std::make_unique<DecoderPool>(1, loop.post());
    const auto jpeg = jpegOf(320, 240);
    int delivered = 0;
    const auto count = [&delivered](DecodedPicture&&) { ++delivered; };
    loop.holdPosts();
    pool->submit(pool->newClient(), jobOf(jpeg), count);
    loop.waitForPosts(1);  // the thread is busy until released
    // A new client for every job, because jobs of the same client would replace each other and the
    // queue would never reach 49.
    for (int i = 0; i < 49; ++i) pool->submit(pool->newClient(), jobOf(jpeg), count);
    EXPECT_EQ(pool->waiting(), 49u);
    // The shutdown waits for the held decoder thread, so it needs a thread of its own; called here
    // it would block before release() is reached.
    std::thread closing([&pool] { pool->shutdown(); });
    // The queue is emptied first; the running job is then let finish.
    while (pool->waiting() != 0) std::this_thread::yield();
    // Only after the queue is seen empty; released sooner, the decoder could take another job and
    // the counts would vary.
    loop.release();
    closing.join();
    EXPECT_EQ(pool->decodedCount(), 1);
    EXPECT_EQ(pool->droppedCount(), 49);
    // The result of the job that was running is still delivered after the shutdown.
    EXPECT_EQ(loop.run(), 1);
    EXPECT_EQ(delivered, 1);

    // After the shutdown a job decodes at once on the caller's thread.
    int late = 0;
    pool->submit(pool->newClient(), jobOf(jpeg), [&late](DecodedPicture&& p) {
        EXPECT_TRUE(p.ok());
        ++late;
    });
    EXPECT_EQ(late, 1);
    pool.reset();
    EXPECT_EQ(loop.run(), 0);
}

TEST(DecoderPool, APoolWithoutThreadsDecodesOnTheCallersThread) {
    // With no threads there is nothing to post from, so the post function may be null and the
    // callback runs inside submit().
    DecoderPool pool(0, nullptr);
    EXPECT_EQ(pool.threadCount(), 0);
    int width = 0;
    pool.submit(pool.newClient(), jobOf(jpegOf(24, 8)),
                [&](DecodedPicture&& p) { width = p.width; });
    EXPECT_EQ(width, 24);
}

TEST(DecoderPool, TheMachinesSuggestionLeavesOneCoreAndNeverGoesBelowOne) {
    const int n = DecoderPool::defaultThreadCount();
    EXPECT_GE(n, 1);
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency() may return 0 when the number is unknown; then only the lower bound is
    // checked.
    if (cores > 1) {
        EXPECT_EQ(n, cores - 1);
    }
}

// Out of 7 threads, a setting counts only if all of it is a number from 0 up to that limit. "12"
// is too high, and "-2", "two" and "3x" are no such numbers, so they leave 7, while "0" is
// accepted and gives a pool without threads.
TEST(DecoderPool, TheSettingOnlyLowersTheThreadCount) {
    struct Case {
        const char* setting;
        int threads;
    };
    for (const Case& c : {Case{"", 7}, Case{"3", 3}, Case{"0", 0}, Case{"12", 7}, Case{"-2", 7},
                          Case{"two", 7}, Case{"3x", 7}}) {
        EXPECT_EQ(decoderThreadsFromSetting(7, c.setting), c.threads) << c.setting;
    }
}

// The reduction is the largest that still covers the wanted size, and sizes round up. For 50 x 30,
// scale 2 gives 50 x 38 (75 / 2 is 37.5), whereas scale 4 would give only 25 x 19. For 13 x 10,
// scale 8 just fits, from 12.5 and 9.375. A scale set in the job wins even when the result is
// smaller than wanted, as with 90 x 10 at scale 4.
TEST(DecodeJob, ChoosesTheReductionFromTheWantedSizeAndReportsTheFullSize) {
    struct Case {
        int minWidth, minHeight, scale;  // wanted size; 0 scale: chosen
        int width, height;               // decoded
        int usedScale;
    };
    JpegDecoder decoder;
    const auto jpeg = jpegOf(100, 75);
    for (const Case& c :
         {Case{0, 0, 0, 100, 75, 1}, Case{50, 30, 0, 50, 38, 2}, Case{13, 10, 0, 13, 10, 8},
          Case{0, 0, 4, 25, 19, 4}, Case{90, 10, 4, 25, 19, 4}}) {
        DecodeJob job = jobOf(jpeg, c.minWidth, c.minHeight);
        job.scale = c.scale;
        const DecodedPicture p = decodeJob(decoder, std::move(job));
        ASSERT_TRUE(p.ok());
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        EXPECT_EQ(p.scale, c.usedScale);
        EXPECT_EQ(p.fullWidth, 100);
        EXPECT_EQ(p.fullHeight, 75);
    }
}

TEST(DecodeJob, ReusesTheMemoryItIsGivenAndOneDecoderSurvivesBadPictures) {
    JpegDecoder decoder;
    DecodedPicture first = decodeJob(decoder, jobOf(jpegOf(64, 48, 30)));
    ASSERT_TRUE(first.ok());
    const std::uint8_t* memory = first.buffer.memory.get();

    ByteString cut = test::makeJpeg(64, 48);
    const std::size_t scan = test::scanDataOffset(cut);
    // Cutting in the middle of the scan data leaves the headers whole, so the decoder starts and
    // then fails. That gives CorruptData, not the Unreadable of input that is no JPEG.
    cut.resize(scan + (cut.size() - scan) / 2);
    DecodeJob bad = jobOf(std::make_shared<const ByteString>(cut));
    // The memory goes into a job that fails and must come back in its result, since the next good
    // job takes it from there.
    bad.buffer = std::move(first.buffer);
    DecodedPicture failed = decodeJob(decoder, std::move(bad));
    EXPECT_EQ(failed.status, JpegStatus::CorruptData);
    EXPECT_EQ(decodeJob(decoder, jobOf(std::make_shared<const ByteString>("nonsense"))).status,
              JpegStatus::Unreadable);
    // A job without any JPEG bytes is reported in the same way and does not crash.
    EXPECT_EQ(decodeJob(decoder, DecodeJob{}).status, JpegStatus::Unreadable);

    DecodeJob again = jobOf(jpegOf(32, 32, 200));
    // Needs 32 * 32 * 4 = 4096 bytes; the memory from the 64 x 48 picture has at least 12,288.
    again.buffer = std::move(failed.buffer);
    const DecodedPicture second = decodeJob(decoder, std::move(again));
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.buffer.memory.get(), memory);  // big enough: no new memory

    // The bitmap takes the pixels over and hands back the memory it held.
    cDIBSection dib;
    ASSERT_TRUE(dib.Create(8, 8, PixelLayout::Bgrx32TopDown));
    DecodedPicture shown = decodeJob(decoder, jobOf(jpegOf(32, 32, 200)));
    const std::uint8_t* pixels = shown.buffer.memory.get();
    const PixelBuffer old =
        dib.takePicture(std::move(shown.buffer), 32, 32, PixelLayout::Bgrx32TopDown);
    EXPECT_NE(old.memory, nullptr);
    EXPECT_EQ(dib.dib_width(), 32);
    // The same address shows that the pixels were handed over, not copied.
    EXPECT_EQ(dib.plane().topRow, pixels);
    // JPEG is lossy, so the shade is compared with a tolerance.
    EXPECT_NEAR(redOf(dib.plane().pixel(5, 5)), 200, 4);
    // Memory too small for the size claimed is refused and comes back.
    PixelBuffer small;
    // 64 bytes against the 307,200 that 320 x 240 pixels of four bytes need.
    ASSERT_TRUE(reservePixels(small, 64));
    const std::uint8_t* smallMemory = small.memory.get();
    const PixelBuffer refused =
        dib.takePicture(std::move(small), 320, 240, PixelLayout::Bgrx32TopDown);
    EXPECT_EQ(refused.memory.get(), smallMemory);
    // The refused picture leaves the one shown before in place.
    EXPECT_EQ(dib.dib_width(), 32);
}

}  // namespace
}  // namespace ostrel
