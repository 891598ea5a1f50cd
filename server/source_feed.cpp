/*
 * Computes what one source shows in each numbered slot of time and wraps it as a data response.
 * The constructor fixes the slot length for the kind of source, and slotAt() and slotStart() use
 * it to convert between moments and slots. A call to messageFor() runs through frameFor(), which
 * adds the id and the date and time codes, to dataFor(), which makes the content. The two cached
 * messages are the feed's only fields that change after construction, and cacheMutex_ guards them.
 */
#include "server/source_feed.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "client/foundation/core/ostrel_event.h"
#include "server/receipt_lines.h"
#include "server/recordings.h"
#include "server/server_messages.h"
#include "server/sound_signal.h"
#include "server/timing.h"

namespace ostrel::server {

namespace {

constexpr double kDaysFrom1899ToUnix = 25569.0;

std::int64_t millisSinceUnix(WallClock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

std::tm localTm(std::time_t seconds) {
    std::tm parts{};
    localtime_r(&seconds, &parts);
    return parts;
}

// The day number (days since 30 December 1899) and seconds since midnight
// of a moment in local time, as the event classes hold them.
void localDayAndSeconds(WallClock::time_point t, double& day, double& seconds) {
    const std::int64_t ms = millisSinceUnix(t);
    const std::time_t whole = static_cast<std::time_t>(ms / 1000);
    const std::tm parts = localTm(whole);
    // Adding the zone's offset first makes the division below split at local midnight. At one hour
    // east of UTC, 23:30 on 1 January 1970 becomes day 25570 with 1800 seconds.
    const std::int64_t localMs = ms + static_cast<std::int64_t>(parts.tm_gmtoff) * 1000;
    const std::int64_t dayIndex =
        localMs >= 0 ? localMs / 86400000 : (localMs - 86399999) / 86400000;
    day = kDaysFrom1899ToUnix + static_cast<double>(dayIndex);
    seconds = static_cast<double>(localMs - dayIndex * 86400000) / 1000.0;
}

}  // namespace

// Packs the local date and time into decimal digits: 16 December 2026, 10:05:10.040 gives 20261216
// and 100510040.
void localCodes(WallClock::time_point t, std::int32_t& dateCode, std::int32_t& timeCode) {
    const std::int64_t ms = millisSinceUnix(t);
    // Rounds down before 1970 too, which keeps the millisecond part between 0 and 999: -1 ms
    // becomes second -1 and 999 ms.
    const std::int64_t whole = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    const std::tm parts = localTm(static_cast<std::time_t>(whole));
    dateCode = (parts.tm_year + 1900) * 10000 + (parts.tm_mon + 1) * 100 + parts.tm_mday;
    timeCode = parts.tm_hour * 10000000 + parts.tm_min * 100000 + parts.tm_sec * 1000 +
               static_cast<std::int32_t>(ms - whole * 1000);
}

SourceFeed::SourceFeed(const SourceConfig& config, const FeedTiming& timing, int encoderThreads)
    : config_(config), timing_(timing) {
    switch (config_.kind) {
        case SourceKind::Image:
            intervalMs_ = 1000.0 / config_.picture.fps;
            pictures_ = std::make_unique<PictureLoop>(config_.id, config_.name, config_.picture,
                                                      encoderThreads);
            // The other sizes of a size-switching source, each a loop of its own.
            for (std::size_t i = 1; i < config_.sizes.size(); ++i) {
                PictureSettings settings = config_.picture;
                settings.width = config_.sizes[i].first;
                settings.height = config_.sizes[i].second;
                sizeLoops_.push_back(std::make_unique<PictureLoop>(config_.id, config_.name,
                                                                   settings, encoderThreads));
            }
            break;
        case SourceKind::Sound:
            intervalMs_ = static_cast<double>(kSoundChunk.count());
            break;
        case SourceKind::Text:
            intervalMs_ =
                static_cast<double>(scaled(kReceiptLineInterval, timing_.timeScale).count());
            break;
        case SourceKind::EventList:
            intervalMs_ = static_cast<double>(scaled(kEventInterval, timing_.timeScale).count());
            break;
        case SourceKind::NoSignal:
        case SourceKind::NoData:
            intervalMs_ = 0;
            break;
    }
    // Has to follow the switch, since slotAt() divides by the interval set there.
    firstSlot_ = slotAt(timing_.epoch);
}

Millis SourceFeed::frameInterval() const {
    // Rounded up to whole milliseconds: 30 pictures a second last 33.3 ms each and report 34.
    return Millis(static_cast<Millis::rep>(std::ceil(intervalMs_)));
}

std::int64_t SourceFeed::slotAt(WallClock::time_point t) const {
    if (intervalMs_ <= 0) return 0;
    return static_cast<std::int64_t>(
        std::floor(static_cast<double>(millisSinceUnix(t)) / intervalMs_));
}

WallClock::time_point SourceFeed::slotStart(std::int64_t slot) const {
    // A source with a single slot never reaches another one, so callers get the latest possible
    // moment rather than a usable date.
    if (intervalMs_ <= 0) return WallClock::time_point::max();
    // Rounding up keeps the result inside its own slot. At 33.3 ms, slot 1 starts at 34, which
    // slotAt() maps back to 1; 33 would map to 0.
    const auto ms = static_cast<std::int64_t>(std::ceil(static_cast<double>(slot) * intervalMs_));
    return WallClock::time_point(
        std::chrono::duration_cast<WallClock::duration>(std::chrono::milliseconds(ms)));
}

ByteString SourceFeed::dataFor(std::int64_t slot, WallClock::time_point at) const {
    switch (config_.kind) {
        case SourceKind::Image: {
            std::int32_t date = 0;
            std::int32_t time = 0;
            localCodes(at, date, time);
            return loopForSlot(slot).pictureAt(slot, clockText(date, time));
        }
        case SourceKind::Sound: {
            const int samples = kSoundSampleRate * static_cast<int>(kSoundChunk.count()) / 1000;
            // Slots follow each other without gaps, so slot times samples is the absolute number
            // of the chunk's first sample and the tone runs on across chunks.
            return soundSamples(config_.id, slot * samples, samples);
        }
        case SourceKind::Text:
            return receiptLine(config_.till, slot);
        case SourceKind::EventList: {
            OstrelEventList list;
            // Oldest first, ending with the slot's own event: slot 25 lists events 16 to 25, slot
            // 3 lists 0 to 3, and a negative slot lists none.
            for (std::int64_t n = std::max<std::int64_t>(0, slot - kEventsPerList + 1); n <= slot;
                 ++n) {
                double day = 0;
                double seconds = 0;
                // Uses the event's own start instead of `at`, so an event keeps its time in every
                // list that includes it.
                localDayAndSeconds(slotStart(n), day, seconds);
                OstrelEvent event;
                event.SetData(day, seconds, eventText(config_.id, n));
                list.AddEventObject(event);
            }
            return list.toString();
        }
        case SourceKind::NoSignal:
        case SourceKind::NoData:
            return {};
    }
    return {};
}

// The sizes take turns of sizePeriod seconds. With 40 ms slots, a 10 s period and two extra loops,
// slot 600 is at 24 s, so turn 2 picks sizeLoops_[1]. Only image sources may come here, as
// pictures_ is null for the others.
PictureLoop& SourceFeed::loopForSlot(std::int64_t slot) const {
    if (sizeLoops_.empty() || intervalMs_ <= 0) return *pictures_;
    // The lower bound keeps a zero or negative period from reaching the division.
    const double periodMs = std::max(config_.sizePeriod, 0.04) * 1000.0;
    const auto turn =
        static_cast<std::int64_t>(std::floor(static_cast<double>(slot) * intervalMs_ / periodMs));
    const auto count = static_cast<std::int64_t>(sizeLoops_.size()) + 1;
    const std::int64_t i = ((turn % count) + count) % count;
    return i == 0 ? *pictures_ : *sizeLoops_[static_cast<std::size_t>(i - 1)];
}

SourceFrame SourceFeed::frameFor(std::int64_t slot) const {
    SourceFrame frame;
    frame.slot = slot;
    // The slot containing the epoch gets id 1; earlier slots get zero or negative ids.
    frame.frameId = static_cast<std::int32_t>(slot - firstSlot_ + 1);
    frame.type = config_.kind;
    frame.motion = pictures_ ? pictures_->motionAt(slot) : 0;
    // Without an interval slotStart() has no real date to give, so the current time is used. Once
    // messageFor() has cached such a frame, it keeps repeating the codes of that build.
    const WallClock::time_point at = intervalMs_ > 0 ? slotStart(slot) : WallClock::now();
    localCodes(at, frame.dateCode, frame.timeCode);
    frame.data = dataFor(slot, at);
    return frame;
}

std::shared_ptr<const DataMessage> SourceFeed::messageFor(std::int64_t slot) {
    {
        std::lock_guard lock(cacheMutex_);
        for (const auto& cached : cached_) {
            if (cached && cached->frame.slot == slot) return cached;
        }
    }
    // Built outside the lock: two connections asking at once may both build
    // the same slot, which costs a copy but never blocks a loop on another.
    auto message = std::make_shared<DataMessage>();
    message->frame = frameFor(slot);
    // The message is filled completely before it enters the cache, and is shared as const from
    // then on, so holders read it without the lock.
    message->bytes = buildDataResponse(message->frame, timing_.checkedFrames);
    std::lock_guard lock(cacheMutex_);
    // Fills the empty places first, then replaces the lower slot: with 7 and 8 held, 9 takes the
    // place of 7. A connection still sending 7 keeps it alive through its own pointer.
    const int older = !cached_[0]   ? 0
                      : !cached_[1] ? 1
                                    : (cached_[0]->frame.slot < cached_[1]->frame.slot ? 0 : 1);
    cached_[older] = message;
    return message;
}

}  // namespace ostrel::server
