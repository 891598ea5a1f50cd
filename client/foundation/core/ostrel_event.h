#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/byte_string.h"
#include "base/precise_date_time.h"

namespace ostrel {

// A text event stamped with a millisecond moment.
//
// EventString, the event's wire form:
//   offset  size  content
//   0       8     the day number, Double, little-endian
//   8       8     the seconds since midnight, Double, little-endian
//   16      rest  the text, no terminator
class OstrelEvent {
public:
    static constexpr std::size_t kHeaderSize = 16;

    void CloneFrom(const OstrelEvent& eventObject);
    void setDateTime(const PreciseDateTime& dateTime);
    void SetData(double dateValue, double timeValue, ByteView textValue);
    void GetData(double& dateValue, double& timeValue, ByteString& textValue) const;
    // The event's own moment, not a copy.
    PreciseDateTime& getDateTime() { return dateTime_; }
    const PreciseDateTime& getDateTime() const { return dateTime_; }
    // False, with the event unchanged, for fewer than 16 bytes.
    bool FromString(ByteView stringData);
    ByteString toString() const;
    // Strictly later than the moment: a later day, or the same day and a
    // greater time.
    bool IsAfter(double dateValue, double timeValue) const;

    const ByteString& getText() const { return text_; }
    double getDate() const { return dateTime_.getDate(); }
    double getTime() const { return dateTime_.getTime(); }
    void setText(ByteView text) { text_ = ByteString(text); }
    void setDate(double date) { dateTime_.setDate(date); }
    void setTime(double time) { dateTime_.setTime(time); }

private:
    ByteString text_;
    PreciseDateTime dateTime_;
};

// The events of an event-list stream, numbered 1..count in the order they
// were added.
//
// EventListString, the list's wire form: for each event a 4-byte
// little-endian length n followed by the n bytes of its EventString; nothing
// before, between or after.
class OstrelEventList {
public:
    void Reset() { events_.clear(); }
    std::int32_t GetEventCount() const { return static_cast<std::int32_t>(events_.size()); }
    // Appends a copy.
    void AddEventObject(const OstrelEvent& eventObject);
    // Null outside 1..count.
    const OstrelEvent* GetEvent(std::int32_t eventIndex) const;
    OstrelEvent* GetEvent(std::int32_t eventIndex);
    // The last event at or before the moment (the list taken as sorted by
    // time): 0 when the first event is already later, -1 for an empty list.
    std::int32_t GetEventIndexByDateTime(double dateValue, double timeValue) const;
    ByteString toString() const;
    // Parses a whole EventListString. Every length is checked against what
    // is left before anything is read; a length that runs past the end, is
    // negative or is too short for an event empties the list and gives
    // false. One to three trailing bytes are ignored.
    bool FromString(ByteView stringData);

private:
    std::vector<OstrelEvent> events_;
};

// An event list as a wall tile shows it: the list plus, for each event, the
// y coordinate of the lower edge where it was last drawn, for scrolling and
// hit tests.
class OstrelEventListMonitor {
public:
    OstrelEventListMonitor();

    // Shares the list (null: none) and sizes the offsets to its count, all 0.
    void setEventList(std::shared_ptr<OstrelEventList> eventList);
    const std::shared_ptr<OstrelEventList>& eventList() const { return list_; }
    // The number of offsets, which is the list's count when it was set or
    // parsed.
    std::int32_t GetEventCount() const;
    const OstrelEvent* GetEvent(std::int32_t eventIndex) const;
    std::int32_t GetEventIndexByDateTime(double dateValue, double timeValue) const;
    // 0 outside 1..count; a store outside 1..count is ignored.
    std::int32_t getVerticalOffset(std::int32_t eventIndex) const;
    void setVerticalOffset(std::int32_t eventIndex, std::int32_t y);
    // Parses into its list and resets every offset to 0.
    bool FromString(ByteView stringData);
    // The first event whose stored lower edge lies below y; -1 when none.
    // x is not used.
    std::int32_t GetClickedEventIndex(float x, float y) const;

private:
    std::shared_ptr<OstrelEventList> list_;
    std::vector<std::int32_t> offsets_;  // index 0 unused
};

}  // namespace ostrel
