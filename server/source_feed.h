#pragma once

// What a source shows at a given moment. Content is a pure function of the
// source and the time: time is cut into slots of the source's interval (a
// picture, a chunk of sound, a receipt line, an event) and slot n always has
// the same frame. The data response of a slot is built once, on first
// demand, and shared by every connection that shows the source.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "base/byte_string.h"
#include "server/picture_loop.h"
#include "server/server_config.h"
#include "server/timing.h"

namespace ostrel::server {

using WallClock = std::chrono::system_clock;

// One frame of a source: the fields of its data response.
struct SourceFrame {
    std::int64_t slot = 0;
    std::int32_t frameId = 0;
    SourceKind type = SourceKind::NoData;
    std::uint8_t motion = 0;
    std::int32_t dateCode = 0;
    std::int32_t timeCode = 0;
    ByteString data;
};

struct DataMessage {
    SourceFrame frame;
    ByteString bytes;  // the whole "0004" message
};

struct FeedTiming {
    double timeScale = 1.0;
    bool checkedFrames = false;
    // Frame ids count slots from this moment on, so they start small and
    // stay far from the 32-bit limit.
    WallClock::time_point epoch = WallClock::now();
};

class SourceFeed {
public:
    // Image sources render and encode their picture loop here.
    SourceFeed(const SourceConfig& config, const FeedTiming& timing, int encoderThreads);

    const SourceConfig& config() const { return config_; }

    // How long a frame stays current; zero for a single frame for all time.
    Millis frameInterval() const;

    std::int64_t slotAt(WallClock::time_point t) const;
    WallClock::time_point slotStart(std::int64_t slot) const;

    SourceFrame frameFor(std::int64_t slot) const;
    // The source's picture loop; null for other kinds. Recorded pictures use
    // it too (recordings.h).
    PictureLoop* pictures() const { return pictures_.get(); }
    // The built data response of a slot; thread-safe, built once per slot.
    std::shared_ptr<const DataMessage> messageFor(std::int64_t slot);

private:
    ByteString dataFor(std::int64_t slot, WallClock::time_point at) const;
    // The picture loop of the size a slot falls in (the first size, or the
    // only one, is pictures_).
    PictureLoop& loopForSlot(std::int64_t slot) const;

    SourceConfig config_;
    FeedTiming timing_;
    double intervalMs_ = 0;  // 0: a single slot for all time
    std::int64_t firstSlot_ = 0;
    std::unique_ptr<PictureLoop> pictures_;
    std::vector<std::unique_ptr<PictureLoop>> sizeLoops_;

    std::mutex cacheMutex_;
    std::shared_ptr<const DataMessage> cached_[2];
};

// Date and time codes of a moment in local time.
void localCodes(WallClock::time_point t, std::int32_t& dateCode, std::int32_t& timeCode);

// The event list of an event-list source for a slot: up to this many events.
inline constexpr int kEventsPerList = 10;

}  // namespace ostrel::server
